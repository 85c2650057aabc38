// Parts of the screen framework that need no database: numeric edit, statement edits, filter building,
// spreadsheet export read back with real readers, languages, the base report's header lines.
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "FormsTestSupport.h"
#include "forms/CompoundFileWriter.h"
#include "forms/FilterBuilder.h"
#include "forms/GridExport.h"
#include "forms/GridLocalizer.h"
#include "forms/LanguageDispatcher.h"
#include "forms/SqlClauses.h"
#include "forms/TF_Relatorio_Default5.h"
#include "forms/TNumEdit.h"
#include "forms/XlsWorkbookWriter.h"

using namespace kalvo::forms;
using kalvo::forms::test::ScriptedMessages;
using kalvo::forms::test::TextRecorder;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Runs a Python script with the interpreter named by KALVO_SPREADSHEET_READER, so exported files
// are judged by xlrd and openpyxl and not by the code that wrote them. The extension is lowercased
// first, so "dados.XLS" goes to xlrd. Integers from openpyxl are turned into floats because xlrd
// returns floats; both formats then print "number:1.0" and can share one expected text.
QString readBack(const QString& path)
{
    // Prints one line per row: cells separated by '|', each as type:value, in the reader's own types.
    const QString script = QStringLiteral(R"PY(
import sys
path = sys.argv[1]
if path.lower().endswith('.xls'):
    import xlrd
    book = xlrd.open_workbook(path)
    sh = book.sheet_by_index(0)
    names = {0: 'empty', 1: 'text', 2: 'number', 3: 'date', 4: 'bool'}
    for r in range(sh.nrows):
        cells = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            v = cell.value
            if cell.ctype == 3:
                v = xlrd.xldate.xldate_as_datetime(v, book.datemode).strftime('%Y-%m-%d %H:%M:%S')
            elif cell.ctype == 4:
                v = bool(v)
            cells.append('%s:%s' % (names.get(cell.ctype, '?'), v))
        print('|'.join(cells))
else:
    import openpyxl, datetime
    sh = openpyxl.load_workbook(path).worksheets[0]
    for row in sh.iter_rows():
        cells = []
        for cell in row:
            v = cell.value
            if v is None: t = 'empty'; v = ''
            elif isinstance(v, bool): t = 'bool'
            elif isinstance(v, (int, float)): t = 'number'; v = float(v)
            elif isinstance(v, datetime.datetime): t = 'date'; v = v.strftime('%Y-%m-%d %H:%M:%S')
            else: t = 'text'
            cells.append('%s:%s' % (t, v))
        print('|'.join(cells))
)PY");
    QProcess p;
    // With -c the script text is passed as an argument, so no script file is needed, and the path
    // arrives as sys.argv[1].
    p.start(QStringLiteral(KALVO_SPREADSHEET_READER), {QStringLiteral("-c"), script, path});
    p.waitForFinished(120000);
    // An uncaught Python exception ends the process with a non-zero code. Returning its traceback
    // as the result makes the caller's comparison fail and print the reason.
    if (p.exitCode() != 0)
        return QStringLiteral("ERRO: ") + QString::fromUtf8(p.readAllStandardError());
    // print ends the last row with a newline. Trimming it keeps a later split on '\n' from
    // yielding an extra empty row.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Small sheet with text, number, date and boolean columns, used by the read-back and the
// unwritable-path tests. The expected lines in spreadsheetsReadBackWithNativeTypes repeat these
// values, so change both together.
SheetData sampleSheet()
{
    SheetData s;
    s.name = QStringLiteral("Serviços");
    s.headers = {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Valor"), QStringLiteral("Data"),
                 QStringLiteral("Ativo")};
    // 2.675 has three decimals, so a writer that rounded to two would be noticed. The midnight
    // time checks that a date with no time part still reads back as a date.
    s.rows.push_back({1.0, QStringLiteral("Ação d'água"), 2.675, QDateTime(QDate(2024, 1, 31), QTime(0, 0)), true});
    // The invalid QVariant has to become an empty cell, not an empty text. The other values add a
    // negative number, a time of day down to the seconds, and false.
    s.rows.push_back({2.0, QVariant(), -10.5, QDateTime(QDate(2023, 9, 1), QTime(13, 45, 10)), false});
    return s;
}

}  // namespace

// Qt Test runs these private slots in the order of declaration. A slot ending in _data fills a
// table, and the slot with the same name without that ending runs once per table row, fetching its
// columns by name with QFETCH; a column name must therefore match in both. LanguageDispatcher and
// GridLocalizer are reached through instance(), so what a test sets there outlives it and has to
// be put back before the test ends.
class FormsUnits : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test. The default locale must be set before widgets
    // are created, because the expected texts use a decimal comma and grouping points whatever the
    // machine's own settings are.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void numEditReadsValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "1234,5" << 1234.5;
        QTest::newRow("grouped") << "1.234,56" << 1234.56;
        QTest::newRow("negative") << "-12" << -12.0;
        // The first comma is the decimal separator and the later one is dropped, so the digits
        // read as 1,23.
        QTest::newRow("second separator ignored") << "1,2,3" << 1.23;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters dropped") << "R$ 7,5" << 7.5;
    }
    // The separator is passed in, so these rows do not depend on the default locale. With ',' as
    // separator the points in "1.234,56" are skipped, which leaves 1234,56.
    void numEditReadsValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(TNumEdit::parse(text, QLatin1Char(',')), value);
    }

    void numEditTyping_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");       // -1: whole text selected
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // A minus typed after the digits is not inserted at the caret: it flips the sign of the
        // whole number. Typing it again flips it back, as the next row shows.
        QTest::newRow("minus makes negative") << 0 << "12" << 2 << "-" << "-12";
        QTest::newRow("minus twice back") << 0 << "12" << 2 << "--" << "12";
        // With the whole text selected, the minus replaces it instead of flipping the sign, so the
        // user can start a new negative number.
        QTest::newRow("minus replaces selection") << 2 << "12,00" << -1 << "-" << "-";
        QTest::newRow("no separator without decimals") << 0 << "12" << 2 << "," << "12";
        QTest::newRow("point becomes comma") << 2 << "12" << 2 << ".5" << "12,5";
        // The caret starts before the 1. The comma is not inserted again but moves the caret
        // behind the existing one, giving 1,|5, and the 7 then lands there: 1,75.
        QTest::newRow("second separator moves caret") << 2 << "1,5" << 0 << ",7" << "1,75";
        QTest::newRow("letter refused") << 2 << "12" << 2 << "a" << "12";
        // Accepting the 9 at position 0 would give "9-12", which is no number.
        QTest::newRow("digit before minus refused") << 2 << "-12" << 0 << "9" << "-12";
        QTest::newRow("minus at start of negative allowed") << 2 << "-12" << 0 << "-" << "12";
    }
    // Each row sets up a text and a caret, types, and compares the raw text left in the edit.
    void numEditTyping()
    {
        QFETCH(int, decimals);
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The edit is given a parent window that is shown, since a widget can only hold keyboard
        // focus inside a visible window.
        QWidget host;
        TNumEdit edit(&host);
        edit.setDecimals(decimals);
        host.show();
        edit.setFocus();
        // The text goes in before the caret is placed, because QLineEdit::setText clears the
        // selection and moves the cursor to the end.
        edit.setText(start);
        if (caret < 0)
            edit.selectAll();
        else
            edit.setCursorPosition(caret);
        // keyClicks sends a press and a release for each character, so the edit's key handling
        // decides what is accepted. Calling setText with the result would bypass those rules.
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), expected);
    }

    // The edit is neither shown nor focused here, so it displays the formatted form: two decimals
    // and, unless switched off, grouping points.
    void numEditShowsFormattedWithoutFocus()
    {
        TNumEdit edit;
        edit.setValue(1234567.891);
        QCOMPARE(edit.text(), QStringLiteral("1.234.567,89"));
        edit.setShowSeparator(false);
        QCOMPARE(edit.text(), QStringLiteral("1234567,89"));
        // The value read back is the rounded one, 1234567.89, and not the 1234567.891 that was
        // set. QCOMPARE's tolerance for doubles is far smaller than this difference of 0.001.
        QCOMPARE(edit.value(), 1234567.89);
    }

    // Each sort is fed the result of the previous one, as happens when a user clicks one column
    // after another. The new order section must replace the old one, leave the where section
    // alone, quote the column name, and add a direction only if one is given.
    void sortLeavesOneOrderSection()
    {
        std::vector<std::string> sql = {"select * from t", "/* Clausula WHERE */", "where a = 1"};
        sql = SqlClauses::sortedBy(sql, "NOME", "", false);
        sql = SqlClauses::sortedBy(sql, "VALOR", "DESC", false);
        const std::vector<std::string> expected = {"select * from t", "/* Clausula WHERE */", "where a = 1",
                                                   "/* Clausula ORDER BY */", "ORDER BY \"VALOR\" DESC"};
        QCOMPARE(sql, expected);
        // Without a where marker the list template adds one, once.
        std::vector<std::string> plain = SqlClauses::sortedBy({"select * from t"}, "A", "", false);
        // The input now already holds the where marker added by the first sort, so this call shows
        // that it is not added a second time.
        plain = SqlClauses::sortedBy(plain, "B", "", false);
        QCOMPARE(std::count(plain.begin(), plain.end(), std::string("/* Clausula WHERE */")), 1);
        QCOMPARE(plain.back(), std::string("ORDER BY \"B\""));
    }

    // The condition belongs directly after the where marker and before the order marker. The
    // second call must drop the first condition and keep the existing sort.
    void searchConditionReplacesPrevious()
    {
        std::vector<std::string> sql = {"SELECT * FROM (", "x", ") PESQUISA", "/* Clausula WHERE */",
                                        "/* Clausula ORDER BY */", "ORDER BY \"N\""};
        sql = SqlClauses::withSearchCondition(sql, "WHERE A LIKE :p");
        sql = SqlClauses::withSearchCondition(sql, "WHERE B = :p");
        const std::vector<std::string> expected = {"SELECT * FROM (", "x", ") PESQUISA", "/* Clausula WHERE */",
                                                   "WHERE B = :p", "/* Clausula ORDER BY */", "ORDER BY \"N\""};
        QCOMPARE(sql, expected);
    }

    void filterLines_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("valor1");
        QTest::addColumn<QString>("valor2");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("bound");
        // The column kind travels through the table as a plain int, which QFETCH can read without
        // a metatype declaration. filterLines casts it back to the enum.
        const int text = int(DatasetModel::ColumnKind::Text), num = int(DatasetModel::ColumnKind::Number),
                  date = int(DatasetModel::ColumnKind::DateTime);
        // Spaces around the value are trimmed, and the apostrophe stays as typed because the value
        // is bound as a parameter and not written into the SQL.
        QTest::newRow("igual texto") << "IGUAL" << " O'Brien " << "" << text << "  \"C\" = :kalvo_filtro_1" << "O'Brien";
        // The operator adds a % on both sides and the typed one is kept, so "50%" is bound as
        // "%50%%".
        QTest::newRow("contendo") << "CONTENDO" << "50%" << "" << text << "  \"C\" LIKE :kalvo_filtro_1" << "%50%%";
        QTest::newRow("iniciado") << "INICIADO" << "AB" << "" << text << "  \"C\" LIKE :kalvo_filtro_1" << "AB%";
        QTest::newRow("finalizado") << "FINALIZADO" << "AB" << "" << text << "  \"C\" LIKE :kalvo_filtro_1" << "%AB";
        // The decimal comma typed by the user becomes a real number, so the bound value prints
        // with a point.
        QTest::newRow("maior numero") << "MAIOR" << "10,5" << "" << num << "  \"C\" > :kalvo_filtro_1" << "10.5";
        QTest::newRow("entre datas") << "ENTRE" << "01/02/2024" << "29/02/2024" << date
                                     << "  \"C\" BETWEEN :kalvo_filtro_1 AND :kalvo_filtro_2" << "2024-02-01 00:00:00";
        // The list is split at the commas and each item gets its own numbered parameter, with the
        // space before the 2 making no difference. The bound column only checks the first
        // parameter, here 1.
        QTest::newRow("dentro") << "DENTRO" << "1, 2,3" << "" << num
                                << "  \"C\" IN (:kalvo_filtro_1, :kalvo_filtro_2, :kalvo_filtro_3)" << "1";
        // This operator takes no value, so the empty bound column tells filterLines to expect no
        // parameters.
        QTest::newRow("nulo") << "NULO" << "" << "" << text << "  \"C\" IS NULL" << "";
    }
    void filterLines()
    {
        QFETCH(QString, operador);
        QFETCH(QString, valor1);
        QFETCH(QString, valor2);
        QFETCH(int, kind);
        QFETCH(QString, line);
        QFETCH(QString, bound);
        // The input already carries an old condition and a sort. Building must replace the first
        // and keep the second. The callback ignores the column name and reports the kind given by
        // the row.
        const auto r = FilterBuilder::build({"select * from t", "/* Clausula WHERE */", "WHERE old = 1",
                                             "/* Clausula ORDER BY */", "ORDER BY \"C\""},
                                            {{QStringLiteral("E"), QStringLiteral("C"), operador, valor1, valor2}},
                                            [&](const QString&) { return DatasetModel::ColumnKind(kind); });
        QVERIFY(r.outcome == FilterBuilder::Outcome::Ok);
        const std::vector<std::string> expected = {"select * from t", "/* Clausula WHERE */", "WHERE ",
                                                   line.toStdString(), "/* Clausula ORDER BY */", "ORDER BY \"C\""};
        QCOMPARE(r.lines, expected);
        // The check query gets a condition that is false for every row, so running it can test the
        // SQL without fetching data. It is joined with AND here because a condition precedes it.
        QCOMPARE(r.checkLines.back(), std::string("AND 1 = 0"));
        // at() throws if the parameter name is missing, so a wrongly numbered parameter also fails
        // the test.
        if (!bound.isEmpty())
            QCOMPARE(QString::fromStdString(r.params.at("kalvo_filtro_1").asString()), bound);
        else
            QVERIFY(r.params.empty());
    }

    void filterRefusesBadInput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("outcome");
        // The text has the right layout but February has no 31st day, so it must be refused and
        // not rolled over into March.
        QTest::newRow("date not parsed") << int(DatasetModel::ColumnKind::DateTime) << "31/02/2024" << int(FilterBuilder::Outcome::BadDate);
        // A valid date in year-first order is refused too: the accepted layout is day/month/year,
        // as in the "entre datas" row of filterLines_data.
        QTest::newRow("date other format") << int(DatasetModel::ColumnKind::DateTime) << "2024-02-01" << int(FilterBuilder::Outcome::BadDate);
        QTest::newRow("text in number") << int(DatasetModel::ColumnKind::Number) << "abc" << int(FilterBuilder::Outcome::BadValue);
    }
    void filterRefusesBadInput()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(int, outcome);
        const auto r = FilterBuilder::build({"select * from t"}, {{"E", "C", "IGUAL", value, ""}},
                                            [&](const QString&) { return DatasetModel::ColumnKind(kind); });
        QCOMPARE(int(r.outcome), outcome);
    }

    // With an empty criteria list the marker, the WHERE and the old condition all go. A WHERE left
    // behind with nothing after it would be invalid SQL.
    void filterWithoutCriteriaRemovesPreviousSection()
    {
        const auto r = FilterBuilder::build({"select * from t", "/* Clausula WHERE */", "WHERE ", "  \"A\" = :kalvo_filtro_1"},
                                            {}, [](const QString&) { return DatasetModel::ColumnKind::Text; });
        QCOMPARE(r.lines, std::vector<std::string>{"select * from t"});
        // No condition remains to join to, so the false condition brings its own WHERE instead of
        // the AND seen in filterLines.
        QCOMPARE(r.checkLines.back(), std::string("WHERE 1 = 0"));
    }

    void spreadsheetsReadBackWithNativeTypes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "dados.xlsx";
        // The upper-case extension checks that exportSheet picks the format without regard to
        // case.
        QTest::newRow("xls") << "dados.XLS";
    }
    void spreadsheetsReadBackWithNativeTypes()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        exportSheet(path, sampleSheet());
        const QStringList rows = readBack(path).split(QLatin1Char('\n'));
        // One header row plus the two data rows of sampleSheet.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], QStringLiteral("text:Código|text:Nome|text:Valor|text:Data|text:Ativo"));
        QCOMPARE(rows[1], QStringLiteral("number:1.0|text:Ação d'água|number:2.675|date:2024-01-31 00:00:00|bool:True"));
        QCOMPARE(rows[2], QStringLiteral("number:2.0|empty:|number:-10.5|date:2023-09-01 13:45:10|bool:False"));
    }

    void largeXlsNeedsExtraFatSectors()
    {
        // ~60,000 rows of numbers make a stream that needs more FAT sectors than the header can list.
        SheetData s;
        s.headers = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
        for (int r = 0; r < 60000; ++r) {
            std::vector<QVariant> row;
            // Each cell holds a different number, row * 10 + column, so misplaced data cannot pass
            // for the right data. The last cell is 59999 * 10 + 9 = 599999.
            for (int c = 0; c < 10; ++c)
                row.push_back(double(r * 10 + c));
            s.rows.push_back(row);
        }
        const QByteArray bytes = XlsWorkbookWriter::build(s);
        // The header has room for 109 FAT sectors, each with 128 entries for sectors of 512 bytes,
        // which covers 7,143,424 bytes. A smaller file would not reach the code under test, so
        // this guards the row count chosen above.
        QVERIFY(bytes.size() > 109 * 128 * 512);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grande.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QString out = readBack(path);
        // Only the last row is compared. It lies near the far end of the stream, where a reader
        // must have followed the additional FAT sectors. The failure message is cut to 200
        // characters because the full output has 60,001 lines.
        QVERIFY2(out.endsWith(QStringLiteral("number:599990.0|number:599991.0|number:599992.0|number:599993.0|number:599994.0|"
                                             "number:599995.0|number:599996.0|number:599997.0|number:599998.0|number:599999.0")),
                 qPrintable(out.right(200)));
        // An .xls sheet holds at most 65,536 rows. With the header this makes 65,537, one too
        // many, and the writer must throw rather than drop a row.
        s.rows.resize(65536);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, XlsWorkbookWriter::build(s));
    }

    // Each block is one use of the export. ScriptedMessages stands in for the dialogs: saveAs
    // supplies the chosen file name, answer the reply to a question, and texts() lists the
    // messages shown. A new object per block keeps the records of one case out of the next.
    void exportGridAsksAndReports()
    {
        QStandardItemModel model(2, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                model.setData(model.index(r, c), double(r + c));
        QTableView view;
        view.setModel(&model);
        // Column B is hidden for the whole test, which is why the exported file read back below
        // holds column A alone.
        view.setColumnHidden(1, true);
        QTemporaryDir dir;

        {   // name typed without extension: default extension "Null", refused
            ScriptedMessages msgs;
            msgs.saveAs(dir.filePath(QStringLiteral("semextensao")));
            try {
                ExportGridToExcel(&view);
                QFAIL("export without a supported extension must fail");
            } catch (const std::runtime_error& e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Extensão de arquivo não suportada!"));
            }
            QCOMPARE(msgs.saveRequests.at(0).caption, QStringLiteral("Exportar dados do grid"));
            QCOMPARE(msgs.saveRequests.at(0).defaultSuffix, QStringLiteral("Null"));
            // The refusal must come before a file is created under the completed name.
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("semextensao.Null"))));
        }
        const QString target = dir.filePath(QStringLiteral("grid.xlsx"));
        {   // a new file: written, then the completion message; hidden columns stay out
            ScriptedMessages msgs;
            msgs.saveAs(target);
            ExportGridToExcel(&view);
            QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Exportação do grid concluída.")});
            // The model holds row + column, so the visible column 0 gives 0 and 1 below its
            // header.
            QCOMPARE(readBack(target), QStringLiteral("text:A\nnumber:0.0\nnumber:1.0"));
        }
        {   // existing file, answer No: untouched, nothing else asked
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The content is deliberately no workbook, so a rewrite by the export would be
            // noticed.
            f.write("antigo");
            f.close();
            ScriptedMessages msgs;
            msgs.saveAs(target);
            msgs.answer(QMessageBox::No);
            ExportGridToExcel(&view);
            // The question is the only text recorded: after No, the completion message must not
            // appear.
            QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Arquivo já existe. Deseja substituí-lo?")});
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("antigo"));
        }
        {   // cancelled dialog: silent
            // No file name is scripted, which counts as the user cancelling the save dialog.
            ScriptedMessages msgs;
            ExportGridToExcel(&view);
            QVERIFY(msgs.shown().empty());
        }
    }

    void exportToUnwritablePathFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << "x.xlsx";
        QTest::newRow("xls") << "x.xls";
    }
    void exportToUnwritablePathFails()
    {
        QFETCH(QString, name);
        // The parent folder does not exist, so the file cannot be created in either format.
        const QString path = QStringLiteral("/nonexistent-folder-kalvo/") + name;
        try {
            exportSheet(path, sampleSheet());
            QFAIL("writing into a missing folder must fail");
        } catch (const std::runtime_error& e) {
            // Only the start of the message is compared, which leaves its ending free to carry
            // details.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Não foi possível gravar o arquivo")), e.what());
        }
        QVERIFY(!QFile::exists(path));
    }

    void reportHeaderLinesPushTheBodyDown()
    {
        // A report whose body is one marker at its top: the label/value lines sit under the title in two
        // columns, values aligned after each column's widest label, and the body starts below them.
        class Marker : public TF_Relatorio_Default5 {
        public:
            int pageCount() const override { return 1; }

        protected:
            // top arrives in millimetres and k is device units per millimetre. The marker's
            // baseline sits 3 mm below the top of the body, an offset the position checks below
            // rely on.
            void paintBody(QPainter& p, int, double top, double, double k) override
            {
                p.drawText(QPointF(0, (top + 3) * k), QStringLiteral("CORPO"));
            }
        };
        // A fixed print time keeps both pages independent of the clock.
        const QDateTime printedAt(QDate(2026, 3, 2), QTime(10, 0));
        // A report without header lines is painted first as the reference for where the body
        // normally starts.
        Marker plain;
        TextRecorder without;
        {
            // The painter lives in its own block because its destructor ends painting on the
            // recorder before the recorded items are read.
            QPainter painter(&without);
            plain.paintPage(painter, 1, without.unitsPerMm(), printedAt);
        }
        Marker report;
        report.setTitle(QStringLiteral("Apuração Reinf - Protocolos de Autorização"));
        using Column = TF_Relatorio_Default5::HeaderColumn;
        // The 200 extra letters make this value far wider than half the page, which forces it to
        // be shortened.
        report.addHeaderLine(Column::Left, QStringLiteral("Empresa:"), QStringLiteral("COMÉRCIO SÃO JOÃO LTDA ") +
                                                                           QString(200, QLatin1Char('X')));
        report.addHeaderLine(Column::Left, QStringLiteral("Apuração:"), QStringLiteral("42"));
        report.addHeaderLine(Column::Left, QStringLiteral("Período:"), QStringLiteral("Março de 2026"));
        report.addHeaderLine(Column::Right, QStringLiteral("Usuário Fechamento:"), QStringLiteral("MARIA"));
        report.addHeaderLine(Column::Right, QStringLiteral("Data Fechamento:"), QStringLiteral("02/03/2026"));
        TextRecorder page;
        {
            QPainter painter(&page);
            report.paintPage(painter, 1, page.unitsPerMm(), printedAt);
        }
        const double k = page.unitsPerMm();
        // The right column starts at half the band width. Multiplying by k turns millimetres into
        // the units of the recorded positions.
        const double middle = report.bandWidth() / 2 * k;
        const QStringList left = {QStringLiteral("Empresa:"), QStringLiteral("Apuração:"), QStringLiteral("Período:")};
        const QStringList right = {QStringLiteral("Usuário Fechamento:"), QStringLiteral("Data Fechamento:")};
        const auto* title = page.find(report.title());
        const auto* body = page.find(QStringLiteral("CORPO"));
        // find gives a pointer that is null if the text was not painted, so it is checked before
        // the positions are used.
        QVERIFY(title && body);
        double lastLine = 0;
        for (const bool isLeft : {true, false}) {
            const QStringList& column = isLeft ? left : right;
            for (int i = 0; i < column.size(); ++i) {
                const auto* label = page.find(column[i]);
                QVERIFY2(label, qPrintable(column[i]));
                QVERIFY(label->pos.y() > title->pos.y());
                // The marker's baseline is 3 mm below the body's top, so a label may reach at most
                // 1 mm below that top.
                QVERIFY(label->pos.y() < body->pos.y() - 2 * k);
                QVERIFY(isLeft ? label->pos.x() < 1 : std::abs(label->pos.x() - middle) < 1);
                // Lines of a column must run downwards in the order in which they were added.
                if (i > 0)
                    QVERIFY(label->pos.y() > page.find(column[i - 1])->pos.y());
                lastLine = std::max(lastLine, label->pos.y());
            }
        }
        // Both columns begin on the same line, although the right one has fewer lines.
        QCOMPARE(page.find(QStringLiteral("Usuário Fechamento:"))->pos.y(), page.find(QStringLiteral("Empresa:"))->pos.y());
        const auto* apuracao = page.find(QStringLiteral("42"));
        const auto* periodo = page.find(QStringLiteral("Março de 2026"));
        QVERIFY(apuracao && periodo);
        QCOMPARE(apuracao->pos.x(), periodo->pos.x());  // values aligned after the widest label
        QVERIFY(apuracao->pos.x() > page.find(QStringLiteral("Apuração:"))->pos.x());
        QCOMPARE(page.find(QStringLiteral("MARIA"))->pos.x(), page.find(QStringLiteral("02/03/2026"))->pos.x());
        // The long company name is cut short of the right column.
        const auto company = std::find_if(page.items().begin(), page.items().end(), [](const TextRecorder::Item& item) {
            return item.text.startsWith(QStringLiteral("COMÉRCIO SÃO JOÃO LTDA"));
        });
        QVERIFY(company != page.items().end());
        // U+2026 is the ellipsis character that marks the cut.
        QVERIFY(company->text.endsWith(QChar(0x2026)));
        QFont valueFont;
        valueFont.setPointSizeF(9);
        // The width is measured against the recorder as paint device, so it is in the same units
        // as pos. Start plus width must end before the right column begins.
        QVERIFY(company->pos.x() + QFontMetricsF(valueFont, &page).horizontalAdvance(company->text) < middle);
        // The body moved down by what the lines take; without lines it starts where it always did.
        const auto* plainBody = without.find(QStringLiteral("CORPO"));
        QVERIFY(plainBody);
        QVERIFY(body->pos.y() > lastLine);
        // The longer column has three lines, and each must take at least 4 mm: the body moves down
        // by 12 mm or more.
        QVERIFY(body->pos.y() - plainBody->pos.y() >= 3 * 4 * k);
        // Without lines the body starts at 22 mm, which puts the marker's baseline at 25 mm. A
        // change to the base layout that moves this start has to update the number here.
        QCOMPARE(plainBody->pos.y(), (22.0 + 3) * k);
    }

    // The active language is shared by the whole process. The test ends its switching with
    // Portuguese, so later tests find the source texts again.
    void languageSwitchesModuleAndQtTexts()
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        LanguageDispatcher& lang = LanguageDispatcher::instance();
        lang.setActiveLanguage(LanguageDispatcher::Spanish);
        QCOMPARE(QCoreApplication::translate("kalvo::forms::TF_EntryGrid5", "&Novo"), QStringLiteral("&Nuevo"));
        // This text belongs to a context of Qt itself, so it shows that Qt's own translations are
        // switched together with the module's. Without them translate would return "Cancel"
        // unchanged.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        lang.setActiveLanguage(LanguageDispatcher::English);
        QCOMPARE(QCoreApplication::translate("kalvo::forms::TF_EntryGrid5", "&Novo"), QStringLiteral("&New"));
        lang.setActiveLanguage(LanguageDispatcher::Portuguese);
        // The source texts are Portuguese, so going back must remove the English translation and
        // give the key itself.
        QCOMPARE(QCoreApplication::translate("kalvo::forms::TF_EntryGrid5", "&Novo"), QStringLiteral("&Novo"));
        QCOMPARE(LanguageDispatcher::languageFromParameter(QStringLiteral("2")), 2);
        // A parameter that is not a number, or a number outside the known languages as in the next
        // line, falls back to 1.
        QCOMPARE(LanguageDispatcher::languageFromParameter(QStringLiteral("x")), 1);
        QCOMPARE(LanguageDispatcher::languageFromParameter(QStringLiteral("7")), 1);
    }

    void gridTranslationFileUsesSecondLanguage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two sections, so the second one is used. The spaces around the equals sign in the last
        // line must not end up in the key or the value.
        f.write("[Portuguese]\nNome=Nome\n[Spanish]\nNome=Nombre\nValor = Importe\n");
        f.close();
        GridLocalizer& loc = GridLocalizer::instance();
        QVERIFY(loc.load(path));
        QCOMPARE(loc.languageName(), QStringLiteral("Spanish"));
        QCOMPARE(loc.text(QStringLiteral("Nome")), QStringLiteral("Nombre"));
        QCOMPARE(loc.text(QStringLiteral("Valor")), QStringLiteral("Importe"));
        // A key that is absent from the chosen section comes back unchanged.
        QCOMPARE(loc.text(QStringLiteral("Outro")), QStringLiteral("Outro"));
        // The same path is written again with other content, so the second load must read the file
        // anew and replace the Spanish texts.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[English]\nNome=Name\n");
        f.close();
        QVERIFY(loc.load(path));  // a file with one language uses that one
        QCOMPARE(loc.text(QStringLiteral("Nome")), QStringLiteral("Name"));
        // The localizer is a shared instance, so its texts are dropped here. Afterwards a key is
        // returned as it is.
        loc.clear();
        QCOMPARE(loc.text(QStringLiteral("Nome")), QStringLiteral("Nome"));
    }
};

// Supplies main with a QApplication, which the widgets in these tests need. The .moc file is
// included after it because a class with Q_OBJECT declared in a .cpp file needs its generated code
// compiled in that same file.
QTEST_MAIN(FormsUnits)
#include "forms_units_test.moc"
