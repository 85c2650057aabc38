#pragma once
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace kalvo::forms {

// One message as the user would see it.
struct MessageRecord {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// A save-file question (caption, filter, default suffix) as the user would see it.
struct SaveFileRequest {
    QString caption;
    QString filter;
    QString defaultSuffix;
};

// Every message box and save dialog of the module goes through this one service, so a test (or a host that
// runs unattended) can answer them without a modal loop. Without a handler the real Qt dialogs are shown.
// The service is process-wide and is used on the user-interface thread only.
class MessageService {
public:
    using Handler = std::function<QMessageBox::StandardButton(const MessageRecord&)>;
    using SaveFileHandler = std::function<QString(const SaveFileRequest&)>;

    static MessageService& instance();

    // Shows the message and returns the button pressed (Escape/close gives the escape button or NoButton).
    QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Convenience forms used by the screens; the title is the application's name unless given.
    void error(QWidget* parent, const QString& text);
    void warning(QWidget* parent, const QString& text);
    void information(QWidget* parent, const QString& text);
    QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);

    // Asks for a file name to save; empty when the user cancelled. A name typed without suffix gets the
    // default suffix.
    QString saveFileName(QWidget* parent, const SaveFileRequest& request);

    // Replaces the interactive dialogs; an empty function restores them. Returns the previous handler.
    Handler setHandler(Handler handler);
    SaveFileHandler setSaveFileHandler(SaveFileHandler handler);

private:
    MessageService() = default;
    Handler handler_;
    SaveFileHandler saveFileHandler_;
};

}  // namespace kalvo::forms
