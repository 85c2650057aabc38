// The database files the module creates are private to their owner, as are their journals, and the simulator's
// state file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/Database.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using kalvo::db::Database;
using kalvo::test::TestDatabase;

unsigned modo(const fs::path& p)
{
    struct stat st{};
    // A file that cannot be examined gives 0, which matches none of the expected modes, so the
    // comparison fails.
    if (::stat(p.c_str(), &st) != 0)
        return 0;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
    // regular file with st_mode 0100600 gives 0600.
    return st.st_mode & 07777;
}

// The umask of a typical session (files 0644), restored at the end.
class UmaskComum {
public:
    // Under 022 a file requested with 0666 ends up 0644, so a 0600 found by a test cannot come
    // from the session's umask.
    UmaskComum() : anterior_(::umask(022)) {}
    ~UmaskComum() { ::umask(anterior_); }

private:
    mode_t anterior_;
};

class ArquivosPrivadosTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(pasta_, ec);
    }
    fs::path pasta_ = TestDatabase::tempFolder("kalvo-privados-");
    UmaskComum umask_;
};

TEST_F(ArquivosPrivadosTest, ANewSqliteDatabaseAndItsJournalsAreReadableByTheOwnerOnly)
{
    const fs::path banco = pasta_ / "banco";
    auto db = Database::open("sqlite:" + banco.string());
    std::size_t arquivos = 0;
    for (const auto& e : fs::directory_iterator(banco)) {
        EXPECT_EQ(modo(e.path()), 0600u) << e.path();
        ++arquivos;
    }
    // One main file plus one per schema; the count also proves that the loop above really checked
    // files.
    EXPECT_EQ(arquivos, 1 + Database::sqliteSchemas().size());

    // The rollback journal, while a transaction writes.
    db->startTransaction();
    db->execute("CREATE TABLE kalvo_fis.privado (x integer)");
    db->execute("INSERT INTO kalvo_fis.privado (x) VALUES (1)");
    // SQLite deletes this journal at commit by default, so it has to be examined while the
    // transaction is open.
    const fs::path journal = banco / "kalvo_fis.db-journal";
    ASSERT_TRUE(fs::exists(journal));
    EXPECT_EQ(modo(journal), 0600u);
    db->commit();

    // A write-ahead log and its shared memory.
    db->executeScript("PRAGMA kalvo_mat.journal_mode = WAL");
    // A write in WAL mode brings both side files into being, and they stay as long as db holds the
    // connection open.
    db->execute("CREATE TABLE kalvo_mat.privado (x integer)");
    for (const char* nome : {"kalvo_mat.db-wal", "kalvo_mat.db-shm"}) {
        ASSERT_TRUE(fs::exists(banco / nome)) << nome;
        EXPECT_EQ(modo(banco / nome), 0600u) << nome;
    }
}

TEST_F(ArquivosPrivadosTest, AnExistingDatabaseFileKeepsItsMode)
{
    const fs::path banco = pasta_ / "banco";
    fs::create_directories(banco);
    std::ofstream(banco / "main.db").close();
    // 0640 differs from both 0600 and the umask's 0644, so tightening or recreating the file would
    // show.
    fs::permissions(banco / "main.db", static_cast<fs::perms>(0640));
    Database::open("sqlite:" + banco.string());
    EXPECT_EQ(modo(banco / "main.db"), 0640u);
    // The rule applies per file: this one did not exist before the open, so it is created private
    // beside the untouched main.db.
    EXPECT_EQ(modo(banco / "kalvo_fis.db"), 0600u);
}

TEST_F(ArquivosPrivadosTest, TheSimulatorsStateFileIsReadableByTheOwnerOnly)
{
    const fs::path estado = pasta_ / "reinf-sim.db";
    kalvo::reinf::simtest::SimuladorProcesso sim({"--state", estado.string()});
    ASSERT_TRUE(fs::exists(estado));
    EXPECT_EQ(modo(estado), 0600u);
}

} // namespace
