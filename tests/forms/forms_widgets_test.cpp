// The screen framework's look-up and grid pieces driven through the keyboard and the mouse: the look-up combo
// bound through a QDataWidgetMapper, the edit with an ellipsis button, the pop-up of long texts in a grid and
// the display formats of grid columns.
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include "forms/DisplayFormat.h"
#include "forms/DisplayFormatDelegate.h"
#include "forms/LanguageDispatcher.h"
#include "forms/TEllipsisEdit.h"
#include "forms/TMemoColumnDelegate.h"
#include "forms/TMemoViewDialog.h"
#include "forms/TLookupCombo.h"

using namespace kalvo::forms;

// Lets the test tables hold the enum in a column, since addColumn and QFETCH store and read values
// by meta type. It stays at global scope because it specialises a Qt template, which cannot be
// done inside the unnamed namespace.
Q_DECLARE_METATYPE(DisplayFormat::Kind)

namespace {

// Sample entries shared by the look-up tests. Key 10 sits in fourth place, so a row index mistaken
// for a key shows up at once, and two texts begin with "Serviços", so a typed prefix can have more
// than one match.
std::vector<TLookupCombo::Entry> naturezas()
{
    return {{QVariant(1), QStringLiteral("Serviços de limpeza")},
            {QVariant(2), QStringLiteral("Locação de mão de obra")},
            {QVariant(3), QStringLiteral("Serviços de vigilância")},
            {QVariant(10), QStringLiteral("Transporte de cargas")}};
}

}  // namespace

// QTest runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name. The tests share the default locale and the
// LanguageDispatcher singleton, so one that switches the language puts Portuguese back.
class FormsWidgets : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before the first test. The fixed default locale keeps results from
    // depending on the machine's regional settings.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // No property name is given to addMapping, so the mapper moves data through the combo's user
    // property. The test walks both rows, then checks that a chosen key and a cleared one each
    // reach the model on submit.
    void lookupKeyBoundThroughMapper()
    {
        QStandardItemModel model(2, 1);
        // The cell holds a qlonglong while the entries hold int keys, so finding the entry has to
        // work across integer types.
        model.setData(model.index(0, 0), QVariant(qlonglong(3)));  // as the database gives it
        model.setData(model.index(1, 0), QVariant());
        QWidget window;
        TLookupCombo combo(&window);
        // Adds the entry that stands for a null key; the second row relies on it to show
        // "(nenhum)".
        combo.setAllowNone(true);
        combo.setEntries(naturezas());
        QDataWidgetMapper mapper;
        mapper.setModel(&model);
        // With manual submission the model changes only when submit() is called, so the checks on
        // the model below see exactly what that call wrote.
        mapper.setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
        mapper.addMapping(&combo, 0);
        window.show();
        // The typing further down needs the keyboard focus, which a window not yet on screen
        // cannot give reliably.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The mapper has no current row until it is moved, so this is the step that first fills
        // the combo.
        mapper.toFirst();
        QCOMPARE(combo.key().toInt(), 3);
        QCOMPARE(combo.currentText(), QStringLiteral("Serviços de vigilância"));
        mapper.toNext();
        QVERIFY(combo.key().isNull());
        QCOMPARE(combo.currentText(), QStringLiteral("(nenhum)"));

        // Choosing on the second row and submitting writes the key, not the text.
        QSignalSpy changes(&combo, &TLookupCombo::keyChanged);
        combo.setFocus();
        // The combo still shows "(nenhum)"; selecting it makes the first typed letter replace it
        // instead of joining it.
        combo.lineEdit()->selectAll();
        QTest::keyClicks(&combo, QStringLiteral("transp"));
        // Six letters are typed but a single change is signalled: "t" already leads to "Transporte
        // de cargas", and the letters after it keep the same entry. The spy was created after the
        // moves between rows, so those are not counted.
        QCOMPARE(combo.key().toInt(), 10);
        QCOMPARE(changes.size(), 1);
        QVERIFY(mapper.submit());
        QCOMPARE(model.data(model.index(1, 0)).toInt(), 10);

        // Back to the first row and cleared: the stored value becomes null.
        mapper.toFirst();
        // Moving the mapper reads the combo again from the model, so the 10 chosen for the other
        // row gives way to the stored 3.
        QCOMPARE(combo.key().toInt(), 3);
        combo.lineEdit()->selectAll();
        // With the whole text selected, one Delete empties the edit, and an empty text stands for
        // the null key.
        QTest::keyClick(&combo, Qt::Key_Delete);
        QVERIFY(combo.key().isNull());
        QVERIFY(mapper.submit());
        QVERIFY(model.data(model.index(0, 0)).isNull());
    }

    // Each row gives what is typed, the key it must select (a null QVariant for no selection) and
    // the text shown once the focus has gone.
    void lookupTypingSelects_data()
    {
        QTest::addColumn<bool>("allowNone");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("shownAfterLeaving");
        QTest::newRow("prefix") << false << "loc" << QVariant(2) << "Locação de mão de obra";
        // Both key 1 and key 3 begin with "Serviços"; the earlier entry wins.
        QTest::newRow("prefix first of several") << false << "serv" << QVariant(1) << "Serviços de limpeza";
        // No entry starts with "vig", so the match comes from within "Serviços de vigilância".
        QTest::newRow("inside, first word skipped") << false << "vig" << QVariant(3) << "Serviços de vigilância";
        QTest::newRow("inside the text") << false << "cargas" << QVariant(10) << "Transporte de cargas";
        QTest::newRow("case ignored") << false << "DE OBRA" << QVariant(2) << "Locação de mão de obra";
        QTest::newRow("no match") << false << "xyz" << QVariant() << "";
        // Even with the none entry available, text that matches nothing ends up empty and not as
        // "(nenhum)", though the key is null in both cases.
        QTest::newRow("no match with none") << true << "xyz" << QVariant() << "";
        QTest::newRow("with none prefix") << true << "tra" << QVariant(10) << "Transporte de cargas";
    }
    // Tab follows the order in which the child widgets were created: before, combo, other.
    // Changing the order of their declarations would break both Tab steps below.
    void lookupTypingSelects()
    {
        QFETCH(bool, allowNone);
        QFETCH(QString, typed);
        QFETCH(QVariant, key);
        QFETCH(QString, shownAfterLeaving);
        QWidget window;
        QLineEdit before(&window);
        TLookupCombo combo(&window);
        QLineEdit other(&window);
        combo.setAllowNone(allowNone);
        combo.setEntries(naturezas());
        // Starts from no selection, so a key found after typing can only come from the typed text.
        combo.setKey(QVariant());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Tab into the combo selects what it shows, so typing replaces it.
        before.setFocus();
        QTest::keyClick(&before, Qt::Key_Tab);
        QVERIFY(combo.hasFocus());
        QTest::keyClicks(&combo, typed);
        // Nullness is compared first because toInt() turns a null key into 0, which would blur
        // "nothing selected" with a real key of 0.
        QCOMPARE(combo.key().isNull(), key.isNull());
        if (!key.isNull())
            QCOMPARE(combo.key().toInt(), key.toInt());
        // What was typed stays while typing; the chosen text comes back once the combo is left.
        QCOMPARE(combo.lineEdit()->text(), typed);
        // Tab leaves the combo; while the list of matches is open the keyboard goes through it.
        QWidget* popup = combo.completer()->popup();
        // An open completer list is a pop-up window that receives the keys, so Tab is sent there
        // when it is visible and to the combo otherwise, the way a real key press would travel.
        QTest::keyClick(popup->isVisible() ? popup : static_cast<QWidget*>(&combo), Qt::Key_Tab);
        // Lets queued events run before the focus and the final text are read.
        QApplication::processEvents();
        QVERIFY(other.hasFocus());
        QCOMPARE(combo.lineEdit()->text(), shownAfterLeaving);
    }

    // Covers two separate promises: the selection survives a refill of the list, and the width
    // hint follows the texts up to a limit.
    void lookupKeepsKeyAcrossNewEntriesAndFitsTheLongestText()
    {
        TLookupCombo combo;
        combo.setEntries(naturezas());
        // A key given as the text "10" finds the entry whose key is the integer 10.
        combo.setKey(QStringLiteral("10"));
        QCOMPARE(combo.currentText(), QStringLiteral("Transporte de cargas"));
        // Created after the first setKey, so the counts below cover only the refill and the
        // unknown key.
        QSignalSpy changes(&combo, &TLookupCombo::keyChanged);
        auto more = naturezas();
        more.push_back({QVariant(11), QStringLiteral("Construção civil")});
        combo.setEntries(more);
        QCOMPARE(combo.key().toInt(), 10);
        // A refill that still contains the current key must be silent, otherwise listeners would
        // take it for a choice by the user.
        QCOMPARE(changes.size(), 0);
        combo.setKey(QVariant(99));  // in no entry
        QVERIFY(combo.key().isNull());
        // The key went from 10 to null, which counts as one change; the rejected 99 is never
        // reported as the key.
        QCOMPARE(changes.size(), 1);

        const QFontMetrics fm = combo.fontMetrics();
        const int shortWidth = combo.sizeHint().width();
        // The hint has to exceed the bare text width, as the frame and the arrow need room too.
        QVERIFY(shortWidth > fm.horizontalAdvance(QStringLiteral("Locação de mão de obra")));
        // A text of 200 wide letters makes the hint grow but not to the full text width, which
        // shows that a limit applies.
        combo.setEntries({{QVariant(1), QString(200, QLatin1Char('M'))}});
        const int capped = combo.sizeHint().width();
        QVERIFY(capped > shortWidth);
        QVERIFY(capped < fm.horizontalAdvance(QString(200, QLatin1Char('M'))));
        // The limit is counted in characters and takes effect on the next sizeHint(), with no need
        // to set the entries again.
        combo.setMaximumTextChars(10);
        QVERIFY(combo.sizeHint().width() < capped);
    }

    void captionsFollowLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("none");
        QTest::addColumn<QString>("pickTip");
        QTest::addColumn<QString>("close");
        QTest::newRow("pt") << int(LanguageDispatcher::Portuguese) << "(nenhum)" << "Pesquisar (F4)" << "Fechar";
        QTest::newRow("es") << int(LanguageDispatcher::Spanish) << "(ninguno)" << "Buscar (F4)" << "Cerrar";
        QTest::newRow("en") << int(LanguageDispatcher::English) << "(none)" << "Search (F4)" << "Close";
    }
    // The widgets are built before the language is switched, so the test proves that existing
    // captions are replaced, not merely that new widgets start out right.
    void captionsFollowLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, none);
        QFETCH(QString, pickTip);
        QFETCH(QString, close);
        TLookupCombo combo;
        combo.setAllowNone(true);
        combo.setEntries(naturezas());
        TEllipsisEdit ellipsis;
        TMemoViewDialog memo(QString(), QStringLiteral("texto"));
        LanguageDispatcher::instance().setActiveLanguage(language);
        // Delivers whatever the switch has posted, so the captions are read after the widgets have
        // reacted.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(memo.closeButton()->text(), close);
        // The none entry comes ahead of the given entries, at index 0. No key was ever set, so it
        // is also the current text in the next check.
        QCOMPARE(combo.itemText(0), none);
        QCOMPARE(combo.currentText(), none);
        QCOMPARE(ellipsis.button()->toolTip(), pickTip);
        // The dispatcher lives as long as the process, and other tests expect Portuguese output
        // without setting it themselves.
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Portuguese);
    }

    // The last column says whether pickRequested must be emitted. The Down and Ctrl+F4 rows pin
    // the modifiers: Down needs Alt, and F4 must come without Ctrl.
    void ellipsisAsksForAPick_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("asked");
        QTest::newRow("click") << "click" << true << true;
        QTest::newRow("F4") << "F4" << true << true;
        QTest::newRow("Alt+Down") << "Alt+Down" << true << true;
        QTest::newRow("Down alone") << "Down" << true << false;
        QTest::newRow("Ctrl+F4") << "Ctrl+F4" << true << false;
        QTest::newRow("click disabled") << "click" << false << false;
        QTest::newRow("F4 disabled") << "F4" << false << false;
    }
    void ellipsisAsksForAPick()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, enabled);
        QFETCH(bool, asked);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QStringLiteral("1001"));
        QWidget window;
        TEllipsisEdit edit(&window);
        // Read-only blocks typing only; the button and the keys must still ask for a pick.
        edit.setReadOnly(true);
        QDataWidgetMapper mapper;
        mapper.setModel(&model);
        mapper.setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
        mapper.addMapping(&edit, 0);
        mapper.toFirst();
        QCOMPARE(edit.text(), QStringLiteral("1001"));
        // The owner answers the request with the value picked.
        QObject::connect(&edit, &TEllipsisEdit::pickRequested, &edit,
                         [&edit] { edit.setText(QStringLiteral("2002")); });
        QSignalSpy requests(&edit, &TEllipsisEdit::pickRequested);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit.setFocus();
        edit.setEnabled(enabled);
        // Keys go to the inner line edit, which is the widget that holds the text.
        QTest::keyClicks(edit.lineEdit(), QStringLiteral("9"));  // read-only: typing changes nothing
        QCOMPARE(edit.text(), QStringLiteral("1001"));
        // The last branch stands for Ctrl+F4, so a new gesture name in the table needs a branch of
        // its own or it will be run as Ctrl+F4.
        if (gesture == QLatin1String("click"))
            QTest::mouseClick(edit.button(), Qt::LeftButton);
        else if (gesture == QLatin1String("F4"))
            QTest::keyClick(edit.lineEdit(), Qt::Key_F4);
        else if (gesture == QLatin1String("Alt+Down"))
            QTest::keyClick(edit.lineEdit(), Qt::Key_Down, Qt::AltModifier);
        else if (gesture == QLatin1String("Down"))
            QTest::keyClick(edit.lineEdit(), Qt::Key_Down);
        else
            QTest::keyClick(edit.lineEdit(), Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(requests.size(), asked ? 1 : 0);
        // Submitting succeeds with or without a pick; the stored value tells them apart, "2002"
        // from the connected handler or the untouched "1001".
        QVERIFY(mapper.submit());
        QCOMPARE(model.data(model.index(0, 0)).toString(), asked ? QStringLiteral("2002") : QStringLiteral("1001"));
    }

    // The rule behind the rows: show the first line that is not blank, and add an ellipsis only if
    // more text follows it. Blank lines on either side count for nothing.
    void memoShownFirstLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one line") << "Evento recebido." << "Evento recebido.";
        QTest::newRow("several lines") << "MS1035 - CNPJ inexistente.\nVerifique o cadastro."
                                       << "MS1035 - CNPJ inexistente. …";
        // The carriage return has to go together with the line feed, or it would remain in the
        // shown text before the ellipsis.
        QTest::newRow("windows line ends") << "Linha um\r\nLinha dois" << "Linha um …";
        QTest::newRow("blank lines before") << "\n  \nSó esta" << "Só esta";
        QTest::newRow("blank lines after") << "Só esta\n\n" << "Só esta";
        QTest::newRow("empty") << "" << "";
    }
    void memoShownFirstLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QTableView view;
        // The view is the parent and so deletes the delegate. No model is needed, as displayText
        // is called directly.
        auto* delegate = new TMemoColumnDelegate(&view);
        QCOMPARE(delegate->displayText(text, QLocale()), shown);
    }

    // Column 1 carries the memo delegate and column 0 does not, so the same gestures there must
    // not open a dialog.
    void memoOpensWholeTextAndClosesWithEscape_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("opens");
        QTest::newRow("double-click") << 1 << "double-click" << true;
        QTest::newRow("Enter") << 1 << "Enter" << true;
        QTest::newRow("Return") << 1 << "Return" << true;
        QTest::newRow("F2") << 1 << "F2" << true;
        QTest::newRow("F2 elsewhere") << 0 << "F2" << false;
        QTest::newRow("double-click elsewhere") << 0 << "double-click" << false;
    }
    void memoOpensWholeTextAndClosesWithEscape()
    {
        QFETCH(int, column);
        QFETCH(QString, gesture);
        QFETCH(bool, opens);
        const QString whole = QStringLiteral("MS0030 - A estrutura do arquivo não confere com o esquema.\n"
                                             "Linha 12: elemento inesperado.\nLinha 40: valor fora do domínio.");
        QStandardItemModel model(2, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("Recibo"), QStringLiteral("Ocorrências")});
        model.setData(model.index(0, 0), QStringLiteral("1.2.0000000000000000001"));
        model.setData(model.index(0, 1), QStringLiteral("Sem ocorrências"));
        model.setData(model.index(1, 0), QStringLiteral("1.2.0000000000000000002"));
        model.setData(model.index(1, 1), whole);
        QTableView view;
        auto* delegate = new TMemoColumnDelegate(&view);
        // The view does not take ownership of a delegate set this way; the parent given above is
        // what frees it.
        view.setItemDelegateForColumn(1, delegate);
        view.setModel(&model);
        view.resize(500, 200);
        QSignalSpy opened(delegate, &TMemoColumnDelegate::memoOpened);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QModelIndex cell = model.index(1, column);
        view.setCurrentIndex(cell);
        view.setFocus();
        if (gesture == QLatin1String("double-click")) {
            const QPoint at = view.visualRect(cell).center();
            // An item view accepts a double click only on the cell that was last pressed, so an
            // ordinary click comes first. Both go to the viewport, whose coordinates visualRect
            // uses.
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
        } else {
            // Anything other than "Enter" or "Return" is treated as F2. Enter is the keypad key
            // and Return the main one; Qt reports them separately, so both are tried.
            const Qt::Key key = gesture == QLatin1String("Enter")    ? Qt::Key_Enter
                                : gesture == QLatin1String("Return") ? Qt::Key_Return
                                                                     : Qt::Key_F2;
            QTest::keyClick(&view, key);
        }
        // The count can be read right after the gesture because opening the dialog does not block;
        // a nested modal loop would hold the test here.
        QCOMPARE(opened.size(), opens ? 1 : 0);
        if (!opens)
            return;
        // The signal carries a plain QDialog pointer, hence the cast. QPointer turns null when the
        // dialog is destroyed, which the last checks depend on.
        QPointer<TMemoViewDialog> dialog = qobject_cast<TMemoViewDialog*>(opened.first().at(0).value<QDialog*>());
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->text(), whole);
        // The title comes from the header label of the memo's column.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ocorrências"));
        QVERIFY(dialog->textView()->isReadOnly());
        // The text is never edited in place and the model keeps it.
        QVERIFY(view.viewport()->findChildren<QLineEdit*>().isEmpty());
        QTest::keyClicks(dialog->textView(), QStringLiteral("xyz"));
        QCOMPARE(dialog->text(), whole);
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        // The clipboard gets all three lines, not the shortened text that the cell displays.
        QCOMPARE(QGuiApplication::clipboard()->text(), whole);
        QTest::keyClick(dialog->textView(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        // Escape hides the dialog at once, but its deletion is deferred. No event loop runs here
        // to carry that out, so the pending deletions are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        QCOMPARE(model.data(model.index(1, 1)).toString(), whole);
    }

    // Each row gives a kind, a language, a raw value and the exact text expected. Null values give
    // an empty text, and values that do not fit the kind come back unchanged.
    void displayFormats_data()
    {
        using K = DisplayFormat::Kind;
        // Typed as int because the table's stream operator checks each value against the declared
        // type of its column.
        constexpr int pt = LanguageDispatcher::Portuguese;
        constexpr int es = LanguageDispatcher::Spanish;
        constexpr int en = LanguageDispatcher::English;
        QTest::addColumn<DisplayFormat::Kind>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money pt") << K::Money << pt << QVariant(1234567.891) << "1.234.567,89";
        QTest::newRow("money es") << K::Money << es << QVariant(1234567.891) << "1.234.567,89";
        QTest::newRow("money en") << K::Money << en << QVariant(1234567.891) << "1,234,567.89";
        // As a double, 2.675 lies slightly below the written number, so rounding the raw binary
        // value would give 2,67. The expected 2,68 requires rounding by the decimal digits.
        QTest::newRow("money half up pt") << K::Money << pt << QVariant(2.675) << "2,68";
        // Halves move away from zero, so -1500.005 becomes -1,500.01 and not -1,500.00.
        QTest::newRow("money negative en") << K::Money << en << QVariant(-1500.005) << "-1,500.01";
        // A value that rounds to zero loses its sign; "-0,00" must not appear.
        QTest::newRow("money small negative to zero") << K::Money << pt << QVariant(-0.001) << "0,00";
        QTest::newRow("money from text") << K::Money << en << QVariant(QStringLiteral("99.5")) << "99.50";
        QTest::newRow("money integer") << K::Money << pt << QVariant(qlonglong(1000)) << "1.000,00";
        QTest::newRow("money not a number") << K::Money << pt << QVariant(QStringLiteral("n/d")) << "n/d";
        QTest::newRow("money null") << K::Money << pt << QVariant() << "";
        // Day, month, year is the order in English as well; the language does not affect dates.
        QTest::newRow("date") << K::Date << en << QVariant(QDate(2026, 3, 5)) << "05/03/2026";
        QTest::newRow("date time") << K::Date << es << QVariant(QDateTime(QDate(2026, 12, 31), QTime(23, 59)))
                                   << "31/12/2026";
        QTest::newRow("date iso text") << K::Date << pt << QVariant(QStringLiteral("2026-01-09")) << "09/01/2026";
        QTest::newRow("date iso text with time") << K::Date << pt << QVariant(QStringLiteral("2026-01-09T10:11:12"))
                                                 << "09/01/2026";
        // A QVariant of type QDate holding no date, unlike the typeless QVariant() used in the
        // other null rows.
        QTest::newRow("date null") << K::Date << pt << QVariant(QMetaType::fromType<QDate>()) << "";
        QTest::newRow("competência from date") << K::Competencia << pt << QVariant(QDate(2026, 2, 17)) << "02/2026";
        QTest::newRow("competência from text") << K::Competencia << en << QVariant(QStringLiteral("2025-11"))
                                               << "11/2025";
        QTest::newRow("competência from day text") << K::Competencia << es << QVariant(QStringLiteral("2025-11-01"))
                                                   << "11/2025";
        // There is no month 13, so the text is returned as it came instead of as "13/2025".
        QTest::newRow("competência month 13") << K::Competencia << pt << QVariant(QStringLiteral("2025-13"))
                                              << "2025-13";
        QTest::newRow("competência null") << K::Competencia << pt << QVariant() << "";
        QTest::newRow("cnpj") << K::Document << pt << QVariant(QStringLiteral("11222333000181"))
                              << "11.222.333/0001-81";
        // Letters are accepted in the 14-character form and turned to upper case.
        QTest::newRow("cnpj alphanumeric") << K::Document << pt << QVariant(QStringLiteral("12abc34501de35"))
                                           << "12.ABC.345/01DE-35";
        QTest::newRow("cnpj already punctuated") << K::Document << en << QVariant(QStringLiteral("11.222.333/0001-81"))
                                                 << "11.222.333/0001-81";
        // A number cannot keep leading zeros: these 13 digits are padded to 14 before the
        // punctuation goes in.
        QTest::newRow("cnpj as number") << K::Document << pt << QVariant(qlonglong(1222333000181LL))
                                        << "01.222.333/0001-81";
        QTest::newRow("cpf") << K::Document << pt << QVariant(QStringLiteral("52998224725")) << "529.982.247-25";
        // Ten digits are padded to 11 and take the shorter form, so the digit count decides which
        // of the two layouts a number gets.
        QTest::newRow("cpf as number") << K::Document << es << QVariant(qlonglong(1234567890)) << "012.345.678-90";
        // Letters are valid only in the 14-character form; 11 characters with a letter stay as
        // they are.
        QTest::newRow("cpf with letter") << K::Document << pt << QVariant(QStringLiteral("5299822472A"))
                                         << "5299822472A";
        QTest::newRow("neither") << K::Document << pt << QVariant(QStringLiteral("123456")) << "123456";
        QTest::newRow("document null") << K::Document << pt << QVariant() << "";
        QTest::newRow("text") << K::Text << en << QVariant(QStringLiteral("Evento")) << "Evento";
        QTest::newRow("text null") << K::Text << en << QVariant() << "";
    }
    void displayFormats()
    {
        QFETCH(DisplayFormat::Kind, kind);
        QFETCH(int, language);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QCOMPARE(DisplayFormat::format(kind, value, language), shown);
        // The grid's delegate writes the same in the active language.
        DisplayFormatDelegate delegate(kind);
        LanguageDispatcher::instance().setActiveLanguage(language);
        // The C locale is passed on purpose-neutral terms: the expected text follows the active
        // language, so the delegate must not format by this argument.
        const QString painted = delegate.displayText(value, QLocale::c());
        // Restored before the comparison, because a failing QCOMPARE returns from the function and
        // would leave the language switched for later tests.
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Portuguese);
        QCOMPARE(painted, shown);
    }

    void displayFormatDelegateStylesTheCell_data()
    {
        QTest::addColumn<DisplayFormat::Kind>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::newRow("money") << DisplayFormat::Kind::Money << QVariant(10.5) << "10,50"
                               << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("document") << DisplayFormat::Kind::Document << QVariant(QStringLiteral("11222333000181"))
                                  << "11.222.333/0001-81" << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("date") << DisplayFormat::Kind::Date << QVariant(QDate(2026, 7, 1)) << "01/07/2026"
                              << int(Qt::AlignLeft | Qt::AlignVCenter);
        // Seconds are cut off, not rounded: 09:05:59 shows as 09:05.
        QTest::newRow("date and time to the minute")
            << DisplayFormat::Kind::DateTime << QVariant(QDateTime(QDate(2026, 7, 1), QTime(9, 5, 59))) << "01/07/2026 09:05"
            << int(Qt::AlignLeft | Qt::AlignVCenter);
        // The date and the time are separated by a space here instead of a "T", and that form must
        // be read too.
        QTest::newRow("date and time from ISO text")
            << DisplayFormat::Kind::DateTime << QVariant(QStringLiteral("2026-12-15 13:57:57")) << "15/12/2026 13:57"
            << int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Checks the option a view would paint from, with no view involved. Probe makes the protected
    // initStyleOption callable. The language is not set here, so "10,50" relies on Portuguese
    // being active.
    void displayFormatDelegateStylesTheCell()
    {
        QFETCH(DisplayFormat::Kind, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        // The style option is what the view paints from.
        struct Probe : DisplayFormatDelegate {
            using DisplayFormatDelegate::DisplayFormatDelegate;
            using DisplayFormatDelegate::initStyleOption;
        };
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), value);
        Probe delegate(kind);
        QStyleOptionViewItem option;
        delegate.initStyleOption(&option, model.index(0, 0));
        QCOMPARE(option.text, text);
        QCOMPARE(int(option.displayAlignment), alignment);
    }
};

// Supplies main() with a QApplication, which the widgets need. Since the class is declared in a
// .cpp, its moc output is included below, after the full declaration.
QTEST_MAIN(FormsWidgets)
#include "forms_widgets_test.moc"
