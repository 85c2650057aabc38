#pragma once

#include "db/KalvoDbHandle.h"
#include "host/ClockCheck.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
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

// The module's application object: what the plug-in keeps alive from its first entry point to unload and what
// its three entry points do.
//
// Nothing of it needs a display until a screen does. Construction only creates the data module
// TDataModule_Library and sets the short date format "dd/mm/yyyy"; DBSync hands the host's connection over
// (session parameters, language) without any widget. The screens start (iniciarTelas) at the first
// Ex_F_ApuracaoReinf, or at DBSync when a QApplication already exists: then a QApplication is created and owned
// (one that sends exceptions escaping an event handler to the error handler) when the host has none, which needs
// a display (motivoSemTela: otherwise a runtime_error with a Portuguese message, and nothing was created, since
// Qt would end the process), the hidden main window, the error dialog TF_Erro installed as the handler of
// exceptions no code caught, and the four search dialogs (TF_PesquisaGlobal, TF_PesquisaGlobal2,
// TF_PesquisaGlobal5, TF_PesquisaGlobal5Report, in that order), which bind their query to Database1 when built
// (so a DBSync that rebinds builds them again). The language of the session is applied to the application once
// there is one. The application object owns them all; LibExit destroys TF_PesquisaGlobal, TF_PesquisaGlobal2,
// TF_PesquisaGlobal5, TF_Erro and the data module in that order, clearing each global first; the report search
// dialog (never used after LibExit) and an owned QApplication go with the application object.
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

    // Binds the module to the host's open connection (a second call rebinds): adopts it, takes the session
    // parameters of this connection's host session (kalvo.kalvo_session), sets the language. Needs no display.
    // Refuses a handle that is missing, of an unknown kind, without a connection, or a PostgreSQL connection
    // that is not open.
    void DBSync(const KalvoDbHandle* handle);
    // Opens the Apuração REINF screen on Database1 (a new one at each call), starting the screens first
    // (iniciarTelas). Modal first checks the clocks (server-time routine, then local time), then runs the screen
    // until it closes and destroys it; non-modal shows it and returns, the screen staying alive (hidden when
    // closed) until LibExit. Throws before DBSync, after LibExit and without a display.
    Abertura Ex_F_ApuracaoReinf(bool modal);
    // Starts the screens (see above); nothing happens when they are started. Throws runtime_error, having created
    // nothing, when there is no display (motivoSemTela) or after LibExit.
    void iniciarTelas();
    bool telasIniciadas() const { return mainWindow_ != nullptr; }
    // Why no QApplication can be created in this process now (a Portuguese sentence), or nothing when one can
    // or already exists. With QT_QPA_PLATFORM set, its platform plug-in must be installed (and, for xcb or
    // wayland, its display must answer); otherwise DISPLAY (X11) or WAYLAND_DISPLAY must be set and answer, and
    // the platform chosen is passed to the application explicitly.
    static std::optional<std::string> motivoSemTela();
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
    // The language of the session (1 Portuguese, 2 Spanish, 3 English): the dispatcher's, or the one DBSync set
    // while there is no application yet to install its translations into.
    int activeLanguage() const;
    // Whether the uncaught-exception handler of the error dialog is installed.
    bool errorHandlerInstalled() const { return errorHandlerInstalled_; }
    // Whether this object created the QApplication (the host had none).
    bool ownsApplication() const { return ownedApplication_ != nullptr; }

    // The language number of a LANGUAGE value: its integer, or 1 when missing or not numeric.
    static int languageNumber(const std::string* value);

private:
    void destroySearchDialogs();
    void buildSearchDialogs();
    void applyLanguage(int language);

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
    bool released_ = false;
    // The session's language, kept until there is an application to install its translations into.
    std::optional<int> pendingLanguage_;
};

} // namespace kalvo::reinf
