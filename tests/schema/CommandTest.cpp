// "kalvo-reinf init" as an operator runs it: applies the schema once, and says in one line why it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "db/Database.h"
#include "reinf/engine/SegredoSelado.h"
#include "tests/pki/PkiFixture.h"
#include "tests/schema/CommandRunner.h"
#include "tests/support/TestDatabase.h"

using kalvo::test::CommandRunner;
using kalvo::testpki::PkiFixture;

namespace {

// Counts the newlines and adds one for a last line that lacks its newline, so "a\nb" and "a\nb\n"
// both give 2 and an empty text gives 0. The refusal cases compare the result with 1: the message
// may end with a newline or not, but a blank line around it counts as one more.
std::size_t lines(const std::string& text)
{
    std::size_t n = 0;
    for (char c : text)
        n += c == '\n';
    // The bool adds 0 or 1. empty() is tested first because back() on an empty string is
    // undefined.
    return n + (!text.empty() && text.back() != '\n');
}

TEST(InitCommand, SecondRunChangesNothing)
{
    const auto folder = kalvo::test::TestDatabase::tempFolder("kalvo-init");
    // Nothing in the test creates "banco", so the first run has to make the database from nothing.
    const std::string url = "sqlite:" + (folder / "banco").string();
    const auto first = CommandRunner::run({"init", "--db", url});
    // Fatal, because a second run proves nothing about repetition if the first one did not apply
    // the schema.
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("001_esquema.sql"), std::string::npos) << first.out;
    const auto second = CommandRunner::run({"init", "--db", url});
    EXPECT_EQ(second.status, 0) << second.err;
    // Status 0 alone would also fit a run that applied the scripts once more; the message shows
    // that init found nothing to do.
    EXPECT_NE(second.out.find("já está atualizado"), std::string::npos) << second.out;
    std::filesystem::remove_all(folder);
}

TEST(InitCommand, UnusableTargetsGiveOneClearLine)
{
    const auto folder = kalvo::test::TestDatabase::tempFolder("kalvo-init");
    // A folder below a plain file cannot be created, not even by root.
    std::ofstream(folder / "arquivo") << "x";
    // Each case pairs a target that must fail with the word its error has to contain, so that the
    // operator can tell which backend was refused.
    const struct {
        const char* name;
        std::string url;
        const char* mentions;
    } cases[] = {
        {"pasta SQLite impossível", "sqlite:" + (folder / "arquivo" / "banco").string(), "SQLite"},
        {"PostgreSQL inacessível",
         "host=127.0.0.1 port=1 dbname=kalvo user=kalvo password=segredo-do-teste connect_timeout=5", "PostgreSQL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = CommandRunner::run({"init", "--db", c.url});
        // A crash would pass this check too, since the runner then reports -1. The checks on the
        // error text below tell a reported failure from an abnormal end.
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // The password occurs in the PostgreSQL connection string only. This check fails if the
        // program echoes the string it was given in its error message.
        EXPECT_EQ(r.err.find("segredo-do-teste"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    std::filesystem::remove_all(folder);
}

// "demo" on a folder without a database creates the schema first; on a database that already has companies of
// its own it loads nothing.
TEST(DemoCommand, CreatesTheSchemaAndNeverMixesWithRealCompanies)
{
    const auto folder = kalvo::test::TestDatabase::tempFolder("kalvo-demo-cmd");
    const std::string fresh = "sqlite:" + (folder / "novo").string();
    // The default certificate: certs/cliente.pfx in the database's folder.
    std::filesystem::create_directories(folder / "novo" / "certs");
    // copy_file creates no directories, so certs has to exist before this line.
    std::filesystem::copy_file(PkiFixture::shared().signerPfx(), folder / "novo" / "certs" / "cliente.pfx");
    const auto r = CommandRunner::run({"demo", "--db", fresh}, {{"KALVO_CERTIFICADO_SENHA", PkiFixture::password()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Esquema atualizado"), std::string::npos) << r.out;
    {
        // The block keeps this handle local; the name db is used again below for the second
        // database.
        auto db = kalvo::db::Database::open(fresh);
        EXPECT_GT(db->execute("SELECT COUNT(*) FROM kalvo_mat.nota_entrada").rows.at(0).at(0).asInt64(), 0);
        // MIN reduces the rows to a single value, so the check does not depend on how many
        // companies have a parameters row.
        const auto path = db->execute("SELECT MIN(dfe_caminho_certificado) FROM kalvo_nfe.parametros").rows.at(0).at(0);
        EXPECT_EQ(path.asString(), (folder / "novo" / "certs" / "cliente.pfx").string());
        const auto password = db->execute("SELECT MIN(dfe_senha_certificado) FROM kalvo_nfe.parametros").rows.at(0).at(0);
        // The value was sealed by the child process and is opened here in the test process, so
        // both must be using the same key, the one KALVO_CHAVE_SEGREDOS stands for.
        EXPECT_EQ(kalvo::reinf::SegredoSelado().abrir(password.asString()).texto(), PkiFixture::password());
    }

    const std::string real = "sqlite:" + (folder / "real").string();
    // The table has to exist before a company can be inserted, hence init instead of demo on this
    // database.
    ASSERT_EQ(CommandRunner::run({"init", "--db", real}).status, 0);
    kalvo::db::Database::open(real)->execute(
        "INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'Empresa Real', '11222333000181')");
    const auto refused = CommandRunner::run({"demo", "--db", real});
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(lines(refused.err), 1u) << refused.err;
    EXPECT_NE(refused.err.find("já tem empresas"), std::string::npos) << refused.err;
    auto db = kalvo::db::Database::open(real);
    // The refusal must leave the database as it was: no invoices, and just the one company
    // inserted above.
    EXPECT_EQ(db->execute("SELECT COUNT(*) FROM kalvo_mat.nota_entrada").rows.at(0).at(0).asInt64(), 0);
    EXPECT_EQ(db->execute("SELECT COUNT(*) FROM kalvo_fis.empresa").rows.at(0).at(0).asInt64(), 1);
    std::filesystem::remove_all(folder);
}

// Demonstration values for columns a later script adds live in sql/demo/NNN_*.sql and run after demo.sql, in
// the same transaction: a failing one leaves no demonstration data at all.
TEST(DemoCommand, RunsTheNumberedAdditionsInOneTransaction)
{
    const auto folder = kalvo::test::TestDatabase::tempFolder("kalvo-demo-add");
    // The scripts are copied so that the test can add its own to sql/demo without touching the
    // source folder; --sql points the command at the copy.
    std::filesystem::copy(KALVO_SQL_DIR, folder / "sql", std::filesystem::copy_options::recursive);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the command starts.
    std::ofstream(folder / "sql" / "demo" / "900_apelidos.sql")
        << "UPDATE kalvo_fis.empresa SET nome_fantasia = 'Serra Azul' WHERE codigo_empresa = 1;\n";
    const std::string ok = "sqlite:" + (folder / "ok").string();
    const std::map<std::string, std::string> password{{"KALVO_CERTIFICADO_SENHA", PkiFixture::password()}};
    const std::string certificate = PkiFixture::shared().signerPfx();
    const auto r = CommandRunner::run(
        {"demo", "--db", ok, "--sql", (folder / "sql").string(), "--certificado", certificate}, password);
    ASSERT_EQ(r.status, 0) << r.err;
    // The UPDATE matches a row only if company 1 is already loaded, so this value also proves that
    // the addition ran after demo.sql.
    EXPECT_EQ(kalvo::db::Database::open(ok)
                  ->execute("SELECT nome_fantasia FROM kalvo_fis.empresa WHERE codigo_empresa = 1")
                  .rows.at(0).at(0).asString(),
              "Serra Azul");

    // The table does not exist, so the script fails when it runs. The 900 script stays in the
    // folder beside it.
    std::ofstream(folder / "sql" / "demo" / "901_quebrado.sql") << "UPDATE kalvo_fis.nao_existe SET x = 1;\n";
    const std::string broken = "sqlite:" + (folder / "quebrado").string();
    const auto failed = CommandRunner::run(
        {"demo", "--db", broken, "--sql", (folder / "sql").string(), "--certificado", certificate}, password);
    EXPECT_NE(failed.status, 0);
    auto db = kalvo::db::Database::open(broken);
    // This query works only if the table is there: the schema survives the failure and only the
    // demonstration rows are undone.
    EXPECT_EQ(db->execute("SELECT COUNT(*) FROM kalvo_fis.empresa").rows.at(0).at(0).asInt64(), 0);
    EXPECT_TRUE(db->execute("SELECT valor FROM kalvo_fis.reinf_configuracao WHERE chave = 'demo.versao'").rows.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
