/*
 * Keeps a line edit's text and a stored month in step, whichever of them changes first. Typing
 * goes through textEdited(), which reformats the text and derives the month from it; the buttons,
 * the arrow keys and outside callers go through setDate(), which derives the text from the month.
 * Both paths end in store(), the one place that changes date_ and emits dateChanged(), and then in
 * updateMark(), which needs the text and the date already updated.
 */
#include "forms/TMonthEdit.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace kalvo::forms {

namespace {

// Keeps the first six ASCII digits and drops the rest, the slash included: "03/2024" gives
// "032024".
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < 6)
            digits += c;
    }
    return digits;
}

QString formatDigits(const QString& digits)
{
    // The slash appears only with the third digit ("03" stays "03", "032" becomes "03/2"). Adding
    // it after two digits would put it back each time Backspace removed it.
    return digits.size() > 2 ? digits.left(2) + QLatin1Char('/') + digits.mid(2) : digits;
}

// The first day of the month a "MMAAAA" digit string names, or a null date.
QDate monthOf(const QString& digits)
{
    if (digits.size() != 6)
        return QDate();
    const int month = digits.left(2).toInt();
    const int year = digits.mid(2).toInt();
    // "032024" gives 1 March 2024; "132024" and "031899" give a null date.
    if (month < 1 || month > 12 || year < 1900)
        return QDate();
    return QDate(year, month, 1);
}

}  // namespace

TMonthEdit::TMonthEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), today_(new QToolButton(this)), clear_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_);
    layout->addWidget(today_);
    layout->addWidget(clear_);
    edit_->setObjectName(QStringLiteral("texto"));
    today_->setObjectName(QStringLiteral("hoje"));
    clear_->setObjectName(QStringLiteral("limpar"));
    // Reached by Tab but not by click, so pressing a button with the mouse does not take the focus
    // from the text field.
    today_->setFocusPolicy(Qt::TabFocus);
    clear_->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);

    // Room for "00/0000" and the caret, from the font in use.
    QStyleOptionFrame option;
    option.initFrom(edit_);
    const QFontMetrics fm = edit_->fontMetrics();
    const QSize text(fm.horizontalAdvance(QStringLiteral("00/0000")) + 2 * fm.horizontalAdvance(QLatin1Char(' ')),
                     fm.height());
    edit_->setMinimumWidth(edit_->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit_).width());
    edit_->setMaxLength(7);

    edit_->installEventFilter(this);
    // textEdited is emitted for the user's edits and not for setText(), so the rewriting done in
    // setDate() and textEdited() does not come back here.
    connect(edit_, &QLineEdit::textEdited, this, [this] { textEdited(); });
    connect(today_, &QToolButton::clicked, this, [this] { setToday(); });
    connect(clear_, &QToolButton::clicked, this, [this] { clear(); });
    retranslate();
    updateMark();
}

void TMonthEdit::setDate(const QDate& date)
{
    // Reduced to the first day so that two dates in one month compare equal in store() and give no
    // second signal.
    const QDate month = date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
    edit_->setText(month.isValid() ? month.toString(QStringLiteral("MM/yyyy")) : QString());
    store(month);
    updateMark();
}

void TMonthEdit::setToday()
{
    setDate(QDate::currentDate());
}

void TMonthEdit::textEdited()
{
    const QString digits = digitsOf(edit_->text());
    const QString formatted = formatDigits(digits);
    // Rewritten only when the format differs, because setText() moves the caret; an edit in the
    // middle that leaves the text well formed keeps its place.
    if (formatted != edit_->text()) {
        edit_->setText(formatted);
        edit_->setCursorPosition(static_cast<int>(formatted.size()));
    }
    // While the text is incomplete this stores a null date, so deleting one digit of a valid month
    // emits dateChanged() with null once, and further deletions emit nothing.
    store(monthOf(digits));
    updateMark();
}

void TMonthEdit::store(const QDate& date)
{
    if (date == date_)
        return;
    date_ = date;
    emit dateChanged(date_);
}

void TMonthEdit::step(int months)
{
    const QDate from = date_.isValid() ? date_ : QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Without a valid month, either arrow gives the current month itself, not its neighbour, and
    // replaces a partly typed text. Otherwise the year rolls over: Down from 01/2024 gives
    // 12/2023.
    setDate(date_.isValid() ? from.addMonths(months) : from);
    edit_->selectAll();
}

void TMonthEdit::updateMark()
{
    // An empty field is a valid "no month", and a text still being typed is not marked until the
    // focus leaves.
    const bool invalid = !edit_->text().isEmpty() && !date_.isValid() && !edit_->hasFocus();
    QPalette p = edit_->palette();
    // Only the enabled look changes: a disabled editor keeps the style's greyed text.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive})
        p.setColor(grupo, QPalette::Text,
                   invalid ? QColor(Qt::red) : QApplication::palette(edit_).color(grupo, QPalette::Text));
    edit_->setPalette(p);
    edit_->setProperty("invalid", invalid);
    edit_->setToolTip(invalid ? tr("Competência inválida: informe mês (01 a 12) e ano com quatro dígitos.")
                              : tr("Competência no formato MM/AAAA; setas para cima e para baixo mudam o mês."));
}

void TMonthEdit::retranslate()
{
    edit_->setPlaceholderText(tr("MM/AAAA"));
    today_->setText(tr("Hoje"));
    today_->setToolTip(tr("Mês atual"));
    clear_->setText(tr("Limpar"));
    clear_->setToolTip(tr("Deixa a competência em branco"));
    // The tooltip depends on the valid or invalid state, so updateMark() sets it again in the new
    // language.
    updateMark();
}

bool TMonthEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                // The key is consumed after the step, so the line edit does not handle it as well.
                step(key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) {
            updateMark();  // an incomplete text is marked once the field is left
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMonthEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

}  // namespace kalvo::forms
