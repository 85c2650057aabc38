/*
 * Builds the evtCPRB document of each unsent R-2060 event and has it sent through RemessaEventos.
 * The send callback notes the event key and calls carregarEvento, which finds the event's
 * reinf_2060 row and gives its key to carregarDados. That method reads a header with totals, then
 * walks the activities and reruns two detail queries for each, one for adjustments and one for
 * suspension processes. Both loaders look only at events in state 'NE', so the row must still be
 * unsent when it is loaded. Computing the figures and creating the exclusion are left to
 * procedures of the server package.
 */
#include "reinf/engine/TEvento2060.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

namespace kalvo::reinf {

using L = LeitorEvento;

void TEvento2060::apurarEvento() {
    L::executarPacote("GERAREVENTOR2060", FIdReinfApuracao);
}

void TEvento2060::gerarEventoExclusao(double pIdReinfEvento) {
    L::executarPacote("GERAREVENTOEXCLUSAOR2060", FIdReinfApuracao, pIdReinfEvento);
}

// FIdEvento is assigned before the load, so it already names the event at hand if carregarEvento
// throws.
void TEvento2060::enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR2060, [this](TEventos& eventos, double idEvento) {
        FIdEvento = idEvento;
        carregarEvento(eventos, idEvento);
    });
}

// Uses the first reinf_2060 row of the event in key order: with rows 10 and 11, row 10 is the one
// loaded. An event in a state other than 'NE' gives no row at all.
void TEvento2060::carregarEvento(TEventos& pEventos, double pIdEvento) {
    auto chave = L::chavesDoEvento("select s.id_reinf_2060\n"
                                   "  from kalvo_fis.reinf_2060 s\n"
                                   "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = s.id_reinf_evento\n"
                                   " where s.id_reinf_evento = :id_reinf_evento\n"
                                   "   and e.situacao_rfb = 'NE'\n"
                                   " order by s.id_reinf_2060",
                                   pIdEvento);
    // Emptied before the eof test, so a key without a matching row leaves an empty list and not
    // the document of the previous event.
    pEventos.ReinfEventos.R2060.Clear();
    if (!chave->eof()) carregarDados(pEventos, L::valor(chave->field("id_reinf_2060")));
}

// Works from the outside in: header, then activities, then the adjustments and processes of each
// activity. Only the header query tests for 'NE'; the other three filter by key alone, so they
// must stay behind the header's eof check.
void TEvento2060::carregarDados(TEventos& pEventos, double pIdReinf2060) {
    // tipo_inscricao holds the inscription code (1 CNPJ ... 4 CNO): its position in the list is the code
    // minus 1.
    auto cab = L::consulta(
        "select " + L::colunasCabecalho() + ",\n"
        "       r.tipo_inscricao - 1 tp_InscEstab,\n"
        "       so_cnpj(em_2060.cgc) nr_InscEstab,\n"
        "       coalesce(i.receita,0) vlr_RecBrutaTotal,\n"
        "       coalesce(i.contribuicao,0) vlr_CPApurTotal,\n"
        "       coalesce(p.suspensa,0) vlr_CPRBSuspTotal,\n"
        "       r.id_reinf_2060\n"
        "  from kalvo_fis.reinf_apuracao a\n"
        "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.reinf_2060 r on e.id_reinf_evento = r.id_reinf_evento\n"
        "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
        "  join kalvo_fis.empresa em_2060 on r.codigo_empresa = em_2060.codigo_empresa\n"
        "  cross join (select sum(t.valor_contrib_receita_bruta) contribuicao,\n"
        "                     sum(t.valor_receita_atividade) receita\n"
        "                from kalvo_fis.reinf_2060_atividade t\n"
        "               where t.id_reinf_2060 = :id_reinf_2060) i\n"
        "  cross join (select sum(x.valor_contribuicao_suspensa) suspensa\n"
        "                from kalvo_fis.reinf_2060_processo x\n"
        "                join kalvo_fis.reinf_2060_atividade t\n"
        "                  on t.id_reinf_2060_atividade = x.id_reinf_2060_atividade\n"
        "                join kalvo_fis.reinf_processo_suspensao s\n"
        "                  on s.id_reinf_processo_suspensao = x.id_reinf_processo_suspensao\n"
        "               where t.id_reinf_2060 = :id_reinf_2060\n"
        "                 and s.codigo_indicativo_suspensao <> 92) p\n"
        " where r.id_reinf_2060 = :id_reinf_2060\n"
        "   and e.situacao_rfb = 'NE'");
    // One binding serves the three places where the name occurs: the outer row and the two sums.
    // Each sum is an aggregate without group by, so it yields exactly one row and the cross joins
    // neither drop nor repeat the header. Without activities or processes the sums are null, which
    // coalesce turns into 0. Processes whose codigo_indicativo_suspensao is 92 stay out of the
    // suspended total.
    cab->param("id_reinf_2060") = pIdReinf2060;
    cab->open();

    pEventos.ReinfEventos.R2060.Clear();
    // The document is added before the eof test, so an unknown or already sent row leaves one
    // document with its initial values. This differs from carregarEvento, which leaves the list
    // empty when it finds no row.
    auto& evt = pEventos.ReinfEventos.R2060.New().evtCPRB;
    if (cab->eof()) return;
    L::cabecalhoPeriodico(evt, evt.ideEvento, *cab);
    auto& estab = evt.infoCPRB.ideEstab;
    estab.tpInscEstab = L::posicao<TtpInsc>(cab->field("tp_InscEstab"));
    estab.nrInscEstab = L::texto(cab->field("nr_InscEstab"));
    estab.vlrRecBrutaTotal = L::valor(cab->field("vlr_RecBrutaTotal"));
    estab.vlrCPApurTotal = L::valor(cab->field("vlr_CPApurTotal"));
    estab.vlrCPRBSuspTotal = L::valor(cab->field("vlr_CPRBSuspTotal"));
    estab.tipoCod.Clear();

    // The calculation base is gross revenue plus additions (tipo_ajuste 1) minus exclusions
    // (tipo_ajuste 0): 1000 with an addition of 50 and an exclusion of 200 gives 850. The left
    // join keeps activities that have no adjustment, whose two sums become 0. Grouping includes
    // the activity key, so two rows with the same economic code remain separate entries.
    auto ativ = L::consulta(
        "select x.*, x.vlr_RecBrutaAtiv + x.vlr_AdicRecBruta - x.vlr_ExcRecBruta vlr_BcCPRB\n"
        "  from (select i.codigo_atividade_economica cod_AtivEcon,\n"
        "               i.valor_receita_atividade vlr_RecBrutaAtiv,\n"
        "               coalesce(sum(case when a.tipo_ajuste = 0 then a.valor_ajuste else 0 end),0) vlr_ExcRecBruta,\n"
        "               coalesce(sum(case when a.tipo_ajuste = 1 then a.valor_ajuste else 0 end),0) vlr_AdicRecBruta,\n"
        "               i.valor_contrib_receita_bruta vlr_CPRBapur,\n"
        "               i.id_reinf_2060_atividade\n"
        "          from kalvo_fis.reinf_2060_atividade i\n"
        "          left join kalvo_fis.reinf_2060_ajuste a\n"
        "            on i.id_reinf_2060_atividade = a.id_reinf_2060_atividade\n"
        "         where i.id_reinf_2060 = :id_reinf_2060\n"
        "         group by i.codigo_atividade_economica, i.valor_receita_atividade, i.valor_contrib_receita_bruta,\n"
        "                  i.id_reinf_2060_atividade) x\n"
        " order by x.id_reinf_2060_atividade");
    // tp_Ajuste is passed as stored, because its values 0 and 1 already serve as list positions.
    // codigo_ajuste counts from 1 and is lowered by one, so code 3 becomes position 2.
    auto ajustes = L::consulta(
        "select p.tipo_ajuste tp_Ajuste, p.codigo_ajuste - 1 cod_Ajuste, p.valor_ajuste vlr_Ajuste,\n"
        "       p.descricao_ajuste desc_Ajuste, p.data_ajuste dt_Ajuste\n"
        "  from kalvo_fis.reinf_2060_ajuste p\n"
        " where p.id_reinf_2060_atividade = :id_reinf_2060_atividade\n"
        " order by p.id_reinf_2060_ajuste");
    // Process type 1 becomes position 0 and type 2 position 1; another type gives null. There is
    // no filter on indicator 92 here, unlike in the header total: with processes of 100 and 40,
    // the second marked 92, both are listed while vlrCPRBSuspTotal is 100.
    auto procs = L::consulta(
        "select case pr.codigo_tipo_processo when 1 then 0 when 2 then 1 end tp_Proc,\n"
        "       pr.numero_processo nr_Proc,\n"
        "       ps.codigo_suspensao cod_Susp,\n"
        "       p.valor_contribuicao_suspensa vlr_CPRBSusp\n"
        "  from kalvo_fis.reinf_2060_processo p\n"
        "  join kalvo_fis.reinf_processo_suspensao ps\n"
        "    on p.id_reinf_processo_suspensao = ps.id_reinf_processo_suspensao\n"
        "  join kalvo_fis.reinf_processo pr on ps.id_reinf_processo = pr.id_reinf_processo\n"
        " where p.id_reinf_2060_atividade = :id_reinf_2060_atividade\n"
        " order by p.id_reinf_2060_processo");

    ativ->param("id_reinf_2060") = cab->field("id_reinf_2060");
    ativ->open();
    // The activity order by key fixes the order of the tipoCod entries, so loading the same rows
    // again gives the same sequence.
    for (; !ativ->eof(); ativ->next()) {
        auto& cod = estab.tipoCod.New();
        cod.codAtivEcon = L::texto(ativ->field("cod_AtivEcon"));
        cod.vlrRecBrutaAtiv = L::valor(ativ->field("vlr_RecBrutaAtiv"));
        cod.vlrExcRecBruta = L::valor(ativ->field("vlr_ExcRecBruta"));
        cod.vlrAdicRecBruta = L::valor(ativ->field("vlr_AdicRecBruta"));
        cod.vlrBcCPRB = L::valor(ativ->field("vlr_BcCPRB"));
        cod.vlrCPRBapur = L::valor(ativ->field("vlr_CPRBapur"));
        // Kept in a variable because it binds both detail queries of this activity.
        const db::Value atividade = ativ->field("id_reinf_2060_atividade");

        // The two detail queries are created once and reused for each activity: bind the key,
        // open, read to the end, close. The key has to be bound before open, or the rows would not
        // be those of the current activity.
        ajustes->param("id_reinf_2060_atividade") = atividade;
        ajustes->open();
        cod.tipoAjuste.Clear();
        for (; !ajustes->eof(); ajustes->next()) {
            auto& aj = cod.tipoAjuste.New();
            aj.tpAjuste = L::posicao<TtpAjuste>(ajustes->field("tp_Ajuste"));
            aj.codAjuste = L::posicao<TcodAjuste>(ajustes->field("cod_Ajuste"));
            aj.vlrAjuste = L::valor(ajustes->field("vlr_Ajuste"));
            aj.descAjuste = L::texto(ajustes->field("desc_Ajuste"));
            aj.dtAjuste = L::texto(ajustes->field("dt_Ajuste"));
        }
        // Closed here so that the next activity can bind its own key and open the query again.
        ajustes->close();

        procs->param("id_reinf_2060_atividade") = atividade;
        procs->open();
        // An activity without processes keeps an empty infoProc list, and the same holds for
        // tipoAjuste above.
        cod.infoProc.Clear();
        for (; !procs->eof(); procs->next()) {
            auto& p = cod.infoProc.New();
            p.tpProc = L::posicao<TtpProc>(procs->field("tp_Proc"));
            p.nrProc = L::texto(procs->field("nr_Proc"));
            p.codSusp = L::texto(procs->field("cod_Susp"));
            p.vlrCPRBSusp = L::valor(procs->field("vlr_CPRBSusp"));
        }
        procs->close();
    }
}

} // namespace kalvo::reinf
