#pragma once

#include <string>
#include <vector>

namespace kalvo::db {

// How the SQL of the two backends differs. SQL is written once in portable SQL (COALESCE, CASE, LEFT JOIN,
// standard functions); a statement asks the dialect only for the pieces that cannot be written portably.
// Every method returns an SQL fragment; names given to it are checked (letters, digits, '_' and one '.'),
// and a bad name throws DatabaseError, so nothing from outside is ever spliced unchecked.
class Dialect {
public:
    enum class Kind { Sqlite, PostgreSql };
    explicit Dialect(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }

    // Expression giving the next value of the sequence `seqName` ("kalvo_fis.sq_reinf_evento").
    std::string nextValue(const std::string& seqName) const;
    // Query taking `:quantidade` (at least 1) new values of the sequence `seqName` in one statement, given as runs
    // of consecutive values: rows (first value, count) in ascending order, the counts adding up to :quantidade.
    // No other session gets any of them. SQLite gives one run; on PostgreSQL a session taking values at the same
    // time may split them into several.
    std::string nextValues(const std::string& seqName) const;
    // The server's local date and time, to the second (read back as DateTime).
    std::string currentDateTime() const;
    // The server's local date at 00:00:00 (read back as DateTime).
    std::string currentDate() const;
    // First day of the month of the date expression `expr`, at 00:00:00.
    std::string truncMonth(const std::string& expr) const;
    // Month (1 to 12) and year of the date expression `expr`, as integers.
    std::string monthOf(const std::string& expr) const;
    std::string yearOf(const std::string& expr) const;
    // Text concatenation of two expressions.
    std::string concat(const std::string& a, const std::string& b) const;
    // Clause appended after ORDER BY to keep only the first row (" LIMIT 1").
    std::string limitOne() const;
    // A date-time literal for a constant known at compile time ("TIMESTAMP '2024-01-31 00:00:00'").
    std::string dateTimeLiteral(const std::string& isoText) const;
    // The statement refreshing the planner's statistics of `tables` (at least one), or "" where the backend
    // keeps none worth refreshing: SQLite, whose plans here come from the indexes alone (statistics it never
    // had would change them).
    std::string analyze(const std::vector<std::string>& tables) const;

private:
    Kind kind_;
};

} // namespace kalvo::db
