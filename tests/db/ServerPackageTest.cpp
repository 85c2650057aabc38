/*
 * Tests C++ callbacks that stand in for server-side procedures and SQL functions. Both kinds are
 * registered by name in one process-wide registry. StoredProc looks a procedure up there and
 * passes it converted parameters, while SQLite calls registered functions from within a running
 * statement. Errors thrown by callbacks must reach the caller as DatabaseError.
 */
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/ServerPackageRegistry.h"
#include "db/StoredProc.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kalvo::db;
using kalvo::test::TestDatabase;

namespace {

class ServerPackageTest : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        BackendParam::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TestDatabase::ensureSchema(db(), "kalvo_fis");
        db().executeScript("CREATE TABLE kalvo_fis.teste_proc (id NUMERIC(10) PRIMARY KEY, nome VARCHAR(50))");
        // The registry is a singleton while SetUp runs per test, so registering a name again must
        // be accepted. The callback uses the Database passed to it instead of capturing one, which
        // keeps it valid after this fixture is gone.
        ServerPackageRegistry::instance().registerProcedure(
            "KALVO_TESTE.PKG_TESTE.GRAVAR", [](Database& d, const ProcParams& p) {
                d.execute("INSERT INTO kalvo_fis.teste_proc (id, nome) VALUES (:id, :nome)",
                          {{"id", p["p_id"]}, {"nome", p["p_nome"]}});
            });
    }
};

TEST_P(ServerPackageTest, ProcedureIsFoundWithoutCaseAndGetsTypedParameters)
{
    StoredProc sp(db(), "kalvo_teste.pkg_teste.gravar");
    sp.addParam("p_id", StoredProc::ParamType::Float, StoredProc::Direction::Input);
    // Declared in capitals, set in lower case below and read as p_nome by the callback: the three
    // spellings reach one parameter.
    sp.addParam("P_NOME", StoredProc::ParamType::Text);
    sp.param("P_ID") = "7";  // declared Float: passed as the number 7
    sp.param("p_nome") = 42; // declared Text: passed as "42"
    sp.execProc();
    Query q(db());
    q.setSql("SELECT id, nome FROM kalvo_fis.teste_proc");
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_DOUBLE_EQ(q.field("id").asDouble(), 7.0);
    EXPECT_EQ(q.field("nome").asString(), "42");

    EXPECT_THROW(sp.param("p_outro"), DatabaseError);
    // The assignment itself succeeds; text that is not a number is rejected when execProc()
    // converts it to the declared Float.
    sp.param("p_id") = "sete";
    EXPECT_THROW(sp.execProc(), DatabaseError);
}

TEST_P(ServerPackageTest, UnknownProcedureNamesItself)
{
    // Construction does not check the name. The lookup fails at execProc(), and the message
    // repeats the name as given.
    StoredProc sp(db(), "KALVO_FIS.PKG_X.NADA");
    try {
        sp.execProc();
        FAIL() << "deveria falhar";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Procedimento KALVO_FIS.PKG_X.NADA não existe!");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerPackageTest, kalvo::test::allBackends(), kalvo::test::backendName);

// SQL functions live in the connection on SQLite (PostgreSQL gets them from the schema scripts).
TEST(SqliteFunctionTest, RegisteredFunctionsWorkInsideSelectAndMayQueryTheSameConnection)
{
    // t owns the database behind the db reference, so it must stay alive to the end of the test.
    auto t = TestDatabase::create(kalvo::test::Backend::Sqlite);
    Database& db = t->db();
    db.executeScript("CREATE TABLE kalvo_fis.teste_fn (id NUMERIC(10), nome VARCHAR(20));"
                     "INSERT INTO kalvo_fis.teste_fn VALUES (1, 'um'), (2, 'dois'), (3, 'três')");
    auto& registry = ServerPackageRegistry::instance();
    // The number after the name is the argument count. Null input gives null back, as SQL callers
    // expect from arithmetic.
    registry.registerFunction("teste_dobro", 1, [](Database&, const std::vector<Value>& a) {
        return a.at(0).isNull() ? Value() : Value(a.at(0).asDouble() * 2);
    });
    // Registered after the connection was opened, and running a query of its own on it.
    registry.registerFunction("teste_nome", 1, [](Database& d, const std::vector<Value>& a) {
        // This query runs on the connection whose outer SELECT is still in progress, so the inner
        // statement must not disturb the outer one. An id without a row yields null.
        Query q(d);
        q.setSql("SELECT nome FROM kalvo_fis.teste_fn WHERE id = :id");
        q.param("id") = a.at(0);
        q.open();
        return q.eof() ? Value() : q.field("nome");
    });
    // The explicit return type is required: a body that only throws would otherwise be deduced as
    // returning void.
    registry.registerFunction("teste_falha", 0, [](Database&, const std::vector<Value>&) -> Value {
        throw DatabaseError("Empresa não informada");
    });

    Query q(db);
    // The doubles of ids 1, 2 and 3 are 2, 4 and 6, so "> 2" keeps ids 2 and 3. Id 2 looks up 4 -
    // 2 = 2, "dois", and id 3 looks up 4 - 3 = 1, "um".
    q.setSql("SELECT id, teste_dobro(id) AS dobro, TESTE_NOME(4 - id) AS nome FROM kalvo_fis.teste_fn "
             "WHERE teste_dobro(id) > :minimo ORDER BY id");
    q.param("minimo") = 2.0;
    q.open();
    ASSERT_EQ(q.recordCount(), 2u);
    EXPECT_DOUBLE_EQ(q.field("dobro").asDouble(), 4.0);
    EXPECT_EQ(q.field("nome").asString(), "dois");
    q.next();
    EXPECT_EQ(q.field("nome").asString(), "um");

    try {
        db.execute("SELECT teste_falha()");
        FAIL() << "deveria falhar";
    } catch (const DatabaseError& e) {
        // The text thrown in the callback must come through the SQL engine exactly, with nothing
        // added around it.
        EXPECT_STREQ(e.what(), "Empresa não informada");
    }
}

} // namespace
