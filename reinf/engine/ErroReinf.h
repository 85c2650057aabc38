#pragma once

#include <stdexcept>
#include <string>

namespace kalvo::reinf {

// The engine's one error type: what() is the user's Portuguese text; codigo() says what kind of failure it
// was, so a face can react to it (retry later, fix the certificate, ...); causa() keeps the technical cause
// (the transport's, the server's or the database's own text), never a password.
class ErroReinf : public std::runtime_error {
public:
    enum class Codigo {
        Geral,
        Configuracao,          // missing NF-e parameters, settings, an apuração in the wrong state
        Certificado,           // certificate file missing or unreadable, not a PFX, no private key
        SenhaCertificado,      // the certificate's password does not open it
        CertificadoVencido,    // past its validity
        ServidorNaoConfiavel,  // the server's certificate is not trusted (or its name does not match)
        FalhaTls,              // the secure connection could not be set up
        ConexaoRecusada,       // nothing listens there, or the host does not resolve
        TempoEsgotado,         // no answer in time
        ConexaoInterrompida,   // the connection dropped before the whole answer came
        RespostaIlegivel,      // an answer came that cannot be read, or with a status outside the protocol
        EnvioSemResposta,      // a send whose answer never came: it is checked at the authority before any resend
        EmUsoPorOutraSessao,   // another session is sending or consulting the apuração
        BancoDeDados,
    };

    ErroReinf(Codigo codigo, const std::string& texto, const std::string& causa = {});

    Codigo codigo() const { return codigo_; }
    const std::string& causa() const { return causa_; }

    // The module's error for any failure caught from the documents layer, the database or the engine: an
    // ErroReinf passes as it is; otherwise the chain of nested errors is read to tell the kind, and the text
    // says it in the user's words. `contexto`, when given, starts the text ("Erro ao Tentar Transmitir. ").
    static ErroReinf de(const std::exception& erro, const std::string& contexto = {});

    // Whether a request that failed this way may have reached the authority (a time-out, a connection dropped
    // after the request left, an answer that cannot be read): what it carried must be checked before a resend.
    bool podeTerChegado() const;

private:
    Codigo codigo_;
    std::string causa_;
};

}  // namespace kalvo::reinf
