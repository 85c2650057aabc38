/*
 * Sends the R-4099 row that closes or reopens the period, once the earlier events allow it.
 * apurarEvento or apurarReabertura leaves the pending row, eventoPendente picks it, and enviar
 * transmits it with the document that carregarDados builds. The reabertura column separates the
 * two kinds, and the same flag has to be used from the search through to the document. The outcome
 * stays in the object for the getters, and consultar can later refresh the status.
 */
#include "reinf/engine/TEvento4099.h"

#include "db/Query.h"
#include "reinf/engine/LeitorEvento.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/RemessaEventos.h"
#include "reinf/engine/TTransmissor.h"

namespace kalvo::reinf {
namespace {

// Events that must all be authorised before the closing goes.
const EnumTipoEvento kGuardados[] = {teR4010, teR4020, teR4040, teR4080};

} // namespace

void TEvento4099::apurarEvento() {
    LeitorEvento::executarPacote("GERAREVENTOR4099", FIdReinfApuracao);
}

// A row is held back by a guarded event with a lower key that is not in 'A'. With an R-4020 at key
// 40 in 'NE', the R-4099 at key 50 is skipped; an R-4020 at key 60 would not hold it. A result of
// 0 means no row qualifies.
double TEvento4099::eventoPendente(bool pReabertura) const {
    std::string lista;
    // Builds ":guardado_0, :guardado_1, :guardado_2, :guardado_3" from the size of kGuardados. The
    // binding loop below uses the same indexes, so names and values stay in step when the array
    // changes.
    for (std::size_t i = 0; i < std::size(kGuardados); ++i)
        lista += (i ? ", :guardado_" : ":guardado_") + std::to_string(i);
    auto q = TGenericReinf::getInstance().getDataSet(
        "select e.* from kalvo_fis.reinf_evento e\n"
        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
        "   and e.situacao_rfb = 'NE'\n"
        "   and e.tipo_evento = :tipo_evento\n"
        "   and e.reabertura = :reabertura\n"
        "   and not exists (select 1 from kalvo_fis.reinf_evento r\n"
        "                    where r.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "                      and r.id_reinf_evento < e.id_reinf_evento\n"
        "                      and r.situacao_rfb <> 'A'\n"
        "                      and r.tipo_evento in (" + lista + "))\n"
        " order by e.id_reinf_evento");
    q->param("id_reinf_apuracao") = FIdReinfApuracao;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR4099);
    q->param("reabertura") = pReabertura ? 1.0 : 0.0;
    for (std::size_t i = 0; i < std::size(kGuardados); ++i)
        q->param("guardado_" + std::to_string(i)) = TGenericReinf::tipoEventoStr(kGuardados[i]);
    q->open();
    return q->eof() ? 0 : q->field("id_reinf_evento").asDouble();
}

bool TEvento4099::enviar(bool pFechamento) {
    RemessaEventos remessa(FIdReinfApuracao);
    // pFechamento is passed on as pReabertura: true selects the reopening row and false the
    // closing row.
    return enviar(remessa, pFechamento);
}

bool TEvento4099::enviar(RemessaEventos& pRemessa, bool pReabertura) {
    // Reset first, so that a return of false, or an exception from the transmission, does not
    // leave the status of an earlier call.
    FStatus = -1;
    const double pendente = eventoPendente(pReabertura);
    if (pendente <= 0 || !pRemessa.continuar(teR4099)) return false;
    FIdEvento = pendente;
    registrarResultado(pRemessa.enviar(teR4099, FIdEvento, [this, pReabertura](TEventos& e, double id) {
        carregarDados(e, id, pReabertura);
    }));
    return true;
}

void TEvento4099::registrarResultado(const ResultadoTransmissao& pResultado) {
    FStatus = pResultado.status();
    FNumeroProtocolo = pResultado.protocolo;
    // An outcome without a processing date is recorded with today's date.
    FDataTransmissao = pResultado.dataProcessamento.isZero() ? db::DateTime::today() : pResultado.dataProcessamento;
}

void TEvento4099::apurarReabertura() {
    // The package must run first, since the update marks the row it leaves. Every 'NE' R-4099 of
    // the apuração is marked, a pending closing included. The two steps are not atomic by
    // themselves; the caller's transaction has to hold them together.
    apurarEvento();
    auto q = TGenericReinf::getInstance().getDataSet(
        "update kalvo_fis.reinf_evento set reabertura = 1\n"
        " where id_reinf_apuracao = :id_reinf_apuracao and tipo_evento = :tipo_evento and situacao_rfb = 'NE'");
    q->param("id_reinf_apuracao") = FIdReinfApuracao;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR4099);
    q->execSql();
}

bool TEvento4099::ehReabertura(double pIdEvento) const {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select reabertura from kalvo_fis.reinf_evento where id_reinf_evento = :id_reinf_evento");
    q->param("id_reinf_evento") = pIdEvento;
    q->open();
    return !q->eof() && q->field("reabertura").asDouble() == 1;
}

void TEvento4099::carregarDados(TEventos& pEventos, double pIdEvento, bool pReabertura) const {
    auto& lista = pEventos.ReinfEventos.R4099;
    lista.Clear();
    auto q = TGenericReinf::getInstance().getDataSet(
        "select e.id_reinf_evento id, a.data_inicial per_Apur, 1 proc_emi, buscaversaoreinf(a.data_inicial) ver_proc,\n"
        "       0 tp_insc, so_cnpj(em.cgc) nr_insc, a.contato_nome, a.contato_cpf, a.contato_tel_celular,\n"
        "       a.contato_email\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
        " where e.id_reinf_evento = :id_reinf_evento\n"
        "   and a.id_reinf_apuracao = :id_reinf_apuracao\n"
        "   and e.tipo_evento = :tipo_evento\n"
        "   and e.situacao_rfb = 'NE'");
    q->param("id_reinf_evento") = pIdEvento;
    q->param("id_reinf_apuracao") = FIdReinfApuracao;
    q->param("tipo_evento") = TGenericReinf::tipoEventoStr(teR4099);
    q->open();
    if (q->eof()) return;

    TevtFech& evt = lista.New().evtFech;
    LeitorEvento::cabecalhoFechamento(evt, evt.ideEvento, *q);
    LeitorEvento::responsavel(evt.ideRespInf, *q);
    // The flag comes from the caller and is not compared with the row's reabertura column; enviar
    // keeps them equal by searching with the same value.
    evt.infoFech.fechRet = pReabertura ? TfechRet::frReabertura : TfechRet::frFechamento;
}

int TEvento4099::consultar(const std::string& pNumeroProtocolo, double pIdEvento) {
    const int resultado = TTransmissor::getInstance().consultar(pNumeroProtocolo, pIdEvento);
    // A negative result leaves the last known status in place and is still returned to the caller.
    if (resultado >= 0) FStatus = resultado;
    return resultado;
}

} // namespace kalvo::reinf
