/*
 * Builds and transmits the R-4080 documents of one apuração, with the paying source as the key
 * that ties receipt lines to a document. ApurarEvento has the package create the pending rows, and
 * Enviar hands RemessaEventos a loader that takes an event key. carregarEvento looks up the paying
 * source of that event, and carregarDados uses it to read one header row and then the receipts. An
 * event that has left 'NE' loads nothing, so the calculation comes first and the loading while the
 * event is still pending.
 */
#include "reinf/engine/TEvento4080.h"

#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TGenericReinf.h"

namespace kalvo::reinf {
namespace {

using L = LeitorEvento;

// The left join gives a paying source without a row in kalvo_ven.entidade a header too; its number
// is then so_cnpj('0'), as it is when cpf_cnpj is null. Grouping removes the repetition caused by
// the receipt lines: five receipts of one event from one source at one establishment give one row.
const std::string kCabecalho =
    "select " + L::colunasCabecalho() + ",\n"
    "       0 tp_InscEstab, so_cnpj(em_4080.cgc) nr_InscEstab,\n"
    "       coalesce(case coalesce(ent.tipo_entidade, 'F') when 'F' then 1 else 0 end, 0) tp_InscProd,\n"
    "       so_cnpj(coalesce(ent.cpf_cnpj, '0')) nr_InscProd, ent.nome nome_Prod, ent.codigo_entidade ideEvtAdic\n"
    "  from kalvo_fis.reinf_apuracao a\n"
    "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
    "  join kalvo_fis.reinf_4080 r on e.id_reinf_evento = r.id_reinf_evento\n"
    "  left join kalvo_ven.entidade ent on r.id_entidade_fonte_pagadora = ent.id_entidade\n"
    "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
    "  join kalvo_fis.empresa em_4080 on r.codigo_empresa = em_4080.codigo_empresa\n"
    " where r.id_reinf_apuracao = :id_reinf_apuracao\n"
    "   and r.id_entidade_fonte_pagadora = :id_entidade\n"
    "   and e.situacao_rfb = 'NE'\n"
    " group by e.id_reinf_evento, a.data_inicial, em.cgc, a.ambiente, em_4080.cgc, ent.tipo_entidade, ent.cpf_cnpj,\n"
    "          ent.nome, ent.codigo_entidade\n"
    " order by e.id_reinf_evento";

// Uses the same apuração, source and 'NE' conditions as the header query. Change them together, or
// the document would carry receipts that its header does not cover. The two remarks stay apart:
// obsNatureza comes from the income code table, observacao4080 from the line.
const char* const kRecebimentos =
    "select reinf.id_reinf_4080, reinf.id_reinf_apuracao, reinf.id_reinf_evento, reinf.codigo_empresa,\n"
    "       reinf.id_entidade_fonte_pagadora, nr.descricao, nr.tributo,\n"
    "       coalesce(e.situacao_rfb, 'NE') situacao_rfb,\n"
    "       reinf.codigo_natureza_rendimento, nr.observacao obsNatureza, reinf.data_recebimento dtFG,\n"
    "       reinf.valor_bruto, reinf.valor_base_ir, reinf.valor_ir vlrIR, reinf.observacao observacao4080\n"
    "  from kalvo_fis.reinf_4080 reinf\n"
    "  left join kalvo_fis.natureza_rendimentos nr on reinf.codigo_natureza_rendimento = nr.codigo_natureza_rendimento\n"
    "  join kalvo_fis.reinf_evento e on reinf.id_reinf_evento = e.id_reinf_evento\n"
    " where reinf.id_reinf_apuracao = :id_reinf_apuracao\n"
    "   and reinf.id_entidade_fonte_pagadora = :id_entidade\n"
    "   and e.situacao_rfb = 'NE'\n"
    " order by reinf.data_recebimento, reinf.codigo_empresa, reinf.id_reinf_4080";

} // namespace

void TEvento4080::ApurarEvento() {
    L::executarPacote("GERAREVENTOR4080", FIdReinfApuracao);
}

void TEvento4080::Enviar() {
    RemessaEventos(FIdReinfApuracao).enviarPendentes(teR4080, [this](TEventos& eventos, double idEvento) {
        // Recorded first, so that IdEvento() tells which event was being loaded if an exception
        // ends the sending.
        FIdEvento = idEvento;
        carregarEvento(eventos, idEvento);
    });
}

void TEvento4080::carregarEvento(TEventos& pEventos, double pIdEvento) const {
    auto chave = L::chavesDoEvento("select s.id_entidade_fonte_pagadora\n"
                                   "  from kalvo_fis.reinf_4080 s\n"
                                   "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = s.id_reinf_evento\n"
                                   " where s.id_reinf_evento = :id_reinf_evento\n"
                                   "   and e.situacao_rfb = 'NE'\n"
                                   " order by s.id_entidade_fonte_pagadora",
                                   pIdEvento);
    pEventos.ReinfEventos.R4080.Clear();
    // The apuração comes from this object, not from the event, so the key of an event in another
    // apuração would be searched for in the wrong one.
    if (!chave->eof()) carregarDados(pEventos, FIdReinfApuracao, L::valor(chave->field("id_entidade_fonte_pagadora")));
}

void TEvento4080::carregarDados(TEventos& pEventos, double pIdApuracao, double pIdEntidade) const {
    auto& lista = pEventos.ReinfEventos.R4080;
    lista.Clear();

    auto cabecalho = L::consulta(kCabecalho);
    cabecalho->param("id_reinf_apuracao") = pIdApuracao;
    cabecalho->param("id_entidade") = pIdEntidade;
    cabecalho->open();
    if (cabecalho->eof()) return;

    TevtRetRec& evt = lista.New().evtRetRec;
    L::cabecalhoPeriodico(evt, evt.ideEvento, *cabecalho);
    evt.ideEstab.tpInscEstab = L::posicao<TtpInsc>(cabecalho->field("tp_InscEstab"));
    evt.ideEstab.nrInscEstab = L::texto(cabecalho->field("nr_InscEstab"));
    evt.ideEstab.ideFont.cnpjFont = L::texto(cabecalho->field("nr_InscProd"));

    auto recebimentos = L::consulta(kRecebimentos);
    recebimentos->param("id_reinf_apuracao") = pIdApuracao;
    recebimentos->param("id_entidade") = pIdEntidade;
    recebimentos->open();
    auto& rendimentos = evt.ideEstab.ideFont.ideRend;
    rendimentos.Clear();
    for (; !recebimentos->eof(); recebimentos->next()) {
        auto& rend = rendimentos.New();
        // The code is read from the receipt itself, so it is filled even when natureza_rendimentos
        // has no row for it; only the remark below depends on that table.
        rend.natRend = L::texto(recebimentos->field("codigo_natureza_rendimento"));
        rend.observ = L::texto(recebimentos->field("obsNatureza"));
        // One infoRec per ideRend: two receipts under the same code become two ideRend entries,
        // not one entry with two receipts.
        auto& info = rend.infoRec.New();
        info.dtFG = L::data(recebimentos->field("dtFG"));
        info.vlrBruto = L::valor(recebimentos->field("valor_bruto"));
        info.vlrBaseIR = L::valor(recebimentos->field("valor_base_ir"));
        info.vlrIR = L::valor(recebimentos->field("vlrIR"));
        info.observ = L::texto(recebimentos->field("observacao4080"));
    }
}

} // namespace kalvo::reinf
