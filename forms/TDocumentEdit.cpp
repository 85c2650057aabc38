/*
 * Keeps a line edit's text in the shape of a fixed mask and judges the document or phone number in
 * it. The displayed text is the only store: value(), state() and problem() strip it again with
 * bareOf() at each call, and format() is the way back. Typing and setValue() both end in
 * reformat(), which rewrites the text, restores the caret, emits valueChanged() for a real change
 * and calls updateMark(). Focus and language changes call updateMark() alone, since they alter the
 * look but not the value.
 */
#include "forms/TDocumentEdit.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace kalvo::forms {

namespace {

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('9') || c == QLatin1Char('X');
}

int slotCount(const QString& mask)
{
    return static_cast<int>(std::count_if(mask.begin(), mask.end(), isPlaceholder));
}

bool allSame(const QString& s)
{
    return !s.isEmpty() && s.count(s.at(0)) == s.size();
}

// Modulo-11 check digit over characters worth their code minus 48, weights 2..maxWeight from the right
// (cycling back to 2 after maxWeight); a remainder of 0 or 1 gives 0.
int checkDigit(QStringView chars, int maxWeight)
{
    // For 112223330001 with weights up to 9 the sum is 102, the remainder 3 and the digit 8.
    // Letters count by the same rule: 'A' is 65 - 48 = 17.
    int sum = 0;
    int weight = 2;
    for (qsizetype i = chars.size() - 1; i >= 0; --i) {
        sum += (chars.at(i).unicode() - 48) * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

bool checkDigitsMatch(const QString& bare, int length, int maxWeight)
{
    // A value of one repeated digit can satisfy the arithmetic: 11111111111 as a CPF gives the
    // sums 54 and 65, both with remainder 10, hence the digits 1 and 1. The length test comes
    // first because the indexing below relies on it.
    if (bare.size() != length || allSame(bare))
        return false;
    const QStringView body = QStringView(bare).left(length - 2);
    const int first = checkDigit(body, maxWeight);
    // The second digit covers the first one as well: 1122233300018 sums to 120, remainder 10,
    // digit 1, so 11222333000181 passes.
    const QString withFirst = body.toString() + QChar(QLatin1Char('0' + first));
    const int second = checkDigit(withFirst, maxWeight);
    return bare.at(length - 2) == QLatin1Char('0' + first) && bare.at(length - 1) == QLatin1Char('0' + second);
}

}  // namespace

TDocumentEdit::TDocumentEdit(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind)
{
    // textEdited comes from the user's editing and not from setText(), so the setText() inside
    // reformat() does not call back into it.
    connect(this, &QLineEdit::textEdited, this, [this] { reformat(); });
    updateMark();
}

QString TDocumentEdit::mask(Kind kind)
{
    switch (kind) {
    case Kind::Cnpj:
        return QStringLiteral("XX.XXX.XXX/XXXX-99");
    case Kind::Cpf:
        return QStringLiteral("999.999.999-99");
    case Kind::FixedPhone:
        return QStringLiteral("(99) 9999-9999");
    case Kind::MobilePhone:
        return QStringLiteral("(99) 99999-9999");
    }
    return QString();
}

QString TDocumentEdit::bareOf(Kind kind, const QString& text)
{
    QString places;
    for (const QChar c : mask(kind)) {
        if (isPlaceholder(c))
            places += c;
    }
    QString bare;
    for (const QChar typed : text) {
        // Stops at a full mask, which also keeps places.at() below in range.
        if (bare.size() == places.size())
            break;
        const QChar c = typed.toUpper();
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool letter = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        // A character that does not fit is skipped and the scan goes on: "12a3" for a CPF gives
        // "123".
        if (digit || (letter && places.at(bare.size()) == QLatin1Char('X')))
            bare += c;
    }
    return bare;
}

QString TDocumentEdit::format(Kind kind, const QString& bare)
{
    QString out;
    qsizetype next = 0;
    for (const QChar m : mask(kind)) {
        // Stopping before the next mask character leaves no trailing punctuation: for a CPF "123"
        // stays "123" and "1234" becomes "123.4". Otherwise Backspace over the dot would put it
        // straight back.
        if (next == bare.size())
            break;
        out += isPlaceholder(m) ? bare.at(next++) : m;
    }
    return out;
}

bool TDocumentEdit::cnpjCheckDigitsValid(const QString& bare)
{
    return checkDigitsMatch(bare, 14, 9);
}

bool TDocumentEdit::cpfCheckDigitsValid(const QString& bare)
{
    // With a limit of 11 the weights do not start over: the longer pass has ten digits and uses 2
    // to 11.
    return checkDigitsMatch(bare, 11, 11);
}

QString TDocumentEdit::value() const
{
    const QString bare = bareOf(kind_, text());
    return bare.isEmpty() ? QString() : bare;
}

void TDocumentEdit::setValue(const QString& value)
{
    setText(format(kind_, bareOf(kind_, value)));
    // setText() does not emit textEdited, so reformat() is called here to emit valueChanged() and
    // refresh the mark.
    reformat();
}

bool TDocumentEdit::isComplete() const
{
    return bareOf(kind_, text()).size() == slotCount(mask(kind_));
}

TDocumentEdit::State TDocumentEdit::state() const
{
    const QString bare = bareOf(kind_, text());
    if (bare.isEmpty())
        return State::Empty;
    // Past this test each place of the mask is filled, so the fixed indexes below are in range.
    if (bare.size() < slotCount(mask(kind_)))
        return State::Incomplete;
    switch (kind_) {
    case Kind::Cnpj:
        return cnpjCheckDigitsValid(bare) ? State::Valid : State::Invalid;
    case Kind::Cpf:
        return cpfCheckDigitsValid(bare) ? State::Valid : State::Invalid;
    case Kind::FixedPhone:
    case Kind::MobilePhone: {
        // Area codes have no zero digit; landlines start with 2 to 5, mobiles with 9.
        const bool areaOk = bare.at(0) != QLatin1Char('0') && bare.at(1) != QLatin1Char('0');
        const QChar first = bare.at(2);
        const bool numberOk = kind_ == Kind::MobilePhone
                                  ? first == QLatin1Char('9')
                                  : first >= QLatin1Char('2') && first <= QLatin1Char('5');
        return areaOk && numberOk ? State::Valid : State::Invalid;
    }
    }
    return State::Invalid;
}

QString TDocumentEdit::problem() const
{
    const State s = state();
    if (s == State::Empty || s == State::Valid)
        return QString();
    const QString bare = bareOf(kind_, text());
    switch (kind_) {
    case Kind::Cnpj:
        return s == State::Incomplete ? tr("CNPJ incompleto: são 14 caracteres.")
                                      : tr("CNPJ inválido: os dígitos verificadores não conferem.");
    case Kind::Cpf:
        return s == State::Incomplete ? tr("CPF incompleto: são 11 dígitos.")
                                      : tr("CPF inválido: os dígitos verificadores não conferem.");
    case Kind::FixedPhone:
        if (s == State::Incomplete)
            return tr("Telefone fixo incompleto: DDD e 8 dígitos.");
        break;
    case Kind::MobilePhone:
        if (s == State::Incomplete)
            return tr("Telefone celular incompleto: DDD e 9 dígitos.");
        break;
    }
    // Only a complete phone number that failed its check gets here; the area code is named first
    // when both parts are wrong.
    if (bare.at(0) == QLatin1Char('0') || bare.at(1) == QLatin1Char('0'))
        return tr("DDD inválido: não tem o dígito 0.");
    return kind_ == Kind::MobilePhone ? tr("Telefone celular inválido: o número começa com 9.")
                                      : tr("Telefone fixo inválido: o número começa com 2, 3, 4 ou 5.");
}

void TDocumentEdit::reformat()
{
    const QString current = text();
    // Counted before the setText() below, which moves the caret to the end.
    const int bareBeforeCaret = static_cast<int>(bareOf(kind_, current.left(cursorPosition())).size());
    const QString formatted = format(kind_, bareOf(kind_, current));
    if (formatted != current) {
        setText(formatted);
        // The caret stays after the same bare character it followed.
        int caret = 0;
        // CPF example: a 3 typed after the 2 of "124.5" gives "1234.5" with three bare characters
        // before the caret. The text becomes "123.45", this loop stops at 3 and the next one steps
        // over the dot to 4.
        for (int seen = 0; caret < formatted.size() && seen < bareBeforeCaret; ++caret) {
            if (isPlaceholder(mask(kind_).at(caret)))
                ++seen;
        }
        while (bareBeforeCaret > 0 && caret < formatted.size() && !isPlaceholder(mask(kind_).at(caret)))
            ++caret;  // past the punctuation that follows, as if it had been typed
        setCursorPosition(caret);
    }
    const QString now = value();
    if (now != lastValue_) {
        lastValue_ = now;
        emit valueChanged(now);
    }
    updateMark();
}

void TDocumentEdit::updateMark()
{
    const State s = state();
    const bool invalid = s == State::Invalid || (s == State::Incomplete && !hasFocus());
    QPalette p = palette();
    // Only the enabled look changes: a disabled edit keeps the style's greyed text.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive})
        p.setColor(grupo, QPalette::Text,
                   invalid ? QColor(Qt::red) : QApplication::palette(this).color(grupo, QPalette::Text));
    setPalette(p);
    // Set on each call, even when the mark stays the same, because the reason can change from
    // incomplete to wrong and the language can change too.
    setToolTip(invalid ? problem() : tr("Formato: %1").arg(mask(kind_)));
    if (invalid != markedInvalid_) {
        markedInvalid_ = invalid;
        setProperty("invalid", invalid);
        emit validityChanged(invalid);
    }
}

void TDocumentEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // hasFocus() has changed by now, so an incomplete value loses its mark here and gets it back
    // in focusOutEvent().
    updateMark();
}

void TDocumentEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    updateMark();
}

void TDocumentEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        updateMark();
}

int TDocumentEdit::maskWidth() const
{
    // The widest text the mask allows: 'W' where a letter may go, '0' where a digit goes.
    QString widest = mask(kind_);
    widest.replace(QLatin1Char('X'), QLatin1Char('W')).replace(QLatin1Char('9'), QLatin1Char('0'));
    return fontMetrics().horizontalAdvance(widest);
}

QSize TDocumentEdit::sizeHint() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    // A caret's room on each side, as the line edit keeps it.
    const int caret = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const QSize contents(maskWidth() + margins.left() + margins.right() + 2 * caret,
                         QLineEdit::sizeHint().height());
    // The style adds its frame to the contents; only the width is taken from the result, while the
    // height stays that of a plain line edit.
    const QSize styled = style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this);
    return {styled.width(), QLineEdit::sizeHint().height()};
}

QSize TDocumentEdit::minimumSizeHint() const
{
    // The same width as sizeHint(), so that a layout short of space still leaves room for the
    // whole mask.
    return {sizeHint().width(), QLineEdit::minimumSizeHint().height()};
}

}  // namespace kalvo::forms
