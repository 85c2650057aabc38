#include "reinf/engine/TEvento4040.h"

#include "db/Query.h"
#include "db/StoredProc.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <chrono>
#include <cstdio>

namespace kalvo::reinf {
namespace {

std::chrono::year_month_day data(const db::Value& v) {
    const db::DateTime d = v.asDateTime();
    return std::chrono::year_month_day{std::chrono::year{d.year}, std::chrono::month{unsigned(d.month)},
                                       std::chrono::day{unsigned(d.day)}};
}

std::string competencia(const db::Value& v) {
    const db::DateTime d = v.asDateTime();
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04d-%02d", d.year, d.month);
    return texto;
}

const char* const kCabecalho =
    "select e.id_reinf_evento id, 0 ind_Retif, a.data_inicial per_Apur, 1 proc_emi,\n"
    "       buscaversaoreinf(a.data_inicial) ver_proc, a.ambiente tp_amb, 0 tp_insc, so_numero(em.cgc) nr_insc,\n"
    "       0 tp_InscEstab, so_numero(em_4040.cgc) nr_InscEstab, em_4040.codigo_empresa ideEvtAdic\n"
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
    db::StoredProc proc(TGenericReinf::getInstance().database(), "KALVO_FIS.PKG_REINF_APURACAO.GERAREVENTOR4040");
    proc.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float);
    proc.param("P_ID_REINF_APURACAO") = FIdReinfApuracao;
    proc.execProc();
}

void TEvento4040::Enviar() {
    auto selecao = TGenericReinf::getInstance().getDataSet(
        "select s.codigo_empresa, e.id_reinf_evento\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_4040 s on s.id_reinf_evento = e.id_reinf_evento\n"
        " where e.tipo_evento = :tipo_evento\n"
        "   and e.situacao_rfb = 'NE'\n"
        "   and e.id_reinf_apuracao = :id_reinf_apuracao\n"
        " group by s.codigo_empresa, e.id_reinf_evento\n"
        " order by s.codigo_empresa, e.id_reinf_evento");
    selecao->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR4040);
    selecao->param("id_reinf_apuracao") = FIdReinfApuracao;
    selecao->open();
    auto& transmissor = TTransmissor::getInstance();
    for (; !selecao->eof(); selecao->next()) {
        transmissor.limparTransmissor();
        FIdEvento = selecao->field("id_reinf_evento").asDouble();
        carregarDados(transmissor.eventos(), FIdReinfApuracao, selecao->field("codigo_empresa").asDouble());
        transmissor.enviarEvento(FIdEvento);
    }
}

void TEvento4040::carregarDados(TEventos& pEventos, double pIdApuracao, double pCodigoEmpresa) const {
    auto& registro = TGenericReinf::getInstance();
    auto& lista = pEventos.ReinfEventos.R4040;
    lista.Clear();

    auto cabecalho = registro.getDataSet(kCabecalho);
    cabecalho->param("id_reinf_apuracao") = pIdApuracao;
    cabecalho->param("codigo_empresa") = pCodigoEmpresa;
    cabecalho->open();
    if (cabecalho->eof()) return;

    TevtBenefNId& evt = lista.New().evtBenefNId;
    evt.Sequencial = static_cast<int>(cabecalho->field("id").asInt64());
    evt.ideEvento.indRetif = static_cast<TindRetif>(cabecalho->field("ind_Retif").asInt64());
    evt.ideEvento.perApur = competencia(cabecalho->field("per_Apur"));
    // proc_emi holds the layout's code: 1, issued by the taxpayer's own application.
    evt.ideEvento.procEmi = cabecalho->field("proc_emi").asInt64() == 2 ? TprocEmi::peAplicGoverno
                                                                           : TprocEmi::peAplicEmpregador;
    evt.ideEvento.verProc = cabecalho->field("ver_proc").asString();
    evt.ideContri.tpInsc = static_cast<TtpInsc>(cabecalho->field("tp_insc").asInt64());
    evt.ideContri.nrInsc = cabecalho->field("nr_insc").asString();
    evt.ideEstab.tpInscEstab = static_cast<TtpInsc>(cabecalho->field("tp_InscEstab").asInt64());
    evt.ideEstab.nrInscEstab = cabecalho->field("nr_InscEstab").asString();
    evt.ideEstab.ideEvtAdic = cabecalho->field("ideEvtAdic").asString();

    auto pagamentos = registro.getDataSet(kPagamentos);
    pagamentos->param("id_reinf_apuracao") = pIdApuracao;
    pagamentos->param("codigo_empresa") = pCodigoEmpresa;
    pagamentos->open();
    evt.ideEstab.ideNat.Clear();
    for (; !pagamentos->eof(); pagamentos->next()) {
        auto& nat = evt.ideEstab.ideNat.New();
        nat.natRend = pagamentos->field("codigo_natureza_rendimento").asString();
        auto& info = nat.infoPgto.New();
        info.dtFG = data(pagamentos->field("dtFG"));
        info.vlrLiq = pagamentos->field("valor_liquido").asDouble();
        info.vlrBaseIR = pagamentos->field("valor_base_ir").asDouble();
        info.vlrIR = pagamentos->field("vlrIR").asDouble();
        if (!pagamentos->field("dtEscrCont").asString().empty())
            info.dtEscrCont = data(pagamentos->field("dtEscrCont"));
        info.descr = pagamentos->field("descricao_pagamento").asString();
    }
}

} // namespace kalvo::reinf
