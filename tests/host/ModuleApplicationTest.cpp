/*
 * Exercises the Reinf module through its C++ interface, following one life cycle: construct, bind
 * to the host's connection with DBSync, start the screens, open one, and release with LibExit or
 * the destructor. Binding alone must work without a Qt application; the application appears when
 * the screens start and goes away with the ModuleApplication. The tests share process-wide state:
 * the Qt application, the environment, and the singletons for messages, language and
 * TGenericReinf. Each test therefore builds its own ModuleApplication and relies on the previous
 * one having left no application behind.
 */
#include "db/Database.h"
#include "db/DateTime.h"
#include "forms/LanguageDispatcher.h"
#include "forms/MessageService.h"
#include "forms/TF_Erro.h"
#include "forms/TF_PesquisaGlobal.h"
#include "forms/TF_PesquisaGlobal2.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "forms/TF_PesquisaGlobal5Report.h"
#include "host/ModuleApplication.h"
#include "host/TDataModule_Library.h"
#include "reinf/engine/TGenericReinf.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using kalvo::db::DateTime;
using kalvo::forms::MessageRecord;
using kalvo::forms::MessageService;
using kalvo::reinf::ModuleApplication;

namespace {

// Wraps the test's open connection the way a host would pass it. Any kind other than Sqlite is
// labelled PostgreSQL, so a new backend needs its own branch here. The handle carries the same
// native connection, not a second one, which later lets the tests compare pointers.
KalvoDbHandle handleOf(kalvo::db::Database& db)
{
    return KalvoDbHandle{db.kind() == kalvo::db::Database::Kind::Sqlite ? KALVO_DB_SQLITE : KALVO_DB_POSTGRESQL,
                         db.nativeHandle()};
}

// Captures every message box instead of showing it.
class CapturedMessages {
public:
    CapturedMessages()
    {
        // The handler captures this, so the object must stay where it was built until the
        // destructor puts the former handler back. Returning Ok answers each box as if the user
        // had pressed that button, so no test waits for input.
        previous_ = MessageService::instance().setHandler([this](const MessageRecord& m) {
            shown.push_back(m);
            return QMessageBox::Ok;
        });
    }
    ~CapturedMessages() { MessageService::instance().setHandler(previous_); }
    std::vector<MessageRecord> shown;

private:
    MessageService::Handler previous_;
};

class ModuleDb : public kalvo::test::BackendParam {
protected:
    // The order goes into n_value as a number. Only names starting with *BDE* are taken by the
    // module; the prefix is dropped, so "*BDE*USER NAME" is later read as "USER NAME".
    void addSessionRow(const std::string& name, const std::string& value, double order)
    {
        db().execute("insert into kalvo.kalvo_session (name, c_value, n_value) values (:n, :v, :o)",
                     {{"n", name}, {"v", value}, {"o", order}});
    }
    int sessionRows()
    {
        // A count(*) without grouping gives exactly one row even on an empty table, so both
        // front() calls have something to return.
        return static_cast<int>(
            db().execute("select count(*) from kalvo.kalvo_session").rows.front().front().asInt64());
    }
};

TEST_P(ModuleDb, DBSyncTakesTheSessionParametersOnceAndSetsTheLanguage)
{
    struct Case {
        std::optional<std::string> language;
        int expected;
    };
    // A language that is not a number ("x") and a missing one both fall back to 1.
    const Case cases[] = {{std::string("2"), 2}, {std::string("3"), 3}, {std::string("x"), 1}, {std::nullopt, 1}};
    ModuleApplication app;
    const KalvoDbHandle handle = handleOf(db());
    for (const auto& c : cases) {
        // Starts from a language that differs from the expected one, so the check passes only if
        // DBSync really sets it: 3 - 0 = 3 when 2 or 1 is expected, 3 - 1 = 2 when 3 is expected.
        app.DataModule_Library()->siLangDispatcher_Main().setActiveLanguage(3 - (c.expected == 3));
        if (c.language)
            addSessionRow("*BDE*LANGUAGE", *c.language, 1);
        addSessionRow("*BDE*USER NAME", "ana", 2);
        addSessionRow("OUTRA", "fica", 3);
        app.DBSync(&handle);
        EXPECT_EQ(app.activeLanguage(), c.expected) << c.language.value_or("(sem)");
        EXPECT_EQ(app.DataModule_Library()->param("USER NAME").value_or(""), "ana");
        EXPECT_EQ(app.DataModule_Library()->params().size(), c.language ? 2u : 1u);
        EXPECT_EQ(sessionRows(), 1); // only the row that is not the module's
        // Removes the "OUTRA" row that DBSync left; otherwise the next pass would count two rows
        // instead of one.
        db().execute("delete from kalvo.kalvo_session");
    }

    // Nothing written again: the second binding gets an empty list and Portuguese.
    app.DBSync(&handle);
    EXPECT_TRUE(app.DataModule_Library()->params().empty());
    EXPECT_EQ(app.activeLanguage(), 1);

    // Bound without any screen: no application, no dialog, no handler yet.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(app.telasIniciadas());
    EXPECT_EQ(app.F_PesquisaGlobal5(), nullptr);
    EXPECT_FALSE(app.errorHandlerInstalled());
    EXPECT_EQ(kalvo::reinf::TGenericReinf::getInstance().attached(), &app.DataModule_Library()->Database1());

    // The screens started (QT_QPA_PLATFORM=offscreen): the register and the dialogs work on the host's connection,
    // the error handler is installed, the language applied.
    app.iniciarTelas();
    EXPECT_TRUE(app.ownsApplication());
    EXPECT_EQ(kalvo::forms::LanguageDispatcher::instance().activeLanguage(), 1);
    EXPECT_TRUE(app.errorHandlerInstalled());
    ASSERT_NE(app.mainWindow(), nullptr);
    ASSERT_NE(app.F_PesquisaGlobal5(), nullptr);
    ASSERT_NE(app.F_PesquisaGlobal(), nullptr);
    ASSERT_NE(app.F_PesquisaGlobal2(), nullptr);
    ASSERT_NE(app.F_PesquisaGlobal5Report(), nullptr);
    // Compares addresses: the search screen must use the data module's own Database1 object, and
    // the next check shows that this object works on the host's native connection.
    EXPECT_EQ(&app.F_PesquisaGlobal5()->Query.database(), &app.DataModule_Library()->Database1());
    EXPECT_EQ(app.DataModule_Library()->Database1().nativeHandle(), db().nativeHandle());
    EXPECT_EQ(kalvo::reinf::TGenericReinf::getInstance().attached(), &app.DataModule_Library()->Database1());
}

INSTANTIATE_TEST_SUITE_P(Backends, ModuleDb, kalvo::test::allBackends(), kalvo::test::backendName);

TEST(ModuleApplication, ClockCheckOpensWithinOneEighthOfADay)
{
    struct Case {
        const char* name;
        DateTime server;
        DateTime local;
        bool modal;
        bool warns;
    };
    // The limit of 0.125 day is three hours in either direction and is itself still accepted:
    // against noon, 15:00:00 and 09:00:00 open the screen, 15:00:01 warns. The cases across
    // midnight and month end prove that whole dates are compared: 22:00 on 30 September to 01:01
    // on 1 October is 3h01. The last case is 36 hours apart and still opens, because it is not
    // modal.
    const DateTime noon{2026, 9, 10, 12, 0, 0};
    const Case cases[] = {
        {"servidor 2h59 adiantado", {2026, 9, 10, 14, 59, 0}, noon, true, false},
        {"servidor 3h01 atrasado", {2026, 9, 10, 8, 59, 0}, noon, true, true},
        {"servidor 3h01 adiantado", {2026, 9, 10, 15, 1, 0}, noon, true, true},
        {"exatamente 0,125 dia adiantado", {2026, 9, 10, 15, 0, 0}, noon, true, false},
        {"exatamente 0,125 dia atrasado", {2026, 9, 10, 9, 0, 0}, noon, true, false},
        {"um segundo além", {2026, 9, 10, 15, 0, 1}, noon, true, true},
        {"virada do dia", {2026, 9, 10, 23, 30, 0}, {2026, 9, 11, 1, 0, 0}, true, false},
        {"virada do mês, 3h01", {2026, 9, 30, 22, 0, 0}, {2026, 10, 1, 1, 1, 0}, true, true},
        {"não modal não verifica", {2026, 9, 12, 0, 0, 0}, noon, false, false},
    };
    ModuleApplication app;
    auto test = kalvo::test::TestDatabase::create(kalvo::test::Backend::Sqlite);
    const KalvoDbHandle handle = handleOf(test->db());
    app.DBSync(&handle);
    // The modal screen is closed at once; what opened is recorded.
    std::vector<std::string> opened;
    // Stands in for the modal loop, which would otherwise block the test until somebody closed the
    // screen.
    app.setModalRunner([&](QDialog& screen) { opened.push_back(screen.objectName().toStdString()); });
    std::size_t nonModal = 0;
    for (const auto& c : cases) {
        opened.clear();
        std::vector<std::string> reads;
        // Both lambdas refer to this pass's c and reads, so the clocks have to be set again on
        // each pass before the screen is opened.
        app.setClocks(
            [&] {
                reads.push_back("servidor");
                return c.server;
            },
            [&] {
                reads.push_back("local");
                return c.local;
            });
        CapturedMessages messages;
        const auto result = app.Ex_F_ApuracaoReinf(c.modal);
        if (c.warns) {
            EXPECT_EQ(result, ModuleApplication::Abertura::RelogioDivergente) << c.name;
            // ASSERT rather than EXPECT, since the lines below index shown[0].
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].text, "Data/hora do servidor é muito diferente do computador local.");
            EXPECT_EQ(messages.shown[0].icon, QMessageBox::Warning);
            EXPECT_EQ(messages.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_TRUE(opened.empty()) << c.name;
        } else {
            EXPECT_EQ(result, ModuleApplication::Abertura::Aberta) << c.name;
            EXPECT_TRUE(messages.shown.empty()) << c.name;
            if (c.modal) {
                EXPECT_EQ(opened, std::vector<std::string>{"TF_ApuracaoReinf"}) << c.name;
            } else {
                // Shown and kept (hidden when closed) until the library goes.
                EXPECT_EQ(app.telasNaoModais(), ++nonModal) << c.name;
                EXPECT_TRUE(opened.empty()) << c.name;
            }
        }
        // A modal opening reads each clock exactly once, the server first; a non-modal one reads
        // neither.
        const std::vector<std::string> expectedReads =
            c.modal ? std::vector<std::string>{"servidor", "local"} : std::vector<std::string>{};
        EXPECT_EQ(reads, expectedReads) << c.name;
    }
}

TEST(ModuleApplication, LoadAndDBSyncCreateNoApplicationScreensDoAndLibExitReleasesInOrder)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // Held by pointer so that the destructor can run in the middle of the test and its effects be
    // checked afterwards.
    auto app = std::make_unique<ModuleApplication>();
    EXPECT_FALSE(app->ownsApplication());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    // A default-constructed QLocale takes the process default, so this shows the constructor has
    // already set the date format, before any application exists.
    EXPECT_EQ(QLocale().dateFormat(QLocale::ShortFormat), "dd/MM/yyyy");
    EXPECT_EQ(app->activeLanguage(), 1);
    EXPECT_FALSE(app->errorHandlerInstalled());

    auto test = kalvo::test::TestDatabase::create(kalvo::test::Backend::Sqlite);
    const KalvoDbHandle handle = handleOf(test->db());
    app->DBSync(&handle);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(app->F_PesquisaGlobal(), nullptr);
    EXPECT_EQ(app->F_Erro(), nullptr);

    app->iniciarTelas();
    EXPECT_TRUE(app->ownsApplication());
    ASSERT_NE(QApplication::instance(), nullptr);
    EXPECT_TRUE(app->errorHandlerInstalled());
    app->iniciarTelas(); // started once

    std::vector<std::string> order;
    auto watch = [&](QObject* object, const char* name, auto global) {
        // Qt emits destroyed from ~QObject, when the derived part is already gone, so the lambda
        // records the given name and does not touch the object. The raw pointer is captured
        // because app.reset() empties the unique_ptr before the destructor runs. The getter must
        // already return null at that moment, so nobody can reach a half-destroyed screen through
        // it.
        QObject::connect(object, &QObject::destroyed, [&order, name, global, a = app.get()] {
            order.push_back(name);
            EXPECT_EQ((a->*global)(), nullptr) << name << ": global still set while destroyed";
        });
    };
    ASSERT_NE(app->F_PesquisaGlobal(), nullptr);
    ASSERT_NE(app->F_PesquisaGlobal5Report(), nullptr);
    watch(app->F_PesquisaGlobal(), "TF_PesquisaGlobal", &ModuleApplication::F_PesquisaGlobal);
    watch(app->F_PesquisaGlobal2(), "TF_PesquisaGlobal2", &ModuleApplication::F_PesquisaGlobal2);
    watch(app->F_PesquisaGlobal5(), "TF_PesquisaGlobal5", &ModuleApplication::F_PesquisaGlobal5);
    watch(app->F_PesquisaGlobal5Report(), "TF_PesquisaGlobal5Report", &ModuleApplication::F_PesquisaGlobal5Report);
    watch(app->F_Erro(), "TF_Erro", &ModuleApplication::F_Erro);
    watch(app->DataModule_Library(), "TDataModule_Library", &ModuleApplication::DataModule_Library);

    app->LibExit();
    // The data module goes last because the screens work on its Database1.
    EXPECT_EQ(order, (std::vector<std::string>{"TF_PesquisaGlobal", "TF_PesquisaGlobal2", "TF_PesquisaGlobal5",
                                               "TF_Erro", "TDataModule_Library"}));
    EXPECT_NE(app->F_PesquisaGlobal5Report(), nullptr); // not LibExit's: it goes with the application object
    EXPECT_THROW(app->Ex_F_ApuracaoReinf(false), std::runtime_error);
    EXPECT_FALSE(app->errorHandlerInstalled());
    // The data module closed Database1: nothing of the module still works on the host's connection, which
    // stays open for the host.
    EXPECT_EQ(kalvo::reinf::TGenericReinf::getInstance().attached(), nullptr);
    // The count always comes back as one row, so this checks that the query still runs, not how
    // many parameters remain.
    EXPECT_EQ(test->db().execute("select count(*) from kalvo.kalvo_session").rows.size(), 1u);

    // Cleared so that the list then holds only what the destructor itself destroys.
    order.clear();
    app.reset();
    EXPECT_EQ(order, (std::vector<std::string>{"TF_PesquisaGlobal5Report"}));
    EXPECT_EQ(QApplication::instance(), nullptr);
}

// Restores an environment variable at the end of a test.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name)
    {
        // Copied into a string because a later setenv may invalidate the pointer from getenv. An
        // empty optional means the variable was not set, which the destructor restores with
        // unsetenv rather than with an empty value.
        if (const char* value = std::getenv(name))
            saved_ = value;
    }
    ~EnvironmentVariable()
    {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A null value removes the variable.
    void set(const char* value) { value ? setenv(name_, value, 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(ModuleApplication, WithoutADisplayTheModuleBindsAndOnlyTheScreenFails)
{
    // Declared before the module, so they are destroyed after it and the environment comes back
    // only once the module is gone.
    EnvironmentVariable display("DISPLAY"), wayland("WAYLAND_DISPLAY"), platform("QT_QPA_PLATFORM");
    display.set(nullptr);
    wayland.set(nullptr);
    platform.set(nullptr);
    const std::string semTela = "Não há tela: nenhuma das variáveis DISPLAY, WAYLAND_DISPLAY ou QT_QPA_PLATFORM está "
                                "definida (para rodar sem tela, QT_QPA_PLATFORM=offscreen). A tela Apuração REINF "
                                "não pode ser aberta.";
    EXPECT_EQ(ModuleApplication::motivoSemTela().value_or(""), semTela);

    ModuleApplication app;
    auto test = kalvo::test::TestDatabase::create(kalvo::test::Backend::Sqlite);
    test->db().execute("insert into kalvo.kalvo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
    const KalvoDbHandle handle = handleOf(test->db());
    app.DBSync(&handle);
    EXPECT_EQ(app.activeLanguage(), 2);
    for (const bool modal : {true, false}) {
        try {
            app.Ex_F_ApuracaoReinf(modal);
            ADD_FAILURE() << "a screen opened without a display";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), semTela);
        }
    }
    // The failed openings must leave no application behind: Qt chooses its platform when the
    // application is created, so a leftover one would make the later change to offscreen useless.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(app.telasIniciadas());

    // A display named but not answering, a platform not installed: said, not attempted (Qt would abort).
    display.set(":97");
    // Only the closing sentence is compared. If no reason were given, value_or("") would yield an
    // empty text and the search would fail the check.
    EXPECT_NE(ModuleApplication::motivoSemTela().value_or("").find("A tela Apuração REINF não pode ser aberta."),
              std::string::npos);
    display.set(nullptr);
    platform.set("nao-existe");
    EXPECT_EQ(ModuleApplication::motivoSemTela().value_or(""),
              "A plataforma gráfica QT_QPA_PLATFORM=nao-existe não está instalada. A tela Apuração REINF não pode "
              "ser aberta.");
    EXPECT_EQ(QCoreApplication::instance(), nullptr);

    // Once there is a platform, the same module opens its screen, in the session's language.
    platform.set("offscreen");
    EXPECT_FALSE(ModuleApplication::motivoSemTela().has_value());
    // No second DBSync is needed: the binding and language 2 taken earlier survive the failed
    // attempts, and the language reaches the dispatcher when the screens start.
    EXPECT_EQ(app.Ex_F_ApuracaoReinf(false), ModuleApplication::Abertura::Aberta);
    EXPECT_TRUE(app.ownsApplication());
    EXPECT_EQ(kalvo::forms::LanguageDispatcher::instance().activeLanguage(), 2);
    // One, because the openings that threw kept no screen.
    EXPECT_EQ(app.telasNaoModais(), 1u);
}

} // namespace
