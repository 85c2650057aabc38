#pragma once

#include "db/Database.h"
#include "db/NamedSql.h"
#include "db/Params.h"
#include "db/ResultSet.h"
#include "db/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo::db {

// A statement with named parameters on the module's connection.
//
//   Query q(db);
//   q.sql().add("select nome from kalvo_fis.empresa");
//   q.sql().add("where codigo_empresa = :empresa");
//   q.param("empresa") = 12.0;
//   q.open();
//   for (; !q.eof(); q.next()) use(q.field("NOME").asString());
//
// Parameters: ":name" (the same name several times is one value; ":1" allowed); "::" casts, quoted text and
// comments are not parameters. Values are always bound, never spliced into the text. Numbers are bound as
// double (SQLite REAL; PostgreSQL bigint when whole, else numeric holding the double's exact decimal text; see
// PostgresDatabase for division), dates as date-time, text and
// memo as text; a parameter never set is bound as null. On SQLite a number bound into a TEXT column is stored
// as REAL text ("12.0"): bind text for text columns.
// Results: all rows are fetched at open(); numbers come back as double, date and timestamp columns as DateTime,
// other columns as text. field() matches the name without regard to case.
// Failures throw DatabaseError with the server's message; the query is then closed and holds no native
// resource (statements are owned by the connection's cache).
class Query {
public:
    // The SQL text, kept as a list of lines joined by '\n'. Changing it closes the query and drops parameter
    // values whose name is no longer in the text.
    class SqlText {
    public:
        void clear();
        void add(const std::string& line);
        std::string text() const;
        const std::vector<std::string>& lines() const { return lines_; }

    private:
        friend class Query;
        explicit SqlText(Query& owner) : owner_(owner) {}
        Query& owner_;
        std::vector<std::string> lines_;
    };

    explicit Query(Database& db);
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Database& database() const { return db_; }

    SqlText& sql() { return sql_; }
    void setSql(const std::string& text);

    // The value of a parameter of the current text, created null on first use. Throws DatabaseError
    // "Parâmetro '<name>' não existe na instrução SQL" when the text has no such parameter.
    Value& param(std::string_view name);
    bool hasParam(std::string_view name);
    std::vector<std::string> paramNames();

    // Runs a statement that returns rows and positions on the first. Throws DatabaseError.
    void open();
    // Runs any other statement (insert, update, delete, DDL). Throws DatabaseError.
    void execSql();
    void close();
    bool isOpen() const { return open_; }

    // Past the last row (also true when empty or closed).
    bool eof() const { return !open_ || pos_ >= result_.rows.size(); }
    bool bof() const;              // on the first row, or empty
    void next();
    void prior();
    void first();
    void last();
    std::size_t recNo() const { return pos_; } // 0-based current row
    void moveTo(std::size_t row);              // clamped to the row count
    std::size_t recordCount() const { return result_.rows.size(); }
    bool isEmpty() const { return result_.rows.empty(); }

    // Field of the current row. Throws DatabaseError "Campo '<name>' não encontrado" for an unknown name and
    // "Nenhum registro corrente" when the query is closed or at eof.
    const Value& field(std::string_view name) const;
    const Value& fieldByName(std::string_view name) const { return field(name); }
    const Value& field(std::size_t column) const;
    // Column index of a name (case-insensitive), or -1.
    int fieldIndex(std::string_view name) const;
    const std::vector<std::string>& fieldNames() const { return result_.columns; }

    // Rows touched by the last execSql() (or open()).
    std::int64_t rowsAffected() const { return result_.rowsAffected; }

    // The fetched rows, for views over the result.
    const ResultSet& result() const { return result_; }
    // Moves the fetched rows out (for a dataset that keeps them) and closes the query.
    ResultSet takeResult();
    // Gives the query rows (of a result taken earlier) for its next run to overwrite in place instead of
    // allocating new ones; whatever of them the run does not need is freed.
    void reuseRows(ResultSet&& rows);

private:
    friend class SqlText;
    void textChanged();
    const NamedSql& parsed()
    {
        if (!parsedValid_)
            parse();
        return parsed_;
    }
    void parse();
    void runNow();

    Database& db_;
    SqlText sql_;
    bool parsedValid_ = false;
    NamedSql parsed_;
    std::vector<Value> values_;      // one per parsed_.names()
    std::vector<const Value*> args_; // points at values_, for every run of the parsed text
    // Rows of a result of up to kKeptRows rows stay allocated after close() in kept_ (as do the rows given to
    // reuseRows), and the next run overwrites them (and their texts) in place: a query run again and again for
    // one row allocates nothing for its rows.
    static constexpr std::size_t kKeptRows = 16;
    ResultSet result_;
    ResultSet kept_;
    bool open_ = false;
    std::size_t pos_ = 0;
};

} // namespace kalvo::db
