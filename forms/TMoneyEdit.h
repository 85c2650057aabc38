#pragma once
#include "forms/TNumEdit.h"

namespace kalvo::forms {

// Numeric edit for amounts of money: two decimals, shown in the number format of the module's language
// (Portuguese of Brazil, Spanish of Argentina, English of the United States; it follows LanguageDispatcher while
// open). The amount is rounded half up on its decimal value, as written (2.675 gives 2.68, -2.675 gives
// -2.68), when set, when read and when the user leaves the edit with more decimals typed.
// Bound to data through the user property `amount`; use it rather than TNumEdit's value, which does not round.
class TMoneyEdit : public TNumEdit {
    Q_OBJECT
    Q_PROPERTY(double amount READ amount WRITE setAmount NOTIFY amountChanged USER true)
public:
    explicit TMoneyEdit(QWidget* parent = nullptr);

    double amount() const;
    void setAmount(double amount);

    // `value` rounded half up to `decimals` places on its shortest decimal form.
    static double roundHalfUp(double value, int decimals = 2);
    // The number format of a language of LanguageDispatcher.
    static QLocale localeFor(int language);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void amountChanged(double amount);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyLanguage(int language);
};

}  // namespace kalvo::forms
