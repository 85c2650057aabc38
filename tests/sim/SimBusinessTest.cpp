// The simulator's checks of each event: format (namespace, schema, signature) and business rules, with
// their occurrence codes; and its state surviving a restart when kept in a file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/sim/SimTestSupport.h"

using namespace kalvo::reinf;
using namespace kalvo::reinf::simtest;

namespace {

constexpr int kV2 = 6;
// Must differ from the provider that r2010 uses when none is given: the tests count on the two
// being separate declarations.
const std::string kOutroPrestador = "11444777000161";

// The simulator's ledger (GET /controle/eventos) for the R-2010 of `nr` in `per`: situation by receipt.
std::map<std::string, std::string> situacoesR2010(int porta, const std::string& nr, const std::string& per)
{
    std::map<std::string, std::string> out;
    std::istringstream linhas(requisitar(porta, "/controle/eventos").corpo);
    for (std::string linha; std::getline(linhas, linha);) {
        std::vector<std::string> campos;
        std::istringstream partes(linha);
        for (std::string campo; std::getline(partes, campo, '|');)
            campos.push_back(campo);
        // Fields 0 to 2 hold the event type, taxpayer and period, field 5 the receipt and field 6
        // the situation. The size is tested first, so shorter lines are skipped and never indexed
        // out of range. getline yields no field after a trailing bar, so a line with an empty last
        // field counts one less and is skipped too.
        if (campos.size() == 7 && campos[0] == "R2010" && campos[1] == nr && campos[2] == per)
            out[campos[5]] = campos[6];
    }
    return out;
}

// One simulator process serves the whole suite and keeps what it has accepted from test to test.
// Each test therefore uses a taxpayer number of its own, and a new test needs a new one, or
// receipts and closed periods left by another would change its outcome.
class SimBusiness : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim_ = new SimuladorProcesso({"--atraso-processamento-ms", "150"}); }
    static void TearDownTestSuite()
    {
        delete sim_;
        sim_ = nullptr;
    }
    // Runs even when an ASSERT has ended the test early, so a fault or a longer delay set by one
    // test never reaches the next. The delay repeats the value the simulator was started with.
    void TearDown() override { controle(sim_->porta(), "falha=nenhuma&atraso_processamento_ms=150"); }
    static int porta() { return sim_->porta(); }
    static SimuladorProcesso* sim_;
};
SimuladorProcesso* SimBusiness::sim_ = nullptr;

TEST_F(SimBusiness, FormatChecksRejectTheEventWithTheirCodes)
{
    const std::string nr = "60000001";
    const std::string assinado = assinar(r1000(novoId(nr), nr), "evtInfoContri");
    std::string adulterado = assinado;
    // Changed after signing, with a name of the same 14 characters, so the document keeps its form
    // and only the signature breaks. If the sample lost this name, find would give npos and
    // replace would throw.
    adulterado.replace(adulterado.find("MARIA DA SILVA"), 14, "JOANA DA SILVA");
    std::string namespaceDesconhecido = r1000(novoId(nr), nr);
    // This document and the next are changed before they are signed. Their signatures are good,
    // and the only thing left to reject is the namespace or the schema.
    namespaceDesconhecido.replace(namespaceDesconhecido.find("v2_01_02"), 8, "v9_99_99");
    std::string foraDoEsquema = r1000(novoId(nr), nr);
    foraDoEsquema.replace(foraDoEsquema.find("<classTrib>99"), 13, "<classTrib>ABC");
    // A missing signature and a broken one share a code; the namespace and the schema have their
    // own.
    const struct {
        const char* nome;
        std::string documento;
        const char* codigo;
    } casos[] = {
        {"assinatura adulterada", adulterado, "MS0017"},
        {"sem assinatura", r1000(novoId(nr), nr), "MS0017"},
        {"namespace desconhecido", assinar(namespaceDesconhecido, "evtInfoContri"), "MS0030"},
        {"fora do esquema", assinar(foraDoEsquema, "evtInfoContri"), "MS0016"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Retorno r = enviar(porta(), c.documento);
        // In these answers cdRetorno "1" means rejected and "0" accepted; codResp then tells which
        // rule refused the event.
        EXPECT_EQ(r.cdRetorno, "1");
        EXPECT_EQ(r.codResp, c.codigo);
    }
}

TEST_F(SimBusiness, EventIdAlreadyReceivedIsRejected)
{
    const std::string assinado = assinar(r1000(novoId("61000001"), "61000001"), "evtInfoContri");
    EXPECT_EQ(enviar(porta(), assinado).cdRetorno, "0");
    // Sends the very same signed document, so the Id is the one already accepted.
    const Retorno segundo = enviar(porta(), assinado);
    EXPECT_EQ(segundo.cdRetorno, "1");
    EXPECT_EQ(segundo.codResp, "MS1001");
}

TEST_F(SimBusiness, TaxpayerAlterationNeedsAnEarlierInclusion)
{
    const std::string nr = "62000001";
    // Each step builds a document with a new Id. Reusing one would risk the duplicate Id rejection
    // and hide the rule under test.
    EXPECT_EQ(enviar(porta(), assinar(r1000(novoId(nr), nr, "alteracao"), "evtInfoContri")).codResp, "MS1005");
    EXPECT_EQ(enviar(porta(), assinar(r1000(novoId(nr), nr, "inclusao"), "evtInfoContri")).cdRetorno, "0");
    EXPECT_EQ(enviar(porta(), assinar(r1000(novoId(nr), nr, "alteracao"), "evtInfoContri")).cdRetorno, "0");
}

TEST_F(SimBusiness, ExclusionMustNameAKnownReceipt)
{
    const std::string nr = "63000001";
    EXPECT_EQ(enviar(porta(), assinar(r9000(novoId(nr), nr, "R-2010", "999-02-2010-2507-999", "2025-07"), "evtExclusao"))
                  .codResp,
              "MS1003");
    const Retorno servico = enviar(porta(), assinar(r2010(novoId(nr), nr, "2025-07"), "evtServTom"));
    // The receipt is needed by all that follows, so the test stops here if the event was not
    // accepted.
    ASSERT_EQ(servico.cdRetorno, "0");
    const std::string exclusao = r9000(novoId(nr), nr, "R-2010", servico.recibo, "2025-07");
    EXPECT_EQ(enviar(porta(), assinar(exclusao, "evtExclusao")).cdRetorno, "0");
    // The receipt is gone once excluded.
    EXPECT_EQ(enviar(porta(), assinar(r9000(novoId(nr), nr, "R-2010", servico.recibo, "2025-07"), "evtExclusao")).codResp,
              "MS1003");
}

TEST_F(SimBusiness, ClosedPeriodRefusesEventsUntilReopened)
{
    const std::string nr = "64000001", per = "2025-06";
    EXPECT_EQ(enviar(porta(), assinar(r2010(novoId(nr), nr, per), "evtServTom")).cdRetorno, "0");
    EXPECT_EQ(enviar(porta(), assinar(r2099(novoId(nr), nr, per), "evtFechaEvPer")).cdRetorno, "0");
    // The first R-2010 is still active, so this one is also a duplicate. The expected code shows
    // that the closed period is reported ahead of that.
    EXPECT_EQ(enviar(porta(), assinar(r2010(novoId(nr), nr, per), "evtServTom")).codResp, "MS1004");
    EXPECT_EQ(enviar(porta(), assinar(r2098(novoId(nr), nr, per), "evtReabreEvPer")).cdRetorno, "0");
    // Uses the other provider because the R-2010 sent before the closing is still active: the same
    // provider would be refused as a duplicate even in a reopened period.
    EXPECT_EQ(enviar(porta(), assinar(r2010(novoId(nr), nr, per, kOutroPrestador), "evtServTom")).cdRetorno, "0");
}

TEST_F(SimBusiness, ClosingWaitsForRejectedPeriodicEventsToBeResent)
{
    const std::string nr = "65000001", per = "2025-05";
    const std::string idRejeitado = novoId(nr);
    // Names the full Id, so that event alone is refused. The Id has to be created first and used
    // again in the document sent next.
    controle(porta(), "falha=rejeitar-evento&evento=" + idRejeitado);
    EXPECT_EQ(enviar(porta(), assinar(r2010(idRejeitado, nr, per), "evtServTom")).codResp, "MS1099");
    controle(porta(), "falha=nenhuma");
    // The rejected event has not been made good, so the period cannot close yet.
    EXPECT_EQ(enviar(porta(), assinar(r2099(novoId(nr), nr, per), "evtFechaEvPer")).codResp, "MS1002");
    // The resend carries a new Id but the same taxpayer, period and provider. That identity, not
    // the Id, is what settles the earlier rejection and lets the closing through.
    EXPECT_EQ(enviar(porta(), assinar(r2010(novoId(nr), nr, per), "evtServTom")).cdRetorno, "0");
    EXPECT_EQ(enviar(porta(), assinar(r2099(novoId(nr), nr, per), "evtFechaEvPer")).cdRetorno, "0");
}

TEST_F(SimBusiness, RejectionNamedByTheIdSequenceHitsOnlyThatEvent)
{
    const std::string nr = "65100001", per = "2025-05";
    const std::string idRejeitado = novoId(nr);
    // The five digits that end the Id, written without their leading zeros (the key of the client's row).
    controle(porta(), "falha=rejeitar-evento&evento=" + std::to_string(std::stoi(idRejeitado.substr(31))));
    // This event has another sequence and must pass although the fault is on.
    EXPECT_EQ(enviar(porta(), assinar(r2010(novoId(nr), nr, per), "evtServTom")).cdRetorno, "0");
    // The event just accepted has the same identity, so this one would be a duplicate as well; the
    // simulated rejection is the code that comes back.
    EXPECT_EQ(enviar(porta(), assinar(r2010(idRejeitado, nr, per), "evtServTom")).codResp, "MS1099");
    controle(porta(), "falha=nenhuma");
}

TEST_F(SimBusiness, AnotherProvidersAcceptedEventDoesNotSettleARejection)
{
    const std::string nr = "65200001", per = "2025-05";
    const std::string idRejeitado = novoId(nr);
    controle(porta(), "falha=rejeitar-evento&evento=" + idRejeitado);
    EXPECT_EQ(enviar(porta(), assinar(r2010(idRejeitado, nr, per), "evtServTom")).codResp, "MS1099");
    controle(porta(), "falha=nenhuma");
    // Same taxpayer and period but another provider, so it is accepted without making good the
    // rejected declaration, and the closing after it is still refused.
    EXPECT_EQ(enviar(porta(), assinar(r2010(novoId(nr), nr, per, kOutroPrestador), "evtServTom")).cdRetorno, "0");
    EXPECT_EQ(enviar(porta(), assinar(r2099(novoId(nr), nr, per), "evtFechaEvPer")).codResp, "MS1002");
    EXPECT_EQ(enviar(porta(), assinar(r2010(novoId(nr), nr, per), "evtServTom")).cdRetorno, "0");
    EXPECT_EQ(enviar(porta(), assinar(r2099(novoId(nr), nr, per), "evtFechaEvPer")).cdRetorno, "0");
}

TEST_F(SimBusiness, ClosingWhilePeriodicEventsArePendingIsRejected)
{
    const std::string nr = "66000001", per = "2025-04";
    // The long delay holds only while the R-2010 is sent, and the short one is restored before the
    // closing. The closing is thus judged after about 150 ms, while the R-2010 still has most of
    // its 1500 ms to wait.
    controle(porta(), "atraso_processamento_ms=1500");
    TWebServices ws(conexao(porta(), kV2, "client.pfx", nullptr, nr));
    // Sends through the client directly and does not look at the result, as the event must still
    // be pending when the closing goes out.
    ws.EnvioLote.Enviar({assinar(r2010(novoId(nr), nr, per), "evtServTom")});
    controle(porta(), "atraso_processamento_ms=150");
    const Retorno r = enviar(porta(), assinar(r2099(novoId(nr), nr, per), "evtFechaEvPer"));
    EXPECT_EQ(r.cdRetorno, "1");
    EXPECT_EQ(r.codResp, "MS1002");
}

TEST_F(SimBusiness, SecondOriginalOfAnActiveDeclarationIsRefusedUntilRetifiedOrExcluded)
{
    const std::string nr = "68000001", per = "2025-02";
    // Every call makes a new Id, so a refusal here concerns the declaration and never a repeated
    // Id. An empty nrRecibo builds an original, a filled one a retification of that receipt.
    auto r2010Assinado = [&](const std::string& prestador, const std::string& nrRecibo = {}) {
        return assinar(r2010(novoId(nr), nr, per, prestador, nrRecibo), "evtServTom");
    };
    const Retorno original = enviar(porta(), r2010Assinado("11222333000181"));
    ASSERT_EQ(original.cdRetorno, "0");
    const Retorno duplicata = enviar(porta(), r2010Assinado("11222333000181"));
    EXPECT_EQ(duplicata.cdRetorno, "1");
    EXPECT_EQ(duplicata.codResp, "MS1006");
    // The full text is compared because it tells the user which receipt is active, the one a
    // retification or an exclusion has to name.
    EXPECT_EQ(duplicata.dscResp, "Já existe na base da Receita um evento ativo com a mesma identificação (R-2010, "
                                 "período 2025-02, estabelecimento " + matriz("68000001") + ", prestador 11222333000181; recibo " +
                                     original.recibo + "): envie uma retificação ou exclua o anterior.");
    // Another provider is another declaration.
    const Retorno outro = enviar(porta(), r2010Assinado(kOutroPrestador));
    EXPECT_EQ(outro.cdRetorno, "0");

    // A retification names the active receipt; the one it replaces cannot be retified again.
    EXPECT_EQ(enviar(porta(), r2010Assinado("11222333000181", "99999-02-2010-2502-99999")).codResp, "MS1007");
    // The retification gets a receipt of its own and becomes the active event. The original's
    // receipt stops being active, which is why naming it a second time is refused.
    const Retorno retificacao = enviar(porta(), r2010Assinado("11222333000181", original.recibo));
    ASSERT_EQ(retificacao.cdRetorno, "0");
    EXPECT_EQ(enviar(porta(), r2010Assinado("11222333000181", original.recibo)).codResp, "MS1007");

    // Excluded, the identity takes a new original.
    EXPECT_EQ(enviar(porta(), assinar(r9000(novoId(nr), nr, "R-2010", retificacao.recibo, per), "evtExclusao")).cdRetorno,
              "0");
    const Retorno novo = enviar(porta(), r2010Assinado("11222333000181"));
    EXPECT_EQ(novo.cdRetorno, "0");
    EXPECT_EQ(enviar(porta(), r2010Assinado("11222333000181")).codResp, "MS1006");

    // Four accepted events leave four receipts: the original was replaced, its retification
    // excluded, and the other provider's event and the new original stand. Refused documents leave
    // no entry, and the exclusion itself is filtered out by its event type.
    const std::map<std::string, std::string> esperado = {{original.recibo, "retificado"},
                                                         {outro.recibo, "ativo"},
                                                         {retificacao.recibo, "excluido"},
                                                         {novo.recibo, "ativo"}};
    EXPECT_EQ(situacoesR2010(porta(), nr, per), esperado);
    // Refused documents of a declaration that stands active do not hold the closing back.
    EXPECT_EQ(enviar(porta(), assinar(r2099(novoId(nr), nr, per), "evtFechaEvPer")).cdRetorno, "0");
}

TEST(SimState, SurvivesARestartWhenKeptInAFile)
{
    // The seed and a clock reading go into the name so that test runs on one machine do not pick
    // up each other's state.
    const auto arquivo = std::filesystem::temp_directory_path() /
                         ("kalvo-sim-estado-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".db");
    const std::string nr = "67000001", per = "2025-03";
    // Declared outside both blocks because the second simulator is asked about what the first one
    // answered.
    std::string protocolo;
    const std::string id2010 = novoId(nr);
    std::string recibo2010;
    {
        // The inner block ends this process before the next one opens the same file. Everything
        // checked afterwards must have come from that file.
        SimuladorProcesso sim({"--state", arquivo.string(), "--atraso-processamento-ms", "100"});
        recibo2010 = enviar(sim.porta(), assinar(r2010(id2010, nr, per), "evtServTom")).recibo;
        ASSERT_FALSE(recibo2010.empty());
        const Retorno r = enviar(sim.porta(), assinar(r2099(novoId(nr), nr, per), "evtFechaEvPer"));
        ASSERT_EQ(r.cdRetorno, "0");
        protocolo = r.protocolo;
    }
    {
        // A new process, so its port is read again; nothing from the first connection is reused.
        SimuladorProcesso sim({"--state", arquivo.string(), "--atraso-processamento-ms", "100"});
        TWebServices ws(conexao(sim.porta(), kV2));
        ws.Consultar.Consultar(protocolo);
        EXPECT_EQ(ws.Consultar.RetEnvioLote.Status.cdStatus, 2);
        EXPECT_EQ(ws.Consultar.RetEnvioLote.evento.size(), 2u);
        // The period closed before the restart is still closed. This refused event also leaves no
        // receipt, so the query below must find just one.
        EXPECT_EQ(enviar(sim.porta(), assinar(r2010(novoId(nr), nr, per), "evtServTom")).codResp, "MS1004");
        // The ledger of receipts came back too.
        const auto recibos = consultarRecibos(sim.porta(), "R2010/1/" + nr + "/" + per);
        ASSERT_EQ(recibos.eventos.size(), 1u) << recibos.xml;
        EXPECT_EQ(recibos.eventos[0].id, id2010);
        EXPECT_EQ(recibos.eventos[0].nrRecibo, recibo2010);
    }
    std::filesystem::remove(arquivo);
}

}  // namespace
