/*
 * Writes to the event row first the attempt about to be sent and later its outcome, and computes
 * the digest by which two documents can be compared. Each write finds its database through the
 * TGenericReinf singleton, so one must be attached before the call. registrar reads the row's old
 * state before changing it, and uses that to run the follow-up of an authorisation only when the
 * row was not already authorised.
 */
#include "reinf/engine/RegistroResultado.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/Value.h"
#include "reinf/engine/TEvento1000.h"
#include "reinf/engine/TEvento9000.h"
#include "reinf/engine/TGenericReinf.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

namespace kalvo::reinf {

namespace {

db::Database& banco() { return TGenericReinf::getInstance().database(); }

std::string texto(const db::Value& v) { return v.isNull() ? std::string() : v.asString(); }

// Removes the element that starts with `abertura` up to the end of `fechamento`, each time it occurs.
std::string semTrecho(std::string doc, const std::string& abertura, const std::string& fechamento)
{
    // The search resumes at the same position because the erase moves the following text there. An
    // opening without its closing text ends the loop and leaves the rest untouched.
    for (std::size_t i = doc.find(abertura); i != std::string::npos; i = doc.find(abertura, i)) {
        const std::size_t fim = doc.find(fechamento, i);
        if (fim == std::string::npos)
            break;
        doc.erase(i, fim + fechamento.size() - i);
    }
    return doc;
}

} // namespace

void RegistroResultado::registrarTentativa(double pIdEvento, const std::string& pIdDocumento, const std::string& pHash,
                                           const std::string& pLote)
{
    db::Database& db = banco();
    db::Query q(db);
    q.setSql("UPDATE kalvo_fis.reinf_evento SET tentativa_pendente = 1, id_documento_envio = :documento, "
             "data_tentativa = :data, hash_envio = :hash, rejeitado = 0, xml_envio = :lote "
             "WHERE id_reinf_evento = :id");
    q.param("documento") = pIdDocumento;
    q.param("data") = db::SharedRoutines::ServerDateTime(db);
    q.param("hash") = pHash;
    q.param("lote").setMemo(pLote);
    q.param("id") = pIdEvento;
    q.execSql();
}

void RegistroResultado::descartarTentativa(double pIdEvento)
{
    db::Query q(banco());
    q.setSql("UPDATE kalvo_fis.reinf_evento SET tentativa_pendente = 0 WHERE id_reinf_evento = :id");
    q.param("id") = pIdEvento;
    q.execSql();
}

void RegistroResultado::registrar(const ResultadoTransmissao& r)
{
    // An empty situation means there is no outcome to store, so the row keeps its pending mark.
    const std::string situacao = r.situacao();
    if (situacao.empty())
        return;
    db::Database& db = banco();
    db::Query antes(db);
    // The LEFT JOIN still returns an event that references no other; its tipo_referencia is then
    // null and becomes an empty text.
    antes.setSql("SELECT e.situacao_rfb, e.tipo_evento, e.id_reinf_apuracao, er.tipo_evento AS tipo_referencia "
                 "FROM kalvo_fis.reinf_evento e "
                 "LEFT JOIN kalvo_fis.reinf_evento er ON er.id_reinf_evento = e.id_reinf_evento_referencia "
                 "WHERE e.id_reinf_evento = :id");
    antes.param("id") = r.idEvento;
    antes.open();
    if (antes.eof())
        throw std::runtime_error("Evento " + db::Value(r.idEvento).asString() + " não encontrado.");
    // Must be read before the updates below; afterwards a repeated authorisation would look the
    // same as a new one.
    const bool jaAutorizado = texto(antes.field("situacao_rfb")) == "A";
    const std::string tipo = texto(antes.field("tipo_evento"));
    const double idApuracao = antes.field("id_reinf_apuracao").asDouble();
    const std::string tipoReferencia = texto(antes.field("tipo_referencia"));
    antes.close();

    TGenericReinf::getInstance().atualizarEvento(r.idEvento, r.protocolo, r.textoMensagens(), r.dataProcessamento,
                                                 r.xmlEnviado, r.xmlRetorno, situacao);
    db::Query q(db);
    // NULLIF turns an empty receipt into null and COALESCE then falls back to the column, so an
    // outcome without a receipt never wipes out one already stored.
    q.setSql("UPDATE kalvo_fis.reinf_evento SET tentativa_pendente = 0, rejeitado = :rejeitado, "
             "numero_recibo = COALESCE(NULLIF(:recibo, ''), numero_recibo) WHERE id_reinf_evento = :id");
    q.param("rejeitado") = r.desfecho == ResultadoTransmissao::Desfecho::Rejeitado ? 1.0 : 0.0;
    // A receipt is taken only from an authorising outcome; for other situations the empty text
    // keeps the stored one.
    q.param("recibo") = situacao == "A" ? r.recibo : std::string();
    q.param("id") = r.idEvento;
    q.execSql();

    // Consulting the same authorised event twice passes here only the first time, so validity and
    // release are not run again.
    if (situacao != "A" || jaAutorizado)
        return;
    if (tipo == "R1000")
        TEvento1000(idApuracao).registrarValidadeSeAutorizado(r.idEvento);
    else if (tipo == "R9000" && !tipoReferencia.empty())
        TEvento9000(idApuracao).liberarExcluido(TGenericReinf::tipoEvento(tipoReferencia), r.idEvento);
}

// Strips the parts that vary between two issues of the same content, then hashes the remaining
// bytes as they stand. Other differences, even in white space, change the digest. SHA-256 gives 32
// bytes, hence 64 lower-case hex digits.
std::string RegistroResultado::hashDocumento(const std::string& pDocumento)
{
    std::string doc = semTrecho(pDocumento, "<?xml", "?>");
    doc = semTrecho(doc, "<Signature", "</Signature>");
    doc = semTrecho(doc, "<ds:Signature", "</ds:Signature>");
    // The Id carries the second the document was made in: only its place counts.
    for (const char* atributo : {" id=\"", " Id=\""}) {
        // Both search texts are 5 characters long, so i + 5 is the first character of the value.
        // The value of id="X1" is cut to id="", leaving the attribute in place. Only the first
        // match of each spelling is emptied.
        const std::size_t i = doc.find(atributo);
        if (i == std::string::npos)
            continue;
        const std::size_t fim = doc.find('"', i + 5);
        if (fim != std::string::npos)
            doc.erase(i + 5, fim - i - 5);
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(doc.data(), doc.size(), md, &n, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("Não foi possível calcular o resumo do documento.");
    std::string hex;
    // Two hex digits and the terminating null.
    char b[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", md[i]);
        hex += b;
    }
    return hex;
}

} // namespace kalvo::reinf
