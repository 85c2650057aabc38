/*
 * Holds a statement, its parameter values and the rows of its last run, with a cursor over them.
 * Changing the text closes the query and marks the parse as out of date. open() and execSql() both
 * run through runNow(), and close() may set a small result aside in kept_ for the next run to
 * reuse.
 */
#include "db/Query.h"

#include "db/DatabaseError.h"

#include <utility>

namespace kalvo::db {

void Query::SqlText::clear()
{
    lines_.clear();
    owner_.textChanged();
}

void Query::SqlText::add(const std::string& line)
{
    lines_.push_back(line);
    owner_.textChanged();
}

std::string Query::SqlText::text() const
{
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            out += '\n';
        out += lines_[i];
    }
    return out;
}

Query::Query(Database& db) : db_(db), sql_(*this) {}

void Query::setSql(const std::string& text)
{
    sql_.lines_.assign(1, text);
    textChanged();
}

void Query::textChanged()
{
    close();
    parsedValid_ = false;
}

void Query::parse()
{
    NamedSql next(sql_.text(), db_.parameterStyle());
    // Values of names still present survive the change of text.
    std::vector<Value> values(next.names().size());
    // Going from ":a, :b" to ":b, :c" moves b's value from index 1 to 0, and c starts as a default
    // Value.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (const int old = parsed_.indexOf(next.names()[i]); old >= 0)
            values[i] = std::move(values_[static_cast<std::size_t>(old)]);
    parsed_ = std::move(next);
    values_ = std::move(values);
    // args_ points into values_, so it must be rebuilt whenever that vector is replaced.
    args_.clear();
    for (const Value& v : values_)
        args_.push_back(&v);
    parsedValid_ = true;
}

// Do not hold the returned reference across a change of text: the next parse replaces values_.
Value& Query::param(std::string_view name)
{
    const int idx = parsed().indexOf(name);
    if (idx < 0)
        throw DatabaseError("Parâmetro '" + std::string(name) + "' não existe na instrução SQL");
    return values_[static_cast<std::size_t>(idx)];
}

bool Query::hasParam(std::string_view name) { return parsed().indexOf(name) >= 0; }

std::vector<std::string> Query::paramNames() { return parsed().names(); }

void Query::runNow()
{
    close();
    const NamedSql& sql = parsed();
    // The rows kept at close() are overwritten by this run.
    std::swap(result_, kept_);
    db_.runInto(sql, args_, result_);
}

void Query::open()
{
    // If the run throws, the query stays closed, as runNow() closed it first.
    runNow();
    open_ = true;
    pos_ = 0;
}

void Query::execSql()
{
    runNow();
    // Only rowsAffected is left for the caller to read.
    result_.columns.clear();
    result_.rows.clear();
}

void Query::close()
{
    open_ = false;
    pos_ = 0;
    // A small result is kept aside for the next run to overwrite in place; a larger one is freed.
    if (!result_.rows.empty() && result_.rows.size() <= kKeptRows)
        std::swap(result_, kept_);
    // After the swap result_ holds the older kept rows, so it is cleared in either case.
    result_.columns.clear();
    result_.rows.clear();
    result_.rowsAffected = 0;
}

ResultSet Query::takeResult()
{
    // Taken out before close(), which would clear the rows or move them to kept_.
    ResultSet taken = std::exchange(result_, ResultSet());
    close();
    return taken;
}

void Query::reuseRows(ResultSet&& rows) { kept_ = std::move(rows); }

bool Query::bof() const { return pos_ == 0; }

void Query::next()
{
    // pos_ may reach the row count, one past the last row, and stops there.
    if (pos_ < result_.rows.size())
        ++pos_;
}

void Query::prior()
{
    if (pos_ > 0)
        --pos_;
}

void Query::first() { pos_ = 0; }

// On an empty result size() - 1 would wrap around to a huge position.
void Query::last() { pos_ = result_.rows.empty() ? 0 : result_.rows.size() - 1; }

// A row beyond the end lands just after the last one: moveTo(9) with 3 rows gives 3.
void Query::moveTo(std::size_t row) { pos_ = row < result_.rows.size() ? row : result_.rows.size(); }

int Query::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < result_.columns.size(); ++i)
        if (NamedSql::sameName(result_.columns[i], name))
            return static_cast<int>(i);
    return -1;
}

const Value& Query::field(std::string_view name) const
{
    // Read for every field of every row: the lookup and the checks of field(column) without calls.
    for (std::size_t i = 0; i < result_.columns.size(); ++i) {
        // The first match wins when columns share a name. An unknown name is reported as such even
        // when there is no current row.
        if (NamedSql::sameName(result_.columns[i], name)) {
            if (eof())
                throw DatabaseError("Nenhum registro corrente");
            return result_.rows[pos_][i];
        }
    }
    throw DatabaseError("Campo '" + std::string(name) + "' não encontrado");
}

const Value& Query::field(std::size_t column) const
{
    if (eof())
        throw DatabaseError("Nenhum registro corrente");
    if (column >= result_.columns.size())
        throw DatabaseError("Campo número " + std::to_string(column) + " não encontrado");
    return result_.rows[pos_][column];
}

} // namespace kalvo::db
