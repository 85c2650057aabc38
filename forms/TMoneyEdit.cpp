#include "forms/TMoneyEdit.h"

#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

#include "forms/LanguageDispatcher.h"

namespace kalvo::forms {

TMoneyEdit::TMoneyEdit(QWidget* parent) : TNumEdit(parent)
{
    setDecimals(2);
    applyLanguage(LanguageDispatcher::instance().activeLanguage());
    connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, this,
            [this](int language) { applyLanguage(language); });
    connect(this, &TNumEdit::valueChanged, this, [this](double v) { emit amountChanged(roundHalfUp(v)); });
}

QLocale TMoneyEdit::localeFor(int language)
{
    switch (language) {
    case LanguageDispatcher::Spanish:
        // Argentina's format: thousands grouped throughout. Spain's, as Qt 6.4 applies it, leaves the highest
        // group unbroken ("1234.567,89").
        return QLocale(QLocale::Spanish, QLocale::Argentina);
    case LanguageDispatcher::English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

void TMoneyEdit::applyLanguage(int language)
{
    const double current = amount();
    setLocale(localeFor(language));
    setValue(current);
}

double TMoneyEdit::roundHalfUp(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The shortest text that reads back as the same double is the decimal value the user meant.
    const QString shortest = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? shortest : shortest.left(point);
    QString fraction = point < 0 ? QString() : shortest.mid(point + 1);
    fraction = fraction.leftJustified(decimals + 1, QLatin1Char('0'));
    bool ok = false;
    long long scaled = (whole + fraction.left(decimals)).toLongLong(&ok);
    if (!ok)  // beyond what whole cents can hold exactly; nothing left to round
        return value;
    if (fraction.at(decimals) >= QLatin1Char('5'))
        ++scaled;
    const double rounded = static_cast<double>(scaled) / std::pow(10.0, decimals);
    return value < 0 ? -rounded : rounded;
}

double TMoneyEdit::amount() const
{
    return roundHalfUp(value());
}

void TMoneyEdit::setAmount(double amount)
{
    setValue(roundHalfUp(amount));
}

void TMoneyEdit::focusOutEvent(QFocusEvent* event)
{
    const double rounded = amount();
    TNumEdit::focusOutEvent(event);
    setValue(rounded);
}

QSize TMoneyEdit::sizeHint() const
{
    // Room for a billion with cents in the widest of the three formats, from the font in use.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QFontMetrics fm = fontMetrics();
    const QSize text(fm.horizontalAdvance(QStringLiteral("-0.000.000.000,00")) +
                         2 * fm.horizontalAdvance(QLatin1Char(' ')),
                     TNumEdit::sizeHint().height());
    return {style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).width(),
            TNumEdit::sizeHint().height()};
}

QSize TMoneyEdit::minimumSizeHint() const
{
    return {sizeHint().width(), TNumEdit::minimumSizeHint().height()};
}

}  // namespace kalvo::forms
