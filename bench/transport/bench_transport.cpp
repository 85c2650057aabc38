// Sends 1,000 one-event batches to reinf-sim over loopback TLS and consults each protocol, with one
// connection kept alive for each phase; prints batches per second for the send and for the consultation.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tests/sim/SimTestSupport.h"

using namespace kalvo::reinf;
using namespace kalvo::reinf::simtest;

int main(int argc, char** argv)
{
    const int total = argc > 1 ? std::stoi(argv[1]) : 1000;
    try {
        // With no processing delay, the single consultation made for each protocol below need not
        // wait out a simulated one.
        SimuladorProcesso sim({"--atraso-processamento-ms", "0"});
        std::vector<std::string> eventos;
        eventos.reserve(total);
        // Events are created and signed before t0, so the send phase does not measure signing.
        // Each takes its own id from novoId.
        for (int i = 0; i < total; ++i)
            eventos.push_back(assinar(r1000(novoId("12345678"), "12345678"), "evtInfoContri"));

        TWebServices ws(conexao(sim.porta(), 6));
        std::vector<std::string> protocolos;
        protocolos.reserve(total);
        const auto t0 = std::chrono::steady_clock::now();
        // The braces make a batch of one event. The protocol is saved right after each send,
        // because RetEnvioLote belongs to the one EnvioLote object that the next send uses again.
        for (const auto& e : eventos) {
            ws.EnvioLote.Enviar({e});
            protocolos.push_back(ws.EnvioLote.RetEnvioLote.dadosRecepcaoLote.protocoloEnvio);
        }
        const auto t1 = std::chrono::steady_clock::now();
        int processados = 0;
        for (const auto& p : protocolos) {
            ws.Consultar.Consultar(p);
            // Status 2 counts as processed successfully. Other codes only lower the printed count;
            // they do not change the exit code, so compare it with the total before relying on the
            // rates.
            processados += ws.Consultar.RetEnvioLote.Status.cdStatus == 2 ? 1 : 0;
        }
        const auto t2 = std::chrono::steady_clock::now();
        // Each phase is timed by its own pair of readings, in seconds: 1000 batches sent in 4 s
        // print 250.0 lotes/s.
        const double envio = std::chrono::duration<double>(t1 - t0).count();
        const double consulta = std::chrono::duration<double>(t2 - t1).count();
        std::printf("lotes: %d (processados com sucesso na consulta: %d)\n", total, processados);
        std::printf("envio:    %.3f s, %.1f lotes/s\n", envio, total / envio);
        std::printf("consulta: %.3f s, %.1f lotes/s\n", consulta, total / consulta);
        return 0;
    } catch (const std::exception& e) {
        // An exception in any phase ends the run without figures, even if the send had already
        // finished.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
