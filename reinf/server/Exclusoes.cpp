/*
 * Creates R-9000 events that withdraw authorised events, and later frees the lines of an event
 * whose withdrawal was authorised. The two generating methods link each R9000 row to its target
 * through the reference column; once that row reaches "A", validarLiberacao follows the link back
 * and liberar clears the event key from the lines. Each public operation that writes runs in its
 * own transaction, and its quiet exits commit while its refusals throw.
 */
#include "reinf/server/Exclusoes.h"

#include "db/DatabaseError.h"
#include "db/TransactionGuard.h"
#include "reinf/server/ApuracaoReinf.h"

#include <array>
#include <map>

namespace kalvo::reinf {

using db::DatabaseError;

namespace {

// The line table of each family whose lines name their event.
const std::map<std::string, std::string>& tabelasDeLinhas() {
    // A type needs an entry here before liberar can handle it: at() throws std::out_of_range for
    // one that is missing.
    static const std::map<std::string, std::string> tabelas = {
        {"R2050", "kalvo_fis.reinf_2050"}, {"R2055", "kalvo_fis.reinf_2055"}, {"R2060", "kalvo_fis.reinf_2060"},
        {"R4010", "kalvo_fis.reinf_4010"}, {"R4020", "kalvo_fis.reinf_4020"}, {"R4040", "kalvo_fis.reinf_4040"},
        {"R4080", "kalvo_fis.reinf_4080"}};
    return tabelas;
}

bool excluivelPeloR9000(const std::string& tipo) {
    // Matches the normalised form only: "R2010" is found, while "R-2010" or the empty text left by
    // an input without digits is refused.
    static const std::array<const char*, 8> tipos = {"R2010", "R2050", "R2055", "R2060",
                                                     "R4010", "R4020", "R4040", "R4080"};
    for (const char* t : tipos)
        if (tipo == t) return true;
    return false;
}

} // namespace

void Exclusoes::gerarExclusaoEvento(db::Database& db, const db::ProcParams& params, const std::string& tipo) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    const db::Value& chave = params["P_ID_REINF_EVENTO"];
    if (chave.isNull() || chave.asDouble() <= 0) {
        tx.commit(); // a line without event: nothing was ever sent for it
        return;
    }
    auto evento = EventoReinf::carregar(db, chave.asDouble());
    const std::string id = textoChave(evento.id);
    if (evento.idApuracao != apuracao.id())
        throw DatabaseError("O evento " + id + " não pertence à apuração " + textoChave(apuracao.id()) + ".");
    // tipo must arrive in the stored form, such as "R2010"; it is not normalised here, unlike in
    // gerarExclusaoTipo.
    if (evento.tipo != tipo)
        throw DatabaseError("O evento " + id + " não é um evento " + EventoReinf::tipoLegivel(tipo) + ".");
    if (evento.situacao == "NE") {
        tx.commit(); // never accepted by the tax authority: there is nothing there to withdraw
        return;
    }
    // "NE" has already left above, so what remains besides "A" is an event still awaiting its
    // answer.
    if (evento.situacao != "A")
        throw DatabaseError("O evento " + id +
                            " está em processamento na Receita: aguarde o retorno antes de excluí-lo.");
    auto referencias = db.execute("select tipo_evento, situacao_rfb from kalvo_fis.reinf_evento\n"
                                  " where id_reinf_evento_referencia = :id",
                                  {{"id", evento.id}});
    // The whole list is searched before the emptiness test below, because the two outcomes differ.
    // An R9000 in "NE" or "P" makes a repeated request end quietly; if there are only other
    // references, such as an R9000 in "A" or a replacing event, the request is an error.
    for (const auto& r : referencias.rows) {
        if (r[0].asString() == "R9000" && r[1].asString() != "A") {
            tx.commit(); // an exclusion of this event is already waiting to be sent or answered
            return;
        }
    }
    if (!referencias.rows.empty()) throw DatabaseError("O evento " + id + " já foi excluído ou substituído.");
    // The reference stored here is what stops a second exclusion and what validarLiberacao follows
    // later.
    EventoReinf::criar(db, apuracao.id(), "R9000", evento.id);
    tx.commit();
}

void Exclusoes::gerarExclusaoTipo(db::Database& db, const db::ProcParams& params) {
    db::TransactionGuard tx(db);
    auto apuracao = ApuracaoReinf::carregar(db, params["P_ID_REINF_APURACAO"].asDouble());
    const std::string informado = params["P_TIPO_EVENTO"].asString();
    const std::string tipo = EventoReinf::normalizarTipo(informado);
    if (!excluivelPeloR9000(tipo))
        throw DatabaseError("O evento " + (informado.empty() ? std::string("informado") : informado) +
                            " não pode ser excluído pelo R-9000.");
    // The keys are collected in full before the first insert, so the new references cannot disturb
    // the loop. With 10, 11 and 12 authorised and 11 already referenced, R9000 rows arise for 10
    // and 12; with no candidates the call succeeds without creating anything.
    for (double idEvento : EventoReinf::autorizadosSemReferencia(db, apuracao.id(), tipo))
        EventoReinf::criar(db, apuracao.id(), "R9000", idEvento);
    tx.commit();
}

// Takes the key of the R9000 row but returns the event it withdrew, since that is the key the
// lines carry. The state is tested before the reference is followed, so an unanswered exclusion
// releases nothing.
EventoReinf::Linha Exclusoes::validarLiberacao(db::Database& db, double idExclusao, const std::string& tipo) {
    auto exclusao = EventoReinf::carregar(db, idExclusao);
    const std::string id = textoChave(exclusao.id);
    if (exclusao.tipo != "R9000") throw DatabaseError("O evento " + id + " não é uma exclusão R-9000.");
    if (exclusao.situacao != "A")
        throw DatabaseError("A exclusão " + id + " ainda não foi autorizada pela Receita.");
    if (exclusao.idReferencia <= 0)
        throw DatabaseError("A exclusão " + id + " não se refere a um evento " + EventoReinf::tipoLegivel(tipo) + ".");
    auto excluido = EventoReinf::carregar(db, exclusao.idReferencia);
    if (excluido.tipo != tipo)
        throw DatabaseError("A exclusão " + id + " não se refere a um evento " + EventoReinf::tipoLegivel(tipo) + ".");
    return excluido;
}

// P_ID_REINF_EVENTO is the key of the exclusion here, whereas in gerarExclusaoEvento it is the
// event to exclude. If R9000 row 20 refers to event 10, the lines holding 10 are set to null; both
// event rows stay as they are. A repeated call finds no such lines and changes nothing.
void Exclusoes::liberar(db::Database& db, const db::ProcParams& params, const std::string& tipo) {
    db::TransactionGuard tx(db);
    auto excluido = validarLiberacao(db, params["P_ID_REINF_EVENTO"].asDouble(), tipo);
    // The table name comes from the fixed list above, never from the caller.
    db.execute("update " + tabelasDeLinhas().at(tipo) + " set id_reinf_evento = null where id_reinf_evento = :id",
               {{"id", excluido.id}});
    tx.commit();
}

} // namespace kalvo::reinf
