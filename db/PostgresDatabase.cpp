/*
 * Runs the Database operations over one libpq connection, opened by connect() or handed in by the
 * caller. runInto() sends each Value as a typed text parameter, through a prepared statement where
 * the SQL allows it, and converts the returned text back to Values. Transaction state is asked of
 * libpq each time rather than stored, so a transaction begun elsewhere on the same connection is
 * seen too. check() turns a failed result into a DatabaseError.
 */
#include "db/PostgresDatabase.h"

#include "db/ConnectionText.h"
#include "db/DatabaseError.h"

#include <libpq-fe.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace kalvo::db {

namespace {

// Object ids of built-in types, the same on every PostgreSQL server; libpq-fe.h does not define
// them.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

// Turns each run of whitespace into one space and drops it at both ends: a blank is only
// remembered, and written when another character follows, so the newline that ends libpq's
// messages vanishes.
std::string oneLine(const std::string& raw)
{
    std::string out;
    bool blank = false;
    for (char c : raw) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool numericOid(Oid t)
{
    return t == kInt8 || t == kInt2 || t == kInt4 || t == kOid || t == kFloat4 || t == kFloat8 || t == kNumeric;
}

// The shortest decimal text that reads back as the same double ("1234.56", not "1234.5599999999999").
std::string numberText(double d)
{
    char buf[40];
    // 0.1 passes at 15 digits as "0.1"; the sum 0.1 + 0.2 reads back equal only at 17, as
    // "0.30000000000000004".
    for (int precision : {15, 16, 17}) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d)
            break;
    }
    return buf;
}

// A whole number that a bigint holds exactly (doubles are exact up to 2^53).
bool integral(double d)
{
    // The limit also keeps the cast to long long in runInto() within range; NaN and the infinities
    // fail the first test.
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0;
}

// Decides whether runInto() prepares the statement, by its first word after blanks and opening
// parentheses. "(SELECT 1)" qualifies; "selection" does not, nor does a statement that opens with
// a comment, and those run through PQexecParams.
bool cacheable(const std::string& sql)
{
    std::size_t i = sql.find_first_not_of(" \t\r\n(");
    if (i == std::string::npos)
        return false;
    for (const char* kw : {"select", "insert", "update", "delete", "with", "values"}) {
        const std::size_t n = std::strlen(kw);
        if (strncasecmp(sql.c_str() + i, kw, n) == 0
            && (i + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[i + n]))))
            return true;
    }
    return false;
}

} // namespace

void PostgresDatabase::ResultDeleter::operator()(pg_result* r) const { PQclear(r); }

PostgresDatabase::PostgresDatabase(pg_conn* conn, bool owned) : Database(Kind::PostgreSql), conn_(conn), owned_(owned)
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // The message has to be built before PQfinish, which frees the text it is read from.
        const std::string msg = conn_ ? ConnectionText::mensagemSemSenha(oneLine(PQerrorMessage(conn_)), {},
                                                                         PQpass(conn_) ? PQpass(conn_) : "")
                                      : std::string();
        if (owned_ && conn_)
            PQfinish(conn_);
        throw DatabaseError("Conexão PostgreSQL inexistente ou fechada" + (msg.empty() ? "" : ": " + msg));
    }
    // The destructor does not run when a constructor throws, so an owned connection is closed here
    // before the exception goes on.
    try {
        if (std::strcmp(pg_encoding_to_char(PQclientEncoding(conn_)), "UTF8") != 0 && PQsetClientEncoding(conn_, "UTF8") != 0)
            throw DatabaseError(oneLine(PQerrorMessage(conn_)));
        // The setting begins with its output style: "ISO, DMY" is left as it is, "German, DMY" is
        // switched.
        const char* style = PQparameterStatus(conn_, "DateStyle");
        if (!style || std::strncmp(style, "ISO", 3) != 0)
            check(exec("SET datestyle TO ISO, YMD"));
    } catch (...) {
        if (owned_)
            PQfinish(conn_);
        throw;
    }
}

PostgresDatabase::~PostgresDatabase()
{
    // Closing the session drops its prepared statements too, so an owned connection needs no
    // DEALLOCATE.
    if (owned_) {
        PQfinish(conn_);
        return;
    }
    // The host keeps the connection: free the statements prepared here (not possible while the host's
    // transaction is aborted; they then die with the session).
    if (PQtransactionStatus(conn_) != PQTRANS_INERROR)
        for (const auto& [key, name] : prepared_)
            exec("DEALLOCATE " + name);
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::connect(const std::string& conninfo)
{
    char* err = nullptr;
    // Parsed to reject malformed text early and to name the target in messages; the connection
    // itself is made from conninfo. The error text is allocated by libpq and must be freed even
    // though it is not used.
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (!opts) {
        PQfreemem(err);
        throw DatabaseError("URL de conexão do banco de dados inválida: " + ConnectionText::semSenha(conninfo));
    }
    std::string host, port, dbname, user;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val)
            continue;
        const std::string key = o->keyword;
        // host wins over hostaddr in either order: hostaddr is taken only while host is empty, and
        // a later host overwrites it.
        if (key == "host" || (key == "hostaddr" && host.empty()))
            host = o->val;
        else if (key == "port")
            port = o->val;
        else if (key == "dbname")
            dbname = o->val;
        else if (key == "user")
            user = o->val;
    }
    PQconninfoFree(opts);
    const std::string target = "host=" + (host.empty() ? std::string("(padrão)") : host)
                               + (port.empty() ? "" : " porta=" + port)
                               + (dbname.empty() ? "" : " banco=" + dbname) + (user.empty() ? "" : " usuário=" + user);

    // Defaults first; whatever the conninfo says overrides them.
    const char* keys[] = {"connect_timeout", "client_encoding", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "UTF8", "kalvo-reinf", conninfo.c_str(), nullptr};
    // The final 1 makes libpq expand the dbname entry as a conninfo string or URI instead of
    // taking it as a plain database name.
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    // libpq's text may quote pieces of the connection string; the target named here may hold a piece of a
    // password written where libpq does not look for one.
    if (!conn)
        throw DatabaseError(ConnectionText::mensagemSemSenha(
            "Não foi possível conectar ao PostgreSQL (" + target + "): memória insuficiente", conninfo));
    // A failed attempt still returns an object, which must be released with PQfinish once its
    // message has been read.
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string msg = ConnectionText::mensagemSemSenha(
            "Não foi possível conectar ao PostgreSQL (" + target + "): " + oneLine(PQerrorMessage(conn)), conninfo,
            PQpass(conn) ? PQpass(conn) : "");
        PQfinish(conn);
        throw DatabaseError(msg);
    }
    // Server notices ("already exists, skipping") are not errors and have no reader here.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    // Ownership passes to the new object, whose constructor closes the connection itself if it
    // fails.
    return std::make_unique<PostgresDatabase>(conn, true);
}

PostgresDatabase::ResultPtr PostgresDatabase::exec(const std::string& sql)
{
    return ResultPtr(PQexec(conn_, sql.c_str()));
}

void PostgresDatabase::check(const ResultPtr& r) const
{
    // A null result means libpq could not make one, for instance for lack of memory. It counts as
    // a fatal error, and the message then comes from the connection.
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return;
    const char* primary = r ? PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // The primary message is preferred because PQerrorMessage adds the severity and possibly
    // detail and hint lines.
    throw DatabaseError(oneLine(primary && *primary ? primary : PQerrorMessage(conn_)));
}

void PostgresDatabase::startTransaction()
{
    if (inTransaction())
        throw DatabaseError("Já existe uma transação ativa");
    check(exec("BEGIN"));
}

void PostgresDatabase::commit()
{
    const PGTransactionStatusType state = PQtransactionStatus(conn_);
    if (state == PQTRANS_INERROR) {
        // COMMIT of an aborted transaction is a ROLLBACK on the server: never let it pass as success.
        check(exec("ROLLBACK"));
        throw DatabaseError("A transação foi desfeita porque uma instrução falhou; nada foi gravado");
    }
    if (state != PQTRANS_INTRANS)
        throw DatabaseError("Nenhuma transação ativa para confirmar");
    ResultPtr r = exec("COMMIT");
    check(r);
    // The server can answer COMMIT with a ROLLBACK tag and no error, so a passed check() is not
    // enough.
    if (std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
        throw DatabaseError("A transação foi desfeita pelo servidor; nada foi gravado");
}

void PostgresDatabase::rollback()
{
    // Does nothing outside a transaction, so callers need not test for one first.
    if (inTransaction())
        check(exec("ROLLBACK"));
}

bool PostgresDatabase::inTransaction() const
{
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    // A transaction with a failed statement still counts, since it has to be ended before the
    // server accepts other work.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

// PQexec accepts several statements separated by semicolons. Without transaction commands among
// them or a transaction already open, the server runs them as one transaction, so a failure undoes
// the earlier ones.
void PostgresDatabase::executeScript(const std::string& sql) { check(exec(sql)); }

double PostgresDatabase::nextSequenceValue(const std::string& name)
{
    // The name travels as a parameter and the server resolves it as an identifier, so an unquoted
    // name is folded to lower case. The bigint comes back as a double, exact up to 2^53.
    const NamedSql sql("SELECT nextval(CAST(:name AS regclass))", NamedSql::Style::DollarNumber);
    const Value key(name);
    const ResultSet r = run(sql, {&key});
    return r.rows.at(0).at(0).asDouble();
}

// args follows the order of sql.names(), so args[0] is $1. result is emptied first, so a failed
// statement leaves no old rows in it.
void PostgresDatabase::runInto(const NamedSql& sql, const std::vector<const Value*>& args, ResultSet& result)
{
    result.columns.clear();
    result.rows.clear();
    result.rowsAffected = 0;
    const int n = static_cast<int>(args.size());
    std::vector<Oid> types(args.size());
    std::vector<std::string> texts(args.size());
    // These pointers refer into texts, which has its full size from the start; growing it later
    // would leave them dangling.
    std::vector<const char*> values(args.size());
    std::string key = sql.native();
    key += '\x1f';
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Value& v = *args[i];
        switch (v.type()) {
        case Value::Type::Null: types[i] = 0; break;
        case Value::Type::Number:
            // Whole numbers go as bigint and the rest as numeric: a bigint key compared with a numeric parameter
            // is cast for every row and its index is never used, while a numeric column takes a bigint parameter
            // by casting the parameter alone. (float8 would defeat the indexes of numeric keys.)
            if (integral(v.asDouble())) {
                texts[i] = std::to_string(static_cast<long long>(v.asDouble()));
                types[i] = kInt8;
            } else {
                texts[i] = numberText(v.asDouble());
                types[i] = kNumeric;
            }
            break;
        case Value::Type::DateTime:
            texts[i] = v.asDateTime().toString();
            types[i] = kTimestamp;
            break;
        case Value::Type::Text:
        case Value::Type::Memo:
            texts[i] = v.asString();
            types[i] = kText;
            break;
        }
        values[i] = v.isNull() ? nullptr : texts[i].c_str();
        // The types belong to the key because a prepared statement fixes them: the same SQL run
        // with 5, then 1.5, then null gives three entries, ending in 'i', 'f' and 'n'.
        key += v.isNull() ? 'n' : v.isNumber() ? (types[i] == kInt8 ? 'i' : 'f') : v.isDateTime() ? 'd' : 't';
    }

    ResultPtr r;
    if (cacheable(sql.native())) {
        auto it = prepared_.find(key);
        if (it == prepared_.end()) {
            // Named after this object too: the host and the module may each hold a Database on one connection.
            const std::string name = "kalvo_db_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
                                     std::to_string(++nextStatement_);
            // Checked before the name enters the map, so a statement that failed to prepare is not
            // looked up later.
            check(ResultPtr(PQprepare(conn_, name.c_str(), sql.native().c_str(), n, types.data())));
            it = prepared_.emplace(key, name).first;
        }
        // Null lengths and formats mean that the parameters are null-terminated text; the last 0
        // asks for text results, which the loop below relies on.
        r.reset(PQexecPrepared(conn_, it->second.c_str(), n, values.data(), nullptr, nullptr, 0));
        const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
        if (state && std::strcmp(state, "0A000") == 0) {
            // The plan no longer fits the tables (changed since it was prepared): prepare again next time.
            const std::string name = it->second;
            prepared_.erase(it);
            // Inside a transaction the failure has already aborted it, and the server would refuse
            // the DEALLOCATE. The next prepare takes a new number, so the names do not collide.
            if (!inTransaction())
                exec("DEALLOCATE " + name);
        }
    } else {
        r.reset(PQexecParams(conn_, sql.native().c_str(), n, types.data(), values.data(), nullptr, nullptr, 0));
    }
    // Must follow the block above: it throws on the failed run, and by then the stale entry has
    // been removed.
    check(r);

    PGresult* res = r.get();
    const int cols = PQnfields(res);
    const int rows = PQntuples(res);
    std::vector<Oid> colTypes(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        result.columns.emplace_back(PQfname(res, c));
        colTypes[static_cast<std::size_t>(c)] = PQftype(res, c);
    }
    result.rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            if (PQgetisnull(res, i, c)) {
                row.emplace_back();
                continue;
            }
            const char* text = PQgetvalue(res, i, c);
            const Oid t = colTypes[static_cast<std::size_t>(c)];
            if (numericOid(t)) {
                row.emplace_back(std::strtod(text, nullptr));
            } else if (t == kBool) {
                // Booleans arrive as "t" or "f" and are read as the numbers 1 and 0.
                row.emplace_back(text[0] == 't' ? 1.0 : 0.0);
            } else if (t == kDate || t == kTimestamp || t == kTimestampTz) {
                DateTime d;
                // Text that the parser refuses is kept as it came, so the value is not lost.
                if (DateTime::tryParse(text, d))
                    row.emplace_back(d);
                else
                    row.emplace_back(std::string(text));
            } else {
                row.emplace_back(std::string(text, static_cast<std::size_t>(PQgetlength(res, i, c))));
            }
        }
        result.rows.push_back(std::move(row));
    }
    // The count is an empty string for commands without one, such as CREATE TABLE, and that gives
    // 0. For a SELECT it is the number of rows returned.
    const char* affected = PQcmdTuples(res);
    result.rowsAffected = affected && *affected ? std::atoll(affected) : 0;
}

void* PostgresDatabase::nativeHandle() const { return conn_; }

} // namespace kalvo::db
