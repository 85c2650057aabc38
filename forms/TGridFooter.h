#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "forms/MoneySum.h"

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;
class QTableView;
class QTreeView;

namespace kalvo::forms {

// The footer row of a grid: a strip put right below a QTableView or a QTreeView (in the same layout) with one
// cell under each of the view's columns, lined up with them as they are resized, moved, hidden and scrolled
// sideways. The cells of the sum columns show the totals of the view's model: every row that has no rows under
// it is counted (every row of a table; the lines, not the group rows, of a TGroupedTableModel), each amount
// rounded half up to the cent and added exactly (MoneySum), written in the number format of the language active
// in LanguageDispatcher, right-aligned. The first visible column, when it is not summed, shows the caption
// ("Total" unless set). The totals are taken again whenever the model changes, also when the view is given
// another model; a model that hands rows in blocks is read to the end for them.
// The view is borrowed: the footer shows nothing once the view is gone.
class TGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit TGridFooter(QTableView* view, QWidget* parent = nullptr);
    explicit TGridFooter(QTreeView* view, QWidget* parent = nullptr);

    // Columns of the view's model.
    QList<int> sumColumns() const { return sumColumns_; }
    void setSumColumns(const QList<int>& columns);
    QString caption() const { return caption_; }
    // An empty caption brings back the default one.
    void setCaption(const QString& caption);

    // The total of a column in whole cents; 0 for a column not summed.
    qint64 sumCents(int column) const;
    // The text of a column's cell.
    QString cellText(int column) const;
    // A column's cell in the footer's coordinates (it may reach beyond the footer when scrolled away); empty for
    // a hidden column or one the view does not have.
    QRect cellRect(int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGridFooter(QAbstractItemView* view, QHeaderView* header, QWidget* parent);
    // Listens to the changes of the view's current model.
    void followModel();
    void totalsOutOfDate();
    // Takes the totals again when they are out of date or the view has another model.
    void refreshTotals() const;
    int firstVisibleColumn() const;
    // Where the view's viewport starts and ends, in the footer's coordinates.
    int viewportLeft() const;
    int viewportRight() const;

    QPointer<QAbstractItemView> view_;
    QPointer<QHeaderView> header_;
    QList<int> sumColumns_;
    QString caption_;
    bool defaultCaption_ = true;
    QPointer<QAbstractItemModel> followed_;
    QList<QMetaObject::Connection> modelConnections_;
    // The totals are a cache of the model's rows, brought up to date on reading.
    mutable QPointer<QAbstractItemModel> summed_;
    mutable QHash<int, MoneySum> sums_;
    mutable bool outOfDate_ = true;
};

}  // namespace kalvo::forms
