#pragma once

#include "db/Database.h"
#include "db/DateTime.h"
#include "db/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kalvo::db {

class EditableQuery;
class Query;

// The shared routines every part of the module calls; each runs on the given connection.
class SharedRoutines {
public:
    // Next value of a sequence; `name` may carry a schema prefix and blanks around it. Any failure (missing
    // sequence, no rights, lost connection) throws DatabaseError "Sequence " + trimmed name + " não existe!".
    static double NextSequenceValue(Database& db, const std::string& name);

    // The server's local date and time (to the second).
    static DateTime ServerDateTime(Database& db);
    // The server's current date and time of the session (what the server calls its current date).
    static DateTime ServerCurrentDate(Database& db);
    // The database user of the session: the login user on PostgreSQL (not a role enabled later); on SQLite,
    // which has no users, the operating-system user running the program.
    static std::string DatabaseUser(Database& db);
    // The company of the session (KALVO.PKG_KALVO.GET_EMPRESA); 0 when none was set.
    static long long CurrentCompany(Database& db);
    // "<Todas>" for a code of 0 or less (without touching the database); otherwise the company's corporate
    // name in upper case, or "" when there is no such company.
    static std::string CompanyName(Database& db, double codigoEmpresa);
    // The logo picture (raw bytes) of the session's company; nothing when there is no row, no logo, or any
    // error. Never throws.
    static std::optional<std::string> CompanyLogo(Database& db);
    // "SELECT <column> FROM <fromList> WHERE <keyColumn> = :1" plus the line "AND (<condition>)" when the
    // condition is not empty; gives the first column of the first row, or null when there is none.
    // fromList, column, keyColumn and condition are SQL text written in the caller's own code and are put into
    // the statement as they are: never pass user input in them. The key value is always bound, as its text
    // (SQLite compares it with the column's affinity; on PostgreSQL the key column is compared in its text form).
    static Value LookupValue(Database& db, const std::string& fromList, const std::string& column,
                             const std::string& keyColumn, const Value& key, const std::string& condition);
    // A query with the given text, already open; the caller owns it. Throws DatabaseError.
    static std::unique_ptr<Query> OpenQuery(Database& db, const std::string& sql);
    // Whether the current row of the dataset has unsaved changes: false for no dataset, a closed one or one
    // without current row; in edit state true when some field's text differs from its text as read; in
    // insert state true when some field is not null; in browse state false.
    static bool IsRecordModified(const EditableQuery* dataset);
    // The user's temporary folder, with its trailing '/'.
    static std::string TempFolder();
    // Today's local date (time 00:00:00) when the value is zero or before 1899-12-31, otherwise the value.
    static DateTime DateOrToday(const DateTime& value);
    static Value IfThenVariant(bool condition, const Value& whenTrue, const Value& whenFalse);

    // The identity of this connection's session, the value of kalvo.kalvo_session.sessao for the rows written
    // through it: on PostgreSQL "pg:<server process id>:<its start, UTC>" (kalvo.kalvo_sessao_id(), also the
    // column's default); on SQLite "sqlite:<unix time>:<32 hex digits>", a random token kept in the connection's
    // temporary table temp.kalvo_sessao_conexao (created by the first caller, host or module: both work on the
    // same connection). Plain SQL gives the same value on either backend: `SELECT kalvo.kalvo_sessao_id()`, or on
    // SQLite `SELECT id FROM temp.kalvo_sessao_conexao` once that table exists.
    static std::string SessionId(Database& db);

    // Session-parameter handover: reads the rows of kalvo.kalvo_session whose name begins with "*BDE*" and whose
    // session is this connection's (SessionId), ordered by n_value, gives one line "NAME=value" per row (every
    // "*BDE*" removed from the name, each line ended by '\n'), then deletes those rows, so the parameters are
    // handed over once and another host's rows are never taken. When the connection has no row of its own, the
    // "*BDE*" rows without a session (written by a host that does not know the column) are taken instead. "*BDE*"
    // rows of sessions that are over are removed: on PostgreSQL those of a server process that no longer exists,
    // on SQLite those whose token is more than a day old.
    static std::string TakeSessionParameters(Database& db);

    // KALVO.PKG_KALVO.SET_EMPRESA: makes the code the company of this connection's session.
    static void SetEmpresa(Database& db, double codigoEmpresa);

    // The steps run after the module opens a connection by itself (never on a connection adopted from the
    // host):
    //  1. Database role (PostgreSQL; SQLite has no roles). PostgreSQL's SET ROLE takes no password and no login
    //     is a standing member of kalvo_user: the server grants it only after checking the role password (a
    //     deployment setting, given here by the caller) against the salted hash kept in kalvo.kalvo_papel_senha,
    //     in two transactions (script 604): kalvo.kalvo_pedir_papel records the attempt (committed, counted by
    //     the server's throttle), then kalvo.kalvo_assumir_papel, SET ROLE kalvo_user and COMMIT in one
    //     transaction whose commit takes the membership back. When the role kalvo_user exists and a password is
    //     kept for it, a match enables it; a mismatch throws "Senha do papel KALVO_USER não confere." and a login
    //     locked by too many failures "Papel KALVO_USER bloqueado por excesso de tentativas com senha errada;
    //     tente de novo daqui a 15 minutos." (the password never appears in any text). Without the role, or
    //     without a kept password, nothing is done. Must be called outside a transaction.
    //  2. KALVO.SET_NLS_PARAMETERS: the session's date and number formatting.
    //  3. KALVO.PKG_KALVO.SET_EMPRESA with the parameter DEFAULT COMPANY ("NAME=value" lines as given by
    //     TakeSessionParameters), 1 when missing or not a number.
    static void RunAfterConnectSteps(Database& db, const std::vector<std::string>& connectionParams,
                                     const std::string& rolePassword);

    // Registers KALVO.PKG_KALVO.SET_EMPRESA, KALVO.SET_NLS_PARAMETERS (procedures) and the SQL functions
    // kalvo_get_empresa() and pkg_kalvo_get_no_insert/no_update/no_delete() (the screen restrictions of the
    // connection's user, 0 or 1) (SQLite; PostgreSQL has them from the schema scripts). Runs at program start; calling
    // it again changes nothing.
    static void RegisterSessionPackage();

    // The value of NAME in "NAME=value" lines (first match, name compared without regard to case), or
    // nothing when absent.
    static std::optional<std::string> ParamValue(const std::vector<std::string>& params, const std::string& name);
};

} // namespace kalvo::db
