#pragma once
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kalvo::forms {

// A text field with a small "…" button beside it for values picked from a list (usually the search dialog):
// the button, F4 or Alt+Down in the field emit pickRequested(), and the owner answers by opening its picker and
// calling setText() with the value chosen (or nothing, when the user gave up). The field may be read-only, so
// that a value comes only from the picker; the button works all the same. Nothing is asked while the editor is
// disabled.
// Bound to data through the user property `text`. The child widgets belong to the editor; the text field takes
// the editor's focus.
class TEllipsisEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
public:
    explicit TEllipsisEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* button() const { return button_; }

signals:
    void pickRequested();
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void requestPick();
    void retranslate();

    QLineEdit* edit_;
    QToolButton* button_;
};

}  // namespace kalvo::forms
