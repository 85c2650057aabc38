#include "reinf/engine/TEvento2098.h"

#include "db/Query.h"
#include "db/StoredProc.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <cstdio>

namespace kalvo::reinf {
namespace {

std::string competencia(const db::Value& v) {
    const db::DateTime d = v.asDateTime();
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04d-%02d", d.year, d.month);
    return texto;
}

} // namespace

void TEvento2098::apurarEvento() {
    db::StoredProc proc(TGenericReinf::getInstance().database(), "KALVO_FIS.PKG_REINF_APURACAO.GERAREVENTOR2098");
    proc.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float);
    proc.param("P_ID_REINF_APURACAO") = FIdReinfApuracao;
    proc.execProc();
}

void TEvento2098::enviar() {
    FStatus = -1;
    auto selecao = TGenericReinf::getInstance().getDataSet(
        "select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
        "   and e.situacao_rfb = 'NE'\n"
        "   and e.tipo_evento = :tipo_evento\n"
        " order by e.id_reinf_evento");
    selecao->param("id_reinf_apuracao") = FIdReinfApuracao;
    selecao->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR2098);
    selecao->open();
    auto& transmissor = TTransmissor::getInstance();
    for (; !selecao->eof(); selecao->next()) {
        transmissor.limparTransmissor();
        FIdEvento = selecao->field("id_reinf_evento").asDouble();
        carregarDados(transmissor.eventos(), FIdEvento);
        FStatus = transmissor.enviarEvento(FIdEvento);
    }
}

void TEvento2098::carregarDados(TEventos& pEventos, double pIdEvento) const {
    auto& lista = pEventos.ReinfEventos.R2098;
    lista.Clear();
    auto q = TGenericReinf::getInstance().getDataSet(
        "select e.id_reinf_evento id, a.data_inicial per_Apur, 1 proc_emi, buscaversaoreinf(a.data_inicial) ver_proc,\n"
        "       0 tp_insc, so_numero(em.cgc) nr_insc\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
        " where e.id_reinf_evento = :id_reinf_evento\n"
        "   and e.tipo_evento = :tipo_evento\n"
        "   and e.situacao_rfb = 'NE'");
    q->param("id_reinf_evento") = pIdEvento;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR2098);
    q->open();
    if (q->eof()) return;

    TevtReabreEvPer& evt = lista.New().evtReabreEvPer;
    evt.Sequencial = static_cast<int>(q->field("id").asInt64());
    evt.ideEvento.perApur = competencia(q->field("per_Apur"));
    // proc_emi holds the layout's code: 1, issued by the taxpayer's own application.
    evt.ideEvento.procEmi = TprocEmi::peAplicEmpregador;
    evt.ideEvento.verProc = q->field("ver_proc").asString();
    evt.ideContri.tpInsc = static_cast<TtpInsc>(q->field("tp_insc").asInt64());
    evt.ideContri.nrInsc = q->field("nr_insc").asString();
}

} // namespace kalvo::reinf
