/*
 * Checks how SQL scripts in a directory are found, split into statements, applied and recorded.
 * The parameterized tests run an installer over fixture directories and then inspect both the
 * recorded script names and the tables left behind. Splitting is tested separately on plain
 * strings, without a database.
 */
#include "db/DatabaseError.h"
#include "db/SchemaInstaller.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace kalvo::db;
using kalvo::test::TestDatabase;

namespace {

const std::filesystem::path kFixtures = KALVO_DB_FIXTURES;

class SchemaInstallerTest : public kalvo::test::BackendParam {
protected:
    // Throws when the table does not exist, which the failing-script test uses to prove that a
    // table is absent.
    std::int64_t count(const std::string& table)
    {
        return db().execute("SELECT COUNT(*) FROM " + table).rows.at(0).at(0).asInt64();
    }
};

TEST_P(SchemaInstallerTest, ApplyingTwiceChangesNothing)
{
    SchemaInstaller installer(db(), kFixtures / "schema");
    const std::vector<std::string> both{"001_base.sql", "002_dados.sql"};
    EXPECT_EQ(installer.availableScripts(), both);
    // apply() returns the scripts it ran in this call, in name order. A second call therefore
    // returns an empty list, and the row count stays at 1.
    EXPECT_EQ(installer.apply(), both);
    EXPECT_EQ(count("kalvo_fis.inst_evento"), 1);
    EXPECT_EQ(count("kalvo_fis.inst_log"), 1) << "the trigger (with ';' inside) was created whole";
    EXPECT_EQ(db().execute("SELECT nome FROM kalvo_fis.inst_evento").rows.at(0).at(0).asString(), "um;dois");

    EXPECT_TRUE(installer.apply().empty());
    EXPECT_EQ(count("kalvo_fis.inst_evento"), 1);
    const auto applied = installer.appliedScripts();
    // std::includes needs both ranges sorted. It accepts extra applied names, so the check does
    // not depend on these two being the only ones.
    EXPECT_TRUE(std::includes(applied.begin(), applied.end(), both.begin(), both.end()));
}

TEST_P(SchemaInstallerTest, FailingScriptLeavesNothingAndStopsThere)
{
    SchemaInstaller installer(db(), kFixtures / "broken");
    try {
        installer.apply();
        FAIL() << "deveria falhar";
    } catch (const DatabaseError& e) {
        // rfind with position 0 matches only at the start, making this a prefix test; the
        // database's own text may follow.
        EXPECT_EQ(std::string(e.what()).rfind("Erro ao aplicar o script 002_falha.sql: ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(db().inTransaction());
    // A count of 0, rather than an exception, shows that the table exists and is empty: work
    // finished before the failing script stays.
    EXPECT_EQ(count("kalvo_fis.inst_ok"), 0);
    EXPECT_THROW(count("kalvo_fis.inst_meio"), DatabaseError) << "the failed script's table must not stay";
    const auto applied = installer.appliedScripts();
    EXPECT_NE(std::find(applied.begin(), applied.end(), "001_ok.sql"), applied.end());
    EXPECT_EQ(std::find(applied.begin(), applied.end(), "002_falha.sql"), applied.end());
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaInstallerTest, kalvo::test::allBackends(), kalvo::test::backendName);

TEST(SchemaInstallerSplitTest, StatementsEndAtSemicolonLineEndsOutsideBodies)
{
    // A semicolon inside a literal, a $$ body or a BEGIN...END block does not end a statement. A
    // trailing comment yields no statement, a CRLF ending is dropped, and a last statement without
    // a semicolon is kept as it is.
    const struct {
        const char* script;
        std::vector<std::string> statements;
    } cases[] = {
        {"CREATE TABLE a (x INT);\nCREATE TABLE b (y INT);\n", {"CREATE TABLE a (x INT);", "CREATE TABLE b (y INT);"}},
        {"INSERT INTO a VALUES ('x;y');\n-- só comentário;\n", {"INSERT INTO a VALUES ('x;y');"}},
        {"CREATE FUNCTION f() RETURNS int AS $$\nBEGIN\n  RETURN 1;\nEND;\n$$ LANGUAGE plpgsql;\nSELECT 1;",
         {"CREATE FUNCTION f() RETURNS int AS $$\nBEGIN\n  RETURN 1;\nEND;\n$$ LANGUAGE plpgsql;", "SELECT 1;"}},
        {"CREATE TRIGGER t AFTER INSERT ON a\nBEGIN\n  INSERT INTO b VALUES (1);\nEND;\nSELECT 2;\r\n",
         {"CREATE TRIGGER t AFTER INSERT ON a\nBEGIN\n  INSERT INTO b VALUES (1);\nEND;", "SELECT 2;"}},
        {"SELECT 3", {"SELECT 3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SchemaInstaller::splitStatements(c.script), c.statements) << c.script;
}

} // namespace
