#include "db/Database.h"
#include "host/kalvo_reinf_plugin.h"
#include "tests/support/TestDatabase.h"

#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Output {
    int status = -1;
    std::string text;
};

// Runs a command line (stdout and stderr together) and gives its exit status and output.
Output run(const std::string& command)
{
    Output out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        out.text.append(buffer.data(), n);
    const int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(Plugin, ExportsExactlyTheThreeEntryPoints)
{
    const Output nm = run(std::string("nm -D --defined-only ") + KALVO_PLUGIN_PATH);
    ASSERT_EQ(nm.status, 0) << nm.text;
    std::set<std::string> symbols;
    std::istringstream lines(nm.text);
    for (std::string address, type, name; lines >> address >> type >> name;)
        symbols.insert(name);
    EXPECT_EQ(symbols, (std::set<std::string>{"DBSync", "Ex_F_ApuracaoReinf", "LibExit"}));
}

struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};

class PluginDb : public kalvo::test::BackendParam {
protected:
    int moduleRows()
    {
        return static_cast<int>(db().execute("select count(*) from kalvo.kalvo_session where name like '*BDE*%'")
                                    .rows.front()
                                    .front()
                                    .asInt64());
    }
};

TEST_P(PluginDb, HostCallsTheEntryPointsThroughDlopen)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    db().execute("insert into kalvo.kalvo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
    db().execute("insert into kalvo.kalvo_session (name, c_value, n_value) values ('*BDE*DEFAULT COMPANY', '1', 2)");

    std::unique_ptr<void, LibraryCloser> library(dlopen(KALVO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL));
    ASSERT_TRUE(library) << dlerror();
    auto dbSync = reinterpret_cast<KalvoDBSyncFn>(dlsym(library.get(), "DBSync"));
    auto exF = reinterpret_cast<KalvoExFApuracaoReinfFn>(dlsym(library.get(), "Ex_F_ApuracaoReinf"));
    auto libExit = reinterpret_cast<KalvoLibExitFn>(dlsym(library.get(), "LibExit"));
    ASSERT_TRUE(dbSync && exF && libExit);
    EXPECT_EQ(dlsym(library.get(), "_ZN5kalvo2db8Database5adoptERK13KalvoDbHandle"), nullptr);

    const KalvoDbHandle handle{backend() == kalvo::test::Backend::Sqlite ? KALVO_DB_SQLITE : KALVO_DB_POSTGRESQL,
                               db().nativeHandle()};
    // Failures come back as a status; nothing is thrown across the C boundary (it would end the host).
    EXPECT_EQ(exF(nullptr, 1), 1) << "no screen before DBSync";
    EXPECT_EQ(dbSync(nullptr, nullptr, nullptr), 1) << "no connection given";
    EXPECT_EQ(dbSync(nullptr, &handle, nullptr), 0);
    EXPECT_EQ(moduleRows(), 0);
    EXPECT_EQ(dbSync(nullptr, &handle, nullptr), 0); // rebinding with nothing new to take
    EXPECT_EQ(exF(nullptr, 0), 0);
    // Same machine, same clock: the modal screen opens; it is closed as a user would, and the call returns.
    bool closed = false;
    QTimer::singleShot(200, [&closed] {
        if (QWidget* screen = QApplication::activeModalWidget()) {
            closed = screen->objectName() == QStringLiteral("TF_ApuracaoReinf");
            screen->close();
        }
    });
    EXPECT_EQ(exF(nullptr, 1), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(libExit(), 0);
    EXPECT_EQ(exF(nullptr, 0), 1) << "released: nothing opens";
    library.reset();

    // The host's connection is still the host's.
    EXPECT_EQ(db().execute("select 1 as um").rows.size(), 1u);
}

TEST_P(PluginDb, StandInHostRunsTheModuleOnTheDatabase)
{
    const std::string target = testDatabase().url();
    const Output out = run(std::string("QT_QPA_PLATFORM=offscreen ") + KALVO_HOST_PATH + " --plugin '" +
                           KALVO_PLUGIN_PATH + "' --idioma 2 --nao-modal '" + target + "'");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_NE(out.text.find("Parâmetros de sessão gravados em kalvo.kalvo_session: 4"), std::string::npos)
        << out.text;
    EXPECT_NE(out.text.find("parâmetros de sessão restantes na tabela: 0"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("Ex_F_ApuracaoReinf (não modal) concluído: tela Apuração REINF aberta."), std::string::npos)
        << out.text;
    EXPECT_NE(out.text.find("Módulo descarregado."), std::string::npos) << out.text;
    EXPECT_EQ(moduleRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, PluginDb, kalvo::test::allBackends(), kalvo::test::backendName);

TEST(StandInHost, FailuresAreOneClearLine)
{
    struct Case {
        std::string target;
        std::string expected;
    };
    const Case cases[] = {
        {"sqlite:/proc/kalvo-nao-gravavel", "/proc/kalvo-nao-gravavel"},
        {"host=127.0.0.1 port=1 dbname=kalvo user=kalvo password=SenhaSecreta1", "port=1"},
    };
    for (const auto& c : cases) {
        const Output out = run(std::string(KALVO_HOST_PATH) + " '" + c.target + "'");
        EXPECT_NE(out.status, 0) << out.text;
        EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 1) << out.text;
        EXPECT_NE(out.text.find(c.expected), std::string::npos) << out.text;
        EXPECT_EQ(out.text.find("SenhaSecreta1"), std::string::npos) << out.text;
    }
}

} // namespace
