#pragma once

#include "db/KalvoDbHandle.h"
#include "host/ClockCheck.h"

#include <QObject>

#include <functional>
#include <memory>

class QApplication;
class QWidget;

namespace kalvo::forms {
class TF_Erro;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
} // namespace kalvo::forms

namespace kalvo::reinf {

class TDataModule_Library;

// The module's application object: what the plug-in keeps alive from load to unload and what its three
// entry points do.
//
// Construction is the library load: it makes sure a QApplication exists (creating and owning one, which sends
// exceptions escaping an event handler to the error handler, when the host has none), creates the error
// dialog TF_Erro and the data module TDataModule_Library, and sets the short date format "dd/mm/yyyy".
// The four search dialogs (TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5,
// TF_PesquisaGlobal5Report, in that order) bind their query to the database when they are built, so DBSync
// creates them once Database1 is attached (and again when it rebinds). The application object owns them all;
// LibExit destroys TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5, TF_Erro and the data module in
// that order, clearing each global first; the report search dialog (never used after LibExit) and an owned
// QApplication go with the application object.
// Used on the user-interface thread only. Exceptions of DBSync propagate to the caller (the later steps do
// not run).
class ModuleApplication : public QObject {
public:
    // What Ex_F_ApuracaoReinf did.
    enum class Abertura {
        RelogioDivergente, // the clocks differ by more than 0.125 day: warned, nothing opened
        TelaIndisponivel,  // the Apuração REINF screen is not part of this build yet: nothing opened
    };

    ModuleApplication();
    ~ModuleApplication() override;

    // Binds the module to the host's open connection (the seven steps; a second call rebinds).
    void DBSync(const KalvoDbHandle* handle);
    // Opens the Apuração REINF screen; modal first checks the clocks (server-time routine, then local time).
    Abertura Ex_F_ApuracaoReinf(bool modal);
    // Releases the process-wide objects before the library is unloaded.
    void LibExit();

    // The clocks of the modal check; by default the server-time routine on Database1 and the local clock.
    void setClocks(ClockCheck::Clock serverClock, ClockCheck::Clock localClock);

    // The module's globals (nullptr once released).
    forms::TF_PesquisaGlobal* F_PesquisaGlobal() const { return pesquisa_.get(); }
    forms::TF_PesquisaGlobal2* F_PesquisaGlobal2() const { return pesquisa2_.get(); }
    forms::TF_PesquisaGlobal5* F_PesquisaGlobal5() const { return pesquisa5_.get(); }
    forms::TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report() const { return pesquisa5Report_.get(); }
    forms::TF_Erro* F_Erro() const { return erro_.get(); }
    TDataModule_Library* DataModule_Library() const { return dataModule_.get(); }

    // The hidden main window (created by DBSync), or nullptr before.
    QWidget* mainWindow() const { return mainWindow_.get(); }
    // The active language of the dispatcher (1 Portuguese, 2 Spanish, 3 English).
    int activeLanguage() const;
    // Whether the uncaught-exception handler of the error dialog is installed.
    bool errorHandlerInstalled() const { return errorHandlerInstalled_; }
    // Whether this object created the QApplication (the host had none).
    bool ownsApplication() const { return ownedApplication_ != nullptr; }

    // The language number of a LANGUAGE value: its integer, or 1 when missing or not numeric.
    static int languageNumber(const std::string* value);

private:
    void destroySearchDialogs();

    // Declared in creation order: members go in reverse, the QApplication last.
    std::unique_ptr<QApplication> ownedApplication_;
    std::unique_ptr<QWidget> mainWindow_;
    std::unique_ptr<forms::TF_Erro> erro_;
    std::unique_ptr<TDataModule_Library> dataModule_;
    // Built on Database1, so declared after the data module: they go first.
    std::unique_ptr<forms::TF_PesquisaGlobal> pesquisa_;
    std::unique_ptr<forms::TF_PesquisaGlobal2> pesquisa2_;
    std::unique_ptr<forms::TF_PesquisaGlobal5> pesquisa5_;
    std::unique_ptr<forms::TF_PesquisaGlobal5Report> pesquisa5Report_;
    ClockCheck::Clock serverClock_;
    ClockCheck::Clock localClock_;
    bool errorHandlerInstalled_ = false;
};

} // namespace kalvo::reinf
