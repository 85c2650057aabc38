/*
 * Turns each unsent R-2050 event of an apuração into one document on the sale of rural production
 * and has it transmitted. RemessaEventos drives the sending and calls back into carregarEvento,
 * which translates the event key into the key of its reinf_2050 row; carregarDados then reads that
 * row, its sales by kind and the processes of each sale. Computing and exclusion are left to the
 * server package, and the rows it produces are what the loading code reads. The only state kept
 * between calls is the apuração and the key of the event last handled.
 */
#include "reinf/engine/TEvento2050.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

namespace kalvo::reinf {

using L = LeitorEvento;

void TEvento2050::apurarEvento() {
    L::executarPacote("GERAREVENTOR2050", FIdReinfApuracao);
}

// Names a single event besides the apuração, so the exclusion is requested for that event, unlike
// R-2010, whose request passes the apuração alone.
void TEvento2050::gerarEventoExclusao(double pIdReinfEvento) {
    L::executarPacote("GERAREVENTOEXCLUSAOR2050", FIdReinfApuracao, pIdReinfEvento);
}

// The event key is stored before loading, so IdEvento() tells which event was in hand when a load
// throws.
void TEvento2050::enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR2050, [this](TEventos& eventos, double idEvento) {
        FIdEvento = idEvento;
        carregarEvento(eventos, idEvento);
    });
}

// Only the first reinf_2050 row of the event is loaded, the one with the lowest key. The list is
// cleared here as well as in carregarDados, because without a matching unsent row carregarDados is
// not called and an earlier document would stay in the model.
void TEvento2050::carregarEvento(TEventos& pEventos, double pIdEvento) {
    auto chave = L::chavesDoEvento("select s.id_reinf_2050\n"
                                   "  from kalvo_fis.reinf_2050 s\n"
                                   "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = s.id_reinf_evento\n"
                                   " where s.id_reinf_evento = :id_reinf_evento\n"
                                   "   and e.situacao_rfb = 'NE'\n"
                                   " order by s.id_reinf_2050",
                                   pIdEvento);
    pEventos.ReinfEventos.R2050.Clear();
    if (!chave->eof()) carregarDados(pEventos, L::valor(chave->field("id_reinf_2050")));
}

void TEvento2050::carregarDados(TEventos& pEventos, double pIdReinf2050) {
    // Sales and suspended amounts are summed in two separate derived tables, because joining sales
    // and processes directly would repeat a sale for each of its processes: 1000 with two
    // processes would count as 2000. An aggregate without group by returns one row even over
    // nothing, so the cross joins never lose the header, and coalesce turns the missing sums into
    // 0. Suspensions with indicator 92, or with none, stay out of the suspended totals.
    auto cab = L::consulta(
        "select " + L::colunasCabecalho() + ",\n"
        "       0 tp_InscEstab,\n"
        "       so_cnpj(em_2050.cgc) nr_InscEstab,\n"
        "       coalesce(i.receita,0) vlr_RecBrutaTotal,\n"
        "       r.valor_contribuicao vlr_CPApur,\n"
        "       r.valor_contribuicao_gilrat vlr_RatApur,\n"
        "       r.valor_contribuicao_senar vlr_SenarApur,\n"
        "       coalesce(p.cp,0) vlr_CPSuspTotal,\n"
        "       coalesce(p.rat,0) vlr_RatSuspTotal,\n"
        "       coalesce(p.senar,0) vlr_SenarSuspTotal,\n"
        "       r.id_reinf_2050\n"
        "  from kalvo_fis.reinf_apuracao a\n"
        "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.reinf_2050 r on e.id_reinf_evento = r.id_reinf_evento\n"
        "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
        "  join kalvo_fis.empresa em_2050 on r.codigo_empresa = em_2050.codigo_empresa\n"
        "  cross join (select sum(c.valor_receita_bruta) receita\n"
        "                from kalvo_fis.reinf_2050_comercializacao c\n"
        "               where c.id_reinf_2050 = :id_reinf_2050) i\n"
        "  cross join (select sum(x.valor_contrib_suspensa) cp, sum(x.valor_contrib_suspensa_gilrat) rat,\n"
        "                     sum(x.valor_contrib_suspensa_senar) senar\n"
        "                from kalvo_fis.reinf_2050_processo x\n"
        "                join kalvo_fis.reinf_2050_comercializacao c\n"
        "                  on c.id_reinf_2050_comercializacao = x.id_reinf_2050_comercializacao\n"
        "                join kalvo_fis.reinf_processo_suspensao s\n"
        "                  on s.id_reinf_processo_suspensao = x.id_reinf_processo_suspensao\n"
        "               where c.id_reinf_2050 = :id_reinf_2050\n"
        "                 and s.codigo_indicativo_suspensao <> 92) p\n"
        " where r.id_reinf_2050 = :id_reinf_2050\n"
        "   and e.situacao_rfb = 'NE'");
    cab->param("id_reinf_2050") = pIdReinf2050;
    cab->open();

    // The document is added before the test for a row, so a key that is unknown or already sent
    // leaves one document with its initial values, not an empty list. carregarEvento avoids this
    // by calling only when it has found an unsent row.
    pEventos.ReinfEventos.R2050.Clear();
    auto& evt = pEventos.ReinfEventos.R2050.New().evtComProd;
    if (cab->eof()) return;
    L::cabecalhoPeriodico(evt, evt.ideEvento, *cab);
    auto& estab = evt.infoComProd.ideEstab;
    estab.tpInscEstab = L::posicao<TtpInsc>(cab->field("tp_InscEstab"));
    estab.nrInscEstab = L::texto(cab->field("nr_InscEstab"));
    estab.vlrRecBrutaTotal = L::valor(cab->field("vlr_RecBrutaTotal"));
    estab.vlrCPApur = L::valor(cab->field("vlr_CPApur"));
    estab.vlrRatApur = L::valor(cab->field("vlr_RatApur"));
    estab.vlrSenarApur = L::valor(cab->field("vlr_SenarApur"));
    estab.vlrCPSuspTotal = L::valor(cab->field("vlr_CPSuspTotal"));
    estab.vlrRatSuspTotal = L::valor(cab->field("vlr_RatSuspTotal"));
    estab.vlrSenarSuspTotal = L::valor(cab->field("vlr_SenarSuspTotal"));

    auto tipos = L::consulta(
        "select i.indicativo_comercializacao ind_Com, i.valor_receita_bruta vlr_RecBruta,\n"
        "       i.id_reinf_2050_comercializacao\n"
        "  from kalvo_fis.reinf_2050_comercializacao i\n"
        " where i.id_reinf_2050 = :id_reinf_2050\n"
        " order by i.id_reinf_2050_comercializacao");
    // Created once and reopened for every sale. It does not filter on the suspension indicator, so
    // with suspensions of 60 and, under indicator 92, 40, both are listed while the header's total
    // is 60.
    auto procs = L::consulta(
        "select case pr.codigo_tipo_processo when 1 then 0 when 2 then 1 end tp_Proc,\n"
        "       pr.numero_processo nr_Proc,\n"
        "       ps.codigo_suspensao cod_Susp,\n"
        "       p.valor_contrib_suspensa vlr_CPSusp,\n"
        "       p.valor_contrib_suspensa_gilrat vlr_RatSusp,\n"
        "       p.valor_contrib_suspensa_senar vlr_SenarSusp\n"
        "  from kalvo_fis.reinf_2050_processo p\n"
        "  join kalvo_fis.reinf_processo_suspensao ps\n"
        "    on p.id_reinf_processo_suspensao = ps.id_reinf_processo_suspensao\n"
        "  join kalvo_fis.reinf_processo pr on ps.id_reinf_processo = pr.id_reinf_processo\n"
        " where p.id_reinf_2050_comercializacao = :id_reinf_2050_comercializacao\n"
        " order by p.id_reinf_2050_processo");
    // The key comes from the header row, so cab has to be still open and on that row.
    tipos->param("id_reinf_2050") = cab->field("id_reinf_2050");
    tipos->open();
    estab.tipoCom.Clear();
    for (; !tipos->eof(); tipos->next()) {
        auto& tipo = estab.tipoCom.New();
        // The stored code itself (1, 7, 8 or 9) is the document's code.
        tipo.indCom = fromCodigo<TindCom>(L::texto(tipos->field("ind_Com")));
        tipo.vlrRecBruta = L::valor(tipos->field("vlr_RecBruta"));
        // Ties the processes to the current sale; it must be set before the statement is opened,
        // and the statement is closed at the end of the pass so that the next sale can bind its
        // own key.
        procs->param("id_reinf_2050_comercializacao") = tipos->field("id_reinf_2050_comercializacao");
        procs->open();
        tipo.infoProc.Clear();
        for (; !procs->eof(); procs->next()) {
            auto& p = tipo.infoProc.New();
            // The SQL has already turned process type 1 or 2 into position 0 or 1, so this goes
            // through posicao, while indCom above is matched by its code.
            p.tpProc = L::posicao<TtpProc>(procs->field("tp_Proc"));
            p.nrProc = L::texto(procs->field("nr_Proc"));
            p.codSusp = L::texto(procs->field("cod_Susp"));
            p.vlrCPSusp = L::valor(procs->field("vlr_CPSusp"));
            p.vlrRatSusp = L::valor(procs->field("vlr_RatSusp"));
            p.vlrSenarSusp = L::valor(procs->field("vlr_SenarSusp"));
        }
        procs->close();
    }
}

} // namespace kalvo::reinf
