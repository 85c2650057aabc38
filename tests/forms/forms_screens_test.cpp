// The screen templates and dialogs over a real database: SQLite always, PostgreSQL where a transaction
// matters (when KALVO_TEST_PG is set).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QHeaderView>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTableView>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "FormsTestSupport.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/ServerPackageRegistry.h"
#include "db/SharedRoutines.h"
#include "forms/DatasetModel.h"
#include "forms/ErrorReporter.h"
#include "forms/LanguageDispatcher.h"
#include "forms/TF_DetailGrid5.h"
#include "forms/TF_EntryGrid5.h"
#include "forms/TF_Erro.h"
#include "forms/TF_FiltroGlobal2.h"
#include "forms/TF_Listagem5.h"
#include "forms/BandedHeaderView.h"
#include "forms/TF_PesquisaGlobal.h"
#include "forms/TF_PesquisaGlobal2.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "forms/TF_PesquisaGlobal5Report.h"
#include "forms/TF_Preview.h"
#include "forms/TF_Relatorio_Default5.h"
#include "forms/TNumEdit.h"

using namespace kalvo;
using namespace kalvo::forms;
using namespace kalvo::forms::test;

namespace {

// Builds the fixture the tests count on. Names repeat every four rows and carry an apostrophe and
// a percent sign, so quoting and LIKE handling get exercised; from row 5 on the row number is
// appended to keep names distinct. Row 6, for example, is "BETA O'HARA 6" with valor 63 and
// cadastro 15/06/2024. Changing a name, the 10.5 factor or the date rule changes expected values
// in many tests below.
void createClientes(TestDb& t, int rows)
{
    t.exec("CREATE TABLE cliente (codigo NUMERIC NOT NULL PRIMARY KEY, nome VARCHAR(60) NOT NULL, valor NUMERIC, "
           "cadastro TIMESTAMP)");
    // Stays empty here. A commit hook writes to it in failedSaveKeepsEditStateAndRollsBack, so its
    // row count tells whether the hook's work was committed or rolled back.
    t.exec("CREATE TABLE cliente_log (codigo NUMERIC NOT NULL)");
    const char* nomes[] = {"ALFA LTDA", "BETA O'HARA", "GAMA 50% SA", "DELTA ME"};
    for (int i = 1; i <= rows; ++i)
        t.db().execute("INSERT INTO cliente (codigo, nome, valor, cadastro) VALUES (:c, :n, :v, :d)",
                       {{"c", db::Value(double(i))},
                        {"n", db::Value(std::string(nomes[(i - 1) % 4]) + (i > 4 ? " " + std::to_string(i) : ""))},
                        {"v", db::Value(i * 10.5)},
                        {"d", db::Value(db::DateTime{2024, 1 + (i - 1) % 12, 15, 0, 0, 0})}});
}

// Gives a query the list statement plus its three write statements. The two comment lines are
// section markers that must stay on lines of their own: sortTwiceKeepsOneOrderSection counts the
// ORDER BY marker as a whole line and expects the order itself on the last line. Update and delete
// locate the row through :OLD_CODIGO, apart from the :CODIGO value that an insert supplies.
void setupList(db::EditableQuery& q)
{
    q.sql().clear();
    q.sql().add("SELECT codigo, nome, valor, cadastro FROM cliente");
    q.sql().add("/* Clausula WHERE */");
    q.sql().add("/* Clausula ORDER BY */");
    q.sql().add("ORDER BY codigo");
    q.setInsertSql("INSERT INTO cliente (codigo, nome, valor, cadastro) VALUES (:CODIGO, :NOME, :VALOR, :CADASTRO)");
    q.setModifySql("UPDATE cliente SET nome = :NOME, valor = :VALOR, cadastro = :CADASTRO WHERE codigo = :OLD_CODIGO");
    q.setDeleteSql("DELETE FROM cliente WHERE codigo = :OLD_CODIGO");
}

// Counts straight from the database, so a test can tell stored rows from what an open dataset
// still holds in memory. The condition is pasted into the statement as it stands; the default "1 =
// 1" keeps the WHERE clause valid when no condition is given.
int countRows(TestDb& t, const std::string& where = "1 = 1")
{
    return int(t.db().execute("SELECT COUNT(*) n FROM cliente WHERE " + where).rows.at(0).at(0).asDouble());
}

// A list screen with a grid over MainTable, as the derived screens build it.
struct ListScreen {
    // The statement has to be in MainTable before the grid is attached and the screen is shown,
    // because the tests open the list simply by calling show(). The grid is a child of w, which
    // deletes it, so the raw pointer is valid only as long as the screen is.
    explicit ListScreen(TestDb& t) : w(t.db())
    {
        setupList(w.MainTable);
        grid = new QTableView(&w);
        grid->setObjectName(QStringLiteral("grdPrincipal"));
        w.clientLayout()->addWidget(grid);
        w.attachGrid(grid);
        w.DS_MainTable->setDecimals(QStringLiteral("VALOR"), 2);
        // Printing works on this pointer: printAndPreview sets it to null and expects B_PrintClick
        // to do nothing.
        w.Grid = grid;
    }
    TF_EntryGrid5 w;
    QTableView* grid = nullptr;
};

// A detail screen with one edit bound to NOME (written on leaving it) and a read-only-able grid.
class DetailScreen : public TF_DetailGrid5 {
public:
    DetailScreen()
    {
        nome = new QLineEdit(this);
        nome->setObjectName(QStringLiteral("edtNome"));
        grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("grdItens"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Nome"), nome);
        clientLayout()->addLayout(form);
        clientLayout()->addWidget(grid);
        // The edit reaches the dataset only through editingFinished, which Qt emits on Enter or
        // loss of focus and not on setText. A test that fills the edit must therefore give it
        // focus first. The check on MainTable and its state keeps a null pointer or a row that is
        // only being browsed from being written to.
        connect(nome, &QLineEdit::editingFinished, this, [this] {
            if (MainTable && MainTable->state() != db::EditableQuery::State::Browse)
                MainTable->setField("NOME", db::Value(nome->text().toStdString()));
        });
        FirstTabField = nome;
    }
    QLineEdit* nome;
    QTableView* grid;
};

// SQLite comes first and is always present; PostgreSQL joins only when it can be reached. The
// reason for its absence is dropped here, since initTestCase is the place that may turn it into a
// failure.
QList<Backend> backends()
{
    QList<Backend> out{Backend::Sqlite};
    QString why;
    if (TestDb::postgresAvailable(why))
        out << Backend::PostgreSql;
    return out;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. Modal dialogs are driven in two ways:
// onNextModal registers a callback before the call that blocks, or a static modalRunner is
// replaced so that no dialog blocks at all. Those runners and the ErrorReporter handler are shared
// by the whole process, so a test that replaces them puts the defaults back before its captured
// locals disappear.
class FormsScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The expected texts, such as "31,50" and "15/04/2024", depend on the Brazilian default
        // locale, so it must be set before a model formats its first value.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QString why;
        // With KALVO_REQUIRE_PG set to 1, an unreachable PostgreSQL fails the run instead of
        // quietly reducing the backend tests to SQLite.
        const char* require = std::getenv("KALVO_REQUIRE_PG");
        if (!TestDb::postgresAvailable(why) && require && std::string(require) == "1")
            QFAIL(qPrintable(why));
    }
    // Runs before each test and each data row. Restrictions are static state of TestDb, so without
    // this reset a no-insert or no-delete setting would leak into the next case.
    void init() { TestDb::restrictions() = {}; }

    void modelFetchesLazilyAndFollowsCurrentRow()
    {
        auto t = TestDb::create(Backend::Sqlite);
        // A thousand rows are needed so that the first fetched block does not cover the table and
        // a jump to record 600 forces the model to fetch more.
        createClientes(*t, 1000);
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        QTableView view;
        DatasetModel model(q);
        model.attachView(&view);
        QCOMPARE(model.rowCount(), DatasetModel::kFetchBlock);
        QVERIFY(model.canFetchMore(QModelIndex()));
        q.moveTo(600);  // the dataset moves: the view follows, fetching what it needs
        QCOMPARE(view.currentIndex().row(), 600);
        // Indexes count from zero: row 3 is codigo 4, with valor 4 x 10.5 = 42 and a date in
        // April. The dataset must stand on this record for the setField further down to change the
        // row that is read back.
        view.setCurrentIndex(model.index(3, 1));  // the view moves: the dataset follows
        QCOMPARE(q.recNo(), std::size_t(3));
        QCOMPARE(model.data(model.index(3, 3)).toString(), QStringLiteral("15/04/2024"));
        // Without configured decimals a fractional value gets two places (31,50) while a whole one
        // shows none (42). Once setDecimals is called, the whole number is padded to 42,00 as
        // well.
        QCOMPARE(model.data(model.index(2, 2)).toString(), QStringLiteral("31,50"));
        QCOMPARE(model.data(model.index(3, 2)).toString(), QStringLiteral("42"));
        model.setDecimals(QStringLiteral("VALOR"), 2);
        QCOMPARE(model.data(model.index(3, 2)).toString(), QStringLiteral("42,00"));
        // Formatting touches only the display text; the edit role still delivers the plain number.
        QCOMPARE(model.data(model.index(3, 2), Qt::EditRole).toDouble(), 42.0);
        q.setField("NOME", db::Value("MUDOU"));
        QCOMPARE(model.data(model.index(3, 1)).toString(), QStringLiteral("MUDOU"));
    }

    // Each row pairs a table size and two restrictions with the expected state of the four
    // buttons. In "rows, no delete", 1101 means that everything except B_Exclui is enabled.
    void buttonRule_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("noInsert");
        QTest::addColumn<bool>("noDelete");
        QTest::addColumn<QString>("enabled");  // B_Novo B_Altera B_Exclui B_Print as 0/1
        QTest::newRow("empty list") << 0 << false << false << "1000";
        QTest::newRow("empty, no insert") << 0 << true << false << "0000";
        QTest::newRow("rows") << 3 << false << false << "1111";
        QTest::newRow("rows, no delete") << 3 << false << true << "1101";
    }
    void buttonRule()
    {
        QFETCH(int, rows);
        QFETCH(bool, noInsert);
        QFETCH(bool, noDelete);
        QFETCH(QString, enabled);
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, rows);
        // The three flags stand for insert, update and delete in that order; the update
        // restriction is left off here and has its own test in readOnlyModeForUserWithoutUpdate.
        t->setRestrictions({noInsert, false, noDelete});
        ListScreen s(*t);
        // Disabling the button beforehand makes both outcomes visible. In the "rows" case the rule
        // has to switch it on again, while under the delete restriction it has to remain off.
        s.w.B_Exclui->setEnabled(false);  // NO_Delete: the rule leaves the button as it was
        s.w.show();
        QCOMPARE(s.w.NO_Delete, noDelete);
        const QToolButton* buttons[] = {s.w.B_Novo, s.w.B_Altera, s.w.B_Exclui, s.w.B_Print};
        const QAction* items[] = {s.w.Novo1, s.w.Altera1, s.w.Exclui1, s.w.Imprime1};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(buttons[i]->isEnabled(), enabled[i] == QLatin1Char('1'));
            // Menu actions must agree with their buttons, otherwise a blocked operation could
            // still be started from the menu.
            QCOMPARE(items[i]->isEnabled(), buttons[i]->isEnabled());
        }
        s.w.close();
    }

    // Clicks are simulated by emitting the header's signal, so no mouse position is involved. Each
    // sort has to replace the previous order instead of adding another section below it.
    void sortTwiceKeepsOneOrderSection()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 4);
        ListScreen s(*t);
        s.w.show();
        s.grid->horizontalHeader()->sectionClicked(1);  // NOME
        s.grid->horizontalHeader()->sectionClicked(2);  // VALOR
        const auto& lines = s.w.MainTable.sql().lines();
        QCOMPARE(std::count(lines.begin(), lines.end(), std::string("/* Clausula ORDER BY */")), 1);
        QCOMPARE(lines.back(), std::string("ORDER BY \"valor\""));
        // Returning to NOME after VALOR must sort ascending again. ALFA LTDA on top proves it, as
        // a descending order would start with GAMA 50% SA.
        s.grid->horizontalHeader()->sectionClicked(1);
        QCOMPARE(QString::fromStdString(s.w.MainTable.field("NOME").asString()), QStringLiteral("ALFA LTDA"));
        QCOMPARE(s.w.MainTable.recordCount(), std::size_t(4));
        s.w.close();
    }

    void filterAppliesAndIsForgottenAfterReopening()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 8);
        ListScreen s(*t);
        s.w.show();
        // The callback must be registered before B_Filtro is clicked, because the click returns
        // only after the dialog has closed. Inside it, the criteria grid holds its editors as cell
        // widgets: column 1 the field, column 2 the operator and column 3 the value.
        onNextModal([](QWidget* w) {
            auto* dialog = qobject_cast<TF_FiltroGlobal2*>(w);
            QVERIFY(dialog);
            dialog->insertCriterion();
            auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("DBCtrlGrid1"));
            static_cast<QComboBox*>(grid->cellWidget(0, 1))->setCurrentText(QStringLiteral("valor"));
            static_cast<QComboBox*>(grid->cellWidget(0, 2))->setCurrentText(QStringLiteral("MAIOR"));
            static_cast<QLineEdit*>(grid->cellWidget(0, 3))->setText(QStringLiteral("40"));
            dialog->findChild<QToolButton*>(QStringLiteral("B_OK"))->click();
        });
        s.w.B_Filtro->click();
        QCOMPARE(s.w.MainTable.recordCount(), std::size_t(5));  // 42, 52.5, ... 84
        QCOMPARE(s.w.Q_Criterio_Filtro2.size(), std::size_t(1));
        QCOMPARE(s.w.Q_Criterio_Filtro2.at(0).operador, QStringLiteral("MAIOR"));
        s.w.close();
        // Closing the screen already empties the criteria; the check after the second show()
        // confirms that opening does not bring them back.
        QCOMPARE(s.w.Q_Criterio_Filtro2.size(), std::size_t(0));
        s.w.show();
        QCOMPARE(s.w.Q_Criterio_Filtro2.size(), std::size_t(0));
        s.w.close();
    }

    // Three kinds of bad criterion: a date with month 13, text against a numeric column, and a
    // field the table does not have. The date gets its own message, the other two share the
    // general one.
    void filterBadInputKeepsList_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("message");
        QTest::newRow("date") << "cadastro" << "31/13/2024" << "Data Inválida!\n\rFormato válido : DD/MM/AAAA";
        QTest::newRow("number") << "valor" << "dez" << "Erro no Critério de Seleção!";
        QTest::newRow("unknown field") << "nao_existe" << "1" << "Erro no Critério de Seleção!";
    }
    void filterBadInputKeepsList()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, message);
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 4);
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        // The statement text is saved before the attempt, since a failed filter has to leave both
        // this text and the open rows exactly as they were.
        const std::string before = q.sql().text();
        TF_FiltroGlobal2 dialog(t->db());
        dialog.prepare(q);
        // A criterion consists of connector, field, operator, first value and second value. The
        // second value is filled in only for a range, as ENTRE does in the next test.
        dialog.Q_Criterio.append({QStringLiteral("E"), campo, QStringLiteral("IGUAL"), valor, QString()});
        ScriptedMessages msgs;
        QVERIFY(!dialog.applyCriteria());
        QCOMPARE(msgs.texts(), QStringList{message});
        QVERIFY(!dialog.OK);
        QCOMPARE(q.sql().text(), before);
        QCOMPARE(q.recordCount(), std::size_t(4));
    }

    void filterQuoteAndDateCriteria()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 8);
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        TF_FiltroGlobal2 dialog(t->db());
        dialog.prepare(q);
        // The apostrophe in the value must not end the SQL string early. Rows 2 and 6 match it,
        // and the OU range adds row 3, whose date is 15/03/2024, which gives three rows without
        // overlap.
        dialog.Q_Criterio.append({"E", "nome", "CONTENDO", "O'HARA", ""});
        dialog.Q_Criterio.append({"OU", "cadastro", "ENTRE", "01/03/2024", "31/03/2024"});
        ScriptedMessages msgs;
        QVERIFY(dialog.applyCriteria());
        QVERIFY(msgs.shown().empty());
        QCOMPARE(q.recordCount(), std::size_t(3));  // BETA O'HARA (2, 6) and the March row (3)
        // An empty criteria list removes the filter section again.
        dialog.Q_Criterio.open();
        QVERIFY(dialog.applyCriteria());
        QCOMPARE(q.recordCount(), std::size_t(8));
    }

    // Walks through the combinations of the flag and the number passed to ExcluiRegistro. With
    // false and 0 the three rows stay; with true the user is asked, and only Yes deletes.
    void deleteFollowsTheAnswer()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 3);
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        DetailScreen d;
        bool committed = false;
        // The hook receives true when the commit belongs to a deletion, so the flag proves both
        // that the hook ran and that it was told the right operation.
        d.OnCommit = [&](bool deleting) { committed = deleting; };
        d.ExcluiRegistro(q, false, 0);
        QCOMPARE(countRows(*t), 3);
        {
            ScriptedMessages msgs;
            msgs.answer(QMessageBox::No);
            d.ExcluiRegistro(q, true, 6);
            QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Deseja excluir registro?")});
            QCOMPARE(countRows(*t), 3);
        }
        {
            ScriptedMessages msgs;
            msgs.answer(QMessageBox::Yes);
            d.ExcluiRegistro(q, true, 0);
            QCOMPARE(countRows(*t), 2);
            QCOMPARE(q.recordCount(), std::size_t(2));
            QVERIFY(committed);
            // The deletion must not linger as a pending change, or a later save on the same query
            // would have it to apply again.
            QVERIFY(q.pendingChanges().empty());
        }
    }

    // The backend travels through the data table as an int and is cast back in the test. Where
    // PostgreSQL is not available its row simply does not exist.
    void failedDeleteKeepsRow_data()
    {
        QTest::addColumn<int>("backend");
        for (Backend b : backends())
            QTest::newRow(b == Backend::Sqlite ? "sqlite" : "postgresql") << int(b);
    }
    void failedDeleteKeepsRow()
    {
        QFETCH(int, backend);
        auto t = TestDb::create(Backend(backend));
        createClientes(*t, 2);
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        DetailScreen d;
        // The hook throws after the delete has been started, which forces a rollback. Passing
        // false with 6 gets as far as this hook with no scripted answer set up for a question.
        d.OnCommit = [](bool) { throw db::DatabaseError("Falha ao registrar a exclusão"); };
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, d.ExcluiRegistro(q, false, 6));
        QCOMPARE(countRows(*t), 2);
        // The database and the dataset are checked separately: a rollback restores the table, but
        // the row must also still be in the open list. The transaction has to be closed too, so
        // that the connection can be used again.
        QCOMPARE(q.recordCount(), std::size_t(2));
        QVERIFY(!t->db().inTransaction());
    }

    // Three rounds on the same screen and query: no change, a change discarded with No and a
    // change saved with Yes. Each round has its own ScriptedMessages, so its messages are counted
    // from zero.
    void closeAsksOnlyAfterAChange()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 2);
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        DetailScreen d;
        {
            ScriptedMessages msgs;
            onNextModal([](QWidget* w) { w->close(); });
            d.AlteraRegistro(q);
            QVERIFY(msgs.shown().empty());
            QVERIFY(q.state() == db::EditableQuery::State::Browse);
        }
        {
            ScriptedMessages msgs;
            msgs.answer(QMessageBox::No);
            onNextModal([&](QWidget* w) {
                // Focus has to be on the edit before the text is set. Closing then makes it lose
                // focus, which writes the name to the dataset, and the screen can notice the
                // change and ask.
                d.nome->setFocus();
                d.nome->setText(QStringLiteral("NOVO NOME"));
                w->close();
            });
            d.AlteraRegistro(q);
            QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Dados alterados. Deseja gravar o registro?")});
            QCOMPARE(msgs.shown().at(0).buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Answering No must also undo the edit in the dataset, not merely skip the database
            // write; otherwise the list would go on showing NOVO NOME.
            QCOMPARE(QString::fromStdString(q.field("NOME").asString()), QStringLiteral("ALFA LTDA"));
            QCOMPARE(countRows(*t, "nome = 'NOVO NOME'"), 0);
        }
        {
            ScriptedMessages msgs;
            msgs.answer(QMessageBox::Yes);
            onNextModal([&](QWidget* w) {
                d.nome->setFocus();
                d.nome->setText(QStringLiteral("GRAVADO"));
                w->close();
            });
            d.AlteraRegistro(q);
            QCOMPARE(countRows(*t, "nome = 'GRAVADO'"), 1);
        }
    }

    // Without the update right AlteraRegistro still opens the screen, but with saving, new rows
    // and grid editing switched off, leaving only the exit controls.
    void readOnlyModeForUserWithoutUpdate()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 1);
        t->setRestrictions({false, true, false});
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        DetailScreen d;
        // A failing check inside the callback returns from the lambda alone, and the lambda might
        // not run at all. The flag, tested after the call, makes sure the checks were really
        // reached.
        bool checked = false;
        ScriptedMessages msgs;
        onNextModal([&](QWidget* w) {
            QVERIFY(!d.B_Novo->isEnabled());
            QVERIFY(!d.B_Grava->isEnabled());
            QVERIFY(!d.Grava1->isEnabled());
            QVERIFY(d.B_Sair->isEnabled());
            QVERIFY(d.Sair1->isEnabled());
            QCOMPARE(d.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
            // Writes to the dataset directly, bypassing the disabled controls. Even so, closing
            // must ask nothing and the value must not reach the table.
            q.setField("NOME", db::Value("TENTATIVA"));
            checked = true;
            w->close();
        });
        d.AlteraRegistro(q);
        QVERIFY(checked);
        QVERIFY(msgs.shown().empty());
        QCOMPARE(countRows(*t, "nome = 'TENTATIVA'"), 0);
        // The same screen used again by a user who may update gets its controls back.
        t->setRestrictions({});
        onNextModal([&](QWidget* w) {
            QVERIFY(d.B_Grava->isEnabled());
            w->close();
        });
        d.NovoRegistro(q);
    }

    void failedSaveKeepsEditStateAndRollsBack_data()
    {
        QTest::addColumn<int>("backend");
        for (Backend b : backends())
            QTest::newRow(b == Backend::Sqlite ? "sqlite" : "postgresql") << int(b);
    }
    void failedSaveKeepsEditStateAndRollsBack()
    {
        QFETCH(int, backend);
        auto t = TestDb::create(Backend(backend));
        createClientes(*t, 2);
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        DetailScreen d;
        // Novo, Altera and Grava are called directly here, without AlteraRegistro or NovoRegistro
        // and the query they are given, so the test has to attach the dataset itself.
        d.MainTable = &q;
        // The hook writes through the same connection as the save. Its log row therefore shares
        // the fate of the client row: zero entries after the failed save, one after the successful
        // save.
        d.OnCommit = [&](bool) { t->exec("INSERT INTO cliente_log (codigo) VALUES (1)"); };
        d.Novo();
        q.setField("CODIGO", db::Value(1.0));  // already used: the insert fails
        q.setField("NOME", db::Value("DUPLICADO"));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, d.Grava());
        // After a failed save the user must be able to correct the input, so the row stays in an
        // editing state and keeps the typed name.
        QVERIFY(q.state() == db::EditableQuery::State::Edit || q.state() == db::EditableQuery::State::Insert);
        QCOMPARE(QString::fromStdString(q.field("NOME").asString()), QStringLiteral("DUPLICADO"));
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back, so the counts and the second Grava below depend on the rollback having happened.
        QVERIFY(!t->db().inTransaction());
        QCOMPARE(countRows(*t), 2);
        QCOMPARE(int(t->db().execute("SELECT COUNT(*) FROM cliente_log").rows[0][0].asDouble()), 0);
        // Corrected, the same row saves, with the hook's write in the same transaction.
        q.setField("CODIGO", db::Value(9.0));
        d.Grava();
        QCOMPARE(countRows(*t, "codigo = 9 AND nome = 'DUPLICADO'"), 1);
        QCOMPARE(int(t->db().execute("SELECT COUNT(*) FROM cliente_log").rows[0][0].asDouble()), 1);
        QVERIFY(q.pendingChanges().empty());
        // A hook failure undoes the row written before it.
        d.OnCommit = [](bool) { throw db::DatabaseError("falha no gancho"); };
        q.moveTo(0);
        d.Altera();
        q.setField("NOME", db::Value("NAO GRAVA"));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, d.Grava());
        QCOMPARE(countRows(*t, "nome = 'NAO GRAVA'"), 0);
        QVERIFY(!t->db().inTransaction());
    }

    // The new-record button saves the current row before it starts another. With codigo 1 already
    // taken that save fails, and the button must stop there instead of replacing the unsaved row.
    void newButtonOnFailedSaveDoesNotStartNewRow()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 1);
        db::EditableQuery q(t->db());
        setupList(q);
        q.open();
        DetailScreen d;
        ScriptedMessages msgs;  // no error dialog installed: the error goes to the message service
        onNextModal([&](QWidget* w) {
            q.setField("CODIGO", db::Value(1.0));
            q.setField("NOME", db::Value("REPETIDO"));
            d.B_Novo->click();
            QVERIFY(q.state() != db::EditableQuery::State::Browse);
            QCOMPARE(QString::fromStdString(q.field("NOME").asString()), QStringLiteral("REPETIDO"));
            // The answer is set only after the error has been shown, so that it serves the
            // question asked on closing. No discards the row, leaving one record in both the table
            // and the dataset.
            msgs.answer(QMessageBox::No);
            w->close();
        });
        d.NovoRegistro(q);
        QCOMPARE(msgs.shown().size(), std::size_t(2));  // the error, then the close question
        QCOMPARE(countRows(*t), 1);
        QCOMPARE(q.recordCount(), std::size_t(1));
    }

    void searchDialog()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 8);
        TF_PesquisaGlobal5 search(t->db());
        // SQLite offers rowid on its tables without declaring it, which gives the dialog a ROWID
        // column to hide. Column numbers passed to Open count from 1: the 2 returns codigo, and
        // the 3 refers to nome, the field found preselected.
        const QString sql = QStringLiteral("SELECT rowid AS ROWID, codigo, nome FROM cliente");
        // ROWID is neither shown nor offered; a single match is accepted at once.
        onNextModal([&](QWidget*) {
            QVERIFY(search.DBGrid1->isColumnHidden(0));
            QCOMPARE(search.ComboBox1->findText(QStringLiteral("ROWID")), -1);
            QCOMPARE(search.ComboBox1->currentText(), QStringLiteral("nome"));
            QCOMPARE(search.ComboBox2->currentText(), QStringLiteral("Contendo"));
            // The search ignores case, and only "BETA O'HARA 6" contains this text. Because a
            // single match closes the dialog by itself, B_OK is not clicked here.
            search.Word_Search->setText(QStringLiteral("o'hara 6"));
            search.B_Localiza->click();
        });
        QVariant v = search.Open(sql, 2, 3, 3, pgWordSearch);
        QCOMPARE(v.toDouble(), 6.0);
        // Percent signs and quotes are searched as typed; several matches wait for the user.
        onNextModal([&](QWidget*) {
            QCOMPARE(search.Word_Search->text(), QStringLiteral("o'hara 6"));  // kept from the last call
            search.Word_Search->setText(QStringLiteral("50%"));
            search.B_Localiza->click();
            // Rows 3 and 7 contain "50%". With two matches the dialog stays open, so the callback
            // has to cancel it, and Open reports that as an invalid QVariant.
            QCOMPARE(search.Query.recordCount(), std::size_t(2));
            search.B_Cancela->click();
        });
        v = search.Open(sql, 2, 3, 3, pgWordSearch);
        QVERIFY(!v.isValid());
        // Single style: browse and pick, with the initial order.
        onNextModal([&](QWidget*) {
            QVERIFY(!search.Panel1->isVisible());
            // Ordered by codigo, record 1 counted from zero is codigo 2, which is the value Open
            // returns from column 2.
            search.Query.moveTo(1);
            search.B_OK->click();
        });
        v = search.Open(QStringLiteral("SELECT nome, codigo FROM cliente"), 2, 1, 1, pgSingle, QStringLiteral("codigo"));
        QCOMPARE(v.toDouble(), 2.0);
        // A statement the database refuses propagates and no dialog is shown.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, search.Open(QStringLiteral("SELECT x FROM nada"), 1, 1, 1, pgSingle));
    }

    void otherSearchDialogs()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 8);
        t->exec("ALTER TABLE cliente ADD COLUMN ativo VARCHAR(1)");
        // Rows 1 to 5 become active and 6 to 8 inactive, which gives the multi-selection dialog
        // something to hide.
        t->exec("UPDATE cliente SET ativo = CASE WHEN codigo <= 5 THEN 'S' ELSE 'N' END");
        {   // the older dialog waits even for a single match and offers "Contendo" first
            TF_PesquisaGlobal2 search(t->db());
            onNextModal([&](QWidget*) {
                QCOMPARE(search.ComboBox2->itemText(0), QStringLiteral("Contendo"));
                search.Word_Search->setText(QStringLiteral("delta me 8"));
                // Unlike TF_PesquisaGlobal5, this dialog does not close on its single match: the
                // click handler returns false and B_OK is needed to accept the row.
                QVERIFY(!search.B_LocalizaClick());
                QCOMPARE(search.Query.recordCount(), std::size_t(1));
                search.B_OK->click();
            });
            QCOMPARE(search.Open(QStringLiteral("SELECT codigo, nome FROM cliente"), 1, 2, 1, pgWordSearch).toDouble(), 8.0);
        }
        {   // multi-selection: inactive rows hidden, all marked, one unmarked by inverting twice
            TF_PesquisaGlobal5Report search(t->db());
            onNextModal([&](QWidget*) {
                QCoreApplication::processEvents();
                search.chkInativos->setChecked(false);
                // With the inactive rows hidden, marking all and inverting leaves nothing marked.
                // The row selected next, index 1, is codigo 2, and it must be the only value
                // returned. Hidden rows caught by the inversion would show up in the result.
                search.selectAll();
                search.invertSelection();
                search.DBGrid1->selectionModel()->select(search.DBGrid1->model()->index(1, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
                search.B_OK->click();
            });
            PesquisaReportParams p;
            p.Sql = QStringLiteral("SELECT codigo, nome, ativo FROM cliente ORDER BY codigo");
            p.Style = pgSingle;
            QCOMPARE(search.Open(p), QStringList{QStringLiteral("2")});
        }
        {   // the design-time statement with :WordSearch; a refused order shows its message and keeps the text
            TF_PesquisaGlobal search(t->db());
            search.setStatement(QStringLiteral("SELECT codigo, nome FROM cliente WHERE upper(nome) LIKE :WordSearch"));
            ScriptedMessages msgs;
            onNextModal([&](QWidget*) {
                // The statement compares upper(nome), so the typed lower-case text has to be
                // converted before it is bound for rows 2 and 6 to be found.
                search.Word_Search->setText(QStringLiteral("beta"));
                search.Opcao->setCurrentIndex(1);
                search.search();
                QCOMPARE(search.Query.recordCount(), std::size_t(2));
                // The first call orders ascending, the second on the same column turns it round.
                // Descending by codigo puts 6 ahead of 2, and the current record is the new first
                // one.
                search.sortByColumn(0);
                search.sortByColumn(0);
                QCOMPARE(search.Query.sql().lines().back(), std::string("ORDER BY \"codigo\" DESC /* ORDER DESC */"));
                QCOMPARE(search.Query.field("CODIGO").asDouble(), 6.0);
                search.B_OK->click();
            });
            QCOMPARE(search.Open(2).toString(), QStringLiteral("BETA O'HARA 6"));
            // Open(2) returned the name from column 2; GetResults reads another column of the same
            // chosen row after the dialog has closed.
            QCOMPARE(search.GetResults(1).toDouble(), 6.0);
            QVERIFY(msgs.shown().empty());
        }
    }

    void bandedHeader()
    {
        QTableView view;
        QStandardItemModel model(1, 4);
        view.setModel(&model);
        // The plain height has to be measured before the banded header takes the default header's
        // place in the view.
        const int plain = view.horizontalHeader()->sizeHint().height();
        auto* header = new BandedHeaderView(&view);
        // A band is given by caption, first section and number of sections, so this one covers
        // sections 2 and 3. Section 1 belongs to no band and yields -1.
        header->setBands({{QStringLiteral("Valores"), 2, 2}});
        view.setHorizontalHeader(header);
        QCOMPARE(header->bandOf(1), -1);
        QCOMPARE(header->bandOf(3), 0);
        // The header needs room for a band row above the normal captions, hence about twice the
        // plain height, with one pixel of tolerance.
        QVERIFY(header->sizeHint().height() >= 2 * plain - 1);
    }

    void errorDialogWordingAndTechnicalInfo()
    {
        auto t = TestDb::create(Backend::Sqlite);
        TF_Erro erro(&t->db());
        QStringList shown;
        // Replaces the blocking exec() with a record of which dialog would have been shown, so
        // Translate returns at once.
        TF_Erro::modalRunner = [&](QDialog& d) { shown << d.objectName(); };
        // Without the wording function the message is shown as raised.
        erro.Translate(nullptr, std::runtime_error("ORA-00001: chave duplicada"));
        QCOMPARE(erro.shownMessage(), QStringLiteral("ORA-00001: chave duplicada"));
        db::ServerPackageRegistry::instance().registerFunction(
            TF_Erro::wordingFunction().toStdString(), 1, [](db::Database&, const std::vector<db::Value>& a) {
                return db::Value("Registro já existe. (" + a.at(0).asString() + ")");
            });
        erro.Translate(nullptr, std::runtime_error("ORA-00001: chave duplicada"));
        QCOMPARE(erro.shownMessage(), QStringLiteral("Registro já existe. (ORA-00001: chave duplicada)"));
        QCOMPARE(shown, (QStringList{QStringLiteral("TF_Erro"), QStringLiteral("TF_Erro")}));
        // The copied text holds both the friendly wording and the original message, each under its
        // own caption, so the technical cause is not lost by rewording.
        erro.CopiarInformacoes->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("****** Mensagem Exibida ******\nRegistro já existe. (ORA-00001: chave duplicada)\n\n"
                                "****** Mensagem Técnica ******\nORA-00001: chave duplicada"));
        // Installed as the handler, it shows what escapes a screen's handler.
        erro.install();
        ListScreen s(*t);  // the table does not exist: showing fails inside FormShow
        s.w.show();
        QCOMPARE(shown.size(), 3);
        QVERIFY(erro.sMensagemTecnica.contains(QStringLiteral("cliente")));
        // The handler and the runner refer to erro and the local list, so both are replaced before
        // the function ends and those objects are destroyed.
        ErrorReporter::setHandler({});
        TF_Erro::modalRunner = [](QDialog& d) { d.exec(); };
    }

    // A message containing CTB_ONLINE takes a different path from ordinary errors. Translate calls
    // the registered procedure that records inconsistencies, shows them in a grid dialog and has
    // the clearing procedure called afterwards. The replaced runners follow that path: the first
    // clicks the print button, which opens the preview, and the second paints its report into a
    // text recorder.
    void errorDialogAccountingRoute()
    {
        // Over the module's schema: the company of the session and the server's date head the printed list.
        for (const Backend backend : backends()) {
            auto t = TestDb::createWithSchema(backend);
            t->exec("INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc) "
                    "VALUES (5, 'Laticínios Serra Azul S.A.', '41872596000105')");
            // Sets the session's company to the one just inserted. The report heading takes its
            // company name from there, and the recorded inconsistency carries the same code 5.
            db::SharedRoutines::SetEmpresa(t->db(), 5);
            auto& reg = db::ServerPackageRegistry::instance();
            int cleared = 0;
            reg.registerProcedure("KALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                                  [](db::Database& db, const db::ProcParams&) {
                                      db.execute("INSERT INTO kalvo_fis.inconsistencia_contabilizacao (id_inconsistencia_contabilizacao, "
                                                 "codigo_empresa, data, chave, especie, documento, descricao_erro) VALUES "
                                                 "(1, 5, '2024-01-31', 'NF 1', 'NFE', '123', 'Conta sem contrapartida')");
                                  });
            reg.registerProcedure("KALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                                  [&](db::Database&, const db::ProcParams&) { ++cleared; });
            QStringList errors;
            // Printing starts from a button click inside the dialog, where an exception goes to
            // this handler instead of coming back through Translate. The empty list checked later
            // proves that nothing was swallowed on the way.
            ErrorReporter::setHandler([&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
            TF_Erro erro(&t->db());
            QStringList shown;
            int gridRows = -1;
            TF_Erro::modalRunner = [&](QDialog& d) {
                shown << d.windowTitle();
                if (auto* grid = d.findChild<QTableView*>(QStringLiteral("grdInconsistencias")))
                    gridRows = grid->model()->rowCount();
                if (auto* print = d.findChild<QToolButton*>(QStringLiteral("B_Imprime")))
                    print->click();
            };
            QString title;
            TextRecorder page;
            TF_Preview::modalRunner = [&](QDialog& d) {
                TF_Relatorio_Default5* report = static_cast<TF_Preview&>(d).report();
                QVERIFY(report);
                title = report->title();
                // The recorder is a paint device that keeps each drawn text with its position, so
                // the layout can be checked by coordinates instead of by comparing pixels.
                QPainter painter(&page);
                report->paintPage(painter, 1, page.unitsPerMm(), QDateTime::currentDateTime());
            };
            const QDate before = QDate::currentDate();
            erro.Translate(nullptr, std::runtime_error("ORA-20001: CTB_ONLINE lançamento inconsistente"));
            const QDate after = QDate::currentDate();
            QCOMPARE(errors, QStringList());
            QCOMPARE(shown, QStringList{QStringLiteral("Inconsistências Contábeis")});
            QCOMPARE(gridRows, 1);
            QCOMPARE(cleared, 1);
            // As the clearing procedure registered above removes nothing, the zero shows that the
            // row inserted while recording the inconsistency does not outlive the call.
            QCOMPARE(int(t->db().execute("SELECT COUNT(*) FROM kalvo_fis.inconsistencia_contabilizacao").rows[0][0].asDouble()), 0);

            QCOMPARE(title, QStringLiteral("Relação Inconsistências Contabilização"));
            const auto* empresa = page.find(QStringLiteral("Empresa:"));
            // The company was stored in mixed case; the heading prints it in capitals, accents
            // included.
            const auto* nome = page.find(QStringLiteral("LATICÍNIOS SERRA AZUL S.A."));
            const auto* periodo = page.find(QStringLiteral("Período:"));
            QVERIFY(empresa && nome && periodo);
            auto period = [](const QDate& d) {
                const QString s = d.toString(QStringLiteral("dd/MM/yyyy"));
                return s + QStringLiteral(" a ") + s;
            };
            // The report takes its period from the current date. The dates taken before and after
            // the call cover a run that crosses midnight, and either one is accepted.
            const auto* datas = page.find(period(before)) ? page.find(period(before)) : page.find(period(after));
            QVERIFY2(datas, qPrintable(period(after)));
            // Label and value on one line, the period under the company, the list's captions under both.
            QCOMPARE(nome->pos.y(), empresa->pos.y());
            QVERIFY(nome->pos.x() > empresa->pos.x());
            QCOMPARE(datas->pos.y(), periodo->pos.y());
            QCOMPARE(datas->pos.x(), nome->pos.x());
            QVERIFY(periodo->pos.y() > empresa->pos.y());
            const auto* caption = page.find(QStringLiteral("Chave"));
            const auto* row = page.find(QStringLiteral("NF 1"));
            QVERIFY(caption && row);
            // Two millimetres of clearance are demanded so that the captions of the list cannot
            // run into the heading block.
            QVERIFY(caption->pos.y() > periodo->pos.y() + 2 * page.unitsPerMm());
            QVERIFY(row->pos.y() > caption->pos.y());
            ErrorReporter::setHandler({});
        }
        TF_Erro::modalRunner = [](QDialog& d) { d.exec(); };
        TF_Preview::modalRunner = [](QDialog& d) { d.exec(); };
    }

    void printAndPreview()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 120);
        ListScreen s(*t);
        s.w.setWindowTitle(QStringLiteral("Clientes"));
        int previews = 0;
        // Runs instead of the modal preview and moves between pages through the button and the
        // keyboard. After each move the page box has to agree with the page shown; 120 rows are
        // enough for at least three pages.
        TF_Preview::modalRunner = [&](QDialog& d) {
            auto& p = static_cast<TF_Preview&>(d);
            ++previews;
            QVERIFY(p.pageCount() >= 3);
            p.goToPage(p.pageCount());
            QCOMPARE(p.NumEdit1->value(), double(p.pageCount()));
            p.SpeedButton3->click();
            QCOMPARE(p.currentPage(), 1);
            // Keys of the page box: Ctrl+End the last page, Ctrl+Home the first.
            QTest::keyClick(p.NumEdit1, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(p.currentPage(), p.pageCount());
            QTest::keyClick(p.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(p.currentPage(), 1);
            QCOMPARE(p.NumEdit1->value(), 1.0);
        };
        s.w.show();
        s.w.Grid = nullptr;
        s.w.B_PrintClick();  // nothing registered: nothing printed
        QCOMPARE(previews, 0);
        s.w.Grid = s.grid;
        s.w.B_PrintClick();
        QCOMPARE(previews, 1);

        // At the default column widths all four columns fit on a portrait page. Alignment follows
        // the type of the data: VALOR, at index 2, goes to the right and NOME stays left.
        TF_Listagem5 narrow;
        narrow.CriaRelatorio(*s.grid);
        QCOMPARE(narrow.orientation(), QPageLayout::Portrait);
        QCOMPARE(narrow.columns().size(), std::size_t(4));
        QVERIFY(narrow.columns()[2].rightAligned);   // number
        QVERIFY(!narrow.columns()[1].rightAligned);  // text, plain grid
        // The enlarged widths push the list past portrait, which switches the report to landscape
        // and still leaves at least one column without room.
        s.grid->setColumnWidth(1, 650);
        s.grid->setColumnWidth(3, 400);
        TF_Listagem5 wide;
        wide.CriaRelatorio(*s.grid);
        QCOMPARE(wide.orientation(), QPageLayout::Landscape);
        QVERIFY(wide.columns().size() < 4);  // the column that passes even a landscape page is dropped
        // Declared before the QFile, so the file is closed before the directory and its contents
        // are removed.
        QTemporaryDir dir;
        TF_Preview preview;
        preview.bind(wide);
        preview.saveAsPdf(dir.filePath(QStringLiteral("lista.pdf")));
        QFile pdf(dir.filePath(QStringLiteral("lista.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Reads only the signature that starts every PDF file; the content of the pages is not
        // examined.
        QVERIFY(pdf.read(4) == "%PDF");
        TF_Preview::modalRunner = [](QDialog& d) { d.exec(); };
        s.w.close();
    }

    void previewPageBoxKeys()
    {
        // A listing of several pages in a shown preview: Home/End reach the current page's edges, Page Up/Down
        // walk within the page and then across to the neighbour's near edge.
        QStandardItemModel model(150, 2);
        for (int r = 0; r < 150; ++r) {
            model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
            model.setItem(r, 1, new QStandardItem(QStringLiteral("Linha %1").arg(r + 1)));
        }
        QTableView grid;
        grid.setModel(&model);
        TF_Listagem5 report;
        report.CriaRelatorio(grid);
        TF_Preview p;
        p.resize(900, 700);
        p.bind(report);
        p.show();
        // The edge checks below work with real viewport sizes, which are settled only once the
        // window has been exposed and its pending events are processed.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCoreApplication::processEvents();
        QVERIFY(p.pageCount() >= 3);
        auto* view = p.ppViewer1->findChild<QGraphicsView*>();
        QScrollBar* bar = view->verticalScrollBar();
        // Scene items come in no useful page order, so they are sorted by their top edge and page
        // n becomes item n - 1. This relies on the scene holding exactly one item per page. The
        // result is in viewport pixels: a negative top means the page starts above the visible
        // area.
        auto shown = [&](int page) {  // where the page, with its margin, lies in the viewport
            QList<QGraphicsItem*> items = view->scene()->items();
            std::sort(items.begin(), items.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
                return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
            });
            return view->mapFromScene(items.at(page - 1)->sceneBoundingRect()).boundingRect();
        };
        auto press = [&](int key) { QTest::keyClick(p.NumEdit1, Qt::Key(key)); };
        // The entries cover both situations: at page width and at 150% a page is taller than the
        // viewport and has to be scrolled, while the whole-page entry fits and makes Home and End
        // land on the same position.
        const int entries[] = {0 /* page width */, 8 /* 150% */, 1 /* whole page */};
        for (const int entry : entries) {
            p.setZoomEntry(entry);
            QCoreApplication::processEvents();
            p.goToPage(2);
            const int height = view->viewport()->height();
            const bool taller = shown(2).height() > height;
            QCOMPARE(taller, entry != 1);

            press(Qt::Key_End);
            QCOMPARE(p.currentPage(), 2);
            QCOMPARE(p.NumEdit1->value(), 2.0);
            if (taller) {
                // QRect::bottom() is top + height - 1, so 1 is added before comparing it with the
                // viewport height. One pixel is allowed for rounding in the mapping.
                QVERIFY2(std::abs(shown(2).bottom() + 1 - height) <= 1, qPrintable(QString::number(entry)));
                QVERIFY(shown(2).top() < 0);
            } else {
                QVERIFY(shown(2).top() >= -1 && shown(2).bottom() < height);
            }
            // The scroll values at the page's bottom and top are kept as the limits for the Page
            // Up and Page Down walks below. When the page fits, both are equal and the stepping
            // loops do not run.
            const int bottom = bar->value();
            press(Qt::Key_Home);
            QCOMPARE(p.currentPage(), 2);
            QVERIFY2(std::abs(shown(2).top()) <= 1, qPrintable(QString::number(shown(2).top())));
            const int top = bar->value();
            QVERIFY(taller ? top < bottom : top == bottom);

            // Page Down: ten steps at a time down to the page's bottom, never past it; then the next page's top.
            for (int guard = 0; bar->value() < bottom && guard < 100; ++guard) {
                // The last step is cut off at the page's bottom. With a single step of 20 and a
                // bottom value of 450, for instance, a press at 300 must end at 450 and not at
                // 500. The guard counter ends the loop even if a key press stops moving the bar.
                const int expected = std::min(bottom, bar->value() + 10 * bar->singleStep());
                press(Qt::Key_PageDown);
                QCOMPARE(bar->value(), expected);
                QCOMPARE(p.currentPage(), 2);
            }
            QCOMPARE(bar->value(), bottom);
            press(Qt::Key_PageDown);
            QCOMPARE(p.currentPage(), 3);
            QCOMPARE(p.NumEdit1->value(), 3.0);
            // Crossing to the next page lands on its top edge, not ten steps further on, so no
            // part of page 3 is skipped.
            QVERIFY(std::abs(shown(3).top()) <= 1);
            // Page Up at a page's top: the previous page's bottom; then up to its top.
            press(Qt::Key_PageUp);
            QCOMPARE(p.currentPage(), 2);
            QCOMPARE(p.NumEdit1->value(), 2.0);
            // Going back must reach exactly the position End gave earlier, so paging forward and
            // back is symmetrical.
            QCOMPARE(bar->value(), bottom);
            for (int guard = 0; bar->value() > top && guard < 100; ++guard) {
                // The mirror image of the downward step: the limit is now the top of page 2, so a
                // press never carries over into page 1 while part of page 2 still lies above.
                const int expected = std::max(top, bar->value() - 10 * bar->singleStep());
                press(Qt::Key_PageUp);
                QCOMPARE(bar->value(), expected);
            }
            QCOMPARE(p.currentPage(), 2);
            // Scrolling up step by step until page 1 fills most of the view: the page box follows.
            for (int guard = 0; p.currentPage() == 2 && guard < 100; ++guard)
                press(Qt::Key_Up);
            // Here no page command was given. The current page changes purely because of what is
            // visible after scrolling, and the number in the page box has to change with it.
            QCOMPARE(p.currentPage(), 1);
            QCOMPARE(p.NumEdit1->value(), 1.0);
        }
        p.close();
    }

    void languageSwitchOfOpenScreensAndScreenshots()
    {
        auto t = TestDb::create(Backend::Sqlite);
        createClientes(*t, 6);
        ListScreen s(*t);
        s.w.resize(760, 360);
        s.w.show();
        DetailScreen d;
        d.resize(520, 300);
        // The detail screen borrows the list's dataset, which s owns. Declaring s first means d is
        // destroyed before the dataset it points to.
        d.MainTable = &s.w.MainTable;
        d.show();
        struct Expect {
            int language;
            const char* suffix;
            const char* novo;
            const char* sair;
        };
        // Portuguese comes last on purpose of order: the active language is global to the
        // application, and the check after the loop expects the source texts to be back in use.
        const Expect table[] = {{2, "es", "&Nuevo", "&Salir"}, {3, "en", "&New", "E&xit"}, {1, "pt", "&Novo", "&Sair"}};
        for (const Expect& e : table) {
            LanguageDispatcher::instance().setActiveLanguage(e.language);
            // Widgets learn of a new language through events, so the queue is emptied before the
            // captions are read.
            QCoreApplication::processEvents();
            QCOMPARE(s.w.B_Novo->text(), QString::fromUtf8(e.novo));
            QCOMPARE(s.w.Novo1->text(), QString::fromUtf8(e.novo));
            QCOMPARE(d.B_Sair->text(), QString::fromUtf8(e.sair));
            const QDir out(QStringLiteral(KALVO_TEST_OUTPUT_DIR));
            const QString listPng = out.filePath(QStringLiteral("lista_%1.png").arg(QLatin1String(e.suffix)));
            const QString detailPng = out.filePath(QStringLiteral("detalhe_%1.png").arg(QLatin1String(e.suffix)));
            // Saving a pixmap does not create directories, so KALVO_TEST_OUTPUT_DIR must name an
            // existing one. The files are named by language and overwritten on the next run.
            QVERIFY(s.w.grab().save(listPng));
            QVERIFY(d.grab().save(detailPng));
            QVERIFY(!QImage(listPng).isNull());
            // A screen created after the switch starts in the new language.
            TF_FiltroGlobal2 later(t->db());
            // Compares against the translator instead of a fixed text, so the same line serves all
            // three languages.
            QCOMPARE(later.findChild<QToolButton*>(QStringLiteral("B_Cancela"))->text(),
                     QCoreApplication::translate("kalvo::forms::TF_FiltroGlobal2", "&Cancela"));
        }
        QCOMPARE(QCoreApplication::translate("kalvo::forms::TF_FiltroGlobal2", "&Cancela"), QStringLiteral("&Cancela"));
        // With the pointer cleared, the handler of the NOME edit ignores a loss of focus while the
        // screen closes, and nothing is written to the list's dataset.
        d.MainTable = nullptr;
        d.close();
        s.w.close();
    }
};

// Generates main() with a QApplication, which the widgets need. The moc output is included below
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FormsScreens)
#include "forms_screens_test.moc"
