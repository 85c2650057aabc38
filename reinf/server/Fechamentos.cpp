/*
 * Replaces the pending closing or reopening event of an apuração, or takes back a closing not yet
 * sent. The three generators share one helper and differ just in the type they create and the type
 * the new row refers to. Reopening counts the sent closings, unties the lines and then deletes the
 * events, in that order. Each path commits as its last step, so an exception on the way never
 * reaches the commit.
 */
#include "reinf/server/Fechamentos.h"

#include "db/DatabaseError.h"
#include "db/TransactionGuard.h"
#include "reinf/server/ApuracaoReinf.h"
#include "reinf/server/EventoReinf.h"

#include <string>

namespace kalvo::reinf {

namespace {

// An empty tipoSuperado skips the lookup and leaves referencia at 0, for a row that supersedes
// nothing.
void substituirPendente(db::Database& db, const db::ProcParams& params, const std::string& tipo,
                        const std::string& tipoSuperado) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    // Must come before criar, whose new row is unsent too and would be deleted with the old ones.
    EventoReinf::excluirNaoEnviados(db, apuracao.id(), tipo);
    double referencia = 0;
    if (!tipoSuperado.empty()) {
        auto autorizados = EventoReinf::autorizadosSemReferencia(db, apuracao.id(), tipoSuperado);
        if (!autorizados.empty()) referencia = autorizados.back();
    }
    EventoReinf::criar(db, apuracao.id(), tipo, referencia);
    tx.commit();
}

} // namespace

void Fechamentos::gerarR2099(db::Database& db, const db::ProcParams& params) {
    substituirPendente(db, params, "R2099", "");
}

// The type supersedes itself, which builds a chain: with event 10 authorised the new row refers to
// 10; once that row is authorised, the next one refers to it, as 10 is already referenced.
void Fechamentos::gerarR4099(db::Database& db, const db::ProcParams& params) {
    substituirPendente(db, params, "R4099", "R4099");
}

void Fechamentos::gerarR2098(db::Database& db, const db::ProcParams& params) {
    substituirPendente(db, params, "R2098", "R2099");
}

void Fechamentos::reabrir(db::Database& db, const db::ProcParams& params) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    const db::Params chave{{"id", apuracao.id()}};
    auto enviados = db.execute("select count(*) from kalvo_fis.reinf_evento e\n"
                               " where e.id_reinf_apuracao = :id and e.tipo_evento in ('R2099','R4099')\n"
                               "   and e.situacao_rfb in ('A','P')\n"
                               "   and not exists (select 1 from kalvo_fis.reinf_evento r\n"
                               "                    where r.id_reinf_evento_referencia = e.id_reinf_evento)",
                               chave);
    if (enviados.rows.front()[0].asDouble() > 0)
        throw db::DatabaseError("A apuração tem fechamento enviado à Receita: a reabertura deve ser feita pelo "
                                "envio do R-2098 e do R-4099.");

    // Untied before the events are deleted, or the lines would keep ids of rows that no longer
    // exist. A line tied to an "A" or "P" event keeps its id.
    for (const char* tabela : {"kalvo_fis.reinf_2050", "kalvo_fis.reinf_2060", "kalvo_fis.reinf_4040",
                               "kalvo_fis.reinf_4080"}) {
        db.execute(std::string("update ") + tabela +
                       " set id_reinf_evento = null\n"
                       " where id_reinf_apuracao = :id\n"
                       "   and id_reinf_evento in (select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
                       "                            where e.id_reinf_apuracao = :id and e.situacao_rfb = 'NE')",
                   chave);
    }
    // Deleted while the unsent R-1070 events still exist, because the subquery finds these rows
    // through them.
    db.execute("delete from kalvo_fis.reinf_apuracao_processo\n"
               " where id_reinf_evento in (select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
               "                            where e.id_reinf_apuracao = :id and e.tipo_evento = 'R1070'\n"
               "                              and e.situacao_rfb = 'NE')",
               chave);
    for (const char* tipo : {"R2099", "R4099", "R2098", "R1000", "R1070", "R2050", "R2060", "R4040", "R4080"})
        EventoReinf::excluirNaoEnviados(db, apuracao.id(), tipo);
    tx.commit();
}

} // namespace kalvo::reinf
