// Prints how long a list of N rows takes to open, to paint its first screen and to scroll to its end, and how the
// open compares with the raw SELECT of the same rows through the sqlite3 C API (each column read into a value):
// the first open of a new list (its rows in memory the process maps for them, the minor page faults counted) and
// the same list opened again (as a refresh does, over the rows it holds). The raw SELECT and the opens run in turn
// ROUNDS times and are timed in the thread's CPU time, so that the load of a shared machine falls on all alike;
// the figures are their medians. The page faults of the first screen and the scroll are counted too.
//   bench_forms_model [rows] [rounds]   (defaults 200000 and 5; runs offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

#include "db/Database.h"
#include "db/EditableQuery.h"
#include "forms/DatasetModel.h"

namespace {

const char* const kSelect = "SELECT id, nome, valor, data FROM item ORDER BY id";

// The calling thread's minor page faults so far: memory the system maps for the first time.
double pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// The calling thread's CPU time in milliseconds.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The same rows straight from SQLite: every column read as a reader holding them would (text copied out).
double rawSelectMs(sqlite3* db, double& checksum)
{
    const double start = cpuMs();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, kSelect, -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
    checksum = 0;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const auto id = sqlite3_column_int64(raw, 0);
        const std::string nome(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)),
                               static_cast<std::size_t>(sqlite3_column_bytes(raw, 1)));
        const double valor = sqlite3_column_double(raw, 2);
        const std::string data(reinterpret_cast<const char*>(sqlite3_column_text(raw, 3)),
                               static_cast<std::size_t>(sqlite3_column_bytes(raw, 3)));
        checksum += static_cast<double>(id) + valor + static_cast<double>(nome.size() + data.size());
    }
    return cpuMs() - start;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    QTemporaryDir dir;
    auto db = kalvo::db::Database::open("sqlite:" + dir.path().toStdString());
    db->executeScript(
        "CREATE TABLE item (id INTEGER PRIMARY KEY, nome TEXT, valor REAL, data TIMESTAMP);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ") "
        "INSERT INTO item SELECT i, 'Item ' || i, i * 1.25, '2024-01-15 00:00:00' FROM n;");
    auto* handle = static_cast<sqlite3*>(db->nativeHandle());

    std::vector<double> openTimes, reopenTimes, rawTimes, openFaults;
    std::unique_ptr<kalvo::db::EditableQuery> q;
    double checksum = 0;
    for (int r = 0; r < rounds; ++r) {
        rawTimes.push_back(rawSelectMs(handle, checksum));
        q.reset();
        const double start = cpuMs(), faults = pageFaults();
        q = std::make_unique<kalvo::db::EditableQuery>(*db);
        q->sql().add(kSelect);
        q->open();
        openTimes.push_back(cpuMs() - start);
        openFaults.push_back(pageFaults() - faults);
        const double again = cpuMs();
        q->open();
        reopenTimes.push_back(cpuMs() - again);
    }
    double layerChecksum = 0;
    for (std::size_t r = 0; r < q->recordCount(); ++r)
        layerChecksum += q->value(r, 0).asDouble() + q->value(r, 2).asDouble()
                         + static_cast<double>(q->value(r, 1).asString().size() + q->value(r, 3).asString().size());

    const double screenFaults = pageFaults();
    QElapsedTimer t;
    t.start();
    QTableView view;
    kalvo::forms::DatasetModel model(*q);
    model.attachView(&view);
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();
    const QImage first = view.grab().toImage();
    const qint64 painted = t.elapsed();
    q->last();  // the grid follows the dataset to its last row
    view.scrollToBottom();
    QCoreApplication::processEvents();
    const qint64 scrolled = t.elapsed();
    const double shownFaults = pageFaults() - screenFaults;
    const double opened = median(openTimes), reopened = median(reopenTimes), raw = median(rawTimes);
    std::printf("linhas=%d rodadas=%d abrir_ms=%.1f select_bruto_ms=%.1f ratio=%.2f faltas_de_pagina_abrir=%.0f "
                "reabrir_ms=%.1f ratio_reabrir=%.2f primeira_tela_ms=%lld ate_o_fim_ms=%lld faltas_de_pagina_tela=%.0f "
                "linhas_no_modelo=%d imagem=%dx%d\n",
                rows, rounds, opened, raw, opened / raw, median(openFaults), reopened, reopened / raw,
                static_cast<long long>(painted), static_cast<long long>(scrolled - painted), shownFaults,
                model.rowCount(), first.width(), first.height());
    if (checksum != layerChecksum)
        std::printf("leituras diferentes (%.2f x %.2f)\n", checksum, layerChecksum);
    return 0;
}
