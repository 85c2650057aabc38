/*
 * Sends exceptions to one process-wide handler or, while none is set, to the message service.
 * KalvoApplication::notify() delivers events inside guarded(), so what escapes a receiver reaches
 * report().
 */
#include "forms/ErrorReporter.h"

#include <QWidget>
#include <stdexcept>

#include "db/Abort.h"
#include "forms/MessageService.h"

namespace kalvo::forms {

namespace {
ErrorReporter::Handler& handlerSlot()
{
    static ErrorReporter::Handler handler;
    return handler;
}
}  // namespace

void ErrorReporter::setHandler(Handler handler)
{
    handlerSlot() = std::move(handler);
}

void ErrorReporter::report(QObject* sender, const std::exception& e)
{
    // A hook that cancels on purpose has already told the user why.
    if (dynamic_cast<const db::Abort*>(&e))
        return;
    if (handlerSlot()) {
        handlerSlot()(sender, e);
        return;
    }
    // A sender that isn't a widget casts to null, so the message then has no parent.
    MessageService::instance().error(qobject_cast<QWidget*>(sender), QString::fromUtf8(e.what()));
}

bool KalvoApplication::notify(QObject* receiver, QEvent* event)
{
    // Stays false when delivery throws, because the assignment is never reached.
    bool result = false;
    ErrorReporter::guarded(receiver, [&] { result = QApplication::notify(receiver, event); });
    return result;
}

}  // namespace kalvo::forms
