/*
 * Paints a strip of totals under a grid, each cell placed from the geometry of the view's header.
 * Signals of the header, the scroll bar and the model do no adding: they ask for a repaint or mark
 * the totals out of date, and the next reading through cellText() or sumCents() adds the rows up
 * in one pass. followModel() keeps the model's connections on the view's current model, and is
 * reached from the constructor, the header, the viewport's events and the footer's own painting,
 * because a view given another model may not change its column count.
 */
#include "forms/TGridFooter.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <functional>

#include "forms/DisplayFormat.h"
#include "forms/LanguageDispatcher.h"

namespace kalvo::forms {

namespace {

constexpr int kTextMargin = 4;

}  // namespace

TGridFooter::TGridFooter(QTableView* view, QWidget* parent) : TGridFooter(view, view->horizontalHeader(), parent) {}

TGridFooter::TGridFooter(QTreeView* view, QWidget* parent) : TGridFooter(view, view->header(), parent) {}

// Both public constructors end here; they differ in where the view keeps its column header. The
// height is fixed to the size hint, while the width follows the layout.
TGridFooter::TGridFooter(QAbstractItemView* view, QHeaderView* header, QWidget* parent)
    : QWidget(parent), view_(view), header_(header), caption_(tr("Total"))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    // A new column count is also how a new model of the view shows itself.
    connect(header, &QHeaderView::sectionCountChanged, this, &TGridFooter::followModel);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, this, repaint);
    // The viewport moves and resizes without a header signal, for one when a vertical scroll bar
    // appears; its events arrive in eventFilter().
    view->viewport()->installEventFilter(this);
    followModel();
}

void TGridFooter::setSumColumns(const QList<int>& columns)
{
    sumColumns_ = columns;
    totalsOutOfDate();
}

void TGridFooter::setCaption(const QString& caption)
{
    // Remembered apart from the text: a caller's own "Total" stays as given when the language
    // changes, the default one is translated again.
    defaultCaption_ = caption.isEmpty();
    caption_ = defaultCaption_ ? tr("Total") : caption;
    update();
}

void TGridFooter::totalsOutOfDate()
{
    // A burst of model signals costs one flag each; the adding waits for the next reading.
    outOfDate_ = true;
    update();
}

void TGridFooter::followModel()
{
    QAbstractItemModel* model = view_ ? view_->model() : nullptr;
    // Makes repeated calls cheap and keeps a model from being connected twice.
    if (model == followed_)
        return;
    // The previous model may live on elsewhere, and its changes must not touch these totals.
    for (const auto& connection : modelConnections_)
        disconnect(connection);
    modelConnections_.clear();
    followed_ = model;
    totalsOutOfDate();
    if (!model)
        return;
    const auto changed = [this] { totalsOutOfDate(); };
    auto& c = modelConnections_;
    c << connect(model, &QAbstractItemModel::modelReset, this, changed);
    c << connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    c << connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    c << connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    c << connect(model, &QAbstractItemModel::rowsMoved, this, changed);
    c << connect(model, &QAbstractItemModel::columnsInserted, this, changed);
    c << connect(model, &QAbstractItemModel::columnsRemoved, this, changed);
    c << connect(model, &QAbstractItemModel::dataChanged, this, changed);
}

void TGridFooter::refreshTotals() const
{
    QAbstractItemModel* model = view_ ? view_->model() : nullptr;
    // Totals of a model not yet followed are taken on every reading: nothing would say they went out of date.
    if (!outOfDate_ && model == summed_ && model == followed_)
        return;
    sums_.clear();
    summed_ = model;
    if (!model) {
        outOfDate_ = false;
        return;
    }
    // Fetching inserts rows, which sets outOfDate_ through the connections; the flag is cleared
    // after the pass for that reason.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    const std::function<void(const QModelIndex&)> addRows = [&](const QModelIndex& parent) {
        const int rows = model->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex first = model->index(row, 0, parent);
            // A row with children is a heading whose amounts are those of the rows below it;
            // adding it too would count them twice.
            if (model->hasChildren(first)) {
                addRows(first);
                continue;
            }
            // The edit role gives the amount itself, not the text formatted for display.
            for (const int column : sumColumns_)
                sums_[column].add(model->index(row, column, parent).data(Qt::EditRole));
        }
    };
    addRows(QModelIndex());
    // Rows fetched above were counted; their signals must not call for another pass.
    outOfDate_ = false;
}

qint64 TGridFooter::sumCents(int column) const
{
    refreshTotals();
    // A column that is not summed, or a model without rows, has no entry and yields a default sum
    // of 0.
    return sums_.value(column).cents();
}

QString TGridFooter::cellText(int column) const
{
    // Checked before the caption, so a summed first column shows its total and the caption appears
    // nowhere.
    if (sumColumns_.contains(column)) {
        refreshTotals();
        return sums_.value(column).text(LanguageDispatcher::instance().activeLanguage());
    }
    return column == firstVisibleColumn() ? caption_ : QString();
}

QRect TGridFooter::cellRect(int column) const
{
    if (!view_ || !header_ || column < 0 || column >= header_->count() || header_->isSectionHidden(column))
        return QRect();
    // The section's position already takes sideways scrolling into account and is counted from the
    // viewport, hence the viewport's own offset in the footer.
    return QRect(viewportLeft() + header_->sectionViewportPosition(column), 0, header_->sectionSize(column),
                 height());
}

int TGridFooter::firstVisibleColumn() const
{
    if (!header_)
        return -1;
    // Walks the columns as they stand on screen: with column 0 hidden and column 2 dragged to the
    // front, the caption goes to column 2.
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int logical = header_->logicalIndex(visual);
        if (!header_->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

int TGridFooter::viewportLeft() const
{
    // Footer and viewport are separate widgets, so the way between them goes through global
    // coordinates. This also takes in a table's vertical header. The caller has checked that the
    // view exists.
    return mapFromGlobal(view_->viewport()->mapToGlobal(QPoint(0, 0))).x();
}

int TGridFooter::viewportRight() const
{
    return viewportLeft() + view_->viewport()->width();
}

QSize TGridFooter::sizeHint() const
{
    return QSize(view_ ? view_->sizeHint().width() : 0, minimumSizeHint().height());
}

QSize TGridFooter::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height() + 2 * kTextMargin);
}

void TGridFooter::paintEvent(QPaintEvent*)
{
    // Catches a new model with as many columns as the old one, before any cell text is read.
    followModel();
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    if (!view_ || !header_)
        return;
    // Keeps scrolled cells from painting under the vertical header or scroll bar. QRect takes its
    // bottom-right corner as inclusive, hence the - 1.
    painter.setClipRect(QRect(QPoint(viewportLeft(), 0), QPoint(viewportRight() - 1, height() - 1)));
    painter.setPen(palette().color(QPalette::Mid));
    const QRect footer = rect();
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int column = header_->logicalIndex(visual);
        const QRect cell = cellRect(column);
        // Hidden columns give an empty rectangle, and columns scrolled away lie outside the
        // footer.
        if (cell.isEmpty() || !cell.intersects(footer))
            continue;
        painter.drawLine(cell.topRight(), cell.bottomRight());
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int column = header_->logicalIndex(visual);
        const QRect cell = cellRect(column);
        const QString text = cellText(column);
        if (cell.isEmpty() || text.isEmpty() || !cell.intersects(footer))
            continue;
        // A column 80 pixels wide leaves 72 for the text.
        const QRect room = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
        const bool sum = sumColumns_.contains(column);
        const Qt::Alignment alignment =
            DisplayFormat::alignment(sum ? DisplayFormat::Kind::Money : DisplayFormat::Kind::Text);
        painter.drawText(room, static_cast<int>(alignment),
                         fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
    }
}

void TGridFooter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && defaultCaption_) {
        caption_ = tr("Total");
        update();
    }
}

bool TGridFooter::eventFilter(QObject* watched, QEvent* event)
{
    // The header's sections may keep their sizes when the viewport moves, yet the cells have to
    // move along.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        update();
    // A view given another model paints it: the footer follows it then.
    else if (event->type() == QEvent::Paint && view_ && view_->model() != followed_)
        followModel();
    // The events are watched, not consumed: the view still handles them.
    return QWidget::eventFilter(watched, event);
}

}  // namespace kalvo::forms
