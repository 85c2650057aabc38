#pragma once

#include "db/Database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <memory>
#include <string>

namespace kalvo::test {

enum class Backend { Sqlite, PostgreSql };
void PrintTo(Backend backend, std::ostream* out); // readable test names and failure messages

// A fresh database with the whole schema (the sql/ scripts) applied, gone when the object is destroyed.
// SQLite: a temporary folder. PostgreSQL: a new database on the server of KALVO_TEST_PG, cloned from a
// template database that gets the schema once per test process; dropped at the end (the template at exit).
class TestDatabase {
public:
    // Throws std::runtime_error when the backend is unavailable (see pgAvailable()).
    static std::unique_ptr<TestDatabase> create(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    db::Database& db() { return *db_; }
    Backend backend() const { return backend_; }
    // The URL Database::open() takes to reach the same database (a second connection).
    const std::string& url() const { return url_; }

    // KALVO_TEST_PG is set.
    static bool pgAvailable();
    // KALVO_REQUIRE_PG=1: a PostgreSQL case must run, not be skipped.
    static bool pgRequired();
    // Makes sure a schema exists: nothing to do on SQLite (the schema files are attached), CREATE SCHEMA IF NOT
    // EXISTS on PostgreSQL. `schema` is a fixed name of the test, never outside input.
    static void ensureSchema(db::Database& db, const std::string& schema);
    // A new empty temporary folder (removed by the caller or left to the system).
    static std::filesystem::path tempFolder(const std::string& prefix);

private:
    TestDatabase() = default;

    Backend backend_ = Backend::Sqlite;
    std::string url_;
    std::filesystem::path folder_;
    std::string pgName_;
    std::unique_ptr<db::Database> db_;
};

// Base of a test suite run once per backend:
//   class QueryTest : public kalvo::test::BackendParam {};
//   TEST_P(QueryTest, X) { db().execute(...); }
//   INSTANTIATE_TEST_SUITE_P(Backends, QueryTest, kalvo::test::allBackends(), kalvo::test::backendName);
// A PostgreSQL case is skipped when KALVO_TEST_PG is unset, and fails when KALVO_REQUIRE_PG=1.
class BackendParam : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Database& db() { return test_->db(); }
    TestDatabase& testDatabase() { return *test_; }
    Backend backend() const { return GetParam(); }

private:
    std::unique_ptr<TestDatabase> test_;
};

inline auto allBackends() { return testing::Values(Backend::Sqlite, Backend::PostgreSql); }
std::string backendName(const testing::TestParamInfo<Backend>& info);

} // namespace kalvo::test
