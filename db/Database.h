#pragma once

#include "db/Dialect.h"
#include "db/KalvoDbHandle.h"
#include "db/NamedSql.h"
#include "db/Params.h"
#include "db/ResultSet.h"
#include "db/Value.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace kalvo::db {

// The one connection every statement of the module runs on. Backends: SqliteDatabase, PostgresDatabase.
//
// Transactions: outside startTransaction()/commit() every statement commits at once. The transaction state is
// the connection's own, so a transaction the host started is seen as active. On PostgreSQL a failed statement
// aborts the transaction: the caller must roll back (commit() of an aborted transaction rolls it back and
// throws, it never reports success).
//
// All failures throw DatabaseError with a Portuguese or server text that never holds a password.
class Database {
public:
    enum class Kind { Sqlite, PostgreSql };

    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Wraps the host's open connection. The handle is never closed by the module; the Database must be
    // destroyed before the host closes the handle (on SQLite it removes the SQL functions it installed and
    // finalises its statements). Throws DatabaseError on an unknown kind or a null handle.
    static std::unique_ptr<Database> adopt(const KalvoDbHandle& handle);

    // Opens and owns a connection. "sqlite:DIR" opens the SQLite folder DIR (see openSqliteFolder); anything
    // else is a libpq conninfo or URI. Throws DatabaseError with one Portuguese line naming the target
    // without its password.
    static std::unique_ptr<Database> open(const std::string& url);

    // Opens the SQLite folder layout: DIR (created when missing) holds main.db and one file per schema
    // (kalvo, kalvo_fis, kalvo_mat, kalvo_ven, kalvo_fin, kalvo_nfe, kalvo_pec, kalvo_rh: DIR/<schema>.db), attached under the
    // schema's name, created when missing (mode 0600, as their journals), each with its sequence table
    // kalvo_sequence; journal mode DELETE (a transaction is atomic across the files), foreign keys on. The caller
    // owns the returned handle and closes it with sqlite3_close. Throws DatabaseError.
    static sqlite3* openSqliteFolder(const std::string& dir);

    // The schemas of the SQLite folder layout, in attach order.
    static const std::vector<std::string>& sqliteSchemas();

    Kind kind() const { return kind_; }
    const Dialect& dialect() const { return dialect_; }

    virtual void startTransaction() = 0; // throws when one is already active
    virtual void commit() = 0;           // throws when none is active
    virtual void rollback() = 0;         // does nothing when none is active
    virtual bool inTransaction() const = 0;

    // Runs a one-off statement with named parameters; returns what it gave (rows fetched, rows affected).
    ResultSet execute(const std::string& sql, const Params& params = {});

    // Runs SQL text as is, without parameters; several statements separated by ';' are allowed. For schema
    // scripts only: never pass text that holds outside input.
    virtual void executeScript(const std::string& sql) = 0;

    // Next value of a sequence; "schema.name" or "name" (schema main on SQLite). PostgreSQL: nextval of the
    // native sequence. SQLite: row `name` of <schema>.kalvo_sequence (value is the last number given; the
    // next is value + 1). Throws DatabaseError when the sequence does not exist.
    virtual double nextSequenceValue(const std::string& name) = 0;

    // Refreshes the planner's statistics of tables just rewritten in bulk (Dialect::analyze), inside the current
    // transaction when there is one: on PostgreSQL the rows the transaction wrote count, and a table the login
    // may not analyse is skipped with a notice, never an error. Throws DatabaseError on a bad name or a failed
    // statement.
    void refreshStatistics(const std::vector<std::string>& tables);

    // Runs a parsed statement with its values (one per NamedSql::names(), in that order). Rows are fetched
    // completely. Prepared statements are cached per SQL text on the connection. Used by Query.
    ResultSet run(const NamedSql& sql, const std::vector<const Value*>& args);
    // The same, filling `out` (its previous content is replaced; its storage is reused). On failure `out` is
    // left empty.
    virtual void runInto(const NamedSql& sql, const std::vector<const Value*>& args, ResultSet& out) = 0;

    // The placeholder style run() expects.
    NamedSql::Style parameterStyle() const;

    // The native handle (sqlite3* or PGconn*); ownership stays where it was.
    virtual void* nativeHandle() const = 0;

protected:
    explicit Database(Kind kind);

private:
    Kind kind_;
    Dialect dialect_;
};

} // namespace kalvo::db
