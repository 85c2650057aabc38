// The data-bound editors of the screen framework, typed through the keyboard: document and phone masks,
// the competência editor, the money editor; the module's message boxes.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "FormsTestSupport.h"
#include "forms/DesktopFileOpener.h"
#include "forms/LanguageDispatcher.h"
#include "forms/MessageDialog.h"
#include "forms/TDocumentEdit.h"
#include "forms/TMoneyEdit.h"
#include "forms/TMonthEdit.h"

using namespace kalvo::forms;

// Sends key presses and clicks, or binds the editors to a model through a QDataWidgetMapper, then
// compares the text shown, the typed value, the change signals and the marks for bad input. Most
// checks are table-driven: a slot ending in _data fills rows and its namesake runs once per row,
// reading them with QFETCH. The active language belongs to one shared LanguageDispatcher, so tests
// that switch it go back to Portuguese before they compare, and a failed row cannot leave its
// language to the next. The two enums are declared as metatypes because they travel through those
// tables.
Q_DECLARE_METATYPE(TDocumentEdit::Kind)
Q_DECLARE_METATYPE(TDocumentEdit::State)

class FormsEditors : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so code that takes the default locale sees the
    // Brazilian one whatever the machine is set to.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // Puts a handler in place of the desktop, so no program is started. An empty string from
    // open() means success; otherwise the result is the reason to show the user.
    void fileOpenedWithTheDesktopsProgramOrTheReasonWhyNot()
    {
        using kalvo::forms::DesktopFileOpener;
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath("retorno.xml");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<Reinf/>");
        f.close();
        QStringList entregues;
        bool aceita = true;
        // The lambda reads aceita by reference, so changing the variable between calls changes the
        // answer without installing another handler.
        DesktopFileOpener::setHandler([&](const QString& p) {
            entregues << p;
            return aceita;
        });
        QCOMPARE(DesktopFileOpener::open(arquivo), QString());
        QCOMPARE(entregues, QStringList{QFileInfo(arquivo).absoluteFilePath()});
        // From here the handler refuses. It still records the path, so the accepted and the
        // refused call together make the two entries counted below, and the missing file must add
        // none.
        aceita = false;
        QVERIFY(DesktopFileOpener::open(arquivo).startsWith("Nenhum programa deste computador conseguiu abrir"));
        QCOMPARE(DesktopFileOpener::open(pasta.filePath("nao-existe.xml")),
                 QString("O arquivo %1 não existe.").arg(pasta.filePath("nao-existe.xml")));
        // A file that does not exist is never handed over.
        QCOMPARE(entregues.size(), 2);
        // The empty handler takes the place of the lambda, whose references to entregues and
        // aceita are valid only inside this function.
        DesktopFileOpener::setHandler({});
    }

    // Each row gives the keys pressed, the value without punctuation, the masked text and the
    // resulting state. Input that the mask cannot take is dropped key by key, so typed and bare
    // may differ in length.
    void documentTyping_data()
    {
        using K = TDocumentEdit::Kind;
        using S = TDocumentEdit::State;
        QTest::addColumn<TDocumentEdit::Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bare");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<TDocumentEdit::State>("state");
        QTest::newRow("cnpj numeric") << K::Cnpj << "11222333000181" << "11222333000181" << "11.222.333/0001-81"
                                      << S::Valid;
        QTest::newRow("cnpj punctuated") << K::Cnpj << "11.222.333/0001-81" << "11222333000181"
                                         << "11.222.333/0001-81" << S::Valid;
        // For the base 112223330001 the check digits are 81: the first weighted sum is 102,
        // remainder 3 by 11, giving 8; the second is 120, remainder 10, giving 1. This row breaks
        // only the last digit and the next one only the first, so each digit is checked on its
        // own.
        QTest::newRow("cnpj wrong second digit") << K::Cnpj << "11222333000182" << "11222333000182"
                                                 << "11.222.333/0001-82" << S::Invalid;
        QTest::newRow("cnpj wrong first digit") << K::Cnpj << "11222333000171" << "11222333000171"
                                                << "11.222.333/0001-71" << S::Invalid;
        // Letters count as their character code less 48, so A is 17 and E is 21. The first
        // weighted sum is 459, remainder 8 by 11, giving 3; the second is 424, remainder 6, giving
        // 5.
        QTest::newRow("cnpj alphanumeric") << K::Cnpj << "12ABC34501DE35" << "12ABC34501DE35"
                                           << "12.ABC.345/01DE-35" << S::Valid;
        QTest::newRow("cnpj lower case") << K::Cnpj << "12.abc.345/01de-35" << "12ABC34501DE35"
                                         << "12.ABC.345/01DE-35" << S::Valid;
        // F in place of E raises the first sum from 459 to 461, whose remainder 10 gives check
        // digit 1 instead of 3.
        QTest::newRow("cnpj alphanumeric wrong") << K::Cnpj << "12ABC34501DF35" << "12ABC34501DF35"
                                                 << "12.ABC.345/01DF-35" << S::Invalid;
        // The second A arrives as the 13th character, where only digits are taken. It is dropped,
        // and the 35 typed after it still completes the 14 characters.
        QTest::newRow("cnpj letter in check digits dropped") << K::Cnpj << "12ABC34501DEA35" << "12ABC34501DE35"
                                                             << "12.ABC.345/01DE-35" << S::Valid;
        // Ten characters are too few to judge, so the state is Incomplete and not Invalid. The
        // mask grows with the input: the slash is there because digits follow it, the dash is not
        // there yet.
        QTest::newRow("cnpj too short") << K::Cnpj << "1122233300" << "1122233300" << "11.222.333/00"
                                        << S::Incomplete;
        // The 15th digit is ignored and does not push out an earlier one, so the value stays
        // valid.
        QTest::newRow("cnpj extra dropped") << K::Cnpj << "112223330001819" << "11222333000181"
                                            << "11.222.333/0001-81" << S::Valid;
        // Zeros give zero sums and so matching check digits; the number must be refused by a rule
        // of its own.
        QTest::newRow("cnpj zeros") << K::Cnpj << "00000000000000" << "00000000000000" << "00.000.000/0000-00"
                                    << S::Invalid;
        QTest::newRow("cpf") << K::Cpf << "52998224725" << "52998224725" << "529.982.247-25" << S::Valid;
        // The first weighted sum is 210, remainder 1 by 11. Eleven less 1 is 10, which does not
        // fit one digit and becomes 0, hence the check digits 09.
        QTest::newRow("cpf punctuated") << K::Cpf << "123.456.789-09" << "12345678909" << "123.456.789-09"
                                        << S::Valid;
        QTest::newRow("cpf wrong digits") << K::Cpf << "52998224715" << "52998224715" << "529.982.247-15"
                                          << S::Invalid;
        QTest::newRow("cpf letters dropped") << K::Cpf << "529a982" << "529982" << "529.982" << S::Incomplete;
        // The check digits of repeated ones do match: the sums 54 and 65 both leave remainder 10,
        // giving 1 and 1. As with the zeros above, arithmetic alone would accept it.
        QTest::newRow("cpf repeated") << K::Cpf << "11111111111" << "11111111111" << "111.111.111-11"
                                      << S::Invalid;
        QTest::newRow("fixed phone") << K::FixedPhone << "1132104400" << "1132104400" << "(11) 3210-4400"
                                     << S::Valid;
        QTest::newRow("fixed phone punctuated") << K::FixedPhone << "(11) 3210-4400" << "1132104400"
                                                << "(11) 3210-4400" << S::Valid;
        // All ten digits are present, so the 9 after the area code makes the number Invalid and
        // not Incomplete. The mobile rows further down test the reverse: eleven digits whose third
        // is not 9.
        QTest::newRow("fixed phone mobile prefix") << K::FixedPhone << "1192104400" << "1192104400"
                                                   << "(11) 9210-4400" << S::Invalid;
        QTest::newRow("fixed phone short") << K::FixedPhone << "113" << "113" << "(11) 3" << S::Incomplete;
        QTest::newRow("mobile") << K::MobilePhone << "11987654321" << "11987654321" << "(11) 98765-4321"
                                << S::Valid;
        QTest::newRow("mobile area zero") << K::MobilePhone << "01987654321" << "01987654321"
                                          << "(01) 98765-4321" << S::Invalid;
        QTest::newRow("mobile without nine") << K::MobilePhone << "11387654321" << "11387654321"
                                             << "(11) 38765-4321" << S::Invalid;
    }
    // Types one row into a focused editor and checks its views of the value against each other,
    // first while it has the focus and then after it has lost it.
    void documentTyping()
    {
        QFETCH(TDocumentEdit::Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, bare);
        QFETCH(QString, shown);
        QFETCH(TDocumentEdit::State, state);
        // Both objects live on the stack, so the window must be declared first: the editor is then
        // destroyed before it and takes itself off the parent, which would otherwise delete it.
        QWidget window;
        TDocumentEdit edit(kind, &window);
        edit.setObjectName(QStringLiteral("edtDocumento"));
        window.show();
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy changes(&edit, &TDocumentEdit::valueChanged);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.value(), bare);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.formattedText(), shown);
        QCOMPARE(edit.state(), state);
        QCOMPARE(edit.isValid(), state == TDocumentEdit::State::Valid);
        // Complete means that every position is filled, whether or not the content is right, so it
        // holds for Valid and for Invalid.
        QCOMPARE(edit.isComplete(), state == TDocumentEdit::State::Valid || state == TDocumentEdit::State::Invalid);
        QVERIFY(!changes.isEmpty());
        // The signal carries the bare value, without the punctuation that the editor shows. Only
        // the last emission is compared, since typing may emit one per key.
        QCOMPARE(changes.last().at(0).toString(), bare);
        QCOMPARE(edit.problem().isEmpty(), state == TDocumentEdit::State::Valid);
        // A wrong complete value is marked while typing; an incomplete one only once the edit is left.
        QCOMPARE(edit.property("invalid").toBool(), state == TDocumentEdit::State::Invalid);
        edit.clearFocus();
        QCOMPARE(edit.property("invalid").toBool(), state != TDocumentEdit::State::Valid);
        // For a valid value problem() is empty, so the comparison has to be false: the tooltip
        // must then hold some other text and not be blank.
        QCOMPARE(edit.toolTip() == edit.problem(), state != TDocumentEdit::State::Valid);
        QCOMPARE(edit.objectName(), QStringLiteral("edtDocumento"));
    }

    // The mask is laid out again after every key, which moves the punctuation, so the caret has to
    // be placed by the digits before it and not by its old offset.
    void documentCaretStaysInPlace()
    {
        // Correcting a digit in the middle keeps the caret after it and the punctuation where it belongs.
        QWidget window;
        TDocumentEdit edit(TDocumentEdit::Kind::Cpf, &window);
        window.show();
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(&edit, QStringLiteral("52998224725"));
        edit.setCursorPosition(5);  // after "529.9"
        // Deleting the fourth digit leaves 5298224725, shown as 529.822.472-5. Three digits stay
        // before the caret and the dot follows them, so it stands at 4, where the 9 typed next
        // restores the number.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("529.822.472-5"));
        QCOMPARE(edit.cursorPosition(), 4);
        QTest::keyClicks(&edit, QStringLiteral("9"));
        QCOMPARE(edit.text(), QStringLiteral("529.982.247-25"));
        QVERIFY(edit.isValid());
    }

    // Follows a value both ways through a mapper. The model may hold punctuated text on loading,
    // but submitting writes the bare, upper-case form back.
    void documentBindsThroughMapper()
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QStringLiteral("11.222.333/0001-81"));
        TDocumentEdit edit(TDocumentEdit::Kind::Cnpj);
        QDataWidgetMapper mapper;
        mapper.setModel(&model);
        // No property is named here, so the mapper reads and writes the property that the editor
        // class marks as its USER property.
        mapper.addMapping(&edit, 0);
        mapper.toFirst();
        QCOMPARE(edit.text(), QStringLiteral("11.222.333/0001-81"));
        QVERIFY(edit.isValid());
        edit.setValue(QStringLiteral("12abc34501de35"));
        QVERIFY(mapper.submit());
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("12ABC34501DE35"));
        edit.setValue(QString());
        // The value is null and not just an empty string, and an empty editor is not marked as
        // wrong.
        QVERIFY(edit.value().isNull());
        QCOMPARE(edit.state(), TDocumentEdit::State::Empty);
        QVERIFY(!edit.property("invalid").toBool());
    }

    void documentProblemFollowsLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("problem");
        QTest::newRow("pt") << int(LanguageDispatcher::Portuguese)
                            << "CPF inválido: os dígitos verificadores não conferem.";
        QTest::newRow("es") << int(LanguageDispatcher::Spanish)
                            << "CPF inválido: los dígitos verificadores no coinciden.";
        QTest::newRow("en") << int(LanguageDispatcher::English) << "Invalid CPF: the check digits do not match.";
    }
    // The value is set before the language changes, so the tooltip already exists and has to be
    // written again in the new language.
    void documentProblemFollowsLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, problem);
        TDocumentEdit edit(TDocumentEdit::Kind::Cpf);
        edit.setValue(QStringLiteral("52998224715"));
        LanguageDispatcher::instance().setActiveLanguage(language);
        QCoreApplication::sendPostedEvents();  // the language change reaches the widgets as a posted event
        // The tooltip is copied while the tested language is active. After the return to
        // Portuguese it could no longer be compared with the row.
        const QString shown = edit.toolTip();
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Portuguese);
        QCOMPARE(shown, problem);
    }

    // The size hint must be wider than the text, and the minimum must equal it so that a layout
    // cannot squeeze the editor and cut the number.
    void documentWidthFitsItsMask()
    {
        for (const auto kind : {TDocumentEdit::Kind::Cnpj, TDocumentEdit::Kind::Cpf,
                                TDocumentEdit::Kind::FixedPhone, TDocumentEdit::Kind::MobilePhone}) {
            TDocumentEdit edit(kind);
            edit.setValue(QStringLiteral("WWWWWWWWWWWW88888888"));  // widest letters where letters fit
            edit.resize(edit.sizeHint());
            const int needed = edit.fontMetrics().horizontalAdvance(edit.text());
            QVERIFY2(edit.sizeHint().width() > needed, qPrintable(edit.text()));
            QCOMPARE(edit.minimumSizeHint().width(), edit.sizeHint().width());
            // Integer division makes the limit 426, so the hint may be at most 425 wide.
            QVERIFY(edit.sizeHint().width() < 1280 / 3);
        }
    }

    // The date column is null whenever the text names no month. In those rows the text stays as
    // typed, so the user can correct it.
    void monthKeys_data()
    {
        QTest::addColumn<QDate>("start");  // null: empty editor
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("upMinusDown");  // arrow presses after typing: >0 Up, <0 Down
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("value");
        QTest::newRow("digits") << QDate() << "032024" << 0 << "03/2024" << QDate(2024, 3, 1);
        QTest::newRow("slash typed") << QDate() << "03/2024" << 0 << "03/2024" << QDate(2024, 3, 1);
        QTest::newRow("letters dropped") << QDate() << "1a2b2023" << 0 << "12/2023" << QDate(2023, 12, 1);
        QTest::newRow("incomplete") << QDate() << "0320" << 0 << "03/20" << QDate();
        QTest::newRow("month 13") << QDate() << "132024" << 0 << "13/2024" << QDate();
        QTest::newRow("month 00") << QDate() << "002024" << 0 << "00/2024" << QDate();
        QTest::newRow("extra digit dropped") << QDate() << "0320245" << 0 << "03/2024" << QDate(2024, 3, 1);
        // The day of the start date is not kept: results fall on the first of the month, so
        // December 15 plus one month is January 1.
        QTest::newRow("up into next year") << QDate(2023, 12, 15) << "" << 1 << "01/2024" << QDate(2024, 1, 1);
        QTest::newRow("down into last year") << QDate(2024, 1, 1) << "" << -1 << "12/2023" << QDate(2023, 12, 1);
        // Counting from the first of the month matters here: November 30 plus three months has no
        // matching day in February, yet the result is simply 02/2025.
        QTest::newRow("three up") << QDate(2024, 11, 30) << "" << 3 << "02/2025" << QDate(2025, 2, 1);
        QTest::newRow("typed then down") << QDate() << "052024" << -2 << "03/2024" << QDate(2024, 3, 1);
    }
    // Sets the start date, types, presses the arrows and checks that the text, date(), the "date"
    // property and the signal agree.
    void monthKeys()
    {
        QFETCH(QDate, start);
        QFETCH(QString, typed);
        QFETCH(int, upMinusDown);
        QFETCH(QString, shown);
        QFETCH(QDate, value);
        QWidget window;
        TMonthEdit edit(&window);
        edit.setObjectName(QStringLiteral("edtCompetencia"));
        window.show();
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The keys below go to the inner line edit, so focus given to the outer widget has to
        // arrive there.
        QVERIFY(edit.lineEdit()->hasFocus());
        edit.setDate(start);
        // The spy is attached after setDate, so only changes made by the keys are counted.
        QSignalSpy changes(&edit, &TMonthEdit::dateChanged);
        QTest::keyClicks(edit.lineEdit(), typed);
        for (int i = 0; i < std::abs(upMinusDown); ++i)
            QTest::keyClick(edit.lineEdit(), upMinusDown > 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(edit.lineEdit()->text(), shown);
        QCOMPARE(edit.date(), value);
        QCOMPARE(edit.property("date").toDate(), value);
        // A signal is due only if the date ends up different. Typing 13/2024 into an empty editor
        // goes from null to null and must stay silent, although the text has changed.
        QCOMPARE(changes.isEmpty(), value == start);
        if (!changes.isEmpty())
            QCOMPARE(changes.last().at(0).toDate(), value);
        edit.clearFocus();
        QCOMPARE(edit.lineEdit()->property("invalid").toBool(), !value.isValid());
    }

    void monthTodayAndClear()
    {
        QWidget window;
        TMonthEdit edit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit.setDate(QDate(2020, 5, 17));
        QCOMPARE(edit.date(), QDate(2020, 5, 1));
        QCOMPARE(edit.todayButton()->text(), QStringLiteral("Hoje"));
        QCOMPARE(edit.clearButton()->text(), QStringLiteral("Limpar"));

        // The date is read before and after the click, because the month may change between the
        // two; either month is then accepted.
        const QDate before = QDate::currentDate();
        QTest::mouseClick(edit.todayButton(), Qt::LeftButton);
        const QDate after = QDate::currentDate();
        QVERIFY(edit.date() == QDate(before.year(), before.month(), 1) ||
                edit.date() == QDate(after.year(), after.month(), 1));
        QCOMPARE(edit.lineEdit()->text(), edit.date().toString(QStringLiteral("MM/yyyy")));

        // Limpar through the keyboard: Tab reaches the buttons, Space presses.
        edit.lineEdit()->setFocus();
        // Keys go to whichever widget has the focus, so the Tab order itself is tested: text, then
        // Hoje, then Limpar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit.todayButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit.clearButton());
        // Attached only now, so the changes made by setDate and Hoje are left out and clearing
        // must account for exactly one signal.
        QSignalSpy changes(&edit, &TMonthEdit::dateChanged);
        QTest::keyClick(edit.clearButton(), Qt::Key_Space);
        QVERIFY(edit.date().isNull());
        QVERIFY(edit.lineEdit()->text().isEmpty());
        QCOMPARE(changes.size(), 1);
        QVERIFY(!edit.lineEdit()->property("invalid").toBool());

        // Up from an empty editor lands on the current month.
        QTest::keyClick(edit.lineEdit(), Qt::Key_Up);
        QCOMPARE(edit.date().month(), QDate::currentDate().month());
    }

    void monthCaptionsFollowLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("clear");
        QTest::newRow("pt") << int(LanguageDispatcher::Portuguese) << "Hoje" << "Limpar";
        QTest::newRow("es") << int(LanguageDispatcher::Spanish) << "Hoy" << "Limpiar";
        QTest::newRow("en") << int(LanguageDispatcher::English) << "Today" << "Clear";
    }
    // Covers both ways of getting a caption: an editor created after the switch starts in the
    // active language, and the same editor follows the later return to Portuguese.
    void monthCaptionsFollowLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, today);
        QFETCH(QString, clear);
        LanguageDispatcher::instance().setActiveLanguage(language);
        QCoreApplication::sendPostedEvents();
        TMonthEdit created;
        const QStringList shown{created.todayButton()->text(), created.clearButton()->text()};
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Portuguese);
        // The language change is posted to the widgets, so without this call the last check would
        // still read the old caption.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shown, (QStringList{today, clear}));
        QCOMPARE(created.todayButton()->text(), QStringLiteral("Hoje"));
    }

    void monthBindsAndFits()
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QDate(2024, 3, 15));
        TMonthEdit edit;
        QDataWidgetMapper mapper;
        mapper.setModel(&model);
        mapper.addMapping(&edit, 0);
        mapper.toFirst();
        QCOMPARE(edit.lineEdit()->text(), QStringLiteral("03/2024"));
        // Clearing has to reach the model as a null date on submit and not leave the earlier March
        // 2024 in place.
        edit.clear();
        QVERIFY(mapper.submit());
        QVERIFY(model.data(model.index(0, 0)).toDate().isNull());

        edit.setDate(QDate(2024, 10, 1));
        const int needed = edit.lineEdit()->fontMetrics().horizontalAdvance(QStringLiteral("00/0000"));
        QVERIFY(edit.lineEdit()->minimumWidth() > needed);
        QVERIFY(edit.minimumSizeHint().width() < 1280 / 3);
    }

    // Halves go away from zero as the decimal number is written, although many such amounts have
    // no exact double.
    void moneyRounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // The nearest double lies slightly below 2.675, so rounding its exact value would give
        // 2.67. The 1.005 row has the same trap.
        QTest::newRow("half up, binary below") << 2.675 << 2.68;
        QTest::newRow("half up") << 2.665 << 2.67;
        QTest::newRow("1.005") << 1.005 << 1.01;
        // This amount is exact in binary and so a true tie; rounding halves to the even digit
        // would give 0.12.
        QTest::newRow("0.125") << 0.125 << 0.13;
        QTest::newRow("negative away from zero") << -2.675 << -2.68;
        // Marks the limit of any tolerance: a value 0.000001 under the half must still go down.
        QTest::newRow("below half") << 2.674999 << 2.67;
        QTest::newRow("one decimal kept") << 1234.5 << 1234.5;
        QTest::newRow("tiny to zero") << 0.0049 << 0.0;
        // Doubles near a thousand million are about 0.0000001 apart, and the stored value falls
        // some 0.000000005 short of the half. An allowance suited to small amounts may be too
        // small here.
        QTest::newRow("large with half cent") << 1000000000.005 << 1000000000.01;
        QTest::newRow("carry") << 9.995 << 10.0;
        QTest::newRow("whole") << 42.0 << 42.0;
    }
    void moneyRounding()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        // QCOMPARE accepts doubles that differ by about one part in 10^12. At a thousand million
        // that is 0.001, still finer than the half cent being tested.
        QCOMPARE(TMoneyEdit::roundHalfUp(value), rounded);
        TMoneyEdit edit;
        edit.setAmount(value);
        QCOMPARE(edit.amount(), rounded);
        QCOMPARE(edit.property("amount").toDouble(), rounded);
    }

    // The amount is rounded to cents already while typing, but the text gets its grouping and
    // comma only when the editor loses the focus.
    void moneyTypedRoundsOnLeaving()
    {
        QWidget window;
        TMoneyEdit edit(&window);
        edit.setObjectName(QStringLiteral("edtValor"));
        window.show();
        edit.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy amounts(&edit, &TMoneyEdit::amountChanged);
        // The selection makes the first key replace whatever the new editor shows, so the amount
        // is exactly what is typed.
        edit.selectAll();
        // The typed dot is taken as the decimal separator, although the Portuguese text uses it to
        // group thousands: the result is 1234.68 and not 1234675.
        QTest::keyClicks(&edit, QStringLiteral("1234.675"));
        QCOMPARE(edit.amount(), 1234.68);
        QCOMPARE(amounts.last().at(0).toDouble(), 1234.68);
        edit.clearFocus();
        QCOMPARE(edit.text(), QStringLiteral("1.234,68"));
        QCOMPARE(edit.amount(), 1234.68);
    }

    void moneyTextPerLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("large");
        QTest::addColumn<QString>("negative");
        QTest::addColumn<QString>("four");
        QTest::newRow("pt") << int(LanguageDispatcher::Portuguese) << "1.234.567,89" << "-0,50" << "1.234,50";
        QTest::newRow("es") << int(LanguageDispatcher::Spanish) << "1.234.567,89" << "-0,50" << "1.234,50";
        QTest::newRow("en") << int(LanguageDispatcher::English) << "1,234,567.89" << "-0.50" << "1,234.50";
    }
    // Compares an editor that lives through the switch with one created after it, in the grouping
    // and decimal marks of each language.
    void moneyTextPerLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, large);
        QFETCH(QString, negative);
        QFETCH(QString, four);
        TMoneyEdit open;  // created before the switch: follows it
        open.setAmount(1234567.891);
        LanguageDispatcher::instance().setActiveLanguage(language);
        TMoneyEdit created;  // created after: starts in it
        created.setAmount(-0.499999);
        created.setAmount(1234.5);  // four digits are grouped in every language
        // Kept aside because the next setAmount replaces the text.
        const QString fourDigits = created.text();
        created.setAmount(-0.499999);
        const QStringList shown{open.text(), created.text()};
        // A switch of language may change only the text; the amount, already rounded from
        // 1234567.891, must stay 1234567.89.
        const double kept = open.amount();
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Portuguese);
        QCOMPARE(shown, (QStringList{large, negative}));
        QCOMPARE(kept, 1234567.89);
        QCOMPARE(fourDigits, four);
        // Posted events are not sent here, so the text has to be Portuguese again as soon as it is
        // read after the switch.
        QCOMPARE(open.text(), QStringLiteral("1.234.567,89"));
    }

    void moneyWidthFitsLargeAmounts()
    {
        TMoneyEdit edit;
        edit.setAmount(-999999999.99);
        QVERIFY(edit.sizeHint().width() > edit.fontMetrics().horizontalAdvance(edit.text()));
        QCOMPARE(edit.minimumSizeHint().width(), edit.sizeHint().width());
        QVERIFY(edit.sizeHint().width() < 1280 / 3);
    }

    void messageCaptionsPerLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("pt") << int(LanguageDispatcher::Portuguese) << QStringList{"Sim", "Não", "Cancelar", "OK"};
        QTest::newRow("es") << int(LanguageDispatcher::Spanish) << QStringList{"Sí", "No", "Cancelar", "Aceptar"};
        QTest::newRow("en") << int(LanguageDispatcher::English) << QStringList{"Yes", "No", "Cancel", "OK"};
    }
    // Builds a box without showing it and reads its buttons, so no event loop or user is needed.
    void messageCaptionsPerLanguage()
    {
        using A = MessageDialog::Answer;
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        LanguageDispatcher::instance().setActiveLanguage(language);
        const auto box = MessageDialog::build(nullptr, QMessageBox::Question, QStringLiteral("Apurar Reinf"),
                                              QStringLiteral("Deseja apurar?"),
                                              {A::Yes, A::No, A::Cancel, A::Ok}, A::No);
        // The captions are read after this return to Portuguese, yet must be those of the tested
        // language: they belong to the moment the box was built.
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Portuguese);
        QStringList shown;
        for (QAbstractButton* b : box->buttons())
            shown << b->text();
        // The order of buttons in a message box depends on the platform's style, so both lists are
        // sorted before they are compared.
        shown.sort();
        captions.sort();
        QCOMPARE(shown, captions);
        QCOMPARE(box->defaultButton()->property("answer").toInt(), int(A::No));
        // Escape gives Cancel although No is the default button, so the two are chosen separately.
        QCOMPARE(box->escapeButton()->property("answer").toInt(), int(A::Cancel));
        QCOMPARE(box->windowTitle(), QStringLiteral("Apurar Reinf"));
    }

    void messageRealBoxAnswers_data()
    {
        using A = MessageDialog::Answer;
        QTest::addColumn<QString>("press");  // caption to click; empty: Escape
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<int>("expected");
        QTest::newRow("yes") << "Sim" << QList<int>{int(A::Yes), int(A::No)} << int(A::Yes);
        QTest::newRow("no") << "Não" << QList<int>{int(A::Yes), int(A::No)} << int(A::No);
        // Escape falls to No when Cancel is not offered; the next row adds Cancel, which then
        // takes precedence.
        QTest::newRow("escape gives no") << "" << QList<int>{int(A::Yes), int(A::No)} << int(A::No);
        QTest::newRow("escape gives cancel") << "" << QList<int>{int(A::Yes), int(A::No), int(A::Cancel)}
                                             << int(A::Cancel);
        QTest::newRow("ok") << "OK" << QList<int>{int(A::Ok)} << int(A::Ok);
    }
    // Opens a real modal box and answers it from inside its own event loop, by click or by Escape.
    void messageRealBoxAnswers()
    {
        QFETCH(QString, press);
        QFETCH(QList<int>, buttons);
        QFETCH(int, expected);
        std::vector<MessageDialog::Answer> offered;
        for (const int b : buttons)
            offered.push_back(static_cast<MessageDialog::Answer>(b));
        QStringList seen;
        // This must be set up before ask(), which does not return until the box is closed. The
        // lambda's references stay valid because ask() runs within this function.
        kalvo::forms::test::onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            if (press.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == press)
                    b->click();
            }
        });
        // The first button offered is the default, which is Yes in both Escape rows. Getting No or
        // Cancel there shows that Escape does not simply take the default.
        const auto answer = MessageDialog::ask(nullptr, QMessageBox::Question, QStringLiteral("Título"),
                                               QStringLiteral("Pergunta?"), offered, offered.front());
        QCOMPARE(int(answer), expected);
        // Also proves that the action ran on a message box, since seen stays empty otherwise, and
        // that no button was added to those offered.
        QCOMPARE(seen.size(), buttons.size());
    }

    // Answers queued with answerNext are used up in order, one per question, and the box is then
    // not opened at all.
    void messageScriptedAnswerIsNotShown()
    {
        using A = MessageDialog::Answer;
        MessageDialog::answerNext(A::No);
        MessageDialog::answerNext(A::Cancel);
        bool modalSeen = false;
        // The timer fires at the next turn of an event loop. Had a question opened a modal box,
        // its loop would run the timer and find it; otherwise it fires in processEvents below,
        // with no modal present.
        QTimer::singleShot(0, [&] { modalSeen = QApplication::activeModalWidget() != nullptr; });
        QCOMPARE(MessageDialog::question(nullptr, QStringLiteral("Apurar Reinf"),
                                         QStringLiteral("Deseja apurar todas as informações do período?")),
                 A::No);
        QCOMPARE(MessageDialog::lastText(), QStringLiteral("Deseja apurar todas as informações do período?"));
        QCOMPARE(MessageDialog::scriptedAnswersLeft(), 1);
        QCOMPARE(MessageDialog::ask(nullptr, QMessageBox::Warning, QStringLiteral("T"), QStringLiteral("Segunda"),
                                    {A::Yes, A::No, A::Cancel}, A::Yes),
                 A::Cancel);
        QCOMPARE(MessageDialog::scriptedAnswersLeft(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!modalSeen);
        // Unused answers would be taken by the next question asked, so clearing has to empty the
        // queue.
        MessageDialog::answerNext(A::Yes);
        MessageDialog::clearScriptedAnswers();
        QCOMPARE(MessageDialog::scriptedAnswersLeft(), 0);
    }
};

// Provides a main() that creates the QApplication the widgets need and then runs the private slots
// in the order they are declared.
QTEST_MAIN(FormsEditors)
#include "forms_editors_test.moc"
