/*
 * Collects the routines that set up a connection and answer common questions about it: the company
 * and user of the session, server time, sequences, single-value lookups and session parameters.
 * The company is kept per connection: SetEmpresa stores it through a registered procedure, and SQL
 * reads it back with kalvo_get_empresa(), which CurrentCompany and CompanyLogo rely on. Where the
 * backends differ, PostgreSQL calls server functions, while SQLite uses temporary tables and the
 * C++ functions registered here. RunAfterConnectSteps ties this together for a new connection:
 * role first, then session formats, then the company.
 */
#include "db/SharedRoutines.h"

#include "db/DatabaseError.h"
#include "db/EditableQuery.h"
#include "db/Query.h"
#include "db/ServerPackageRegistry.h"
#include "db/StoredProc.h"
#include "db/TransactionGuard.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cwctype>
#include <filesystem>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

namespace kalvo::db {

namespace {

// Upper case of a UTF-8 text, accented letters included ("razão" -> "RAZÃO").
std::string upperUtf8(const std::string& text)
{
    // Created once and kept for the life of the process. When the platform lacks this locale the
    // handle is null, and the conversions below use the locale already in force.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::mbstate_t in{};
    std::string out;
    const char* p = text.data();
    const char* end = p + text.size();
    // uselocale changes the calling thread alone, so other threads keep their locale. The previous
    // one is put back after the loop.
    const locale_t previous = utf8 ? uselocale(utf8) : static_cast<locale_t>(0);
    while (p < end) {
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, p, static_cast<std::size_t>(end - p), &in);
        // 0 is an embedded NUL, -1 an invalid sequence and -2 a sequence cut off by the end of the
        // text. Each moves on by one byte with a fresh state, so one bad byte does not spoil the
        // rest and the loop still ends.
        if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            // Not valid UTF-8 here: keep the byte as it is.
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            ++p;
            in = std::mbstate_t{};
            continue;
        }
        char buffer[MB_LEN_MAX];
        std::mbstate_t outState{};
        // In "razão" the "ã" is read as n = 2 bytes and written back as the 2 bytes of "Ã". The
        // two lengths may differ for other letters, so input moves by n and output grows by m. A
        // character that cannot be written keeps its original bytes.
        const std::size_t m = std::wcrtomb(buffer, static_cast<wchar_t>(std::towupper(wc)), &outState);
        if (m == static_cast<std::size_t>(-1))
            out.append(p, n);
        else
            out.append(buffer, m);
        p += n;
    }
    if (utf8)
        uselocale(previous);
    return out;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool sameName(const std::string& a, const std::string& b)
{
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// SQLite keeps the session company in a temporary table: it belongs to the connection and ends with it.
bool sqliteHasSessionCompany(Database& db)
{
    Query q(db);
    // Asking the catalogue first avoids the error that selecting from a table not yet created
    // would give. A count returns one row even when nothing matches, so the field can be read
    // without testing eof().
    q.setSql("SELECT count(*) AS n FROM sqlite_temp_master WHERE name = 'kalvo_sessao_empresa'");
    q.open();
    return q.field("n").asDouble() > 0;
}

Value sqliteGetEmpresa(Database& db, const std::vector<Value>&)
{
    // Null stands for no company chosen, both when the table was never created and when a null
    // company was stored.
    if (!sqliteHasSessionCompany(db))
        return {};
    Query q(db);
    q.setSql("SELECT empresa FROM temp.kalvo_sessao_empresa");
    q.open();
    return q.eof() ? Value() : q.field("empresa");
}

// The user's restriction flag `column` of kalvo.kalvo_restricao_usuario (0 when the user has no row). The
// user is the one DatabaseUser reports for this connection.
Value sqliteRestricao(Database& db, const char* column)
{
    Query q(db);
    // A column name cannot be bound as a parameter, so it is joined into the text. The callers
    // here pass fixed literals.
    q.setSql(std::string("SELECT ") + column + " AS flag FROM kalvo.kalvo_restricao_usuario WHERE usuario = :usuario");
    q.param("usuario") = SharedRoutines::DatabaseUser(db);
    q.open();
    return Value(q.eof() ? 0.0 : q.field("flag").asDouble());
}

void setEmpresaProcedure(Database& db, const ProcParams& params)
{
    // The name must match the parameter that SetEmpresa adds to its StoredProc.
    const Value& empresa = params["empresa"];
    const Value code = empresa.isNull() ? Value() : Value(empresa.asDouble());
    if (db.kind() == Database::Kind::PostgreSql) {
        db.execute("SELECT kalvo_set_empresa(:empresa)", {{"empresa", code}});
        return;
    }
    db.execute("CREATE TEMP TABLE IF NOT EXISTS kalvo_sessao_empresa (empresa REAL)");
    // Emptying the table before the insert keeps it at one row, so setting company 2 after company
    // 1 leaves just 2 for sqliteGetEmpresa to read.
    db.execute("DELETE FROM temp.kalvo_sessao_empresa");
    db.execute("INSERT INTO temp.kalvo_sessao_empresa (empresa) VALUES (:empresa)", {{"empresa", code}});
}

// SQLite has no session formatting settings: dates and numbers always travel in the layer's own forms.
void setNlsParametersProcedure(Database& db, const ProcParams&)
{
    if (db.kind() == Database::Kind::PostgreSql)
        db.execute("SELECT kalvo_set_nls_parameters()");
}

// The comma expression makes a void call usable as an initializer, so the package is registered
// while this unit's static objects are set up.
[[maybe_unused]] const bool sessionPackageRegistered = (SharedRoutines::RegisterSessionPackage(), true);

} // namespace

double SharedRoutines::NextSequenceValue(Database& db, const std::string& name)
{
    const std::size_t b = name.find_first_not_of(" \t\r\n"), e = name.find_last_not_of(" \t\r\n");
    const std::string trimmed = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
    try {
        return db.nextSequenceValue(trimmed);
    } catch (const std::exception&) {
        // Any standard exception from the call is reported with this one message, and its own text
        // is not passed on.
        throw DatabaseError("Sequence " + trimmed + " não existe!");
    }
}

void SharedRoutines::RegisterSessionPackage()
{
    auto& registry = ServerPackageRegistry::instance();
    // This one name stands for the whole group: once it is present nothing below is registered
    // again, which makes repeated calls harmless to existing entries and leaves the function
    // generation unchanged.
    if (registry.hasProcedure("KALVO.PKG_KALVO.SET_EMPRESA"))
        return;
    registry.registerProcedure("KALVO.PKG_KALVO.SET_EMPRESA", setEmpresaProcedure);
    registry.registerProcedure("KALVO.SET_NLS_PARAMETERS", setNlsParametersProcedure);
    registry.registerFunction("kalvo_get_empresa", 0, sqliteGetEmpresa);
    registry.registerFunction("pkg_kalvo_get_no_insert", 0,
                              [](Database& db, const std::vector<Value>&) { return sqliteRestricao(db, "no_insert"); });
    registry.registerFunction("pkg_kalvo_get_no_update", 0,
                              [](Database& db, const std::vector<Value>&) { return sqliteRestricao(db, "no_update"); });
    registry.registerFunction("pkg_kalvo_get_no_delete", 0,
                              [](Database& db, const std::vector<Value>&) { return sqliteRestricao(db, "no_delete"); });
}

DateTime SharedRoutines::ServerDateTime(Database& db)
{
    Query q(db);
    q.setSql("SELECT " + db.dialect().currentDateTime() + " AS \"Data\"");
    q.open();
    return q.field("Data").asDateTime();
}

DateTime SharedRoutines::ServerCurrentDate(Database& db)
{
    Query q(db);
    // Uses the same expression as ServerDateTime and does not cut off a time of day.
    q.setSql("SELECT " + db.dialect().currentDateTime() + " AS data_atual");
    q.open();
    return q.field(std::size_t{0}).asDateTime();
}

std::string SharedRoutines::DatabaseUser(Database& db)
{
    if (db.kind() == Database::Kind::PostgreSql) {
        Query q(db);
        // session_user stays the login name after SET ROLE, whereas current_user would turn into
        // kalvo_user once RunAfterConnectSteps has set that role. The alias is quoted because USER
        // is a reserved word.
        q.setSql("SELECT session_user AS \"USER\"");
        q.open();
        return q.field("USER").asString();
    }
    // SQLite has no users of its own, so the operating system account the process runs under takes
    // that place. An account without a passwd entry is given by its number.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return pw->pw_name;
    return std::to_string(geteuid());
}

long long SharedRoutines::CurrentCompany(Database& db)
{
    Query q(db);
    q.setSql("SELECT kalvo_get_empresa() AS EMPRESA");
    q.open();
    return q.field("EMPRESA").asInt64();
}

std::string SharedRoutines::CompanyName(Database& db, double codigoEmpresa)
{
    // Zero and negative codes mean all companies and need no query. A positive code that is not
    // found gives an empty text instead.
    if (codigoEmpresa <= 0)
        return "<Todas>";
    Query q(db);
    q.sql().add("select RAZAO_SOCIAL NOME from KALVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.param("empresa") = codigoEmpresa;
    q.open();
    if (q.eof())
        return {};
    return upperUtf8(q.field("NOME").asString());
}

std::optional<std::string> SharedRoutines::CompanyLogo(Database& db)
{
    // A logo is optional to the caller: an SQL error or a failed conversion gives the same empty
    // result as a company without a picture.
    try {
        // The picture travels as hexadecimal text, the one form both backends give for a binary column.
        const std::string hex =
            db.kind() == Database::Kind::PostgreSql ? "encode(LOGOTIPO, 'hex')" : "hex(LOGOTIPO)";
        Query q(db);
        q.sql().add("SELECT " + hex + " AS LOGOTIPO FROM KALVO_FIS.EMPRESA");
        q.sql().add(" WHERE CODIGO_EMPRESA = kalvo_get_empresa()");
        q.open();
        if (q.eof() || q.field("LOGOTIPO").isNull())
            return std::nullopt;
        const std::string text = q.field("LOGOTIPO").asString();
        // Two hexadecimal digits make one byte, so an odd length cannot be a whole picture.
        if (text.empty() || text.size() % 2 != 0)
            return std::nullopt;
        std::string picture;
        picture.reserve(text.size() / 2);
        for (std::size_t i = 0; i < text.size(); i += 2)
            picture += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        return picture;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reads one value from the first matching row, or null when there is none. The table list, columns
// and condition become part of the SQL text as they stand, so they must be valid fragments; the
// key alone is bound.
Value SharedRoutines::LookupValue(Database& db, const std::string& fromList, const std::string& column,
                                  const std::string& keyColumn, const Value& key, const std::string& condition)
{
    // The key travels as text. SQLite compares it with the column's own affinity; PostgreSQL converts
    // nothing implicitly, so there the column is compared in its text form.
    const std::string keyExpr =
        db.kind() == Database::Kind::PostgreSql ? "CAST(" + keyColumn + " AS text)" : keyColumn;
    Query q(db);
    q.sql().add("SELECT " + column + " FROM " + fromList + " WHERE " + keyExpr + " = :1");
    // The brackets keep an OR inside the condition from widening the search: without them "a = 1
    // OR b = 2" would also return rows with another key.
    if (!condition.empty())
        q.sql().add("AND (" + condition + ")");
    // A null key stays null, and since "= NULL" is never true in SQL the lookup then finds no row.
    q.param("1") = key.isNull() ? Value() : Value(key.asString());
    q.open();
    if (q.eof())
        return {};
    return q.field(std::size_t{0});
}

std::unique_ptr<Query> SharedRoutines::OpenQuery(Database& db, const std::string& sql)
{
    // Query cannot be copied, so it is handed over by pointer, already open. It holds a reference
    // to db, which must outlive it. If open() throws, the object is freed on the way out.
    auto q = std::make_unique<Query>(db);
    q->sql().clear();
    q->sql().add(sql);
    q->open();
    return q;
}

bool SharedRoutines::IsRecordModified(const EditableQuery* dataset)
{
    if (!dataset || !dataset->isOpen())
        return false;
    // Pending changes count just while a record is being inserted or edited. The states are listed
    // without a default, so a compiler can warn when a new one is added.
    switch (dataset->state()) {
    case EditableQuery::State::Insert:
    case EditableQuery::State::Edit:
        return dataset->isModified();
    case EditableQuery::State::Browse:
    case EditableQuery::State::Inactive:
        break;
    }
    return false;
}

std::string SharedRoutines::TempFolder()
{
    std::error_code ec;
    std::string folder = std::filesystem::temp_directory_path(ec).string();
    // Reached when the configured temporary folder does not exist or is not a directory. It also
    // ensures that back() below has a character to read.
    if (ec || folder.empty())
        folder = "/tmp";
    // Callers can append a file name directly: "/tmp" becomes "/tmp/", and a folder already ending
    // in '/' is left alone.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

DateTime SharedRoutines::DateOrToday(const DateTime& value)
{
    // Midnight of 1899-12-30 and anything earlier count as no date. One second later is already a
    // real value and is returned unchanged.
    if (value <= DateTime{1899, 12, 30, 0, 0, 0})
        return DateTime::today();
    return value;
}

Value SharedRoutines::IfThenVariant(bool condition, const Value& whenTrue, const Value& whenFalse)
{
    // Unlike the bare operator, both values have been computed by the caller before the choice is
    // made.
    return condition ? whenTrue : whenFalse;
}

std::string SharedRoutines::SessionId(Database& db)
{
    if (db.kind() == Database::Kind::PostgreSql)
        return db.execute("SELECT kalvo.kalvo_sessao_id() AS sessao").rows.at(0).at(0).asString();
    // The token lives in the connection's temporary schema: whoever asks first on the connection creates it.
    db.execute("CREATE TEMP TABLE IF NOT EXISTS kalvo_sessao_conexao (id TEXT NOT NULL)");
    // Inserts when the table is empty and otherwise does nothing, so later calls on the connection
    // return the same token. Its form is "sqlite:", the creation time in epoch seconds, ':' and 32
    // hexadecimal digits; the cleanup in TakeSessionParameters reads the seconds back.
    db.execute("INSERT INTO temp.kalvo_sessao_conexao (id) "
               "SELECT 'sqlite:' || strftime('%s', 'now') || ':' || lower(hex(randomblob(16))) "
               "WHERE NOT EXISTS (SELECT 1 FROM temp.kalvo_sessao_conexao)");
    return db.execute("SELECT id FROM temp.kalvo_sessao_conexao").rows.at(0).at(0).asString();
}

// Returns the stored parameters as "name=value" lines and deletes them, then clears rows of
// finished sessions. On PostgreSQL a session is over when the process number in its token is no
// longer among the server's activities; on SQLite when its token is more than 86400 seconds old.
// There, "sqlite:1000:ab" loses its first 7 characters to give "1000:ab", the ':' is found at 5,
// and the first 4 characters are the seconds, 1000.
std::string SharedRoutines::TakeSessionParameters(Database& db)
{
    const std::string sessao = SessionId(db);
    // This connection's rows; without any, the rows of a host that writes no session.
    const char* const own = "name like '*BDE*%' and sessao = :sessao";
    // In LIKE the '*' is an ordinary character and '%' the wildcard, so this matches names that
    // begin with *BDE* itself.
    const char* const legacy = "name like '*BDE*%' and sessao is null";
    const bool hasOwn =
        db.execute(std::string("select count(*) from kalvo.kalvo_session where ") + own, {{"sessao", sessao}})
            .rows.at(0)
            .at(0)
            .asInt64()
        > 0;
    const std::string condition = hasOwn ? own : legacy;
    // The legacy condition has no :sessao in its text, so it goes with an empty parameter list.
    const Params params = hasOwn ? Params{{"sessao", sessao}} : Params{};

    std::string lines;
    for (const auto& row :
         db.execute("select name, c_value from kalvo.kalvo_session where " + condition + " order by n_value", params).rows) {
        std::string name = row.at(0).asString();
        // The marker is 5 characters long: "*BDE*USER NAME" becomes "USER NAME". The search
        // restarts from the beginning after each removal until no marker is left.
        for (auto at = name.find("*BDE*"); at != std::string::npos; at = name.find("*BDE*"))
            name.erase(at, 5);
        lines += name + "=" + row.at(1).asString() + "\n";
    }
    // Uses the same condition and parameters as the select above, so it covers the kind of rows
    // just read, own or legacy, and leaves the other kind in place.
    db.execute("delete from kalvo.kalvo_session where " + condition, params);

    // Rows of sessions that are over: nobody will take them.
    if (db.kind() == Database::Kind::PostgreSql)
        db.execute("delete from kalvo.kalvo_session where name like '*BDE*%' and sessao ~ '^pg:[0-9]{1,9}:'"
                   " and split_part(sessao, ':', 2)::integer not in"
                   " (select a.pid from pg_catalog.pg_stat_activity a where a.pid is not null)");
    else
        db.execute("delete from kalvo.kalvo_session where name like '*BDE*%' and sessao like 'sqlite:%:%'"
                   " and cast(substr(sessao, 8, instr(substr(sessao, 8), ':') - 1) as integer)"
                   " < cast(strftime('%s', 'now') as integer) - 86400");
    return lines;
}

void SharedRoutines::SetEmpresa(Database& db, double codigoEmpresa)
{
    StoredProc sp(db, "KALVO.PKG_KALVO.SET_EMPRESA");
    sp.addParam("empresa", StoredProc::ParamType::Float);
    sp.param("empresa") = codigoEmpresa;
    sp.execProc();
}

std::optional<std::string> SharedRoutines::ParamValue(const std::vector<std::string>& params,
                                                      const std::string& name)
{
    for (const std::string& line : params) {
        // Splits at the first '=', so "A=b=c" gives "b=c" for A. The first matching line wins,
        // lines without '=' are skipped, and "A=" gives an empty text, which differs from the
        // nullopt of a missing name.
        const auto eq = line.find('=');
        if (eq != std::string::npos && sameName(line.substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return std::nullopt;
}

void SharedRoutines::RunAfterConnectSteps(Database& db, const std::vector<std::string>& connectionParams,
                                          const std::string& rolePassword)
{
    if (db.kind() == Database::Kind::PostgreSql) {
        const bool roleExists =
            db.execute("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = 'kalvo_user'").rows.at(0).at(0).asInt64()
            > 0;
        if (roleExists) {
            // The attempt has to be committed on its own. Inside an outer transaction a rollback
            // would erase it along with its count.
            if (db.inTransaction())
                throw DatabaseError("O papel KALVO_USER só pode ser habilitado fora de uma transação.");
            // First transaction: the attempt is recorded (and counted) whatever comes next.
            const std::string pedido =
                db.execute("SELECT kalvo.kalvo_pedir_papel('kalvo_user', :senha) AS pedido", {{"senha", rolePassword}})
                    .rows.at(0)
                    .at(0)
                    .asString();
            if (pedido == "bloqueado")
                throw DatabaseError("Papel KALVO_USER bloqueado por excesso de tentativas com senha errada; tente de "
                                    "novo daqui a 15 minutos.");
            if (pedido == "registrada") {
                // Second transaction: the answer, and the role set while the membership lasts (until the commit).
                TransactionGuard tx(db);
                Query check(db);
                // Turns the boolean into a number that can be read the same way as other numeric
                // columns. A null answer falls into ELSE and counts as a refusal.
                check.setSql("SELECT CASE kalvo.kalvo_assumir_papel('kalvo_user') WHEN true THEN 1 ELSE 0 END"
                             " AS confere");
                check.open();
                if (check.field("confere").asDouble() != 1)
                    throw DatabaseError("Senha do papel KALVO_USER não confere.");
                // Must run before the commit, while the membership still exists. SET ROLE without
                // LOCAL stays in force for the session once the transaction commits, but a
                // rollback would undo it.
                db.execute("SET ROLE kalvo_user");
                tx.commit();
            }
        }
    }

    StoredProc nls(db, "KALVO.SET_NLS_PARAMETERS");
    nls.execProc();

    // Company 1 is the default when the parameter is missing, blank or fails to convert.
    double empresa = 1;
    if (const auto text = ParamValue(connectionParams, "DEFAULT COMPANY")) {
        try {
            // A line "DEFAULT COMPANY= 7 " yields " 7 ", which is trimmed to "7" and becomes 7.0.
            empresa = Value(trim(*text)).asDouble();
        } catch (const std::exception&) {
            empresa = 1;
        }
        // Tested apart from the conversion, so a blank value gives company 1 whatever asDouble()
        // makes of an empty text.
        if (trim(*text).empty())
            empresa = 1;
    }
    SetEmpresa(db, empresa);
}

} // namespace kalvo::db
