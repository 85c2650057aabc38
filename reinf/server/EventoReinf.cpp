/*
 * Writes, deletes and reads the event rows that the computations and exclusions share. A
 * recomputation calls excluirNaoEnviados before creating rows, since criarVarios counts what is
 * stored and accepts only its own. None of these methods opens a TransactionGuard, so a deletion
 * and the creations after it can share the caller's transaction. Types are compared exactly as
 * stored, for example "R2010"; normalizarTipo brings other spellings to that form.
 */
#include "reinf/server/EventoReinf.h"

#include "db/DatabaseError.h"
#include "reinf/server/ApuracaoReinf.h"
#include "reinf/server/InsercaoEmLote.h"
#include "reinf/server/ReservaChaves.h"

namespace kalvo::reinf {

using db::DatabaseError;
using db::Value;

double EventoReinf::criar(db::Database& db, double idApuracao, const std::string& tipo, double idReferencia) {
    // The key is drawn before the insert, so it can be bound and returned without reading the row
    // back.
    double id = db.nextSequenceValue("kalvo_fis.sq_reinf_evento");
    db.execute("insert into kalvo_fis.reinf_evento\n"
               "  (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb,\n"
               "   id_reinf_evento_referencia)\n"
               "values (:id, :id_apuracao, :tipo, 'N', 'NE', :referencia)",
               {{"id", id},
                {"id_apuracao", idApuracao},
                {"tipo", Value(tipo)},
                {"referencia", idReferencia > 0 ? Value(idReferencia) : Value::null()}});
    return id;
}

std::vector<double> EventoReinf::criarVarios(db::Database& db, double idApuracao, const std::string& tipo,
                                             std::size_t quantidade) {
    auto ids = ReservaChaves::reservar(db, "kalvo_fis.sq_reinf_evento", quantidade);
    InsercaoEmLote eventos(db, "kalvo_fis.reinf_evento",
                           {"id_reinf_evento", "id_reinf_apuracao", "tipo_evento", "situacao_evento", "situacao_rfb"});
    for (double id : ids) eventos.adicionar({id, idApuracao, Value(tipo), Value("N"), Value("NE")});
    // The batch must be finished before the count, which has to see all its rows. If 3 rows were
    // created and 1 other unsent row exists, the count is 4 and the call throws; undoing the
    // insert is left to the caller's transaction.
    eventos.concluir();
    auto rs = db.execute("select count(*) from kalvo_fis.reinf_evento\n"
                         " where id_reinf_apuracao = :id_apuracao and tipo_evento = :tipo and situacao_rfb = 'NE'",
                         {{"id_apuracao", idApuracao}, {"tipo", Value(tipo)}});
    if (rs.rows.front()[0].asDouble() != static_cast<double>(quantidade))
        throw DatabaseError("Os eventos " + tipoLegivel(tipo) + " não enviados da apuração " + textoChave(idApuracao) +
                            " mudaram durante o cálculo: apure de novo.");
    return ids;
}

void EventoReinf::excluirNaoEnviados(db::Database& db, double idApuracao, const std::string& tipo) {
    db.execute("delete from kalvo_fis.reinf_evento\n"
               " where id_reinf_apuracao = :id_apuracao and tipo_evento = :tipo and situacao_rfb = 'NE'",
               {{"id_apuracao", idApuracao}, {"tipo", Value(tipo)}});
}

EventoReinf::Linha EventoReinf::carregar(db::Database& db, double idEvento) {
    auto rs = db.execute("select id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_rfb,\n"
                         "       id_reinf_evento_referencia\n"
                         "  from kalvo_fis.reinf_evento where id_reinf_evento = :id",
                         {{"id", idEvento}});
    if (rs.rows.empty()) throw DatabaseError("Evento REINF " + textoChave(idEvento) + " não encontrado.");
    const auto& r = rs.rows.front();
    // Values reach the members of Linha by position, so the select list and the struct must keep
    // the same order.
    return Linha{r[0].asDouble(), r[1].asDouble(), r[2].asString(), r[3].asString(), r[4].asDouble()};
}

std::vector<double> EventoReinf::autorizadosSemReferencia(db::Database& db, double idApuracao,
                                                          const std::string& tipo) {
    // A referencing row of whatever type or state takes the event off the list, even an R9000 not
    // sent yet. Running an exclusion twice therefore does not create a second one for the same
    // event.
    auto rs = db.execute("select e.id_reinf_evento from kalvo_fis.reinf_evento e\n"
                         " where e.id_reinf_apuracao = :id_apuracao and e.tipo_evento = :tipo\n"
                         "   and e.situacao_rfb = 'A'\n"
                         "   and not exists (select 1 from kalvo_fis.reinf_evento r\n"
                         "                    where r.id_reinf_evento_referencia = e.id_reinf_evento)\n"
                         " order by e.id_reinf_evento",
                         {{"id_apuracao", idApuracao}, {"tipo", Value(tipo)}});
    std::vector<double> ids;
    for (const auto& r : rs.rows) ids.push_back(r[0].asDouble());
    return ids;
}

std::string EventoReinf::normalizarTipo(const std::string& tipo) {
    // "R-2010" gives "2010" and then "R2010". The number itself is not checked: "R-99" gives
    // "R99", so callers must test whether they support the type.
    std::string digitos = somenteDigitos(tipo);
    return digitos.empty() ? std::string() : "R" + digitos;
}

std::string EventoReinf::tipoLegivel(const std::string& tipo) {
    // A text without digits comes back unchanged, so a message still shows what was given.
    std::string normal = normalizarTipo(tipo);
    return normal.empty() ? tipo : "R-" + normal.substr(1);
}

} // namespace kalvo::reinf
