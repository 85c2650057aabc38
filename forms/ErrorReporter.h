#pragma once
#include <QApplication>
#include <exception>
#include <functional>

class QObject;
class QWidget;

namespace kalvo::forms {

// Where an exception that escapes a screen's handler ends up. Once the error dialog is installed
// (TF_Erro::install) it shows every such exception; before that the message service shows the text.
// Screens wrap their handlers with guarded() so an error never leaves a Qt event handler. A db::Abort (an
// operation cancelled on purpose, after its own message) is not reported.
class ErrorReporter {
public:
    using Handler = std::function<void(QObject* sender, const std::exception& e)>;

    static void setHandler(Handler handler);
    static void report(QObject* sender, const std::exception& e);

    // Runs fn; an exception is reported and false returned.
    template <typename Fn>
    static bool guarded(QObject* sender, Fn&& fn)
    {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            report(sender, e);
        } catch (...) {
            report(sender, std::runtime_error("Erro desconhecido"));
        }
        return false;
    }
};

// An application object that sends exceptions escaping an event handler to ErrorReporter instead of
// letting them end the process.
class KalvoApplication : public QApplication {
public:
    KalvoApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kalvo::forms
