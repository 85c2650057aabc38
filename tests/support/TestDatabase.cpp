#include "tests/support/TestDatabase.h"

#include "db/Query.h"
#include "db/SchemaInstaller.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <cstdlib>
#include <mutex>
#include <random>
#include <stdexcept>
#include <unistd.h>

#ifndef KALVO_SQL_DIR
#error "KALVO_SQL_DIR must name the sql/ folder"
#endif

namespace kalvo::test {

namespace {

std::string randomSuffix()
{
    static std::mt19937_64 gen{std::random_device{}()};
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 10; ++i)
        s += digits[gen() % 36];
    return s;
}

std::string pgConnInfo(const std::string& dbname)
{
    return std::string(std::getenv("KALVO_TEST_PG")) + " dbname=" + dbname;
}

// The administrative connection (the database named in KALVO_TEST_PG).
std::unique_ptr<db::Database> pgAdmin() { return db::Database::open(std::getenv("KALVO_TEST_PG")); }

// The template database with the schema applied, shared by every test process of a run: ctest starts one
// process per test, and building the schema for each would cost more than the tests. It is named after the
// content of the PostgreSQL scripts, so a changed script gets a new template; an advisory lock makes one
// process build it while the others wait. The private test server is discarded after the run.
class PgTemplate {
public:
    static const std::string& name()
    {
        static PgTemplate tpl;
        return tpl.name_;
    }

private:
    PgTemplate() : name_("kalvo_tpl_" + scriptsDigest())
    {
        auto admin = pgAdmin();
        admin->executeScript("SELECT pg_advisory_lock(727274)");
        try {
            db::Query q(*admin);
            q.setSql("SELECT count(*) AS n FROM pg_database WHERE datname = :nome");
            q.param("nome") = name_;
            q.open();
            if (q.field("n").asDouble() == 0) {
                const std::string building = name_ + "_" + randomSuffix();
                admin->executeScript("CREATE DATABASE " + building);
                {
                    auto db = db::Database::open(pgConnInfo(building));
                    db::SchemaInstaller(*db, KALVO_SQL_DIR).apply();
                }
                admin->executeScript("ALTER DATABASE " + building + " RENAME TO " + name_);
            }
        } catch (...) {
            admin->executeScript("SELECT pg_advisory_unlock(727274)");
            throw;
        }
        admin->executeScript("SELECT pg_advisory_unlock(727274)");
    }

    // A short hexadecimal digest of the names and contents of the PostgreSQL scripts.
    static std::string scriptsDigest()
    {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(KALVO_SQL_DIR) / "postgresql"))
            if (e.is_regular_file())
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a
        auto mix = [&h](const std::string& text) {
            for (unsigned char c : text) {
                h ^= c;
                h *= 1099511628211ull;
            }
        };
        for (const auto& f : files) {
            mix(f.filename().string());
            std::ifstream in(f, std::ios::binary);
            mix(std::string(std::istreambuf_iterator<char>(in), {}));
        }
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }

    std::string name_;
};

} // namespace

bool TestDatabase::pgAvailable()
{
    const char* v = std::getenv("KALVO_TEST_PG");
    return v && *v;
}

bool TestDatabase::pgRequired()
{
    const char* v = std::getenv("KALVO_REQUIRE_PG");
    return v && std::string(v) == "1";
}

void TestDatabase::ensureSchema(db::Database& db, const std::string& schema)
{
    if (db.kind() == db::Database::Kind::PostgreSql)
        db.executeScript("CREATE SCHEMA IF NOT EXISTS " + schema);
}

std::filesystem::path TestDatabase::tempFolder(const std::string& prefix)
{
    std::filesystem::path p = std::filesystem::temp_directory_path() / (prefix + randomSuffix());
    std::filesystem::create_directories(p);
    return p;
}

std::unique_ptr<TestDatabase> TestDatabase::create(Backend backend)
{
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->backend_ = backend;
    if (backend == Backend::Sqlite) {
        t->folder_ = tempFolder("kalvo-test-");
        t->url_ = "sqlite:" + t->folder_.string();
        t->db_ = db::Database::open(t->url_);
        db::SchemaInstaller(*t->db_, KALVO_SQL_DIR).apply();
        return t;
    }
    if (!pgAvailable())
        throw std::runtime_error("KALVO_TEST_PG não definido");
    const std::string& tpl = PgTemplate::name();
    t->pgName_ = "kalvo_t_" + std::to_string(::getpid()) + "_" + randomSuffix();
    pgAdmin()->executeScript("CREATE DATABASE " + t->pgName_ + " TEMPLATE " + tpl);
    t->url_ = pgConnInfo(t->pgName_);
    t->db_ = db::Database::open(t->url_);
    return t;
}

TestDatabase::~TestDatabase()
{
    db_.reset();
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ec);
    if (!pgName_.empty()) {
        try {
            pgAdmin()->executeScript("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
        } catch (...) {
            // Left for the end of the run, when the private server is discarded.
        }
    }
}

void BackendParam::SetUp()
{
    if (GetParam() == Backend::PostgreSql && !TestDatabase::pgAvailable()) {
        if (TestDatabase::pgRequired())
            FAIL() << "KALVO_REQUIRE_PG=1 mas KALVO_TEST_PG não está definido";
        GTEST_SKIP() << "PostgreSQL indisponível (KALVO_TEST_PG não definido)";
    }
    test_ = TestDatabase::create(GetParam());
}

void BackendParam::TearDown() { test_.reset(); }

void PrintTo(Backend backend, std::ostream* out) { *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"); }

std::string backendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "PostgreSql";
}

} // namespace kalvo::test
