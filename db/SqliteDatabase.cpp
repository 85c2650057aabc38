#include "db/SqliteDatabase.h"

#include "db/DatabaseError.h"
#include "db/ServerPackageRegistry.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <strings.h>

namespace kalvo::db {

namespace {

constexpr std::size_t kCacheLimit = 256;

// What a registered SQL function needs when SQLite calls it.
struct FunctionContext {
    Database* db;
    ServerPackageRegistry::Function function;
};

Value readArgument(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value(static_cast<double>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    case SQLITE_NULL: return Value();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Value(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
    }
    }
}

void setResult(sqlite3_context* ctx, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null: sqlite3_result_null(ctx); break;
    case Value::Type::Number: sqlite3_result_double(ctx, v.asDouble()); break;
    default: {
        const std::string s = v.asString();
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    }
}

void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* fc = static_cast<FunctionContext*>(sqlite3_user_data(ctx));
    try {
        std::vector<Value> args;
        args.reserve(static_cast<std::size_t>(argc));
        for (int i = 0; i < argc; ++i)
            args.push_back(readArgument(argv[i]));
        setResult(ctx, fc->function(*fc->db, args));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void destroyFunction(void* p) { delete static_cast<FunctionContext*>(p); }

bool dateTyped(const char* decl)
{
    if (!decl)
        return false;
    std::string up(decl);
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return std::toupper(c); });
    return up.find("DATE") != std::string::npos || up.find("TIME") != std::string::npos;
}

// A text that is exactly "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS": how SQLite date expressions come back.
bool looksLikeDate(const char* text, int len)
{
    if (len != 10 && len != 19)
        return false;
    for (int i = 0; i < len; ++i) {
        const char c = text[i];
        const bool sep = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (sep) {
            const char want = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : ':';
            if (c != want)
                return false;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// How a column's text is read: declared as a date or time (text that parses becomes a DateTime), declared
// otherwise (always text), or an expression without declared type (only the exact date formats convert).
enum ColumnKind { kPlainColumn, kDateColumn, kUntypedColumn };

// The exact forms of looksLikeDate read in place, without copying the text. False when a field is out of
// range or the day is past the 28th: DateTime::tryParse then decides (it knows the months' lengths).
bool readExactDate(const char* text, int len, DateTime& out)
{
    const auto two = [text](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    DateTime d;
    d.year = two(0) * 100 + two(2);
    d.month = two(5);
    d.day = two(8);
    if (len == 19) {
        d.hour = two(11);
        d.minute = two(14);
        d.second = two(17);
    }
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 28 || d.hour > 23 || d.minute > 59 || d.second > 59)
        return false;
    out = d;
    return true;
}

// Reads a column's value (given by sqlite3_column_value: the caller holds the connection's mutex) into `out`,
// in the text storage `out` already has.
void readColumn(sqlite3_value* v, int kind, Value& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: out.setNull(); return;
    case SQLITE_INTEGER: out = Value(static_cast<double>(sqlite3_value_int64(v))); return;
    case SQLITE_FLOAT: out = Value(sqlite3_value_double(v)); return;
    default: break;
    }
    const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const std::string_view text = raw ? std::string_view(raw, static_cast<std::size_t>(sqlite3_value_bytes(v)))
                                      : std::string_view();
    if (kind != kPlainColumn) {
        const int len = static_cast<int>(text.size());
        const bool exact = looksLikeDate(text.data(), len);
        DateTime d;
        if ((exact && readExactDate(text.data(), len, d))
            || ((kind == kDateColumn || exact) && DateTime::tryParse(std::string(text), d))) {
            out = Value(d);
            return;
        }
    }
    out.setText(text);
}

// Holds the connection's mutex while a statement runs and its rows are read, so that the column values read
// through sqlite3_column_value are safe and each of them does not lock the connection again. A connection
// opened without mutex has none: then this does nothing.
class ConnectionLock {
public:
    explicit ConnectionLock(sqlite3_mutex* mutex) : mutex_(mutex) { sqlite3_mutex_enter(mutex_); }
    ~ConnectionLock() { sqlite3_mutex_leave(mutex_); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* mutex_;
};

bool onlyBlanks(const char* tail)
{
    for (; tail && *tail; ++tail)
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
            return false;
    return true;
}

// Splits "schema.name" (lower case); "name" alone belongs to main. Throws on characters that are not
// letters, digits or '_', since the schema becomes part of the statement.
std::pair<std::string, std::string> splitSequence(const std::string& raw)
{
    std::string s;
    for (char c : raw)
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    const std::size_t dot = s.find('.');
    std::string schema = dot == std::string::npos ? "main" : s.substr(0, dot);
    std::string name = dot == std::string::npos ? s : s.substr(dot + 1);
    auto valid = [](const std::string& part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '_';
        });
    };
    if (!valid(schema) || !valid(name))
        throw DatabaseError("Sequência " + raw + " não existe");
    return {schema, name};
}

void nextvalFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* db = static_cast<Database*>(sqlite3_user_data(ctx));
    try {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        sqlite3_result_double(ctx, db->nextSequenceValue(text ? text : ""));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// kalvo_nextval(name, count): takes `count` values of the sequence in one step and gives the first; the block is
// first .. first + count - 1. A connection writes the sequence inside its write transaction, so no other
// connection takes a value of the block.
void nextvalBlockFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* db = static_cast<Database*>(sqlite3_user_data(ctx));
    try {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const sqlite3_int64 count = sqlite3_value_int64(argv[1]);
        if (count < 1)
            throw DatabaseError("Quantidade de valores da sequência inválida: " + std::to_string(count));
        const auto [schema, seq] = splitSequence(text ? text : "");
        const NamedSql sql("UPDATE " + schema + ".kalvo_sequence SET value = value + :count WHERE name = :name "
                           "RETURNING value - :count + 1",
                           NamedSql::Style::QuestionNumber);
        const Value quantity(static_cast<double>(count)), key(seq);
        const ResultSet r = db->run(sql, {&quantity, &key});
        if (r.rows.empty())
            throw DatabaseError("Sequência " + std::string(text ? text : "") + " não existe");
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r.rows.front().front().asDouble()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

void SqliteDatabase::StmtDeleter::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SqliteDatabase::SqliteDatabase(sqlite3* handle, bool owned)
    : Database(Kind::Sqlite), db_(handle), mutex_(handle ? sqlite3_db_mutex(handle) : nullptr), owned_(owned)
{
    if (!db_)
        throw DatabaseError("Conexão SQLite inexistente");
    if (sqlite3_create_function_v2(db_, "kalvo_nextval", 1, SQLITE_UTF8, static_cast<Database*>(this), nextvalFunction, nullptr, nullptr,
                                   nullptr)
        != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db_);
        if (owned_)
            sqlite3_close(db_);
        throw DatabaseError(msg);
    }
    installed_.emplace_back("kalvo_nextval", 1);
    if (sqlite3_create_function_v2(db_, "kalvo_nextval", 2, SQLITE_UTF8, static_cast<Database*>(this),
                                   nextvalBlockFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db_);
        if (owned_)
            sqlite3_close(db_);
        else
            sqlite3_create_function_v2(db_, "kalvo_nextval", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
        throw DatabaseError(msg);
    }
    installed_.emplace_back("kalvo_nextval", 2);
    installFunctions();
}

SqliteDatabase::~SqliteDatabase()
{
    cache_.clear();
    if (owned_) {
        sqlite3_close(db_);
        return;
    }
    // The host keeps the handle: take back everything that points at this object.
    for (const auto& [name, arity] : installed_)
        sqlite3_create_function_v2(db_, name.c_str(), arity, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
}

void SqliteDatabase::installFunctions()
{
    auto& registry = ServerPackageRegistry::instance();
    const std::uint64_t generation = registry.functionGeneration();
    if (generation == functionGeneration_)
        return;
    for (auto& entry : registry.functions()) {
        auto* ctx = new FunctionContext{static_cast<Database*>(this), entry.function};
        // SQLite takes ownership of ctx (destroyFunction), also when the call fails.
        if (sqlite3_create_function_v2(db_, entry.name.c_str(), entry.arity, SQLITE_UTF8, ctx, callFunction,
                                       nullptr, nullptr, destroyFunction)
            != SQLITE_OK)
            fail();
        installedFunction(entry.name, entry.arity);
    }
    functionGeneration_ = generation;
}

void SqliteDatabase::installedFunction(const std::string& name, int arity)
{
    for (const auto& [n, a] : installed_)
        if (a == arity && strcasecmp(n.c_str(), name.c_str()) == 0)
            return;
    installed_.emplace_back(name, arity);
}

void SqliteDatabase::fail() const { throw DatabaseError(sqlite3_errmsg(db_)); }

void SqliteDatabase::exec(const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw DatabaseError(msg);
    }
}

void SqliteDatabase::startTransaction()
{
    if (inTransaction())
        throw DatabaseError("Já existe uma transação ativa");
    exec("BEGIN");
}

void SqliteDatabase::commit()
{
    if (!inTransaction())
        throw DatabaseError("Nenhuma transação ativa para confirmar");
    exec("COMMIT");
}

void SqliteDatabase::rollback()
{
    if (inTransaction())
        exec("ROLLBACK");
}

bool SqliteDatabase::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteDatabase::executeScript(const std::string& sql)
{
    installFunctions();
    exec(sql.c_str());
}

double SqliteDatabase::nextSequenceValue(const std::string& name)
{
    const auto [schema, seq] = splitSequence(name);
    const NamedSql sql("UPDATE " + schema + ".kalvo_sequence SET value = value + 1 WHERE name = :name RETURNING value",
                       NamedSql::Style::QuestionNumber);
    const Value key(seq);
    const ResultSet r = run(sql, {&key});
    if (r.rows.empty())
        throw DatabaseError("Sequência " + name + " não existe");
    return r.rows.front().front().asDouble();
}

void SqliteDatabase::describe(CachedStmt& entry)
{
    sqlite3_stmt* st = entry.stmt.get();
    const int cols = sqlite3_column_count(st);
    entry.columns.clear();
    entry.columnKinds.clear();
    for (int c = 0; c < cols; ++c) {
        entry.columns.emplace_back(sqlite3_column_name(st, c));
        const char* decl = sqlite3_column_decltype(st, c);
        entry.columnKinds.push_back(!decl ? kUntypedColumn : dateTyped(decl) ? kDateColumn : kPlainColumn);
    }
    entry.parameters = sqlite3_bind_parameter_count(st);
    entry.readOnly = sqlite3_stmt_readonly(st) != 0;
    entry.reprepares = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
}

SqliteDatabase::Cache::value_type* SqliteDatabase::findCached(const std::string& text)
{
    for (Cache::value_type* recent : recent_)
        if (recent && recent->first == text)
            return recent;
    const auto it = cache_.find(text);
    if (it == cache_.end())
        return nullptr;
    markRecent(&*it);
    return &*it;
}

void SqliteDatabase::markRecent(Cache::value_type* entry)
{
    std::move_backward(recent_.begin(), recent_.end() - 1, recent_.end());
    recent_.front() = entry;
}

std::optional<SqliteDatabase::CachedStmt> SqliteDatabase::prepare(const std::string& text)
{
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK)
        fail();
    CachedStmt prepared;
    prepared.stmt.reset(raw);
    if (!onlyBlanks(tail))
        throw DatabaseError("A instrução SQL deve conter um único comando");
    if (!raw)
        return std::nullopt;
    describe(prepared);
    return prepared;
}

SqliteDatabase::CachedStmt& SqliteDatabase::keep(const std::string& text, CachedStmt&& stmt)
{
    if (cache_.size() >= kCacheLimit) {
        std::erase_if(cache_, [](const auto& e) { return !e.second.busy; });
        recent_.fill(nullptr);
    }
    Cache::value_type* added = &*cache_.emplace(text, std::move(stmt)).first;
    markRecent(added);
    return added->second;
}

void SqliteDatabase::runInto(const NamedSql& sql, const std::vector<const Value*>& args, ResultSet& result)
{
    // The rows `result` holds are overwritten in place; unless the run ends well it is left empty.
    struct Outcome {
        ResultSet& result;
        bool done = false;
        ~Outcome()
        {
            if (!done) {
                result.columns.clear();
                result.rows.clear();
            }
        }
    } outcome{result};
    result.rowsAffected = 0;
    installFunctions();
    const std::string& text = sql.native();
    const ConnectionLock lock(mutex_);

    // Take the cached statement when it is free; a statement already running (a function called from SQL
    // running the same text) gets a private one.
    CachedStmt* cached = nullptr;
    std::optional<CachedStmt> own;
    Cache::value_type* found = findCached(text);
    if (found && !found->second.busy) {
        cached = &found->second;
    } else {
        own = prepare(text);
        if (!own)
            return;
        if (!found)
            cached = &keep(text, std::move(*own));
    }
    CachedStmt& entry = cached ? *cached : *own;
    sqlite3_stmt* st = entry.stmt.get();

    // Resets the statement; its bindings are cleared only when this run did not bind every parameter, since
    // every run binds them all again before stepping.
    struct Release {
        sqlite3_stmt* st;
        CachedStmt* cached;
        bool clearBindings = true;
        ~Release()
        {
            sqlite3_reset(st);
            if (clearBindings)
                sqlite3_clear_bindings(st);
            if (cached)
                cached->busy = false;
        }
    } release{st, cached};
    if (cached)
        cached->busy = true;

    const int count = entry.parameters;
    for (int i = 0; i < count && i < static_cast<int>(args.size()); ++i) {
        const Value& v = *args[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        switch (v.type()) {
        case Value::Type::Null: rc = sqlite3_bind_null(st, i + 1); break;
        case Value::Type::Number: rc = sqlite3_bind_double(st, i + 1, v.asDouble()); break;
        case Value::Type::DateTime: {
            const std::string s = v.asDateTime().toString();
            rc = sqlite3_bind_text(st, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case Value::Type::Text:
        case Value::Type::Memo: {
            // Read by SQLite only while the statement steps below, while the Value lives; the next run binds
            // the parameter again before stepping.
            const std::string& s = v.textRef();
            rc = sqlite3_bind_text64(st, i + 1, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail();
    }
    release.clearBindings = count > static_cast<int>(args.size());

    int rc = sqlite3_step(st);
    // A change of schema since the columns were read made SQLite prepare the statement again as it started:
    // read them again (a "SELECT *" may have gained or lost columns, a column its declared type).
    if (sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) != entry.reprepares)
        describe(entry);
    const auto cols = entry.columns.size();
    std::size_t rows = 0;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st), ++rows) {
        if (rows == result.rows.size())
            result.rows.emplace_back();
        std::vector<Value>& row = result.rows[rows];
        row.resize(cols);
        for (std::size_t c = 0; c < cols; ++c)
            readColumn(sqlite3_column_value(st, static_cast<int>(c)), entry.columnKinds[c], row[c]);
    }
    if (rc != SQLITE_DONE)
        fail();
    result.rows.resize(rows);
    result.columns = entry.columns;
    result.rowsAffected = entry.readOnly ? 0 : sqlite3_changes64(db_);
    outcome.done = true;
}

void* SqliteDatabase::nativeHandle() const { return db_; }

} // namespace kalvo::db
