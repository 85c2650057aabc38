/*
 * Routes messages and save-file questions either to an installed handler or to a modal Qt dialog.
 * The convenience forms all pass through show(), so one handler sees every kind of message.
 * Save-file questions have a handler of their own, and its answer gets the same suffix treatment
 * as the dialog's. Handlers stay in place until replaced.
 */
#include "forms/MessageService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace kalvo::forms {

MessageService& MessageService::instance()
{
    static MessageService service;
    return service;
}

QMessageBox::StandardButton MessageService::show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                 const QString& text, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    // The handler's answer is returned unchecked, even if it is not among the buttons. The record
    // carries neither the parent nor the default button.
    if (handler_)
        return handler_(MessageRecord{icon, title, text, buttons});
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = box.exec();
    // The cast holds because the box has standard buttons only, for which exec() returns the
    // button's value.
    return static_cast<QMessageBox::StandardButton>(result);
}

static QString appTitle()
{
    // Read at each message, so a later change of the application's name shows in the next title.
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Kalvo") : name;
}

void MessageService::error(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Critical, appTitle(), text);
}

void MessageService::warning(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Warning, appTitle(), text);
}

void MessageService::information(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Information, appTitle(), text);
}

QMessageBox::StandardButton MessageService::question(QWidget* parent, const QString& text,
                                                     QMessageBox::StandardButtons buttons)
{
    // No default button is passed, so Qt chooses the one Enter presses.
    return show(parent, QMessageBox::Question, appTitle(), text, buttons);
}

QString MessageService::saveFileName(QWidget* parent, const SaveFileRequest& request)
{
    QString name;
    if (saveFileHandler_) {
        name = saveFileHandler_(request);
    } else {
        QFileDialog dialog(parent, request.caption, QString(), request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The overwrite question is asked by the caller, in its own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        name = dialog.selectedFiles().constFirst();
    }
    // Covers names from the handler too: with default suffix "xlsx", "dados" becomes "dados.xlsx"
    // while "dados.xls" stays. An empty name must stay empty, because callers read it as
    // cancelled.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && !request.defaultSuffix.isEmpty())
        name += QLatin1Char('.') + request.defaultSuffix;
    return name;
}

MessageService::Handler MessageService::setHandler(Handler handler)
{
    // After the swap the parameter holds the previous handler, which the caller can pass back
    // later to restore it.
    std::swap(handler, handler_);
    return handler;
}

MessageService::SaveFileHandler MessageService::setSaveFileHandler(SaveFileHandler handler)
{
    std::swap(handler, saveFileHandler_);
    return handler;
}

}  // namespace kalvo::forms
