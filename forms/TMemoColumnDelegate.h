#pragma once
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace kalvo::forms {

// Delegate for a grid column of long texts (messages of several lines): a cell shows the first line, followed
// by " …" when there is more, elided to the column's width. Double-click, Enter or F2 on a cell of the column
// opens a TMemoViewDialog with the whole text (window-modal, deleted when closed, titled with the column's
// header) and announces it through memoOpened(). The column is never edited in place.
// The delegate is a child of the view it is given and watches that view's keys; set it on the columns of that
// view only (setItemDelegateForColumn).
class TMemoColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TMemoColumnDelegate(QAbstractItemView* view);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The first line of a text with " …" when more follows; blank lines before it are skipped.
    static QString firstLine(const QString& text);

signals:
    void memoOpened(QDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMemo(const QModelIndex& index);

    QAbstractItemView* view_;
};

}  // namespace kalvo::forms
