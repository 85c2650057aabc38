#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include <curl/curl.h>

namespace kalvo::reinf {

// A transport failure; what() is the text shown to the user:
// "Erro Interno: <code>\r\nErro HTTP: <status>\r\nURL: <url>\r\n<description>\r\n<answer received>".
// Of the answer received only the first kLimiteRespostaNaMensagem bytes are kept (cut where a UTF-8 character
// begins), followed by a line saying how long the whole answer was.
class HttpTransportError : public std::runtime_error {
public:
    static constexpr std::size_t kLimiteRespostaNaMensagem = 4096;

    HttpTransportError(int codigoInterno, long statusHttp, const std::string& url, const std::string& descricao,
                       const std::string& resposta);
    int codigoInterno() const { return codigoInterno_; }
    long statusHttp() const { return statusHttp_; }

private:
    int codigoInterno_;
    long statusHttp_;
};

// HTTPS requests to the EFD-Reinf services over libcurl, presenting a client certificate.
//
// One object keeps one libcurl handle, so consecutive requests to the same host reuse the connection.
// The server certificate and host name are always verified, against `caBundle` when given, else against
// the system's trust store; there is no way to turn verification off. The client certificate and key are
// handed to libcurl in memory (never written to disk). Time-outs: connect = timeoutConexaoMs; the whole
// request (connect, send, receive) = the sum of the three.
// executar() returns the HTTP status and body of any answer that arrived (the caller judges the status);
// it throws HttpTransportError when no answer arrived (connection refused, TLS failure, time-out, a
// connection dropped mid-answer) and when the answer's body passes limiteRespostaBytes: the transfer is then
// stopped as soon as the announced length or the bytes received pass it, so such a body is never held whole.
// Not thread-safe: one object per thread.
class HttpTransport {
public:
    struct Config {
        std::string caBundle;
        std::string certificadoPem;  // client certificate (and chain), PEM; empty = no client certificate
        std::string chavePem;        // its private key, PEM
        int timeoutConexaoMs = 5000;
        int timeoutEnvioMs = 5000;
        int timeoutRecepcaoMs = 5000;
        bool tls12Minimo = true;
        std::size_t limiteRespostaBytes = 64u * 1024u * 1024u;  // largest answer body accepted
    };
    struct Pedido {
        std::string url;
        std::string corpo;  // a request with a body is a POST, without one a GET
        std::string contentType;
        std::string soapAction;  // sent as the SOAPAction header when not empty
    };
    struct Resposta {
        long status = 0;
        std::string corpo;
    };

    explicit HttpTransport(Config config);
    Resposta executar(const Pedido& pedido);

    // A value escaped to stand as one segment of a URL path, so it can only name one resource. Throws
    // std::runtime_error (`rotulo` names the value in the Portuguese text) for an empty value.
    static std::string segmentoDeCaminho(const std::string& valor, const std::string& rotulo);

private:
    struct CurlFree {
        void operator()(CURL* c) const { curl_easy_cleanup(c); }
    };
    Config config_;
    std::unique_ptr<CURL, CurlFree> curl_;
};

}  // namespace kalvo::reinf
