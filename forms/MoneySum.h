#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace kalvo::forms {

// The total of a column of amounts of money as the grids show it: each amount counts as it is written, rounded
// half up to the cent on its decimal value (TMoneyEdit::roundHalfUp), and the cents are added as whole numbers,
// so the total is exact and equals the sum of the cells a reader sees (0.1 + 0.2 is 0,30; 1.005 + 1.005 is
// 1,01 + 1,01 = 2,02, where adding the doubles would give 2,01). A null value, one that does not read as a number
// and one that is not finite add nothing. A value type: copy it freely.
class MoneySum {
public:
    void add(const QVariant& value);
    void add(double amount);

    qint64 cents() const { return cents_; }
    double amount() const { return static_cast<double>(cents_) / 100.0; }
    // The total in the number format of a language of LanguageDispatcher (DisplayFormat::money).
    QString text(int language) const;

    // A finite amount rounded half up to the cent, in whole cents.
    static qint64 centsOf(double amount);

private:
    qint64 cents_ = 0;
};

}  // namespace kalvo::forms
