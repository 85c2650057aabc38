/*
 * Builds SQL fragments, choosing the text by kind_ where SQLite and PostgreSQL differ; running
 * them is left to the caller. Sequence and table names pass through checkedName(), and date
 * constants through DateTime::tryParse(). The expressions given to truncMonth(), monthOf(),
 * yearOf() and concat() are inserted as they stand, so they must be SQL written by the program.
 */
#include "db/Dialect.h"

#include "db/DatabaseError.h"
#include "db/DateTime.h"

#include <cctype>
#include <stdexcept>

namespace kalvo::db {

namespace {

// A sequence or object name: letters, digits and '_', with at most one '.' between two parts.
std::string checkedName(const std::string& raw)
{
    std::size_t b = raw.find_first_not_of(" \t");
    std::size_t e = raw.find_last_not_of(" \t");
    const std::string name = b == std::string::npos ? std::string() : raw.substr(b, e - b + 1);
    int dots = 0;
    bool ok = !name.empty() && name.front() != '.' && name.back() != '.';
    for (char c : name) {
        if (c == '.')
            ++dots;
        else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            ok = false;
    }
    if (!ok || dots > 1)
        throw DatabaseError("Nome inválido: '" + raw + "'");
    return name;
}

} // namespace

std::string Dialect::nextValue(const std::string& seqName) const
{
    const std::string name = checkedName(seqName);
    return kind_ == Kind::Sqlite ? "kalvo_nextval('" + name + "')" : "nextval('" + name + "')";
}

// SQLite takes the whole block in one call and gives one row. On PostgreSQL, values 5, 6 and 9
// have ranks 1, 2 and 3, so the differences are 4, 4 and 6 and the rows are (5, 2) and (9, 1).
std::string Dialect::nextValues(const std::string& seqName) const
{
    const std::string name = checkedName(seqName);
    if (kind_ == Kind::Sqlite)
        return "select kalvo_nextval('" + name + "', :quantidade), :quantidade";
    // Values in a row minus their rank are equal within a run of consecutive values.
    return "select min(valor), count(*) from (\n"
           "  select valor, valor - row_number() over (order by valor) as run\n"
           "    from (select nextval('" + name + "') as valor from generate_series(1, :quantidade)) v) r\n"
           " group by run order by 1";
}

std::string Dialect::analyze(const std::vector<std::string>& tables) const
{
    if (tables.empty())
        throw DatabaseError("Nenhuma tabela para analisar");
    std::string sql = "ANALYZE ";
    for (const std::string& t : tables)
        sql += (&t == &tables.front() ? "" : ", ") + checkedName(t);
    // The backend is considered only after the names were checked, so a bad name fails on SQLite
    // as well.
    return kind_ == Kind::Sqlite ? std::string() : sql;
}

std::string Dialect::currentDateTime() const
{
    // SQLite's 'now' is UTC, hence 'localtime'. On PostgreSQL LOCALTIMESTAMP is the start of the
    // transaction, so it stays the same for all its statements.
    return kind_ == Kind::Sqlite ? "datetime('now', 'localtime')" : "LOCALTIMESTAMP(0)";
}

std::string Dialect::currentDate() const
{
    // Modifiers apply from left to right. Where local time is UTC-3, 01:30 UTC on 10 May is 22:30
    // on 9 May, giving 9 May 00:00; cutting to the day first would give 9 May 21:00.
    return kind_ == Kind::Sqlite ? "datetime('now', 'localtime', 'start of day')"
                                 : "CAST(CURRENT_DATE AS TIMESTAMP)";
}

std::string Dialect::truncMonth(const std::string& expr) const
{
    return kind_ == Kind::Sqlite ? "datetime(" + expr + ", 'start of month')"
                                 : "date_trunc('month', CAST(" + expr + " AS TIMESTAMP))";
}

std::string Dialect::monthOf(const std::string& expr) const
{
    return kind_ == Kind::Sqlite ? "CAST(strftime('%m', " + expr + ") AS INTEGER)"
                                 : "CAST(EXTRACT(MONTH FROM " + expr + ") AS INTEGER)";
}

std::string Dialect::yearOf(const std::string& expr) const
{
    return kind_ == Kind::Sqlite ? "CAST(strftime('%Y', " + expr + ") AS INTEGER)"
                                 : "CAST(EXTRACT(YEAR FROM " + expr + ") AS INTEGER)";
}

std::string Dialect::concat(const std::string& a, const std::string& b) const { return "(" + a + " || " + b + ")"; }

std::string Dialect::limitOne() const { return " LIMIT 1"; }

std::string Dialect::dateTimeLiteral(const std::string& isoText) const
{
    DateTime d;
    if (!DateTime::tryParse(isoText, d))
        throw DatabaseError("Data/hora inválida: '" + isoText + "'");
    // Written from the parsed fields, not from isoText: "2024-01-31" becomes '2024-01-31
    // 00:00:00', the full form that SQLite compares as text.
    return kind_ == Kind::Sqlite ? "'" + d.toString() + "'" : "TIMESTAMP '" + d.toString() + "'";
}

} // namespace kalvo::db
