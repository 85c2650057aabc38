// kalvo-host: a stand-in for the host ERP. Opens the database, leaves the session parameters for the module
// in kalvo.kalvo_session, loads the plug-in and calls its three entry points in the host's order.

#include "db/ConnectionText.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/KalvoDbHandle.h"
#include "db/SharedRoutines.h"
#include "host/kalvo_reinf_plugin.h"

#include <dlfcn.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const kUso =
    "Uso: kalvo-host [opções] BANCO\n"
    "\n"
    "Simula o ERP: abre o banco, grava os parâmetros de sessão em kalvo.kalvo_session, carrega o módulo\n"
    "libkalvo_reinf.so e chama DBSync, Ex_F_ApuracaoReinf e LibExit.\n"
    "\n"
    "BANCO: sqlite:PASTA (pasta do banco SQLite) ou os parâmetros de conexão do PostgreSQL\n"
    "       (por exemplo \"host=localhost dbname=kalvo user=kalvo\").\n"
    "\n"
    "Opções:\n"
    "  --plugin CAMINHO   biblioteca do módulo (padrão: libkalvo_reinf.so ao lado do executável)\n"
    "  --idioma N         idioma da interface: 1 português, 2 espanhol, 3 inglês (padrão 1)\n"
    "  --empresa N        empresa padrão da sessão (padrão 1)\n"
    "  --usuario NOME     usuário da sessão (padrão: o usuário do sistema)\n"
    "  --nao-modal        abre a tela sem esperar (sem a verificação do relógio)\n"
    "  --help             mostra esta ajuda\n";

// Command-line choices, with numbers kept as the text typed because they go into the session rows
// unchanged. An empty database means none was given; an empty plugin or usuario is filled in at
// the end of parse.
struct Options {
    std::string database;
    std::string plugin;
    std::string idioma = "1";
    std::string empresa = "1";
    std::string usuario;
    bool modal = true;
};

// sqlite3_close refuses to close while a prepared statement is still open, so every statement on
// the connection must be finalized before this runs.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct PgCloser {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};

// The open connection the host owns for its whole run.
struct HostConnection {
    // A successful openConnection fills either sqlite or pg, never both. The handle only borrows
    // that pointer, and moving the struct does not change it.
    std::unique_ptr<sqlite3, SqliteCloser> sqlite;
    std::unique_ptr<PGconn, PgCloser> pg;
    KalvoDbHandle handle{};
};

std::string executableFolder()
{
    // The error code overload keeps a failed lookup from throwing; the current directory is used
    // instead.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// The connection target for messages: the conninfo's host, port, database and user, without any piece of a
// password (a malformed URI may carry one into its host).
std::string describePg(const std::string& conninfo)
{
    // On a parse failure libpq returns null and may allocate an error text, which has to be freed
    // here. The options are tested separately because running out of memory can leave both
    // pointers null.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (error)
        PQfreemem(error);
    if (!options)
        return "PostgreSQL";
    std::string text;
    // The array ends at an entry with a null keyword, and settings absent from the conninfo have
    // no value. "dbname=kalvo" gives "PostgreSQL (dbname=kalvo)"; a conninfo with none of the four
    // keys gives "PostgreSQL (padrão)".
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        const std::string key = o->keyword;
        if (o->val && *o->val && (key == "host" || key == "port" || key == "dbname" || key == "user"))
            text += (text.empty() ? "" : " ") + key + "=" + o->val;
    }
    PQconninfoFree(options);
    return kalvo::db::ConnectionText::mensagemSemSenha(
        "PostgreSQL (" + (text.empty() ? std::string("padrão") : text) + ")", conninfo);
}

std::string firstLine(const char* text)
{
    // A null text, which dlerror can return, becomes an empty line. libpq messages end in a
    // newline and may span several lines, so "a\nb\n" is cut to "a".
    std::string line = text ? text : "";
    const auto nl = line.find('\n');
    if (nl != std::string::npos)
        line.erase(nl);
    return line;
}

HostConnection openConnection(const std::string& target)
{
    HostConnection c;
    // The prefix is 7 characters long, so "sqlite:dados" opens the folder "dados".
    // writeSessionRows and run cut the same 7 characters and must change along with this.
    if (target.rfind("sqlite:", 0) == 0) {
        c.sqlite.reset(kalvo::db::Database::openSqliteFolder(target.substr(7)));
        c.handle = KalvoDbHandle{KALVO_DB_SQLITE, c.sqlite.get()};
        return c;
    }
    // libpq returns an object even for a failed connection, since it carries the error text; null
    // means out of memory. The smart pointer takes it before the status test, so the throw below
    // still releases it. PQpass is handed over as well because the password may come from a
    // password file and not appear in the target.
    c.pg.reset(PQconnectdb(target.c_str()));
    if (!c.pg || PQstatus(c.pg.get()) != CONNECTION_OK)
        throw std::runtime_error(kalvo::db::ConnectionText::mensagemSemSenha(
            "Não foi possível conectar a " + describePg(target) + ": "
                + firstLine(c.pg ? PQerrorMessage(c.pg.get()) : "memória insuficiente"),
            target, c.pg && PQpass(c.pg.get()) ? PQpass(c.pg.get()) : ""));
    c.handle = KalvoDbHandle{KALVO_DB_POSTGRESQL, c.pg.get()};
    return c;
}

// The rows the host ERP leaves for the module at each start (read and deleted by DBSync), marked with this
// connection's session: another host sharing the database neither takes them nor has its own replaced.
int writeSessionRows(const KalvoDbHandle& handle, const Options& o)
{
    // This adoption ends with the function, before the module adopts the same connection in
    // DBSync. Keeping it longer would let its release remove the SQL functions the module
    // installs.
    auto db = kalvo::db::Database::adopt(handle);
    const std::string sessao = kalvo::db::SharedRoutines::SessionId(*db);
    // The server name of a PostgreSQL target is the short description, not the conninfo, which
    // could hold a password.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"*BDE*LANGUAGE", o.idioma},
        {"*BDE*DEFAULT COMPANY", o.empresa},
        {"*BDE*USER NAME", o.usuario},
        {"*BDE*SERVER NAME", handle.kind == KALVO_DB_SQLITE ? o.database.substr(7) : describePg(o.database)},
    };
    // Clears what this session may already have, so that a name is not stored twice. The pattern
    // matches the four names above; a new row needs the same prefix to be cleared and counted.
    db->execute("delete from kalvo.kalvo_session where name like '*BDE*%' and sessao = :sessao", {{"sessao", sessao}});
    // Incremented before use: LANGUAGE gets 1, SERVER NAME gets 4, and the final value doubles as
    // the returned row count.
    int order = 0;
    for (const auto& [name, value] : rows)
        db->execute("insert into kalvo.kalvo_session (name, c_value, n_value, sessao) values (:name, :valor, :ordem, "
                    ":sessao)",
                    {{"name", name}, {"valor", value}, {"ordem", static_cast<double>(++order)}, {"sessao", sessao}});
    // The ERP's own session works on its default company too.
    double empresa = 1;
    // parse does not check that --empresa is a number. If the conversion throws, company 1 stays
    // in effect here, while the row above keeps the text as typed.
    try {
        empresa = kalvo::db::Value(o.empresa).asDouble();
    } catch (const std::exception&) {
    }
    kalvo::db::SharedRoutines::SetEmpresa(*db, empresa);
    return order;
}

// This session's rows still in the table. Read through the C APIs: the module holds the connection now, and a
// second adoption of it would take back the SQL functions the module installed on it when it went away.
int remainingSessionRows(const KalvoDbHandle& handle)
{
    // The SQLite session id sits in a temporary table, which only its own connection can see, so
    // the count has to run on the host's connection.
    const char* sql = handle.kind == KALVO_DB_SQLITE
                          ? "select count(*) from kalvo.kalvo_session where name like '*BDE*%'"
                            " and sessao = (select id from temp.kalvo_sessao_conexao)"
                          : "select count(*) from kalvo.kalvo_session where name like '*BDE*%'"
                            " and sessao = kalvo.kalvo_sessao_id()";
    if (handle.kind == KALVO_DB_SQLITE) {
        sqlite3_stmt* stmt = nullptr;
        auto* db = static_cast<sqlite3*>(handle.native);
        // Failures give -1, which run prints like a count instead of stopping.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return -1;
        // The column is read before finalizing, which discards the row.
        const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    }
    // The text from PQgetvalue belongs to the result, so it is converted to a number before r is
    // released.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(static_cast<PGconn*>(handle.native), sql), &PQclear);
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1)
        return -1;
    return std::atoi(PQgetvalue(r.get(), 0, 0));
}

// Returns false only for the help option, which main turns into exit code 0; wrong usage throws
// instead.
bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures the index by reference and moves it past the value. With "--empresa 5" at
        // positions 1 and 2, the loop goes on at 3. Whatever comes next is taken, even if it
        // starts with "--".
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error(std::string("A opção ") + option + " precisa de um valor.");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUso;
            return false;
        } else if (a == "--plugin") {
            o.plugin = value("--plugin");
        } else if (a == "--idioma") {
            o.idioma = value("--idioma");
        } else if (a == "--empresa") {
            o.empresa = value("--empresa");
        } else if (a == "--usuario") {
            o.usuario = value("--usuario");
        } else if (a == "--nao-modal") {
            o.modal = false;
        } else if (a.rfind("--", 0) == 0) {
            // Has to stay after the known options, since it catches everything else starting with
            // "--". A single-dash argument other than -h falls through and is taken as the
            // database.
            throw std::runtime_error("Opção desconhecida: " + a + " (veja kalvo-host --help).");
        } else if (o.database.empty()) {
            o.database = a;
        } else {
            throw std::runtime_error("Argumento a mais: " + a + " (veja kalvo-host --help).");
        }
    }
    if (o.database.empty())
        throw std::runtime_error("Informe o banco de dados: sqlite:PASTA ou os parâmetros do PostgreSQL "
                                 "(veja kalvo-host --help).");
    // The slash in this path makes dlopen load exactly that file. A --plugin value without a slash
    // goes through the system's library search instead.
    if (o.plugin.empty())
        o.plugin = executableFolder() + "/libkalvo_reinf.so";
    if (o.usuario.empty()) {
        const char* user = std::getenv("USER");
        o.usuario = user ? user : "kalvo";
    }
    return true;
}

int run(const Options& o)
{
    // Declared before the library so that it is destroyed after it: on a normal end or a throw,
    // the module is unloaded while the connection is still open.
    HostConnection connection = openConnection(o.database);
    std::cout << "Banco aberto: "
              << (connection.handle.kind == KALVO_DB_SQLITE ? "SQLite em " + o.database.substr(7)
                                                            : describePg(o.database))
              << "\n";

    int rows = 0;
    // The rows must be written before DBSync, which reads them. The wrapper adds a hint, since a
    // database that was never prepared fails here first.
    try {
        rows = writeSessionRows(connection.handle, o);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Não foi possível gravar os parâmetros de sessão em kalvo.kalvo_session (o "
                                             "banco foi preparado com kalvo-reinf init?): ") + e.what());
    }
    std::cout << "Parâmetros de sessão gravados em kalvo.kalvo_session: " << rows << "\n";

    // Clears any older error so that the message below belongs to this dlopen. RTLD_NOW makes
    // unresolved functions fail at loading rather than in the middle of a later call.
    dlerror();
    std::unique_ptr<void, LibraryCloser> library(dlopen(o.plugin.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library)
        throw std::runtime_error("Não foi possível carregar o módulo " + o.plugin + ": " + firstLine(dlerror()));
    auto dbSync = reinterpret_cast<KalvoDBSyncFn>(dlsym(library.get(), "DBSync"));
    auto exF = reinterpret_cast<KalvoExFApuracaoReinfFn>(dlsym(library.get(), "Ex_F_ApuracaoReinf"));
    auto libExit = reinterpret_cast<KalvoLibExitFn>(dlsym(library.get(), "LibExit"));
    if (!dbSync || !exF || !libExit)
        throw std::runtime_error("O módulo " + o.plugin + " não exporta DBSync, Ex_F_ApuracaoReinf e LibExit.");
    std::cout << "Módulo carregado: " << o.plugin << "\n";

    // The module writes a failure's message itself; the host stops at the first failing step.
    if (dbSync(nullptr, &connection.handle, nullptr) != 0) {
        // The result is ignored because the DBSync failure is the one to report; the call lets the
        // module release its objects before the throw unloads it.
        libExit();
        throw std::runtime_error("DBSync falhou: o módulo não foi ligado à conexão.");
    }
    std::cout << "DBSync: módulo ligado à conexão; parâmetros de sessão restantes na tabela: "
              << remainingSessionRows(connection.handle) << "\n";
    // A modal call returns once the screen is closed. A non-modal one returns with the screen
    // still open, and the host goes straight on to LibExit, which ends it.
    if (exF(nullptr, o.modal ? 1 : 0) != 0) {
        libExit();
        throw std::runtime_error("Ex_F_ApuracaoReinf falhou: a tela Apuração REINF não foi aberta.");
    }
    std::cout << "Ex_F_ApuracaoReinf (" << (o.modal ? "modal" : "não modal")
              << ") concluído: tela Apuração REINF " << (o.modal ? "fechada" : "aberta") << ".\n";
    if (libExit() != 0)
        throw std::runtime_error("LibExit falhou.");
    std::cout << "LibExit: objetos do módulo liberados.\n";
    // Unloaded explicitly so that the message below comes after it. The three function pointers
    // must not be called from here on.
    library.reset();
    std::cout << "Módulo descarregado.\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Catching here guarantees that the stack unwinds, so the library and the connection are
    // released before the process ends with code 1.
    try {
        Options options;
        if (!parse(argc, argv, options))
            return 0;
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "kalvo-host: " << e.what() << "\n";
        return 1;
    }
}
