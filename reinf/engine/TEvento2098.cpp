/*
 * Sends the unsent R-2098 rows of an apuração one after another, each with an evtReabreEvPer
 * document built from a single header query. The enviar without arguments creates its own
 * RemessaEventos and shares the loop of the overload that receives one.
 */
#include "reinf/engine/TEvento2098.h"

#include "db/Query.h"
#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TTransmissor.h"

namespace kalvo::reinf {

void TEvento2098::apurarEvento() {
    LeitorEvento::executarPacote("GERAREVENTOR2098", FIdReinfApuracao);
}

void TEvento2098::enviar() {
    RemessaEventos remessa(FIdReinfApuracao);
    enviar(remessa);
}

void TEvento2098::enviar(RemessaEventos& pRemessa) {
    FStatus = -1;
    for (double id : pRemessa.pendentes(teR2098)) {
        // Asked before each row, so a refusal stops between two sends. FStatus then keeps the
        // result of the row before, or -1 if none was sent.
        if (!pRemessa.continuar(teR2098)) return;
        FIdEvento = id;
        FStatus = pRemessa.enviar(teR2098, id, [this](TEventos& e, double i) { carregarDados(e, i); }).status();
    }
}

void TEvento2098::carregarDados(TEventos& pEventos, double pIdEvento) const {
    auto& lista = pEventos.ReinfEventos.R2098;
    lista.Clear();
    auto q = TGenericReinf::getInstance().getDataSet(
        "select e.id_reinf_evento id, a.data_inicial per_Apur, 1 proc_emi, buscaversaoreinf(a.data_inicial) ver_proc,\n"
        "       0 tp_insc, so_cnpj(em.cgc) nr_insc\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
        " where e.id_reinf_evento = :id_reinf_evento\n"
        "   and e.tipo_evento = :tipo_evento\n"
        "   and e.situacao_rfb = 'NE'");
    q->param("id_reinf_evento") = pIdEvento;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR2098);
    q->open();
    // Returning before New keeps the list empty for a key that is not an unsent R-2098, so no
    // blank document is added.
    if (q->eof()) return;

    TevtReabreEvPer& evt = lista.New().evtReabreEvPer;
    LeitorEvento::cabecalhoFechamento(evt, evt.ideEvento, *q);
}

} // namespace kalvo::reinf
