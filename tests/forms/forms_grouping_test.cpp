// Grid grouping and footer totals: the grouped tree over an in-memory table (groups, counts, sums exact to the
// cent), following the source's changes, the footer's cells under the view's columns, and the tree's keys.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include "forms/DisplayFormat.h"
#include "forms/LanguageDispatcher.h"
#include "forms/MoneySum.h"
#include "forms/TGridFooter.h"
#include "forms/TGroupedTableModel.h"
#include "forms/TMemTable.h"

using namespace kalvo::forms;

namespace {

constexpr int kPt = LanguageDispatcher::Portuguese;

// R-4010 lines by supplier; the amounts are the ones whose binary form lies below or above their decimal value.
struct Line {
    QVariant fornecedor;
    int nota;
    double bruto;
    double ir;
};

const QVector<Line>& lines()
{
    static const QVector<Line> all = {
        {QStringLiteral("Beta Serviços"), 101, 0.1, 1.005},
        {QStringLiteral("Alfa Ltda"), 102, 2.675, 0.0},
        {QStringLiteral("Beta Serviços"), 103, 0.2, 1.005},
        {QStringLiteral("Ágata Transportes"), 104, 1000.005, 0.015},
        {QStringLiteral("alfa ltda"), 105, 1.005, 1.005},
        {QVariant(), 106, 10.0, 0.0},
        {QStringLiteral("Beta Serviços"), 107, 1234.565, 0.0},
    };
    return all;
}

void fill(TMemTable& table)
{
    table.addField(QStringLiteral("fornecedor"));
    table.addField(QStringLiteral("nota"));
    table.addField(QStringLiteral("valor_bruto"));
    table.addField(QStringLiteral("valor_ir"));
    table.setCaption(QStringLiteral("fornecedor"), QStringLiteral("Fornecedor"));
    table.setCaption(QStringLiteral("valor_bruto"), QStringLiteral("Valor Bruto"));
    table.setCaption(QStringLiteral("valor_ir"), QStringLiteral("Valor IR"));
    for (const Line& line : lines()) {
        const int row = table.append();
        table.setValue(row, QStringLiteral("fornecedor"), line.fornecedor);
        table.setValue(row, QStringLiteral("nota"), line.nota);
        table.setValue(row, QStringLiteral("valor_bruto"), line.bruto);
        table.setValue(row, QStringLiteral("valor_ir"), line.ir);
    }
}

// The grouping worked out independently of the model: groups keyed by text (the keys of these tests differ in
// plain code-point order as in accent- and case-free order), each with its source rows in order.
QMap<QString, QVector<int>> groupsOf(const QAbstractItemModel& source, int column)
{
    QMap<QString, QVector<int>> groups;
    for (int row = 0; row < source.rowCount(); ++row)
        groups[source.index(row, column).data().toString()].push_back(row);
    return groups;
}

// Checks the grouped model against the grouping of its source, row by row, with the sums of `sumColumn`.
void verifyGrouping(const TGroupedTableModel& grouped, const QAbstractItemModel& source, int sumColumn)
{
    const auto expected = groupsOf(source, grouped.groupColumn());
    QCOMPARE(grouped.rowCount(), expected.size());
    int position = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it, ++position) {
        const QModelIndex group = grouped.index(position, 0);
        QVERIFY(grouped.isGroupRow(group));
        const QString caption = source.headerData(grouped.groupColumn(), Qt::Horizontal).toString();
        QCOMPARE(group.data().toString(), QStringLiteral("%1: %2 (%3)").arg(caption, it.key()).arg(it->size()));
        QCOMPARE(grouped.rowCount(group), it->size());
        MoneySum sum;
        for (int i = 0; i < it->size(); ++i) {
            const QModelIndex child = grouped.index(i, sumColumn, group);
            QCOMPARE(grouped.mapToSource(child).row(), it->at(i));
            QCOMPARE(grouped.mapFromSource(source.index(it->at(i), sumColumn)), child);
            QCOMPARE(child.data(), source.index(it->at(i), sumColumn).data());
            sum.add(source.index(it->at(i), sumColumn).data(Qt::EditRole));
        }
        QCOMPARE(grouped.groupSumCents(group, sumColumn), sum.cents());
        QCOMPARE(grouped.index(position, sumColumn).data().toString(), sum.text(kPt));
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

QList<QStandardItem*> standardRow(const QString& key, double amount)
{
    auto* value = new QStandardItem;
    value->setData(amount, Qt::EditRole);
    return {new QStandardItem(key), value};
}

}  // namespace

class FormsGrouping : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void groupsCountsAndSumsExactToTheCent_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("notas");
        QTest::addColumn<qlonglong>("brutoCents");
        QTest::addColumn<qlonglong>("irCents");
        // No value first; texts ignoring accents and case, equal but for case kept apart; rows in source order.
        // Each amount counts as shown: 1.005 is 1,01, 2.675 is 2,68, 1000.005 is 1.000,01, 1234.565 is 1.234,57.
        QTest::newRow("no supplier") << 0 << "Fornecedor:  (1)" << QList<int>{106} << 1000LL << 0LL;
        QTest::newRow("Ágata") << 1 << "Fornecedor: Ágata Transportes (1)" << QList<int>{104} << 100001LL << 2LL;
        QTest::newRow("Alfa") << 2 << "Fornecedor: Alfa Ltda (1)" << QList<int>{102} << 268LL << 0LL;
        QTest::newRow("alfa") << 3 << "Fornecedor: alfa ltda (1)" << QList<int>{105} << 101LL << 101LL;
        QTest::newRow("Beta") << 4 << "Fornecedor: Beta Serviços (3)" << QList<int>{101, 103, 107} << 123487LL
                              << 202LL;
    }
    void groupsCountsAndSumsExactToTheCent()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QList<int>, notas);
        QFETCH(qlonglong, brutoCents);
        QFETCH(qlonglong, irCents);
        TMemTable table;
        fill(table);
        TGroupedTableModel grouped;
        grouped.setSourceModel(&table);
        grouped.setGroupColumn(0);
        grouped.setSumColumns({2, 3});
        QAbstractItemModelTester tester(&grouped, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grouped.rowCount(), 5);
        const QModelIndex group = grouped.index(position, 0);
        QCOMPARE(group.data().toString(), text);
        QCOMPARE(grouped.rowCount(group), notas.size());
        for (int i = 0; i < notas.size(); ++i)
            QCOMPARE(grouped.index(i, 1, group).data().toInt(), notas[i]);
        QCOMPARE(grouped.groupSumCents(group, 2), brutoCents);
        QCOMPARE(grouped.groupSumCents(group, 3), irCents);
        QCOMPARE(grouped.index(position, 2).data().toString(), DisplayFormat::money(brutoCents / 100.0, kPt));
        QCOMPARE(grouped.index(position, 3).data().toString(), DisplayFormat::money(irCents / 100.0, kPt));
        QCOMPARE(grouped.index(position, 2).data(Qt::EditRole).toDouble(), brutoCents / 100.0);
        QVERIFY(grouped.index(position, 1).data().isNull());
        QCOMPARE(grouped.flags(group) & Qt::ItemIsEditable, Qt::ItemFlags());
    }

    void footerTotalsCountLinesNotGroups()
    {
        // Adding the doubles would lose a cent: these amounts catch a total taken on the binary values.
        QVERIFY(DisplayFormat::money(1.005 + 1.005, kPt) != QStringLiteral("2,02"));
        TMemTable table;
        fill(table);
        TGroupedTableModel grouped;
        grouped.setSourceModel(&table);
        grouped.setSumColumns({2, 3});
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* tree = new QTreeView;
        tree->setModel(&grouped);
        auto* footer = new TGridFooter(tree);
        footer->setSumColumns({2, 3});
        layout->addWidget(tree);
        layout->addWidget(footer);
        layout->setSpacing(0);
        window.resize(900, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        MoneySum bruto;
        MoneySum ir;
        for (const Line& line : lines()) {
            bruto.add(line.bruto);
            ir.add(line.ir);
        }
        QCOMPARE(bruto.cents(), 1000LL + 100001 + 268 + 101 + 123487);
        QCOMPARE(ir.cents(), 2LL + 101 + 202);
        QCOMPARE(footer->sumCents(2), bruto.cents());
        QCOMPARE(footer->sumCents(3), ir.cents());
        QCOMPARE(footer->cellText(2), QStringLiteral("2.248,57"));
        QCOMPARE(footer->cellText(3), QStringLiteral("3,05"));
        QCOMPARE(footer->cellText(0), QStringLiteral("Total"));
        QVERIFY(footer->cellText(1).isEmpty());

        // A line changed and a line added at the source reach both the group and the footer.
        table.setValue(1, QStringLiteral("valor_bruto"), 0.005);  // Alfa Ltda: 2,68 becomes 0,01
        QCOMPARE(grouped.groupSumCents(grouped.index(2, 0), 2), 1LL);
        QCOMPARE(footer->sumCents(2), bruto.cents() - 267);
        const int row = table.append();
        table.setValue(row, QStringLiteral("fornecedor"), QStringLiteral("Alfa Ltda"));
        table.setValue(row, QStringLiteral("valor_bruto"), 0.1);
        QCOMPARE(grouped.index(2, 0).data().toString(), QStringLiteral("Fornecedor: Alfa Ltda (2)"));
        QCOMPARE(grouped.groupSumCents(grouped.index(2, 0), 2), 11LL);
        QCOMPARE(footer->sumCents(2), bruto.cents() - 267 + 10);

        // The number format follows the language.
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(footer->cellText(2), QStringLiteral("2,246.00"));
        QCOMPARE(grouped.index(2, 2).data().toString(), QStringLiteral("0.11"));
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Portuguese);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(grouped.index(2, 2).data().toString(), QStringLiteral("0,11"));
    }

    void groupingFollowsTheSource()
    {
        QStandardItemModel source(0, 2);
        source.setHorizontalHeaderLabels({QStringLiteral("Fornecedor"), QStringLiteral("Valor")});
        for (const auto& [key, amount] : std::vector<std::pair<QString, double>>{
                 {"B", 0.1}, {"A", 1.005}, {"B", 0.2}, {"D", 2.675}, {"A", 1.005}})
            source.appendRow(standardRow(key, amount));
        TGroupedTableModel grouped;
        grouped.setSourceModel(&source);
        grouped.setSumColumns({1});
        QAbstractItemModelTester tester(&grouped, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTreeView tree;
        tree.setModel(&grouped);
        tree.expandAll();
        verifyGrouping(grouped, source, 1);
        QPersistentModelIndex groupD = grouped.index(2, 0);

        // A row inserted at the top into an existing group, one with a new value between two groups.
        source.insertRow(0, standardRow(QStringLiteral("B"), 0.015));
        verifyGrouping(grouped, source, 1);
        source.insertRow(3, standardRow(QStringLiteral("C"), 10.0));
        verifyGrouping(grouped, source, 1);
        QCOMPARE(groupD.row(), 3);
        QVERIFY(tree.isExpanded(grouped.index(0, 0)));  // groups kept open, not regrouped from scratch
        QVERIFY(tree.isExpanded(groupD));

        // A value changed: the row moves to its new group; the group it leaves empty goes.
        source.setData(source.index(5, 0), QStringLiteral("A"));  // the only "D"
        verifyGrouping(grouped, source, 1);
        QVERIFY(!groupD.isValid());
        source.setData(source.index(0, 0), QStringLiteral("E"));
        verifyGrouping(grouped, source, 1);
        // An amount changed: the group's sum follows.
        source.setData(source.index(2, 1), 3.335, Qt::EditRole);
        verifyGrouping(grouped, source, 1);

        // Rows removed across groups, then every row of a group.
        source.removeRows(1, 3);
        verifyGrouping(grouped, source, 1);
        source.removeRows(0, 1);
        verifyGrouping(grouped, source, 1);
        source.appendRow(standardRow(QStringLiteral("A"), 0.3));
        verifyGrouping(grouped, source, 1);

        // Regrouped by the amounts: ascending by value (10 last, where the order of texts would put it first).
        source.appendRow(standardRow(QStringLiteral("B"), 10.0));
        grouped.setGroupColumn(1);
        QCOMPARE(grouped.rowCount(), source.rowCount());
        for (int group = 1; group < grouped.rowCount(); ++group)
            QVERIFY(grouped.index(0, 1, grouped.index(group - 1, 0)).data(Qt::EditRole).toDouble() <
                    grouped.index(0, 1, grouped.index(group, 0)).data(Qt::EditRole).toDouble());
        source.setRowCount(0);
        QCOMPARE(grouped.rowCount(), 0);
    }

    void footerCellsFollowTheColumns()
    {
        TMemTable table;
        fill(table);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new QTableView;
        view->setModel(&table);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        auto* footer = new TGridFooter(view);
        footer->setSumColumns({2, 3});
        layout->addWidget(view);
        layout->addWidget(footer);
        window.resize(700, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Each cell spans its column as the view places it (the row header to its left included).
        const auto checkAligned = [&] {
            for (int column = 0; column < table.columnCount(); ++column) {
                if (view->isColumnHidden(column)) {
                    QVERIFY(footer->cellRect(column).isEmpty());
                    continue;
                }
                const QPoint left = view->viewport()->mapTo(&window, QPoint(view->columnViewportPosition(column), 0));
                const QRect cell = footer->cellRect(column);
                QCOMPARE(cell.left(), footer->mapFrom(&window, left).x());
                QCOMPARE(cell.width(), view->columnWidth(column));
                QCOMPARE(cell.height(), footer->height());
            }
        };
        checkAligned();
        QVERIFY(footer->cellRect(0).left() > 0);  // after the row numbers

        // The footer paints itself again when a column is resized (and only the footer shows its cells).
        PaintCounter paints(footer);
        QCoreApplication::processEvents();
        const int paintsBefore = paints.count;
        const int before = footer->cellRect(2).left();
        view->setColumnWidth(1, view->columnWidth(1) + 80);
        checkAligned();
        QCOMPARE(footer->cellRect(2).left(), before + 80);
        QTRY_VERIFY(paints.count > paintsBefore);

        view->hideColumn(0);
        checkAligned();
        QCOMPARE(footer->cellText(0), QString());
        QCOMPARE(footer->cellText(1), QStringLiteral("Total"));  // the caption goes to the first visible column
        view->hideColumn(2);
        checkAligned();
        QVERIFY(footer->cellRect(2).isEmpty());

        view->showColumn(2);
        view->horizontalHeader()->moveSection(3, 1);  // "Valor IR" second
        checkAligned();
        QVERIFY(footer->cellRect(3).right() < footer->cellRect(1).left());

        view->setColumnWidth(1, 600);
        QScrollBar* scroll = view->horizontalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);  // the view lays itself out again on its next turn
        const int unscrolled = footer->cellRect(2).left();
        QCoreApplication::processEvents();
        const int paintsBeforeScroll = paints.count;
        scroll->setValue(scroll->maximum());
        checkAligned();
        QCOMPARE(footer->cellRect(2).left(), unscrolled - scroll->maximum());
        QTRY_VERIFY(paints.count > paintsBeforeScroll);

        // Another model for the view, with as many columns: the totals are its own and follow its changes.
        QStandardItemModel other(2, table.columnCount());
        other.setData(other.index(0, 2), 0.1);
        other.setData(other.index(1, 2), 0.2);
        view->setModel(&other);
        QCOMPARE(footer->sumCents(2), 30LL);
        QCoreApplication::processEvents();
        const int paintsBeforeEdit = paints.count;
        other.setData(other.index(0, 2), 1.005);
        QCOMPARE(footer->sumCents(2), 121LL);
        QCOMPARE(footer->cellText(2), QStringLiteral("1,21"));
        QTRY_VERIFY(paints.count > paintsBeforeEdit);  // shown, not only computed
    }

    void leftAndRightCollapseAndExpandAGroup()
    {
        TMemTable table;
        fill(table);
        TGroupedTableModel grouped;
        grouped.setSourceModel(&table);
        QTreeView tree;
        tree.setModel(&grouped);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        tree.setFocus();
        const QModelIndex beta = grouped.index(4, 0);
        tree.setCurrentIndex(beta);
        QVERIFY(!tree.isExpanded(beta));

        QTest::keyClick(&tree, Qt::Key_Right);
        QVERIFY(tree.isExpanded(beta));
        QTest::keyClick(&tree, Qt::Key_Left);
        QVERIFY(!tree.isExpanded(beta));

        // From a line, Left goes up to its group, and a second Left closes it.
        QTest::keyClick(&tree, Qt::Key_Right);
        QTest::keyClick(&tree, Qt::Key_Down);
        QCOMPARE(tree.currentIndex().parent(), beta);
        QTest::keyClick(&tree, Qt::Key_Left);
        QCOMPARE(tree.currentIndex(), beta);
        QTest::keyClick(&tree, Qt::Key_Left);
        QVERIFY(!tree.isExpanded(beta));
    }
};

QTEST_MAIN(FormsGrouping)
#include "forms_grouping_test.moc"
