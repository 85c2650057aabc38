#pragma once

#include "db/Database.h"

#include <memory>
#include <string>
#include <unordered_map>

struct pg_conn;
struct pg_result;

namespace kalvo::db {

// Database over a libpq connection. When `owned`, the destructor closes it (PQfinish); otherwise (the host's
// connection) it only deallocates the statements it prepared. The session is switched to ISO dates and UTF-8
// text when it is not already so. Parameters are sent with explicit types: bigint for whole numbers and numeric
// for the others (the double's shortest exact decimal text), so that the index of a bigint key and of a NUMERIC
// column both stay usable (a numeric parameter casts a bigint column row by row; a float8 one a NUMERIC column);
// text for text, timestamp for date-times (null: left to the server). A whole-number parameter divided by a
// whole number divides as integers on PostgreSQL: write the divisor as a decimal (":valor / 100.0").
// Throws DatabaseError.
class PostgresDatabase : public Database {
public:
    PostgresDatabase(pg_conn* conn, bool owned);
    ~PostgresDatabase() override;

    // Opens a connection from a conninfo or URI. Throws DatabaseError with one Portuguese line naming host,
    // port, database and user (never the password).
    static std::unique_ptr<PostgresDatabase> connect(const std::string& conninfo);

    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void executeScript(const std::string& sql) override;
    double nextSequenceValue(const std::string& name) override;
    void runInto(const NamedSql& sql, const std::vector<const Value*>& args, ResultSet& out) override;
    void* nativeHandle() const override;

private:
    struct ResultDeleter {
        void operator()(pg_result* r) const;
    };
    using ResultPtr = std::unique_ptr<pg_result, ResultDeleter>;

    ResultPtr exec(const std::string& sql);
    void check(const ResultPtr& r) const;

    pg_conn* conn_;
    bool owned_;
    std::unordered_map<std::string, std::string> prepared_; // SQL text + parameter types -> statement name
    unsigned long nextStatement_ = 0;
};

} // namespace kalvo::db
