#include "host/ModuleApplication.h"

#include "db/Database.h"
#include "db/SharedRoutines.h"
#include "forms/LanguageDispatcher.h"
#include "forms/MessageService.h"
#include "forms/ErrorReporter.h"
#include "forms/TF_Erro.h"
#include "forms/TF_PesquisaGlobal.h"
#include "forms/TF_PesquisaGlobal2.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "forms/TF_PesquisaGlobal5Report.h"
#include "host/TDataModule_Library.h"
#include "reinf/screens/TF_ApuracaoReinf.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QWidget>

#include <dlfcn.h>
#include <libpq-fe.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <sstream>

namespace kalvo::reinf {

namespace {

// The arguments the owned QApplication gets (it keeps references to them for its whole life): the program name
// and, when the module chose the platform, "-platform NAME".
int g_argc = 1;
char g_argv0[] = "kalvo-reinf";
char g_platformOption[] = "-platform";
char g_platformName[32] = {};
char* g_argv[] = {g_argv0, nullptr, nullptr, nullptr};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether an X server answers on DISPLAY (what the xcb platform would do first; it ends the process otherwise).
// Unknown (nullopt) when libxcb cannot be loaded.
std::optional<bool> xServerAnswers()
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return std::nullopt;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    std::optional<bool> answers;
    if (connect && hasError && disconnect) {
        void* connection = connect(nullptr, nullptr);
        answers = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
    }
    dlclose(xcb);
    return answers;
}

// Whether a Wayland compositor answers on WAYLAND_DISPLAY; unknown when libwayland-client cannot be loaded.
std::optional<bool> waylandAnswers()
{
    void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!wayland)
        return std::nullopt;
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(wayland, "wl_display_connect"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(wayland, "wl_display_disconnect"));
    std::optional<bool> answers;
    if (connect && disconnect) {
        void* display = connect(nullptr);
        answers = display != nullptr;
        if (display)
            disconnect(display);
    }
    dlclose(wayland);
    return answers;
}

// Whether Qt's platform plug-in `name` is installed: a file libq<name>*.so in a "platforms" folder of Qt's
// plug-in paths. Unknown when no such folder is found at all (a build that finds its plug-ins otherwise).
std::optional<bool> platformInstalled(const std::string& name)
{
    std::vector<std::filesystem::path> folders;
    if (const std::string direct = environment("QT_QPA_PLATFORM_PLUGIN_PATH"); !direct.empty())
        folders.emplace_back(direct);
    std::istringstream paths(environment("QT_PLUGIN_PATH"));
    for (std::string path; std::getline(paths, path, ':');)
        if (!path.empty())
            folders.push_back(std::filesystem::path(path) / "platforms");
    folders.push_back(std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms");
    std::error_code ec;
    if (const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec)
        folders.push_back(exe.parent_path() / "platforms");

    std::string prefix = "libq";
    for (const char c : name)
        prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool anyFolder = false;
    for (const auto& folder : folders) {
        if (!std::filesystem::is_directory(folder, ec))
            continue;
        anyFolder = true;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(prefix, 0) == 0 && file.size() > 3 && file.ends_with(".so"))
                return true;
        }
    }
    return anyFolder ? std::optional<bool>(false) : std::nullopt;
}

// Where the screens cannot be opened: every message ends so.
const char* const kSemTela = " A tela Apuração REINF não pode ser aberta.";

// The platform to create the application on ("" for the one QT_QPA_PLATFORM names), or why there is none.
struct Plataforma {
    std::string nome;
    std::optional<std::string> motivo;
};

Plataforma escolherPlataforma()
{
    const std::string display = environment("DISPLAY");
    const std::string wayland = environment("WAYLAND_DISPLAY");
    auto falha = [](std::string texto) { return Plataforma{{}, texto + kSemTela}; };
    if (const std::string pedida = environment("QT_QPA_PLATFORM"); !pedida.empty()) {
        // A list ("wayland;xcb") is Qt's to try in order.
        if (pedida.find(';') != std::string::npos)
            return {};
        const std::string nome = pedida.substr(0, pedida.find(':'));
        if (platformInstalled(nome) == false)
            return falha("A plataforma gráfica QT_QPA_PLATFORM=" + nome + " não está instalada.");
        if (nome == "xcb") {
            if (display.empty())
                return falha("QT_QPA_PLATFORM=xcb pede a variável DISPLAY, que não está definida.");
            if (xServerAnswers() == false)
                return falha("Não foi possível conectar à tela DISPLAY=" + display + ".");
        } else if (nome.rfind("wayland", 0) == 0) {
            if (waylandAnswers() == false)
                return falha("Não foi possível conectar à tela Wayland" +
                             (wayland.empty() ? std::string() : " WAYLAND_DISPLAY=" + wayland) + ".");
        }
        return {};
    }
    if (display.empty() && wayland.empty())
        return falha("Não há tela: nenhuma das variáveis DISPLAY, WAYLAND_DISPLAY ou QT_QPA_PLATFORM está definida "
                     "(para rodar sem tela, QT_QPA_PLATFORM=offscreen).");
    std::string motivo;
    if (!display.empty()) {
        if (platformInstalled("xcb") == false)
            motivo = "A plataforma gráfica xcb (X11) não está instalada.";
        else if (const auto answers = xServerAnswers(); !answers)
            motivo = "A biblioteca libxcb não foi encontrada.";
        else if (!*answers)
            motivo = "Não foi possível conectar à tela DISPLAY=" + display + ".";
        else
            return {"xcb", std::nullopt};
    }
    if (!wayland.empty()) {
        if (platformInstalled("wayland") == false)
            motivo = "A plataforma gráfica wayland não está instalada.";
        else if (const auto answers = waylandAnswers(); !answers)
            motivo = "A biblioteca libwayland-client não foi encontrada.";
        else if (!*answers)
            motivo = "Não foi possível conectar à tela WAYLAND_DISPLAY=" + wayland + ".";
        else
            return {"wayland", std::nullopt};
    }
    return falha(motivo);
}

} // namespace

ModuleApplication::ModuleApplication()
{
    dataModule_ = std::make_unique<TDataModule_Library>(nullptr);

    // Dates shown or parsed without an explicit format use the short form dd/mm/yyyy.
    QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);

    localClock_ = [] { return db::DateTime::now(); };
    serverClock_ = [this] {
        if (!dataModule_)
            throw std::runtime_error("Banco de dados não conectado.");
        return db::SharedRoutines::ServerDateTime(dataModule_->Database1());
    };
}

ModuleApplication::~ModuleApplication()
{
    if (errorHandlerInstalled_)
        forms::ErrorReporter::setHandler({});
    // The search dialogs hold a query on Database1: they go before the data module.
    destroySearchDialogs();
}

std::optional<std::string> ModuleApplication::motivoSemTela()
{
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance())
                   ? std::nullopt
                   : std::optional<std::string>(std::string("O programa tem uma aplicação Qt sem interface gráfica "
                                                            "(QCoreApplication).") + kSemTela);
    return escolherPlataforma().motivo;
}

void ModuleApplication::iniciarTelas()
{
    if (released_ || !dataModule_)
        throw std::runtime_error("O módulo já foi liberado (LibExit).");
    if (telasIniciadas())
        return;
    if (!QCoreApplication::instance()) {
        const Plataforma plataforma = escolherPlataforma();
        if (plataforma.motivo)
            throw std::runtime_error(*plataforma.motivo);
        g_argc = 1;
        g_argv[1] = g_argv[2] = nullptr;
        if (!plataforma.nome.empty()) {
            std::snprintf(g_platformName, sizeof g_platformName, "%s", plataforma.nome.c_str());
            g_argv[1] = g_platformOption;
            g_argv[2] = g_platformName;
            g_argc = 3;
        }
        ownedApplication_ = std::make_unique<forms::KalvoApplication>(g_argc, g_argv);
    } else if (const auto motivo = motivoSemTela()) {
        throw std::runtime_error(*motivo);
    }

    // What waited for the application: the grids' texts beside the host executable, the session's language.
    dataModule_->loadGridTranslation();
    if (pendingLanguage_) {
        const int language = *pendingLanguage_;
        pendingLanguage_.reset();
        applyLanguage(language);
    }

    // The hidden main window of the application object.
    mainWindow_ = std::make_unique<QWidget>();
    mainWindow_->setObjectName("KalvoReinfMainWindow");
    mainWindow_->winId();

    // The error dialog handles every exception no code of the module caught.
    erro_ = std::make_unique<forms::TF_Erro>(nullptr);
    erro_->install();
    errorHandlerInstalled_ = true;
    if (dataModule_->connected()) {
        erro_->setDatabase(&dataModule_->Database1());
        buildSearchDialogs();
    }
}

int ModuleApplication::languageNumber(const std::string* value)
{
    if (!value)
        return 1;
    int n = 0;
    const char* first = value->data();
    const char* last = first + value->size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last)
        return 1;
    return n;
}

void ModuleApplication::DBSync(const KalvoDbHandle* handle)
{
    if (!handle)
        throw std::runtime_error("DBSync: conexão do sistema não informada.");
    if (released_ || !dataModule_)
        throw std::runtime_error("O módulo já foi liberado (LibExit).");
    if (handle->kind != KALVO_DB_SQLITE && handle->kind != KALVO_DB_POSTGRESQL)
        throw std::runtime_error("DBSync: tipo de conexão desconhecido (" + std::to_string(handle->kind) + ").");
    if (!handle->native)
        throw std::runtime_error("DBSync: conexão do sistema não informada.");
    if (handle->kind == KALVO_DB_POSTGRESQL && PQstatus(static_cast<PGconn*>(handle->native)) != CONNECTION_OK)
        throw std::runtime_error("DBSync: a conexão do sistema com o PostgreSQL não está aberta.");

    // 1. Close Database1 and what is open on it.
    destroySearchDialogs();
    if (erro_)
        erro_->setDatabase(nullptr);
    dataModule_->close();
    // 2. Adopt the host's connection.
    dataModule_->attach(*handle);
    // 3. Session-parameter handover through that connection (the rows of this host session only).
    const std::string sessionParams = db::SharedRoutines::TakeSessionParameters(dataModule_->Database1());
    // 4. A connected database refuses a new parameter list: detach, replace, attach again.
    dataModule_->close();
    dataModule_->setParams(splitLines(sessionParams));
    dataModule_->attach(*handle);
    // 5. Language of the user interface.
    const auto language = dataModule_->param("LANGUAGE");
    applyLanguage(languageNumber(language ? &*language : nullptr));
    // 6. The screens: with an application already there (the host's, or started before), bound again to Database1
    //    now; otherwise at the first screen.
    if (telasIniciadas()) {
        erro_->setDatabase(&dataModule_->Database1());
        buildSearchDialogs();
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        iniciarTelas();
    }
}

ModuleApplication::Abertura ModuleApplication::Ex_F_ApuracaoReinf(bool modal)
{
    if (released_ || !dataModule_)
        throw std::runtime_error("O módulo já foi liberado (LibExit).");
    if (!dataModule_->connected())
        throw std::runtime_error("O módulo ainda não foi ligado ao banco de dados (DBSync).");
    iniciarTelas();
    if (modal && !ClockCheck(serverClock_, localClock_).clocksAgree()) {
        forms::MessageService::instance().show(nullptr, QMessageBox::Warning, QString(),
                                               QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                                               QMessageBox::Ok);
        return Abertura::RelogioDivergente;
    }
    auto tela = std::make_unique<screens::TF_ApuracaoReinf>(dataModule_->Database1(), mainWindow_.get());
    if (!modal) {
        // Closing hides it; it stays the application object's until the library is unloaded.
        tela->show();
        telasNaoModais_.push_back(std::move(tela));
        return Abertura::Aberta;
    }
    if (modalRunner_)
        modalRunner_(*tela);
    else
        tela->exec();
    return Abertura::Aberta;
}

void ModuleApplication::LibExit()
{
    // Each global is cleared before its object goes, so a late reference finds nothing.
    auto release = [](auto& global) {
        auto object = std::move(global);
        object.reset();
    };
    telasNaoModais_.clear();
    release(pesquisa_);
    release(pesquisa2_);
    release(pesquisa5_);
    if (errorHandlerInstalled_)
        forms::ErrorReporter::setHandler({});
    errorHandlerInstalled_ = false;
    release(erro_);
    release(dataModule_);
    released_ = true;
}

void ModuleApplication::destroySearchDialogs()
{
    pesquisa5Report_.reset();
    pesquisa5_.reset();
    pesquisa2_.reset();
    pesquisa_.reset();
}

void ModuleApplication::setClocks(ClockCheck::Clock serverClock, ClockCheck::Clock localClock)
{
    serverClock_ = std::move(serverClock);
    localClock_ = std::move(localClock);
}

int ModuleApplication::activeLanguage() const
{
    return pendingLanguage_ ? *pendingLanguage_ : forms::LanguageDispatcher::instance().activeLanguage();
}

void ModuleApplication::applyLanguage(int language)
{
    // Translations are installed into an application: without one yet, the language waits for it.
    if (!QCoreApplication::instance()) {
        pendingLanguage_ = language < 1 || language > 3 ? 1 : language;
        return;
    }
    pendingLanguage_.reset();
    dataModule_->siLangDispatcher_Main().setActiveLanguage(language);
}

void ModuleApplication::buildSearchDialogs()
{
    destroySearchDialogs();
    db::Database& database1 = dataModule_->Database1();
    pesquisa_ = std::make_unique<forms::TF_PesquisaGlobal>(database1);
    pesquisa2_ = std::make_unique<forms::TF_PesquisaGlobal2>(database1);
    pesquisa5_ = std::make_unique<forms::TF_PesquisaGlobal5>(database1);
    pesquisa5Report_ = std::make_unique<forms::TF_PesquisaGlobal5Report>(database1);
}

} // namespace kalvo::reinf
