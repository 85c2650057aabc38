#pragma once
#include <QLineEdit>

namespace kalvo::forms {

// Single-line edit for numbers. Unfocused it shows the value formatted (decimals, thousands separators,
// alignment); focused it shows the plain fixed-point text selected. Typing accepts only digits, the decimal
// separator (',' or '.' both become the locale's), '-' (toggles the sign) and Backspace; anything else beeps.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    double value() const;  // read from the text: digits and the first decimal separator; "-" at the start = negative
    void setValue(double value);

    int decimals() const { return decimals_; }
    void setDecimals(int decimals);
    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);
    Qt::Alignment numberAlignment() const { return alignment_; }
    void setNumberAlignment(Qt::Alignment alignment);

    // The value of a text as this control reads it (exposed for the page box and for tests).
    static double parse(const QString& text, QChar decimalPoint);

signals:
    void valueChanged(double value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString plainText(double value) const;
    QString formattedText(double value) const;
    void showFormatted();
    void showPlain();
    QChar decimalPoint() const;

    int decimals_ = 2;
    bool showSeparator_ = true;
    Qt::Alignment alignment_ = Qt::AlignRight;
    bool selectOnClick_ = false;
};

}  // namespace kalvo::forms
