/*
 * Exercises statements, parameters, result rows, sequences, dialect expressions and statistics
 * against the backends it is instantiated for. The fixture creates one table with a column per
 * value kind. Tests then write through Query or Database::execute and read back through Query, or
 * through the fixture's row count. A Query takes its SQL text first, then parameter values, then
 * open() for rows or execSql() for changes. The same object can run again with new values, and
 * several tests depend on that.
 */
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kalvo::db;
using kalvo::test::TestDatabase;

namespace {

class QueryTest : public kalvo::test::BackendParam {
protected:
    // A skip or fatal failure raised in the base SetUp returns from that function alone, so it has
    // to be tested here before db() is used. The CREATE TABLE has no IF NOT EXISTS, so the table
    // must not exist yet when a test starts.
    void SetUp() override
    {
        BackendParam::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TestDatabase::ensureSchema(db(), "kalvo_fis");
        db().executeScript("CREATE TABLE kalvo_fis.teste_valor (id NUMERIC(15) PRIMARY KEY, valor NUMERIC(15,2), "
                           "nome VARCHAR(200), obs TEXT, quando TIMESTAMP, dia DATE)");
    }
    // The condition is pasted into the SQL text, so pass literal SQL, not data. The default 1 = 1
    // keeps the WHERE clause valid when all rows are wanted.
    std::int64_t count(const std::string& where = "1 = 1")
    {
        return db().execute("SELECT COUNT(*) AS n FROM kalvo_fis.teste_valor WHERE " + where).rows.at(0).at(0).asInt64();
    }
};

TEST_P(QueryTest, ValuesRoundTripWithTheirTypes)
{
    // Mixes multi-byte characters with both quote characters, so an encoding or quoting slip
    // changes the string that is read back.
    const std::string accents = "Ação d'água \"fiscal\" — çÇ ñ";
    // 1024 * 1024 gives 1,048,576 characters, long enough to expose a fixed-size read buffer. The
    // read-back compares this length.
    const std::string memo(1024 * 1024, 'x');
    const DateTime when{2024, 2, 29, 23, 59, 58};
    Query ins(db());
    ins.sql().add("INSERT INTO kalvo_fis.teste_valor (id, valor, nome, obs, quando, dia)");
    ins.sql().add("VALUES (:id, :valor, :nome, :obs, :quando, :dia)");
    // Row 1 fills the columns, row 2 leaves all but the key null, and row 3 has a small negative
    // amount and a time one second after midnight. Because one Query inserts them in turn, the
    // nulls of row 2 must replace the values bound for row 1.
    const struct {
        double id;
        Value valor, nome, obs, quando, dia;
    } rows[] = {
        {1, Value(1234.56), Value(accents), Value::memo(memo), Value(when), Value(DateTime{2024, 3, 1})},
        {2, Value(), Value(), Value(), Value(), Value()},
        {3, Value(-0.01), Value(""), Value("curto"), Value(DateTime{1999, 12, 31, 0, 0, 1}), Value(DateTime{1999, 1, 2})},
    };
    for (const auto& r : rows) {
        ins.param("id") = r.id;
        ins.param("valor") = r.valor;
        ins.param("nome") = r.nome;
        ins.param("obs") = r.obs;
        ins.param("quando") = r.quando;
        ins.param("dia") = r.dia;
        ins.execSql();
        EXPECT_EQ(ins.rowsAffected(), 1);
    }

    Query q(db());
    q.setSql("SELECT id, valor, nome, obs, quando, dia FROM kalvo_fis.teste_valor WHERE id = :id");
    q.param("id") = 1.0;
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_TRUE(q.field("valor").isNumber());
    EXPECT_DOUBLE_EQ(q.field("valor").asDouble(), 1234.56);
    EXPECT_EQ(q.field("nome").asString(), accents);
    EXPECT_EQ(q.field("obs").asString().size(), memo.size());
    ASSERT_TRUE(q.field("quando").isDateTime());
    EXPECT_EQ(q.field("quando").asDateTime(), when);
    ASSERT_TRUE(q.field("dia").isDateTime());
    // The extra parentheses keep the macro from splitting the braced initializer at its commas.
    EXPECT_EQ(q.field("dia").asDateTime(), (DateTime{2024, 3, 1}));

    // Changing the parameter and calling open() again reruns the same text; the old result does
    // not have to be closed first.
    q.param("id") = 2.0;
    q.open();
    for (const char* f : {"valor", "nome", "obs", "quando", "dia"})
        EXPECT_TRUE(q.field(f).isNull()) << f;

    // New SQL text replaces the earlier statement, so its parameter is given a value again before
    // open().
    q.setSql("SELECT valor, quando FROM kalvo_fis.teste_valor WHERE id = :id");
    q.param("id") = 3.0;
    q.open();
    // The column is selected as valor and fetched as VALOR: field lookup ignores case.
    EXPECT_DOUBLE_EQ(q.field("VALOR").asDouble(), -0.01);
    EXPECT_EQ(q.field("Quando").asDateTime(), (DateTime{1999, 12, 31, 0, 0, 1}));
}

// Whole and fractional numbers reach the same prepared statement in turn: each keeps its value against bigint and
// numeric columns, and arithmetic with a decimal operand stays decimal (1 / (4 + 0.0) is 0.25).
TEST_P(QueryTest, WholeAndFractionalNumbersShareAStatementAndKeepTheirValues)
{
    db().executeScript("CREATE TABLE kalvo_fis.teste_chave (id BIGINT PRIMARY KEY, valor NUMERIC(17,2))");
    Query ins(db());
    ins.setSql("INSERT INTO kalvo_fis.teste_chave (id, valor) VALUES (:id, :valor)");
    // 9007199254740992 is 2^53, the top of the range in which a double holds every whole number
    // exactly. 1e14 + 0.5 needs 47 bits for the whole part and one for the half, so it is exact as
    // well. Whole and fractional values alternate in valor to make the reused statement take both.
    const struct {
        double id, valor;
    } rows[] = {{1, 10}, {2, 10.25}, {9007199254740992.0, -3}, {4, 1e14 + 0.5}};
    for (const auto& r : rows) {
        ins.param("id") = r.id;
        ins.param("valor") = r.valor;
        ins.execSql();
    }
    Query q(db());
    q.setSql("SELECT id, valor, valor * :fator AS produto, :a / (:b + 0.0) AS razao "
             "FROM kalvo_fis.teste_chave WHERE id = :id AND valor >= :minimo");
    // Case 1 divides 1 by 4 and must give 0.25, where integer division would give 0. Case 2 has
    // 10.25 >= 10.2, then 10.25 * 0.5 = 5.125 and 1.5 / 3 = 0.5. Case 3 finds the 2^53 key exactly
    // and gets 3 / 2 = 1.5 rather than 1.
    const struct {
        double id, minimo, fator, a, b, valor, produto, razao;
    } cases[] = {
        {1, 10, 2, 1, 4, 10, 20, 0.25},
        {2, 10.2, 0.5, 1.5, 3, 10.25, 5.125, 0.5},
        {9007199254740992.0, -3, 1, 3, 2, -3, -3, 1.5},
        {4, 1e14, 1, 7, 7, 1e14 + 0.5, 1e14 + 0.5, 1},
    };
    for (const auto& c : cases) {
        q.param("id") = c.id;
        q.param("minimo") = c.minimo;
        q.param("fator") = c.fator;
        q.param("a") = c.a;
        q.param("b") = c.b;
        q.open();
        ASSERT_EQ(q.recordCount(), 1u) << c.id;
        EXPECT_DOUBLE_EQ(q.field("id").asDouble(), c.id);
        EXPECT_DOUBLE_EQ(q.field("valor").asDouble(), c.valor);
        EXPECT_DOUBLE_EQ(q.field("produto").asDouble(), c.produto);
        EXPECT_DOUBLE_EQ(q.field("razao").asDouble(), c.razao);
    }
}

TEST_P(QueryTest, RepeatedNamesBindOneValueAndAliasesMatchWithoutCase)
{
    // The name n is supplied once and fills both nome and obs, which the SELECT below relies on to
    // match one row.
    db().execute("INSERT INTO kalvo_fis.teste_valor (id, nome, obs) VALUES (:v, :n, :n)", {{"v", 5.0}, {"n", "mesmo"}});
    Query q(db());
    q.sql().add("SELECT id AS Id_Total, nome AS NomeCompleto FROM kalvo_fis.teste_valor");
    q.sql().add("WHERE nome = :n AND obs = :N AND id = :1");
    // Setting N covers :n and :N alike, since parameter names ignore case. A name made of digits,
    // such as :1, is still looked up by name.
    q.param("N") = "mesmo";
    q.param("1") = 5.0;
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_DOUBLE_EQ(q.field("ID_TOTAL").asDouble(), 5.0);
    EXPECT_EQ(q.field("nomecompleto").asString(), "mesmo");
    EXPECT_THROW(q.field("inexistente"), DatabaseError);
    EXPECT_THROW(q.param("nao_tem"), DatabaseError);
    // Moving past the single row sets eof(). From then on even an existing column throws, so
    // callers must test eof() before reading.
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.field("id_total"), DatabaseError);
}

TEST_P(QueryTest, QuotedValueIsBoundNeverSpliced)
{
    // Spliced into the INSERT, this text would close the literal and the value list, then run the
    // DELETE. A count of 2 shows that no row was lost, and the equality search shows that the text
    // was stored unchanged.
    const std::string evil = "x'); DELETE FROM kalvo_fis.teste_valor; --";
    db().execute("INSERT INTO kalvo_fis.teste_valor (id, nome) VALUES (1, 'fica')");
    db().execute("INSERT INTO kalvo_fis.teste_valor (id, nome) VALUES (:id, :nome)", {{"id", 2.0}, {"nome", evil}});
    EXPECT_EQ(count(), 2);
    Query q(db());
    q.setSql("SELECT id FROM kalvo_fis.teste_valor WHERE nome = :nome");
    q.param("nome") = evil;
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_DOUBLE_EQ(q.field("id").asDouble(), 2.0);
}

TEST_P(QueryTest, FailedStatementLeavesQueryAndConnectionUsable)
{
    Query ins(db());
    ins.setSql("INSERT INTO kalvo_fis.teste_valor (id, nome) VALUES (:id, :nome)");
    ins.param("id") = 1.0;
    ins.param("nome") = "a";
    ins.execSql();
    // Parameter values survive an execution, so this second call sends key 1 again and violates
    // the primary key.
    EXPECT_THROW(ins.execSql(), DatabaseError); // same key
    // Only the key is replaced; nome still holds "a" from before the failure.
    ins.param("id") = 2.0;
    ins.execSql();
    EXPECT_EQ(count(), 2);

    Query bad(db());
    bad.setSql("SELECT nada FROM kalvo_fis.tabela_que_nao_existe");
    try {
        bad.open();
        FAIL() << "a consulta deveria falhar";
    } catch (const DatabaseError& e) {
        // The message has to name the missing table, so that the error can be traced to its
        // statement.
        EXPECT_NE(std::string(e.what()).find("tabela_que_nao_existe"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(bad.isOpen());
}

TEST_P(QueryTest, SequencesAdvanceAndMissingOneGivesTheUserText)
{
    // On SQLite a sequence is a row in kalvo_sequence holding the last value handed out, so
    // starting at 0 makes the first result 1. A new PostgreSQL sequence also yields 1 first.
    if (db().kind() == Database::Kind::Sqlite)
        db().execute("INSERT INTO kalvo_fis.kalvo_sequence (name, value) VALUES ('sq_teste_valor', 0)");
    else
        db().executeScript("CREATE SEQUENCE kalvo_fis.sq_teste_valor");
    // Surrounding spaces and letter case do not select a different sequence: this call gives 1 and
    // the next, in capitals, gives 2.
    EXPECT_DOUBLE_EQ(SharedRoutines::NextSequenceValue(db(), " kalvo_fis.sq_teste_valor "), 1.0);
    EXPECT_DOUBLE_EQ(db().nextSequenceValue("KALVO_FIS.SQ_TESTE_VALOR"), 2.0);
    // The dialect returns an SQL expression, and the sequence advances when the INSERT evaluates
    // it. After 1 and 2, the new row gets id 3.
    db().execute("INSERT INTO kalvo_fis.teste_valor (id) VALUES (" + db().dialect().nextValue("kalvo_fis.sq_teste_valor")
                 + ")");
    EXPECT_EQ(count("id = 3"), 1);

    for (const char* name : {"  kalvo_fis.sq_nao_existe  ", "kalvo_fis.sq_nao_existe"}) {
        try {
            SharedRoutines::NextSequenceValue(db(), name);
            FAIL() << "deveria falhar";
        } catch (const DatabaseError& e) {
            EXPECT_STREQ(e.what(), "Sequence kalvo_fis.sq_nao_existe não existe!");
        }
    }
    // The name becomes part of SQL text and cannot be bound, so the dialect refuses one that is
    // not a plain identifier.
    EXPECT_THROW(db().dialect().nextValue("x'); drop table y; --"), DatabaseError);
}

TEST_P(QueryTest, DialectDatesComeBackAsDateTime)
{
    const Dialect& d = db().dialect();
    Query q(db());
    // The dialect functions take SQL fragments, so ":dia" and ":b" end up as named parameters of
    // the finished statement.
    q.setSql("SELECT " + d.currentDateTime() + " AS agora, " + d.currentDate() + " AS hoje, " + d.truncMonth(":dia")
             + " AS mes, " + d.concat("'a'", ":b") + " AS junto");
    q.param("dia") = DateTime{2024, 5, 17, 10, 11, 12};
    q.param("b") = "b";
    q.open();
    ASSERT_TRUE(q.field("agora").isDateTime());
    ASSERT_TRUE(q.field("hoje").isDateTime());
    ASSERT_TRUE(q.field("mes").isDateTime());
    // Truncating 2024-05-17 10:11:12 to its month gives 2024-05-01 at midnight, and the result
    // must still be typed as a date.
    EXPECT_EQ(q.field("mes").asDateTime(), (DateTime{2024, 5, 1}));
    EXPECT_EQ(q.field("hoje").asDateTime(), q.field("agora").asDateTime().date());
    EXPECT_EQ(q.field("junto").asString(), "ab");
}

TEST_P(QueryTest, StatisticsRefreshedInATransactionCountItsRows)
{
    {
        TransactionGuard tx(db());
        Query q(db());
        q.setSql("INSERT INTO kalvo_fis.teste_valor (id, valor) VALUES (:id, 1)");
        for (int i = 1; i <= 500; ++i) {
            q.param("id") = i;
            q.execSql();
        }
        // Runs before the commit, so the statistics must count the 500 rows this transaction has
        // inserted but not yet published.
        db().refreshStatistics({"kalvo_fis.teste_valor"});
        tx.commit();
    }
    // reltuples is the planner's row estimate, which ANALYZE updates. A table of 500 short rows
    // fits within its default sample, so the estimate equals the real count.
    if (db().kind() == Database::Kind::PostgreSql)
        EXPECT_EQ(db().execute("SELECT reltuples FROM pg_class WHERE oid = CAST('kalvo_fis.teste_valor' AS regclass)")
                      .rows.at(0).at(0).asInt64(),
                  500);
    else  // SQLite's plans stay as they were: no statistics table appears
        EXPECT_EQ(db().execute("SELECT COUNT(*) FROM kalvo_fis.sqlite_master WHERE name = 'sqlite_stat1'")
                      .rows.at(0).at(0).asInt64(),
                  0);
    // Table names go into SQL text too, so one carrying a second statement is refused, and an
    // empty list is an error rather than a request for all tables. The final count shows that the
    // table is still there.
    EXPECT_THROW(db().refreshStatistics({"kalvo_fis.teste_valor; DROP TABLE kalvo_fis.teste_valor"}), DatabaseError);
    EXPECT_THROW(db().refreshStatistics({}), DatabaseError);
    EXPECT_EQ(count(), 500);
}

// Runs the TEST_P cases once per backend and puts the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, QueryTest, kalvo::test::allBackends(), kalvo::test::backendName);

} // namespace
