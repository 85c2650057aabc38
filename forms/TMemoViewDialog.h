#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kalvo::forms {

// Read-only window showing a long text whole (the messages of the authority's returns, for instance): the text
// can be selected and copied, "Copiar" copies it all to the clipboard, "Fechar" and Escape close the window.
// The caller owns the dialog (or sets Qt::WA_DeleteOnClose).
class TMemoViewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMemoViewDialog(const QString& title, const QString& text, QWidget* parent = nullptr);

    QString text() const;
    QPlainTextEdit* textView() const { return view_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* closeButton() const { return close_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString title_;
    QPlainTextEdit* view_;
    QPushButton* copy_;
    QPushButton* close_;
};

}  // namespace kalvo::forms
