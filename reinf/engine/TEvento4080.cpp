#include "reinf/engine/TEvento4080.h"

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
    "       0 tp_InscEstab, so_numero(em_4080.cgc) nr_InscEstab,\n"
    "       coalesce(case coalesce(ent.tipo_entidade, 'F') when 'F' then 1 else 0 end, 0) tp_InscProd,\n"
    "       so_numero(coalesce(ent.cpf_cnpj, '0')) nr_InscProd, ent.nome nome_Prod, ent.codigo_entidade ideEvtAdic\n"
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
    db::StoredProc proc(TGenericReinf::getInstance().database(), "KALVO_FIS.PKG_REINF_APURACAO.GERAREVENTOR4080");
    proc.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float);
    proc.param("P_ID_REINF_APURACAO") = FIdReinfApuracao;
    proc.execProc();
}

void TEvento4080::Enviar() {
    auto selecao = TGenericReinf::getInstance().getDataSet(
        "select s.id_entidade_fonte_pagadora, e.id_reinf_evento\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_4080 s on s.id_reinf_evento = e.id_reinf_evento\n"
        " where e.tipo_evento = :tipo_evento\n"
        "   and e.situacao_rfb = 'NE'\n"
        "   and e.id_reinf_apuracao = :id_reinf_apuracao\n"
        " group by s.id_entidade_fonte_pagadora, e.id_reinf_evento\n"
        " order by s.id_entidade_fonte_pagadora, e.id_reinf_evento");
    selecao->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR4080);
    selecao->param("id_reinf_apuracao") = FIdReinfApuracao;
    selecao->open();
    auto& transmissor = TTransmissor::getInstance();
    for (; !selecao->eof(); selecao->next()) {
        transmissor.limparTransmissor();
        FIdEvento = selecao->field("id_reinf_evento").asDouble();
        carregarDados(transmissor.eventos(), FIdReinfApuracao,
                      selecao->field("id_entidade_fonte_pagadora").asDouble());
        transmissor.enviarEvento(FIdEvento);
    }
}

void TEvento4080::carregarDados(TEventos& pEventos, double pIdApuracao, double pIdEntidade) const {
    auto& registro = TGenericReinf::getInstance();
    auto& lista = pEventos.ReinfEventos.R4080;
    lista.Clear();

    auto cabecalho = registro.getDataSet(kCabecalho);
    cabecalho->param("id_reinf_apuracao") = pIdApuracao;
    cabecalho->param("id_entidade") = pIdEntidade;
    cabecalho->open();
    if (cabecalho->eof()) return;

    TevtRetRec& evt = lista.New().evtRetRec;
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
    evt.ideEstab.ideFont.cnpjFont = cabecalho->field("nr_InscProd").asString();

    auto recebimentos = registro.getDataSet(kRecebimentos);
    recebimentos->param("id_reinf_apuracao") = pIdApuracao;
    recebimentos->param("id_entidade") = pIdEntidade;
    recebimentos->open();
    auto& rendimentos = evt.ideEstab.ideFont.ideRend;
    rendimentos.Clear();
    for (; !recebimentos->eof(); recebimentos->next()) {
        auto& rend = rendimentos.New();
        rend.natRend = recebimentos->field("codigo_natureza_rendimento").asString();
        rend.observ = recebimentos->field("obsNatureza").asString();
        auto& info = rend.infoRec.New();
        info.dtFG = data(recebimentos->field("dtFG"));
        info.vlrBruto = recebimentos->field("valor_bruto").asDouble();
        info.vlrBaseIR = recebimentos->field("valor_base_ir").asDouble();
        info.vlrIR = recebimentos->field("vlrIR").asDouble();
        info.observ = recebimentos->field("observacao4080").asString();
    }
}

} // namespace kalvo::reinf
