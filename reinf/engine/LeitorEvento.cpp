/*
 * Shared helpers that carry an event row from the database into the document model.
 * colunasCabecalho supplies the SELECT columns that the cabecalho methods later read by alias, so
 * the two sides must change together. chavesDoEvento binds and opens a query, and executarPacote
 * runs a package procedure. The small converters at the end turn database values into the types
 * and text forms the model uses.
 */
#include "reinf/engine/LeitorEvento.h"

#include "db/StoredProc.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kalvo::reinf {

// Only a fragment: the caller adds SELECT, a comma before further columns, and a FROM clause that
// defines the aliases e, a and em.
std::string LeitorEvento::colunasCabecalho() {
    return "       e.id_reinf_evento id,\n"
           "       0 ind_Retif,\n"
           "       a.data_inicial per_Apur,\n"
           "       a.ambiente tp_amb,\n"
           "       1 proc_emi,\n"
           "       buscaversaoreinf(a.data_inicial) ver_proc,\n"
           "       0 tp_insc,\n"
           "       so_cnpj(em.cgc) nr_insc";
}

void LeitorEvento::executarPacote(const std::string& procedimento, double idApuracao, const db::Value& idEvento) {
    db::StoredProc sp(TGenericReinf::getInstance().database(), "KALVO_FIS.PKG_REINF_APURACAO." + procedimento);
    sp.addParam("P_ID_REINF_APURACAO", db::StoredProc::ParamType::Float);
    sp.param("P_ID_REINF_APURACAO") = idApuracao;
    // The event parameter is declared only when there is a key, so a null idEvento calls a
    // procedure that takes the apuração alone.
    if (!idEvento.isNull()) {
        sp.addParam("P_ID_REINF_EVENTO", db::StoredProc::ParamType::Float);
        sp.param("P_ID_REINF_EVENTO") = idEvento;
    }
    sp.execProc();
}

std::unique_ptr<db::Query> LeitorEvento::consulta(const std::string& sql) {
    return TGenericReinf::getInstance().getDataSet(sql);
}

void LeitorEvento::cabecalhoTabela(TReinfEvento& evento, TReinfEvento::TIdeEvento& ide, const db::Query& q) {
    evento.Sequencial = inteiro(q.field("id"));
    // The query's proc_emi counts from 1 while posicao is given a position from 0, so the selected
    // 1 becomes 0. The tp_insc column is already selected as 0 and needs no shift.
    ide.procEmi = posicao<TprocEmi>(db::Value(inteiro(q.field("proc_emi")) - 1));
    ide.verProc = texto(q.field("ver_proc"));
    evento.ideContri.tpInsc = posicao<TtpInsc>(q.field("tp_insc"));
    evento.ideContri.nrInsc = texto(q.field("nr_insc"));
}

void LeitorEvento::cabecalhoPeriodico(TReinfEvento& evento, TReinfEvento::TIdeEvento2& ide, const db::Query& q) {
    cabecalhoTabela(evento, ide, q);
    ide.indRetif = posicao<TindRetif>(q.field("ind_Retif"));
    ide.perApur = competencia(q.field("per_Apur"));
}

// Unlike cabecalhoPeriodico, leaves indRetif untouched.
void LeitorEvento::cabecalhoFechamento(TReinfEvento& evento, TReinfEvento::TIdeEvento2& ide, const db::Query& q) {
    cabecalhoTabela(evento, ide, q);
    ide.perApur = competencia(q.field("per_Apur"));
}

// The contato columns are not part of colunasCabecalho, so the caller's SQL must select them
// itself.
void LeitorEvento::responsavel(TReinfEvento::TideRespInf& resp, const db::Query& q) {
    resp.nmResp = texto(q.field("contato_nome"));
    resp.cpfResp = texto(q.field("contato_cpf"));
    resp.telefone = texto(q.field("contato_tel_celular"));
    resp.email = texto(q.field("contato_email"));
}


// The SQL must contain the :id_reinf_evento parameter, which is bound before the query opens. The
// caller owns the returned query, already open.
std::unique_ptr<db::Query> LeitorEvento::chavesDoEvento(const std::string& sql, double idEvento) {
    auto q = consulta(sql);
    q->param("id_reinf_evento") = idEvento;
    q->open();
    return q;
}


std::string LeitorEvento::texto(const db::Value& v) {
    return v.asString();
}

// Narrows to int, so keys or numbers that may exceed its range should go through inteiroLongo.
int LeitorEvento::inteiro(const db::Value& v) {
    return static_cast<int>(v.asInt64());
}

long long LeitorEvento::inteiroLongo(const db::Value& v) {
    return static_cast<long long>(v.asInt64());
}

double LeitorEvento::valor(const db::Value& v) {
    return v.asDouble();
}

// Gives year and month as text: a date in March 2024 becomes "2024-03". A null or zero date gives
// an empty string.
std::string LeitorEvento::competencia(const db::Value& v) {
    if (v.isNull()) return {};
    const db::DateTime d = v.asDateTime();
    if (d.isZero()) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d", d.year, d.month);
    return buf;
}

std::chrono::year_month_day LeitorEvento::data(const db::Value& v) {
    // The empty result has year, month and day 0, for which ok() is false, so a caller can tell a
    // missing date from a real one.
    if (v.isNull()) return {};
    const db::DateTime d = v.asDateTime();
    if (d.isZero()) return {};
    return std::chrono::year_month_day{std::chrono::year{d.year}, std::chrono::month{static_cast<unsigned>(d.month)},
                                       std::chrono::day{static_cast<unsigned>(d.day)}};
}

// Maps the stored number explicitly rather than casting it, so a value such as 3 throws instead of
// becoming an invalid enumerator.
TModoLancamento LeitorEvento::modoLancamento(const db::Value& v) {
    switch (inteiro(v)) {
    case 0: return TModoLancamento::mlInclusao;
    case 1: return TModoLancamento::mlAlteracao;
    case 2: return TModoLancamento::mlExclusao;
    default: throw std::out_of_range("Modo de lançamento inválido: " + v.asString());
    }
}

std::string LeitorEvento::cnpj14(const std::string& digitos) {
    // Must come before the subtraction, which is unsigned and would wrap for longer input. "12345"
    // gets nine zeros in front, an empty text becomes fourteen zeros, and longer text is returned
    // unchanged.
    if (digitos.size() >= 14) return digitos;
    return std::string(14 - digitos.size(), '0') + digitos;
}

} // namespace kalvo::reinf
