#include "forms/MoneySum.h"

#include <cmath>

#include "forms/DisplayFormat.h"
#include "forms/TMoneyEdit.h"

namespace kalvo::forms {

void MoneySum::add(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return;
    bool ok = false;
    const double amount = value.toDouble(&ok);
    if (ok)
        add(amount);
}

void MoneySum::add(double amount)
{
    if (std::isfinite(amount))
        cents_ += centsOf(amount);
}

QString MoneySum::text(int language) const
{
    return DisplayFormat::money(amount(), language);
}

qint64 MoneySum::centsOf(double amount)
{
    // The rounded amount has at most two decimals, so scaling it lands within a hair of a whole number.
    return std::llround(TMoneyEdit::roundHalfUp(amount, 2) * 100.0);
}

}  // namespace kalvo::forms
