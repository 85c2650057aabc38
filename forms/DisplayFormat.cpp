/*
 * Turns a stored QVariant into text for reading. format() picks the routine for the column's kind;
 * the date and document routines parse the value and write it in a fixed pattern, or return
 * value.toString() when it can't be parsed. Rounding and number formats come from TMoneyEdit,
 * document checks and punctuation from TDocumentEdit. No state is kept between calls.
 */
#include "forms/DisplayFormat.h"

#include <QDate>
#include <QDateTime>

#include "forms/TDocumentEdit.h"
#include "forms/TMoneyEdit.h"

namespace kalvo::forms {

namespace {

// Separates a document stored as a number, which may have lost leading zeros, from one stored as
// text. A double isn't counted, so document() doesn't pad it.
bool isIntegral(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A date from a QDate, a QDateTime or an ISO text; null when it reads as none.
QDate dateOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    // Ten characters cover the date, so a time after it is ignored. A bare "2026-03" gives an
    // invalid date here, and competencia() relies on that to try again.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

}  // namespace

QString DisplayFormat::format(Kind kind, const QVariant& value, int language)
{
    if (value.isNull())
        return QString();
    switch (kind) {
    case Kind::Money: {
        bool ok = false;
        const double amount = value.toDouble(&ok);
        return ok ? money(amount, language) : value.toString();
    }
    case Kind::Date:
        return date(value);
    case Kind::DateTime:
        return dateTime(value);
    case Kind::Competencia:
        return competencia(value);
    case Kind::Document:
        return document(value);
    case Kind::Text:
        break;
    }
    return value.toString();
}

QString DisplayFormat::money(double amount, int language)
{
    // Negative zero compares equal to 0.0, so the test below catches it and the literal takes its
    // place.
    const double rounded = TMoneyEdit::roundHalfUp(amount, 2);
    // No "-0,00" for an amount that rounds to zero.
    return TMoneyEdit::localeFor(language).toString(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
}

QString DisplayFormat::date(const QVariant& value)
{
    if (value.isNull())
        return QString();
    const QDate day = dateOf(value);
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
}

QString DisplayFormat::dateTime(const QVariant& value)
{
    if (value.isNull())
        return QString();
    // Text gets a 'T' in place of the space to become ISO: "2026-03-31 14:05:09" shows as
    // 31/03/2026 14:05, without the seconds.
    QDateTime instante;
    if (value.metaType().id() == QMetaType::QDateTime)
        instante = value.toDateTime();
    else if (value.metaType().id() == QMetaType::QDate)
        instante = QDateTime(value.toDate(), QTime(0, 0));
    else
        instante = QDateTime::fromString(value.toString().trimmed().replace(QLatin1Char(' '), QLatin1Char('T')),
                                         Qt::ISODate);
    return instante.isValid() ? instante.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : value.toString();
}

QString DisplayFormat::competencia(const QVariant& value)
{
    if (value.isNull())
        return QString();
    QDate month = dateOf(value);
    // "2026-03" fails the first read; with "-01" added it is 2026-03-01 and shows as 03/2026.
    if (!month.isValid())
        month = QDate::fromString(value.toString().trimmed() + QStringLiteral("-01"), Qt::ISODate);
    return month.isValid() ? month.toString(QStringLiteral("MM/yyyy")) : value.toString();
}

QString DisplayFormat::document(const QVariant& value)
{
    if (value.isNull())
        return QString();
    QString text = value.toString().trimmed();
    // The digit count picks the target length: 1234567890 (10 digits) becomes 01234567890, while
    // 12 or 13 digits are filled to 14. Negative or longer numbers are left alone.
    if (isIntegral(value) && !text.startsWith(QLatin1Char('-'))) {
        if (text.size() <= 11)
            text = text.rightJustified(11, QLatin1Char('0'));
        else if (text.size() <= 14)
            text = text.rightJustified(14, QLatin1Char('0'));
    }
    QString kept;
    for (const QChar typed : text) {
        // Punctuation and spaces match neither test below and are dropped, so a text that is
        // already punctuated is reduced to its bare characters first.
        const QChar c = typed.toUpper();
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            kept += c;
        else if (c.isLetterOrNumber())
            return value.toString();  // an accented letter or another script: no document of ours
    }
    using K = TDocumentEdit::Kind;
    // The length alone isn't enough: bareOf() must give the text back unchanged, otherwise the
    // value ends at the plain return below.
    if (kept.size() == 14 && TDocumentEdit::bareOf(K::Cnpj, kept) == kept)
        return TDocumentEdit::format(K::Cnpj, kept);
    if (kept.size() == 11 && TDocumentEdit::bareOf(K::Cpf, kept) == kept)
        return TDocumentEdit::format(K::Cpf, kept);
    return value.toString();
}

Qt::Alignment DisplayFormat::alignment(Kind kind)
{
    return (kind == Kind::Money ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

}  // namespace kalvo::forms
