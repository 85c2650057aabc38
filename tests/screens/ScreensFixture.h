#pragma once
#include <QMessageBox>
#include <QString>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "forms/MessageService.h"
#include "tests/scenarios/ScenarioFixture.h"

class QWidget;

namespace kalvo::reinf {
class ReinfSessao;
}

namespace kalvo::test {

// The demo database of one backend with reinf-sim started for it (ScenarioFixture), opened in this process as the
// plug-in opens it (server package registered, the event register attached), for screens driven through their
// widgets. Every message box is answered without a modal loop: from `respostas` when queued (then the first of
// Yes/Ok offered) and recorded in `mensagens`; errors reaching the error reporter are recorded in `erros`.
class ScreensFixture : public ScenarioFixture {
public:
    ScreensFixture();
    ~ScreensFixture() override;

    // Language of the screens: 1 Portuguese, 2 Spanish, 3 English (Portuguese again at the end of the test).
    static void idioma(int idioma);
    static QString sufixoIdioma(int idioma);  // "pt", "es", "en"
    // Writes the widget as <build>/screenshots/<nome>.png (the folder is created) and returns the path.
    static QString capturar(QWidget& janela, const QString& nome);
    // Lets queued events (paint, deferred calls) run.
    static void processar();

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator (with its arguments), loads the demo and opens the session. Call first in a test.
    void abrir(const std::vector<std::string>& argumentosSimulador = {});
    db::Database& banco();

    std::vector<forms::MessageRecord> mensagens;
    std::deque<QMessageBox::StandardButton> respostas;
    std::vector<std::string> erros;

private:
    std::unique_ptr<reinf::ReinfSessao> sessao_;
    forms::MessageService::Handler handlerAnterior_;
};

}  // namespace kalvo::test

// Readable QString values in the tests' failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
