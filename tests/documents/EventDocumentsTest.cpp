// Realistic documents of every event the system sends: generated under the current layout, signed, validated
// against the shipped official schema and verified with xmlsec1.

#include <gtest/gtest.h>

#include "SchemaCheck.h"
#include "TestPki.h"
#include "reinf/documents/TevtServTom.h"

using namespace kalvo::reinf;
using namespace std::chrono;

namespace {

class EventDocuments : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pki_ = new test::TestPki(); }
  static void TearDownTestSuite() { delete pki_; }

  TReinfConfiguracao cfg;

  // Generates, signs and checks one event; returns the unsigned document for content checks.
  std::string conferir(TReinfEvento& e) {
    EXPECT_TRUE(e.GerarXML(cfg));
    EXPECT_TRUE(e.Alertas.empty()) << e.Alertas.front();
    const std::string assinado = pki_->assinar(e.XML, std::string(e.Elemento()));
    const auto erros = test::validarSchema(assinado, test::arquivoSchema(std::string(e.Schema())));
    EXPECT_TRUE(erros.empty()) << e.TipoEvento() << ": " << erros.front() << "\n" << e.XML;
    EXPECT_EQ(pki_->verificar(assinado, std::string(e.Elemento())), "");
    return e.XML;
  }

  static void contri(TReinfEvento& e) {
    e.ideContri.tpInsc = TtpInsc::tiCNPJ;
    e.ideContri.nrInsc = "12.345.678/0001-95";
  }

  static test::TestPki* pki_;
};
test::TestPki* EventDocuments::pki_ = nullptr;

}  // namespace

TEST_F(EventDocuments, R2010ServicesContracted) {
  TevtServTom e;
  contri(e);
  e.Sequencial = 4711;
  e.ideEvento.perApur = "2024-03";
  e.ideEvento.verProc = "Kalvo 1.0";
  auto& estab = e.infoServTom.ideEstabObra;
  estab.nrInscEstab = "12345678000195";
  auto& prest = estab.idePrestServ;
  prest.cnpjPrestador = "98765432000198";
  prest.vlrTotalBruto = 15000.5;
  prest.vlrTotalBaseRet = 14000;
  prest.vlrTotalRetPrinc = 1540;
  prest.vlrTotalRetAdic = 280;
  prest.indCPRB = TindCPRB::icContribuintePrevidenciaria;
  for (int i = 1; i <= 2; ++i) {
    auto& nf = prest.nfs.New();
    nf.serie = "1";
    nf.numDocto = std::to_string(1000 + i);
    nf.dtEmissaoNF = year{2024} / 3 / (10 + i);
    nf.vlrBruto = 7500.25;
    if (i == 1) nf.obs = "Manutenção elétrica – bloco B";
    auto& tp = nf.infoTpServ.New();
    tp.tpServico = "100000003";
    tp.vlrBaseRet = 7000;
    tp.vlrRetencao = 770;
    tp.vlrAdicional = i == 2 ? 140 : 0;
  }
  auto& pr = prest.infoProcRetPr.New();
  pr.tpProcRetPrinc = TtpProc::tpJudicial;
  pr.nrProcRetPrinc = "12345678901234567890";
  pr.codSuspPrinc = 1234;
  pr.valorPrinc = 100;
  auto& ad = prest.infoProcRetAd.New();
  ad.nrProcRetAdic = "98765";
  ad.valorAdic = 10;

  const std::string xml = conferir(e);
  EXPECT_NE(xml.find("<nrInsc>12345678</nrInsc>"), std::string::npos);
  EXPECT_NE(xml.find("<obs>Manutencao eletrica - bloco B</obs>"), std::string::npos);
  EXPECT_NE(xml.find("<vlrTotalBruto>15000,50</vlrTotalBruto>"), std::string::npos);
  EXPECT_EQ(xml.find("<vlrTotalNRetPrinc>"), std::string::npos);
  EXPECT_EQ(e.Id.size(), 36u);
  EXPECT_EQ(e.Id.substr(e.Id.size() - 5), "04711");
}
