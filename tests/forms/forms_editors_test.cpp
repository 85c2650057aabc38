// The data-bound editors of the screen framework: document and phone masks, typed through the keyboard.
#include <QDataWidgetMapper>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "forms/LanguageDispatcher.h"
#include "forms/TDocumentEdit.h"

using namespace kalvo::forms;

Q_DECLARE_METATYPE(TDocumentEdit::Kind)
Q_DECLARE_METATYPE(TDocumentEdit::State)

class FormsEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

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
        QTest::newRow("cnpj wrong second digit") << K::Cnpj << "11222333000182" << "11222333000182"
                                                 << "11.222.333/0001-82" << S::Invalid;
        QTest::newRow("cnpj wrong first digit") << K::Cnpj << "11222333000171" << "11222333000171"
                                                << "11.222.333/0001-71" << S::Invalid;
        QTest::newRow("cnpj alphanumeric") << K::Cnpj << "12ABC34501DE35" << "12ABC34501DE35"
                                           << "12.ABC.345/01DE-35" << S::Valid;
        QTest::newRow("cnpj lower case") << K::Cnpj << "12.abc.345/01de-35" << "12ABC34501DE35"
                                         << "12.ABC.345/01DE-35" << S::Valid;
        QTest::newRow("cnpj alphanumeric wrong") << K::Cnpj << "12ABC34501DF35" << "12ABC34501DF35"
                                                 << "12.ABC.345/01DF-35" << S::Invalid;
        QTest::newRow("cnpj letter in check digits dropped") << K::Cnpj << "12ABC34501DEA35" << "12ABC34501DE35"
                                                             << "12.ABC.345/01DE-35" << S::Valid;
        QTest::newRow("cnpj too short") << K::Cnpj << "1122233300" << "1122233300" << "11.222.333/00"
                                        << S::Incomplete;
        QTest::newRow("cnpj extra dropped") << K::Cnpj << "112223330001819" << "11222333000181"
                                            << "11.222.333/0001-81" << S::Valid;
        QTest::newRow("cnpj zeros") << K::Cnpj << "00000000000000" << "00000000000000" << "00.000.000/0000-00"
                                    << S::Invalid;
        QTest::newRow("cpf") << K::Cpf << "52998224725" << "52998224725" << "529.982.247-25" << S::Valid;
        QTest::newRow("cpf punctuated") << K::Cpf << "123.456.789-09" << "12345678909" << "123.456.789-09"
                                        << S::Valid;
        QTest::newRow("cpf wrong digits") << K::Cpf << "52998224715" << "52998224715" << "529.982.247-15"
                                          << S::Invalid;
        QTest::newRow("cpf letters dropped") << K::Cpf << "529a982" << "529982" << "529.982" << S::Incomplete;
        QTest::newRow("cpf repeated") << K::Cpf << "11111111111" << "11111111111" << "111.111.111-11"
                                      << S::Invalid;
        QTest::newRow("fixed phone") << K::FixedPhone << "1132104400" << "1132104400" << "(11) 3210-4400"
                                     << S::Valid;
        QTest::newRow("fixed phone punctuated") << K::FixedPhone << "(11) 3210-4400" << "1132104400"
                                                << "(11) 3210-4400" << S::Valid;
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
    void documentTyping()
    {
        QFETCH(TDocumentEdit::Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, bare);
        QFETCH(QString, shown);
        QFETCH(TDocumentEdit::State, state);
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
        QCOMPARE(edit.isComplete(), state == TDocumentEdit::State::Valid || state == TDocumentEdit::State::Invalid);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.last().at(0).toString(), bare);
        QCOMPARE(edit.problem().isEmpty(), state == TDocumentEdit::State::Valid);
        // A wrong complete value is marked while typing; an incomplete one only once the edit is left.
        QCOMPARE(edit.property("invalid").toBool(), state == TDocumentEdit::State::Invalid);
        edit.clearFocus();
        QCOMPARE(edit.property("invalid").toBool(), state != TDocumentEdit::State::Valid);
        QCOMPARE(edit.toolTip() == edit.problem(), state != TDocumentEdit::State::Valid);
        QCOMPARE(edit.objectName(), QStringLiteral("edtDocumento"));
    }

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
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("529.822.472-5"));
        QCOMPARE(edit.cursorPosition(), 4);
        QTest::keyClicks(&edit, QStringLiteral("9"));
        QCOMPARE(edit.text(), QStringLiteral("529.982.247-25"));
        QVERIFY(edit.isValid());
    }

    void documentBindsThroughMapper()
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QStringLiteral("11.222.333/0001-81"));
        TDocumentEdit edit(TDocumentEdit::Kind::Cnpj);
        QDataWidgetMapper mapper;
        mapper.setModel(&model);
        mapper.addMapping(&edit, 0);
        mapper.toFirst();
        QCOMPARE(edit.text(), QStringLiteral("11.222.333/0001-81"));
        QVERIFY(edit.isValid());
        edit.setValue(QStringLiteral("12abc34501de35"));
        QVERIFY(mapper.submit());
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("12ABC34501DE35"));
        edit.setValue(QString());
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
    void documentProblemFollowsLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, problem);
        TDocumentEdit edit(TDocumentEdit::Kind::Cpf);
        edit.setValue(QStringLiteral("52998224715"));
        LanguageDispatcher::instance().setActiveLanguage(language);
        QCoreApplication::sendPostedEvents();  // the language change reaches the widgets as a posted event
        const QString shown = edit.toolTip();
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Portuguese);
        QCOMPARE(shown, problem);
    }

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
            QVERIFY(edit.sizeHint().width() < 1280 / 3);
        }
    }
};

QTEST_MAIN(FormsEditors)
#include "forms_editors_test.moc"
