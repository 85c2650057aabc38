/*
 * Turns any caught exception into the one error type the user sees. ErroReinf::de walks the chain
 * of nested exceptions into a Causa, then chooses by precedence: an ErroReinf already in the
 * chain, a transport failure, a database failure, a certificate failure recognised by its text,
 * and last the unreadable or general case. Transport failures get their code from the curl result
 * and their wording from that code. podeTerChegado later relies on the code alone, so how a
 * failure is classified here decides whether a send must be checked before it is repeated.
 */
#include "reinf/engine/ErroReinf.h"

#include "db/DatabaseError.h"
#include "reinf/documents/HttpTransport.h"

#include <curl/curl.h>

#include <exception>

namespace kalvo::reinf {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool comeca(const std::string& texto, const char* prefixo) { return texto.rfind(prefixo, 0) == 0; }

// The innermost error of a chain of nested errors; the outer texts are kept as the cause.
struct Causa {
    // These pointers are borrowed from the exceptions of the chain and must not outlive the call
    // to de, which copies what it needs into the new error.
    const HttpTransportError* transporte = nullptr;
    const db::DatabaseError* banco = nullptr;
    const ErroReinf* reinf = nullptr;
    std::string texto;  // the innermost text
};

// Goes from the outermost error inwards, overwriting as it goes, so the deepest error of each kind
// wins. A runtime_error "A" that nests a transport error "B" leaves transporte set and texto "B".
void percorrer(const std::exception& e, Causa& c)
{
    if (auto* t = dynamic_cast<const HttpTransportError*>(&e))
        c.transporte = t;
    if (auto* b = dynamic_cast<const db::DatabaseError*>(&e))
        c.banco = b;
    if (auto* r = dynamic_cast<const ErroReinf*>(&e))
        c.reinf = r;
    c.texto = e.what();
    try {
        // Returns quietly when nothing is nested, which ends the recursion. A nested object that
        // is not a std::exception also ends it, keeping the last text found.
        std::rethrow_if_nested(e);
    } catch (const std::exception& interno) {
        percorrer(interno, c);
    } catch (...) {
    }
}

// Curl codes not listed become RespostaIlegivel, which podeTerChegado counts as possibly
// delivered. An unforeseen failure therefore leads to a check at the authority rather than a blind
// resend.
ErroReinf::Codigo codigoTransporte(const HttpTransportError& t)
{
    switch (t.codigoInterno()) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return ErroReinf::Codigo::ConexaoRecusada;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return ErroReinf::Codigo::ServidorNaoConfiavel;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
        return ErroReinf::Codigo::FalhaTls;
    case CURLE_OPERATION_TIMEDOUT:
        return ErroReinf::Codigo::TempoEsgotado;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return ErroReinf::Codigo::ConexaoInterrompida;
    default:
        return ErroReinf::Codigo::RespostaIlegivel;
    }
}

// Only the codes that codigoTransporte can return have a text here; a new one added there needs
// its sentence here too, or the user would see just the context.
const char* textoDe(ErroReinf::Codigo codigo)
{
    using C = ErroReinf::Codigo;
    switch (codigo) {
    case C::ConexaoRecusada:
        return "Não foi possível conectar ao serviço da Receita: o endereço não existe ou recusou a conexão.";
    case C::ServidorNaoConfiavel:
        return "O servidor não foi reconhecido como o serviço da Receita: seu certificado não é confiável ou não "
               "corresponde ao endereço configurado.";
    case C::FalhaTls:
        return "A conexão segura com o serviço da Receita não pôde ser estabelecida (o servidor recusou o "
               "certificado digital da empresa ou o protocolo).";
    case C::TempoEsgotado:
        return "O serviço da Receita não respondeu no tempo limite.";
    case C::ConexaoInterrompida:
        return "A conexão com o serviço da Receita caiu antes da resposta completa.";
    case C::RespostaIlegivel:
        return "O serviço da Receita deu uma resposta que não pôde ser lida.";
    default:
        return "";
    }
}

} // namespace

ErroReinf::ErroReinf(Codigo codigo, const std::string& texto, const std::string& causa)
    : std::runtime_error(texto), codigo_(codigo), causa_(causa)
{
}

ErroReinf ErroReinf::de(const std::exception& erro, const std::string& contexto)
{
    Causa c;
    percorrer(erro, c);
    // Tested first so that a failure already classified deeper down keeps its code and cause. Only
    // the context is put in front, and contexts add up when the error is converted again at an
    // outer level.
    if (c.reinf)
        return ErroReinf(c.reinf->codigo(), contexto + c.reinf->what(), c.reinf->causa());
    // The user reads the fixed sentence, while curl's technical text goes to causa. A database
    // error, in contrast, shows its own text and leaves causa empty.
    if (c.transporte) {
        const Codigo codigo = codigoTransporte(*c.transporte);
        return ErroReinf(codigo, contexto + textoDe(codigo), c.transporte->what());
    }
    if (c.banco)
        return ErroReinf(Codigo::BancoDeDados, contexto + c.banco->what());
    const std::string& t = c.texto;
    // Certificate failures have no type of their own here and are told apart by how the innermost
    // text begins. Rewording those messages where they are thrown would send them to the
    // unreadable or general case below.
    if (comeca(t, "Senha incorreta para o certificado"))
        return ErroReinf(Codigo::SenhaCertificado, contexto + t);
    if (comeca(t, "Data de Validade do Certificado já expirou"))
        return ErroReinf(Codigo::CertificadoVencido, contexto + t);
    if (comeca(t, "Certificado não encontrado") || comeca(t, "Não foi possível ler o arquivo do certificado") ||
        comeca(t, "O arquivo não é um certificado PFX") || comeca(t, "O certificado não contém") ||
        comeca(t, "Não foi possível abrir o certificado"))
        return ErroReinf(Codigo::Certificado, contexto + t);
    // A reader's failure inside the web-service layer: an answer arrived that cannot be read.
    if (t != erro.what())
        return ErroReinf(Codigo::RespostaIlegivel, contexto + textoDe(Codigo::RespostaIlegivel), erro.what());
    // Reached when the innermost text equals the outer one, as with an error that nests nothing.
    return ErroReinf(Codigo::Geral, contexto + t);
}

bool ErroReinf::podeTerChegado() const
{
    // The codes for a refused connection, an untrusted server and a failed TLS setup are left out
    // because they mean no usable connection was established. EnvioSemResposta does not come from
    // the curl mapping; de passes it on only from an existing ErroReinf.
    return codigo_ == Codigo::TempoEsgotado || codigo_ == Codigo::ConexaoInterrompida ||
           codigo_ == Codigo::RespostaIlegivel || codigo_ == Codigo::EnvioSemResposta;
}

} // namespace kalvo::reinf
