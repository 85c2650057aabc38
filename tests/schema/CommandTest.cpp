// "kalvo-reinf init" as an operator runs it: applies the schema once, and says in one line why it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/schema/CommandRunner.h"
#include "tests/support/TestDatabase.h"

using kalvo::test::CommandRunner;

namespace {

std::size_t lines(const std::string& text)
{
    std::size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

TEST(InitCommand, SecondRunChangesNothing)
{
    const auto folder = kalvo::test::TestDatabase::tempFolder("kalvo-init");
    const std::string url = "sqlite:" + (folder / "banco").string();
    const auto first = CommandRunner::run({"init", "--db", url});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("001_esquema.sql"), std::string::npos) << first.out;
    const auto second = CommandRunner::run({"init", "--db", url});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("já está atualizado"), std::string::npos) << second.out;
    std::filesystem::remove_all(folder);
}

TEST(InitCommand, UnusableTargetsGiveOneClearLine)
{
    const auto folder = kalvo::test::TestDatabase::tempFolder("kalvo-init");
    // A folder below a plain file cannot be created, not even by root.
    std::ofstream(folder / "arquivo") << "x";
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
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("segredo-do-teste"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
