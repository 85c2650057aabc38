/*
 * Joins a line edit and a button into one editor that asks its owner for a value instead of
 * finding one itself. The button's click and the keys caught by the event filter meet in
 * requestPick(), which emits pickRequested(). The text lives in the inner edit alone; the
 * accessors and the textChanged signal pass it through.
 */
#include "forms/TEllipsisEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace kalvo::forms {

TEllipsisEdit::TEllipsisEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    edit_->setObjectName(QStringLiteral("texto"));
    button_->setObjectName(QStringLiteral("reticencias"));
    button_->setText(QStringLiteral("…"));
    button_->setFocusPolicy(Qt::NoFocus);  // F4 is the keyboard's way to the picker
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);

    // Key presses go to the inner edit, which holds the focus, so they have to be caught there
    // with a filter.
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, &TEllipsisEdit::textChanged);
    connect(button_, &QToolButton::clicked, this, &TEllipsisEdit::requestPick);
    retranslate();
}

QString TEllipsisEdit::text() const
{
    return edit_->text();
}

void TEllipsisEdit::setText(const QString& text)
{
    edit_->setText(text);
}

void TEllipsisEdit::setReadOnly(bool readOnly)
{
    edit_->setReadOnly(readOnly);
}

bool TEllipsisEdit::isReadOnly() const
{
    return edit_->isReadOnly();
}

void TEllipsisEdit::requestPick()
{
    if (isEnabled())
        emit pickRequested();
}

void TEllipsisEdit::retranslate()
{
    button_->setToolTip(tr("Pesquisar (F4)"));
}

bool TEllipsisEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys of the numeric keypad, and on macOS the ordinary arrow keys too, carry
        // KeypadModifier; left in, it would keep Alt+Down from matching.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool f4 = key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier;
        const bool altDown = key->key() == Qt::Key_Down && modifiers == Qt::AltModifier;
        if (f4 || altDown) {
            requestPick();
            // Returning true keeps the key from reaching the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TEllipsisEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

}  // namespace kalvo::forms
