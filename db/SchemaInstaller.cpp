/*
 * Finds the numbered SQL files of the connected backend, compares them with the names kept in a
 * version table and runs the missing ones in name order. apply() drives the work: it reads the
 * recorded names, lists the folder, then reads, splits and executes one script at a time and
 * records its name in the same transaction. The splitter goes line by line and does not parse SQL:
 * it carries an open dollar quote from one line to the next and looks for a trigger when a line
 * ends in ';'.
 */
#include "db/SchemaInstaller.h"

#include "db/DatabaseError.h"
#include "db/TransactionGuard.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace kalvo::db {

namespace {

std::string trim(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool numberedScript(const std::string& name)
{
    // More than 8 characters means at least one between '_' and ".sql": "001_a.sql" (9) passes,
    // "001_.sql" (8) does not. The length test comes first because it makes the index reads valid.
    return name.size() > 8 && std::isdigit(static_cast<unsigned char>(name[0]))
           && std::isdigit(static_cast<unsigned char>(name[1])) && std::isdigit(static_cast<unsigned char>(name[2]))
           && name[3] == '_' && name.ends_with(".sql");
}

// The statement begins "CREATE [TEMP|TEMPORARY] TRIGGER" (an SQLite trigger body holds ';' lines).
bool startsTrigger(const std::string& stmt)
{
    std::istringstream in(stmt);
    std::string w1, w2, w3;
    in >> w1 >> w2 >> w3;
    auto is = [](const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; };
    return is(w1, "create") && (is(w2, "trigger") || ((is(w2, "temp") || is(w2, "temporary")) && is(w3, "trigger")));
}

// Updates the open dollar quote (empty when none) after scanning `line`; "--" comments outside quotes end
// the scan of the line.
void scanDollar(const std::string& line, std::string& open)
{
    std::size_t i = 0;
    while (i < line.size()) {
        if (open.empty() && line.compare(i, 2, "--") == 0)
            return;
        if (line[i] == '$') {
            std::size_t j = i + 1;
            while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_'))
                ++j;
            // The digit test keeps positional parameters such as $1 from opening a quote. "$$"
            // passes too: j stops at once on the second '$' and the tag is "$$". While a quote is
            // open, a different tag is plain body text and leaves it open.
            if (j < line.size() && line[j] == '$' && !std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
                const std::string tag = line.substr(i, j - i + 1);
                if (open.empty())
                    open = tag;
                else if (open == tag)
                    open.clear();
                i = j + 1;
                continue;
            }
        }
        ++i;
    }
}

} // namespace

SchemaInstaller::SchemaInstaller(Database& db, std::filesystem::path root) : db_(db), root_(std::move(root)) {}

std::filesystem::path SchemaInstaller::folder() const
{
    return root_ / (db_.kind() == Database::Kind::Sqlite ? "sqlite" : "postgresql");
}

std::vector<std::string> SchemaInstaller::splitStatements(const std::string& script)
{
    std::vector<std::string> out;
    std::istringstream in(script);
    std::string line, current, dollar;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        current += line;
        current += '\n';
        scanDollar(line, dollar);
        // Inside a dollar quote a ';' at the end of a line belongs to the body, so the split test
        // below waits until the quote is closed.
        if (!dollar.empty())
            continue;
        const std::string t = trim(line);
        if (t.empty() || t.back() != ';')
            continue;
        if (startsTrigger(current)) {
            std::string upper = t;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            // A trigger ends at a line holding nothing but END; in upper or lower case. A body
            // line such as "UPDATE t SET a = 1;" keeps collecting.
            if (upper != "END;")
                continue;
        }
        std::string stmt = trim(current);
        current.clear();
        if (!stmt.empty())
            out.push_back(std::move(stmt));
    }
    // The last statement may lack its ';'.
    if (!trim(current).empty())
        out.push_back(trim(current));
    // A statement made only of comments is no statement.
    std::erase_if(out, [](const std::string& s) {
        std::istringstream lines(s);
        std::string l;
        while (std::getline(lines, l)) {
            const std::string t = trim(l);
            if (!t.empty() && !t.starts_with("--") && t != ";")
                return false;
        }
        return true;
    });
    return out;
}

void SchemaInstaller::ensureVersionTable()
{
    // The table name is qualified, so on PostgreSQL the schema has to exist first. SQLite has no
    // CREATE SCHEMA.
    if (db_.kind() == Database::Kind::PostgreSql)
        db_.executeScript("CREATE SCHEMA IF NOT EXISTS kalvo");
    db_.executeScript("CREATE TABLE IF NOT EXISTS kalvo.kalvo_schema_version ("
                      "script VARCHAR(200) PRIMARY KEY, applied_at TIMESTAMP NOT NULL)");
}

std::vector<std::string> SchemaInstaller::availableScripts() const
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code argument a missing folder yields false instead of an exception, and the
    // list stays empty.
    if (!std::filesystem::is_directory(folder(), ec))
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        if (entry.is_regular_file() && numberedScript(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified. The three-digit prefix makes text order equal number order:
    // "002_" sorts before "010_".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SchemaInstaller::appliedScripts()
{
    ensureVersionTable();
    std::vector<std::string> out;
    for (const auto& row : db_.execute("SELECT script FROM kalvo.kalvo_schema_version ORDER BY script").rows)
        out.push_back(row.at(0).asString());
    return out;
}

std::vector<std::string> SchemaInstaller::apply()
{
    // Checked before anything else because appliedScripts() already runs DDL.
    if (db_.inTransaction())
        throw DatabaseError("A atualização do esquema não pode ser feita dentro de uma transação");
    const std::vector<std::string> done = appliedScripts();
    std::vector<std::string> applied;
    for (const std::string& name : availableScripts()) {
        if (std::find(done.begin(), done.end(), name) != done.end())
            continue;
        std::ifstream file(folder() / name, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        // A file that could not be opened has its fail state set here. An empty file passes: the
        // insertion that found no characters marks content, not file, so the script runs no
        // statement and is recorded as applied.
        if (!file)
            throw DatabaseError("Não foi possível ler o script " + name);
        try {
            TransactionGuard tx(db_);
            for (const std::string& stmt : splitStatements(content.str()))
                db_.executeScript(stmt);
            // Recorded before the commit, so the script's changes and its row are kept or lost
            // together.
            db_.execute("INSERT INTO kalvo.kalvo_schema_version (script, applied_at) VALUES (:script, :applied_at)",
                        {{"script", Value(name)}, {"applied_at", Value(DateTime::now())}});
            tx.commit();
        } catch (const std::exception& e) {
            // The guard has already left scope when this handler runs. Throwing ends the loop,
            // while scripts committed in earlier rounds stay applied.
            throw DatabaseError("Erro ao aplicar o script " + name + ": " + e.what());
        }
        applied.push_back(name);
    }
    return applied;
}

} // namespace kalvo::db
