/*
 * Finds the closing row that may be sent, builds its evtFechaEvPer document and records the
 * outcome of the send. eventoPendente applies the guard over earlier events, enviar passes the row
 * it finds to RemessaEventos, and carregarDados fills the document when called back. The infoFech
 * flags come from one SQL expression per entry of kIndicadores, tied together by index from the
 * query text to the document field. When no counted event type has an authorised event, a further
 * query supplies compSemMovto.
 */
#include "reinf/engine/TEvento2099.h"

#include "db/Query.h"
#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TTransmissor.h"

#include <utility>
#include <vector>

namespace kalvo::reinf {
namespace {

// Events that must all be authorised before the closing goes (R-2070 has no text form: its empty text matches
// no row).
const EnumTipoEvento kGuardados[] = {teR1000, teR1070, teR2010, teR2050, teR2055, teR2060,
                                     teR2070, teR4010, teR4020, teR4040, teR4080};

struct Indicador {
    EnumTipoEvento tipo;
    bool descontaExclusao;  // an authorised event withdrawn by an R-9000 no longer counts
    bool contaMovimento;    // part of the "no movement" sum
};

// infoFech flags in the order of the document: evtServTm, evtServPr, evtAssDespRec, evtAssDespRep,
// evtComProd, evtCPRB, evtAquis, evtPgtos.
const Indicador kIndicadores[] = {
    {teR2010, true, true},   {teR2020, false, true}, {teR2030, false, true}, {teR2040, false, true},
    {teR2050, true, true},   {teR2060, true, true},  {teR2055, true, false}, {teR2070, false, true},
};

// The index names both the parameter and the column: entry 6 (R-2055) reads :tipo_6 and returns
// ind_6. The column is 0 when an authorised event of that type exists and 1 when none does.
std::string sqlIndicador(std::size_t i) {
    const std::string n = std::to_string(i);
    std::string sql = "       case when exists (select 1 from kalvo_fis.reinf_evento x\n"
                      "                          where x.id_reinf_apuracao = a.id_reinf_apuracao\n"
                      "                            and x.tipo_evento = :tipo_" + n + "\n"
                      "                            and x.situacao_rfb = 'A'";
    // The withdrawal is recognised by a referencing row of the exclusion type, whatever the state
    // of that row.
    if (kIndicadores[i].descontaExclusao)
        sql += "\n                            and not exists (select 1 from kalvo_fis.reinf_evento y\n"
               "                                             where y.id_reinf_evento_referencia = x.id_reinf_evento\n"
               "                                               and y.tipo_evento = :tipo_exclusao)";
    return sql + ") then 0 else 1 end ind_" + n;
}

} // namespace

void TEvento2099::apurarEvento() {
    LeitorEvento::executarPacote("GERAREVENTOR2099", FIdReinfApuracao);
}

// Returns the lowest key among the unsent closings that no earlier guarded event holds back.
// Earlier means a smaller id_reinf_evento: for closing 50, an unauthorised R-2010 with key 40
// blocks it, while one with key 60 does not.
double TEvento2099::eventoPendente() const {
    std::string lista;
    // Builds one placeholder per guarded type, ":guardado_0, :guardado_1" and so on. The binding
    // loop below must use the same names and range.
    for (std::size_t i = 0; i < std::size(kGuardados); ++i)
        lista += (i ? ", :guardado_" : ":guardado_") + std::to_string(i);
    auto q = TGenericReinf::getInstance().getDataSet(
        "select e.* from kalvo_fis.reinf_evento e\n"
        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
        "   and e.situacao_rfb = 'NE'\n"
        "   and e.tipo_evento = :tipo_evento\n"
        "   and not exists (select 1 from kalvo_fis.reinf_evento r\n"
        "                    where r.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "                      and r.id_reinf_evento < e.id_reinf_evento\n"
        "                      and r.situacao_rfb <> 'A'\n"
        "                      and r.tipo_evento in (" + lista + "))\n"
        " order by e.id_reinf_evento");
    q->param("id_reinf_apuracao") = FIdReinfApuracao;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR2099);
    for (std::size_t i = 0; i < std::size(kGuardados); ++i)
        q->param("guardado_" + std::to_string(i)) = TGenericReinf::tipoEventoStr(kGuardados[i]);
    q->open();
    return q->eof() ? 0 : q->field("id_reinf_evento").asDouble();
}

bool TEvento2099::enviar() {
    RemessaEventos remessa(FIdReinfApuracao);
    return enviar(remessa);
}

bool TEvento2099::enviar(RemessaEventos& pRemessa) {
    FStatus = -1;
    const double pendente = eventoPendente();
    // continuar is asked only when there is a row to send. Its refusal also returns false, with
    // FStatus still -1, while the protocol and date of an earlier send remain.
    if (pendente <= 0 || !pRemessa.continuar(teR2099)) return false;
    FIdEvento = pendente;
    // If the send throws, registrarResultado is not reached and FStatus stays -1.
    registrarResultado(pRemessa.enviar(teR2099, FIdEvento, [this](TEventos& e, double id) { carregarDados(e, id); }));
    return true;
}

void TEvento2099::registrarResultado(const ResultadoTransmissao& pResultado) {
    FStatus = pResultado.status();
    FNumeroProtocolo = pResultado.protocolo;
    // An outcome without a processing date is recorded with today's date, so the field is not left
    // at zero after a send.
    FDataTransmissao = pResultado.dataProcessamento.isZero() ? db::DateTime::today() : pResultado.dataProcessamento;
}

void TEvento2099::carregarDados(TEventos& pEventos, double pIdEvento) const {
    auto& registro = TGenericReinf::getInstance();
    auto& lista = pEventos.ReinfEventos.R2099;
    lista.Clear();

    std::string indicadores;
    for (std::size_t i = 0; i < std::size(kIndicadores); ++i) indicadores += ",\n" + sqlIndicador(i);
    auto q = registro.getDataSet(
        "select e.id_reinf_evento id, a.data_inicial per_Apur, 1 proc_emi, buscaversaoreinf(a.data_inicial) ver_proc,\n"
        "       0 tp_insc, so_cnpj(em.cgc) nr_insc, a.contato_nome, a.contato_cpf, a.contato_tel_celular,\n"
        "       a.contato_email" + indicadores + "\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
        " where e.id_reinf_evento = :id_reinf_evento\n"
        "   and a.id_reinf_apuracao = :id_reinf_apuracao\n"
        "   and e.tipo_evento = :tipo_evento\n"
        "   and e.situacao_rfb = 'NE'");
    // Event, apuração and type must all match, so the key of another apuração's closing leaves the
    // list empty.
    q->param("id_reinf_evento") = pIdEvento;
    q->param("id_reinf_apuracao") = FIdReinfApuracao;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR2099);
    // This name is in the query text only because some entries of kIndicadores discount
    // exclusions; if none did, the binding would have no placeholder.
    q->param("tipo_exclusao") = TGenericReinf::tipoEventoStr(teR9000);
    for (std::size_t i = 0; i < std::size(kIndicadores); ++i)
        q->param("tipo_" + std::to_string(i)) = TGenericReinf::tipoEventoStr(kIndicadores[i].tipo);
    q->open();
    if (q->eof()) return;

    TevtFechaEvPer& evt = lista.New().evtFechaEvPer;
    LeitorEvento::cabecalhoFechamento(evt, evt.ideEvento, *q);
    LeitorEvento::responsavel(evt.ideRespInf, *q);

    // Must keep the order of kIndicadores, since entry i is written to field i: R-2055 is entry 6
    // and so goes to evtAquis, after evtCPRB.
    TSimNao* campos[] = {&evt.infoFech.evtServTm, &evt.infoFech.evtServPr,  &evt.infoFech.evtAssDespRec,
                         &evt.infoFech.evtAssDespRep, &evt.infoFech.evtComProd, &evt.infoFech.evtCPRB,
                         &evt.infoFech.evtAquis,  &evt.infoFech.evtPgtos};
    // ocorreuMovimento adds up the flags, and a flag of 1 means nothing was found, so it counts
    // types without an authorised event. Seven entries take part. With an authorised R-2010 alone
    // the sum is 6 against 7, and there was movement; at 7 against 7 there was none. R-2055 does
    // not take part, so it has no influence on this test.
    int ocorreuMovimento = 0, tiposMovimento = 0;
    for (std::size_t i = 0; i < std::size(kIndicadores); ++i) {
        const int indicador = static_cast<int>(q->field("ind_" + std::to_string(i)).asInt64());
        *campos[i] = static_cast<TSimNao>(indicador);
        if (kIndicadores[i].contaMovimento) {
            ocorreuMovimento += indicador;
            ++tiposMovimento;
        }
    }
    // Cleared first, so the field is empty when there was movement or the query below returns no
    // row.
    evt.infoFech.compSemMovto.clear();
    if (ocorreuMovimento == tiposMovimento) {
        auto semMovto = registro.getDataSet("select primeiraapuracaosemmovto(:id_reinf_apuracao) data");
        semMovto->param("id_reinf_apuracao") = FIdReinfApuracao;
        semMovto->open();
        if (!semMovto->eof()) evt.infoFech.compSemMovto = semMovto->field("data").asString();
    }
}

// Only FStatus can change here; the protocol and date recorded by the last send are kept.
int TEvento2099::consultar(const std::string& pNumeroProtocolo, double pIdEvento) {
    const int resultado = TTransmissor::getInstance().consultar(pNumeroProtocolo, pIdEvento);
    if (resultado >= 0) FStatus = resultado;
    return resultado;
}

} // namespace kalvo::reinf
