#pragma once
#include <QLineEdit>

namespace kalvo::forms {

// Single-line edit for a Brazilian document or phone number typed under a fixed mask. The user types only the
// characters that count (digits; for a CNPJ also letters in its first twelve positions, lower case becoming
// upper); the punctuation of the mask is put in as the text grows and anything else typed or pasted is dropped.
// Nothing typed is ever refused for being wrong: a complete value that fails its check (check digits, area
// code) and, once the edit loses focus, an incomplete one are marked through the dynamic property "invalid"
// (true), a red text and a tooltip saying what is wrong.
// Bound to data (QDataWidgetMapper and the like) through the user property `value`: the bare characters, a
// null string when empty. A value set from data that does not fit the mask is shown as far as it fits.
class TDocumentEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(bool invalid READ isMarkedInvalid NOTIFY validityChanged)
public:
    enum class Kind { Cnpj, Cpf, FixedPhone, MobilePhone };
    enum class State { Empty, Incomplete, Invalid, Valid };

    explicit TDocumentEdit(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    QString value() const;  // bare characters, upper case; null when empty
    void setValue(const QString& value);
    QString formattedText() const { return text(); }

    State state() const;
    bool isComplete() const;
    bool isValid() const { return state() == State::Valid; }
    bool isMarkedInvalid() const { return markedInvalid_; }
    // Why the value is not valid, in words for the user; empty when it is valid or empty.
    QString problem() const;

    // The mask of a kind with '9' for a digit and 'X' for a digit or letter, e.g. "99.999.999/9999-99".
    static QString mask(Kind kind);
    // The bare characters of a text as this edit keeps them (punctuation dropped, letters upper case, only
    // what fits the mask).
    static QString bareOf(Kind kind, const QString& text);
    static QString format(Kind kind, const QString& bare);
    // Check digits: a CNPJ of 14 characters (numeric or alphanumeric) and a CPF of 11 digits. A value of one
    // repeated character is not valid.
    static bool cnpjCheckDigitsValid(const QString& bare);
    static bool cpfCheckDigitsValid(const QString& bare);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(const QString& value);
    void validityChanged(bool invalid);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reformat();
    void updateMark();
    int maskWidth() const;

    Kind kind_;
    QString lastValue_;
    bool markedInvalid_ = false;
};

}  // namespace kalvo::forms
