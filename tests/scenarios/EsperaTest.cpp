// The facade's pause before consulting a closing that came back in processing, driven in-process on the demo
// month against reinf-sim.
#include <gtest/gtest.h>

#include <vector>

#include "db/Value.h"
#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/TEvento2099.h"
#include "reinf/engine/TEvento4099.h"
#include "reinf/engine/TGenericReinf.h"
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

INSTANTIATE_TEST_SUITE_P(Backends, EsperaTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
