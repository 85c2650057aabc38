/*
 * Withdraws events already transmitted by sending R-9000 events that refer to them. apurarEvento
 * has the package create the pending rows; enviar sends them one at a time with the document from
 * carregarDados and stops with an exception at the first refusal. liberarExcluido is a separate,
 * later step that has the package free the source lines of the withdrawn event, and enviar does
 * not call it. FIdEvento and FStatus hold the last event handled and its outcome.
 */
#include "reinf/engine/TEvento9000.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/ErroReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <exception>
#include <stdexcept>

namespace kalvo::reinf {
namespace {

// The package procedure that frees the source lines of an excluded event, or nullptr.
const char* procedimentoLiberacao(EnumTipoEvento tipo) {
    // Types without a case, such as teR4099 or teR9000, give nullptr, and liberarExcluido then
    // returns without touching the database.
    switch (tipo) {
    case teR2010: return "KALVO_FIS.PKG_REINF_APURACAO.LIBERARR2010EXCLUIDO";
    case teR2050: return "KALVO_FIS.PKG_REINF_APURACAO.LIBERARR2050EXCLUIDO";
    case teR2055: return "KALVO_FIS.PKG_REINF_APURACAO.LIBERARR2055EXCLUIDO";
    case teR2060: return "KALVO_FIS.PKG_REINF_APURACAO.LIBERARR2060EXCLUIDO";
    case teR4010: return "KALVO_FIS.PKG_REINF_APURACAO.LIBERARR4010EXCLUIDO";
    case teR4020: return "KALVO_FIS.PKG_REINF_APURACAO.LIBERARR4020EXCLUIDO";
    case teR4040: return "KALVO_FIS.PKG_REINF_APURACAO.LIBERARR4040EXCLUIDO";
    case teR4080: return "KALVO_FIS.PKG_REINF_APURACAO.LIBERARR4080EXCLUIDO";
    default: return nullptr;
    }
}

} // namespace

void TEvento9000::apurarEvento(const std::string& pTipoEvento) {
    db::StoredProc proc(TGenericReinf::getInstance().database(),
                        "KALVO_FIS.PKG_REINF_APURACAO.GERAREVENTOEXCLUSAO");
    proc.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float);
    proc.addParam("P_TIPO_EVENTO", db::StoredProc::ParamType::Text);
    proc.param("P_ID_REINF_APURACAO") = FIdReinfApuracao;
    proc.param("P_TIPO_EVENTO") = pTipoEvento;
    proc.execProc();
}

void TEvento9000::enviar() {
    RemessaEventos remessa(FIdReinfApuracao);
    enviar(remessa);
}

void TEvento9000::enviar(RemessaEventos& pRemessa) {
    // If pendentes returns keys 10, 11 and 12 and event 11 ends with status 1, the exception
    // leaves 10 sent and 12 untried, and FIdEvento and FStatus describe 11.
    for (double id : pRemessa.pendentes(teR9000)) {
        // A false answer ends the sending without an error; the remaining rows are not tried in
        // this call.
        if (!pRemessa.continuar(teR9000)) return;
        FIdEvento = id;
        const ResultadoTransmissao r =
            pRemessa.enviar(teR9000, id, [this](TEventos& e, double i) { carregarDados(e, i); });
        FStatus = r.status();
        // Received and still in processing is not a failure: the consultation that finds it authorised releases
        // the excluded event's lines. A refusal or rejection stops here with the authority's reasons.
        if (FStatus == 1)
            throw ErroReinf(ErroReinf::Codigo::Geral,
                            "Não foi possivel realizar a exclusão do evento previamente transmitido. Segue abaixo o "
                            "retorno da Receita.\r" + r.textoMensagens());
    }
}

void TEvento9000::liberarExcluido(EnumTipoEvento pTipoExcluido, double pIdEvento) const {
    const char* procedimento = procedimentoLiberacao(pTipoExcluido);
    if (!procedimento) return;
    db::Database& db = TGenericReinf::getInstance().database();
    // Inside the caller's transaction a failed procedure would spoil it on PostgreSQL: undo it to a savepoint.
    const bool pontoSalvo = db.inTransaction();
    // Taken only inside a transaction, as PostgreSQL rejects SAVEPOINT outside one.
    if (pontoSalvo) db.executeScript("SAVEPOINT kalvo_liberar_excluido");
    try {
        db::StoredProc proc(db, procedimento);
        proc.addParam("P_ID_REINF_EVENTO", db::StoredProc::ParamType::Float);
        proc.param("P_ID_REINF_EVENTO") = pIdEvento;
        proc.execProc();
        // Released on success too, so that repeated calls in one transaction do not pile up
        // savepoints of the same name.
        if (pontoSalvo) db.executeScript("RELEASE SAVEPOINT kalvo_liberar_excluido");
    } catch (const std::exception& erro) {
        if (pontoSalvo) {
            // The rollback has to precede the update below: PostgreSQL refuses further statements
            // in a failed transaction until it is rolled back. ROLLBACK TO keeps the savepoint
            // itself, hence the release after it.
            db.executeScript("ROLLBACK TO SAVEPOINT kalvo_liberar_excluido");
            db.executeScript("RELEASE SAVEPOINT kalvo_liberar_excluido");
        }
        // The procedure's error goes no further: its text is stored on the event row and the
        // method returns normally, so a caller can learn of the failure only from mensagem. An
        // exception from this update does propagate.
        db.execute("update kalvo_fis.reinf_evento set mensagem = :mensagem where id_reinf_evento = :id_reinf_evento",
                   {{"mensagem", db::Value::memo(erro.what())}, {"id_reinf_evento", pIdEvento}});
    }
}

void TEvento9000::carregarDados(TEventos& pEventos, double vIdEvento) const {
    auto& lista = pEventos.ReinfEventos.R9000;
    lista.Clear();
    // er is the R-9000 row and ev the event it withdraws; the inner join means that a row without
    // a referenced event loads nothing. A type stored as 'R4020' becomes 'R-4020'. The receipt
    // number is preferred, and a null or blank one gives way to the protocol number.
    auto q = TGenericReinf::getInstance().getDataSet(
        "select er.id_reinf_evento ID, 1 proc_emi, buscaversaoreinf(a.data_inicial) ver_proc,\n"
        "       0 tp_insc, so_cnpj(em.cgc) nr_insc,\n"
        "       substr(ev.tipo_evento, 1, 1) || '-' || substr(ev.tipo_evento, 2, 10) tp_Evento,\n"
        "       coalesce(nullif(trim(ev.numero_recibo), ''), trim(ev.numero_protocolo)) nr_RecEvt,\n"
        "       a.data_inicial per_Apur\n"
        "  from kalvo_fis.reinf_evento er\n"
        "  join kalvo_fis.reinf_apuracao a on a.id_reinf_apuracao = er.id_reinf_apuracao\n"
        "  join kalvo_fis.reinf_evento ev on er.id_reinf_evento_referencia = ev.id_reinf_evento\n"
        "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
        " where er.tipo_evento = :tipo_evento\n"
        "   and er.situacao_rfb = 'NE'\n"
        "   and er.id_reinf_evento = :id_reinf_evento");
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR9000);
    q->param("id_reinf_evento") = vIdEvento;
    q->open();
    if (q->eof()) return;

    TevtExclusao& evt = lista.New().evtExclusao;
    LeitorEvento::cabecalhoTabela(evt, evt.ideEvento, *q);
    evt.infoExclusao.tpEvento = LeitorEvento::texto(q->field("tp_Evento"));
    evt.infoExclusao.nrRecEvt = LeitorEvento::texto(q->field("nr_RecEvt"));
    // The period is that of the apuração the R-9000 row belongs to; it is not read from the
    // withdrawn event.
    evt.infoExclusao.perApur = LeitorEvento::competencia(q->field("per_Apur"));
}

} // namespace kalvo::reinf
