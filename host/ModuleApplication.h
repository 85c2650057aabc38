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
class TF_PesquisaGlobal5;
} // namespace kalvo::forms

namespace kalvo::reinf {

class TDataModule_Library;

// The module's application object: what the plug-in keeps alive from load to unload and what its three
// entry points do.
//
// Construction is the library load: it makes sure a QApplication exists (creating and owning one, which sends
// exceptions escaping an event handler to the error handler, when the host has none), creates the error
// dialog TF_Erro and the data module TDataModule_Library, and sets the short date format "dd/mm/yyyy".
// The search dialog TF_PesquisaGlobal5 binds its query to the database when it is built, so it is created by
// DBSync once Database1 is attached (and again when DBSync rebinds). The application object owns them all;
// LibExit destroys the search dialog, TF_Erro and the data module in that order, clearing each global first,
// and an owned QApplication goes with the application object.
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
    forms::TF_PesquisaGlobal5* F_PesquisaGlobal5() const { return pesquisa5_.get(); }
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
    // Declared in creation order: members go in reverse, the QApplication last.
    std::unique_ptr<QApplication> ownedApplication_;
    std::unique_ptr<QWidget> mainWindow_;
    std::unique_ptr<forms::TF_Erro> erro_;
    std::unique_ptr<TDataModule_Library> dataModule_;
    // Built on Database1, so declared after the data module: it goes first.
    std::unique_ptr<forms::TF_PesquisaGlobal5> pesquisa5_;
    ClockCheck::Clock serverClock_;
    ClockCheck::Clock localClock_;
    bool errorHandlerInstalled_ = false;
};

} // namespace kalvo::reinf
