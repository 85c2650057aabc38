#include "reinf/engine/TTransmissor.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "reinf/documents/Certificate.h"
#include "reinf/documents/TRetConsulta.h"
#include "reinf/documents/TRetEnvioLote.h"
#include "reinf/documents/TWebServices.h"
#include "reinf/engine/ReinfSettings.h"
#include "reinf/engine/TGenericReinf.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kalvo::reinf {

namespace {

constexpr int kPrimeiroLayout2x = 5;

std::string somenteDigitos(const std::string& texto)
{
    std::string r;
    for (char c : texto)
        if (std::isdigit(static_cast<unsigned char>(c)))
            r += c;
    return r;
}

std::string maiusculas(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return texto;
}

// "2026-09-01T10:20:30-03:00" (or with a space) -> DateTime; anything unreadable -> zero (the register then
// stores today's date).
db::DateTime dataIso(const std::string& texto)
{
    if (texto.size() < 10)
        return {};
    std::string t = texto.substr(0, std::min<std::size_t>(19, texto.size()));
    if (t.size() > 10 && (t[10] == 'T' || t[10] == 't'))
        t[10] = ' ';
    db::DateTime d{};
    if (!db::DateTime::tryParse(t, d))
        return {};
    return d;
}

std::string juntarLinhas(const std::vector<std::string>& linhas)
{
    std::string r;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (i)
            r += '\r';
        r += linhas[i];
    }
    return r;
}

// State of an event row for a cdRetorno of an event return document.
std::string situacaoPorRetorno(const std::string& cdRetorno)
{
    if (cdRetorno == "0")
        return "A";
    if (cdRetorno == "1")
        return "NE";
    if (cdRetorno == "2")
        return "P";
    return "";
}

int paraInteiro(const std::string& texto, int padrao)
{
    try {
        std::size_t pos = 0;
        int v = std::stoi(texto, &pos);
        return pos == texto.size() ? v : padrao;
    } catch (const std::exception&) {
        return padrao;
    }
}

// The receipt of an authorised event (nrRecArqBase) is what a later exclusion must cite; under the 2.x
// layouts the protocol recorded on the row is the batch's, so the receipt is kept in its own column.
void gravarRecibo(double idEvento, const std::string& recibo)
{
    if (recibo.empty())
        return;
    db::Query q(TGenericReinf::getInstance().database());
    q.setSql("UPDATE kalvo_fis.reinf_evento SET numero_recibo = :recibo WHERE id_reinf_evento = :id");
    q.param("recibo") = recibo;
    q.param("id") = idEvento;
    q.execSql();
}

// Whether a document in the model has the Id of the batch last sent for row idEvento.
bool repeteIdDoEnvioAnterior(TEventos& eventos, double idEvento)
{
    db::Query q(TGenericReinf::getInstance().database());
    q.setSql("SELECT xml_envio FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id");
    q.param("id") = idEvento;
    q.open();
    if (q.eof() || q.field("xml_envio").isNull())
        return false;
    const std::string anterior = q.field("xml_envio").asString();
    bool repete = false;
    eventos.ReinfEventos.ParaCada([&](TReinfEvento& e) {
        repete = repete || (!e.Id.empty() && anterior.find("\"" + e.Id + "\"") != std::string::npos);
    });
    return repete;
}

// Raised inside a consultation when the authority answers MS0008: the status read so far is returned and
// nothing is recorded.
struct ConsultaInterrompida {
    int status;
};

} // namespace

TTransmissor& TTransmissor::getInstance()
{
    static TTransmissor instancia;
    return instancia;
}

TTransmissor::TTransmissor()
    : eventos_(std::make_unique<TEventos>(configuracao_)), webServices_(std::make_unique<TWebServices>())
{
}

TTransmissor::~TTransmissor() = default;

TEventos& TTransmissor::eventos() { return *eventos_; }
const TReinfConfiguracao& TTransmissor::configuracao() const { return configuracao_; }
const ReinfWebServiceSettings& TTransmissor::webServiceSettings() const { return wsSettings_; }

void TTransmissor::configurarTransmissor(double pIdApuracaoReinf)
{
    idApuracao_ = pIdApuracaoReinf;
    db::Database& database = TGenericReinf::getInstance().database();
    db::Query q(database);
    // The layout follows the server's current date (not the apuração's month): the authority accepts only the
    // layout in force on the day of the send.
    q.sql().clear();
    q.sql().add("SELECT e.cgc, e.uf, buscacodigoversaoreinf(" + database.dialect().currentDateTime() + ") AS versao,");
    q.sql().add("       a.ambiente, p.dfe_caminho_certificado, p.dfe_senha_certificado, p.dfe_numero_serie");
    q.sql().add("  FROM kalvo_fis.reinf_apuracao a");
    q.sql().add("  JOIN kalvo_fis.empresa e ON e.codigo_empresa = a.codigo_empresa");
    q.sql().add("  JOIN kalvo_nfe.parametros p ON p.codigo_empresa = a.codigo_empresa");
    q.sql().add(" WHERE a.id_reinf_apuracao = :id");
    q.param("id") = pIdApuracaoReinf;
    q.open();
    if (q.eof())
        throw std::runtime_error("Não foi possivel localizar parametros NFe para a empresa correspondente! Verifique!");

    // The batch identifies the taxpayer by the 14 digits of the CNPJ: a cgc stored with punctuation is cleaned.
    idContribuinte_ = somenteDigitos(q.field("cgc").asString());
    const int ambiente = static_cast<int>(q.field("ambiente").asDouble());
    const int versao = static_cast<int>(q.field("versao").asDouble());
    uf_ = q.field("uf").asString();
    const std::string caminho = q.field("dfe_caminho_certificado").asString();
    std::error_code ec;
    if (caminho.empty() || !std::filesystem::is_regular_file(caminho, ec))
        throw std::runtime_error("Certificado não encontrado (" + caminho + ")! Verifique!");
    if (versao < 0 || versao > static_cast<int>(TVersaoReinf::v2_01_02))
        throw std::runtime_error("Versão de leiaute do EFD-Reinf desconhecida para a data atual: " +
                                 std::to_string(versao));

    auto certificado = Certificate::fromPfxFile(caminho, q.field("dfe_senha_certificado").asString());
    q.close();

    configuracao_.VersaoDF = static_cast<TVersaoReinf>(versao);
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
    webServices_->Configurar(std::move(conexao));
}

void TTransmissor::limparTransmissor() { eventos_->Clear(); }

int TTransmissor::enviarEvento(double pIdEvento)
{
    int resultado = -1;
    if (eventos_->Count() == 0)
        return resultado;
    if (!configuracao_.Certificado)
        throw std::runtime_error("Transmissor não configurado: chame a configuração da apuração antes de enviar.");

    // AssinarEventos: generate, sign and validate; then the batch send. Errors here reach the caller and
    // nothing is recorded on the row.
    eventos_->GerarXMLs();
    // An event's Id carries the second it was generated in and the row's key: a row sent again within the
    // same second as its previous send (a rejection corrected at once) would repeat the Id, which the
    // authority refuses as already received. The documents then wait for the next second and are made anew.
    if (repeteIdDoEnvioAnterior(*eventos_, pIdEvento)) {
        const auto agora = std::chrono::system_clock::now();
        std::this_thread::sleep_until(std::chrono::floor<std::chrono::seconds>(agora) + std::chrono::milliseconds(1010));
        eventos_->ReinfEventos.ParaCada([](TReinfEvento& e) { e.Id.clear(); });
        eventos_->GerarXMLs();
    }
    std::vector<std::string> assinados;
    eventos_->ReinfEventos.ParaCada([&](TReinfEvento& e) { assinados.push_back(e.XML); });
    webServices_->EnvioLote.Enviar(assinados);

    const bool layout2x = static_cast<int>(configuracao_.VersaoDF) >= kPrimeiroLayout2x;
    TGenericReinf& registro = TGenericReinf::getInstance();
    std::string xmlEnviado, xmlRetorno, protocolo, situacao = "NE";
    db::DateTime data{};
    const TRetEnvioLote& ret = webServices_->EnvioLote.RetEnvioLote;
    // What the answer says is collected without letting a reading problem lose the send: the row records
    // whatever was gathered.
    try {
        xmlEnviado = webServices_->EnvioLote.Lote();
        xmlRetorno = webServices_->EnvioLote.RetWS();
        if (xmlRetorno.empty())
            xmlRetorno = webServices_->EnvioLote.RetornoWS();
        data = db::SharedRoutines::ServerDateTime(registro.database());
        if (!webServices_->EnvioLote.RetWS().empty()) {
            protocolo = ret.dadosRecepcaoLote.protocoloEnvio;
            if (layout2x)
                situacao = "P";
        }
    } catch (const std::exception&) {
    }

    if (ret.evento.empty()) {
        if (!xmlRetorno.empty()) {
            ultimaMensagem_ = xmlRetorno;
            ultimoProtocolo_ = protocolo;
            ultimaData_ = data;
            registro.atualizarEvento(pIdEvento, protocolo, xmlRetorno, data, xmlEnviado, xmlRetorno, situacao);
        }
        // The asynchronous answer only carries the protocol: the immediate consultation's status is the
        // outcome, authorised (0) included; otherwise an event authorised at once would read as "no answer".
        if (layout2x && !protocolo.empty()) {
            try {
                int r = consultar(protocolo, pIdEvento);
                if (r >= 0)
                    resultado = r;
            } catch (const std::exception&) {
            }
        }
        return resultado;
    }

    for (const auto& evento : ret.evento) {
        std::string protocoloEvento, mensagem;
        const TEvtTotal& total = evento.evtTotal;
        const std::string& cd = total.IdeStatus.cdRetorno;
        db::DateTime dataEvento = dataIso(total.InfoRecEv.dhProcess);
        if (dataEvento.isZero())
            dataEvento = data;
        if (total.InfoRecEv.tpEv == "2099") {
            protocoloEvento = total.InfoRecEv.nrProtEntr;
            if (cd == "2")
                situacao = "P";
            else if (cd == "1")
                situacao = "NE";
        } else {
            protocoloEvento = total.InfoTotal.nrRecArqBase;
            situacao = cd == "0" ? "A" : "NE";
        }
        std::vector<std::string> linhas;
        for (const auto& o : total.IdeStatus.regOcorrs)
            linhas.push_back(o.codResp + " - " + o.dscResp);
        mensagem = juntarLinhas(linhas);
        resultado = paraInteiro(cd, -1);
        ultimaMensagem_ = mensagem;
        ultimoProtocolo_ = protocoloEvento;
        ultimaData_ = dataEvento;
        registro.atualizarEvento(pIdEvento, protocoloEvento, mensagem, dataEvento, xmlEnviado, xmlRetorno, situacao);
        if (situacao == "A")
            gravarRecibo(pIdEvento, total.InfoTotal.nrRecArqBase.empty() ? total.InfoRecEv.nrRecArqBase
                                                                          : total.InfoTotal.nrRecArqBase);
        if (layout2x && !protocoloEvento.empty()) {
            try {
                int r = consultar(protocoloEvento, pIdEvento);
                if (r >= 0)
                    resultado = r;
            } catch (const std::exception&) {
            }
        }
    }
    return resultado;
}

int TTransmissor::consultar(const std::string& pNumeroProtocolo, double pIdEvento)
{
    try {
        webServices_->Consultar.Consultar(pNumeroProtocolo);
    } catch (const std::exception&) {
        return -1;
    }
    int status = -1;
    db::DateTime data{};
    std::string protocolo, situacao, recibo;
    std::vector<std::string> linhas;
    const TConsultar& c = webServices_->Consultar;

    auto ocorrencia = [&](const TregOcorrsCollectionItem& o, bool comLocal) {
        if (o.codResp == "MS0008")
            throw ConsultaInterrompida{status};
        linhas.push_back(o.codResp + " - " + o.dscResp + (comLocal ? " " + o.localErroAviso : std::string()));
    };
    auto documento = [&](const TRetornoEvento& d, const std::string& protocoloDoc, bool comLocal) {
        if (!d.InfoRecEv.nrRecArqBase.empty())
            recibo = d.InfoRecEv.nrRecArqBase;
        status = paraInteiro(d.IdeStatus.cdRetorno, status);
        data = dataIso(d.InfoRecEv.dhProcess);
        protocolo = protocoloDoc.empty() ? pNumeroProtocolo : protocoloDoc;
        situacao = situacaoPorRetorno(d.IdeStatus.cdRetorno);
        for (const auto& o : d.IdeStatus.regOcorrs)
            ocorrencia(o, comLocal);
    };

    try {
        if (static_cast<int>(configuracao_.VersaoDF) < kPrimeiroLayout2x) {
            const TRetornoEvento& r = c.RetConsulta_R5011().evento;
            documento(r, r.InfoRecEv.nrProtEntr, false);
        } else {
            const TRetEnvioLote& lote = c.RetEnvioLote;
            status = lote.Status.cdStatus;
            data = dataIso(lote.dadosRecepcaoLote.dhRecepcao);
            protocolo = lote.dadosRecepcaoLote.protocoloEnvio.empty() ? pNumeroProtocolo
                                                                      : lote.dadosRecepcaoLote.protocoloEnvio;
            switch (status) {
            case 0: situacao = "A"; break;
            case 1:
                // A batch still awaiting processing is in processing, not rejected: the status follows the
                // state, so the closings are consulted again instead of read as refused.
                if (maiusculas(lote.Status.descRetorno).find("AGUARDANDO PROCESSAMENTO") != std::string::npos) {
                    situacao = "P";
                    status = 2;
                } else {
                    situacao = "NE";
                }
                break;
            case 2: situacao = "P"; break;
            case 3: situacao = "NE"; break;
            default: situacao.clear(); break;
            }
            for (const auto& o : lote.Status.Ocorrencias)
                linhas.push_back(o.Codigo + " - " + o.Descricao + " " + o.Localizacao);
            for (const auto& ev : lote.evento) {
                if (!ev.evtTotal.Id.empty())
                    documento(ev.evtTotal, ev.evtTotal.InfoRecEv.nrProtEntr, true);
                if (!ev.evtRet.Id.empty())
                    documento(ev.evtRet, ev.evtRet.InfoRecEv.nrProtLote, true);
            }
            const TRetornoEvento& r9011 = c.RetConsulta_R9011().evento;
            if (!r9011.Id.empty())
                documento(r9011, r9011.InfoRecEv.nrProtEntr, true);
            const TRetornoEvento& r9015 = c.RetConsulta_R9015().evento;
            if (!r9015.Id.empty())
                documento(r9015, r9015.InfoRecEv.nrProtLote, true);
        }
    } catch (const ConsultaInterrompida& i) {
        return i.status;
    } catch (const std::exception&) {
        return -1;
    }

    TGenericReinf::getInstance().atualizarEvento(pIdEvento, protocolo, juntarLinhas(linhas), data, "", "", situacao);
    gravarRecibo(pIdEvento, recibo);
    return status;
}

TClassTrib TTransmissor::tipoClassificacaoTributaria(int pTipo)
{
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
    static const int codigos[] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 90, 92};
    for (std::size_t i = 0; i < std::size(codigos); ++i)
        if (codigos[i] == pTipo)
            return static_cast<TindSusp>(i);
    throw std::runtime_error("Indicativo de suspensão inválido: " + std::to_string(pTipo));
}

} // namespace kalvo::reinf
