#pragma once
#include <QString>
#include <QVariant>

namespace kalvo::forms {

// How a grid column's value is written for reading, by the kind of the column and the module's language
// (LanguageDispatcher's numbering):
//  - Money: two decimals rounded half up, in the number format of the language (1.234,56 in Portuguese and
//    Spanish, 1,234.56 in English);
//  - Date: dd/MM/yyyy from a QDate, a QDateTime or an ISO text ("2026-03-31", with or without the time);
//  - DateTime: dd/MM/yyyy HH:mm from a QDateTime, a QDate (00:00) or an ISO text ("2026-03-31 14:05:09");
//  - Competencia: MM/yyyy from a QDate (any day of the month) or the text "yyyy-MM" / "yyyy-MM-dd";
//  - Document: a CNPJ (14 characters, numeric or alphanumeric) or a CPF (11 digits) punctuated; a number that
//    lost its leading zeros gets them back; anything else is shown as it came;
//  - Text: the value's text.
// A null value is an empty text; a value that does not read as its kind is shown as its plain text, so that
// nothing stored is hidden. Pure functions.
class DisplayFormat {
public:
    enum class Kind { Text, Money, Date, DateTime, Competencia, Document };

    static QString format(Kind kind, const QVariant& value, int language);
    static QString money(double amount, int language);
    static QString date(const QVariant& value);
    static QString dateTime(const QVariant& value);
    static QString competencia(const QVariant& value);
    static QString document(const QVariant& value);
    // Money is read right-aligned, the rest left-aligned.
    static Qt::Alignment alignment(Kind kind);
};

}  // namespace kalvo::forms
