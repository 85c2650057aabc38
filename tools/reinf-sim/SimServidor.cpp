#include "tools/reinf-sim/SimServidor.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include "reinf/documents/Cnpj.h"
#include "reinf/documents/XmlTexto.h"

namespace kalvo::reinf::sim {

namespace {

// A mode is known by its exact text, compared here and again in rotas(). A new one needs an entry
// here, its name in the message of validarFalha() and a branch in rotas(); without the branch it
// is accepted and the service answers normally.
const char* const kModos[] = {"nenhuma", "atraso", "perder-resposta", "http500", "http500-xml", "http400",
                              "recusar-lote", "consulta-invalida", "xml-malformado", "conexao-interrompida",
                              "ms0030", "rejeitar-evento"};

// Workers serving the connections: enough that answers held back by the "atraso" fault and idle keep-alive
// connections leave others free.
constexpr std::size_t kLinhasDeAtendimento = 32;

// The largest request body taken: far above any real batch. A larger one is read and thrown away as it
// arrives (never held) and answered 413.
constexpr std::size_t kLimiteCorpo = 64u * 1024u * 1024u;

// How long one read or write on a connection may wait, so a client that stalls mid-request lets its worker go.
constexpr time_t kEsperaSegundos = 5;

// The inscription of the client certificate's holder: the CNPJ (letters kept, in capitals) or CPF after ":" in
// the subject's common name, as ICP-Brasil certificates write it; empty when there is none.
std::string cnpjCliente(const httplib::Request& req)
{
    if (!req.ssl)
        return {};
    // The "get1" call hands over a reference of its own, so every path past the null check must
    // reach X509_free.
    X509* cert = SSL_get1_peer_certificate(req.ssl);
    if (!cert)
        return {};
    std::string out;
    char cn[256] = {0};
    // The result is negative when the subject has no common name, and out then stays empty. A name
    // longer than 255 bytes is cut to fit cn with its terminator.
    if (X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, cn, sizeof cn) > 0) {
        const std::string texto = cn;
        // The last colon counts, since the holder's name may contain others: "LOJA A:B:123" yields
        // "123" for normalizar.
        const auto p = texto.rfind(':');
        if (p != std::string::npos)
            out = Cnpj::normalizar(texto.substr(p + 1));
    }
    X509_free(cert);
    return out;
}

}  // namespace

SimServidor::SimServidor(Config config, SimProcessador& processador)
    : config_(std::move(config)), processador_(processador)
{
    // Checked before the server is built, by the same function /controle uses, so config_.falha
    // holds a listed mode from here on.
    validarFalha(config_.falha);
    // Giving a CA file makes httplib demand a client certificate during the handshake, so a client
    // without one never reaches a route. The constructor reports failure through is_valid() and
    // not by throwing, hence the test that follows.
    servidor_ = std::make_unique<httplib::SSLServer>(config_.certificado.c_str(), config_.chave.c_str(),
                                                     config_.caClientes.c_str());
    if (!servidor_->is_valid())
        throw std::runtime_error("Não foi possível preparar o servidor HTTPS: verifique o certificado, a chave e a "
                                 "AC dos clientes.");
    servidor_->set_tcp_nodelay(true);
    // One connection may carry up to 100000 requests, so a long test run is not forced to
    // reconnect; one left idle for 10 s is closed, which frees the worker it occupies.
    servidor_->set_keep_alive_max_count(100000);
    servidor_->set_keep_alive_timeout(10);
    // httplib calls this when it starts listening and deletes the pool itself, so the bare new has
    // an owner.
    servidor_->new_task_queue = [] { return new httplib::ThreadPool(kLinhasDeAtendimento); };
    servidor_->set_payload_max_length(kLimiteCorpo);
    servidor_->set_read_timeout(kEsperaSegundos);
    servidor_->set_write_timeout(kEsperaSegundos);
    rotas();
}

// Defined here, where httplib.h is included: the header only declares SSLServer, and unique_ptr
// needs the complete type to delete it.
SimServidor::~SimServidor() = default;

void SimServidor::validarFalha(const std::string& modo)
{
    for (const char* m : kModos)
        if (modo == m)
            return;
    throw std::runtime_error("Modo de falha desconhecido: " + modo +
                             ". Use nenhuma, atraso, perder-resposta, http500, http500-xml, http400, recusar-lote, "
                             "consulta-invalida, xml-malformado, conexao-interrompida, ms0030 ou rejeitar-evento.");
}

SimServidor::Falha SimServidor::falhaAtual()
{
    // Copies the four settings under one lock, so a request sees a consistent set from start to
    // end even if /controle changes them meanwhile. The lock is gone before any sleep, so a
    // delayed request does not hold up the control route.
    std::lock_guard lock(mutex_);
    return {config_.falha, config_.eventoRejeitado, config_.atrasoRespostaMs, config_.latenciaMs};
}

int SimServidor::abrir()
{
    if (config_.porta == 0) {
        const int porta = servidor_->bind_to_any_port("127.0.0.1");
        if (porta <= 0)
            throw std::runtime_error("Não foi possível abrir uma porta em 127.0.0.1.");
        // Keeps the number the system picked, so that config_.porta and the return value name the
        // real port and not 0.
        config_.porta = porta;
    } else if (!servidor_->bind_to_port("127.0.0.1", config_.porta)) {
        throw std::runtime_error("Não foi possível abrir a porta " + std::to_string(config_.porta) + " em 127.0.0.1.");
    }
    return config_.porta;
}

void SimServidor::servir()
{
    // Blocks the calling thread, and needs the socket that abrir() has bound.
    servidor_->listen_after_bind();
}

void SimServidor::parar()
{
    servidor_->stop();
}

void SimServidor::rotas()
{
    // The answers the transport faults put in place of the service's, before anything is processed; true
    // when the answer is decided.
    auto substituir = [this](const Falha& f, Rota rota, const httplib::Request& req, httplib::Response& res) {
        // The receipt query counts as v2 as well, so it gets XML content types; lotes2 is narrower
        // and leaves it out, because only the two batch routes can return the batch document with
        // status 500.
        const bool v2 = rota != Rota::soap;
        const bool lotes2 = rota == Rota::lote || rota == Rota::consultaLote;
        // Must come before the plain http500 branch, which also takes http500-xml: a receipt query
        // in that mode fails this test and gets the text answer below.
        if (f.modo == "http500-xml" && lotes2) {
            res.status = 500;
            res.set_content(processador_.erroInternoV2(req.body), "application/xml");
        } else if (f.modo == "http500" || f.modo == "http500-xml") {
            res.status = 500;
            res.set_content("Erro interno do servidor (falha simulada).", "text/plain; charset=utf-8");
        } else if (f.modo == "recusar-lote" && rota == Rota::lote) {
            // The status is left unset, so httplib sends 200: the refusal is told by the document
            // alone. In this mode the other routes fall through to the last else and are served
            // normally.
            res.set_content(processador_.recusarLoteV2(req.body), "application/xml");
        } else if (f.modo == "consulta-invalida" && rota == Rota::consultaLote) {
            res.set_content(processador_.consultaInvalidaV2(req.matches[1]), "application/xml");
        } else if (f.modo == "http400") {
            res.status = 400;
            if (v2)
                res.set_content("<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/retornoLoteEventosAssincrono/"
                                "v1_00_00\"><retornoLoteEventosAssincrono><ideContribuinte><tpInsc>1</tpInsc><nrInsc>"
                                "00000000</nrInsc></ideContribuinte><status><cdResposta>7</cdResposta><descResposta>"
                                "Requisição inválida.</descResposta><ocorrencias><ocorrencia><codigo>MS0400</codigo>"
                                "<descricao>Requisição rejeitada pelo simulador (falha simulada).</descricao><tipo>1"
                                "</tipo><localizacao>/</localizacao></ocorrencia></ocorrencias></status>"
                                "</retornoLoteEventosAssincrono></Reinf>",
                                "application/xml");
            else
                res.set_content("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                                "<faultcode>s:Client</faultcode><faultstring>Requisição inválida (falha simulada)."
                                "</faultstring></s:Fault></s:Body></s:Envelope>",
                                "text/xml; charset=utf-8");
        } else if (f.modo == "xml-malformado") {
            // One body serves both REST and SOAP. It cannot be parsed, as cdResposta is closed by
            // descResposta, evtTotal is never closed and a second root element follows the first.
            res.set_content("<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/retornoLoteEventosAssincrono/v1_00_00\">"
                            "<retornoLoteEventosAssincrono><status><cdResposta>1</descResposta></status>"
                            "</retornoLoteEventosAssincrono></Reinf>"
                            "<ReceberLoteEventosResult><ConsultaInformacoesConsolidadasResult>"
                            "<ConsultaResultadoFechamento2099Response><Reinf><evtTotal></Reinf>"
                            "</ConsultaResultadoFechamento2099Response></ConsultaInformacoesConsolidadasResult>"
                            "</ReceberLoteEventosResult>",
                            v2 ? "application/xml" : "text/xml; charset=utf-8");
        } else if (f.modo == "conexao-interrompida" || (f.modo == "perder-resposta" && rota != Rota::lote)) {
            // Announces a long answer, sends its beginning and drops the connection.
            res.set_content_provider(4096, v2 ? "application/xml" : "text/xml", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The provider is called with the offset already sent. The first call, at 0,
                // writes 54 of the 4096 bytes announced and returns false, which makes httplib
                // give up the connection; a later call would write nothing.
                if (offset > 0)
                    return false;
                static const char inicio[] = "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/";
                // The size of the array includes the terminating zero, which must not go out.
                sink.write(inicio, sizeof inicio - 1);
                return false;
            });
        } else {
            // No fault replaces this answer: the caller goes on to process the request. This
            // covers perder-resposta on the batch route too, whose batch has to be recorded before
            // depois closes the connection.
            return false;
        }
        return true;
    };
    // The faults that come once the request is processed: the answer that comes too late, the one that
    // never comes (the connection is closed before a byte of it leaves).
    auto depois = [](const Falha& f, Rota rota, const httplib::Request& req) {
        // httplib sends the response only after the handler returns, so sleeping here holds back
        // an answer that is already complete, and shutting the socket down here means that none of
        // it can leave.
        if (f.modo == "atraso")
            std::this_thread::sleep_for(std::chrono::milliseconds(f.atrasoRespostaMs));
        else if (f.modo == "perder-resposta" && rota == Rota::lote && req.ssl)
            ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
    };
    auto falhasProcesso = [](const Falha& f) {
        // Turns the mode into the processor's own fault settings. The event Id is passed on only
        // under rejeitar-evento, so an Id left from an earlier /controle call has no effect in
        // another mode.
        SimProcessador::Falhas out;
        out.namespaceRejeitado = f.modo == "ms0030";
        if (f.modo == "rejeitar-evento")
            out.eventoRejeitado = f.evento;
        return out;
    };
    using Processar = std::function<std::string(const httplib::Request&, const Falha&)>;
    // Wraps a route's processing with the steps common to the service routes. The lambdas are
    // captured by copy because the handlers outlive rotas(); a reference to these locals would
    // dangle once it returns.
    auto servico = [=, this](Rota rota, Processar processar) {
        return [=, this](const httplib::Request& req, httplib::Response& res) {
            const Falha f = falhaAtual();
            // The latency comes before everything else, so the answers made by faults wait as
            // well. With latencia_ms=100 and the atraso mode at 8000, the answer leaves about 8100
            // ms after arrival, plus the processing time.
            if (f.latenciaMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(f.latenciaMs));
            if (substituir(f, rota, req, res))
                return;
            try {
                res.set_content(processar(req, f), rota == Rota::soap ? "text/xml; charset=utf-8" : "application/xml");
            } catch (const std::exception& e) {
                // An exception of the processor becomes an answer the client of that route can
                // read. The SOAP text is escaped because it goes inside an element; the REST text
                // is plain and needs no escaping.
                res.status = 500;
                if (rota == Rota::soap)
                    res.set_content("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
                                    "<faultcode>s:Server</faultcode><faultstring>" + XmlTexto::escapar(e.what()) +
                                        "</faultstring></s:Fault></s:Body></s:Envelope>",
                                    "text/xml; charset=utf-8");
                else
                    res.set_content(std::string("Erro interno do simulador: ") + e.what(), "text/plain; charset=utf-8");
            }
            // Runs after a processing error too, so an error answer is delayed or lost just like a
            // good one.
            depois(f, rota, req);
        };
    };

    servidor_->Post("/recepcao/lotes", servico(Rota::lote, [=, this](const httplib::Request& req, const Falha& f) {
                        return processador_.receberLoteV2(req.body, falhasProcesso(f), cnpjCliente(req));
                    }));
    // The group accepts only ASCII letters, digits, dot and hyphen; a path with anything else
    // matches no route and gets a 404 from httplib.
    servidor_->Get(R"(/consulta/lotes/([0-9A-Za-z.\-]+))",
                   servico(Rota::consultaLote, [this](const httplib::Request& req, const Falha&) {
                       return processador_.consultarLoteV2(req.matches[1]);
                   }));
    // The group takes the whole rest of the path, slashes included, and the processor receives it
    // as one string to split.
    servidor_->Get(R"(/consulta/reciboevento/(.*))", servico(Rota::recibos, [this](const httplib::Request& req, const Falha&) {
                       return processador_.consultarRecibos(req.matches[1]);
                   }));
    const auto soap = servico(Rota::soap, [=, this](const httplib::Request& req, const Falha& f) {
        return processador_.soapV1(req.body, cnpjCliente(req), falhasProcesso(f));
    });
    // One handler serves all the paths, and soapV1 is not told which was used: it has only the
    // body to know the operation by.
    for (const char* caminho : {"/RecepcaoLoteReinf.svc", "/WsREINF/RecepcaoLoteReinf.svc", "/ConsultasReinf.svc",
                                "/WsREINF/ConsultasReinf.svc", "/WsREINFConsultas/ConsultasReinf.svc"})
        servidor_->Post(caminho, soap);

    // A parameter that is absent leaves its setting as it was. The mutex stays held through the
    // handler and is not recursive, so nothing called here may use falhaAtual(). Setting evento
    // alone does not turn the rejection on; falha=rejeitar-evento does.
    servidor_->Post("/controle", [this](const httplib::Request& req, httplib::Response& res) {
        try {
            std::lock_guard lock(mutex_);
            if (req.has_param("falha")) {
                validarFalha(req.get_param_value("falha"));
                config_.falha = req.get_param_value("falha");
            }
            if (req.has_param("evento"))
                config_.eventoRejeitado = req.get_param_value("evento");
            if (req.has_param("atraso_resposta_ms"))
                config_.atrasoRespostaMs = std::stoi(req.get_param_value("atraso_resposta_ms"));
            if (req.has_param("latencia_ms")) {
                const int latencia = std::stoi(req.get_param_value("latencia_ms"));
                if (latencia < 0)
                    throw std::runtime_error("latencia_ms não pode ser negativa.");
                config_.latenciaMs = latencia;
            }
            // This delay belongs to the processor, not to config_, and so is not part of the copy
            // each request takes.
            if (req.has_param("atraso_processamento_ms"))
                processador_.setAtrasoProcessamento(std::stoi(req.get_param_value("atraso_processamento_ms")));
            // Reports the mode now in force, whether or not this request changed it, so a call
            // without parameters serves to read it.
            res.set_content("falha=" + config_.falha + "\n", "text/plain; charset=utf-8");
        } catch (const std::exception& e) {
            res.status = 400;
            res.set_content(std::string(e.what()) + "\n", "text/plain; charset=utf-8");
        }
    });
    // Registered without servico, like /controle, so neither faults nor latency touch it and a
    // test can inspect the events under any mode.
    servidor_->Get("/controle/eventos", [this](const httplib::Request&, httplib::Response& res) {
        try {
            res.set_content(processador_.listarEventos(), "text/plain; charset=utf-8");
        } catch (const std::exception& e) {
            res.status = 500;
            res.set_content(std::string(e.what()) + "\n", "text/plain; charset=utf-8");
        }
    });
}

}  // namespace kalvo::reinf::sim
