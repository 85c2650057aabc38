/*
 * Plays the government side of the Reinf exchange: it takes batches of event XML, checks each
 * event, and answers with signed return documents. The asynchronous v2 path and the SOAP v1 path
 * both run events through processarEvento, which parses, checks, applies the business rules and
 * then registers the outcome in the state shared with the receipts base. A v2 batch is stored as
 * serialized results, and its signed answer is built at the first query after the release time. In
 * v1 the answer comes at once, except that an accepted R-2099 is followed up through consultarV1.
 * The steps that change state run under mutex_, so the events of one batch are judged in order
 * without interference.
 */
#include "tools/reinf-sim/SimProcessador.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <stdexcept>

#include <openssl/evp.h>

#include "reinf/documents/Cnpj.h"
#include "reinf/documents/ReinfNamespaces.h"
#include "reinf/documents/RetornoXml.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlTexto.h"

namespace kalvo::reinf::sim {

namespace {

using X = RetornoXml;
// Common start of the namespaces; each answer appends its document name and layout version to it.
const std::string kNs = ReinfNamespaces::base;
const char* const kVersaoAplicativo = "reinf-sim 1.0";

// Event element -> event number.
const std::map<std::string, std::string> kTipos = {
    {"evtInfoContri", "1000"},   {"evtTabLig", "1050"},      {"evtTabProcesso", "1070"},  {"evtServTom", "2010"},
    {"evtServPrest", "2020"},    {"evtAssocDespRec", "2030"}, {"evtAssocDespRep", "2040"}, {"evtComProd", "2050"},
    {"evtAqProd", "2055"},       {"evtCPRB", "2060"},         {"evtReabreEvPer", "2098"},  {"evtFechaEvPer", "2099"},
    {"evtEspDesportivo", "3010"}, {"evtRetPF", "4010"},       {"evtRetPJ", "4020"},        {"evtBenefNId", "4040"},
    {"evtRetRec", "4080"},       {"evtFech", "4099"},         {"evtExclusao", "9000"}};

// The periodic family an event belongs to for the closings ("20" for R-2099, "40" for R-4099), or empty.
std::string familia(const std::string& tipo)
{
    // Types outside both lists, such as 1000, 2098, 2099, 4099 and 9000, yield an empty family.
    // That exempts them from the closed-period rule, so a reopening can still enter a closed
    // period, and from the pending and rejected marks that registrar keeps.
    static const char* const f20[] = {"2010", "2020", "2030", "2040", "2050", "2055", "2060"};
    static const char* const f40[] = {"4010", "4020", "4040", "4080"};
    for (const char* t : f20)
        if (tipo == t)
            return "20";
    for (const char* t : f40)
        if (tipo == t)
            return "40";
    return {};
}

// Whether the programmed rejection names this event: its whole Id, or only the sequence number that ends the
// Id (the client numbers its documents by the key of the row that produced them, so a test can name "the
// event of this row" before the document, and its date-time, exist).
bool alvoDaRejeicao(const std::string& id, const std::string& alvo)
{
    // An empty target means that no rejection is programmed; without this test it would be padded
    // to 00000 below and could match an Id.
    if (alvo.empty())
        return false;
    if (alvo == id)
        return true;
    // Anything longer than five characters or holding a non-digit can only be a whole Id, and that
    // comparison has already failed. The size test on id also keeps the subtraction below from
    // wrapping around.
    if (alvo.size() > 5 || alvo.find_first_not_of("0123456789") != std::string::npos || id.size() < 5)
        return false;
    // The target is padded with zeros to five digits before the comparison: 42 becomes 00042 and
    // names the Ids that end in 00042.
    return id.compare(id.size() - 5, 5, std::string(5 - alvo.size(), '0') + alvo) == 0;
}

// What makes two documents of a periodic event the same declaration for the authority (the establishment
// and the counterpart they declare), so that an accepted resend settles the rejection of an earlier one, an
// accepted document of another counterpart does not, and a second original of the same one is refused.
struct Identificador {
    // Element whose text goes into the identity; rotulo is the word shown for it in messages.
    const char* tag;
    const char* rotulo;
};
// The order of this table is the format of the identity string: identidadeDeclaracao writes one
// slot per entry and descreverDeclaracao reads the slots back by position. The identity is also
// part of the persisted "rejeitado" keys, so reordering or inserting entries would stop new
// documents from matching keys already stored.
const Identificador kIdentificadores[] = {
    {"nrInscEstab", "estabelecimento"}, {"nrInscEstabPrest", "estabelecimento prestador"},
    {"cnpjPrestador", "prestador"},     {"nrInscTomador", "tomador"},
    {"nrInscAdq", "adquirente"},        {"nrInscProd", "produtor"},
    {"cpfBenef", "beneficiário"},       {"cnpjBenef", "beneficiário"},
    {"cnpjFont", "fonte pagadora"}};

// Writes a slot for every table entry, even when the event lacks the element, so that equal values
// in different roles stay distinct. An event with establishment 12345678000195 and prestador
// 11222333000181 gives 12345678000195//11222333000181/ followed by six more slashes for the empty
// slots.
std::string identidadeDeclaracao(const xmlNode* evento)
{
    std::string chave;
    for (const auto& i : kIdentificadores)
        chave += X::text(evento, i.tag) + "/";
    return chave;
}

// "R-2010, período 2025-07, estabelecimento 12345678000195, prestador 11222333000181" for the messages.
std::string descreverDeclaracao(const SimProcessador::Resultado& r)
{
    std::string out = "R-" + r.tipo + ", período " + r.perApur;
    // Walks the slots and the table together; ini is the start of the current slot and fim the
    // slash that ends it. An empty slot is skipped in the text but still advances to the next
    // label, otherwise the later labels would shift.
    std::size_t ini = 0;
    for (const auto& i : kIdentificadores) {
        const std::size_t fim = r.identidade.find('/', ini);
        if (fim == std::string::npos)
            break;
        if (fim > ini)
            out += std::string(", ") + i.rotulo + " " + r.identidade.substr(ini, fim - ini);
        ini = fim + 1;
    }
    return out;
}

// Modulo 11 check of both CPF digits. The first is computed over nine digits with weights 10 down
// to 2, the second over ten digits, the first check digit included, with weights 11 down to 2.
bool cpfValido(const std::string& cpf)
{
    if (cpf.size() != 11 || cpf.find_first_not_of("0123456789") != std::string::npos)
        return false;
    for (std::size_t n = 9; n <= 10; ++n) {
        int soma = 0;
        for (std::size_t i = 0; i < n; ++i)
            soma += (cpf[i] - '0') * static_cast<int>(n + 1 - i);
        // A remainder of 10 counts as digit 0, hence the second modulo. For 11144477735 the first
        // sum is 162 and 1620 % 11 = 3; the second is 204 and 2040 % 11 = 5, which match the last
        // two digits.
        if ((soma * 10 % 11) % 10 != cpf[n] - '0')
            return false;
    }
    return true;
}

std::string nome(const xmlNode* no)
{
    return reinterpret_cast<const char*>(no->name);
}

// The text of an element without element children.
std::string conteudo(const xmlNode* no)
{
    // libxml2 returns a newly allocated copy that the caller must release with xmlFree, so the
    // text is copied to a std::string first. A null result becomes an empty text.
    xmlChar* t = xmlNodeGetContent(no);
    std::string out = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return XmlTexto::trim(out);
}

// The text of the child element `elemento` of `pai`, or empty.
std::string filho(const xmlNode* pai, const std::string& elemento)
{
    // Looks at direct children and stops at the first match, so an element of the same name deeper
    // in the tree is not taken for the sibling that conferirInscricoes asks about.
    for (const xmlNode* no = pai->children; no; no = no->next)
        if (no->type == XML_ELEMENT_NODE && nome(no) == elemento)
            return conteudo(no);
    return {};
}

// The check digits of every inscription of an event, as the authority checks them: the CNPJs (elements cnpj*, or
// nrInsc* whose tpInsc* sibling is 1, when they hold the 14 characters of a whole CNPJ; a root of 8 has none)
// and the CPFs (cpf*, or nrInsc* whose tpInsc* sibling is 2). The form itself is the schema's business.
void conferirInscricoes(const xmlNode* pai, const std::string& caminho,
                        std::vector<SimProcessador::Ocorrencia>& ocorrencias)
{
    for (const xmlNode* no = pai->children; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        const std::string n = nome(no);
        const std::string local = caminho + "/" + n;
        // An element that has element children is a group: its content would be the joined text of
        // its descendants, so it is descended into and not checked itself. The path grows on the
        // way down and ends up as the location reported in the occurrence.
        if (xmlFirstElementChild(const_cast<xmlNode*>(no)) != nullptr) {
            conferirInscricoes(no, local, ocorrencias);
            continue;
        }
        // J selects the CNPJ check, F the CPF check, and 0 leaves the value unchecked.
        char tipo = n.rfind("cnpj", 0) == 0 ? 'J' : n.rfind("cpf", 0) == 0 ? 'F' : 0;
        if (n.rfind("nrInsc", 0) == 0) {
            // The type element shares the suffix of the number element: the six characters of
            // nrInsc are dropped, so nrInscEstab is paired with tpInscEstab under the same parent.
            // A missing type, or one other than 1 or 2, leaves the number unchecked.
            const std::string tp = filho(pai, "tpInsc" + n.substr(6));
            tipo = tp == "1" ? 'J' : tp == "2" ? 'F' : 0;
        }
        const std::string valor = conteudo(no);
        // Values of another length pass here without comment. Each bad inscription adds its own
        // occurrence and the walk goes on, so one answer can report several.
        if ((tipo == 'J' && valor.size() == 14 && !Cnpj::tentar(valor)) ||
            (tipo == 'F' && valor.size() == 11 && !cpfValido(valor)))
            ocorrencias.push_back({1, "MS1008",
                                   std::string("Inscrição inválida: o ") + (tipo == 'J' ? "CNPJ " : "CPF ") + valor +
                                       " informado em " + n + " tem dígitos verificadores incorretos.",
                                   local});
    }
}

long long agoraMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Date-time in Brasília time (UTC-3), as the service writes it.
std::string dataHora(long long ms, const char* formato = "%Y-%m-%dT%H:%M:%S")
{
    // The three hours are subtracted before gmtime_r, which makes the result independent of the
    // host's time zone. An instant of 02:00 UTC is written as 23:00 of the previous day.
    const std::time_t t = static_cast<std::time_t>(ms / 1000) - 3 * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, formato, &tm);
    // The offset is appended when the format has a literal T, as the default does. Compact formats
    // such as %Y%m%d%H%M%S return bare digits, which the ids and protocols need for their fixed
    // lengths.
    return std::string(buf) + (std::string(formato).find('T') != std::string::npos ? "-03:00" : "");
}

// The text is cut before it is escaped, so an entity such as &amp; cannot be split in the middle.
// The limit therefore applies to the raw text, and the escaped result may be longer than max.
std::string esc(const std::string& s, std::size_t max = std::string::npos)
{
    std::string t = s.size() > max ? s.substr(0, max) : s;
    return XmlTexto::escapar(t);
}

std::string sha256Base64(const std::string& texto)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(texto.data(), texto.size(), md, &n, EVP_sha256(), nullptr);
    // Base64 turns each group of three bytes into four characters, and EVP_EncodeBlock adds a
    // terminating NUL, hence the extra byte. The length it returns excludes that NUL: a SHA-256
    // digest of 32 bytes gives 44 characters.
    unsigned char out[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int len = EVP_EncodeBlock(out, md, static_cast<int>(n));
    return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(len));
}

// The body is inserted as it is, so the caller must pass well-formed XML with its texts already
// escaped.
std::string soapEnvelope(const std::string& corpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<s:Body>" + corpo + "</s:Body></s:Envelope>";
}

// localObrigatorio is true for the v1 answers, where an occurrence without a location is written
// with a dash; the v2 event documents pass false and omit the element. The texts are cut to the
// lengths given in each esc call.
std::string regOcorrs(const std::vector<SimProcessador::Ocorrencia>& ocorrencias, bool localObrigatorio)
{
    std::string out;
    for (const auto& o : ocorrencias) {
        out += "<regOcorrs><tpOcorr>" + std::to_string(o.tipo) + "</tpOcorr>";
        if (!o.local.empty() || localObrigatorio)
            out += "<localErroAviso>" + esc(o.local.empty() ? "-" : o.local, 200) + "</localErroAviso>";
        out += "<codResp>" + esc(o.codigo, 6) + "</codResp><dscResp>" + esc(o.descricao, 999) + "</dscResp></regOcorrs>";
    }
    return out;
}

std::string digitos(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

// The taxpayer's inscription named in a batch's ideContribuinte when it is one the answer's layout accepts
// (8, 11 or 14 digits), else empty.
std::string nrInscDoLote(const std::string& corpo)
{
    // This runs for batches that are being refused, so a body that cannot be parsed must not raise
    // an error of its own: it yields an empty inscription, and respostaV2 then writes eight zeros
    // in its place.
    try {
        const RetornoXml lote(corpo);
        const std::string nr = X::text(X::find(lote.root(), "ideContribuinte"), "nrInsc");
        const bool tamanho = nr.size() == 8 || nr.size() == 11 || nr.size() == 14;
        return tamanho && digitos(nr) == nr ? nr : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// Results kept in the state between reception and processing. The separators are control characters that
// XML 1.0 text cannot hold, so no field can contain them.
constexpr char kCampo = '\x1f', kRegistro = '\x1e', kOcorrencia = '\x1d', kOcCampo = '\x1c';

}  // namespace

// Writes each result as eight fields followed by its list of occurrences. The fields and their
// order must match the indexes read in desserializar; indRetif and nrRecibo are left out, as they
// too matter only at reception.
std::string SimProcessador::serializar(const std::vector<Resultado>& resultados)
{
    std::string out;
    for (const Resultado& r : resultados) {
        // The record separator goes between results, not after the last one. After the first
        // result out cannot be empty, because even blank fields leave their eight separators.
        if (!out.empty())
            out += kRegistro;
        // Each field is followed by its separator, the last one too, so the occurrences form a
        // ninth piece that is present even when there are none.
        for (const std::string* f : {&r.id, &r.elemento, &r.tipo, &r.perApur, &r.nrInsc, &r.hash, &r.recibo, &r.fechRet})
            out += *f + kCampo;
        for (const Ocorrencia& o : r.ocorrencias)
            out += std::to_string(o.tipo) + kOcCampo + o.codigo + kOcCampo + o.descricao + kOcCampo + o.local + kOcorrencia;
    }
    return out;
}

std::vector<SimProcessador::Resultado> SimProcessador::desserializar(const std::string& texto)
{
    std::vector<Resultado> out;
    // An empty text stands for a batch without events, not for one blank record.
    if (texto.empty())
        return out;
    for (const std::string& reg : SimRecibos::dividir(texto, kRegistro)) {
        const auto f = SimRecibos::dividir(reg, kCampo);
        // Eight fields plus the occurrence list. A different count means the record does not
        // follow the format of serializar, and it is refused rather than read with shifted fields.
        if (f.size() != 9)
            throw std::runtime_error("Registro de lote do simulador ilegível.");
        // The declaration's identity is only needed when the event is received; a stored batch does not keep it.
        Resultado r;
        r.id = f[0];
        r.elemento = f[1];
        r.tipo = f[2];
        r.perApur = f[3];
        r.nrInsc = f[4];
        r.hash = f[5];
        r.recibo = f[6];
        r.fechRet = f[7];
        for (const std::string& oc : SimRecibos::dividir(f[8], kOcorrencia)) {
            // Every occurrence is written with a trailing separator, so splitting leaves an empty
            // piece after the last one.
            if (oc.empty())
                continue;
            const auto o = SimRecibos::dividir(oc, kOcCampo);
            if (o.size() != 4)
                throw std::runtime_error("Registro de lote do simulador ilegível.");
            r.ocorrencias.push_back({std::stoi(o[0]), o[1], o[2], o[3]});
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The members are initialized in the order the class declares them, so config_ must come before
// catalogo_, and estado_ before recibos_. The catalogue reads config_ because the parameter has
// already been moved from. A configuration without a certificate is refused here, since otherwise
// the first signed return would fail much later.
SimProcessador::SimProcessador(Config config, SimEstado& estado, VerificadorAssinatura verificador)
    : config_(std::move(config)), estado_(estado), verificador_(std::move(verificador)),
      catalogo_(config_.pastaSchemas), recibos_(estado_)
{
    if (!config_.assinatura)
        throw std::runtime_error("O simulador precisa de um certificado para assinar os retornos.");
    signer_ = std::make_unique<XmlSigner>(config_.assinatura);
}

void SimProcessador::setAtrasoProcessamento(int ms)
{
    // The lock is needed because receptions read the delay under the same mutex. A new delay
    // applies to batches received from now on; those already stored keep the release time computed
    // at their reception.
    std::lock_guard lock(mutex_);
    config_.atrasoProcessamentoMs = ms;
}

std::string SimProcessador::assinar(const std::string& xml, const std::string& elemento) const
{
    return signer_->sign(xml, elemento);
}

// Builds a 36-character id: ID1, twelve digits of the inscription, fourteen of date and time, and
// seven of a counter that the return documents share. Inscription 12345678 at 15:30:00 on 10 July
// 2025 with counter 5 gives ID1, 123456780000, 20250710153000 and 0000005.
std::string SimProcessador::idRetorno(const std::string& nrInsc)
{
    std::string raiz = digitos(nrInsc);
    // A root of 8 digits is filled with zeros on the right and a CNPJ of 14 loses its last two
    // digits, so the part is always twelve characters long.
    raiz = (raiz + "000000000000").substr(0, 12);
    char seq[16];
    // The modulo keeps the sequence at seven digits once the counter passes 9999999; a longer
    // number would break the fixed length of the id.
    std::snprintf(seq, sizeof seq, "%07lld", estado_.proximo("documento") % 10000000);
    return "ID1" + raiz + dataHora(agoraMs(), "%Y%m%d%H%M%S") + seq;
}

// Environment digit, year and month, and a seven-digit sequence, as in 2.202507.0000012. soapV1
// relies on the first nine characters being the part up to the second dot, so a change of this
// shape must be carried there.
std::string SimProcessador::novoProtocolo()
{
    char seq[16];
    std::snprintf(seq, sizeof seq, "%07lld", estado_.proximo("protocolo") % 10000000);
    return std::string(config_.producao ? "1." : "2.") + dataHora(agoraMs(), "%Y%m") + "." + seq;
}

// Judges one event and leaves its effects in the state. Technical faults are gathered so that one
// answer can report several; the business rules follow only if there are none. Every return passes
// through registrar, so a refused event is remembered as well. With v2 false, an unknown namespace
// is tolerated and the schema check is skipped.
SimProcessador::Resultado SimProcessador::processarEvento(const std::string& id, const std::string& documento,
                                                          bool v2, const Falhas& falhas, const Recepcao& recepcao)
{
    const long long liberacao = recepcao.liberacaoMs;
    Resultado r;
    r.id = id;
    // The digest covers the event text exactly as passed in, before any parsing, so it can be
    // given even for a malformed document.
    r.hash = sha256Base64(documento);
    XmlDocPtr doc;
    try {
        doc = XmlInput::parse(documento, "evento " + id);
    } catch (const std::exception& e) {
        r.ocorrencias.push_back({1, "MS0001", std::string("XML do evento malformado: ") + e.what(), ""});
        // Nothing but the id and the hash is known at this point. With no type there is no family,
        // so registrar just marks the id as received.
        registrar(r, liberacao);
        return r;
    }
    const xmlNode* reinf = xmlDocGetRootElement(doc.get());
    const xmlNode* evento = reinf->children;
    // Steps over whitespace and comments to the first element under the root. An empty root leaves
    // evento null, and the element name is then empty.
    while (evento && evento->type != XML_ELEMENT_NODE)
        evento = evento->next;
    r.elemento = evento ? reinterpret_cast<const char*>(evento->name) : "";
    if (auto t = kTipos.find(r.elemento); t != kTipos.end())
        r.tipo = t->second;
    r.nrInsc = X::text(X::find(evento, "ideContri"), "nrInsc");
    const xmlNode* ideEvento = X::find(evento, "ideEvento");
    r.perApur = X::text(ideEvento, "perApur");
    // Events that carry dtApuracao instead of perApur use that date as their period in keys and
    // messages.
    if (r.perApur.empty())
        r.perApur = X::text(ideEvento, "dtApuracao");
    r.indRetif = X::text(ideEvento, "indRetif");
    r.nrRecibo = X::text(ideEvento, "nrRecibo");
    // The period of an exclusion is the one of the event it excludes, which stands in infoExclusao
    // and not in ideEvento.
    if (r.tipo == "9000")
        r.perApur = X::text(X::find(evento, "infoExclusao"), "perApur");
    r.fechRet = X::text(evento, "fechRet");
    r.identidade = identidadeDeclaracao(evento);
    const std::string ns = reinf->ns && reinf->ns->href ? reinterpret_cast<const char*>(reinf->ns->href) : "";

    const auto xsd = catalogo_.fileForNamespace(ns);
    // The programmed failure gives this answer on either path. The return is early because there
    // is no schema to check the document against, and a single clear occurrence is reported.
    if (falhas.namespaceRejeitado || (v2 && !xsd)) {
        r.ocorrencias.push_back({1, "MS0030",
                                 "O evento está em desconformidade com o esquema XSD. O namespace " + ns +
                                     " informado no documento XML não é um namespace reconhecido.",
                                 "/Reinf"});
        registrar(r, liberacao);
        return r;
    }
    if (r.tipo.empty())
        r.ocorrencias.push_back({1, "MS0002", "Evento desconhecido: " + r.elemento + ".", "/Reinf"});
    // The verifier returns the reason of the failure, and an empty text when the signature is
    // accepted.
    if (const std::string falha = verificador_(documento); !falha.empty())
        r.ocorrencias.push_back({1, "MS0017", "Assinatura digital do evento inválida: " + falha, "/Reinf/Signature"});
    if (xsd) {
        const auto erros = SchemaValidator::validate(doc.get(), *xsd);
        // At most five schema errors are reported, since one misplaced element can bring on many
        // more.
        for (std::size_t i = 0; i < erros.size() && i < 5; ++i)
            r.ocorrencias.push_back({1, "MS0016", "Evento em desconformidade com o esquema XSD: " + erros[i], ""});
    }
    // The batch names the event in its wrapper and the document carries its own id. State and
    // answers use the wrapper's id, so the two have to agree.
    if (X::idAttribute(evento) != id)
        r.ocorrencias.push_back({1, "MS0018", "O Id do evento no lote (" + id + ") difere do id do documento.", ""});
    if (evento)
        conferirInscricoes(evento, "/Reinf/" + r.elemento, r.ocorrencias);
    // The rules draw a receipt number and change the state, so a document with technical errors
    // must not reach them. A programmed rejection takes their place: the event gets no receipt and
    // has none of its normal effects.
    if (r.aceito()) {
        if (alvoDaRejeicao(id, falhas.eventoRejeitado))
            r.ocorrencias.push_back({1, "MS1099", "Evento rejeitado pelo simulador (falha programada).", ""});
        else
            regrasDeNegocio(r, r.tipo == "1000" ? (X::find(evento, "alteracao")   ? "alteracao"
                                                   : X::find(evento, "exclusao") ? "exclusao"
                                                                                   : "inclusao")
                                                : X::text(evento, "nrRecEvt"),
                            recepcao);
    }
    // This must follow regrasDeNegocio: registrar marks the id as received, and if it ran first
    // every event would be refused as its own duplicate.
    registrar(r, liberacao);
    return r;
}

// `dado`: for R-1000 the operation (inclusao, alteracao, exclusao); for R-9000 the receipt to exclude.
void SimProcessador::regrasDeNegocio(Resultado& r, const std::string& dado, const Recepcao& recepcao)
{
    // The rules run in order and the first one that fails returns, so an event gets at most one of
    // these occurrences. Nothing is written to the state until all have passed; a new rule has to
    // go before the receipt is drawn.
    const long long agora = recepcao.agoraMs;
    // Ids of rejected events are marked too, so a corrected event must be sent with a new Id.
    if (estado_.obter("evento", r.id)) {
        r.ocorrencias.push_back({1, "MS1001", "Evento com identificador já recebido anteriormente: " + r.id + ".", ""});
        return;
    }
    // Only the alteration depends on an earlier inclusion. The exclusion of an R-1000 removes the
    // mark, after which an alteration is refused again.
    if (r.tipo == "1000" && dado == "alteracao" && !estado_.obter("contribuinte", r.nrInsc)) {
        r.ocorrencias.push_back({1, "MS1005",
                                 "Alteração de informações do contribuinte sem inclusão anterior: envie primeiro a "
                                 "inclusão do R-1000.",
                                 "/Reinf/evtInfoContri/infoContri/alteracao"});
        return;
    }
    const std::string fam = familia(r.tipo);
    // A period without a record counts as open. A closing writes 1 and a reopening writes 0 under
    // the same key.
    if (!fam.empty() && estado_.obter("fechado", r.nrInsc + "|" + fam + "|" + r.perApur).value_or("0") == "1") {
        r.ocorrencias.push_back({1, "MS1004",
                                 "O período " + r.perApur + " está fechado. Envie a reabertura (" +
                                     (fam == "20" ? "R-2098" : "R-4099") + ") antes de enviar eventos deste período.",
                                 "/Reinf/" + r.elemento + "/ideEvento/perApur"});
        return;
    }
    // R-4099 serves both ways: fechRet 0 closes the period, and another value reopens it and skips
    // the checks below.
    const bool fechamento = r.tipo == "2099" || (r.tipo == "4099" && r.fechRet == "0");
    if (fechamento) {
        // The final bar ends the period part of the key, so the listing cannot reach keys of a
        // period that merely begins with the same text.
        const std::string prefixo = r.nrInsc + "|" + (r.tipo == "2099" ? "20" : "40") + "|" + r.perApur + "|";
        bool pendente = false;
        // The value is the instant at which the event's processing ends. An event received at
        // 10000 with a delay of 5000 holds back a closing until 15000. That includes events
        // earlier in the same batch; with a delay of zero the instant equals agora and does not
        // block. Entries are not removed, they just stop counting.
        for (const auto& [chave, liberacao] : estado_.listar("pendente", prefixo))
            pendente = pendente || std::stoll(liberacao) > agora;
        // A rejection blocks the closing until registrar deletes it, when a document of the same
        // type and identity is accepted.
        const bool rejeitado = !estado_.listar("rejeitado", prefixo).empty();
        if (pendente || rejeitado) {
            r.ocorrencias.push_back({1, "MS1002",
                                     "Não é possível fechar o período " + r.perApur + ": há eventos periódicos do período " +
                                         (pendente ? "aguardando processamento." : "rejeitados sem reenvio aceito."),
                                     ""});
            return;
        }
    }
    // An exclusion deletes the receipt it names, so excluding the same receipt twice fails here
    // the second time.
    if (r.tipo == "9000" && !estado_.obter("recibo", dado)) {
        r.ocorrencias.push_back({1, "MS1003",
                                 "O recibo " + dado +
                                     " informado no evento de exclusão não corresponde a nenhum evento recebido.",
                                 "/Reinf/evtExclusao/infoExclusao/nrRecEvt"});
        return;
    }
    // A periodic declaration: one original per identity while it is active; a retification names its receipt.
    const bool declaracao = !r.indRetif.empty();
    if (declaracao) {
        const auto ativo = recibos_.declaracaoAtiva(r.tipo, r.nrInsc, r.perApur, r.identidade);
        // A second original would leave two active receipts for one declaration, so it is refused
        // and the message gives the receipt to retify or exclude.
        if (r.indRetif == "1" && ativo) {
            r.ocorrencias.push_back({1, "MS1006",
                                     "Já existe na base da Receita um evento ativo com a mesma identificação (" +
                                         descreverDeclaracao(r) + "; recibo " + *ativo +
                                         "): envie uma retificação ou exclua o anterior.",
                                     "/Reinf/" + r.elemento + "/ideEvento/indRetif"});
            return;
        }
        // Comparing an empty optional with a string counts as different, so this one test refuses
        // both a wrong receipt and a retification of something that has no active event.
        if (r.indRetif == "2" && ativo != r.nrRecibo) {
            r.ocorrencias.push_back({1, "MS1007",
                                     "O recibo " + r.nrRecibo + " informado na retificação não é o do evento ativo com "
                                     "a mesma identificação (" + descreverDeclaracao(r) +
                                         (ativo ? "; recibo ativo " + *ativo : "; nenhum evento ativo") + ").",
                                     "/Reinf/" + r.elemento + "/ideEvento/nrRecibo"});
            return;
        }
    }
    // Accepted: the receipt and the effects on the state. The sequence has at least five digits, so every
    // receipt has the 18 characters the receipt query's layout asks for.
    const std::string yymm = r.perApur.size() >= 7 ? r.perApur.substr(2, 2) + r.perApur.substr(5, 2)
                                                   : dataHora(agoraMs(), "%y%m");
    char seq[24];
    std::snprintf(seq, sizeof seq, "%05lld", estado_.proximo("recibo"));
    // The sequence is written at both ends. Number 42 for an R-2010 of 2025-07 outside production
    // gives 00042-02-2010-2507-00042.
    r.recibo = std::string(seq) + (config_.producao ? "-01-" : "-02-") + r.tipo + "-" + yymm + "-" + seq;
    // This entry is what the R-9000 rule looks up. The declaration itself goes to recibos_, which
    // answers the questions about active declarations; the two must be kept in step.
    estado_.gravar("recibo", r.recibo, r.tipo + "|" + r.perApur + "|" + r.nrInsc);
    recibos_.registrar({r.tipo, r.nrInsc, r.perApur, r.identidade, r.id, recepcao.protocolo, r.recibo,
                        dataHora(agora, "%Y%m%d%H%M%S"), SimRecibos::Situacao::ativo},
                       declaracao, r.indRetif == "2" ? r.nrRecibo : std::string());
    // Inclusion and alteration both leave the taxpayer marked as known.
    if (r.tipo == "1000" && dado == "exclusao")
        estado_.apagar("contribuinte", r.nrInsc);
    else if (r.tipo == "1000")
        estado_.gravar("contribuinte", r.nrInsc, "1");
    if (r.tipo == "2099")
        estado_.gravar("fechado", r.nrInsc + "|20|" + r.perApur, "1");
    if (r.tipo == "2098")
        estado_.gravar("fechado", r.nrInsc + "|20|" + r.perApur, "0");
    // The same key serves closing and reopening, so the last accepted R-4099 decides whether the
    // period is open.
    if (r.tipo == "4099")
        estado_.gravar("fechado", r.nrInsc + "|40|" + r.perApur, r.fechRet == "0" ? "1" : "0");
    // The excluded receipt is withdrawn from both records: the lookup used by the next R-9000 and
    // the receipts base used for originals and retifications.
    if (r.tipo == "9000") {
        estado_.apagar("recibo", dado);
        recibos_.excluir(dado);
    }
}

// Runs for accepted and refused events alike. It keeps the received ids, the release times of
// periodic events and the rejections still to be settled, which are the facts that the duplicate
// rule and the closing rule read.
void SimProcessador::registrar(const Resultado& r, long long liberacao)
{
    // An event without an Id is not marked, otherwise the next one without an Id would look like a
    // repetition of it.
    if (!r.id.empty())
        estado_.gravar("evento", r.id, "1");
    const std::string fam = familia(r.tipo);
    if (fam.empty())
        return;
    const std::string prefixo = r.nrInsc + "|" + fam + "|" + r.perApur + "|";
    // The v1 path passes zero because it answers at once, so its events do not hold back a closing
    // as pending.
    if (liberacao > 0)
        estado_.gravar("pendente", prefixo + r.id, std::to_string(liberacao));
    // The key identifies the declaration and not the document, for example
    // 12345678|20|2025-07|2010| followed by the identity. A resend has a new Id but the same key,
    // which is how its acceptance finds and clears the earlier rejection.
    const std::string declaracao = prefixo + r.tipo + "|" + r.identidade;
    // A refused document of a declaration that has an active one in the base (a second original, a wrong
    // retification) leaves the period as complete as it was.
    if (r.aceito())
        estado_.apagar("rejeitado", declaracao);
    else if (!recibos_.declaracaoAtiva(r.tipo, r.nrInsc, r.perApur, r.identidade))
        estado_.gravar("rejeitado", declaracao, r.id);
}

// Builds one signed v2 return for an event. The head is common to the four kinds, evtTotal,
// evtRet, evtTotalContrib and evtRetCons; they differ inside infoRecEv. dh is the reception time
// of the batch, while the processing time is the moment this runs.
std::string SimProcessador::documentoV2(const Resultado& r, const std::string& protocolo, const std::string& dh,
                                        const char* tipoDoc)
{
    const std::string tipo = tipoDoc;
    // An event whose inscription could not be read still needs a value here, so eight zeros are
    // written.
    const std::string nrInsc = r.nrInsc.empty() ? "00000000" : r.nrInsc;
    const std::string id = idRetorno(nrInsc);
    const bool ok = r.aceito();
    std::string xml = "<Reinf xmlns=\"" + kNs + tipo + "/v2_01_02\"><" + tipo + " id=\"" + id + "\">";
    if (!r.perApur.empty())
        xml += "<ideEvento><perApur>" + esc(r.perApur) + "</perApur></ideEvento>";
    xml += "<ideContri><tpInsc>1</tpInsc><nrInsc>" + esc(nrInsc) + "</nrInsc></ideContri>";
    xml += "<ideRecRetorno><ideStatus><cdRetorno>" + std::string(ok ? "0" : "1") + "</cdRetorno><descRetorno>" +
           (ok ? "SUCESSO" : "ERRO") + "</descRetorno>" + regOcorrs(r.ocorrencias, false) + "</ideStatus></ideRecRetorno>";
    xml += "<infoRecEv>";
    const std::string tempos = "<dhRecepcao>" + dh + "</dhRecepcao><dhProcess>" + dataHora(agoraMs()) +
                               "</dhProcess><tpEv>R-" + (r.tipo.empty() ? "0000" : r.tipo) + "</tpEv><idEv>" +
                               esc(r.id, 36) + "</idEv><hash>" + esc(r.hash) + "</hash>";
    // The branches differ in the name of the protocol element and in its place before or after the
    // receipt, so they cannot be merged without changing the element order. The evtTotal kind also
    // leaves out the receipt when the event was refused.
    if (tipo == "evtTotal")
        xml += (ok ? "<nrRecArqBase>" + r.recibo + "</nrRecArqBase>" : "") + "<nrProtEntr>" + protocolo +
               "</nrProtEntr>" + tempos;
    else if (tipo == "evtRet")
        xml += "<nrRecArqBase>" + r.recibo + "</nrRecArqBase><nrProtLote>" + protocolo + "</nrProtLote>" + tempos;
    else if (tipo == "evtTotalContrib")
        xml += "<nrProtEntr>" + protocolo + "</nrProtEntr><nrRecArqBase>" + r.recibo + "</nrRecArqBase>" + tempos;
    else
        xml += "<nrRecArqBase>" + r.recibo + "</nrRecArqBase><nrProtLote>" + protocolo + "</nrProtLote>" + tempos +
               "<fechRet>" + (r.fechRet.empty() ? "0" : esc(r.fechRet)) + "</fechRet>";
    xml += "</infoRecEv></" + tipo + "></Reinf>";
    // The signature comes last because it covers the finished content; text changed afterwards
    // would no longer match it.
    return assinar(xml, tipo);
}

// Builds the unsigned envelope of every v2 answer. The optional blocks depend on the arguments:
// occurrences when there are some, reception data when there is a protocol, processing data when
// there are events. The events are inserted unescaped, as they are finished XML whose signatures
// must stay intact.
std::string SimProcessador::respostaV2(const std::string& nrInsc, int cdResposta, const std::string& desc,
                                       const std::vector<Ocorrencia>& ocorrencias, const std::string& dhRecepcao,
                                       const std::string& protocolo, const std::string& eventos)
{
    std::string xml = "<Reinf xmlns=\"" + kNs +
                      "retornoLoteEventosAssincrono/v1_00_00\"><retornoLoteEventosAssincrono><ideContribuinte>"
                      "<tpInsc>1</tpInsc><nrInsc>" +
                      esc(nrInsc.empty() ? "00000000" : nrInsc) + "</nrInsc></ideContribuinte><status><cdResposta>" +
                      std::to_string(cdResposta) + "</cdResposta><descResposta>" + esc(desc, 2048) + "</descResposta>";
    if (!ocorrencias.empty()) {
        xml += "<ocorrencias>";
        for (const auto& o : ocorrencias) {
            xml += "<ocorrencia><codigo>" + esc(o.codigo) + "</codigo><descricao>" + esc(o.descricao, 2048) +
                   "</descricao><tipo>" + std::to_string(o.tipo) + "</tipo>";
            if (!o.local.empty())
                xml += "<localizacao>" + esc(o.local, 2048) + "</localizacao>";
            xml += "</ocorrencia>";
        }
        xml += "</ocorrencias>";
    }
    xml += "</status>";
    if (!protocolo.empty())
        xml += "<dadosRecepcaoLote><dhRecepcao>" + dhRecepcao + "</dhRecepcao><versaoAplicativoRecepcao>" +
               kVersaoAplicativo + "</versaoAplicativoRecepcao><protocoloEnvio>" + protocolo +
               "</protocoloEnvio></dadosRecepcaoLote>";
    if (!eventos.empty())
        xml += "<dadosProcessamentoLote><versaoAplicativoProcessamentoLote>" + std::string(kVersaoAplicativo) +
               "</versaoAplicativoProcessamentoLote></dadosProcessamentoLote><retornoEventos>" + eventos +
               "</retornoEventos>";
    return xml + "</retornoLoteEventosAssincrono></Reinf>";
}

// Reduces a 14-character CNPJ to its root of 8, so that all establishments of a company count as
// one holder. A CPF or a bare root is returned unchanged.
std::string SimProcessador::titular(const std::string& inscricao)
{
    return inscricao.size() == 14 ? inscricao.substr(0, 8) : inscricao;
}

// A sender may transmit for itself or for a taxpayer who granted it a power of attorney. A
// certificate of 12345678000195 may send for contributor 12345678 because both reduce to the same
// root.
bool SimProcessador::podeTransmitir(const std::string& transmissor, const std::string& contribuinte) const
{
    if (transmissor.empty())
        return false;
    const std::string quem = titular(transmissor), de = titular(contribuinte);
    if (quem == de)
        return true;
    // The asterisk entry grants the sender the right for every taxpayer. Both sides are looked up
    // in reduced form, so a configured CNPJ has to be given as its root; a key of 14 characters
    // would match nobody.
    for (const std::string& outorgante : {de, std::string("*")})
        if (const auto p = config_.procuracoes.find(outorgante); p != config_.procuracoes.end() && p->second.count(quem))
            return true;
    return false;
}

// Each refusal returns before the protocol is drawn, so a refused batch uses no number, leaves no
// record and marks none of its events as received.
std::string SimProcessador::receberLoteV2(const std::string& corpo, const Falhas& falhas,
                                          const std::string& transmissor)
{
    std::lock_guard lock(mutex_);
    // The clock is read once so that the reception time, the release time and the comparisons in
    // the rules agree for the whole batch.
    const long long agora = agoraMs();
    const std::string dh = dataHora(agora);
    XmlDocPtr doc;
    try {
        doc = XmlInput::parse(corpo, "lote");
    } catch (const std::exception& e) {
        return respostaV2({}, 8, "Lote incorreto - XML malformado.", {{1, "MS0001", e.what(), ""}}, dh, {}, {});
    }
    const auto erros =
        SchemaValidator::validate(doc.get(), catalogo_.schemaFile("envioLoteEventosAssincrono", "1_00_00"));
    if (!erros.empty()) {
        std::vector<Ocorrencia> oc;
        // Ten schema errors at most go into the answer.
        for (std::size_t i = 0; i < erros.size() && i < 10; ++i)
            oc.push_back({1, "MS0010", erros[i], "/Reinf/envioLoteEventos"});
        return respostaV2({}, 8, "Lote incorreto - o lote não está de acordo com o esquema XSD.", oc, dh, {}, {});
    }
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    const std::string nrInsc = X::text(X::find(raiz, "ideContribuinte"), "nrInsc");
    if (!podeTransmitir(transmissor, nrInsc))
        return respostaV2(nrInsc, 7, "Lote recusado.",
                          {{1, "MS0015",
                            "O certificado digital do transmissor (" + (transmissor.empty() ? "sem CNPJ ou CPF" : transmissor) +
                                ") deve ser um e-CNPJ cuja raiz seja a do contribuinte " + nrInsc +
                                ", um e-CPF do seu representante legal ou o certificado de um procurador habilitado "
                                "na Procuração Eletrônica da Receita Federal.",
                            "/Reinf/envioLoteEventos/ideContribuinte/nrInsc"}},
                          dh, {}, {});
    const std::string protocolo = novoProtocolo();
    const long long liberacao = agora + config_.atrasoProcessamentoMs;
    const Recepcao recepcao{agora, liberacao, protocolo};

    // The checks and their effects on the state happen now; the signed return documents are written when
    // the batch is first consulted after its processing time, as the service processes batches later.
    std::vector<Resultado> resultados;
    // Events are judged in document order, and each one sees the effects of those before it: an
    // R-1000 inclusion can come ahead of an alteration in the same batch.
    for (const xmlNode* ev : X::children(X::find(raiz, "eventos"), "evento"))
        resultados.push_back(
            processarEvento(X::idAttribute(ev), XmlTexto::trim(X::innerXml(ev)), true, falhas, recepcao));
    estado_.gravar("lote", protocolo,
                   std::to_string(liberacao) + "\n" + nrInsc + "\n" + dh + "\nR\n" + serializar(resultados));
    return respostaV2(nrInsc, 1, "Lote recebido com sucesso.", {}, dh, protocolo, {});
}

// Writes one return per event, and a second, consolidated one for an accepted closing. The batch
// code is 2 when all events were accepted and 3 when at least one was not.
std::string SimProcessador::processadoV2(const std::vector<Resultado>& resultados, const std::string& nrInsc,
                                         const std::string& dh, const std::string& protocolo)
{
    std::string eventos;
    bool todosAceitos = true;
    for (const Resultado& r : resultados) {
        todosAceitos = todosAceitos && r.aceito();
        // The types of the 4000 series, R-4099 included, are answered with evtRet; the others, and
        // events of unknown type, with evtTotal.
        const bool retencao = !r.tipo.empty() && r.tipo[0] == '4';
        eventos += "<evento Id=\"" + esc(r.id) + "\"><retornoEvento>" +
                   documentoV2(r, protocolo, dh, retencao ? "evtRet" : "evtTotal") + "</retornoEvento></evento>";
        // Refused closings have nothing to consolidate, and an R-4099 that reopens the period gets
        // just its evtRet.
        const char* consolidado = !r.aceito()                            ? nullptr
                                  : r.tipo == "2099"                     ? "evtTotalContrib"
                                  : r.tipo == "4099" && r.fechRet == "0" ? "evtRetCons"
                                                                         : nullptr;
        if (consolidado) {
            const std::string docCons = documentoV2(r, protocolo, dh, consolidado);
            // The id is generated inside documentoV2, which returns only the text, so the document
            // is read back to repeat that id in the wrapper.
            const RetornoXml lido(docCons);
            eventos += "<evento Id=\"" + X::idAttribute(X::find(lido.root(), consolidado)) + "\"><retornoEvento>" +
                       docCons + "</retornoEvento></evento>";
        }
    }
    return respostaV2(nrInsc, todosAceitos ? 2 : 3,
                      todosAceitos ? "Lote processado com sucesso." : "Lote processado. Um ou mais eventos contêm erros.",
                      {}, dh, protocolo, eventos);
}

// Batch record: "<release ms>\n<nrInsc>\n<reception date-time>\n" then "R\n<results>" until processed, then
// "P\n<processed answer>".
std::string SimProcessador::consultarLoteV2(const std::string& protocolo)
{
    std::lock_guard lock(mutex_);
    const auto lote = estado_.obter("lote", protocolo);
    if (!lote)
        return respostaV2({}, 5, "Lote não encontrado.",
                          {{1, "MS0050", "Não há lote recebido com o protocolo " + protocolo + ".", ""}}, {}, {}, {});
    // p1, p2 and p3 are the ends of the three header lines. The state letter is at p3 + 1 and its
    // own line break at p3 + 2, so the content begins at p3 + 3.
    const auto p1 = lote->find('\n');
    const auto p2 = lote->find('\n', p1 + 1);
    const auto p3 = lote->find('\n', p2 + 1);
    const std::string nrInsc = lote->substr(p1 + 1, p2 - p1 - 1);
    const std::string dh = lote->substr(p2 + 1, p3 - p2 - 1);
    // Before the release time the answer is "waiting", although the events were already judged at
    // reception. The record is left as it is.
    if (agoraMs() < std::stoll(lote->substr(0, p1)))
        return respostaV2(nrInsc, 1, "Lote aguardando processamento.", {}, dh, protocolo, {});
    // Once built, the answer is returned word for word, so repeated queries give the same ids,
    // times and signatures.
    if (lote->compare(p3 + 1, 2, "P\n") == 0)
        return lote->substr(p3 + 3);
    const std::string processado = processadoV2(desserializar(lote->substr(p3 + 3)), nrInsc, dh, protocolo);
    // The header is kept with its line break and the results are replaced by the answer. If
    // building it throws, this line is not reached, the batch stays in state R and the next query
    // tries again.
    estado_.gravar("lote", protocolo, lote->substr(0, p3 + 1) + "P\n" + processado);
    return processado;
}

std::string SimProcessador::consultarRecibos(const std::string& caminho)
{
    // The receipts base is changed while batches are received, so the query waits for the batch in
    // progress and does not see it half applied.
    std::lock_guard lock(mutex_);
    return recibos_.consultar(caminho);
}

std::string SimProcessador::listarEventos()
{
    std::lock_guard lock(mutex_);
    return recibos_.listagem();
}

// Answers from the request body alone: it stores nothing and takes no lock, so the same batch can
// be sent again later and is judged as new. erroInternoV2 works the same way.
std::string SimProcessador::recusarLoteV2(const std::string& corpo)
{
    return respostaV2(nrInscDoLote(corpo), 7, "Lote recusado.",
                      {{1, "MS0024",
                        "O lote foi recusado pelo simulador (falha programada): o certificado do transmissor não tem "
                        "procuração para o contribuinte do lote.",
                        "/Reinf/envioLoteEventos/ideContribuinte/nrInsc"},
                       {2, "MS0025", "Nenhum evento do lote foi recebido; corrija e envie o lote novamente.",
                        "/Reinf/envioLoteEventos/eventos"}},
                      {}, {}, {});
}

std::string SimProcessador::erroInternoV2(const std::string& corpo)
{
    return respostaV2(nrInscDoLote(corpo), 99, "Erro interno.",
                      {{1, "MS0099", "Erro interno no serviço do simulador (falha programada). Tente novamente mais tarde.",
                        ""}},
                      {}, {}, {});
}

std::string SimProcessador::consultaInvalidaV2(const std::string& protocolo)
{
    // Only the inscription, the second line of the batch record, is read, and it stays empty for
    // an unknown protocol. The record is not changed, so a later normal query still gets the real
    // result. The read relies on the state's own locking, as mutex_ is not taken here.
    const auto lote = estado_.obter("lote", protocolo);
    std::string nrInsc;
    if (lote) {
        const auto p1 = lote->find('\n');
        nrInsc = lote->substr(p1 + 1, lote->find('\n', p1 + 1) - p1 - 1);
    }
    return respostaV2(nrInsc, 9, "Situação do lote indisponível.",
                      {{1, "MS0009",
                        "Não foi possível obter a situação do lote " + protocolo + " (falha programada).",
                        "/consulta/lotes/" + protocolo}},
                      {}, {}, {});
}

// Handles the three v1 operations in one entry. Unlike the v2 path, a malformed request, a missing
// batch or an unknown operation is thrown to the caller and not turned into an answer document.
std::string SimProcessador::soapV1(const std::string& corpo, const std::string& cnpj, const Falhas& falhas)
{
    std::lock_guard lock(mutex_);
    const XmlDocPtr doc = XmlInput::parse(corpo, "requisição SOAP");
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (const xmlNode* op = X::find(raiz, "ReceberLoteEventos")) {
        const xmlNode* lote = X::find(X::find(X::find(op, "loteEventos"), "Reinf"), "loteEventos");
        if (!lote)
            throw std::runtime_error("Requisição ReceberLoteEventos sem o lote de eventos.");
        const long long agora = agoraMs();
        // A release time of zero keeps registrar from marking the events as pending, and the empty
        // protocol reflects that v1 gives none to a batch.
        const Recepcao recepcao{agora, 0, {}};
        std::string eventos;
        bool todosAceitos = true;
        for (const xmlNode* ev : X::children(lote, "evento")) {
            Resultado r = processarEvento(X::idAttribute(ev), XmlTexto::trim(X::innerXml(ev)), false, falhas, recepcao);
            todosAceitos = todosAceitos && r.aceito();
            // An accepted R-2099 is the one v1 event whose result comes later: it gets a protocol
            // and code 2, and its receipt is not given in this answer.
            const bool fechamento = r.aceito() && r.tipo == "2099";
            std::string protocolo;
            if (fechamento) {
                // The 1.x layouts give the delivery protocol a fixed length of 49 characters.
                protocolo = novoProtocolo();
                // The zeros go in after the second dot, so the environment and month stay readable
                // at the front. A protocol of 16 characters such as 2.202507.0000012 receives 33
                // zeros and reaches 49.
                protocolo.insert(9, std::string(49 - protocolo.size(), '0'));
                // Stores release time, inscription, period, event id and hash, in the order in
                // which consultarV1 reads them by position.
                estado_.gravar("fechamento1", protocolo,
                               std::to_string(agora + config_.atrasoProcessamentoMs) + "|" + r.nrInsc + "|" +
                                   r.perApur + "|" + r.id + "|" + r.hash);
            }
            // An event without a period is answered with the current month, so the element is not
            // left empty.
            const std::string per = r.perApur.empty() ? dataHora(agora, "%Y-%m") : r.perApur;
            const std::string nrInsc = r.nrInsc.empty() ? "00000000" : r.nrInsc;
            std::string cnpjEstab = digitos(cnpj);
            // If the given cnpj does not have 14 digits, the establishment is taken from the
            // event's inscription filled with zeros: 12345678 becomes 12345678000000.
            if (cnpjEstab.size() != 14)
                cnpjEstab = (digitos(nrInsc) + "00000000000000").substr(0, 14);
            // 0 is accepted, 1 refused and 2 a closing still being processed; the description
            // further down is chosen from this code.
            const std::string cd = !r.aceito() ? "1" : fechamento ? "2" : "0";
            std::string xml = "<Reinf xmlns=\"" + kNs + "evtTotal/v1_05_01\"><evtTotal id=\"" + idRetorno(nrInsc) +
                              "\"><ideEvento><perApur>" + esc(per) + "</perApur></ideEvento><ideContri><tpInsc>1</tpInsc>"
                              "<nrInsc>" + esc(nrInsc) + "</nrInsc></ideContri><ideRecRetorno><ideStatus><cdRetorno>" +
                              cd + "</cdRetorno><descRetorno>" +
                              (cd == "0" ? "SUCESSO" : cd == "2" ? "EM PROCESSAMENTO" : "ERRO") + "</descRetorno>" +
                              regOcorrs(r.ocorrencias, true) + "</ideStatus></ideRecRetorno><infoRecEv>" +
                              (protocolo.empty() ? "" : "<nrProtEntr>" + protocolo + "</nrProtEntr>") + "<dhProcess>" +
                              dataHora(agora) + "</dhProcess><tpEv>" + (r.tipo.empty() ? "0000" : r.tipo) +
                              "</tpEv><idEv>" + esc(r.id, 36) + "</idEv><hash>" + esc(r.hash) + "</hash></infoRecEv>";
            if (r.aceito() && !fechamento)
                xml += "<infoTotal><nrRecArqBase>" + r.recibo + "</nrRecArqBase><ideEstab><tpInsc>1</tpInsc><nrInsc>" +
                       cnpjEstab + "</nrInsc></ideEstab></infoTotal>";
            xml += "</evtTotal></Reinf>";
            // Each event return is signed before it joins the batch answer, and the batch answer
            // is signed last, because the outer signature covers the inner ones.
            eventos += "<evento id=\"" + esc(r.id) + "\">" + assinar(xml, "evtTotal") + "</evento>";
        }
        std::string ret = "<Reinf xmlns=\"" + kNs + "retornoLoteEventos/v1_05_01\"><retornoLoteEventos id=\"" +
                          idRetorno(cnpj) + "\"><ideTransmissor><IdTransmissor>" + esc(digitos(cnpj).empty() ? "0" : digitos(cnpj), 14) +
                          "</IdTransmissor></ideTransmissor><status><cdStatus>" + (todosAceitos ? "0" : "1") +
                          "</cdStatus><descRetorno>" +
                          (todosAceitos ? "Lote processado com sucesso." : "Lote processado com erros em eventos.") +
                          "</descRetorno></status><retornoEventos>" + eventos + "</retornoEventos></retornoLoteEventos></Reinf>";
        return soapEnvelope("<ReceberLoteEventosResponse xmlns=\"http://sped.fazenda.gov.br/\"><ReceberLoteEventosResult>" +
                            assinar(ret, "retornoLoteEventos") +
                            "</ReceberLoteEventosResult></ReceberLoteEventosResponse>");
    }
    // Both queries carry the protocol in the same element and share one implementation; the name
    // is passed on because the response elements are built from it.
    for (const char* operacao : {"ConsultaInformacoesConsolidadas", "ConsultaResultadoFechamento2099"})
        if (const xmlNode* op = X::find(raiz, operacao))
            return consultarV1(X::text(op, "numeroProtocoloFechamento"), operacao);
    throw std::runtime_error("Operação SOAP desconhecida.");
}

// Answers the query for a v1 closing. It only compares the stored release time with the clock and
// leaves the record untouched, so each query signs a new document with a new id.
std::string SimProcessador::consultarV1(const std::string& protocolo, const std::string& operacao)
{
    const auto registro = estado_.obter("fechamento1", protocolo);
    // These defaults make up the answer for an unknown protocol: the same document is returned
    // with code 1, and its identifying fields still need some content.
    std::string cd = "1", desc = "ERRO", nrInsc = "00000000", per = dataHora(agoraMs(), "%Y-%m"), idEv = "ID",
                hash = "---";
    std::vector<Ocorrencia> oc;
    if (!registro) {
        oc.push_back({1, "MS0050", "Protocolo de fechamento não encontrado: " + protocolo + ".", "numeroProtocoloFechamento"});
    } else {
        std::vector<std::string> partes;
        std::size_t ini = 0;
        // Splits at each bar; the loop stops at the last one, so the final field, the hash, is
        // added separately.
        for (std::size_t p; (p = registro->find('|', ini)) != std::string::npos; ini = p + 1)
            partes.push_back(registro->substr(ini, p - ini));
        partes.push_back(registro->substr(ini));
        // A record with too few fields makes at() throw instead of yielding a wrong answer.
        const bool pronto = agoraMs() >= std::stoll(partes.at(0));
        cd = pronto ? "0" : "2";
        desc = pronto ? "SUCESSO" : "EM PROCESSAMENTO";
        nrInsc = partes.at(1);
        per = partes.at(2);
        idEv = partes.at(3);
        hash = partes.at(4);
    }
    // The event type is fixed at 2099 because soapV1 stores records in "fechamento1" for that
    // event alone.
    std::string xml = "<Reinf xmlns=\"" + kNs + "evtTotalContrib/v1_05_01\"><evtTotalContrib id=\"" + idRetorno(nrInsc) +
                      "\"><ideEvento><perApur>" + esc(per) + "</perApur></ideEvento><ideContri><tpInsc>1</tpInsc><nrInsc>" +
                      esc(nrInsc) + "</nrInsc></ideContri><ideRecRetorno><ideStatus><cdRetorno>" + cd +
                      "</cdRetorno><descRetorno>" + desc + "</descRetorno>" + regOcorrs(oc, true) +
                      "</ideStatus></ideRecRetorno><infoRecEv><nrProtEntr>" + esc(protocolo.empty() ? "-" : protocolo, 49) +
                      "</nrProtEntr><dhProcess>" + dataHora(agoraMs()) + "</dhProcess><tpEv>2099</tpEv><idEv>" +
                      esc(idEv, 36) + "</idEv><hash>" + esc(hash) + "</hash></infoRecEv></evtTotalContrib></Reinf>";
    const std::string resposta = operacao + "Response";
    const std::string resultado = operacao + "Result";
    return soapEnvelope("<" + resposta + " xmlns=\"http://sped.fazenda.gov.br/\"><" + resultado + ">" +
                        assinar(xml, "evtTotalContrib") + "</" + resultado + "></" + resposta + ">");
}

}  // namespace kalvo::reinf::sim
