/*
 * Checks that a path names an existing file, then hands its absolute form to the replacement
 * handler if one is set, otherwise to QDesktopServices. Failure comes back as translated text.
 */
#include "forms/DesktopFileOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kalvo::forms {

namespace {

// A function-local static is built at first use, so setHandler() works even during static
// initialization.
DesktopFileOpener::Handler& handler()
{
    static DesktopFileOpener::Handler h;
    return h;
}

}  // namespace

QString DesktopFileOpener::open(const QString& path)
{
    const QFileInfo info(path);
    // A directory fails isFile() too and gets the same message as a missing path.
    if (path.isEmpty() || !info.isFile())
        return QCoreApplication::translate("kalvo::forms::DesktopFileOpener", "O arquivo %1 não existe.").arg(path);
    const QString absolute = info.absoluteFilePath();
    const bool opened = handler() ? handler()(absolute) : QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
    if (!opened)
        return QCoreApplication::translate("kalvo::forms::DesktopFileOpener",
                                           "Nenhum programa deste computador conseguiu abrir o arquivo %1.")
            .arg(absolute);
    return {};
}

void DesktopFileOpener::setHandler(Handler h) { handler() = std::move(h); }

}  // namespace kalvo::forms
