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
#include <QLocale>
#include <QWidget>

#include <charconv>
#include <exception>
#include <sstream>

namespace kalvo::reinf {

namespace {

int g_argc = 1;
char g_argv0[] = "kalvo-reinf";
char* g_argv[] = {g_argv0, nullptr};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

ModuleApplication::ModuleApplication()
{
    if (!QApplication::instance())
        ownedApplication_ = std::make_unique<forms::KalvoApplication>(g_argc, g_argv);

    erro_ = std::make_unique<forms::TF_Erro>(nullptr);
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
    if (!dataModule_)
        throw std::runtime_error("O módulo já foi liberado (LibExit).");

    // 1. The hidden main window of the application object.
    if (!mainWindow_) {
        mainWindow_ = std::make_unique<QWidget>();
        mainWindow_->setObjectName("KalvoReinfMainWindow");
    }
    mainWindow_->winId();

    // 2. The error dialog handles every exception no code of the module caught.
    erro_->install();
    errorHandlerInstalled_ = true;

    // 3. Close Database1 and what is open on it.
    destroySearchDialogs();
    erro_->setDatabase(nullptr);
    dataModule_->close();
    // 4. Adopt the host's connection.
    dataModule_->attach(*handle);
    // 5. Session-parameter handover through that connection.
    const std::string sessionParams = db::SharedRoutines::TakeSessionParameters(dataModule_->Database1());
    // 6. A connected database refuses a new parameter list: detach, replace, attach again.
    dataModule_->close();
    dataModule_->setParams(splitLines(sessionParams));
    dataModule_->attach(*handle);
    erro_->setDatabase(&dataModule_->Database1());
    db::Database& database1 = dataModule_->Database1();
    pesquisa_ = std::make_unique<forms::TF_PesquisaGlobal>(database1);
    pesquisa2_ = std::make_unique<forms::TF_PesquisaGlobal2>(database1);
    pesquisa5_ = std::make_unique<forms::TF_PesquisaGlobal5>(database1);
    pesquisa5Report_ = std::make_unique<forms::TF_PesquisaGlobal5Report>(database1);
    // 7. Language of the user interface.
    const auto language = dataModule_->param("LANGUAGE");
    dataModule_->siLangDispatcher_Main().setActiveLanguage(languageNumber(language ? &*language : nullptr));
}

ModuleApplication::Abertura ModuleApplication::Ex_F_ApuracaoReinf(bool modal)
{
    if (!dataModule_)
        throw std::runtime_error("O módulo já foi liberado (LibExit).");
    if (!dataModule_->connected())
        throw std::runtime_error("O módulo ainda não foi ligado ao banco de dados (DBSync).");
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
    forms::ErrorReporter::setHandler({});
    errorHandlerInstalled_ = false;
    release(erro_);
    release(dataModule_);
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
    return forms::LanguageDispatcher::instance().activeLanguage();
}

} // namespace kalvo::reinf
