/*
 * Gives each test a database of its own with the schema installed, and removes it afterwards. For
 * SQLite that is a temporary folder where the schema is applied every time. For PostgreSQL the
 * schema is applied once per process to a template database, which is then cloned for each test.
 * The fixture creates the database in SetUp and releases it in TearDown, and skips or fails when
 * PostgreSQL is not configured.
 */
#include "tests/support/TestDatabase.h"

#include "db/SchemaInstaller.h"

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

// Lowercase letters and digits only: PostgreSQL folds unquoted names to lowercase in CREATE
// DATABASE, while the name in a connection string is taken as written.
std::string randomSuffix()
{
    static std::mt19937_64 gen{std::random_device{}()};
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 10; ++i)
        s += digits[gen() % 36];
    return s;
}

// KALVO_TEST_PG must be set and in keyword=value form, since dbname is appended to it; create()
// checks that it is set.
std::string pgConnInfo(const std::string& dbname)
{
    return std::string(std::getenv("KALVO_TEST_PG")) + " dbname=" + dbname;
}

// The administrative connection (the database named in KALVO_TEST_PG).
std::unique_ptr<db::Database> pgAdmin() { return db::Database::open(std::getenv("KALVO_TEST_PG")); }

// The template database of this process: created with the schema on first use, dropped at exit.
class PgTemplate {
public:
    static const std::string& name()
    {
        static PgTemplate tpl;
        return tpl.name_;
    }

private:
    PgTemplate() : name_("kalvo_tpl_" + std::to_string(::getpid()) + "_" + randomSuffix())
    {
        pgAdmin()->executeScript("CREATE DATABASE " + name_);
        // PostgreSQL refuses to clone a database that has other sessions, so this connection must
        // not outlive the constructor.
        auto db = db::Database::open(pgConnInfo(name_));
        db::SchemaInstaller(*db, KALVO_SQL_DIR).apply();
    }
    ~PgTemplate()
    {
        // An exception leaving a destructor would end the process, so a failed drop is swallowed.
        try {
            pgAdmin()->executeScript("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
            // The private test server is discarded after the run anyway.
        }
    }
    std::string name_;
};

} // namespace

bool TestDatabase::pgAvailable()
{
    const char* v = std::getenv("KALVO_TEST_PG");
    return v && *v;
}

// Only the exact value 1 counts.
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

// create_directories accepts a folder that already exists, so the random suffix is what keeps
// folders apart.
std::filesystem::path TestDatabase::tempFolder(const std::string& prefix)
{
    std::filesystem::path p = std::filesystem::temp_directory_path() / (prefix + randomSuffix());
    std::filesystem::create_directories(p);
    return p;
}

std::unique_ptr<TestDatabase> TestDatabase::create(Backend backend)
{
    // Held from the start, so that if a later step throws, the destructor removes what was already
    // made.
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
    // The connection is closed first, before its files are deleted or its database is dropped.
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
    // FAIL and GTEST_SKIP both return from SetUp, so create() is not reached without a server.
    if (GetParam() == Backend::PostgreSql && !TestDatabase::pgAvailable()) {
        if (TestDatabase::pgRequired())
            FAIL() << "KALVO_REQUIRE_PG=1 mas KALVO_TEST_PG não está definido";
        GTEST_SKIP() << "PostgreSQL indisponível (KALVO_TEST_PG não definido)";
    }
    test_ = TestDatabase::create(GetParam());
}

void BackendParam::TearDown() { test_.reset(); }

// GoogleTest finds this overload by argument type, so it must stay in the namespace of Backend.
void PrintTo(Backend backend, std::ostream* out) { *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"); }

// GoogleTest allows only letters, digits and underscores in these names.
std::string backendName(const testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "PostgreSql";
}

} // namespace kalvo::test
