/*
 * Prepares and sends the event R-1070, the table of administrative and judicial processes, for one
 * apuração. The server package prepares the rows; enviar then lets RemessaEventos call back into
 * carregarDados, which turns one unsent row into one document holding the process, a suspension
 * and the court's place. The steps share only the database rows and the apuração key, so
 * apurarEvento has to run before enviar.
 */
#include "reinf/engine/TEvento1070.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

namespace kalvo::reinf {

void TEvento1070::apurarEvento() {
    LeitorEvento::executarPacote("APURARPROCESSOSJUDICIAIS", FIdReinfApuracao);
}

void TEvento1070::enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR1070, [this](TEventos& eventos, double idEvento) {
        FIdEvento = idEvento;
        carregarDados(eventos, idEvento);
    });
}

void TEvento1070::carregarDados(TEventos& pEventos, double pIdEvento) {
    // The case expressions turn stored codes into positions counted from 0, as posicao receives
    // them: codigo_tipo_processo 1 becomes 0 and 2 becomes 1, and a code not listed becomes null.
    // The process and its suspension are inner joins, so without them no row comes back; the city
    // is optional.
    auto q = LeitorEvento::consulta(
        "select " + LeitorEvento::colunasCabecalho() + ",\n"
        "       case rap.tipo_operacao when 'I' then 0 when 'A' then 1 end Modo_Lancamento,\n"
        "       case pr.codigo_tipo_processo when 1 then 0 when 2 then 1 end tp_Proc,\n"
        "       pr.numero_processo nr_Proc,\n"
        "       pr.inicio_validade Ini_Valid,\n"
        "       pr.fim_validade Fim_Valid,\n"
        "       case pr.codigo_autoria_da_acao when 1 then 0 when 2 then 1 end ind_Autoria,\n"
        "       ps.codigo_suspensao cod_Susp,\n"
        "       ps.codigo_indicativo_suspensao ind_Susp,\n"
        "       ps.data_decisao dt_Decisao,\n"
        "       case ps.codigo_indicativo_deposito when 'S' then 0 when 'N' then 1 end ind_Deposito,\n"
        "       pr.uf_vara Uf_Vara,\n"
        "       ci.codigo_municipio_ibge cod_Munic,\n"
        "       pr.id_vara id_Vara\n"
        "  from kalvo_fis.reinf_apuracao a\n"
        "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
        "  join kalvo_fis.reinf_apuracao_processo rap on rap.id_reinf_evento = e.id_reinf_evento\n"
        "  join kalvo_fis.reinf_processo_suspensao ps\n"
        "    on rap.id_reinf_processo_suspensao = ps.id_reinf_processo_suspensao\n"
        "  join kalvo_fis.reinf_processo pr on ps.id_reinf_processo = pr.id_reinf_processo\n"
        "  left join kalvo_fin.cidade ci on pr.codigo_municipio = ci.id_cidade\n"
        " where e.id_reinf_evento = :id_reinf_evento\n"
        "   and e.tipo_evento = 'R1070'\n"
        "   and e.situacao_rfb = 'NE'");
    q->param("id_reinf_evento") = pIdEvento;
    q->open();

    pEventos.ReinfEventos.R1070.Clear();
    auto& evt = pEventos.ReinfEventos.R1070.New().evtTabProcesso;
    auto& ide = evt.infoProcesso.ideProcesso;
    // Done before the test for an empty result, so that a row not found leaves a document without
    // suspensions.
    ide.infoSusp.Clear();
    if (q->eof()) return;

    LeitorEvento::cabecalhoTabela(evt, evt.ideEvento, *q);
    evt.ModoLancamento = LeitorEvento::modoLancamento(q->field("Modo_Lancamento"));
    ide.tpProc = LeitorEvento::posicao<TtpProc>(q->field("tp_Proc"));
    ide.nrProc = LeitorEvento::texto(q->field("nr_Proc"));
    ide.iniValid = LeitorEvento::competencia(q->field("Ini_Valid"));
    ide.fimValid = LeitorEvento::competencia(q->field("Fim_Valid"));
    // Assigned only when the query recognised the code; otherwise the new document keeps its
    // initial value.
    if (!q->field("ind_Autoria").isNull()) ide.indAutoria = LeitorEvento::posicao<TindAutoria>(q->field("ind_Autoria"));

    // The document gets a single suspension, taken from the row the query stands on.
    auto& susp = ide.infoSusp.New();
    susp.codSusp = LeitorEvento::inteiroLongo(q->field("cod_Susp"));
    // This code goes to its mapping function as stored, unlike the fields the query has already
    // made to count from 0.
    susp.indSusp = TTransmissor::indicativoDeSuspencao(LeitorEvento::inteiro(q->field("ind_Susp")));
    susp.dtDecisao = LeitorEvento::data(q->field("dt_Decisao"));
    susp.indDeposito = LeitorEvento::posicao<TSimNao>(q->field("ind_Deposito"));

    ide.dadosProcJud.ufVara = LeitorEvento::texto(q->field("Uf_Vara"));
    // Null when the process has no matching city, because of the left join.
    ide.dadosProcJud.codMunic = LeitorEvento::inteiroLongo(q->field("cod_Munic"));
    ide.dadosProcJud.idVara = LeitorEvento::inteiro(q->field("id_Vara"));
}

} // namespace kalvo::reinf
