/*
 * Sets up and restores the process-wide state that screen tests depend on. SetUp installs message
 * and error handlers that capture this fixture and write into its members, so TearDown has to
 * replace them before the fixture is destroyed. The session exists only between abrir and
 * TearDown, and banco dereferences it without a check, so abrir must come first.
 */
#include "tests/screens/ScreensFixture.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "forms/ErrorReporter.h"
#include "forms/LanguageDispatcher.h"
#include "forms/MessageDialog.h"
#include "reinf/engine/ReinfSessao.h"

namespace kalvo::test {

ScreensFixture::ScreensFixture() = default;
// Defined here, where ReinfSessao is a complete type, because the unique_ptr member has to be able
// to delete it.
ScreensFixture::~ScreensFixture() = default;

void ScreensFixture::SetUp()
{
    ScenarioFixture::SetUp();
    handlerAnterior_ = forms::MessageService::instance().setHandler([this](const forms::MessageRecord& m) {
        mensagens.push_back(m);
        // A queued answer is returned even if the box does not offer that button, and each message
        // uses up one.
        if (!respostas.empty()) {
            const auto r = respostas.front();
            respostas.pop_front();
            return r;
        }
        for (auto b : {QMessageBox::Yes, QMessageBox::Ok})
            if (m.buttons & b)
                return b;
        return QMessageBox::NoButton;
    });
    forms::ErrorReporter::setHandler([this](QObject*, const std::exception& e) { erros.emplace_back(e.what()); });
    forms::MessageDialog::clearScriptedAnswers();
}

void ScreensFixture::TearDown()
{
    // The session is released while the scenario whose database it opened still stands; the base
    // TearDown runs last.
    sessao_.reset();
    forms::MessageService::instance().setHandler(handlerAnterior_);
    forms::ErrorReporter::setHandler({});
    forms::MessageDialog::clearScriptedAnswers();
    idioma(forms::LanguageDispatcher::Portuguese);
    ScenarioFixture::TearDown();
}

void ScreensFixture::abrir(const std::vector<std::string>& argumentosSimulador)
{
    iniciar(argumentosSimulador);
    sessao_ = std::make_unique<reinf::ReinfSessao>(testDatabase().url());
}

db::Database& ScreensFixture::banco()
{
    return sessao_->database();
}

void ScreensFixture::idioma(int idioma)
{
    forms::LanguageDispatcher::instance().setActiveLanguage(idioma);
    processar();
}

QString ScreensFixture::sufixoIdioma(int idioma)
{
    return idioma == forms::LanguageDispatcher::Spanish   ? QStringLiteral("es")
           : idioma == forms::LanguageDispatcher::English ? QStringLiteral("en")
                                                          : QStringLiteral("pt");
}

QString ScreensFixture::capturar(QWidget& janela, const QString& nome)
{
    const QString pasta = QStringLiteral(KALVO_TEST_OUTPUT_DIR "/screenshots");
    QDir().mkpath(pasta);
    processar();
    const QString caminho = pasta + QLatin1Char('/') + nome + QStringLiteral(".png");
    janela.grab().save(caminho);
    return caminho;
}

void ScreensFixture::processar()
{
    // Handling one event can post another, so a single pass may leave work behind.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

}  // namespace kalvo::test
