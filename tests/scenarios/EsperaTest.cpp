// The facade's pause before consulting a closing that came back in processing, its progress and stops, and the
// cutting of the pending events into batches, driven in-process on the demo month against reinf-sim.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "db/Value.h"
#include "reinf/documents/TLoteEventos.h"
#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/TEvento2099.h"
#include "reinf/engine/TEvento4099.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"
#include "reinf/engine/TReinfApuracao.h"
#include "reinf/server/ServerPackage.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

using namespace kalvo::reinf;

std::string id(double v) { return kalvo::db::Value(v).asString(); }

class EsperaTest : public kalvo::test::ScenarioFixture {
protected:
    void TearDown() override
    {
        TTransmissor::getInstance().definirEventosPorLote(TLoteEventos::kMaximoEventos);
        TGenericReinf::getInstance().useDatabase(nullptr);
        ScenarioFixture::TearDown();
    }
};

TEST_P(EsperaTest, ClosingInProcessingIsConsultedOnceAfterThreeSeconds)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"fechar", id(apuracao)});
    enviarSemFechamentos(apuracao, 60000);
    registerServerPackage();
    TGenericReinf::getInstance().useDatabase(&db());
    TReinfApuracao reinf(apuracao);
    std::vector<int> esperas;
    reinf.definirEspera([&](int ms) { esperas.push_back(ms); });
    ApuracaoWorkflow fluxo(reinf);
    EXPECT_EQ(fluxo.enviar().resultado, 2);
    EXPECT_EQ(esperas, (std::vector<int>{3000, 3000})) << "one pause before each closing's consultation";
    EXPECT_EQ(reinf.Evento2099().Status(), 2);
    EXPECT_EQ(reinf.Evento4099().Status(), 2);
    EXPECT_EQ(fluxo.situacao(), "PR");

    // Nothing pending any more: nothing is sent, nobody waits, the situation stays.
    esperas.clear();
    TReinfApuracao denovo(apuracao);
    denovo.definirEspera([&](int ms) { esperas.push_back(ms); });
    ApuracaoWorkflow fluxo2(denovo);
    const auto resumo = fluxo2.enviar();
    EXPECT_TRUE(resumo.resultados.empty());
    EXPECT_EQ(resumo.resultado, 2) << "the closings still in processing";
    EXPECT_TRUE(esperas.empty());
    EXPECT_EQ(denovo.Evento2099().Status(), -1);
    EXPECT_EQ(fluxo2.situacao(), "PR");
}

TEST_P(EsperaTest, SendReportsItsProgressPerEventAndStopsBetweenBatchesWhenAsked)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    registerServerPackage();
    TGenericReinf::getInstance().useDatabase(&db());
    TReinfApuracao reinf(apuracao);
    ApuracaoWorkflow fluxo(reinf);

    std::vector<std::pair<int, int>> passos;
    std::vector<std::string> rotulos;
    ApuracaoWorkflow::Andamento andamento;
    andamento.progresso = [&](int atual, int total, const std::string& rotulo) {
        passos.emplace_back(atual, total);
        rotulos.push_back(rotulo);
    };
    // Asked to stop once three events went: the batch under way is sent whole, and the send stops before the next.
    andamento.cancelar = [&] { return passos.size() >= 3; };
    const auto parcial = fluxo.enviar(andamento);
    EXPECT_TRUE(parcial.cancelada);
    ASSERT_GE(passos.size(), 3u);
    const std::size_t enviadosAntes = passos.size();
    EXPECT_EQ(parcial.resultados.size(), enviadosAntes) << "every event reported was sent, and only those";
    for (std::size_t i = 0; i < passos.size(); ++i)
        EXPECT_EQ(passos[i].first, static_cast<int>(i) + 1);
    EXPECT_EQ(fluxo.pendencias().naoEnviados + fluxo.pendencias().fechamentosPendentes,
              passos[0].second - static_cast<int>(enviadosAntes));
    EXPECT_GE(passos[0].second, 20) << "m counts every event waiting, closings included";
    EXPECT_EQ(rotulos[0], "R-1000");
    EXPECT_EQ(fluxo.situacao(), "FE");
    EXPECT_EQ(contarEventos(apuracao, "R1000", "A"), 1);

    // The next send goes on from where it stopped, and reaches the end.
    passos.clear();
    andamento.cancelar = [] { return false; };
    const auto resto = fluxo.enviar(andamento);
    EXPECT_FALSE(resto.cancelada);
    ASSERT_FALSE(passos.empty());
    EXPECT_EQ(passos.back().first, passos.back().second);
    EXPECT_EQ(resto.situacao, "EV");
    EXPECT_EQ(parcial.resultados.size() + resto.resultados.size(), passos.size() + enviadosAntes);
}

// More pending events than a batch takes: they go in consecutive batches of the limit, in key order, each batch
// under its own protocol, and every one of them is authorised.
TEST_P(EsperaTest, PendingEventsBeyondTheLimitAreSplitInOrderedBatches)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    registerServerPackage();
    TGenericReinf::getInstance().useDatabase(&db());
    TTransmissor::getInstance().definirEventosPorLote(2);
    TReinfApuracao reinf(apuracao);
    ApuracaoWorkflow fluxo(reinf);
    EXPECT_EQ(fluxo.enviar().situacao, "EV");

    for (const char* tipo : {"R2010"}) {  // the family with more events than two in the demo month
        SCOPED_TRACE(tipo);
        const auto linhas = db().execute("SELECT numero_protocolo, situacao_rfb FROM kalvo_fis.reinf_evento "
                                         "WHERE id_reinf_apuracao = :a AND tipo_evento = :t ORDER BY id_reinf_evento",
                                         {{"a", kalvo::db::Value(apuracao)}, {"t", kalvo::db::Value(tipo)}})
                               .rows;
        ASSERT_GT(linhas.size(), 2u) << "more events than one batch of 2";
        std::vector<std::string> protocolos;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            EXPECT_EQ(linhas[i][1].asString(), "A");
            const std::string protocolo = linhas[i][0].asString();
            EXPECT_FALSE(protocolo.empty());
            if (i % 2 == 0)
                protocolos.push_back(protocolo);
            else
                EXPECT_EQ(protocolo, protocolos.back()) << "row " << i << " goes with the row before it";
        }
        EXPECT_EQ(std::set<std::string>(protocolos.begin(), protocolos.end()).size(), protocolos.size())
            << "each batch its own protocol";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EsperaTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
