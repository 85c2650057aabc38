// Cost of the database layer over the raw C APIs: 100,000 parameterised inserts and 100,000 single-row selects,
// each series inside one transaction, on SQLite and (when a server is given) PostgreSQL. Each series runs
// ROUNDS times, the raw one and the layer's one in turn (the selects alternate in blocks of 1,000 keys), so that
// both meet the same load of a shared machine; times are the thread's CPU time (the commit's wait for the disk is
// not counted); the figures are the medians and the ratio is the layer's median over the raw one.
//
//   kalvo_db_bench [--rows N] [--rounds ROUNDS] [--pg CONNINFO]     (PostgreSQL also from KALVO_TEST_PG)

#include "db/Database.h"
#include "db/Query.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

using kalvo::db::Database;
using kalvo::db::Query;

namespace {

// The calling thread's CPU time: what the other processes of a shared machine take is not counted.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double seconds(const std::function<void()>& work)
{
    const double start = cpuNow();
    work();
    return cpuNow() - start;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printMedians(const char* backend, const char* what, const std::vector<double>& rawTimes,
                  const std::vector<double>& layerTimes)
{
    const double rawMedian = median(rawTimes), layerMedian = median(layerTimes);
    std::printf("%-10s %-8s raw %8.3f s   kalvo_db %8.3f s   ratio %.2fx   (medianas de %zu rodadas)\n", backend, what,
                rawMedian, layerMedian, layerMedian / rawMedian, rawTimes.size());
}

// Times `raw` and `layer` in turn `rounds` times (`beforeRaw` and `beforeLayer`, untimed, before each) and
// prints the medians.
void compare(const char* backend, const char* what, int rounds, const std::function<void()>& beforeRaw,
             const std::function<void()>& raw, const std::function<void()>& beforeLayer,
             const std::function<void()>& layer)
{
    std::vector<double> rawTimes, layerTimes;
    for (int r = 0; r < rounds; ++r) {
        beforeRaw();
        rawTimes.push_back(seconds(raw));
        beforeLayer();
        layerTimes.push_back(seconds(layer));
    }
    printMedians(backend, what, rawTimes, layerTimes);
}

// Work over the keys [from, to).
using Block = std::function<void(int from, int to)>;

// Times `raw` and `layer` over the keys 1..rows in alternating blocks of 1,000 keys (each side's blocks summed,
// the side going first alternating too), so that both meet the same moments of a shared machine's load;
// `rounds` times, with `begin` and `end` (untimed) around each round; prints the medians.
void compareInBlocks(const char* backend, const char* what, int rows, int rounds, const std::function<void()>& begin,
                     const std::function<void()>& end, const Block& raw, const Block& layer)
{
    constexpr int kBlock = 1000;
    std::vector<double> rawTimes, layerTimes;
    for (int r = 0; r < rounds; ++r) {
        begin();
        double rawTime = 0, layerTime = 0;
        bool rawFirst = true;
        for (int from = 1; from <= rows; from += kBlock, rawFirst = !rawFirst) {
            const int to = std::min(rows + 1, from + kBlock);
            if (rawFirst)
                rawTime += seconds([&] { raw(from, to); });
            layerTime += seconds([&] { layer(from, to); });
            if (!rawFirst)
                rawTime += seconds([&] { raw(from, to); });
        }
        end();
        rawTimes.push_back(rawTime);
        layerTimes.push_back(layerTime);
    }
    printMedians(backend, what, rawTimes, layerTimes);
}

std::string nameOf(int i) { return "Fornecedor " + std::to_string(i) + " Ltda"; }

// --- SQLite ----------------------------------------------------------------------------------------------

void sqliteCheck(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void benchSqlite(int rows, int rounds)
{
    const auto dir = std::filesystem::temp_directory_path() / ("kalvo-bench-" + std::to_string(::getpid()));
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> raw(Database::openSqliteFolder(dir.string()), sqlite3_close);
    auto db = Database::open("sqlite:" + dir.string());
    sqliteCheck(raw.get(), sqlite3_exec(raw.get(),
                                        "CREATE TABLE kalvo_fis.bench_raw (id INTEGER PRIMARY KEY, nome TEXT, valor REAL);"
                                        "CREATE TABLE kalvo_fis.bench_db (id INTEGER PRIMARY KEY, nome TEXT, valor REAL)",
                                        nullptr, nullptr, nullptr));

    // Each insert round starts from an empty table.
    const auto emptyRaw = [&] {
        sqliteCheck(raw.get(), sqlite3_exec(raw.get(), "DELETE FROM kalvo_fis.bench_raw", nullptr, nullptr, nullptr));
    };
    const auto emptyLayer = [&] { db->executeScript("DELETE FROM kalvo_fis.bench_db"); };
    const auto rawInsert = [&] {
        sqlite3_exec(raw.get(), "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqliteCheck(raw.get(), sqlite3_prepare_v2(raw.get(), "INSERT INTO kalvo_fis.bench_raw VALUES (?1, ?2, ?3)", -1,
                                                  &st, nullptr));
        for (int i = 1; i <= rows; ++i) {
            const std::string nome = nameOf(i);
            sqlite3_bind_double(st, 1, i);
            sqlite3_bind_text(st, 2, nome.c_str(), static_cast<int>(nome.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, i * 1.25);
            sqliteCheck(raw.get(), sqlite3_step(st));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqliteCheck(raw.get(), sqlite3_exec(raw.get(), "COMMIT", nullptr, nullptr, nullptr));
    };
    const auto layerInsert = [&] {
        db->startTransaction();
        Query q(*db);
        q.setSql("INSERT INTO kalvo_fis.bench_db (id, nome, valor) VALUES (:id, :nome, :valor)");
        for (int i = 1; i <= rows; ++i) {
            q.param("id") = static_cast<double>(i);
            q.param("nome") = nameOf(i);
            q.param("valor") = i * 1.25;
            q.execSql();
        }
        db->commit();
    };
    compare("SQLite", "insert", rounds, emptyRaw, rawInsert, emptyLayer, layerInsert);

    {
        // Both connections read in one transaction each per round.
        double sumRaw = 0, sumLayer = 0;
        sqlite3_stmt* rawStmt = nullptr;
        const char* rawSql = "SELECT nome, valor FROM kalvo_fis.bench_raw WHERE id = ?1";
        sqliteCheck(raw.get(), sqlite3_prepare_v2(raw.get(), rawSql, -1, &rawStmt, nullptr));
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> ownedStmt(rawStmt, sqlite3_finalize);
        Query q(*db);
        q.setSql("SELECT nome, valor FROM kalvo_fis.bench_db WHERE id = :id");
        const auto begin = [&] {
            sumRaw = sumLayer = 0;
            sqliteCheck(raw.get(), sqlite3_exec(raw.get(), "BEGIN", nullptr, nullptr, nullptr));
            db->startTransaction();
        };
        const auto end = [&] {
            sqliteCheck(raw.get(), sqlite3_exec(raw.get(), "COMMIT", nullptr, nullptr, nullptr));
            db->commit();
        };
        const auto rawSelect = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                sqlite3_bind_double(rawStmt, 1, i);
                // Read the whole result, as a reader that does not know it has one row must.
                while (sqlite3_step(rawStmt) == SQLITE_ROW) {
                    const std::string nome(reinterpret_cast<const char*>(sqlite3_column_text(rawStmt, 0)));
                    sumRaw += sqlite3_column_double(rawStmt, 1) + static_cast<double>(nome.size());
                }
                sqlite3_reset(rawStmt);
            }
        };
        const auto layerSelect = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                q.param("id") = static_cast<double>(i);
                q.open();
                sumLayer += q.field("valor").asDouble() + static_cast<double>(q.field("nome").asString().size());
            }
        };
        compareInBlocks("SQLite", "select", rows, rounds, begin, end, rawSelect, layerSelect);
        if (sumRaw != sumLayer)
            std::printf("SQLite: leituras diferentes (%.2f x %.2f)\n", sumRaw, sumLayer);
    }
    db.reset();
    raw.reset();
    std::filesystem::remove_all(dir);
}

// --- PostgreSQL ------------------------------------------------------------------------------------------

using PgResult = std::unique_ptr<PGresult, void (*)(PGresult*)>;

PgResult pgCheck(PGconn* conn, PGresult* r)
{
    PgResult owned(r, PQclear);
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(conn));
    return owned;
}

void benchPostgres(const std::string& conninfo, int rows, int rounds)
{
    std::unique_ptr<PGconn, void (*)(PGconn*)> raw(PQconnectdb(conninfo.c_str()), PQfinish);
    if (PQstatus(raw.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(raw.get()));
    auto db = Database::open(conninfo);
    PGconn* c = raw.get();
    pgCheck(c, PQexec(c, "CREATE TEMP TABLE bench_raw (id NUMERIC(10) PRIMARY KEY, nome VARCHAR(100), valor NUMERIC(15,2))"));
    db->executeScript("CREATE TEMP TABLE bench_db (id NUMERIC(10) PRIMARY KEY, nome VARCHAR(100), valor NUMERIC(15,2))");

    const Oid types[] = {1700, 25, 1700}; // numeric, text, numeric: what the layer sends
    pgCheck(c, PQprepare(c, "ins", "INSERT INTO bench_raw VALUES ($1, $2, $3)", 3, types));
    pgCheck(c, PQprepare(c, "sel", "SELECT nome, valor FROM bench_raw WHERE id = $1", 1, types));
    // Each insert round starts from an empty table.
    const auto emptyRaw = [&] { pgCheck(c, PQexec(c, "DELETE FROM bench_raw")); };
    const auto emptyLayer = [&] { db->executeScript("DELETE FROM bench_db"); };
    const auto rawInsert = [&] {
        pgCheck(c, PQexec(c, "BEGIN"));
        for (int i = 1; i <= rows; ++i) {
            const std::string id = std::to_string(i), nome = nameOf(i), valor = std::to_string(i * 1.25);
            const char* values[] = {id.c_str(), nome.c_str(), valor.c_str()};
            pgCheck(c, PQexecPrepared(c, "ins", 3, values, nullptr, nullptr, 0));
        }
        pgCheck(c, PQexec(c, "COMMIT"));
    };
    const auto layerInsert = [&] {
        db->startTransaction();
        Query q(*db);
        q.setSql("INSERT INTO bench_db (id, nome, valor) VALUES (:id, :nome, :valor)");
        for (int i = 1; i <= rows; ++i) {
            q.param("id") = static_cast<double>(i);
            q.param("nome") = nameOf(i);
            q.param("valor") = i * 1.25;
            q.execSql();
        }
        db->commit();
    };
    compare("PostgreSQL", "insert", rounds, emptyRaw, rawInsert, emptyLayer, layerInsert);

    // Both connections read in one transaction each per round.
    double sumRaw = 0, sumLayer = 0;
    Query q(*db);
    q.setSql("SELECT nome, valor FROM bench_db WHERE id = :id");
    const auto begin = [&] {
        sumRaw = sumLayer = 0;
        pgCheck(c, PQexec(c, "BEGIN"));
        db->startTransaction();
    };
    const auto end = [&] {
        pgCheck(c, PQexec(c, "COMMIT"));
        db->commit();
    };
    const auto rawSelect = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::string id = std::to_string(i);
            const char* values[] = {id.c_str()};
            PgResult r = pgCheck(c, PQexecPrepared(c, "sel", 1, values, nullptr, nullptr, 0));
            if (PQntuples(r.get()) == 1)
                sumRaw += std::strtod(PQgetvalue(r.get(), 0, 1), nullptr)
                          + static_cast<double>(std::string(PQgetvalue(r.get(), 0, 0)).size());
        }
    };
    const auto layerSelect = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            q.param("id") = static_cast<double>(i);
            q.open();
            sumLayer += q.field("valor").asDouble() + static_cast<double>(q.field("nome").asString().size());
        }
    };
    compareInBlocks("PostgreSQL", "select", rows, rounds, begin, end, rawSelect, layerSelect);
    if (sumRaw != sumLayer)
        std::printf("PostgreSQL: leituras diferentes (%.2f x %.2f)\n", sumRaw, sumLayer);
}

} // namespace

int main(int argc, char** argv)
{
    int rows = 100000;
    int rounds = 5;
    std::string pg = std::getenv("KALVO_TEST_PG") ? std::getenv("KALVO_TEST_PG") : "";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rows" && i + 1 < argc)
            rows = std::atoi(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--pg" && i + 1 < argc)
            pg = argv[++i];
        else {
            std::fprintf(stderr, "uso: %s [--rows N] [--rounds R] [--pg CONNINFO]\n", argv[0]);
            return 2;
        }
    }
    try {
        std::printf("%d linhas por série, cada série numa transação\n", rows);
        benchSqlite(rows, rounds);
        if (pg.empty())
            std::printf("PostgreSQL: ignorado (informe --pg CONNINFO ou KALVO_TEST_PG)\n");
        else
            benchPostgres(pg, rows, rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
