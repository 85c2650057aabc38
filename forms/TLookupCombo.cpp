/*
 * Fills a combo from a list of entries and keeps three things in step: the current index, the text
 * in the line edit and the key last reported. The current index is the real state, and the key is
 * read from that item's data. Typing, setKey() and rebuilding all move the index, and
 * indexChanged() then decides whether the key really differs before keyChanged goes out.
 * restoreText() puts the line edit back to the chosen entry once typing is over.
 */
#include "forms/TLookupCombo.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace kalvo::forms {

namespace {

constexpr int KeyRole = Qt::UserRole + 1;

// Null equals only null. Without that test a null key would match an empty text, since both
// convert to an empty string.
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b || a.toString() == b.toString();
}

}  // namespace

TLookupCombo::TLookupCombo(QWidget* parent) : QComboBox(parent)
{
    // Must come first: an editable combo has a line edit, which setCompleter() and the connections
    // below need.
    setEditable(true);
    // Enter must not add the typed text as an item, because it would have no key.
    setInsertPolicy(QComboBox::NoInsert);
    auto* completer = new QCompleter(model(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
    // textEdited fires for the user's edits but not for setText(), so rewriting the text from the
    // slot does not call it again.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TLookupCombo::textEdited);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &TLookupCombo::restoreText);
    connect(this, &QComboBox::currentIndexChanged, this, &TLookupCombo::indexChanged);
    rebuild(QVariant());
}

void TLookupCombo::setEntries(const std::vector<Entry>& entries)
{
    // Read before rebuilding, as key() looks in the items that clear() removes.
    const QVariant keep = key();
    entries_ = entries;
    rebuild(keep);
}

void TLookupCombo::setAllowNone(bool allow)
{
    if (allow == allowNone_)
        return;
    const QVariant keep = key();
    allowNone_ = allow;
    rebuild(keep);
}

void TLookupCombo::rebuild(const QVariant& keep)
{
    {
        // Clearing and refilling move the current index. Blocked, those passing states are not
        // reported as key changes; the call to indexChanged() after the block reports the net
        // result once.
        const QSignalBlocker block(this);
        clear();
        if (allowNone_)
            addItem(tr("(nenhum)"));
        for (const Entry& entry : entries_) {
            addItem(entry.text);
            setItemData(count() - 1, entry.key, KeyRole);
        }
        setCurrentIndex(indexOfKey(keep));
        restoreText();
    }
    indexChanged();
    updateGeometry();
}

QVariant TLookupCombo::key() const
{
    const int index = currentIndex();
    return index < 0 ? QVariant() : itemData(index, KeyRole);
}

void TLookupCombo::setKey(const QVariant& key)
{
    setCurrentIndex(indexOfKey(key));
    restoreText();
}

int TLookupCombo::indexOfKey(const QVariant& key) const
{
    if (key.isNull())
        return allowNone_ ? 0 : -1;
    // With duplicate keys the first entry wins. The search skips "(nenhum)", which a null key has
    // already been given.
    for (int i = allowNone_ ? 1 : 0; i < count(); ++i) {
        if (sameKey(itemData(i, KeyRole), key))
            return i;
    }
    return -1;
}

void TLookupCombo::textEdited(const QString& text)
{
    const QString typed = text.trimmed();
    int match = -1;
    if (typed.isEmpty()) {
        match = allowNone_ ? 0 : -1;
    } else {
        // "(nenhum)" is left out of the search, so typing "n" cannot choose it.
        const int first = allowNone_ ? 1 : 0;
        for (int i = first; i < count() && match < 0; ++i) {
            if (itemText(i).startsWith(typed, Qt::CaseInsensitive))
                match = i;
        }
        // Runs on only if no text starts with the input. With "Nova Era" before "Era", typing
        // "era" chooses "Era".
        for (int i = first; i < count() && match < 0; ++i) {
            if (itemText(i).contains(typed, Qt::CaseInsensitive))
                match = i;
        }
    }
    if (match == currentIndex())
        return;
    // Choosing an entry rewrites the line edit; what the user is typing stays in it until the combo is left.
    const int cursor = lineEdit()->cursorPosition();
    // keyChanged is emitted from here, while the line edit still shows the entry's whole text.
    setCurrentIndex(match);
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}

void TLookupCombo::restoreText()
{
    const int index = currentIndex();
    const QString shown = index < 0 ? QString() : itemText(index);
    // setText() moves the cursor to the end and drops the undo history, so an equal text is left
    // alone.
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
}

void TLookupCombo::indexChanged()
{
    const QVariant now = key();
    // The index can move while the key stays: allowing none with nothing chosen goes from -1 to 0,
    // both null, and emits nothing.
    if (sameKey(now, lastKey_))
        return;
    lastKey_ = now;
    emit keyChanged(now);
}

void TLookupCombo::setMaximumTextChars(int chars)
{
    maximumTextChars_ = qMax(1, chars);
    updateGeometry();
}

QSize TLookupCombo::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    int widest = fm.horizontalAdvance(QStringLiteral("XXXX"));
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, fm.horizontalAdvance(itemText(i)));
    // The cap is applied last. At 50 characters averaging 7 pixels, a 500 pixel text counts as
    // 350.
    widest = qMin(widest, maximumTextChars_ * fm.averageCharWidth());
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize contents(widest + 2 * fm.horizontalAdvance(QLatin1Char(' ')), fm.height());
    const QSize styled = style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
    return {styled.width(), QComboBox::sizeHint().height()};
}

QSize TLookupCombo::minimumSizeHint() const
{
    return {sizeHint().width(), QComboBox::minimumSizeHint().height()};
}

void TLookupCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    restoreText();
}

void TLookupCombo::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && allowNone_ && count() > 0) {
        setItemText(0, tr("(nenhum)"));
        restoreText();
    }
}

}  // namespace kalvo::forms
