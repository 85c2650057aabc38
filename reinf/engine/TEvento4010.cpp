#include "reinf/engine/TEvento4010.h"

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

// Header, one row per event: the common identification columns, the establishment and the beneficiary.
const char* const kCabecalho =
    "select e.id_reinf_evento id, 0 ind_Retif, a.data_inicial per_Apur, 1 proc_emi,\n"
    "       buscaversaoreinf(a.data_inicial) ver_proc, a.ambiente tp_amb, 0 tp_insc, so_numero(em.cgc) nr_insc,\n"
    "       0 tp_InscEstab, so_numero(em_4010.cgc) nr_InscEstab,\n"
    "       coalesce(case coalesce(ent.tipo_entidade, 'F') when 'F' then 1 else 0 end, 0) tp_InscProd,\n"
    "       so_numero(coalesce(ent.cpf_cnpj, '0')) nr_InscProd, ent.nome nome_Prod,\n"
    "       max(r.codigo_empresa) ideEvtAdic,\n"
    "       case when coalesce(ent.uf, 'EX') = 'EX'\n"
    "            then (select p.codigo_siscomex from kalvo_fis.pais p where p.id_pais = ent.id_pais) end paisResidExt\n"
    "  from kalvo_fis.reinf_apuracao a\n"
    "  join kalvo_fis.reinf_evento e on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
    "  join kalvo_fis.reinf_4010 r on e.id_reinf_evento = r.id_reinf_evento\n"
    "  join kalvo_mat.fornecedor f on r.codigo_fornecedor = f.codigo_fornecedor\n"
    "  join kalvo_ven.entidade ent on f.id_entidade = ent.id_entidade\n"
    "  join kalvo_fis.empresa em on a.codigo_empresa = em.codigo_empresa\n"
    "  join kalvo_fis.empresa em_4010 on r.codigo_empresa = em_4010.codigo_empresa\n"
    " where a.id_reinf_apuracao = :id_reinf_apuracao\n"
    "   and r.codigo_fornecedor = :codigo_fornecedor\n"
    "   and r.id_reinf_evento = :id_evento\n"
    "   and e.situacao_rfb = 'NE'\n"
    " group by e.id_reinf_evento, a.data_inicial, a.ambiente, em.cgc, em_4010.cgc, ent.tipo_entidade, ent.cpf_cnpj,\n"
    "          ent.nome, f.codigo_fornecedor, ent.uf, ent.id_pais\n"
    " order by e.id_reinf_evento";

const char* const kOrigemLinhas =
    "  from kalvo_fis.reinf_4010 reinf\n"
    "  join kalvo_fis.tipo_imposto imposto on reinf.codigo_tipo_imposto = imposto.codigo_tipo_imposto\n"
    "  join kalvo_mat.nota_entrada ne on reinf.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
    "  join kalvo_mat.fornecedor f on reinf.codigo_fornecedor = f.codigo_fornecedor\n"
    "  left join kalvo_fis.natureza_rendimentos nr on reinf.codigo_natureza_rendimento = nr.codigo_natureza_rendimento\n"
    "  join kalvo_fis.reinf_evento e on reinf.id_reinf_evento = e.id_reinf_evento\n"
    " where reinf.id_reinf_apuracao = :id_reinf_apuracao\n"
    "   and reinf.codigo_fornecedor = :codigo_fornecedor\n"
    "   and reinf.id_reinf_evento = :id_evento\n"
    "   and e.situacao_rfb = 'NE'\n";

// Natures of income of the event.
const std::string kNaturezas = std::string(
    "select reinf.codigo_natureza_rendimento, nr.descricao, nr.observacao obsNatureza, nr.tributo\n") +
    kOrigemLinhas +
    " group by reinf.codigo_natureza_rendimento, nr.descricao, nr.observacao, nr.tributo\n"
    " order by reinf.codigo_natureza_rendimento";

// Payments of one nature: display columns, then the document columns.
const std::string kPagamentos = std::string(
    "select reinf.id_reinf_4010, reinf.id_reinf_apuracao, reinf.id_reinf_evento, reinf.codigo_empresa,\n"
    "       reinf.codigo_tipo_imposto, imposto.descricao imposto_descricao, reinf.sequencial_nota_entrada,\n"
    "       ne.nota_entrada, reinf.data, reinf.codigo_fornecedor, f.cgc, f.razao_social,\n"
    "       reinf.codigo_natureza_rendimento, nr.descricao, nr.observacao obsNatureza, nr.tributo,\n"
    "       reinf.valor_bruto, reinf.rendimento_tributavel, reinf.valor_ir,\n"
    "       coalesce(e.situacao_rfb, 'NE') situacao_rfb,\n"
    "       reinf.data dtFG,\n"
    "       case when nr.grupo = 10 or nr.decimo_terceiro = 'S' then reinf.data end compFP,\n"
    "       case when coalesce(nr.decimo_terceiro, 'N') = 'S' then 'S' else '' end indDecTerc,\n"
    "       ne.valor_total vlr_RecBruta, reinf.rendimento_tributavel vlrRendTrib, reinf.valor_ir vlrIR,\n"
    "       case when coalesce(nr.rra, 'N') = 'S' then 'S' else '' end indRRA,\n"
    "       case when coalesce(nr.fci, 'N') = 'S' then '1' else '' end indFciScp,\n"
    "       case when reinf.codigo_natureza_rendimento = '12052' then reinf.data_encerramento end dtEscrCont,\n"
    "       reinf.observacao observacaoR4010\n") +
    kOrigemLinhas +
    "   and reinf.codigo_natureza_rendimento = :codigo_natureza_rendimento\n"
    " order by reinf.data, reinf.codigo_empresa, reinf.codigo_fornecedor, reinf.codigo_tipo_imposto, ne.nota_entrada";

void parametros(db::Query& q, double pIdApuracao, double pCodigoFornecedor, double pIdEvento) {
    q.param("id_reinf_apuracao") = pIdApuracao;
    q.param("codigo_fornecedor") = pCodigoFornecedor;
    q.param("id_evento") = pIdEvento;
}

} // namespace

void TEvento4010::ApurarEvento() {
    db::StoredProc proc(TGenericReinf::getInstance().database(),
                        "KALVO_FIS.PKG_REINF_APURACAO.APURARCREDITOPESSOAFISICA");
    proc.addParam("p_id_reinf_apuracao", db::StoredProc::ParamType::Float);
    proc.param("p_id_reinf_apuracao") = FIdReinfApuracao;
    proc.execProc();
}

void TEvento4010::Enviar() {
    auto& registro = TGenericReinf::getInstance();
    auto selecao = registro.getDataSet(
        "select e.id_reinf_evento, s.codigo_fornecedor\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_4010 s on s.id_reinf_evento = e.id_reinf_evento\n"
        " where e.tipo_evento = :tipo_evento\n"
        "   and e.situacao_rfb = 'NE'\n"
        "   and e.id_reinf_apuracao = :id_reinf_apuracao\n"
        " group by e.id_reinf_evento, s.codigo_fornecedor\n"
        " order by e.id_reinf_evento");
    selecao->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR4010);
    selecao->param("id_reinf_apuracao") = FIdReinfApuracao;
    selecao->open();
    auto& transmissor = TTransmissor::getInstance();
    for (; !selecao->eof(); selecao->next()) {
        transmissor.limparTransmissor();
        FIdEvento = selecao->field("id_reinf_evento").asDouble();
        carregarDados(transmissor.eventos(), FIdReinfApuracao, selecao->field("codigo_fornecedor").asDouble(),
                      FIdEvento);
        transmissor.enviarEvento(FIdEvento);
    }
}

void TEvento4010::carregarDados(TEventos& pEventos, double pIdApuracao, double pCodigoFornecedor,
                                double pIdEvento) const {
    auto& registro = TGenericReinf::getInstance();
    auto& lista = pEventos.ReinfEventos.R4010;
    lista.Clear();

    auto cabecalho = registro.getDataSet(kCabecalho);
    parametros(*cabecalho, pIdApuracao, pCodigoFornecedor, pIdEvento);
    cabecalho->open();
    if (cabecalho->eof()) return;

    TevtRetPF& evt = lista.New().evtRetPF;
    evt.Sequencial = static_cast<int>(cabecalho->field("id").asInt64());
    evt.ideEvento.indRetif = static_cast<TindRetif>(cabecalho->field("ind_Retif").asInt64());
    evt.ideEvento.perApur = competencia(cabecalho->field("per_Apur"));
    // proc_emi holds the layout's code: 1, issued by the taxpayer's own application.
    evt.ideEvento.procEmi = cabecalho->field("proc_emi").asInt64() == 2 ? TprocEmi::peAplicGoverno
                                                                           : TprocEmi::peAplicEmpregador;
    evt.ideEvento.verProc = cabecalho->field("ver_proc").asString();
    evt.ideContri.tpInsc = static_cast<TtpInsc>(cabecalho->field("tp_insc").asInt64());
    evt.ideContri.nrInsc = cabecalho->field("nr_insc").asString();

    auto naturezas = registro.getDataSet(kNaturezas);
    auto pagamentos = registro.getDataSet(kPagamentos);
    for (; !cabecalho->eof(); cabecalho->next()) {
        evt.ideEstab.tpInscEstab = static_cast<TtpInsc>(cabecalho->field("tp_InscEstab").asInt64());
        evt.ideEstab.nrInscEstab = cabecalho->field("nr_InscEstab").asString();
        auto& benef = evt.ideEstab.ideBenef;
        benef.cpfBenef = cabecalho->field("nr_InscProd").asString();
        benef.nmBenef.clear();
        benef.ideEvtAdic = cabecalho->field("ideEvtAdic").asString();
        benef.ideDep.Clear();
        const std::string paisResidExt = cabecalho->field("paisResidExt").asString();

        naturezas->close();
        parametros(*naturezas, pIdApuracao, pCodigoFornecedor, pIdEvento);
        naturezas->open();
        benef.idePgto.Clear();
        for (; !naturezas->eof(); naturezas->next()) {
            auto& pgto = benef.idePgto.New();
            pgto.natRend = naturezas->field("codigo_natureza_rendimento").asString();
            pgto.observ = naturezas->field("obsNatureza").asString();

            pagamentos->close();
            parametros(*pagamentos, pIdApuracao, pCodigoFornecedor, pIdEvento);
            pagamentos->param("codigo_natureza_rendimento") = pgto.natRend;
            pagamentos->open();
            pgto.infoPgto.Clear();
            for (; !pagamentos->eof(); pagamentos->next()) {
                auto& info = pgto.infoPgto.New();
                info.dtFG = data(pagamentos->field("dtFG"));
                if (!pagamentos->field("compFP").asString().empty())
                    info.compFP = competencia(pagamentos->field("compFP"));
                info.indDecTerc = pagamentos->field("indDecTerc").asString();
                info.vlrRendBruto = pagamentos->field("vlr_RecBruta").asDouble();
                info.vlrRendTrib = pagamentos->field("vlrRendTrib").asDouble();
                info.vlrIR = pagamentos->field("vlrIR").asDouble();
                if (!paisResidExt.empty()) info.paisResidExt = paisResidExt;
                if (!pagamentos->field("dtEscrCont").asString().empty())
                    info.dtEscrCont = data(pagamentos->field("dtEscrCont"));
                info.observ = pagamentos->field("observacaoR4010").asString();
            }
        }
    }
}

void TEvento4010::gerarEventoExclusao(double pIdReinfEvento) const {
    db::StoredProc proc(TGenericReinf::getInstance().database(),
                        "KALVO_FIS.PKG_REINF_APURACAO.GERAREVENTOEXCLUSAOR4010");
    proc.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float);
    proc.addParam("P_ID_REINF_EVENTO", db::StoredProc::ParamType::Float);
    proc.param("P_ID_REINF_APURACAO") = FIdReinfApuracao;
    proc.param("P_ID_REINF_EVENTO") = pIdReinfEvento;
    proc.execProc();
}

bool TEvento4010::EventoAutorizado() const {
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(teR4010, FIdReinfApuracao) > 0;
}

} // namespace kalvo::reinf
