#pragma once

#include "db/KalvoDbHandle.h"
#include "host/ClockCheck.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QDialog;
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
namespace screens {
class TF_ApuracaoReinf;
}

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
        Aberta,            // the Apuração REINF screen was shown (modal: and closed again)
    };

    ModuleApplication();
    ~ModuleApplication() override;

    // Binds the module to the host's open connection (the seven steps; a second call rebinds).
    void DBSync(const KalvoDbHandle* handle);
    // Opens the Apuração REINF screen on Database1 (a new one at each call). Modal first checks the clocks
    // (server-time routine, then local time), then runs the screen until it closes and destroys it; non-modal
    // shows it and returns, the screen staying alive (hidden when closed) until LibExit. Throws before DBSync.
    Abertura Ex_F_ApuracaoReinf(bool modal);
    // How a modal screen runs (QDialog::exec when empty); tests close it at once.
    void setModalRunner(std::function<void(QDialog&)> runner) { modalRunner_ = std::move(runner); }
    // The non-modal screens opened so far.
    std::size_t telasNaoModais() const { return telasNaoModais_.size(); }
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
    // Non-modal screens, gone before the data module (declared after it).
    std::vector<std::unique_ptr<screens::TF_ApuracaoReinf>> telasNaoModais_;
    std::function<void(QDialog&)> modalRunner_;
    ClockCheck::Clock serverClock_;
    ClockCheck::Clock localClock_;
    bool errorHandlerInstalled_ = false;
};

} // namespace kalvo::reinf
