// The send lock of an apuração on both backends: refused to every other holder of the same apuração, granted for
// the others, released by the destructor and by the death of the holding process.
#include "reinf/engine/TravaEnvio.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqliteDatabase.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using kalvo::db::Database;
using kalvo::db::DatabaseError;
using kalvo::reinf::TravaEnvio;
using kalvo::test::Backend;

namespace {

std::string ocupada(int id)
{
    return "A apuração " + std::to_string(id) +
           " está sendo enviada ou consultada por outra sessão. Aguarde o término e tente de novo.";
}

// Takes and releases the lock: "" when it was granted, else the text of the refusal.
std::string tentar(Database& db, double id)
{
    try {
        TravaEnvio trava(db, id);
        return "";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// A sender in another process: it opens its own connection, takes the lock, reports and waits to be killed.
class RemetenteFilho {
public:
    RemetenteFilho(const std::string& url, double id)
    {
        int canal[2];
        if (::pipe(canal) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(canal[0]);
            std::string relato;
            try {
                auto db = Database::open(url);
                TravaEnvio trava(*db, id);
                const double sessao = db->kind() == Database::Kind::PostgreSql
                                          ? db->execute("select pg_backend_pid()").rows.at(0).at(0).asDouble()
                                          : 0;
                relato = "ok " + std::to_string(static_cast<long long>(sessao)) + "\n";
                escrever(canal[1], relato);
                for (;;)
                    ::pause();
            } catch (const std::exception& e) {
                relato = std::string("erro ") + e.what() + "\n";
            }
            escrever(canal[1], relato);
            ::_exit(1);
        }
        ::close(canal[1]);
        char c;
        while (::read(canal[0], &c, 1) == 1 && c != '\n')
            relato_ += c;
        ::close(canal[0]);
    }
    ~RemetenteFilho()
    {
        if (pid_ > 0)
            matar();
    }
    RemetenteFilho(const RemetenteFilho&) = delete;
    RemetenteFilho& operator=(const RemetenteFilho&) = delete;

    // "ok <server session pid, 0 on SQLite>" once the child holds the lock; "erro <text>" when it failed.
    const std::string& relato() const { return relato_; }

    // SIGKILL: no destructor, no exit handler of the child runs. True when the child died of it.
    bool matar()
    {
        ::kill(pid_, SIGKILL);
        int estado = 0;
        const pid_t fim = ::waitpid(pid_, &estado, 0);
        pid_ = -1;
        return fim > 0 && WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
    }

private:
    static void escrever(int fd, const std::string& texto)
    {
        for (std::size_t feito = 0; feito < texto.size();) {
            const ssize_t n = ::write(fd, texto.data() + feito, texto.size() - feito);
            if (n <= 0)
                return;
            feito += static_cast<std::size_t>(n);
        }
    }

    pid_t pid_ = -1;
    std::string relato_;
};

class TravaEnvioTest : public kalvo::test::BackendParam {
protected:
    std::unique_ptr<Database> outraConexao() { return Database::open(testDatabase().url()); }
};

TEST_P(TravaEnvioTest, OnlyTheSameApuracaoIsRefusedWhateverTheConnection)
{
    auto outra = outraConexao();
    TravaEnvio trava(db(), 42);
    struct Caso {
        const char* nome;
        Database* conexao;
        double id;
        std::string esperado;
    } casos[] = {
        {"other connection, same apuração", outra.get(), 42, ocupada(42)},
        {"same connection, same apuração", &db(), 42, ocupada(42)},
        {"other connection, next apuração", outra.get(), 43, ""},
        {"other connection, previous apuração", outra.get(), 41, ""},
        {"same connection, other apuração", &db(), 7, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(tentar(*c.conexao, c.id), c.esperado) << c.nome;
}

TEST_P(TravaEnvioTest, DestroyingTheHolderReleasesIt)
{
    auto outra = outraConexao();
    {
        TravaEnvio trava(db(), 42);
        // A refused second attempt of the holder must not leave a second hold behind it.
        ASSERT_EQ(tentar(db(), 42), ocupada(42));
        ASSERT_EQ(tentar(*outra, 42), ocupada(42));
    }
    TravaEnvio segunda(*outra, 42);
    EXPECT_EQ(tentar(db(), 42), ocupada(42));
}

TEST_P(TravaEnvioTest, AHolderKilledWithSigkillLeavesItFree)
{
    RemetenteFilho filho(testDatabase().url(), 42);
    ASSERT_EQ(filho.relato().substr(0, 3), "ok ") << filho.relato();
    EXPECT_EQ(tentar(db(), 42), ocupada(42));

    ASSERT_TRUE(filho.matar());
    if (backend() == Backend::PostgreSql) {
        // The server ends the dead client's session (releasing its locks) when it reads the closed socket,
        // after the child is gone: wait for that session to end, not for a time.
        const double sessao = std::stod(filho.relato().substr(3));
        bool encerrada = false;
        for (int i = 0; i < 600 && !encerrada; ++i) {
            encerrada = db().execute("select count(*) from pg_stat_activity where pid = :pid", {{"pid", sessao}})
                            .rows.at(0)
                            .at(0)
                            .asDouble() == 0;
            if (!encerrada)
                ::usleep(100000);
        }
        ASSERT_TRUE(encerrada) << "the server kept the killed sender's session";
    }
    EXPECT_EQ(tentar(db(), 42), "");
}

TEST_P(TravaEnvioTest, TakenInsideATransactionItOutlivesItsEnd)
{
    auto outra = outraConexao();
    for (const bool confirmar : {true, false}) {
        db().startTransaction();
        {
            TravaEnvio trava(db(), 42);
            if (confirmar)
                db().commit();
            else
                db().rollback();
            EXPECT_EQ(tentar(*outra, 42), ocupada(42)) << (confirmar ? "commit" : "rollback");
        }
        EXPECT_EQ(tentar(*outra, 42), "") << (confirmar ? "commit" : "rollback");
    }
}

TEST_P(TravaEnvioTest, ReleasedFromATransactionWhoseStatementFailed)
{
    auto outra = outraConexao();
    db().startTransaction();
    {
        TravaEnvio trava(db(), 42);
        EXPECT_THROW(db().execute("select nada from kalvo_fis.tabela_que_nao_existe"), DatabaseError);
    }
    EXPECT_EQ(tentar(*outra, 42), "");
    // PostgreSQL: the failed transaction could only be rolled back, and was. SQLite: it is still the caller's.
    EXPECT_EQ(db().inTransaction(), backend() == Backend::Sqlite);
    db().rollback();
    EXPECT_EQ(tentar(db(), 42), "");
}

TEST_P(TravaEnvioTest, KeysOutsideTheRangeAreRefusedAndTheLimitsTaken)
{
    for (double chave : {0.0, -1.0, 1.5, 2147483648.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW({ TravaEnvio trava(db(), chave); }, std::invalid_argument) << chave;
    auto outra = outraConexao();
    for (double chave : {1.0, 2147483647.0}) {
        TravaEnvio trava(db(), chave);
        EXPECT_EQ(tentar(*outra, chave), ocupada(static_cast<int>(chave))) << chave;
    }
}

// Where other programs find the lock: a byte of the lock file beside kalvo_fis (SQLite), an advisory lock of
// the module's class (PostgreSQL).
TEST_P(TravaEnvioTest, TheLockIsWhereItsContractPlacesIt)
{
    auto outra = outraConexao();
    if (backend() == Backend::PostgreSql) {
        auto travadas = [&] {
            return outra
                ->execute("select count(*) from pg_locks where locktype = 'advisory' and granted and objsubid = 2"
                          " and database = (select oid from pg_database where datname = current_database())"
                          " and classid::bigint = :classe and objid::bigint = 42",
                          {{"classe", static_cast<double>(TravaEnvio::classeBloqueio)}})
                .rows.at(0)
                .at(0)
                .asDouble();
        };
        {
            TravaEnvio trava(db(), 42);
            EXPECT_EQ(travadas(), 1);
        }
        EXPECT_EQ(travadas(), 0);
        return;
    }

    const std::filesystem::path arquivo =
        std::filesystem::path(testDatabase().url().substr(std::string("sqlite:").size())) / "kalvo_fis.db.envio.lock";
    // The write lock a probe of its own would meet on the byte at `offset`, or F_UNLCK.
    auto sonda = [&](off_t offset) {
        const int fd = ::open(arquivo.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct flock trecho {};
        trecho.l_type = F_WRLCK;
        trecho.l_whence = SEEK_SET;
        trecho.l_start = offset;
        trecho.l_len = 1;
        const int r = ::fcntl(fd, F_OFD_GETLK, &trecho);
        ::close(fd);
        return r == 0 ? static_cast<int>(trecho.l_type) : -1;
    };
    {
        TravaEnvio trava(db(), 42);
        struct stat info {};
        ASSERT_EQ(::stat(arquivo.c_str(), &info), 0) << arquivo;
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(sonda(42), F_WRLCK);
        EXPECT_EQ(sonda(41), F_UNLCK);
        EXPECT_EQ(sonda(43), F_UNLCK);
    }
    EXPECT_EQ(sonda(42), F_UNLCK);
}

INSTANTIATE_TEST_SUITE_P(Backends, TravaEnvioTest, kalvo::test::allBackends(), kalvo::test::backendName);

// SQLite connections the lock cannot protect: kalvo_fis without a file takes no lock; without kalvo_fis the
// lock is refused.
TEST(TravaEnvioSqlite, WithoutAFileNothingIsLockedAndWithoutTheSchemaItIsAnError)
{
    for (const char* anexo : {":memory:", ""}) {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
        kalvo::db::SqliteDatabase db(handle, true);
        EXPECT_THROW({ TravaEnvio trava(db, 42); }, DatabaseError) << "'" << anexo << "'";
        db.execute("attach database :arquivo as kalvo_fis", {{"arquivo", std::string(anexo)}});
        TravaEnvio trava(db, 42);
        EXPECT_EQ(tentar(db, 42), "") << "'" << anexo << "'";
    }
}

} // namespace
