// Documents made by several workers at once, one document model each over one shared configuration (and so one
// certificate and key): every document carries its own worker's content and its signature verifies with xmlsec1.

#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "DocumentFixture.h"
#include "reinf/documents/TEventos.h"

namespace kalvo::reinf::test {
namespace {

using std::chrono::year;

// Adds nothing to the fixture; it gives the suite its own name.
class AssinaturaParalela : public DocumentFixture {};

// The number of the invoice tells whose document it is: worker * 1000 + document.
void preencher(TevtServTom& e, int numero) {
  e.ideContri.nrInsc = "12.345.678/0001-95";
  // Keeps the sequence between 1 and 99998; number 3005 gives 3006.
  e.Sequencial = numero % 99998 + 1;
  e.ideEvento.perApur = "2024-03";
  e.ideEvento.verProc = "1";
  auto& estab = e.infoServTom.ideEstabObra;
  estab.nrInscEstab = "12345678000195";
  auto& p = estab.idePrestServ;
  p.cnpjPrestador = "98765432000198";
  // The totals repeat the values of the single invoice below, so they must change together.
  p.vlrTotalBruto = 1000 + numero;
  p.vlrTotalBaseRet = 1000 + numero;
  p.vlrTotalRetPrinc = 110;
  auto& nf = p.nfs.New();
  nf.serie = "1";
  nf.numDocto = std::to_string(numero);
  nf.dtEmissaoNF = year{2024} / 3 / 1;
  nf.vlrBruto = 1000 + numero;
  nf.obs = "Manutenção predial";
  auto& tp = nf.infoTpServ.New();
  tp.tpServico = "100000003";
  tp.vlrBaseRet = 1000 + numero;
  tp.vlrRetencao = 110;
}

TEST_F(AssinaturaParalela, DocumentosDeVariosTrabalhadoresVerificamComXmlsec1) {
  constexpr int trabalhadores = 4;
  constexpr int porTrabalhador = 6;
  // Sized before the threads start: each worker writes to its own slot alone, so no lock is
  // needed.
  std::vector<std::vector<std::string>> assinados(trabalhadores);
  std::vector<std::exception_ptr> falhas(trabalhadores);
  std::vector<std::thread> threads;
  for (int t = 0; t < trabalhadores; ++t) {
    // `t` is copied because the loop goes on changing it; the rest is captured by reference and
    // lives past the joins.
    threads.emplace_back([&, t] {
      try {
        TEventos modelo(cfg);
        for (int d = 0; d < porTrabalhador; ++d) {
          // Empties the model so that R2010[0] below is the document just made, not an earlier
          // one.
          modelo.Clear();
          preencher(modelo.ReinfEventos.R2010.New().evtServTom, t * 1000 + d);
          modelo.GerarXMLs();
          assinados[t].push_back(modelo.ReinfEventos.R2010[0].evtServTom.XML);
        }
      } catch (...) {
        // An exception leaving a thread's function would end the process, so it is kept for the
        // main thread to report.
        falhas[t] = std::current_exception();
      }
    });
  }
  // The results may be read only after the joins.
  for (auto& th : threads) th.join();

  for (int t = 0; t < trabalhadores; ++t) {
    if (falhas[t]) {
      try {
        std::rethrow_exception(falhas[t]);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "trabalhador " << t << ": " << e.what();
      }
      // A failed worker's list may be short, so its documents are not checked.
      continue;
    }
    ASSERT_EQ(assinados[t].size(), static_cast<std::size_t>(porTrabalhador));
    for (int d = 0; d < porTrabalhador; ++d) {
      const std::string& xml = assinados[t][d];
      EXPECT_TRUE(contem(xml, "<numDocto>" + std::to_string(t * 1000 + d) + "</numDocto>")) << xml;
      // Runs xmlsec1 in the main thread, after the parallel work is over.
      EXPECT_EQ(verificar(xml, "evtServTom"), "") << "trabalhador " << t << ", documento " << d;
    }
  }
}

}  // namespace
}  // namespace kalvo::reinf::test
