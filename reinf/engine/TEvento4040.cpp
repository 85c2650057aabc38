/*
 * Prepares and sends the R-4040 events of one apuração. ApurarEvento lets the database package
 * create the event rows, and Enviar passes RemessaEventos a callback that fills the document for a
 * pending row. The callback goes through carregarEvento, which turns the event key into an
 * establishment key, and carregarDados, which runs the header query and then the payments query.
 * Both queries accept only rows in 'NE', so a document has to be loaded before its event leaves
 * that status.
 */
#include "reinf/engine/TEvento4040.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"

namespace kalvo::reinf {
namespace {

using L = LeitorEvento;

// The join to reinf_4040 yields one row per payment line, and the group by folds them back: three
// lines of one event give one header. em is the company of the apuração, while em_4040 is the
// establishment of the lines, whose code also becomes ideEvtAdic.
const std::string kCabecalho =
    "select " + L::colunasCabecalho() + ",\n"
    "       0 tp_InscEstab, so_cnpj(em_4040.cgc) nr_InscEstab, em_4040.codigo_empresa ideEvtAdic\n"
    "  from kalvo_fis.reinf_apuracao a\n"
    "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
    "  join kalvo_fis.reinf_4040 r on e.id_reinf_evento = r.id_reinf_evento\n"
    "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
    "  join kalvo_fis.empresa em_4040 on r.codigo_empresa = em_4040.codigo_empresa\n"
    " where a.id_reinf_apuracao = :id_reinf_apuracao\n"
    "   and em_4040.codigo_empresa = :codigo_empresa\n"
    "   and e.situacao_rfb = 'NE'\n"
    " group by e.id_reinf_evento, a.data_inicial, a.ambiente, em.cgc, em_4040.cgc, em_4040.codigo_empresa\n"
    " order by e.id_reinf_evento";

// Selects by apuração and establishment, not by event key, so it relies on an establishment having
// a single 'NE' event. The left join keeps a payment whose code has no row in
// natureza_rendimentos. dtEscrCont can carry a date only for code '12052' and is null for other
// codes.
const char* const kPagamentos =
    "select reinf.id_reinf_4040, reinf.id_reinf_apuracao, reinf.id_reinf_evento, reinf.codigo_empresa,\n"
    "       reinf.codigo_natureza_rendimento, nr.descricao, nr.observacao obsNatureza, nr.tributo,\n"
    "       coalesce(e.situacao_rfb, 'NE') situacao_rfb,\n"
    "       case when coalesce(nr.decimo_terceiro, 'N') = 'S' then 'S' else '' end indDecTerc,\n"
    "       case when coalesce(nr.fci, 'N') = 'S' then '1' else '' end indFciScp,\n"
    "       reinf.data_fato_gerador dtFG, reinf.valor_ir vlrIR,\n"
    "       case when reinf.codigo_natureza_rendimento = '12052' then reinf.data_encerramento end dtEscrCont,\n"
    "       reinf.valor_liquido, reinf.valor_base_ir, reinf.descricao_pagamento\n"
    "  from kalvo_fis.reinf_4040 reinf\n"
    "  left join kalvo_fis.natureza_rendimentos nr on reinf.codigo_natureza_rendimento = nr.codigo_natureza_rendimento\n"
    "  join kalvo_fis.reinf_evento e on reinf.id_reinf_evento = e.id_reinf_evento\n"
    " where reinf.id_reinf_apuracao = :id_reinf_apuracao\n"
    "   and reinf.codigo_empresa = :codigo_empresa\n"
    "   and e.situacao_rfb = 'NE'\n"
    " order by reinf.data_fato_gerador, reinf.codigo_empresa, reinf.id_reinf_4040";

} // namespace

void TEvento4040::ApurarEvento() {
    L::executarPacote("GERAREVENTOR4040", FIdReinfApuracao);
}

void TEvento4040::Enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR4040, [this](TEventos& eventos, double idEvento) {
        // Set before loading, so IdEvento() still names the event in hand when the load throws.
        FIdEvento = idEvento;
        carregarEvento(eventos, idEvento);
    });
}

void TEvento4040::carregarEvento(TEventos& pEventos, double pIdEvento) const {
    auto chave = L::chavesDoEvento("select s.codigo_empresa\n"
                                   "  from kalvo_fis.reinf_4040 s\n"
                                   "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = s.id_reinf_evento\n"
                                   " where s.id_reinf_evento = :id_reinf_evento\n"
                                   "   and e.situacao_rfb = 'NE'\n"
                                   " order by s.codigo_empresa",
                                   pIdEvento);
    // Cleared here as well, because carregarDados is skipped when the key query finds nothing and
    // an earlier document would otherwise stay in the list.
    pEventos.ReinfEventos.R4040.Clear();
    if (!chave->eof()) carregarDados(pEventos, FIdReinfApuracao, L::valor(chave->field("codigo_empresa")));
}

void TEvento4040::carregarDados(TEventos& pEventos, double pIdApuracao, double pCodigoEmpresa) const {
    auto& lista = pEventos.ReinfEventos.R4040;
    lista.Clear();

    auto cabecalho = L::consulta(kCabecalho);
    cabecalho->param("id_reinf_apuracao") = pIdApuracao;
    cabecalho->param("codigo_empresa") = pCodigoEmpresa;
    cabecalho->open();
    // Leaving before New() keeps the list empty instead of adding a blank event.
    if (cabecalho->eof()) return;

    TevtBenefNId& evt = lista.New().evtBenefNId;
    L::cabecalhoPeriodico(evt, evt.ideEvento, *cabecalho);
    evt.ideEstab.tpInscEstab = L::posicao<TtpInsc>(cabecalho->field("tp_InscEstab"));
    evt.ideEstab.nrInscEstab = L::texto(cabecalho->field("nr_InscEstab"));
    evt.ideEstab.ideEvtAdic = L::texto(cabecalho->field("ideEvtAdic"));

    auto pagamentos = L::consulta(kPagamentos);
    pagamentos->param("id_reinf_apuracao") = pIdApuracao;
    pagamentos->param("codigo_empresa") = pCodigoEmpresa;
    pagamentos->open();
    evt.ideEstab.ideNat.Clear();
    for (; !pagamentos->eof(); pagamentos->next()) {
        // A payment opens its own ideNat even when the code repeats: two payments with code
        // '12052' give two ideNat entries with one infoPgto each.
        auto& nat = evt.ideEstab.ideNat.New();
        nat.natRend = L::texto(pagamentos->field("codigo_natureza_rendimento"));
        auto& info = nat.infoPgto.New();
        info.dtFG = L::data(pagamentos->field("dtFG"));
        info.vlrLiq = L::valor(pagamentos->field("valor_liquido"));
        info.vlrBaseIR = L::valor(pagamentos->field("valor_base_ir"));
        info.vlrIR = L::valor(pagamentos->field("vlrIR"));
        if (!L::texto(pagamentos->field("dtEscrCont")).empty())
            info.dtEscrCont = L::data(pagamentos->field("dtEscrCont"));
        info.descr = L::texto(pagamentos->field("descricao_pagamento"));
    }
}

} // namespace kalvo::reinf
