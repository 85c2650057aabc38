/*
 * Holds a number solely as the text of a line edit: value() parses what is shown, and there is no
 * separate numeric member. Setters and focus changes therefore read the value first and then write
 * the text again, plain while focused and formatted otherwise. keyPressEvent() filters typing so
 * that the text stays parseable, with at most one typed separator and the sign in front. Since
 * setText() does not emit textEdited, code that changes the number through it emits valueChanged()
 * itself.
 */
#include "forms/TNumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPalette>
#include <QTimer>
#include <cmath>

namespace kalvo::forms {

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(alignment_ | Qt::AlignVCenter);
    showFormatted();
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueChanged(value()); });
}

QChar TNumEdit::decimalPoint() const
{
    const QString dp = locale().decimalPoint();
    return dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
}

// Characters other than digits and the first decimal point are skipped, which is how thousands
// separators disappear: with ',' as the point, "1.234,56" is read as 1234.56. A text with no
// digits, such as "" or "-", gives 0.
double TNumEdit::parse(const QString& text, QChar decimalPoint)
{
    QString digits;
    bool haveSeparator = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits += c;
        } else if (c == decimalPoint && !haveSeparator) {
            digits += QLatin1Char('.');
            haveSeparator = true;
        }
    }
    if (digits.isEmpty() || digits == QLatin1String("."))
        return 0.0;
    const double magnitude = digits.toDouble();
    return text.trimmed().startsWith(QLatin1Char('-')) ? -magnitude : magnitude;
}

double TNumEdit::value() const
{
    return parse(text(), decimalPoint());
}

void TNumEdit::setValue(double value)
{
    if (hasFocus())
        setText(plainText(value));
    else
        setText(formattedText(value));
    // Emits the value read back from the text, so it is already rounded to decimals_, and emits
    // even when the number is unchanged.
    emit valueChanged(this->value());
}

void TNumEdit::setDecimals(int decimals)
{
    // Decimals dropped here are gone: 12.34 set to 0 decimals becomes 12, and going back to 2
    // gives 12.00. A negative count is taken as 0.
    const double v = value();
    decimals_ = std::max(0, decimals);
    setValue(v);
}

void TNumEdit::setShowSeparator(bool show)
{
    const double v = value();
    showSeparator_ = show;
    setValue(v);
}

void TNumEdit::setNumberAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part is kept, as the vertical one is fixed to centre. While focused the
    // choice is just stored; showFormatted() applies it when the focus leaves.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    if (!hasFocus())
        setAlignment(alignment_ | Qt::AlignVCenter);
}

QString TNumEdit::plainText(double value) const
{
    QString s = QString::number(value, 'f', decimals_);
    // QString::number() writes '.' in any locale, while parse() is given the locale's point, so
    // the two must be matched here.
    return s.replace(QLatin1Char('.'), decimalPoint());
}

QString TNumEdit::formattedText(double value) const
{
    QLocale loc = locale();
    loc.setNumberOptions(showSeparator_ ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return loc.toString(value, 'f', decimals_);
}

void TNumEdit::showFormatted()
{
    const double v = value();
    setAlignment(alignment_ | Qt::AlignVCenter);
    setText(formattedText(v));
}

void TNumEdit::showPlain()
{
    const double v = value();
    setText(plainText(v));
    selectAll();
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    showPlain();
    // Qt places the caret after a mouse focus; keep the whole text selected for the first click.
    if (event->reason() == Qt::MouseFocusReason)
        selectOnClick_ = true;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    showFormatted();
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // The focus event comes before the press that caused it, and the base press handler has just
    // replaced the selection with a caret. The flag restores the selection once; later clicks
    // place the caret normally.
    if (selectOnClick_) {
        selectOnClick_ = false;
        selectAll();
    }
}

void TNumEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled control is greyed; the palette does it, the text stays formatted.
        if (!hasFocus())
            showFormatted();
    }
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    // Clipboard keys bypass the filter below, so pasted text can hold characters that parse() has
    // to skip.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Cut)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const bool isCharacter = !typed.isEmpty() && typed.at(0).isPrint() &&
                             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (event->key() == Qt::Key_Backspace || !isCharacter) {
        // Backspace and the navigation keys keep their normal meaning.
        if (!isCharacter && !typed.isEmpty() && typed.at(0).isPrint()) {
            QApplication::beep();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed.at(0);
    const QString current = text();
    const bool negative = current.startsWith(QLatin1Char('-'));

    if (c == QLatin1Char('-')) {
        // With everything selected, '-' starts a new negative number instead of changing the old
        // one's sign.
        if (hasSelectedText() && selectedText() == current) {
            insert(QStringLiteral("-"));
            return;
        }
        const int caret = cursorPosition();
        if (negative) {
            setText(current.mid(1));
            // The caret moves with the sign to stay beside the same digit: in "-12" a caret at 2
            // goes to 1 in "12".
            setCursorPosition(std::max(0, caret - 1));
        } else {
            setText(QLatin1Char('-') + current);
            setCursorPosition(caret + 1);
        }
        emit valueChanged(value());
        return;
    }
    const bool isSeparator = c == QLatin1Char(',') || c == QLatin1Char('.');
    if (!c.isDigit() && !isSeparator) {
        QApplication::beep();
        return;
    }
    // A character typed before the sign would give "5-12", which no longer starts with '-' and
    // would be read as 512.
    if (negative && cursorPosition() == 0 && !hasSelectedText()) {
        QApplication::beep();
        return;
    }
    if (isSeparator) {
        if (decimals_ == 0) {
            QApplication::beep();
            return;
        }
        const QChar dp = decimalPoint();
        QString rest = current;
        // Looks for a separator in what would remain once the selection is replaced. If "2,5" is
        // selected in "12,50", none remains and a new one may be inserted.
        if (hasSelectedText())
            rest.remove(selectionStart(), selectedText().size());
        const int existing = rest.indexOf(dp);
        if (existing >= 0) {
            if (hasSelectedText())
                del();  // the selection goes, the one separator stays
            // Typing the separator in front of the existing one just steps over it, so "12,50"
            // never gets a second.
            setCursorPosition(text().indexOf(dp) + 1);
            return;
        }
        insert(QString(dp));
        emit valueChanged(value());
        return;
    }
    // Only digits get this far; the base class inserts them and its textEdited signal raises
    // valueChanged() through the constructor's connection.
    QLineEdit::keyPressEvent(event);
}

}  // namespace kalvo::forms
