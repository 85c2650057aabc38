// A Query run again and again: the connection keeps its statement, the query overwrites the rows it kept, and each
// run still gives exactly its own rows, columns and values.

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kalvo::db;
using kalvo::test::Backend;
using kalvo::test::TestDatabase;

namespace {

class QueryRerunTest : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        BackendParam::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TestDatabase::ensureSchema(db(), "kalvo_fis");
    }
};

// Groups of rows of different sizes and shapes, read by one Query in an order that makes each run meet rows kept
// from a run of another shape: more or fewer rows, a long text where a short one was, null where a text or a
// number was, and more rows than the query keeps.
TEST_P(QueryRerunTest, EachRunGivesItsOwnRowsOverTheRowsOfThePrevious)
{
    db().executeScript("CREATE TABLE kalvo_fis.teste_rerun (id NUMERIC(15) PRIMARY KEY, grupo NUMERIC(5), "
                       "nome VARCHAR(200), valor NUMERIC(15,2))");
    struct Row {
        double id;
        std::optional<std::string> nome;
        std::optional<double> valor;
    };
    std::map<double, std::vector<Row>> groups;
    groups[1] = {{10, "a", 1.5}};
    groups[2] = {{20, std::string(60, 'L'), std::nullopt}, {21, "b", 2}, {22, std::nullopt, 3.25}};
    groups[3] = {};
    for (int i = 0; i < 40; ++i)
        groups[4].push_back({400.0 + i, "item " + std::to_string(i), i % 3 ? std::optional<double>(i) : std::nullopt});
    Query ins(db());
    ins.setSql("INSERT INTO kalvo_fis.teste_rerun (id, grupo, nome, valor) VALUES (:id, :grupo, :nome, :valor)");
    for (const auto& [grupo, rows] : groups) {
        for (const Row& r : rows) {
            ins.param("id") = r.id;
            ins.param("grupo") = grupo;
            ins.param("nome") = r.nome ? Value(*r.nome) : Value();
            ins.param("valor") = r.valor ? Value(*r.valor) : Value();
            ins.execSql();
        }
    }

    Query q(db());
    q.setSql("SELECT id, nome, valor, CASE WHEN valor IS NULL THEN 'sem valor' END AS marca "
             "FROM kalvo_fis.teste_rerun WHERE grupo = :grupo ORDER BY id");
    for (const double grupo : {2, 1, 3, 2, 4, 1, 4, 2}) {
        SCOPED_TRACE("grupo " + std::to_string(grupo));
        q.param("grupo") = grupo;
        q.open();
        const std::vector<Row>& expected = groups[grupo];
        ASSERT_EQ(q.recordCount(), expected.size());
        ASSERT_EQ(q.fieldNames().size(), 4u);
        for (const Row& r : expected) {
            EXPECT_DOUBLE_EQ(q.field("ID").asDouble(), r.id);
            if (r.nome)
                EXPECT_EQ(q.field("nome").asString(), *r.nome);
            else
                EXPECT_TRUE(q.field("nome").isNull());
            if (r.valor) {
                EXPECT_DOUBLE_EQ(q.field("Valor").asDouble(), *r.valor);
                EXPECT_TRUE(q.field("marca").isNull());
            } else {
                EXPECT_TRUE(q.field("valor").isNull());
                EXPECT_EQ(q.field("marca").asString(), "sem valor");
            }
            q.next();
        }
        EXPECT_TRUE(q.eof());
        q.close();
        EXPECT_EQ(q.recordCount(), 0u);
        EXPECT_TRUE(q.result().rows.empty());
    }
}

// More texts than the statements the connection keeps at hand, run in turn and then again: each query keeps
// running its own statement, also after the oldest statements left the connection's cache.
TEST_P(QueryRerunTest, ManyTextsRunInTurnEachRunItsOwnStatement)
{
    constexpr int kTexts = 300;
    std::vector<std::unique_ptr<Query>> queries;
    for (int i = 0; i < kTexts; ++i) {
        queries.push_back(std::make_unique<Query>(db()));
        queries.back()->setSql("SELECT :k + " + std::to_string(i) + " AS v, " + std::to_string(i) + " AS n");
    }
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kTexts; ++i) {
            // Every fourth step the first query runs again, in between the others.
            for (Query* q : {queries[static_cast<std::size_t>(i)].get(), i % 4 ? nullptr : queries.front().get()}) {
                if (!q)
                    continue;
                q->param("k") = 1000.0 * round;
                q->open();
                ASSERT_EQ(q->recordCount(), 1u);
                const double n = q->field("n").asDouble();
                EXPECT_DOUBLE_EQ(q->field("v").asDouble(), 1000.0 * round + n);
                EXPECT_DOUBLE_EQ(n, q == queries.front().get() ? 0 : i);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryRerunTest, kalvo::test::allBackends(), kalvo::test::backendName);

// SQLite prepares a kept statement again when the schema changed, here by the same connection and by another one:
// the query then reads the columns the statement has now (names, count, declared types).
TEST(SqliteRerunTest, SchemaChangeIsSeenByTheKeptStatement)
{
    const auto test = TestDatabase::create(Backend::Sqlite);
    Database& db = test->db();
    db.executeScript("CREATE TABLE kalvo_fis.teste_esquema (id INTEGER, quando TEXT);"
                     "INSERT INTO kalvo_fis.teste_esquema VALUES (1, '2024-05-17 10:11:12')");
    Query q(db);
    q.setSql("SELECT * FROM kalvo_fis.teste_esquema");
    q.open();
    EXPECT_EQ(q.fieldNames(), (std::vector<std::string>{"id", "quando"}));
    EXPECT_TRUE(q.field("quando").isText());

    db.executeScript("DROP TABLE kalvo_fis.teste_esquema;"
                     "CREATE TABLE kalvo_fis.teste_esquema (id INTEGER, quando TIMESTAMP, extra TEXT);"
                     "INSERT INTO kalvo_fis.teste_esquema VALUES (1, '2024-05-17 10:11:12', 'x')");
    q.open();
    EXPECT_EQ(q.fieldNames(), (std::vector<std::string>{"id", "quando", "extra"}));
    ASSERT_TRUE(q.field("quando").isDateTime());
    EXPECT_EQ(q.field("quando").asDateTime(), (DateTime{2024, 5, 17, 10, 11, 12}));
    EXPECT_EQ(q.field("extra").asString(), "x");

    const auto other = Database::open(test->url());
    other->executeScript("ALTER TABLE kalvo_fis.teste_esquema ADD COLUMN depois NUMERIC;"
                         "UPDATE kalvo_fis.teste_esquema SET depois = 7");
    q.open();
    EXPECT_EQ(q.fieldNames(), (std::vector<std::string>{"id", "quando", "extra", "depois"}));
    EXPECT_DOUBLE_EQ(q.field("depois").asDouble(), 7);
    EXPECT_EQ(q.field("extra").asString(), "x");
}

// Text read where a date may be: an expression without declared type converts only the exact forms
// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" of a real date; a column declared as a date converts any form
// DateTime reads. The same query reads them in turn, each over the value of the previous run.
TEST(SqliteRerunTest, DateTextsBecomeDatesOnlyWhenTheyAreRealDates)
{
    const auto test = TestDatabase::create(Backend::Sqlite);
    Database& db = test->db();
    db.executeScript("CREATE TABLE kalvo_fis.teste_data (id INTEGER PRIMARY KEY, dia DATE)");
    const struct {
        const char* text;
        std::optional<DateTime> untyped; // read from the expression
        std::optional<DateTime> declared; // read from the DATE column
    } cases[] = {
        {"2024-02-29", DateTime{2024, 2, 29}, DateTime{2024, 2, 29}},
        {"2023-02-29", std::nullopt, std::nullopt},
        {"2024-04-31", std::nullopt, std::nullopt},
        {"2024-01-31 23:59:59", DateTime{2024, 1, 31, 23, 59, 59}, DateTime{2024, 1, 31, 23, 59, 59}},
        {"2024-01-31 24:00:00", std::nullopt, std::nullopt},
        {"2024-13-01", std::nullopt, std::nullopt},
        {"2024-01-28T10:20", std::nullopt, DateTime{2024, 1, 28, 10, 20, 0}},
        {"2024-1-31", std::nullopt, std::nullopt},
        {"31/01/2024", std::nullopt, std::nullopt},
    };
    Query ins(db);
    ins.setSql("INSERT INTO kalvo_fis.teste_data (id, dia) VALUES (:id, :dia)");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ins.param("id") = static_cast<double>(i);
        ins.param("dia") = cases[i].text;
        ins.execSql();
    }
    Query q(db);
    q.setSql("SELECT :texto AS expressao, dia FROM kalvo_fis.teste_data WHERE id = :id");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.text);
        q.param("texto") = c.text;
        q.param("id") = static_cast<double>(i);
        q.open();
        ASSERT_EQ(q.recordCount(), 1u);
        for (const auto& [field, expected] : {std::pair{"expressao", c.untyped}, std::pair{"dia", c.declared}}) {
            const Value& v = q.field(field);
            if (expected) {
                ASSERT_TRUE(v.isDateTime()) << field;
                EXPECT_EQ(v.asDateTime(), *expected) << field;
            } else {
                ASSERT_TRUE(v.isText()) << field;
                EXPECT_EQ(v.asString(), c.text) << field;
            }
        }
    }
}

} // namespace
