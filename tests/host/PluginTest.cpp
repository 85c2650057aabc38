#include "db/Database.h"
#include "db/SharedRoutines.h"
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
#include <tuple>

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

// The C host run as a child process on this test's database, in an environment of its own (`env` arguments).
Output runCHost(const std::string& environmentArgs, const std::string& target, const std::string& options)
{
    return run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environmentArgs + " '" + KALVO_C_HOST_PATH +
               "' '" + KALVO_PLUGIN_PATH + "' '" + target + "' " + options);
}

// The status line "<step>: <status>" the C host printed for a step, or "" when it never got there.
std::string statusOf(const std::string& output, const std::string& step)
{
    const std::string prefix = step + ": ";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return {};
}

// A host without any display loads the library, binds it and gets a status and a message for everything it does
// wrong, and for asking for a screen: never an abort.
TEST_P(PluginDb, CHostWithoutDisplayGetsStatusesNeverAnAbort)
{
    // A row without a session, as a host that does not know the column writes it: taken by the C host's module,
    // which has none of its own.
    db().execute("insert into kalvo.kalvo_session (name, c_value, n_value, sessao) values ('*BDE*LANGUAGE', '3', 1, null)");
    const Output out = runCHost("", testDatabase().url(), "--modal");
    ASSERT_EQ(out.status, 0) << "the C host did not end normally (an abort or a crash):\n" << out.text;
    const std::pair<const char*, const char*> expected[] = {
        {"dlopen", "0"},
        {"Ex_F_ApuracaoReinf antes do DBSync", "1"},
        {"DBSync sem handle", "1"},
        {"DBSync tipo desconhecido", "1"},
        {"DBSync SQLite nulo", "1"},
        {"DBSync PostgreSQL nulo", "1"},
        {"DBSync PostgreSQL fechado", "1"},
        {"Ex_F_ApuracaoReinf sem DBSync valido", "1"},
        {"DBSync", "0"},
        {"Ex_F_ApuracaoReinf modal", "1"},
        {"Ex_F_ApuracaoReinf nao modal", "1"},
        {"DBSync de novo", "0"},
        {"LibExit", "0"},
        {"LibExit de novo", "0"},
        {"DBSync depois do LibExit", "1"},
        {"Ex_F_ApuracaoReinf depois do LibExit", "1"},
        {"dlclose", "0"},
    };
    for (const auto& [step, status] : expected)
        EXPECT_EQ(statusOf(out.text, step), status) << step << "\n" << out.text;
    const char* messages[] = {
        "Kalvo Reinf (Ex_F_ApuracaoReinf): O módulo ainda não foi ligado ao banco de dados (DBSync).",
        "Kalvo Reinf (DBSync): DBSync: conexão do sistema não informada.",
        "Kalvo Reinf (DBSync): DBSync: tipo de conexão desconhecido (99).",
        "Kalvo Reinf (DBSync): DBSync: a conexão do sistema com o PostgreSQL não está aberta.",
        "Kalvo Reinf (Ex_F_ApuracaoReinf): Não há tela: nenhuma das variáveis DISPLAY, WAYLAND_DISPLAY ou "
        "QT_QPA_PLATFORM está definida (para rodar sem tela, QT_QPA_PLATFORM=offscreen). A tela Apuração REINF não "
        "pode ser aberta.",
        "Kalvo Reinf (DBSync): O módulo já foi liberado (LibExit).",
        "Kalvo Reinf (Ex_F_ApuracaoReinf): O módulo já foi liberado (LibExit).",
    };
    for (const char* message : messages)
        EXPECT_NE(out.text.find(message), std::string::npos) << message << "\n" << out.text;
    // Nothing of Qt complained: no application was ever needed.
    EXPECT_EQ(out.text.find("QApplication"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("qt."), std::string::npos) << out.text;
    // The module took the session parameters over the host's connection without a display.
    EXPECT_EQ(moduleRows(), 0);
}

// A display that is named but does not answer, or a platform that is not installed, is a message too (Qt itself
// would end the process); a usable platform opens the screen at the first call that needs it.
TEST_P(PluginDb, CHostWithABrokenOrUsableDisplay)
{
    struct Case {
        const char* environment;
        const char* status;
        const char* message;
    };
    const Case cases[] = {
        {"DISPLAY=:97", "1", "A tela Apuração REINF não pode ser aberta."},
        {"QT_QPA_PLATFORM=nao-existe", "1",
         "A plataforma gráfica QT_QPA_PLATFORM=nao-existe não está instalada. A tela Apuração REINF não pode ser aberta."},
        {"QT_QPA_PLATFORM=offscreen", "0", ""},
    };
    for (const auto& c : cases) {
        const Output out = runCHost(c.environment, testDatabase().url(), "--nao-modal");
        ASSERT_EQ(out.status, 0) << c.environment << ": the C host did not end normally:\n" << out.text;
        EXPECT_EQ(statusOf(out.text, "DBSync"), "0") << c.environment << "\n" << out.text;
        EXPECT_EQ(statusOf(out.text, "Ex_F_ApuracaoReinf nao modal"), c.status) << c.environment << "\n" << out.text;
        EXPECT_EQ(statusOf(out.text, "DBSync de novo"), "0") << c.environment << "\n" << out.text;
        EXPECT_EQ(statusOf(out.text, "LibExit"), "0") << c.environment << "\n" << out.text;
        EXPECT_EQ(statusOf(out.text, "dlclose"), "0") << c.environment << "\n" << out.text;
        if (*c.message) {
            EXPECT_NE(out.text.find(c.message), std::string::npos) << c.environment << "\n" << out.text;
            EXPECT_NE(out.text.find("Kalvo Reinf (Ex_F_ApuracaoReinf): "), std::string::npos) << out.text;
        }
    }
}

// Two hosts share the database: the stand-in host (a process of its own) leaves, hands over and checks only its
// own rows; the rows this test's connection wrote for its own session stay, and are then its own to take.
TEST_P(PluginDb, StandInHostTakesOnlyItsOwnSessionRows)
{
    const std::string mine = kalvo::db::SharedRoutines::SessionId(db());
    for (const auto& [name, value, order] : {std::tuple{"*BDE*LANGUAGE", "3", 1}, {"*BDE*USER NAME", "outro", 2}})
        db().execute("insert into kalvo.kalvo_session (name, c_value, n_value, sessao) values (:n, :v, :o, :s)",
                     {{"n", name}, {"v", value}, {"o", order}, {"s", mine}});
    const Output out = run(std::string("QT_QPA_PLATFORM=offscreen ") + KALVO_HOST_PATH + " --plugin '" +
                           KALVO_PLUGIN_PATH + "' --idioma 2 --nao-modal '" + testDatabase().url() + "'");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_NE(out.text.find("parâmetros de sessão restantes na tabela: 0"), std::string::npos) << out.text;
    EXPECT_EQ(moduleRows(), 2);
    EXPECT_EQ(kalvo::db::SharedRoutines::TakeSessionParameters(db()), "LANGUAGE=3\nUSER NAME=outro\n");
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
