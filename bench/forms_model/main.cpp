// Prints how long a list of N rows takes to open, to paint its first screen and to scroll to its end.
//   bench_forms_model [rows]   (default 200000; runs offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "db/Database.h"
#include "db/EditableQuery.h"
#include "forms/DatasetModel.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir dir;
    auto db = kalvo::db::Database::open("sqlite:" + dir.path().toStdString());
    db->executeScript(
        "CREATE TABLE item (id INTEGER PRIMARY KEY, nome TEXT, valor REAL, data TIMESTAMP);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ") "
        "INSERT INTO item SELECT i, 'Item ' || i, i * 1.25, '2024-01-15 00:00:00' FROM n;");
    QElapsedTimer t;
    t.start();
    kalvo::db::EditableQuery q(*db);
    q.sql().add("SELECT id, nome, valor, data FROM item ORDER BY id");
    q.open();
    const qint64 opened = t.elapsed();
    QTableView view;
    kalvo::forms::DatasetModel model(q);
    model.attachView(&view);
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();
    const QImage first = view.grab().toImage();
    const qint64 painted = t.elapsed();
    q.last();  // the grid follows the dataset to its last row
    view.scrollToBottom();
    QCoreApplication::processEvents();
    const qint64 scrolled = t.elapsed();
    std::printf("linhas=%d abrir_ms=%lld primeira_tela_ms=%lld ate_o_fim_ms=%lld linhas_no_modelo=%d imagem=%dx%d\n",
                rows, static_cast<long long>(opened), static_cast<long long>(painted - opened),
                static_cast<long long>(scrolled - painted), model.rowCount(), first.width(), first.height());
    return 0;
}
