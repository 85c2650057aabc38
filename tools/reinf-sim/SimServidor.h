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
//   GET /consulta/reciboevento/<evento>/<tpInsc>/<nrInsc>[/<perApur>[/<chaves>...]]   (receipt query)
//   POST the 1.x service paths (RecepcaoLoteReinf.svc, ConsultasReinf.svc under their folders) (SOAP)
//   POST /controle?falha=<modo>&evento=<Id>&atraso_resposta_ms=<n>&atraso_processamento_ms=<n>&latencia_ms=<n>
//   GET /controle/eventos     (the accepted events, one line each: tipo|nrInsc|perApur|identidade|id|recibo|situacao)
// Fault modes (flag or control endpoint), on every service route unless said otherwise:
//   nenhuma; atraso: the request is processed, then answered after atraso_resposta_ms;
//   perder-resposta: POST /recepcao/lotes processes and records the batch, then closes the connection without
//     a byte of answer (other routes: as conexao-interrompida);
//   http500: status 500, plain text; http500-xml: status 500 with a retornoLoteEventosAssincrono (cdResposta
//     99, no protocol) on the 2.x batch routes, plain text elsewhere; http400: status 400, XML body;
//   recusar-lote: POST /recepcao/lotes answers cdResposta 7 with occurrences and no protocol;
//   consulta-invalida: GET /consulta/lotes answers cdResposta 9;
//   xml-malformado; conexao-interrompida: headers and the beginning of the body, then the connection drops;
//   ms0030, rejeitar-evento: faults of the processing (SimProcessador::Falhas).
// The faults that stand for the answer record nothing. With a latency (latenciaMs, or latencia_ms on the control
// endpoint) every request to a service route waits that long before it is processed and answered, as a distant
// service would (the control routes answer at once). Requests are served by a pool of threads, so one answer
// held back does not hold the others. A request body over 64 MiB is read and thrown away as it arrives,
// then answered 413; a connection on which a read or write waits more than 5 s is dropped.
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
        int latenciaMs = 0;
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
    // The kinds of route the faults tell apart.
    enum class Rota { lote, consultaLote, recibos, soap };
    void rotas();
    struct Falha {
        std::string modo;
        std::string evento;
        int atrasoRespostaMs;
        int latenciaMs;
    };
    Falha falhaAtual();

    Config config_;
    SimProcessador& processador_;
    std::unique_ptr<httplib::SSLServer> servidor_;
    std::mutex mutex_;
};

}  // namespace kalvo::reinf::sim
