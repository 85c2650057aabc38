#include "db/DatabaseError.h"
#include "db/KalvoDbHandle.h"
#include "db/Query.h"
#include "db/ServerPackageRegistry.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fstream>

using namespace kalvo::db;
using kalvo::test::TestDatabase;

namespace {

std::string failureOf(const std::string& url)
{
    try {
        Database::open(url);
    } catch (const DatabaseError& e) {
        return e.what();
    }
    return "(abriu sem erro)";
}

TEST(ConnectionTest, BadTargetsGiveOnePortugueseLineWithoutThePassword)
{
    const auto folder = TestDatabase::tempFolder("kalvo-conn-");
    std::ofstream(folder / "arquivo") << "x";
    const struct {
        std::string url;
        std::string start;
    } cases[] = {
        {"", "Endereço do banco de dados não informado"},
        {"sqlite:" + (folder / "arquivo" / "sub").string(), "Não foi possível abrir o banco de dados SQLite na pasta '"},
        {"host=127.0.0.1 port=1 user=fiscal password=Segredo123 dbname=kalvo connect_timeout=3",
         "Não foi possível conectar ao PostgreSQL (host=127.0.0.1 porta=1 banco=kalvo usuário=fiscal): "},
        {"postgresql://fiscal:Segredo123@127.0.0.1:1/kalvo?connect_timeout=3",
         "Não foi possível conectar ao PostgreSQL (host=127.0.0.1 porta=1 banco=kalvo usuário=fiscal): "},
        {"host=127.0.0.1 password='Segredo123 dbname=kalvo", "URL de conexão do banco de dados inválida: "},
        {"postgresql://fiscal:Segredo123@127.0.0.1:1/kalvo?opcao=x", "URL de conexão do banco de dados inválida: "},
    };
    for (const auto& c : cases) {
        const std::string msg = failureOf(c.url);
        EXPECT_EQ(msg.rfind(c.start, 0), 0u) << msg;
        EXPECT_EQ(msg.find("Segredo123"), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
    std::filesystem::remove_all(folder);
}

TEST(ConnectionTest, SqliteFolderHoldsOneFilePerSchema)
{
    const auto folder = TestDatabase::tempFolder("kalvo-folder-");
    {
        auto db = Database::open("sqlite:" + folder.string());
        db->executeScript("CREATE TABLE kalvo_nfe.teste_nota (id INTEGER)");
        db->execute("INSERT INTO kalvo_nfe.teste_nota VALUES (:id)", {{"id", 1.0}});
    }
    for (const auto& schema : Database::sqliteSchemas())
        EXPECT_TRUE(std::filesystem::exists(folder / (schema + ".db"))) << schema;
    auto again = Database::open("sqlite:" + folder.string());
    EXPECT_EQ(again->execute("SELECT COUNT(*) FROM kalvo_nfe.teste_nota").rows.at(0).at(0).asInt64(), 1);
    EXPECT_EQ(again->execute("PRAGMA foreign_keys").rows.at(0).at(0).asInt64(), 1);
    again.reset();
    std::filesystem::remove_all(folder);
}

TEST(ConnectionTest, AdoptedSqliteHandleStaysOpenAndLosesOurFunctions)
{
    const auto folder = TestDatabase::tempFolder("kalvo-adopt-");
    sqlite3* raw = Database::openSqliteFolder(folder.string());
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> host(raw, sqlite3_close);
    ServerPackageRegistry::instance().registerFunction("teste_adocao", 0,
                                                       [](Database&, const std::vector<Value>&) { return Value(1.0); });
    {
        auto db = Database::adopt(KalvoDbHandle{KALVO_DB_SQLITE, raw});
        EXPECT_EQ(db->kind(), Database::Kind::Sqlite);
        EXPECT_DOUBLE_EQ(db->execute("SELECT teste_adocao() AS v").rows.at(0).at(0).asDouble(), 1.0);
    }
    EXPECT_EQ(sqlite3_exec(raw, "CREATE TABLE kalvo.depois (id INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(raw, "SELECT teste_adocao()", nullptr, nullptr, nullptr), SQLITE_OK)
        << "a function pointing at the destroyed Database must be gone";
    EXPECT_EQ(sqlite3_close(host.release()), SQLITE_OK) << "no statement of ours may be left on the handle";
    std::filesystem::remove_all(folder);
}

TEST(ConnectionTest, AdoptedPostgresConnectionStaysOpen)
{
    if (!TestDatabase::pgAvailable()) {
        if (TestDatabase::pgRequired())
            FAIL() << "KALVO_REQUIRE_PG=1 mas KALVO_TEST_PG não está definido";
        GTEST_SKIP() << "PostgreSQL indisponível";
    }
    std::unique_ptr<PGconn, void (*)(PGconn*)> host(PQconnectdb(std::getenv("KALVO_TEST_PG")), PQfinish);
    ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
    {
        auto db = Database::adopt(KalvoDbHandle{KALVO_DB_POSTGRESQL, host.get()});
        EXPECT_EQ(db->kind(), Database::Kind::PostgreSql);
        Query q(*db);
        q.setSql("SELECT :x + 1 AS v");
        q.param("x") = 41.0;
        q.open();
        EXPECT_DOUBLE_EQ(q.field("v").asDouble(), 42.0);
    }
    ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
    std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(host.get(), "SELECT count(*) FROM pg_prepared_statements"),
                                                     PQclear);
    ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK);
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "0") << "statements prepared on the host's session are freed";
}

TEST(ConnectionTest, AdoptRefusesAnEmptyOrUnknownHandle)
{
    EXPECT_THROW(Database::adopt(KalvoDbHandle{KALVO_DB_SQLITE, nullptr}), DatabaseError);
    int dummy = 0;
    EXPECT_THROW(Database::adopt(KalvoDbHandle{7, &dummy}), DatabaseError);
}

} // namespace
