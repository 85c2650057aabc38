/*
 * Drives one apuração through its life: the event objects compute their rows, and the sends then
 * pick up whatever rows are pending in the database. Computing and sending are therefore linked
 * through the table rows rather than through values passed between methods. The transmitter and
 * the register are process-wide instances, so operations that send, consult or build documents
 * call configurar first. The familiasEvento() table supplies, for each type, its role, its loader
 * and its exclusion step, which lets the generic methods work without a switch over types.
 */
#include "reinf/engine/TReinfApuracao.h"

#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/StoredProc.h"
#include "db/Value.h"
#include "reinf/engine/ErroReinf.h"
#include "reinf/engine/FamiliaEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TEvento1000.h"
#include "reinf/engine/TEvento1070.h"
#include "reinf/engine/TEvento2010.h"
#include "reinf/engine/TEvento2050.h"
#include "reinf/engine/TEvento2055.h"
#include "reinf/engine/TEvento2060.h"
#include "reinf/engine/TEvento2098.h"
#include "reinf/engine/TEvento2099.h"
#include "reinf/engine/TEvento4010.h"
#include "reinf/engine/TEvento4020.h"
#include "reinf/engine/TEvento4040.h"
#include "reinf/engine/TEvento4080.h"
#include "reinf/engine/TEvento4099.h"
#include "reinf/engine/TEvento9000.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace kalvo::reinf {

namespace {

constexpr int kEsperaFechamentoMs = 3000;

std::string textoId(double id) { return db::Value(id).asString(); }

// A closing that came back in processing with a protocol is consulted once, after the pause.
template <typename Fechamento>
void consultarSeEmProcessamento(Fechamento& fechamento, RemessaEventos& remessa, const TReinfApuracao::Espera& espera)
{
    // A template because the two closing classes are used only through the same four member names.
    // Another status, or an empty protocol, returns at once without the pause.
    if (fechamento.Status() != 2 || fechamento.NumeroProtocolo().empty())
        return;
    espera(kEsperaFechamentoMs);
    ResultadoTransmissao r =
        TTransmissor::getInstance().consultarProtocolo(fechamento.NumeroProtocolo(), fechamento.IdEvento());
    // Without an answer there is nothing to record: the row and the closing object stay as the
    // send left them, and a later consultation can still settle them.
    if (r.desfecho == ResultadoTransmissao::Desfecho::SemResposta)
        return;
    // Must come before guardar, which receives the result by move and leaves r unusable.
    fechamento.registrarResultado(r);
    remessa.guardar(std::move(r));
}

// Whether a reopening row (R-2098, reopening R-4099) meeting `condicao` (a fixed SQL condition) exists.
bool existeReabertura(double idApuracao, const char* condicao)
{
    // The condition is concatenated into the SQL, so it must be constant text from this file and
    // never outside input. One that contains "or" needs its own parentheses; otherwise "and" binds
    // tighter and rows of other apurações would be counted.
    auto q = TGenericReinf::getInstance().getDataSet(
        std::string("select count(*) n from kalvo_fis.reinf_evento\n"
                    " where id_reinf_apuracao = :id_reinf_apuracao\n"
                    "   and (tipo_evento = 'R2098' or (tipo_evento = 'R4099' and reabertura = 1))\n"
                    "   and ") +
        condicao);
    q->param("id_reinf_apuracao") = idApuracao;
    q->open();
    return q->field("n").asDouble() > 0;
}

} // namespace

// Each event object gets the same key, so together they act on one apuração. The default wait
// blocks the calling thread.
TReinfApuracao::TReinfApuracao(double pIdAPuracao)
    : FIdApuracaoReinf(pIdAPuracao),
      espera_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
    FEvento1000 = std::make_unique<TEvento1000>(pIdAPuracao);
    FEvento1070 = std::make_unique<TEvento1070>(pIdAPuracao);
    FEvento2010 = std::make_unique<TEvento2010>(pIdAPuracao);
    FEvento2050 = std::make_unique<TEvento2050>(pIdAPuracao);
    FEvento2055 = std::make_unique<TEvento2055>(pIdAPuracao);
    FEvento2060 = std::make_unique<TEvento2060>(pIdAPuracao);
    FEvento2098 = std::make_unique<TEvento2098>(pIdAPuracao);
    FEvento2099 = std::make_unique<TEvento2099>(pIdAPuracao);
    FEvento4010 = std::make_unique<TEvento4010>(pIdAPuracao);
    FEvento4020 = std::make_unique<TEvento4020>(pIdAPuracao);
    FEvento4040 = std::make_unique<TEvento4040>(pIdAPuracao);
    FEvento4080 = std::make_unique<TEvento4080>(pIdAPuracao);
    FEvento4099 = std::make_unique<TEvento4099>(pIdAPuracao);
    FEvento9000 = std::make_unique<TEvento9000>(pIdAPuracao);
}

// Defined here, where the event classes are complete types: the header only forward-declares them,
// and unique_ptr cannot delete an incomplete type.
TReinfApuracao::~TReinfApuracao() = default;

void TReinfApuracao::definirEspera(Espera espera)
{
    // An empty function is ignored and the current wait kept, since calling an empty std::function
    // throws std::bad_function_call.
    if (espera)
        espera_ = std::move(espera);
}

// The transmitter is shared by the whole process and may still be set up for another apuração,
// which is why operations repeat this instead of configuring once in the constructor.
void TReinfApuracao::configurar() { TTransmissor::getInstance().configurarTransmissor(FIdApuracaoReinf); }

// Overwrites the previous user and date, so the apuração shows only its latest computation.
void TReinfApuracao::registrarApuracao()
{
    db::Database& database = TGenericReinf::getInstance().database();
    db::Query q(database);
    q.setSql("UPDATE kalvo_fis.reinf_apuracao SET usuario_apuracao = :usuario, data_apuracao = :data "
             "WHERE id_reinf_apuracao = :id");
    q.param("usuario") = db::SharedRoutines::DatabaseUser(database);
    q.param("data") = db::SharedRoutines::ServerDateTime(database);
    q.param("id") = FIdApuracaoReinf;
    q.execSql();
}

// In this and the following methods the stamp comes after the computation: if the event object
// throws, registrarApuracao is not reached and the apuração keeps its earlier user and date.
void TReinfApuracao::gerarDadosContribuinteReinf() { FEvento1000->apurarEvento(); registrarApuracao(); }
void TReinfApuracao::gerarProcessosJudiciais() { FEvento1070->apurarEvento(); registrarApuracao(); }
void TReinfApuracao::gerarServicosTomados() { FEvento2010->apurarEvento(); registrarApuracao(); }
void TReinfApuracao::gerarComercializacaoProducao() { FEvento2050->apurarEvento(); registrarApuracao(); }
void TReinfApuracao::gerarAquisicaoProducaoRural() { FEvento2055->apurarEvento(); registrarApuracao(); }
void TReinfApuracao::gerarCPRB() { FEvento2060->apurarEvento(); registrarApuracao(); }
void TReinfApuracao::GerarPagamentosCreditosPessoaFisica() { FEvento4010->ApurarEvento(); registrarApuracao(); }
void TReinfApuracao::GerarPagamentosCreditosPessoaJuridica() { FEvento4020->ApurarEvento(); registrarApuracao(); }
void TReinfApuracao::GerarPagamentosCreditosNaoIdentificados() { FEvento4040->ApurarEvento(); registrarApuracao(); }
void TReinfApuracao::GerarRetencaRecebimento() { FEvento4080->ApurarEvento(); registrarApuracao(); }
void TReinfApuracao::gerarFechamento() { FEvento2099->apurarEvento(); registrarApuracao(); }
void TReinfApuracao::gerarFechamento4099() { FEvento4099->apurarEvento(); registrarApuracao(); }

void TReinfApuracao::excluirServicosTomados()
{
    // The order matters: the second step creates the R-9000 rows and the third sends the pending
    // ones it finds in the table. R-2010 is handled as a whole here, without a row key, unlike the
    // exclusions below.
    configurar();
    FEvento2010->gerarEventoExclusao();
    FEvento9000->enviar();
}

void TReinfApuracao::excluirComercializacaoProducao(double pIdReinfEvento)
{
    // Here and in the four methods that follow, an exception while preparing the row leaves before
    // anything is sent. The send itself is not limited to this key: R-9000 rows still pending from
    // earlier attempts go out as well.
    configurar();
    FEvento2050->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::excluiraAquisicaoProducaoRural(double pIdReinfEvento)
{
    configurar();
    FEvento2055->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::excluirCPRB(double pIdReinfEvento)
{
    configurar();
    FEvento2060->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::ExcluirPagamentosCreditosPessoaFisica(double pIdReinfEvento)
{
    configurar();
    FEvento4010->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::ExcluirPagamentosCreditosPessoaJuridica(double pIdReinfEvento)
{
    configurar();
    FEvento4020->gerarEventoExclusao(pIdReinfEvento);
    FEvento9000->enviar();
}

void TReinfApuracao::prepararExclusao(double pIdReinfEvento)
{
    // Filtering by apuração as well as by key makes a row of another apuração look absent, so it
    // is refused instead of being excluded through the wrong object.
    auto q = TGenericReinf::getInstance().getDataSet(
        "SELECT tipo_evento FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id AND id_reinf_apuracao = :apuracao");
    q->param("id") = pIdReinfEvento;
    q->param("apuracao") = FIdApuracaoReinf;
    q->open();
    if (q->eof())
        throw ErroReinf(ErroReinf::Codigo::Configuracao,
                        "Evento " + textoId(pIdReinfEvento) + " não encontrado nesta apuração.");
    const FamiliaEvento& familia = familiaEvento(TGenericReinf::tipoEvento(q->field("tipo_evento").asString()));
    // A family without this function has no exclusion step; calling the empty function would throw
    // an unhelpful error instead of the refusal below.
    if (!familia.prepararExclusao)
        throw ErroReinf(ErroReinf::Codigo::Configuracao,
                        std::string("A exclusão de eventos ") + familia.rotulo + " não é feita por este módulo.");
    // Nothing is transmitted here, so the transmitter is not configured; enviarExclusoes does that
    // when the rows are sent.
    familia.prepararExclusao(*this, pIdReinfEvento);
}

void TReinfApuracao::enviarExclusoes(RemessaEventos& pRemessa)
{
    configurar();
    FEvento9000->enviar(pRemessa);
}

void TReinfApuracao::enviarApuracao()
{
    // This batch lives only for the call: the outcomes collected in it are gone on return, and
    // what remains is what was written to the rows.
    RemessaEventos remessa(FIdApuracaoReinf);
    enviarApuracao(remessa);
}

void TReinfApuracao::enviarApuracao(RemessaEventos& pRemessa)
{
    // configurar is inside the try as well, so a configuration error carries the same prefix as a
    // failed send.
    try {
        configurar();
        int previstos = 0;
        // Counted before the first send, while all the rows are still pending. The closings are
        // included because they are sent further down: 1 table event, 12 periodic events and 1
        // closing make 14. Reopenings and exclusions have other roles and are left out.
        for (const auto& f : familiasEvento())
            if (f.papel == FamiliaEvento::Papel::Tabela || f.papel == FamiliaEvento::Papel::Periodico ||
                f.papel == FamiliaEvento::Papel::Fechamento)
                previstos += static_cast<int>(pRemessa.pendentes(f.tipo).size());
        pRemessa.definirPrevistos(previstos);
        // Rows go out in the order of the familiasEvento() table. Closings are skipped here
        // because they may only follow the events they close.
        for (const auto& f : familiasEvento()) {
            if (f.papel != FamiliaEvento::Papel::Tabela && f.papel != FamiliaEvento::Papel::Periodico)
                continue;
            // The loader receives this object so that it can reach the event object of its type. A
            // false return leaves the whole method, so no closing is sent over a partly
            // transmitted period.
            if (!pRemessa.enviarPendentes(f.tipo, [&](TEventos& e, double id) { f.carregar(*this, e, id); }))
                return;
        }
        // The follow-up consultation runs only if enviar returns true. The R-2099 is dealt with
        // completely, pause included, before the R-4099 starts.
        if (FEvento2099->enviar(pRemessa))
            consultarSeEmProcessamento(*FEvento2099, pRemessa, espera_);
        // The false selects the closing form of the R-4099; enviarReabertura passes true for the
        // reopening form.
        if (FEvento4099->enviar(pRemessa, false))
            consultarSeEmProcessamento(*FEvento4099, pRemessa, espera_);
    } catch (const std::exception& e) {
        throw ErroReinf::de(e, "Erro ao Tentar Transmitir. ");
    }
}

void TReinfApuracao::recuperarEnvios(RemessaEventos& pRemessa)
{
    const auto pendentes = pRemessa.tentativasPendentes();
    // Leaves before configurar, so with nothing to recover a missing certificate or parameter does
    // not get in the way.
    if (pendentes.empty())
        return;
    configurar();
    // The keys were read once before the loop, so settling one row does not disturb the iteration.
    // An exception stops at that row; results already handed to guardar stay in the batch.
    for (double id : pendentes)
        pRemessa.guardar(TTransmissor::getInstance().recuperarTentativa(id));
}

void TReinfApuracao::consultarRegistro(const std::string& pNumeroProtocolo, double pIdEvento)
{
    configurar();
    // The returned result is dropped on purpose: the outcome is already recorded on the row, and
    // there is no batch here to hand it to.
    TTransmissor::getInstance().consultarProtocolo(pNumeroProtocolo, pIdEvento);
}

void TReinfApuracao::consultarFechamento(const std::string& pNumeroProtocolo, double pIdEvento)
{
    configurar();
    // Goes through the closing object instead of straight to the transmitter, as does the R-4099
    // consultation below.
    FEvento2099->consultar(pNumeroProtocolo, pIdEvento);
}

void TReinfApuracao::consultarFechamento4099(const std::string& pNumeroProtocolo, double pIdEvento)
{
    configurar();
    FEvento4099->consultar(pNumeroProtocolo, pIdEvento);
}

int TReinfApuracao::reabrirApuracao()
{
    // Failure is reported only by an exception from the procedure call; the returned 0 is constant
    // and carries no information.
    db::StoredProc proc(TGenericReinf::getInstance().database(), "KALVO_FIS.PKG_REINF_APURACAO.REABRIRAPURACAO");
    proc.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float,
                  db::StoredProc::Direction::Input);
    proc.param("P_ID_REINF_APURACAO") = FIdApuracaoReinf;
    proc.execProc();
    return 0;
}

void TReinfApuracao::reabrirReinf()
{
    // When a reopening is already pending this step adds no rows, and the send below still picks
    // up the ones waiting. Calling the method again after a failed send is therefore a retry, not
    // a second reopening.
    gerarReabertura();
    RemessaEventos remessa(FIdApuracaoReinf);
    enviarReabertura(remessa);
}

void TReinfApuracao::gerarReabertura()
{
    // One pending row of either kind is enough to skip both computations.
    if (possuiReaberturaPendente())
        return;
    FEvento2098->apurarEvento();
    FEvento4099->apurarReabertura();
}

void TReinfApuracao::enviarReabertura(RemessaEventos& pRemessa)
{
    // The R-2098 goes first, then the R-4099 in its reopening form. No pause and consultation
    // follow as they do for the closings, so a reopening left in processing has to be settled by a
    // later consultation.
    configurar();
    FEvento2098->enviar(pRemessa);
    FEvento4099->enviar(pRemessa, true);
}

bool TReinfApuracao::possuiReaberturaPendente() const
{
    // Wider than possuiReaberturaAReenviar in one case: a row in 'P' with no unanswered attempt
    // counts here but not there, because it only waits for the authority.
    return existeReabertura(FIdApuracaoReinf, "situacao_rfb in ('NE', 'P')");
}

bool TReinfApuracao::possuiReaberturaAReenviar() const
{
    return existeReabertura(FIdApuracaoReinf, "(situacao_rfb = 'NE' or tentativa_pendente = 1)");
}

std::string TReinfApuracao::documentoAssinado(double pIdEvento)
{
    auto q = TGenericReinf::getInstance().getDataSet(
        "SELECT tipo_evento FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :id AND id_reinf_apuracao = :apuracao");
    q->param("id") = pIdEvento;
    q->param("apuracao") = FIdApuracaoReinf;
    q->open();
    if (q->eof())
        throw std::runtime_error("Evento " + textoId(pIdEvento) + " não encontrado nesta apuração.");
    const std::string tipo = q->field("tipo_evento").asString();
    const FamiliaEvento& familia = familiaEvento(TGenericReinf::tipoEvento(tipo));
    configurar();
    TTransmissor& transmissor = TTransmissor::getInstance();
    // The event list belongs to the shared transmitter. Events left by an earlier operation would
    // otherwise be generated too and end up in the returned text.
    transmissor.limparTransmissor();
    familia.carregar(*this, transmissor.eventos(), pIdEvento);
    // The loader does not fail for a row that is no longer pending, it just adds nothing; the
    // empty list is how that case is recognised.
    if (transmissor.eventos().Count() == 0)
        throw std::runtime_error("O evento " + textoId(pIdEvento) + " não está pendente de envio.");
    transmissor.eventos().GerarXMLs();
    std::string documento;
    // The texts are joined without a separator, so the result is a single document as long as the
    // loader adds one event.
    transmissor.eventos().ReinfEventos.ParaCada([&](TReinfEvento& e) { documento += e.XML; });
    // Done after the text has been copied out, so the document does not linger in the shared list
    // for a later send.
    transmissor.limparTransmissor();
    return documento;
}

std::vector<std::string> TReinfApuracao::validarPendentes()
{
    // Outside the try below, so a configuration error ends the check instead of being repeated as
    // a problem of each row.
    configurar();
    TTransmissor& transmissor = TTransmissor::getInstance();
    std::vector<std::string> problemas;
    // Used only to list the pending keys; nothing is sent through it.
    RemessaEventos remessa(FIdApuracaoReinf);
    // Goes through the families without looking at their role, so pending rows that enviarApuracao
    // would not send are checked as well.
    for (const auto& f : familiasEvento()) {
        for (double id : remessa.pendentes(f.tipo)) {
            // Clearing before each row keeps a document that failed from staying in the list,
            // where it would be generated again and blamed on the next row.
            transmissor.limparTransmissor();
            try {
                f.carregar(*this, transmissor.eventos(), id);
                transmissor.eventos().GerarXMLs();
            } catch (const std::exception& e) {
                // The failure is noted and the loop goes on, so one call reports the problems of
                // all the rows; an empty result means each document was generated.
                problemas.push_back(std::string(f.rotulo) + ", evento " + textoId(id) + ": " + e.what());
            }
        }
    }
    transmissor.limparTransmissor();
    return problemas;
}

bool TReinfApuracao::PossuiFechamentoAutrorizado() const
{
    // Keys come from a sequence, so a higher key stands for a later row. R-2099 number 10 followed
    // by an authorised R-2098 number 15 counts 0, meaning open; a new authorised R-2099 number 20
    // makes the count 1, closed again. A reopening not yet authorised does not change the answer.
    auto q = TGenericReinf::getInstance().getDataSet(
        "select count(*) n from kalvo_fis.reinf_evento f\n"
        " where f.id_reinf_apuracao = :id_reinf_apuracao and f.tipo_evento = 'R2099' and f.situacao_rfb = 'A'\n"
        "   and not exists (select 1 from kalvo_fis.reinf_evento r\n"
        "                    where r.id_reinf_apuracao = f.id_reinf_apuracao and r.tipo_evento = 'R2098'\n"
        "                      and r.situacao_rfb = 'A' and r.id_reinf_evento > f.id_reinf_evento)");
    q->param("id_reinf_apuracao") = FIdApuracaoReinf;
    q->open();
    return q->field("n").asDouble() > 0;
}

bool TReinfApuracao::PossuiFechamento4099Autorizado() const
{
    // Closing and reopening share the type R4099, so only the newest authorised row decides:
    // closing 30 then reopening 41 gives false, and a further closing 52 gives true.
    auto q = TGenericReinf::getInstance().getDataSet(
        "select f.reabertura from kalvo_fis.reinf_evento f\n"
        " where f.id_reinf_evento = (select max(x.id_reinf_evento) from kalvo_fis.reinf_evento x\n"
        "                             where x.id_reinf_apuracao = :id_reinf_apuracao and x.tipo_evento = 'R4099'\n"
        "                               and x.situacao_rfb = 'A')");
    q->param("id_reinf_apuracao") = FIdApuracaoReinf;
    q->open();
    // With no authorised R-4099 the max is null and matches no row, so the query is at its end and
    // the answer is false; eof is tested first so the field is not read without a row.
    return !q->eof() && q->field("reabertura").asDouble() == 0;
}

} // namespace kalvo::reinf
