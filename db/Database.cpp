/*
 * Chooses the backend for a connection and holds the part of a statement's path that both backends
 * share. adopt() and open() pick SqliteDatabase or PostgresDatabase from the handle's kind or the
 * URL's prefix; for SQLite, open() first builds the folder layout in openSqliteFolder(). Statement
 * text enters through execute(), which parses it, lines its values up with the placeholders and
 * passes both to run(), where the backend's runInto() does the work. The Kind fixed at
 * construction decides the dialect and the placeholder style.
 */
#include "db/Database.h"

#include "db/DatabaseError.h"
#include "db/PostgresDatabase.h"
#include "db/SqliteDatabase.h"

#include <libpq-fe.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kalvo::db {

namespace {

std::string sqliteError(const std::string& dir, const std::string& reason)
{
    return "Não foi possível abrir o banco de dados SQLite na pasta '" + dir + "': " + reason;
}

// A database file the module creates is private to its owner: it is made here, 0600, before SQLite opens it, and
// SQLite gives the journal, WAL and shared-memory files of a database the mode of its file. An existing file keeps
// its mode.
void criarArquivoPrivado(const std::string& dir, const std::string& arquivo)
{
    // O_EXCL makes the check and the creation one step: when two processes start together, one
    // creates the file and the other gets EEXIST and leaves it alone. SQLite reads an empty file
    // as an empty database.
    const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return;
        throw DatabaseError(sqliteError(dir, "o arquivo " + arquivo + " não pôde ser criado (" + std::strerror(errno) +
                                                 ")"));
    }
    // The umask may have narrowed the mode further: exactly read and write for the owner.
    const int modo = ::fchmod(fd, 0600);
    // Saved before close(), which may overwrite errno.
    const int erro = errno;
    ::close(fd);
    if (modo != 0)
        throw DatabaseError(sqliteError(dir, "o arquivo " + arquivo + " não pôde ser protegido (" +
                                                 std::strerror(erro) + ")"));
}

} // namespace

Database::Database(Kind kind)
    : kind_(kind), dialect_(kind == Kind::Sqlite ? Dialect::Kind::Sqlite : Dialect::Kind::PostgreSql)
{
}

void Database::refreshStatistics(const std::vector<std::string>& tables)
{
    // The text is empty on SQLite, so nothing runs there, yet an empty list or a bad table name
    // still throws on both backends.
    const std::string sql = dialect_.analyze(tables);
    if (!sql.empty())
        executeScript(sql);
}

NamedSql::Style Database::parameterStyle() const
{
    return kind_ == Kind::Sqlite ? NamedSql::Style::QuestionNumber : NamedSql::Style::DollarNumber;
}

const std::vector<std::string>& Database::sqliteSchemas()
{
    static const std::vector<std::string> schemas{"kalvo", "kalvo_fis", "kalvo_mat", "kalvo_ven", "kalvo_fin",
                                                  "kalvo_nfe", "kalvo_pec", "kalvo_rh"};
    return schemas;
}

std::unique_ptr<Database> Database::adopt(const KalvoDbHandle& handle)
{
    if (!handle.native)
        throw DatabaseError("Conexão do sistema não informada");
    switch (handle.kind) {
    case KALVO_DB_SQLITE: return std::make_unique<SqliteDatabase>(static_cast<sqlite3*>(handle.native), false);
    case KALVO_DB_POSTGRESQL: return std::make_unique<PostgresDatabase>(static_cast<PGconn*>(handle.native), false);
    default: throw DatabaseError("Tipo de conexão desconhecido: " + std::to_string(handle.kind));
    }
}

std::unique_ptr<Database> Database::open(const std::string& url)
{
    if (url.find_first_not_of(" \t") == std::string::npos)
        throw DatabaseError("Endereço do banco de dados não informado");
    // The prefix is seven characters long: "sqlite:/var/kalvo" opens /var/kalvo, and "sqlite:"
    // alone gives an empty folder, which openSqliteFolder() refuses.
    if (url.rfind("sqlite:", 0) == 0)
        return std::make_unique<SqliteDatabase>(openSqliteFolder(url.substr(7)), true);
    return PostgresDatabase::connect(url);
}

sqlite3* Database::openSqliteFolder(const std::string& dir)
{
    if (dir.empty())
        throw DatabaseError("Pasta do banco de dados SQLite não informada");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir))
        throw DatabaseError(sqliteError(dir, "a pasta não existe e não pôde ser criada"));
    // SQLite creates and deletes journals beside the database files, so the folder itself must
    // allow new entries.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        throw DatabaseError(sqliteError(dir, "sem permissão de escrita na pasta"));

    sqlite3* raw = nullptr;
    const std::string mainFile = (std::filesystem::path(dir) / "main.db").string();
    criarArquivoPrivado(dir, mainFile);
    const int rc = sqlite3_open_v2(mainFile.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes ownership before rc is checked, because a failed open usually still returns a handle,
    // which holds the error text and has to be closed. It is null when SQLite could not allocate
    // it.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK)
        throw DatabaseError(sqliteError(dir, raw ? sqlite3_errmsg(raw) : "memória insuficiente"));

    auto exec = [&](const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : sqlite3_errmsg(db.get());
            sqlite3_free(err);
            throw DatabaseError(sqliteError(dir, msg));
        }
    };
    // Set before the first statement, so the setup itself waits up to 5 seconds for another
    // connection's lock.
    sqlite3_busy_timeout(db.get(), 5000);
    exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE;"
         "CREATE TABLE IF NOT EXISTS main.kalvo_sequence(name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    for (const std::string& schema : sqliteSchemas()) {
        const std::string file = (std::filesystem::path(dir) / (schema + ".db")).string();
        criarArquivoPrivado(dir, file);
        sqlite3_stmt* st = nullptr;
        const std::string attach = "ATTACH DATABASE ?1 AS " + schema;
        if (sqlite3_prepare_v2(db.get(), attach.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw DatabaseError(sqliteError(dir, sqlite3_errmsg(db.get())));
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
        sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw DatabaseError(sqliteError(dir, sqlite3_errmsg(db.get())));
        exec("PRAGMA " + schema + ".journal_mode = DELETE;"
             "CREATE TABLE IF NOT EXISTS " + schema + ".kalvo_sequence(name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    }
    return db.release();
}

ResultSet Database::run(const NamedSql& sql, const std::vector<const Value*>& args)
{
    ResultSet out;
    runInto(sql, args, out);
    return out;
}

ResultSet Database::execute(const std::string& sql, const Params& params)
{
    const NamedSql parsed(sql, parameterStyle());
    for (const auto& [name, value] : params)
        if (parsed.indexOf(name) < 0)
            throw DatabaseError("Parâmetro '" + name + "' não existe na instrução SQL");
    static const Value null;
    std::vector<const Value*> args;
    args.reserve(parsed.names().size());
    // Values follow the order of names(), not of params. With :a and :b in the text and only a
    // given, b is sent as NULL; a value for c has already thrown above. The pointers refer to
    // params and to the static null, which both outlive run().
    for (const std::string& name : parsed.names()) {
        auto it = params.find(name);
        args.push_back(it == params.end() ? &null : &it->second);
    }
    return run(parsed, args);
}

} // namespace kalvo::db
