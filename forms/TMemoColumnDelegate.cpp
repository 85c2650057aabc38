/*
 * Reduces a multi-line text to one line for painting and sends double-clicks and opening keys to
 * showMemo(), which shows the text whole. Mouse input arrives through editorEvent() for the cell
 * that was hit, while keys arrive through an event filter on the view, since there is never a cell
 * editor to receive them.
 */
#include "forms/TMemoColumnDelegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "forms/TMemoViewDialog.h"

namespace kalvo::forms {

TMemoColumnDelegate::TMemoColumnDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view)
{
    view_->installEventFilter(this);
}

// Blank lines at either end do not count: "\n \nErro 12\r\nDetalhe" gives "Erro 12 …", while "Erro
// 12\n\n" gives "Erro 12" with no mark. A text of blank lines alone gives an empty string.
QString TMemoColumnDelegate::firstLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).trimmed().isEmpty())
        ++first;
    if (first == lines.size())
        return QString();
    bool more = false;
    for (qsizetype i = first + 1; i < lines.size() && !more; ++i)
        more = !lines.at(i).trimmed().isEmpty();
    QString line = lines.at(first);
    line.remove(QLatin1Char('\r'));
    return more ? line.trimmed() + QStringLiteral(" …") : line.trimmed();
}

QString TMemoColumnDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    Q_UNUSED(locale);
    return value.isNull() ? QString() : firstLine(value.toString());
}

QWidget* TMemoColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    Q_UNUSED(parent);
    Q_UNUSED(option);
    Q_UNUSED(index);
    return nullptr;
}

bool TMemoColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonDblClick && index.isValid()) {
        showMemo(index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool TMemoColumnDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_)
        return QStyledItemDelegate::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F2;
        const QModelIndex current = view_->currentIndex();
        // The filter sees the keys of the whole view, so the current cell must use this delegate;
        // in other columns the key goes on to the view.
        if (opens && key->modifiers() == Qt::NoModifier && current.isValid() &&
            view_->itemDelegateForIndex(current) == this) {
            showMemo(current);
            return true;
        }
    }
    return false;  // the view's own keys are not an editor's: they go on to the view
}

void TMemoColumnDelegate::showMemo(const QModelIndex& index)
{
    const QString title = index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    // Takes the model's text directly, not through displayText(), which would pass on the
    // shortened line.
    auto* dialog = new TMemoViewDialog(title, index.data(Qt::DisplayRole).toString(), view_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so memoOpened() is emitted while the dialog is still up; receivers
    // must not keep the pointer after it closes.
    dialog->open();
    emit memoOpened(dialog);
}

}  // namespace kalvo::forms
