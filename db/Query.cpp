#include "db/Query.h"

#include "db/DatabaseError.h"

#include <strings.h>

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

const NamedSql& Query::parsed()
{
    if (!parsedValid_) {
        parsed_ = NamedSql(sql_.text(), db_.parameterStyle());
        parsedValid_ = true;
        std::erase_if(values_, [this](const auto& entry) { return parsed_.indexOf(entry.first) < 0; });
    }
    return parsed_;
}

Value& Query::param(const std::string& name)
{
    if (parsed().indexOf(name) < 0)
        throw DatabaseError("Parâmetro '" + name + "' não existe na instrução SQL");
    return values_[name];
}

bool Query::hasParam(const std::string& name) { return parsed().indexOf(name) >= 0; }

std::vector<std::string> Query::paramNames() { return parsed().names(); }

ResultSet Query::runNow()
{
    close();
    const NamedSql& sql = parsed();
    static const Value null;
    std::vector<const Value*> args;
    args.reserve(sql.names().size());
    for (const std::string& name : sql.names()) {
        auto it = values_.find(name);
        args.push_back(it == values_.end() ? &null : &it->second);
    }
    return db_.run(sql, args);
}

void Query::open()
{
    result_ = runNow();
    open_ = true;
    pos_ = 0;
}

void Query::execSql()
{
    result_ = runNow();
    result_.columns.clear();
    result_.rows.clear();
}

void Query::close()
{
    open_ = false;
    pos_ = 0;
    result_ = ResultSet{};
}

bool Query::eof() const { return !open_ || pos_ >= result_.rows.size(); }

bool Query::bof() const { return pos_ == 0; }

void Query::next()
{
    if (pos_ < result_.rows.size())
        ++pos_;
}

void Query::prior()
{
    if (pos_ > 0)
        --pos_;
}

void Query::first() { pos_ = 0; }

void Query::last() { pos_ = result_.rows.empty() ? 0 : result_.rows.size() - 1; }

void Query::moveTo(std::size_t row) { pos_ = row < result_.rows.size() ? row : result_.rows.size(); }

int Query::fieldIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < result_.columns.size(); ++i)
        if (strcasecmp(result_.columns[i].c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

const Value& Query::field(const std::string& name) const
{
    const int idx = fieldIndex(name);
    if (idx < 0)
        throw DatabaseError("Campo '" + name + "' não encontrado");
    return field(static_cast<std::size_t>(idx));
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
