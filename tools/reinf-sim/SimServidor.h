#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "tools/reinf-sim/SimProcessador.h"

namespace httplib {
class SSLServer;
}

namespace kalvo::reinf::sim {

// The HTTPS front of the simulator: listens on 127.0.0.1 only, requires a client certificate issued by the
// configured CA, and serves
//   POST /recepcao/lotes, GET /consulta/lotes/<protocolo>            (2.x REST)
//   POST the 1.x service paths (RecepcaoLoteReinf.svc, ConsultasReinf.svc under their folders) (SOAP)
//   POST /controle?falha=<modo>&evento=<Id>&atraso_resposta_ms=<n>&atraso_processamento_ms=<n>
// Fault modes (flag or control endpoint): nenhuma, atraso (answer after atraso_resposta_ms), http500,
// http400 (XML body), xml-malformado, conexao-interrompida, ms0030, rejeitar-evento.
class SimServidor {
public:
    struct Config {
        std::string certificado;  // server certificate (PEM)
        std::string chave;        // its key (PEM)
        std::string caClientes;   // CA that issues the accepted client certificates (PEM)
        int porta = 0;            // 0 picks a free port
        std::string falha = "nenhuma";
        std::string eventoRejeitado;
        int atrasoRespostaMs = 8000;
    };

    SimServidor(Config config, SimProcessador& processador);
    ~SimServidor();

    // Binds 127.0.0.1; returns the port. Throws a Portuguese error when it cannot.
    int abrir();
    // Serves until parar() is called (from another thread).
    void servir();
    void parar();

    // Accepted names of the fault modes; throws a Portuguese error for another name.
    static void validarFalha(const std::string& modo);

private:
    void rotas();
    struct Falha {
        std::string modo;
        std::string evento;
        int atrasoRespostaMs;
    };
    Falha falhaAtual();

    Config config_;
    SimProcessador& processador_;
    std::unique_ptr<httplib::SSLServer> servidor_;
    std::mutex mutex_;
};

}  // namespace kalvo::reinf::sim
