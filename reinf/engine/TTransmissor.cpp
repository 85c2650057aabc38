/*
 * Sends the fiscal events of an apuração to the tax authority, follows their protocols and records
 * the outcome on the event rows. configurarTransmissor must run first: it loads the certificate,
 * layout and connection into the single instance whose model and settings the other methods share.
 * The caller then fills the model, preparar turns it into signed documents for one row, and
 * transmitirLote sends the documents of one or more rows, marking the attempt before the request
 * leaves. lerRecepcao reads the immediate answer and, for 2.x layouts, consultarLote asks for the
 * outcome by protocol. When a send got no answer, recuperarTentativa finds out from the receipts
 * whether it arrived.
 */
#include "reinf/engine/TTransmissor.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/TransactionGuard.h"
#include "reinf/documents/Certificate.h"
#include "reinf/documents/Cnpj.h"
#include "reinf/documents/TLoteEventos.h"
#include "reinf/documents/TRetConsulta.h"
#include "reinf/documents/TRetEnvioLote.h"
#include "reinf/documents/TWebServices.h"
#include "reinf/documents/XmlTexto.h"
#include "reinf/engine/ReinfSettings.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/ErroReinf.h"
#include "reinf/engine/RegistroResultado.h"
#include "reinf/engine/SegredoSelado.h"
#include "reinf/documents/RetornoXml.h"
#include "db/Value.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kalvo::reinf {

namespace {

// Compared with the numeric value of VersaoDF. From 5 on, the reception answer gives a protocol
// and the outcome is consulted later; below 5 the events' results are read from the answer to the
// send itself.
constexpr int kPrimeiroLayout2x = 5;

// Works byte by byte, which is enough for the plain ASCII phrase it is used to find. The lambda
// takes an unsigned char because std::toupper is undefined for the negative values a signed char
// can hold.
std::string maiusculas(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return texto;
}

// "2026-09-01T10:20:30-03:00" (or with a space) -> DateTime; anything unreadable -> zero (the register then
// stores today's date).
// A date-time of the authority ("2026-08-31T10:42:05.123-03:00") in this machine's local time, as every other time
// the module records; without an offset it is taken as it is.
db::DateTime dataIso(const std::string& texto)
{
    // Ten characters are the shortest possible date. The zero value is a signal to the callers:
    // they test isZero() and keep the time they already had.
    if (texto.size() < 10)
        return {};
    // The first 19 characters hold the date and the time to the second; the fraction and the
    // offset begin at index 19 and are read separately below.
    std::string t = texto.substr(0, std::min<std::size_t>(19, texto.size()));
    if (t.size() > 10 && (t[10] == 'T' || t[10] == 't'))
        t[10] = ' ';
    db::DateTime d{};
    if (!db::DateTime::tryParse(t, d))
        return {};
    if (texto.size() <= 19)
        return d;
    // Skips a fraction of any length, so that i ends on the offset sign or the Z: for ".123-03:00"
    // it moves from 19 to 23. The fraction itself is dropped.
    std::size_t i = 19;
    if (texto[i] == '.')
        for (++i; i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i])); ++i) {
        }
    int deslocamento = 0;  // seconds east of UTC
    if (i < texto.size() && (texto[i] == 'Z' || texto[i] == 'z')) {
        deslocamento = 0;
    } else if (i + 6 <= texto.size() && (texto[i] == '+' || texto[i] == '-') && texto[i + 3] == ':' &&
               std::isdigit(static_cast<unsigned char>(texto[i + 1])) &&
               std::isdigit(static_cast<unsigned char>(texto[i + 2])) &&
               std::isdigit(static_cast<unsigned char>(texto[i + 4])) &&
               std::isdigit(static_cast<unsigned char>(texto[i + 5]))) {
        // The length test in the condition guarantees six characters from i, and the digit tests
        // keep std::stoi from throwing. "-03:00" gives horas 3, minutos 0 and an offset of -10800
        // seconds.
        const int horas = std::stoi(texto.substr(i + 1, 2));
        const int minutos = std::stoi(texto.substr(i + 4, 2));
        deslocamento = (texto[i] == '-' ? -1 : 1) * (horas * 3600 + minutos * 60);
    } else {
        // A suffix that is neither Z nor ±HH:MM is treated like a missing offset: the time is kept
        // unconverted.
        return d;
    }
    // std::tm counts years from 1900 and months from 0, hence the shifts here and their reversal
    // in the returned value.
    std::tm utc{};
    utc.tm_year = d.year - 1900;
    utc.tm_mon = d.month - 1;
    utc.tm_mday = d.day;
    utc.tm_hour = d.hour;
    utc.tm_min = d.minute;
    utc.tm_sec = d.second;
    // timegm reads the fields as UTC, so the offset still has to be taken out: 10:42:05 with
    // -03:00 is 10:42:05 + 10800 s = 13:42:05 UTC. Using mktime here would apply the machine's own
    // time zone a second time.
    const std::time_t instante = timegm(&utc) - deslocamento;
    std::tm local{};
    if (!localtime_r(&instante, &local))
        return d;
    return db::DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

using Desfecho = ResultadoTransmissao::Desfecho;

// Outcome of an event for the cdRetorno of its return document (0 authorised, 1 rejected, 2 in processing).
std::optional<Desfecho> desfechoPorRetorno(const std::string& cdRetorno)
{
    // The comparison is exact, so "00" or an empty code gives nullopt. The callers settle that
    // case differently: lerRecepcao takes it as a rejection, while consultarLote refuses the whole
    // answer.
    if (cdRetorno == "0")
        return Desfecho::Autorizado;
    if (cdRetorno == "1")
        return Desfecho::Rejeitado;
    if (cdRetorno == "2")
        return Desfecho::EmProcessamento;
    return std::nullopt;
}

std::string tipoDoEvento(double idEvento)
{
    db::Query q(TGenericReinf::getInstance().database());
    q.setSql("SELECT tipo_evento FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id");
    q.param("id") = idEvento;
    q.open();
    return q.eof() ? std::string() : q.field("tipo_evento").asString();
}

std::string textoChave(double id) { return db::Value(id).asString(); }

// Whether a document in the model has an Id of the batch last sent for the row (`anterior`).
bool repeteIdDoEnvioAnterior(TEventos& eventos, const std::string& anterior)
{
    // The Id is searched with its quotes, as an attribute value in the stored XML, so "ID1" is not
    // found inside "ID12". Empty Ids are skipped because the search would become a pair of quotes,
    // which any empty attribute matches.
    bool repete = false;
    eventos.ReinfEventos.ParaCada([&](TReinfEvento& e) {
        repete = repete || (!e.Id.empty() && anterior.find("\"" + e.Id + "\"") != std::string::npos);
    });
    return repete;
}

// The digest of the model's documents, as RegistroResultado keeps it.
std::string hashDosDocumentos(TEventos& eventos)
{
    // The digests are joined in the order of the model, so the same documents in another order
    // give another value. A model without documents gives an empty string.
    std::string hash;
    eventos.ReinfEventos.ParaCada([&](TReinfEvento& e) { hash += RegistroResultado::hashDocumento(e.XML); });
    return hash;
}

// A null column and an empty one become the same empty string, so callers need a single test for
// "nothing stored".
std::string texto(const db::Value& v) { return v.isNull() ? std::string() : v.asString(); }

// The certificate password as kept in kalvo_nfe.parametros, opened: sealed, or in clear as the ERP may write it.
SegredoEmClaro senhaDoCertificado(const db::Value& guardada)
{
    // A failure to open the password gets its own error code, which keeps it apart from a failure
    // to open the certificate file with that password.
    try {
        return SegredoSelado().abrir(guardada.isNull() ? std::string() : guardada.asString());
    } catch (const std::exception& e) {
        throw ErroReinf(ErroReinf::Codigo::SenhaCertificado,
                        std::string("A senha do certificado guardada para a empresa não pôde ser lida. ") + e.what());
    }
}

// The separator goes in only when something has already been written, so a single part comes back
// unchanged. With a space as separator, idsDoEnvio takes the result apart again.
std::string juntar(const std::vector<std::string>& partes, const char* separador)
{
    std::string r;
    for (const auto& p : partes)
        r += (r.empty() ? "" : separador) + p;
    return r;
}

// An empty value matches nothing, even if the list has an empty entry: a returned event without an
// Id is thus not credited to a row by accident.
bool contem(const std::vector<std::string>& lista, const std::string& valor)
{
    return !valor.empty() && std::find(lista.begin(), lista.end(), valor) != lista.end();
}

// "do evento 12 (R2010)" or "do lote dos eventos 12, 13 e 14 (R2010)", for the messages.
std::string descreverLote(const std::vector<TTransmissor::DocumentoPreparado>& lote)
{
    // The batch must not be empty, because front() is read on both paths. The type shown is that
    // of the first document and stands for the whole batch.
    if (lote.size() == 1)
        return "do evento " + textoChave(lote.front().idEvento) + " (" + lote.front().tipoEvento + ")";
    std::string chaves;
    // The last key is joined with " e " and the ones between with a comma: keys 12, 13 and 14 give
    // "12, 13 e 14", and two keys give "12 e 13".
    for (std::size_t i = 0; i < lote.size(); ++i)
        chaves += (i == 0 ? "" : i + 1 == lote.size() ? " e " : ", ") + textoChave(lote[i].idEvento);
    return "do lote dos eventos " + chaves + " (" + lote.front().tipoEvento + ")";
}

} // namespace

// Built on the first call and kept until the program ends. Model, configuration and connection
// therefore belong to all callers together, and what one of them sets remains for the next.
TTransmissor& TTransmissor::getInstance()
{
    static TTransmissor instancia;
    return instancia;
}

// The batch limit starts at the most TLoteEventos accepts; definirEventosPorLote can lower it. The
// instance is not ready to send yet, and preparar refuses to work on documents until a certificate
// has been configured.
TTransmissor::TTransmissor()
    : eventos_(std::make_unique<TEventos>(configuracao_)), webServices_(std::make_unique<TWebServices>()),
      eventosPorLote_(TLoteEventos::kMaximoEventos)
{
}

// Replaces the previous receiver. An empty function is accepted and silences the notices, since
// avisar tests it before the call.
void TTransmissor::definirAvisos(Aviso aviso) { aviso_ = std::move(aviso); }

void TTransmissor::avisar(const std::string& aviso) const
{
    if (aviso_)
        aviso_(aviso);
}

// Defined here, where TEventos and TWebServices are complete types: deleting them through a
// unique_ptr needs their full definitions.
TTransmissor::~TTransmissor() = default;

// The caller fills this model directly, and preparar turns whatever it holds into the documents of
// the row it is given. What is left from an earlier row would go along, so limparTransmissor
// belongs between rows.
TEventos& TTransmissor::eventos() { return *eventos_; }
const TReinfConfiguracao& TTransmissor::configuracao() const { return configuracao_; }
const ReinfWebServiceSettings& TTransmissor::webServiceSettings() const { return wsSettings_; }

// Loads all that a send needs from the apuração's company. To be called again when the apuração
// changes, because certificate, environment and taxpayer stay in the instance until then.
void TTransmissor::configurarTransmissor(double pIdApuracaoReinf)
{
    idApuracao_ = pIdApuracaoReinf;
    db::Database& database = TGenericReinf::getInstance().database();
    db::Query q(database);
    // The layout follows the server's current date (not the apuração's month): the authority accepts only the
    // layout in force on the day of the send.
    q.sql().clear();
    // The joins are inner ones: an apuração whose company or NF-e parameters are missing yields no
    // row and ends in the configuration error below. The current date is written by the dialect
    // because its SQL differs between databases.
    q.sql().add("SELECT e.cgc, e.uf, buscacodigoversaoreinf(" + database.dialect().currentDateTime() + ") AS versao,");
    q.sql().add("       a.ambiente, p.dfe_caminho_certificado, p.dfe_senha_certificado, p.dfe_numero_serie");
    q.sql().add("  FROM kalvo_fis.reinf_apuracao a");
    q.sql().add("  JOIN kalvo_fis.empresa e ON e.codigo_empresa = a.codigo_empresa");
    q.sql().add("  JOIN kalvo_nfe.parametros p ON p.codigo_empresa = a.codigo_empresa");
    q.sql().add(" WHERE a.id_reinf_apuracao = :id");
    q.param("id") = pIdApuracaoReinf;
    q.open();
    if (q.eof())
        throw ErroReinf(ErroReinf::Codigo::Configuracao,
                        "Não foi possivel localizar parametros NFe para a empresa correspondente! Verifique!");

    // The batch identifies the taxpayer by the 14 characters of the CNPJ (letters kept, in capitals): a cgc
    // stored with punctuation is cleaned.
    idContribuinte_ = Cnpj::normalizar(q.field("cgc").asString());
    const int ambiente = static_cast<int>(q.field("ambiente").asDouble());
    const int versao = static_cast<int>(q.field("versao").asDouble());
    uf_ = q.field("uf").asString();
    const std::string caminho = q.field("dfe_caminho_certificado").asString();
    // With the error_code overload, a path that cannot be examined counts as "not a regular file"
    // instead of throwing, so an empty, missing or unreadable path and a directory give the same
    // message.
    std::error_code ec;
    if (caminho.empty() || !std::filesystem::is_regular_file(caminho, ec))
        throw ErroReinf(ErroReinf::Codigo::Certificado, "Certificado não encontrado (" + caminho + ")! Verifique!");
    // The database function's number is used directly as the value of TVersaoReinf. It has to be
    // checked before the cast further down, which would accept a number without an enumerator.
    if (versao < 0 || versao > static_cast<int>(TVersaoReinf::v2_01_02))
        throw std::runtime_error("Versão de leiaute do EFD-Reinf desconhecida para a data atual: " +
                                 std::to_string(versao));

    // The password is kept sealed (a clear one the ERP wrote is read as it is) and held in clear only while the
    // certificate is opened.
    std::shared_ptr<const Certificate> certificado;
    {
        const SegredoEmClaro senha = senhaDoCertificado(q.field("dfe_senha_certificado"));
        q.close();
        try {
            certificado = Certificate::fromPfxFile(caminho, senha.texto());
        } catch (const std::exception& e) {
            throw ErroReinf::de(e);
        }
    }

    // Reached once the version and the certificate have both passed, so a failure in either leaves
    // the previous layout, environment and certificate in configuracao_.
    configuracao_.VersaoDF = static_cast<TVersaoReinf>(versao);
    // Just the value 1 selects the test environment; any other number, zero included, sends to
    // production. The connection below repeats the same test, and the two must agree.
    configuracao_.Ambiente = ambiente == 1 ? TtpAmb::taHomologacao : TtpAmb::taProducao;
    configuracao_.Certificado = certificado;
    configuracao_.ExibirErroSchema = true;
    configuracao_.FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
    configuracao_.PathSchemas = ReinfSettings::pastaSchemas(database);

    wsSettings_ = ReinfSettings::lerWebService(database);
    TReinfConexao conexao;
    conexao.layout = versao;
    conexao.homologacao = ambiente == 1;
    conexao.idContribuinte = idContribuinte_;
    conexao.certificado = certificado;
    conexao.settings = wsSettings_;
    // Capturing this is sound because the instance owns webServices_ and lives until the program
    // ends. Going through avisar means that a receiver set later by definirAvisos is used as well.
    conexao.log = [this](const std::string& aviso) { avisar(aviso); };
    webServices_->Configurar(std::move(conexao));
}

void TTransmissor::limparTransmissor() { eventos_->Clear(); }

// Reverses the joining done when the attempt was recorded: "A B" gives A and B. An empty text
// gives an empty list, which consultarLote reads as "take every returned event".
std::vector<std::string> TTransmissor::idsDoEnvio(const std::string& pIdDocumentoEnvio)
{
    std::vector<std::string> ids;
    std::size_t inicio = 0;
    while (inicio < pIdDocumentoEnvio.size()) {
        // Without a further space, find returns npos and the minimum turns it into the end of the
        // text, so the last Id is taken and fim + 1 ends the loop. Repeated spaces give fim equal
        // to inicio and add nothing.
        const std::size_t fim = std::min(pIdDocumentoEnvio.find(' ', inicio), pIdDocumentoEnvio.size());
        if (fim > inicio)
            ids.push_back(pIdDocumentoEnvio.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    return ids;
}

// A value outside the range throws and leaves the former limit in force. Zero is refused because
// transmitirLote would then reject any batch that is not empty.
void TTransmissor::definirEventosPorLote(std::size_t pEventos)
{
    if (pEventos < 1 || pEventos > TLoteEventos::kMaximoEventos)
        throw std::invalid_argument("Um lote leva de 1 a " + std::to_string(TLoteEventos::kMaximoEventos) +
                                    " eventos.");
    eventosPorLote_ = pEventos;
}

// Returns a document when there is something to send, or a finished result when there is not: an
// empty model or a rejection that still stands. Nothing is written to the row here; that begins in
// transmitirLote.
std::variant<TTransmissor::DocumentoPreparado, ResultadoTransmissao> TTransmissor::preparar(double pIdEvento,
                                                                                          bool pReenviarRejeitado)
{
    ResultadoTransmissao resultado;
    resultado.idEvento = pIdEvento;
    // Tested before the certificate and the database, so a row without events gives a plain result
    // even when nothing has been configured.
    if (eventos_->Count() == 0)
        return resultado;
    if (!configuracao_.Certificado)
        throw ErroReinf(ErroReinf::Codigo::Configuracao,
                        "Transmissor não configurado: chame a configuração da apuração antes de enviar.");
    // What the row holds of its previous send, read once: its type, whether the authority rejected it and the
    // digest and batch of that send.
    db::Query linha(TGenericReinf::getInstance().database());
    linha.setSql("SELECT tipo_evento, rejeitado, hash_envio, mensagem, xml_envio FROM kalvo_fis.reinf_evento "
                 "WHERE id_reinf_evento = :id");
    linha.param("id") = pIdEvento;
    linha.open();
    if (linha.eof())
        throw ErroReinf(ErroReinf::Codigo::Configuracao, "Evento " + textoChave(pIdEvento) + " não encontrado.");
    const std::string tipo = texto(linha.field("tipo_evento"));
    const bool rejeitado = linha.field("rejeitado").asDouble() == 1;
    const std::string hashAnterior = texto(linha.field("hash_envio"));
    const std::string mensagemAnterior = texto(linha.field("mensagem"));
    const std::string loteAnterior = texto(linha.field("xml_envio"));
    linha.close();
    resultado.tipoEvento = tipo;

    DocumentoPreparado documento;
    documento.idEvento = pIdEvento;
    documento.tipoEvento = tipo;
    try {
        // AssinarEventos: generate, sign and validate. Errors here reach the caller and nothing is recorded.
        eventos_->GerarXMLs();
        // transmitirLote stores this value with the attempt, and it comes back as hash_envio in
        // the next preparation. Both sides must go on being computed the same way, or an unchanged
        // document would no longer be recognised.
        documento.hash = hashDosDocumentos(*eventos_);
        // The same document the authority rejected would only be rejected again.
        if (!pReenviarRejeitado && rejeitado && !hashAnterior.empty() && hashAnterior == documento.hash) {
            // The stored message is returned so that the caller sees why the row was rejected,
            // without contacting the authority. Passing pReenviarRejeitado as true skips this
            // check and sends the same content again.
            resultado.desfecho = Desfecho::RejeicaoMantida;
            resultado.mensagens.push_back({"", mensagemAnterior, ""});
            return resultado;
        }
        // An event's Id carries the second it was generated in and the row's key: a row sent again within the
        // same second as its previous send (a rejection corrected at once) would repeat the Id, which the
        // authority refuses as already received. The documents then wait for the next second and are made anew.
        if (repeteIdDoEnvioAnterior(*eventos_, loteAnterior)) {
            // The wait runs to 10 ms past the next full second. At 10:20:30.400 the floor is
            // 10:20:30 and the target 10:20:31.010, a pause of 610 ms, which blocks the calling
            // thread.
            const auto agora = std::chrono::system_clock::now();
            std::this_thread::sleep_until(std::chrono::floor<std::chrono::seconds>(agora) +
                                          std::chrono::milliseconds(1010));
            // The old Ids are cleared first so that the documents generated next do not keep them;
            // otherwise the wait would have been for nothing.
            eventos_->ReinfEventos.ParaCada([](TReinfEvento& e) { e.Id.clear(); });
            eventos_->GerarXMLs();
        }
    } catch (const std::exception& e) {
        throw ErroReinf::de(e);
    }
    eventos_->ReinfEventos.ParaCada([&](TReinfEvento& e) {
        // The two lists run in parallel, one Id for each signed document. The Id is read from the
        // signed text rather than from the model, so it is the one that travels and that the
        // answers will name.
        documento.assinados.push_back(e.XML);
        documento.ids.push_back(TLoteEventos::idDoDocumento(XmlTexto::semDeclaracao(e.XML)));
    });
    return documento;
}

// The single-row way through the same steps. front() is valid because transmitirLote gives one
// result for each document passed, and here that is exactly one.
ResultadoTransmissao TTransmissor::transmitir(double pIdEvento, bool pReenviarRejeitado)
{
    auto preparado = preparar(pIdEvento, pReenviarRejeitado);
    if (auto* semEnvio = std::get_if<ResultadoTransmissao>(&preparado))
        return std::move(*semEnvio);
    return transmitirLote({std::get<DocumentoPreparado>(std::move(preparado))}).front();
}

// Returns one result per row, in the order of pLote. An exception means that the send failed or
// stayed without an answer; a refusal or rejection by the authority comes back as a result.
std::vector<ResultadoTransmissao> TTransmissor::transmitirLote(const std::vector<DocumentoPreparado>& pLote)
{
    if (pLote.empty())
        return {};
    if (pLote.size() > eventosPorLote_)
        throw std::invalid_argument("O lote tem " + std::to_string(pLote.size()) + " eventos; o limite é " +
                                    std::to_string(eventosPorLote_) + ".");
    std::vector<std::string> assinados;
    // The request carries the documents of all rows in one flat list. Each row's ids are what
    // later divides the envelope and the answer among the rows again.
    for (const auto& d : pLote)
        assinados.insert(assinados.end(), d.assinados.begin(), d.assinados.end());
    // What each row keeps of the send: the batch envelope with the row's own documents.
    std::vector<std::string> enviados(pLote.size());

    // The attempt is on every row before the request leaves (all of them or none): if the answer never comes,
    // the next consultation or send asks the authority whether each document arrived instead of sending it
    // again blindly.
    db::Database& database = TGenericReinf::getInstance().database();
    // Becomes true after the commit, so the handler below can tell a failure before anything was
    // recorded from one that leaves attempts on the rows.
    bool tentativaMarcada = false;
    try {
        // Enviar calls this with the batch it has built. An exception in here leaves
        // tentativaMarcada false, and the error then goes to the caller with no attempt to undo.
        webServices_->EnvioLote.Enviar(assinados, [&](const TLoteEventos& lote) {
            db::TransactionGuard transacao(database);
            for (std::size_t i = 0; i < pLote.size(); ++i) {
                const DocumentoPreparado& d = pLote[i];
                enviados[i] = lote.XmlDosItens({d.ids.begin(), d.ids.end()});
                RegistroResultado::registrarTentativa(d.idEvento, juntar(d.ids, " "), d.hash, enviados[i]);
            }
            transacao.commit();
            tentativaMarcada = true;
        });
    } catch (const std::exception& e) {
        ErroReinf erro = ErroReinf::de(e);
        // Three endings follow. Nothing marked: the error passes on. Marked but certainly not
        // arrived: the attempts are removed from all rows in one transaction. Possibly arrived:
        // the attempts stay, and the caller gets EnvioSemResposta so that recuperarTentativa can
        // settle them.
        if (!tentativaMarcada)
            throw erro;
        if (!erro.podeTerChegado()) {
            db::TransactionGuard transacao(database);
            for (const auto& d : pLote)
                RegistroResultado::descartarTentativa(d.idEvento);
            transacao.commit();
            throw erro;
        }
        throw ErroReinf(ErroReinf::Codigo::EnvioSemResposta,
                        "O envio " + descreverLote(pLote) + " ficou sem resposta: " + erro.what() +
                            " Antes de qualquer reenvio, a próxima consulta ou envio verificará na Receita se " +
                            (pLote.size() == 1 ? "ele chegou." : "eles chegaram."),
                        erro.causa());
    }

    std::vector<ResultadoTransmissao> resultados = lerRecepcao(pLote, enviados);
    {
        // The reception is committed before the consultation starts. If that call fails or the
        // program stops, the protocol is already on the rows and the outcome can still be asked
        // for.
        db::TransactionGuard transacao(database);
        for (const auto& r : resultados)
            RegistroResultado::registrar(r);
        transacao.commit();
    }
    // The asynchronous answer only carries the protocol: the immediate consultation gives the outcome, authorised
    // included. When it fails the rows stay in processing, to be consulted later.
    const std::string protocolo = resultados.front().protocolo;
    // The first row speaks for all, because a 2.x reception gives each row the same protocol and
    // outcome. The layout test is needed as well: a 1.x event can also be in processing, but it is
    // not consulted here.
    if (resultados.front().desfecho == Desfecho::EmProcessamento && !protocolo.empty() &&
        static_cast<int>(configuracao_.VersaoDF) >= kPrimeiroLayout2x) {
        std::vector<LinhaLote> linhas;
        for (const auto& d : pLote)
            linhas.push_back({d.idEvento, d.tipoEvento, d.ids});
        try {
            // The lines were built in the order of pLote and consultarLote keeps that order, so
            // index i means the same row in both lists.
            std::vector<ResultadoTransmissao> consultas = consultarLote(protocolo, linhas);
            for (std::size_t i = 0; i < consultas.size(); ++i) {
                ResultadoTransmissao& consulta = consultas[i];
                // The consultation brought nothing for this row, so the reception result, with its
                // protocol, remains the one returned.
                if (consulta.desfecho == Desfecho::SemResposta)
                    continue;
                // The consultation's answer carries the outcome and the authority's messages: it is the return
                // kept with the row (the reception answer only when the consultation brought none).
                consulta.xmlEnviado = resultados[i].xmlEnviado;
                if (consulta.xmlRetorno.empty())
                    consulta.xmlRetorno = resultados[i].xmlRetorno;
                resultados[i] = std::move(consulta);
            }
        } catch (const std::exception& e) {
            // The failure becomes a notice and not an exception, since the batch did arrive and an
            // error would invite a second send. substr(3) cuts the leading "do ": "do lote dos
            // eventos 12 e 13" becomes "lote dos eventos 12 e 13".
            avisar(std::string(pLote.size() == 1 ? "O evento " + textoChave(pLote.front().idEvento) + " foi recebido"
                                                 : "O lote " + descreverLote(pLote).substr(3) + " foi recebido") +
                   " pela Receita (protocolo " + protocolo + "), mas a consulta do resultado falhou: " + e.what() +
                   " Consulte-o mais tarde.");
        }
    }
    return resultados;
}

// Reads the answer still held by webServices_->EnvioLote, so it must run after Enviar and before
// another send. It builds the results without recording them; pEnviados must have an entry for
// each row of pLote.
std::vector<ResultadoTransmissao> TTransmissor::lerRecepcao(const std::vector<DocumentoPreparado>& pLote,
                                                            const std::vector<std::string>& pEnviados) const
{
    const TEnvioLote& envio = webServices_->EnvioLote;
    const TRetEnvioLote& ret = envio.RetEnvioLote;
    // Prefers the extracted return and falls back to the full service answer, so that the row
    // keeps some text of the reply even when no return could be extracted.
    const std::string retorno = envio.RetWS().empty() ? envio.RetornoWS() : envio.RetWS();
    // The server's time is the starting value for each row; a 1.x event with a readable dhProcess
    // replaces it.
    const db::DateTime agora = db::SharedRoutines::ServerDateTime(TGenericReinf::getInstance().database());
    const bool layout2x = static_cast<int>(configuracao_.VersaoDF) >= kPrimeiroLayout2x;
    std::vector<ResultadoTransmissao> resultados;
    for (std::size_t i = 0; i < pLote.size(); ++i) {
        ResultadoTransmissao r;
        r.idEvento = pLote[i].idEvento;
        r.tipoEvento = pLote[i].tipoEvento;
        r.xmlEnviado = pEnviados[i];
        r.xmlRetorno = retorno;
        r.dataProcessamento = agora;
        resultados.push_back(std::move(r));
    }

    if (ret.evento.empty()) {
        // 2.x: a batch received carries status 1 and its protocol; anything else is a refusal at reception, and
        // the events of a refused batch are not at the authority: every one of them takes the refusal.
        for (ResultadoTransmissao& r : resultados) {
            // Copied before the test, so that a refused batch also shows its protocol if the
            // answer gave one. Status 1 without a protocol counts as a refusal, because there
            // would be nothing to consult.
            r.protocolo = ret.dadosRecepcaoLote.protocoloEnvio;
            if (layout2x && ret.Status.cdStatus == 1 && !r.protocolo.empty()) {
                r.desfecho = Desfecho::EmProcessamento;
                continue;
            }
            r.desfecho = Desfecho::Recusado;
            // The batch status comes first and the occurrences after it. Each message holds a
            // code, a description and a place, and the place is left empty where the answer gives
            // none.
            r.mensagens.push_back({std::to_string(ret.Status.cdStatus),
                                   "Lote recusado pela Receita: " + ret.Status.descRetorno, ""});
            for (const auto& o : ret.Status.Ocorrencias)
                r.mensagens.push_back({o.Codigo, o.Descricao, o.Localizacao});
        }
        return resultados;
    }

    // 1.x: the events come back in the answer itself, each to the row of its Id (a batch of one row takes them
    // all). A row whose event the answer does not return keeps its attempt in flight, for the receipt query.
    for (std::size_t i = 0; i < pLote.size(); ++i) {
        ResultadoTransmissao& r = resultados[i];
        std::set<std::string> ids;
        for (const auto& evento : ret.evento) {
            // A single row takes each event without comparing Ids. In a larger batch an event with
            // an unknown or empty Id is passed over, so it cannot land on the wrong row.
            if (pLote.size() > 1 && !contem(pLote[i].ids, evento.Id))
                continue;
            ids.insert(evento.Id);
            const TEvtTotal& total = evento.evtTotal;
            const db::DateTime data = dataIso(total.InfoRecEv.dhProcess);
            if (!data.isZero())
                r.dataProcessamento = data;
            const auto desfecho = desfechoPorRetorno(total.IdeStatus.cdRetorno);
            // An unknown return code counts as rejected here. If several events belong to one row,
            // the last one decides outcome, protocol and receipt, while the messages of all of
            // them add up.
            r.desfecho = desfecho.value_or(Desfecho::Rejeitado);
            // For type 2099 the protocol is the delivery number; other types use the receipt
            // number of the totals instead. An event of type 2010 with nrRecArqBase "77" thus gets
            // "77" as both protocol and receipt.
            r.protocolo = total.InfoRecEv.tpEv == "2099" ? total.InfoRecEv.nrProtEntr : total.InfoTotal.nrRecArqBase;
            r.recibo = total.InfoTotal.nrRecArqBase.empty() ? total.InfoRecEv.nrRecArqBase : total.InfoTotal.nrRecArqBase;
            for (const auto& o : total.IdeStatus.regOcorrs)
                r.mensagens.push_back({o.codResp, o.dscResp, ""});
        }
        // In a shared batch the row keeps just the part of the answer that holds its own events; a
        // single row keeps the whole text set above.
        if (pLote.size() > 1)
            r.xmlRetorno = TRetEnvioLote::soDosEventos(envio.RetWS(), ids);
    }
    return resultados;
}

// Looks up the type and Ids of the row's last send and leaves the rest to consultarLote. A row
// sent without stored Ids, or not found, goes on with an empty list and so takes every event of
// the answer.
ResultadoTransmissao TTransmissor::consultarProtocolo(const std::string& pNumeroProtocolo, double pIdEvento)
{
    db::Query q(TGenericReinf::getInstance().database());
    q.setSql("SELECT tipo_evento, id_documento_envio FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id");
    q.param("id") = pIdEvento;
    q.open();
    LinhaLote linha;
    linha.idEvento = pIdEvento;
    if (!q.eof()) {
        linha.tipoEvento = texto(q.field("tipo_evento"));
        linha.ids = idsDoEnvio(texto(q.field("id_documento_envio")));
    }
    q.close();
    return consultarLote(pNumeroProtocolo, {linha}).front();
}

// Asks for one protocol and divides the answer among the given rows, one result each in the same
// order. The whole answer is interpreted before the first write, so an unreadable one throws and
// leaves the rows untouched.
std::vector<ResultadoTransmissao> TTransmissor::consultarLote(const std::string& pNumeroProtocolo,
                                                              const std::vector<LinhaLote>& pLinhas)
{
    if (pLinhas.empty())
        return {};
    try {
        webServices_->Consultar.Consultar(pNumeroProtocolo);
    } catch (const std::exception& e) {
        throw ErroReinf::de(e, "Não foi possível consultar o protocolo " + pNumeroProtocolo + ": ");
    }
    const TConsultar& c = webServices_->Consultar;
    std::vector<ResultadoTransmissao> resultados;
    for (const LinhaLote& l : pLinhas) {
        ResultadoTransmissao r;
        r.idEvento = l.idEvento;
        r.tipoEvento = l.tipoEvento;
        r.protocolo = pNumeroProtocolo;
        resultados.push_back(std::move(r));
    }

    // One returned document applied to the row's outcome.
    auto documento = [&](ResultadoTransmissao& r, const TRetornoEvento& d, const std::string& protocoloDoc) {
        // May run several times for one row: outcome, receipt, date and protocol are those of the
        // last document that supplies them, while messages accumulate. Empty fields do not erase
        // what an earlier document or the batch gave.
        const auto desfecho = desfechoPorRetorno(d.IdeStatus.cdRetorno);
        if (!desfecho)
            throw ErroReinf(ErroReinf::Codigo::RespostaIlegivel,
                            "A Receita respondeu à consulta do protocolo " + pNumeroProtocolo +
                                " com o código de retorno \"" + d.IdeStatus.cdRetorno +
                                "\", que não é um resultado de evento: nada foi alterado.");
        r.desfecho = *desfecho;
        if (!d.InfoRecEv.nrRecArqBase.empty())
            r.recibo = d.InfoRecEv.nrRecArqBase;
        const db::DateTime data = dataIso(d.InfoRecEv.dhProcess);
        if (!data.isZero())
            r.dataProcessamento = data;
        if (!protocoloDoc.empty())
            r.protocolo = protocoloDoc;
        for (const auto& o : d.IdeStatus.regOcorrs)
            r.mensagens.push_back({o.codResp, o.dscResp, o.localErroAviso});
    };
    // This code among the occurrences voids the whole answer: it is looked for in the batch and in
    // each returned document before any row is filled in.
    auto interrompida = [](const TRetornoEvento& d) {
        for (const auto& o : d.IdeStatus.regOcorrs)
            if (o.codResp == "MS0008")
                return true;
        return false;
    };
    // Puts back blank results that keep just the row's key and type. The callers return them at
    // once, ahead of the transaction at the end, so nothing is recorded for this answer.
    auto nada = [&] {
        for (ResultadoTransmissao& r : resultados) {
            ResultadoTransmissao vazio;
            vazio.idEvento = r.idEvento;
            vazio.tipoEvento = r.tipoEvento;
            r = std::move(vazio);
        }
        return resultados;
    };

    const std::string retorno = c.RetWS().empty() ? c.RetornoWS() : c.RetWS();
    try {
        // A 1.x answer has one return document, which is applied to each row passed. xmlRetorno
        // stays empty on this path and is filled just before recording.
        if (static_cast<int>(configuracao_.VersaoDF) < kPrimeiroLayout2x) {
            const TRetornoEvento& d = c.RetConsulta_R5011().evento;
            if (interrompida(d))
                return nada();
            for (ResultadoTransmissao& r : resultados)
                documento(r, d, d.InfoRecEv.nrProtEntr);
        } else {
            const TRetEnvioLote& lote = c.RetEnvioLote;
            for (const auto& o : lote.Status.Ocorrencias)
                if (o.Codigo == "MS0008")
                    return nada();
            for (const auto& ev : lote.evento)
                if (interrompida(ev.evtTotal) || interrompida(ev.evtRet))
                    return nada();
            for (const TRetornoEvento* d : {&c.RetConsulta_R9011().evento, &c.RetConsulta_R9015().evento})
                if (interrompida(*d))
                    return nada();
            // The batch's outcome is the starting point for each row, and a returned document then
            // overrides it. With batch status 3 and an event with cdRetorno "0", the row begins as
            // Rejeitado and ends as Autorizado.
            Desfecho desfechoLote = Desfecho::SemResposta;
            // The numbers do not mean the same as at reception, where 1 says that the batch was
            // received. Here 1 needs the description to tell waiting from refused, and it is
            // compared in capitals so that its case does not matter.
            switch (lote.Status.cdStatus) {
            case 0: desfechoLote = Desfecho::Autorizado; break;
            case 1:
                // A batch still awaiting processing is in processing, not refused.
                desfechoLote = maiusculas(lote.Status.descRetorno).find("AGUARDANDO PROCESSAMENTO") != std::string::npos
                                   ? Desfecho::EmProcessamento
                                   : Desfecho::Recusado;
                break;
            case 2: desfechoLote = Desfecho::EmProcessamento; break;
            case 3: desfechoLote = Desfecho::Rejeitado; break;
            default:
                // An answer outside the protocol says nothing of the events: the rows stay as they are.
                throw ErroReinf(ErroReinf::Codigo::RespostaIlegivel,
                                "A Receita respondeu à consulta do protocolo " + pNumeroProtocolo + " com a situação " +
                                    std::to_string(lote.Status.cdStatus) + " (" + lote.Status.descRetorno +
                                    "), que não é uma situação de lote: nada foi alterado.");
            }
            // The reception time applies to rows without a processing time of their own; documento
            // replaces it when dhProcess is readable.
            const db::DateTime recepcao = dataIso(lote.dadosRecepcaoLote.dhRecepcao);
            const bool processado = !lote.evento.empty();
            for (std::size_t i = 0; i < pLinhas.size(); ++i) {
                const LinhaLote& l = pLinhas[i];
                ResultadoTransmissao& r = resultados[i];
                // A row whose attempt kept no Id takes every returned event.
                const auto daLinha = [&](const std::string& id) {
                    return l.ids.empty() || contem(l.ids, id);
                };
                r.desfecho = desfechoLote;
                if (!recepcao.isZero())
                    r.dataProcessamento = recepcao;
                if (!lote.dadosRecepcaoLote.protocoloEnvio.empty())
                    r.protocolo = lote.dadosRecepcaoLote.protocoloEnvio;
                // Occurrences of the batch concern all its rows, so each one receives a copy ahead
                // of the messages of its own events.
                for (const auto& o : lote.Status.Ocorrencias)
                    r.mensagens.push_back({o.Codigo, o.Descricao, o.Localizacao});
                std::set<std::string> ids;
                bool deOutras = false;  // the answer returns events of other rows of the batch
                for (const auto& ev : lote.evento) {
                    // A filled Id shows which of the two documents the event really contains. The
                    // row can be matched by the event's own Id or by the original event that
                    // either document names in idEv.
                    const bool total = !ev.evtTotal.Id.empty(), ret = !ev.evtRet.Id.empty();
                    if (!daLinha(ev.Id) && !(total && daLinha(ev.evtTotal.InfoRecEv.idEv)) &&
                        !(ret && daLinha(ev.evtRet.InfoRecEv.idEv))) {
                        deOutras = deOutras || total || ret;
                        continue;
                    }
                    // Keeps the Id of the returned event even if the match came through idEv,
                    // because soDosEventos picks out the row's part of the answer by these Ids.
                    ids.insert(ev.Id);
                    if (total)
                        documento(r, ev.evtTotal, ev.evtTotal.InfoRecEv.nrProtEntr);
                    // Applied after the totals, so when an event has both documents this one
                    // decides the outcome. Its protocol is in nrProtLote, not in nrProtEntr.
                    if (ret)
                        documento(r, ev.evtRet, ev.evtRet.InfoRecEv.nrProtLote);
                }
                // The consolidated returns (R-9011, R-9015) of a closing name the closing's Id.
                const TRetornoEvento& r9011 = c.RetConsulta_R9011().evento;
                if (!r9011.Id.empty() && daLinha(r9011.InfoRecEv.idEv))
                    documento(r, r9011, r9011.InfoRecEv.nrProtEntr);
                const TRetornoEvento& r9015 = c.RetConsulta_R9015().evento;
                if (!r9015.Id.empty() && daLinha(r9015.InfoRecEv.idEv))
                    documento(r, r9015, r9015.InfoRecEv.nrProtLote);
                // Needs both conditions. A batch that returns no events yet, for example with
                // status 2, leaves the row with the batch's outcome; only when other events came
                // back without this row's is the result blanked.
                if (processado && ids.empty()) {
                    // The batch was processed but its answer does not return this row's event: nothing is known
                    // of it, and the row stays as it is (to be consulted again).
                    avisar("A consulta do protocolo " + pNumeroProtocolo + " não trouxe o resultado do evento " +
                           textoChave(l.idEvento) + "; ele continua em processamento.");
                    ResultadoTransmissao vazio;
                    vazio.idEvento = r.idEvento;
                    vazio.tipoEvento = r.tipoEvento;
                    r = std::move(vazio);
                    continue;
                }
                // The row keeps the answer as it concerns the row: without the other rows' events.
                r.xmlRetorno = deOutras ? TRetEnvioLote::soDosEventos(retorno, ids) : retorno;
            }
        }
    } catch (const ErroReinf&) {
        // These errors already have their code and message, so they pass unchanged; the handler
        // below adds the protocol to the others, such as XML that cannot be read.
        throw;
    } catch (const std::exception& e) {
        throw ErroReinf::de(e, "Não foi possível ler a consulta do protocolo " + pNumeroProtocolo + ": ");
    }
    // The rows of a protocol are recorded together or not at all, so a failure on one of them does
    // not leave the batch half updated.
    db::TransactionGuard transacao(TGenericReinf::getInstance().database());
    for (ResultadoTransmissao& r : resultados) {
        // Supplies the full answer to rows that have an outcome but no text yet, as on the 1.x
        // path. A blanked row is left without it, so that an answer that does not mention it is
        // not kept as its return.
        if (r.xmlRetorno.empty() && r.desfecho != Desfecho::SemResposta)
            r.xmlRetorno = retorno;
        RegistroResultado::registrar(r);
    }
    transacao.commit();
    return resultados;
}

// Settles a send that got no answer by asking the authority for receipts, without sending
// anything. To be called before a resend, since it decides between Autorizado, with the receipt,
// and NaoRecebido, after which the event may go again.
ResultadoTransmissao TTransmissor::recuperarTentativa(double pIdEvento)
{
    db::Query q(TGenericReinf::getInstance().database());
    q.setSql("SELECT tipo_evento, id_documento_envio, xml_envio, data_tentativa FROM kalvo_fis.reinf_evento "
             "WHERE id_reinf_evento = :id AND tentativa_pendente = 1");
    q.param("id") = pIdEvento;
    q.open();
    ResultadoTransmissao r;
    r.idEvento = pIdEvento;
    // Without a pending attempt there is nothing to settle: the caller gets a result with just the
    // key, and neither the authority nor the row is touched.
    if (q.eof())
        return r;
    r.tipoEvento = q.field("tipo_evento").asString();
    const std::string idDocumento = q.field("id_documento_envio").isNull() ? "" : q.field("id_documento_envio").asString();
    const std::string lote = q.field("xml_envio").isNull() ? "" : q.field("xml_envio").asString();
    q.close();

    // The key of the receipt query comes from the document that was sent: the taxpayer and, for periodic
    // events, the period.
    std::vector<std::string> parametros;
    try {
        // xml_envio was stored with the attempt and holds just this row's documents, so the first
        // ideContri and ideEvento found belong to it. Current registration data could differ from
        // what was really sent.
        const RetornoXml xml(lote);
        const xmlNode* contri = RetornoXml::find(xml.root(), "ideContri");
        const std::string tpInsc = RetornoXml::text(contri, "tpInsc");
        const std::string nrInsc = RetornoXml::text(contri, "nrInsc");
        if (tpInsc.empty() || nrInsc.empty())
            throw std::runtime_error("o documento enviado não identifica o contribuinte");
        // The order matters to the receipt query: kind of registration, number, then the period.
        // The period is appended only if the document has one, so the list has two or three
        // entries.
        parametros = {tpInsc, nrInsc};
        const std::string perApur = RetornoXml::text(RetornoXml::find(xml.root(), "ideEvento"), "perApur");
        if (!perApur.empty())
            parametros.push_back(perApur);
    } catch (const std::exception& e) {
        throw ErroReinf(ErroReinf::Codigo::Geral,
                        "Não foi possível ler o documento do envio sem resposta do evento " + textoChave(pIdEvento) +
                            ": " + e.what() + ". Nada foi reenviado.");
    }

    std::vector<TConsultarReciboEvento::Evento> recebidos;
    try {
        // A failure throws before anything is recorded. The attempt therefore stays pending and
        // the same question can be asked again later.
        recebidos = webServices_->ConsultarReciboEvento.Consultar(r.tipoEvento, parametros);
    } catch (const std::exception& e) {
        throw ErroReinf::de(e, "Não foi possível verificar na Receita se o envio sem resposta do evento " +
                                   textoChave(pIdEvento) + " (" + r.tipoEvento + ") chegou; nada foi reenviado. ");
    }
    r.dataProcessamento = db::SharedRoutines::ServerDateTime(TGenericReinf::getInstance().database());
    // Assumed until a receipt proves otherwise. This is justified because the query has succeeded
    // by now; a failed one does not reach this line.
    r.desfecho = Desfecho::NaoRecebido;
    for (const auto& e : recebidos) {
        // The query returns receipts by taxpayer and period, so those of other sends can be among
        // them. An empty id must be skipped first: find would locate it at position 0 and any
        // receipt would pass as this row's.
        if (e.id.empty() || idDocumento.find(e.id) == std::string::npos)
            continue;
        r.desfecho = Desfecho::Autorizado;
        r.protocolo = e.protocolo;
        r.recibo = e.recibo;
        r.mensagens.push_back({"", "Recebido pela Receita com o recibo " + e.recibo +
                                       " (verificado pela consulta de recibos após um envio sem resposta).", ""});
    }
    if (r.desfecho == Desfecho::NaoRecebido)
        r.mensagens.push_back({"", "O envio sem resposta (documento " + idDocumento +
                                       ") não chegou à Receita; o evento será enviado de novo.", ""});
    RegistroResultado::registrar(r);
    return r;
}

// Gives the outcome as a number for callers that do not use the full result. A rejected document
// that has not changed is not sent again, and exceptions of the send pass through.
int TTransmissor::enviarEvento(double pIdEvento) { return transmitir(pIdEvento).status(); }

// Any failure becomes -1 and its message is lost here; consultarProtocolo does the same work and
// lets the exception through for callers that need the reason.
int TTransmissor::consultar(const std::string& pNumeroProtocolo, double pIdEvento)
{
    try {
        return consultarProtocolo(pNumeroProtocolo, pIdEvento).status();
    } catch (const std::exception&) {
        return -1;
    }
}

TClassTrib TTransmissor::tipoClassificacaoTributaria(int pTipo)
{
    // A table instead of a cast, because the codes have gaps: 5 and 12, for example, are absent
    // and end in the exception. A new classification needs its own line here.
    static const std::pair<int, TClassTrib> tabela[] = {
        {0, TClassTrib::ct00},  {1, TClassTrib::ct01},  {2, TClassTrib::ct02},  {3, TClassTrib::ct03},
        {4, TClassTrib::ct04},  {6, TClassTrib::ct06},  {7, TClassTrib::ct07},  {8, TClassTrib::ct08},
        {9, TClassTrib::ct09},  {10, TClassTrib::ct10}, {11, TClassTrib::ct11}, {13, TClassTrib::ct13},
        {14, TClassTrib::ct14}, {21, TClassTrib::ct21}, {22, TClassTrib::ct22}, {60, TClassTrib::ct60},
        {70, TClassTrib::ct70}, {80, TClassTrib::ct80}, {85, TClassTrib::ct85}, {99, TClassTrib::ct99}};
    for (const auto& [codigo, valor] : tabela)
        if (codigo == pTipo)
            return valor;
    throw std::runtime_error("Classificação tributária inválida: " + std::to_string(pTipo));
}

TindSusp TTransmissor::indicativoDeSuspencao(int pTipo)
{
    // The position in this list becomes the value of TindSusp, so the order must match the
    // enumeration: code 5 is at index 4, 8 at index 5 and 92 at index 12. Inserting a code in the
    // middle shifts all those after it.
    static const int codigos[] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 90, 92};
    for (std::size_t i = 0; i < std::size(codigos); ++i)
        if (codigos[i] == pTipo)
            return static_cast<TindSusp>(i);
    throw std::runtime_error("Indicativo de suspensão inválido: " + std::to_string(pTipo));
}

} // namespace kalvo::reinf
