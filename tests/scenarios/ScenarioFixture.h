#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/schema/CommandRunner.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TestDatabase.h"

namespace kalvo::test {

// One backend's database loaded by "kalvo-reinf demo" with the test PKI's client certificate, and a reinf-sim
// started with `argumentosSimulador` and the demo taxpayers' powers of attorney, with the web-service settings
// pointed at it (through "configurar").
class ScenarioFixture : public BackendParam {
protected:
    void iniciar(const std::vector<std::string>& argumentosSimulador);
    void TearDown() override;

    // kalvo-reinf with --db of this database; the certificate password in the environment.
    CommandRunner::Result cli(std::vector<std::string> args);
    // The same, failing the test with the command's stderr when it does not end with status 0.
    std::string cliOk(std::vector<std::string> args);

    // Sends a closed month's table and periodic events only (the closing rows are held back meanwhile), then
    // makes the simulator keep new batches in processing for `atrasoMs`.
    void enviarSemFechamentos(double id, int atrasoMs);
    // The same kalvo-reinf started in the background (to be killed, or to run beside another).
    std::unique_ptr<CommandRunner::Background> cliEmSegundoPlano(std::vector<std::string> args);
    // The demo's open apuração (head office, August 2026).
    double apuracaoDemo();
    // Computes, closes and sends the demo month; returns its key.
    double enviarMes();
    // Every row of the apuração is authorised.
    void esperarTudoAutorizado(double apuracao);
    // The simulator's ledger of accepted events: "tipo|nrInsc|perApur|identidade|id|recibo|situacao" lines.
    std::vector<std::string> eventosNoSimulador();
    // Active declarations the simulator holds more than once (type, period and identity), as text; empty when
    // every declaration is there once.
    std::string duplicadosNoSimulador();
    std::string situacaoApuracao(double id);
    // situacao_rfb -> count of the apuração's rows of that type (all types when tipo is empty).
    std::map<std::string, int> situacoes(double id, const std::string& tipo = "");
    int contarEventos(double id, const std::string& tipo, const std::string& situacao);

    std::unique_ptr<reinf::simtest::SimuladorProcesso> sim_;
};

}  // namespace kalvo::test
