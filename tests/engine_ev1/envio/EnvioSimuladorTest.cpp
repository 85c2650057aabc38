/*
 * Sends the demonstration's event families through TTransmissor to a simulator process and checks
 * what the answers leave in the tables. SetUp starts one simulator per test and writes its address
 * and the client certificate into the configuration rows; each test then calls apurarEvento,
 * configurarTransmissor and enviar in that order. Row states in reinf_evento carry the outcome: NE
 * before sending, A when accepted, P while in processing. The tests centre on the R-1000, whose
 * validity must reach the authorised columns of reinf_apuracao on acceptance, at the send or at a
 * later consultation, and not on refusal.
 */
#include "tests/engine_ev1/EventoFixture.h"

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/TEvento1000.h"
#include "reinf/engine/TEvento1070.h"
#include "reinf/engine/TEvento2010.h"
#include "reinf/engine/TEvento2050.h"
#include "reinf/engine/TEvento2055.h"
#include "reinf/engine/TEvento2060.h"
#include "reinf/engine/TReinfApuracao.h"
#include "reinf/engine/TTransmissor.h"
#include "tests/sim/SimTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace kalvo::test {
namespace {

// The demonstration's August sent family by family through the transmitter to a reinf-sim over TLS on
// 127.0.0.1, with the test PKI's client certificate.
class EnvioSimuladorTest : public EventoFixture {
protected:
    void SetUp() override {
        EventoFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto& pki = reinf::simtest::pki();
        // Must start before the updates below, which store the address it reports. The zero delay
        // lets a batch be settled by the consultation that follows the send.
        sim_ = std::make_unique<reinf::simtest::SimuladorProcesso>(
            std::vector<std::string>{"--atraso-processamento-ms", "0"});
        executar("update kalvo_nfe.parametros set dfe_caminho_certificado = :c, dfe_senha_certificado = :s",
                 {{"c", db::Value(pki.arquivo("client.pfx"))}, {"s", db::Value(pki.senha)}});
        // All four host keys get the simulator's address, so neither the environment nor the
        // protocol in use can lead a test elsewhere.
        for (const char* chave : {"ws.producao.host", "ws.homologacao.host", "ws.soap.producao.host",
                                  "ws.soap.homologacao.host"})
            executar("update kalvo_fis.reinf_configuracao set valor = :v where chave = :k",
                     {{"v", db::Value(sim_->url())}, {"k", db::Value(chave)}});
        executar("update kalvo_fis.reinf_configuracao set valor = :v where chave = 'ws.ca_bundle'",
                 {{"v", db::Value(pki.arquivo("ca.pem"))}});
    }
    void TearDown() override {
        // The process ends before the database is detached; after an early return from SetUp the
        // pointer is null and reset does nothing.
        sim_.reset();
        EventoFixture::TearDown();
    }
    double linhas(const std::string& tipo, const std::string& situacao) {
        return numero("select count(*) from kalvo_fis.reinf_evento where id_reinf_apuracao = 1\n"
                      "   and tipo_evento = :t and situacao_rfb = :s",
                      {{"t", db::Value(tipo)}, {"s", db::Value(situacao)}});
    }
    // The authority's messages on the rows of a type, to explain a failed expectation.
    std::string mensagens(const std::string& tipo) {
        std::string r;
        for (const auto& l : db().execute("select mensagem from kalvo_fis.reinf_evento where tipo_evento = :t",
                                          {{"t", db::Value(tipo)}}).rows)
            r += l[0].isNull() ? std::string() : l[0].asString() + "\n";
        return r;
    }
    std::unique_ptr<reinf::simtest::SimuladorProcesso> sim_;
};

TEST_P(EnvioSimuladorTest, EveryFamilyIsSentAndTheAcceptedR1000RecordsItsValidity) {
    reinf::TEvento1000 r1000(1);
    reinf::TEvento1070 r1070(1);
    reinf::TEvento2010 r2010(1);
    reinf::TEvento2050 r2050(1);
    reinf::TEvento2055 r2055(1);
    reinf::TEvento2060 r2060(1);
    r1000.apurarEvento();
    r1070.apurarEvento();
    r2010.apurarEvento();
    r2050.apurarEvento();
    r2055.apurarEvento();
    r2060.apurarEvento();
    // The column has to be empty beforehand, or the date checked after the send might not have
    // come from it.
    EXPECT_TRUE(numero("select count(*) from kalvo_fis.reinf_apuracao where id_reinf_apuracao = 1\n"
                       "   and validade_inicial_autorizada is null") == 1);

    reinf::TTransmissor::getInstance().configurarTransmissor(1);
    r1000.enviar();
    // Stops the test if the R-1000 was not accepted, as the validity read next depends on it.
    ASSERT_EQ(linhas("R1000", "A"), 1) << mensagens("R1000");
    const auto validade = db().execute("select validade_inicial_autorizada, validade_final_autorizada\n"
                                       "  from kalvo_fis.reinf_apuracao where id_reinf_apuracao = 1").rows.at(0);
    EXPECT_EQ(validade[0].asDateTime(), db::DateTime::fromString("2026-08-01")) << validade[0].asString();
    EXPECT_TRUE(validade[1].isNull()) << validade[1].asString();

    r1070.enviar();
    r2010.enviar();
    r2050.enviar();
    r2055.enviar();
    r2060.enviar();
    // No row of these types may remain at NE. A and P are added together since a batch may still
    // be in processing when enviar returns.
    for (const char* tipo : {"R1070", "R2010", "R2050", "R2055", "R2060"}) {
        SCOPED_TRACE(tipo);
        EXPECT_EQ(linhas(tipo, "NE"), 0) << mensagens(tipo);
        EXPECT_GT(linhas(tipo, "A") + linhas(tipo, "P"), 0);
    }
    // The last event sent is the last R-2060 row, remembered by its class.
    EXPECT_FALSE(r2060.IdEvento().isNull());
    EXPECT_TRUE(r2010.EventoAutorizado() || linhas("R2010", "P") > 0);
}

TEST_P(EnvioSimuladorTest, RejectedR1000KeepsTheAuthorisedValidityAsItWas) {
    reinf::TEvento1000 r1000(1);
    r1000.apurarEvento();
    // Dates away from August, so that an overwrite by the sent R-1000 would be noticed.
    executar("update kalvo_fis.reinf_apuracao set validade_inicial_autorizada = :i, validade_final_autorizada = :f\n"
             " where id_reinf_apuracao = 1", {{"i", data("2026-01-01")}, {"f", data("2026-06-01")}});
    // The fault is set in this test's own simulator process, so the other tests do not meet it.
    reinf::simtest::controle(sim_->porta(), "falha=ms0030");
    reinf::TTransmissor::getInstance().configurarTransmissor(1);
    r1000.enviar();
    EXPECT_EQ(linhas("R1000", "A"), 0);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_evento where id_reinf_apuracao = 1\n"
                     "   and tipo_evento = 'R1000' and mensagem is not null"), 1);
    const auto validade = db().execute("select validade_inicial_autorizada, validade_final_autorizada\n"
                                       "  from kalvo_fis.reinf_apuracao where id_reinf_apuracao = 1").rows.at(0);
    EXPECT_EQ(validade[0].asDateTime(), db::DateTime::fromString("2026-01-01"));
    EXPECT_EQ(validade[1].asDateTime(), db::DateTime::fromString("2026-06-01"));
}

TEST_P(EnvioSimuladorTest, R1000InProcessingAtSendRecordsItsValidityWhenALaterConsultationAuthorisesIt) {
    reinf::TEvento1000 r1000(1);
    r1000.apurarEvento();
    // These contributor dates are what the authorised columns must later receive. The end of
    // 2027-12-01 covers the case that the first test leaves null.
    executar("update kalvo_fis.reinf_apuracao set validade_inicial_contribuinte = :i, validade_final_contribuinte = :f\n"
             " where id_reinf_apuracao = 1", {{"i", data("2026-08-01")}, {"f", data("2027-12-01")}});
    // The batch stays in processing past the consultation that follows the send.
    reinf::simtest::controle(sim_->porta(), "atraso_processamento_ms=2500");
    reinf::TTransmissor::getInstance().configurarTransmissor(1);
    r1000.enviar();
    ASSERT_EQ(linhas("R1000", "P"), 1) << mensagens("R1000");
    const char* validade = "select validade_inicial_autorizada, validade_final_autorizada\n"
                           "  from kalvo_fis.reinf_apuracao where id_reinf_apuracao = 1";
    // While the row is at P nothing may be recorded yet, which ties the dates read at the end to
    // the later acceptance.
    EXPECT_TRUE(db().execute(validade).rows.at(0).at(0).isNull());

    // The apuração's consultation (the command line's "consultar") settles it.
    reinf::TReinfApuracao apuracao(1);
    reinf::ApuracaoWorkflow fluxo(apuracao);
    // The state is tested before each wait, so the loop ends on acceptance. It sleeps 20 x 500 ms
    // = 10 s at most; with the 2500 ms delay about five rounds should do. Running out of attempts
    // shows in the assertion that follows.
    for (int tentativa = 0; tentativa < 20 && linhas("R1000", "A") == 0; ++tentativa) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        fluxo.consultar();
    }
    ASSERT_EQ(linhas("R1000", "A"), 1);
    const auto gravada = db().execute(validade).rows.at(0);
    EXPECT_EQ(gravada[0].asDateTime(), db::DateTime::fromString("2026-08-01")) << gravada[0].asString();
    EXPECT_EQ(gravada[1].asDateTime(), db::DateTime::fromString("2027-12-01")) << gravada[1].asString();
}

// Each test, with its own simulator, runs once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, EnvioSimuladorTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
