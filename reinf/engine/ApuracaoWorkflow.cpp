/*
 * Moves one apuração through its situations: open ("AB"), closed ("FE"), closings sent but not all
 * authorised ("PR") and sent ("EV"), with reopening as the way back to "AB". Each operation reads
 * the situation from the database and refuses to run when it does not fit. The ones that talk to
 * the authority then take a send lock, route the transmitter's notices into a summary and collect
 * results in a RemessaEventos. Sending and consulting run through executar, which afterwards
 * derives the new situation from the latest R-2099 and R-4099 rows, even when a step failed.
 */
#include "reinf/engine/ApuracaoWorkflow.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/TransactionGuard.h"
#include "db/Value.h"
#include "reinf/engine/ErroReinf.h"
#include "reinf/engine/FamiliaEvento.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TReinfApuracao.h"
#include "reinf/engine/TTransmissor.h"
#include "reinf/engine/TravaEnvio.h"

#include <algorithm>

namespace kalvo::reinf {

namespace {

using Codigo = ErroReinf::Codigo;
using Desfecho = ResultadoTransmissao::Desfecho;

// The tables a computation rewrites in bulk. A month adds thousands of unsent events and lines at once: until
// the planner's statistics know them, PostgreSQL plans the send's reads from the wrong index (one event took
// 20 times as long until autovacuum happened to analyse the tables).
const std::vector<std::string>& tabelasApuradas()
{
    // Built on the first call and returned by reference afterwards. A table that a computation
    // fills in bulk has to be listed here, or apurar and fechar will not refresh its statistics.
    static const std::vector<std::string> tabelas = {
        "kalvo_fis.reinf_evento", "kalvo_fis.reinf_servicos_tomados", "kalvo_fis.reinf_2055",
        "kalvo_fis.reinf_2055_aquisicao", "kalvo_fis.reinf_4010", "kalvo_fis.reinf_4020"};
    return tabelas;
}

// The instance methods take their connection from here; the functions with a database parameter
// use the one their caller passes.
db::Database& banco() { return TGenericReinf::getInstance().database(); }

// Keys are doubles, and std::to_string would show 12 as 12.000000 in a message, so the text comes
// from db::Value.
std::string textoId(double id) { return db::Value(id).asString(); }

// Takes the apuração back to "AB" and erases both the closing and the transmission stamps. It
// opens no transaction; reabrir wraps each call in its own guard.
void limparFechamento(db::Database& database, double id)
{
    db::Query q(database);
    q.setSql("UPDATE kalvo_fis.reinf_apuracao SET situacao = 'AB', usuario_fechamento = NULL, "
             "data_fechamento = NULL, usuario_transmissao = NULL, data_transmissao = NULL "
             "WHERE id_reinf_apuracao = :id");
    q.param("id") = id;
    q.execSql();
}

// The transmitter's notices go into the summary while the operation runs.
class AvisosNoResumo {
public:
    // The callback holds a reference to the summary, so the summary must be declared before this
    // object and outlive it, as it does in each method here.
    explicit AvisosNoResumo(ResumoTransmissao& resumo)
    {
        TTransmissor::getInstance().definirAvisos([&resumo](const std::string& a) { resumo.avisos.push_back(a); });
    }
    // The transmitter is a singleton and lives on after the summary is gone: a callback left in
    // place would write through a dangling reference. The callback is cleared, not restored, so
    // two of these objects must not be nested.
    ~AvisosNoResumo() { TTransmissor::getInstance().definirAvisos({}); }
    // A copy's destructor would clear the callback while the first object still needs it.
    AvisosNoResumo(const AvisosNoResumo&) = delete;
    AvisosNoResumo& operator=(const AvisosNoResumo&) = delete;
};

// Whether the series of the event type (R-2000 or R-4000) is closed at the authority.
bool serieFechada(const TReinfApuracao& reinf, const std::string& tipo)
{
    // rfind with position 0 is a prefix test: "R4010" and "R4099" look at the R-4099 closing, and
    // every other type falls to the R-2000 one.
    return tipo.rfind("R4", 0) == 0 ? reinf.PossuiFechamento4099Autorizado() : reinf.PossuiFechamentoAutrorizado();
}

// Formats a list to follow a sentence that ends in a colon: each entry starts with its own line
// break, and an empty list gives an empty text. With 23 lines and a limit of 20 it prints 20 and
// then "... e mais 3 evento(s).".
std::string juntar(const std::vector<std::string>& linhas, std::size_t limite)
{
    std::string r;
    for (std::size_t i = 0; i < linhas.size() && i < limite; ++i)
        r += "\n- " + linhas[i];
    if (linhas.size() > limite)
        r += "\n- ... e mais " + std::to_string(linhas.size() - limite) + " evento(s).";
    return r;
}

} // namespace

ApuracaoWorkflow::ApuracaoWorkflow(TReinfApuracao& reinf) : reinf_(reinf) {}

// Queries the database on every call instead of caching, so a method can call it again after its
// own updates and report the stored result.
std::string ApuracaoWorkflow::situacao() const
{
    db::Query q(banco());
    q.setSql("SELECT situacao FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id");
    q.param("id") = reinf_.idApuracaoReinf();
    q.open();
    if (q.eof())
        throw ErroReinf(Codigo::Configuracao, "Apuração " + textoId(reinf_.idApuracaoReinf()) + " não encontrada.");
    return q.field("situacao").asString();
}

// Uses nothing but the event's row, no member of the workflow. An unknown event throws, so a
// caller never gets a key of 0 for a missing row.
double ApuracaoWorkflow::apuracaoDoEvento(db::Database& database, double pIdEvento)
{
    db::Query q(database);
    q.setSql("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id");
    q.param("id") = pIdEvento;
    q.open();
    if (q.eof())
        throw ErroReinf(Codigo::Configuracao, "Evento " + textoId(pIdEvento) + " não encontrado.");
    return q.field("id_reinf_apuracao").asDouble();
}

// Recomputes the chosen families of an open apuração without changing its situation. Each family
// is run through the member pointer its FamiliaEvento entry holds.
void ApuracaoWorkflow::apurar(const std::vector<EnumTipoEvento>& pFamilias)
{
    db::Database& database = banco();
    if (situacao() != "AB")
        throw ErroReinf(Codigo::Configuracao,
                        "A apuração não está aberta: somente uma apuração aberta pode ser apurada.");
    // All families are checked before the first is computed, so a refusal of the last one leaves
    // the earlier ones untouched as well.
    for (EnumTipoEvento tipo : pFamilias) {
        const FamiliaEvento& f = familiaEvento(tipo);
        if (f.origem != FamiliaEvento::Origem::DocumentosErp)
            throw ErroReinf(Codigo::Configuracao, std::string("Os eventos ") + f.rotulo +
                                                      " não são apurados dos documentos do ERP.");
        if (serieFechada(reinf_, TGenericReinf::tipoEventoStr(tipo)))
            throw ErroReinf(Codigo::Configuracao, std::string("O período dos eventos ") + f.rotulo +
                                                      " está fechado na Receita: reabra a apuração antes de apurar.");
    }
    // One guard around all families: if the second computation throws, the rows of the first go
    // too.
    db::TransactionGuard transacao(database);
    for (EnumTipoEvento tipo : pFamilias)
        (reinf_.*familiaEvento(tipo).apurar)();
    // Comes after the last computation, so that the statistics take in the rows all the families
    // have just written.
    database.refreshStatistics(tabelasApuradas());
    transacao.commit();
}

// Recomputes the closing families, validates every pending document and only then sets "FE", the
// situation enviar requires.
void ApuracaoWorkflow::fechar()
{
    db::Database& database = banco();
    const std::string atual = situacao();
    if (atual != "AB")
        throw ErroReinf(Codigo::Configuracao,
                        "Somente uma apuração aberta pode ser fechada (situação atual: " + atual + ").");
    // An apuração returns to "AB" as soon as its reopening is received, which may be before it is
    // authorised. Without this check it could be closed again while the authority still holds the
    // period closed.
    if (reinf_.possuiReaberturaPendente())
        throw ErroReinf(Codigo::Configuracao,
                        "A reabertura do período enviada à Receita ainda não foi autorizada: consulte-a (ou reabra "
                        "de novo, se foi rejeitada) antes de fechar a apuração.");
    // One transaction: when any computation fails, or a document would not pass, none of the events written
    // and not the situation change remain.
    db::TransactionGuard transacao(database);
    for (EnumTipoEvento tipo : familiasDoFechamento())
        (reinf_.*familiaEvento(tipo).apurar)();
    // The validation reads every pending event's document, as the send does after it.
    database.refreshStatistics(tabelasApuradas());
    // Runs inside the transaction, on the rows just computed. Throwing below leaves the guard
    // uncommitted, which undoes the computation along with the closing.
    const std::vector<std::string> problemas = reinf_.validarPendentes();
    // The message gives the full count but lists at most 20: with 35 problems it says 35, shows 20
    // and ends with "... e mais 15 evento(s).".
    if (!problemas.empty())
        throw ErroReinf(Codigo::Configuracao,
                        "A apuração não foi fechada: " + std::to_string(problemas.size()) +
                            " evento(s) não passariam na validação da Receita. Corrija-os e feche de novo:" +
                            juntar(problemas, 20));
    db::Query q(database);
    q.setSql("UPDATE kalvo_fis.reinf_apuracao SET situacao = 'FE', usuario_fechamento = :usuario, "
             "data_fechamento = :data WHERE id_reinf_apuracao = :id");
    q.param("usuario") = db::SharedRoutines::DatabaseUser(database);
    q.param("data") = db::SharedRoutines::ServerDateTime(database);
    q.param("id") = reinf_.idApuracaoReinf();
    q.execSql();
    transacao.commit();
}

// Nothing here displays this text. The caller shows it and, on a yes, calls reabrir with
// pConfirmado true.
const char* ApuracaoWorkflow::perguntaReabertura()
{
    return "ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo irá realizar a reabertura do "
           "Reinf na Receita\rDeseja Continuar?";
}

// Has two paths. A closed apuração ("FE") is undone locally, with no confirmation and no
// transmission. A sent one ("EV"), or an open one whose reopening must go again, needs
// confirmation and sends reopening events to the authority.
ApuracaoWorkflow::ResultadoReabertura ApuracaoWorkflow::reabrir(bool pConfirmado, const Andamento& pAndamento)
{
    db::Database& database = banco();
    const double id = reinf_.idApuracaoReinf();
    ResultadoReabertura resultado;
    const std::string atual = situacao();
    resultado.resumo.situacaoAnterior = atual;
    // The undo and the return to "AB" share one transaction, so the apuração cannot end up open
    // with its closing only half undone.
    if (atual == "FE") {
        db::TransactionGuard transacao(database);
        reinf_.reabrirApuracao();
        limparFechamento(database, id);
        transacao.commit();
        resultado.estado = Reabertura::Desfeita;
        resultado.resumo.situacao = "AB";
        return resultado;
    }
    // A reopening rejected (or refused) after the apuração went back to "AB" is sent again by a new reopening.
    const bool reenviar = atual == "AB" && reinf_.possuiReaberturaAReenviar();
    // "PR" is refused as well: a reopening is sent only for an apuração already in "EV", or for a
    // repeat from "AB".
    if (atual != "EV" && !reenviar)
        throw ErroReinf(Codigo::Configuracao,
                        "Somente uma apuração fechada ou enviada pode ser reaberta (situação atual: " + atual + ").");
    // Returns before the lock and before anything is written, with estado left at its initial
    // value, so the caller can ask and call again.
    if (!pConfirmado)
        return resultado;

    // Held until the method returns, which covers computing, sending and the update of the
    // situation.
    TravaEnvio trava(database, id);
    ResumoTransmissao& resumo = resultado.resumo;
    AvisosNoResumo avisos(resumo);
    // A reopening is the user's explicit request: rows the authority rejected before go again as they are.
    RemessaEventos remessa(id, pAndamento, true);
    try {
        // Keep this first: enviar, consultar and excluir also call recuperarEnvios before touching
        // their own events.
        reinf_.recuperarEnvios(remessa);
        {
            // The reopening rows are committed before they go: an answer lost or a failure after the send never
            // takes them back, and a second reopening sends these instead of computing others.
            db::TransactionGuard transacao(database);
            reinf_.gerarReabertura();
            transacao.commit();
        }
        reinf_.enviarReabertura(remessa);
    } catch (const std::exception& e) {
        // Leaving here skips limparFechamento, so the apuração keeps its situation and the
        // reopening can be tried again.
        throw ErroReinf::de(e, "A reabertura não foi concluída. ");
    }
    // The results are copied here and not by executar, because executar only moves the situation
    // forward and a reopening moves it back.
    resumo.resultados = remessa.resultados();
    resumo.cancelada = remessa.cancelada();
    // Status 1 counts as not accepted. One such row is enough to keep the situation, even if the
    // other series' reopening was received.
    std::vector<std::string> recusas;
    for (const auto& r : resumo.resultados)
        if (r.status() == 1)
            recusas.push_back(r.tipoEvento + ", evento " + textoId(r.idEvento) + ": " + r.textoMensagens());
    if (!recusas.empty())
        throw ErroReinf(Codigo::Geral, "A Receita não aceitou a reabertura do período; a apuração continua " +
                                           std::string(atual == "EV" ? "enviada" : "aberta") +
                                           ". Corrija o motivo e reabra de novo:" + juntar(recusas, 20));
    // Every reopening row was received (authorised or in processing): the period is being reopened at the
    // authority and the apuração is open again; consultations settle the rows still in processing.
    if (!resumo.cancelada) {
        // On a repeated reopening the apuração is already "AB" and this writes the same values
        // again. After a cancelled run it is skipped, and the old situation stays.
        db::TransactionGuard transacao(database);
        limparFechamento(database, id);
        transacao.commit();
        resultado.estado = Reabertura::Enviada;
    }
    resumo.situacao = situacao();
    return resultado;
}

// Sends the events of a closed apuração. "PR" is accepted too, so that a send whose closings are
// not all authorised can be continued.
ResumoTransmissao ApuracaoWorkflow::enviar(const Andamento& pAndamento, bool pReenviarRejeitados)
{
    db::Database& database = banco();
    const double id = reinf_.idApuracaoReinf();
    ResumoTransmissao resumo;
    resumo.situacaoAnterior = situacao();
    if (resumo.situacaoAnterior != "FE" && resumo.situacaoAnterior != "PR")
        throw ErroReinf(Codigo::Configuracao, "Somente uma apuração fechada pode ser enviada (situação atual: " +
                                                  resumo.situacaoAnterior + ").");
    TravaEnvio trava(database, id);
    AvisosNoResumo avisos(resumo);
    RemessaEventos remessa(id, pAndamento, pReenviarRejeitados);
    // The steps go in as a lambda so that executar can update the situation whether they finish or
    // throw.
    executar(resumo, remessa, [&] {
        reinf_.recuperarEnvios(remessa);
        reinf_.enviarApuracao(remessa);
    });
    return resumo;
}

// Asks the authority for the outcome of the events in processing ('P'). No situation is refused:
// in an open apuração it settles reopenings and exclusions, and atualizarSituacao leaves "AB"
// alone. An empty pTipo takes every event type.
ResumoTransmissao ApuracaoWorkflow::consultar(const Andamento& pAndamento, const std::string& pTipo)
{
    db::Database& database = banco();
    const double id = reinf_.idApuracaoReinf();
    ResumoTransmissao resumo;
    resumo.situacaoAnterior = situacao();
    TravaEnvio trava(database, id);
    AvisosNoResumo avisos(resumo);
    RemessaEventos remessa(id, pAndamento);
    // Events first, the closings last: a closing's outcome depends on the events before it. The rows of one
    // batch are consulted together, by the batch's protocol, in the order of their first row.
    struct Lote {
        std::string protocolo;
        bool fechamento = false;
        std::vector<TTransmissor::LinhaLote> linhas;
    };
    std::vector<Lote> lotes;
    {
        db::Query q(database);
        // The CASE sorts R-2099 and R-4099 after all other events whatever their keys; within each
        // group the order is by key.
        q.setSql("SELECT id_reinf_evento, tipo_evento, numero_protocolo, id_documento_envio "
                 "FROM kalvo_fis.reinf_evento "
                 "WHERE id_reinf_apuracao = :id AND situacao_rfb = 'P' AND (:tipo = '' OR tipo_evento = :tipo) "
                 "ORDER BY CASE WHEN tipo_evento IN ('R2099', 'R4099') THEN 1 ELSE 0 END, id_reinf_evento");
        q.param("id") = id;
        q.param("tipo") = pTipo;
        for (q.open(); !q.eof(); q.next()) {
            const double evento = q.field("id_reinf_evento").asDouble();
            const std::string tipo = q.field("tipo_evento").asString();
            const std::string protocolo =
                q.field("numero_protocolo").isNull() ? std::string() : q.field("numero_protocolo").asString();
            const bool fechamento = tipo == "R2099" || tipo == "R4099";
            // Protocol and kind must both match, so closings never join a batch of ordinary
            // events. Rows 10, 11 and 12 with protocols A, B and A give batch A with 10 and 12,
            // then batch B with 11. Rows without a protocol gather in a batch with an empty one,
            // refused further down.
            auto lote = std::find_if(lotes.begin(), lotes.end(), [&](const Lote& l) {
                return l.protocolo == protocolo && l.fechamento == fechamento;
            });
            if (lote == lotes.end())
                lote = lotes.insert(lotes.end(), Lote{protocolo, fechamento, {}});
            lote->linhas.push_back({evento, tipo,
                                    TTransmissor::idsDoEnvio(q.field("id_documento_envio").isNull()
                                                                 ? std::string()
                                                                 : q.field("id_documento_envio").asString())});
        }
    }
    // Counts events, not batches, because progress is reported per event.
    int emProcessamento = 0;
    for (const auto& l : lotes)
        emProcessamento += static_cast<int>(l.linhas.size());
    executar(resumo, remessa, [&] {
        reinf_.recuperarEnvios(remessa);
        // With nothing in processing the transmitter is not configured, but the recovery above and
        // the situation update in executar still run.
        if (!lotes.empty()) {
            TTransmissor::getInstance().configurarTransmissor(id);
            remessa.definirPrevistos(emProcessamento);
        }
        for (const auto& l : lotes) {
            // Progress per event; the user may stop between batches.
            bool continuar = true;
            // Once the user stops, the short circuit skips the remaining calls, and the batch is
            // not consulted at all: a batch goes whole or not at all.
            for (const auto& linha : l.linhas)
                continuar = continuar && remessa.continuar(TGenericReinf::tipoEvento(linha.tipoEvento));
            if (!continuar)
                break;
            // Without a protocol there is nothing to ask for. The exception ends the consultation,
            // and executar still updates the situation from what earlier batches recorded.
            if (l.protocolo.empty())
                throw ErroReinf(Codigo::Geral, "O evento " + textoId(l.linhas.front().idEvento) + " (" +
                                                   l.linhas.front().tipoEvento +
                                                   ") está em processamento sem número de protocolo: não pode ser "
                                                   "consultado. Favor consultar o administrador do sistema.");
            // An event without an answer is not stored, so it does not appear among the results of
            // this run.
            for (ResultadoTransmissao& r : TTransmissor::getInstance().consultarLote(l.protocolo, l.linhas))
                if (r.desfecho != Desfecho::SemResposta)
                    remessa.guardar(std::move(r));
        }
    });
    return resumo;
}

// Asks the authority to delete one authorised event. The apuração must be open and the event's
// series not closed there; the exclusion is committed before it is sent.
ResumoTransmissao ApuracaoWorkflow::excluir(double pIdEvento, const Andamento& pAndamento)
{
    db::Database& database = banco();
    const double id = reinf_.idApuracaoReinf();
    db::Query q(database);
    // Filtering by apuração too makes an event of another one count as not found.
    q.setSql("SELECT tipo_evento, situacao_rfb FROM kalvo_fis.reinf_evento "
             "WHERE id_reinf_evento = :id AND id_reinf_apuracao = :apuracao");
    q.param("id") = pIdEvento;
    q.param("apuracao") = id;
    q.open();
    if (q.eof())
        throw ErroReinf(Codigo::Configuracao, "Evento " + textoId(pIdEvento) + " não encontrado nesta apuração.");
    const std::string tipo = q.field("tipo_evento").asString();
    const std::string situacaoEvento = q.field("situacao_rfb").isNull() ? "" : q.field("situacao_rfb").asString();
    q.close();
    if (situacaoEvento != "A")
        throw ErroReinf(Codigo::Configuracao, "Somente um evento autorizado pela Receita pode ser excluído.");
    if (situacao() != "AB")
        throw ErroReinf(Codigo::Configuracao, "A apuração não está aberta: reabra-a antes de excluir eventos.");
    if (serieFechada(reinf_, tipo))
        throw ErroReinf(Codigo::Configuracao,
                        "O período deste evento está fechado na Receita: reabra a apuração antes de excluir.");

    ResumoTransmissao resumo;
    resumo.situacaoAnterior = "AB";
    TravaEnvio trava(database, id);
    AvisosNoResumo avisos(resumo);
    RemessaEventos remessa(id, pAndamento);
    reinf_.recuperarEnvios(remessa);
    {
        // Committed before the send, so a failure while sending does not take the prepared
        // exclusion back.
        db::TransactionGuard transacao(database);
        reinf_.prepararExclusao(pIdEvento);
        transacao.commit();
    }
    reinf_.enviarExclusoes(remessa);
    // executar is not used: the apuração is open, and atualizarSituacao would not change its
    // situation.
    resumo.resultados = remessa.resultados();
    resumo.cancelada = remessa.cancelada();
    resumo.situacao = situacao();
    return resumo;
}

// Counts in one pass what still stands between the apuração and a finished send. Authorised
// events, and closings in processing, add to none of the situation counters.
ApuracaoWorkflow::Pendencias ApuracaoWorkflow::pendencias() const
{
    Pendencias p;
    db::Query q(banco());
    q.setSql("SELECT tipo_evento, situacao_rfb, rejeitado, tentativa_pendente FROM kalvo_fis.reinf_evento "
             "WHERE id_reinf_apuracao = :id");
    q.param("id") = reinf_.idApuracaoReinf();
    for (q.open(); !q.eof(); q.next()) {
        const std::string tipo = q.field("tipo_evento").asString();
        // A null situation counts as not sent.
        const std::string s = q.field("situacao_rfb").isNull() ? "NE" : q.field("situacao_rfb").asString();
        const bool fechamento = tipo == "R2099" || tipo == "R4099";
        // Independent of the chain below, so one event can raise several counters: an R4010 in
        // "NE", rejected and with a pending attempt, adds to tentativasSemResposta, naoEnviados
        // and rejeitados. rejeitados is therefore a part of naoEnviados, not an addition to it.
        if (q.field("tentativa_pendente").asDouble() == 1)
            ++p.tentativasSemResposta;
        if (fechamento && s == "NE")
            ++p.fechamentosPendentes;
        else if (!fechamento && s == "P")
            ++p.emProcessamento;
        else if (!fechamento && s == "NE") {
            ++p.naoEnviados;
            if (q.field("rejeitado").asDouble() == 1)
                ++p.rejeitados;
        }
    }
    return p;
}

void ApuracaoWorkflow::executar(ResumoTransmissao& pResumo, RemessaEventos& pRemessa,
                                const std::function<void()>& pPassos) const
{
    try {
        pPassos();
    } catch (...) {
        // What was recorded before the failure still moves the situation forward.
        atualizarSituacao(pResumo);
        // A bare throw passes on the original exception with its type intact.
        throw;
    }
    // Copied only when the steps finish; after a failure the caller gets the exception and no
    // summary.
    pResumo.resultados = pRemessa.resultados();
    pResumo.cancelada = pRemessa.cancelada();
    atualizarSituacao(pResumo);
}

// Derives the situation from the latest closing of each series. From "FE", R-2099 authorised (0)
// and R-4099 in processing (2) combine to 2 and give "PR"; once both are authorised the result is
// 0 and gives "EV".
void ApuracaoWorkflow::atualizarSituacao(ResumoTransmissao& pResumo) const
{
    db::Database& database = banco();
    const double id = reinf_.idApuracaoReinf();
    const std::string atual = situacao();
    const int resultado = resultadoCombinado(situacaoUltimoFechamento(database, teR2099, id),
                                             situacaoUltimoFechamento(database, teR4099, id));
    // Only forward: "FE" -> "PR" -> "EV". An open apuração (reopened, or with its reopening in processing) and a
    // sent one stay as they are.
    if ((atual == "FE" && (resultado == 0 || resultado == 2)) || (atual == "PR" && resultado == 0)) {
        db::Query q(database);
        // The transmission date is that of the latest closing authorised or in processing, not the
        // moment of this update. If there is none, registrarTransmissao falls back to today for a
        // zero date.
        q.setSql("SELECT max(data_transmissao) AS data FROM kalvo_fis.reinf_evento "
                 "WHERE id_reinf_apuracao = :id AND tipo_evento IN ('R2099', 'R4099') AND situacao_rfb IN ('A', 'P')");
        q.param("id") = id;
        q.open();
        const db::DateTime data = q.field("data").isNull() ? db::DateTime{} : q.field("data").asDateTime();
        q.close();
        registrarTransmissao(database, id, resultado, data);
    }
    // For an open apuração the closings may belong to the period before its reopening, so no
    // result is reported.
    pResumo.resultado = atual == "AB" ? -1 : resultado;
    pResumo.situacao = situacao();
}

// Combines the two closings, where 0 is authorised, 1 not sent and 2 in between. The order of the
// tests is the rule: (0, 0) gives 0, (1, 2) gives 1 because an unsent closing outweighs one in
// processing, and (0, 2) gives 2.
int ApuracaoWorkflow::resultadoCombinado(int pStatus1, int pStatus2)
{
    if (pStatus1 < 0 || pStatus2 < 0)
        return -1;
    // The sum is a valid test for "both zero" only because negative values have already returned.
    if (pStatus1 + pStatus2 == 0)
        return 0;
    if (pStatus1 == 1 || pStatus2 == 1)
        return 1;
    if (pStatus1 == 2 || pStatus2 == 2)
        return 2;
    return -1;
}

int ApuracaoWorkflow::situacaoUltimoFechamento(db::Database& database, EnumTipoEvento pEvento, double pIdApuracao)
{
    const std::string tipo = (pEvento == teR2099 || pEvento == teR4099) ? TGenericReinf::tipoEventoStr(pEvento)
                                                                         : std::string();
    db::Query q(database);
    // Looks only at the closing with the highest key, so an older one that was replaced has no
    // say. Rows with reabertura other than 0 are left out.
    q.setSql("SELECT CASE r.situacao_rfb WHEN 'A' THEN 0 WHEN 'NE' THEN 1 ELSE 2 END AS status "
             "FROM kalvo_fis.reinf_evento r WHERE r.id_reinf_evento IN "
             "(SELECT MAX(x.id_reinf_evento) FROM kalvo_fis.reinf_evento x "
             "WHERE x.id_reinf_apuracao = :p_id_reinf_apuracao AND x.tipo_evento = :p_evento AND x.reabertura = 0)");
    q.param("p_id_reinf_apuracao") = pIdApuracao;
    q.param("p_evento") = tipo;
    q.open();
    // A series without a closing row counts as not sent, which keeps the apuração from reaching
    // "PR" or "EV".
    if (q.eof())
        return 1;
    return static_cast<int>(q.field("status").asDouble());
}

// Writes "EV" for 0 and "PR" for 2; other results change nothing. The step from "PR" to "EV"
// overwrites the user and date recorded for "PR".
void ApuracaoWorkflow::registrarTransmissao(db::Database& database, double pIdApuracao, int pResultado,
                                            const db::DateTime& pDataTransmissao)
{
    if (pResultado != 0 && pResultado != 2)
        return;
    const db::DateTime data = pDataTransmissao.isZero() ? db::DateTime::today() : pDataTransmissao;
    db::Query q(database);
    q.setSql("UPDATE kalvo_fis.reinf_apuracao SET situacao = :situacao, usuario_transmissao = :usuario, "
             "data_transmissao = :data WHERE id_reinf_apuracao = :id");
    q.param("situacao") = std::string(pResultado == 0 ? "EV" : "PR");
    q.param("usuario") = db::SharedRoutines::DatabaseUser(database);
    q.param("data") = data;
    q.param("id") = pIdApuracao;
    q.execSql();
}

} // namespace kalvo::reinf
