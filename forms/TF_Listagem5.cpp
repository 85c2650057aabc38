/*
 * Turns an on-screen grid into a printed table. CriaRelatorio has to run first: it copies
 * captions, widths and cell texts out of the grid, and page counting and painting then work from
 * those copies alone. Positions are kept in millimetres and scaled by k only when drawn.
 */
#include "forms/TF_Listagem5.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace kalvo::forms {

namespace {
constexpr double kRowHeight = 5.0;      // mm
// 25.4 mm / 96 = 0.2646, so a column of 100 pixels prints 26.46 mm wide.
constexpr double kPixelToMm = 0.2646;   // a screen pixel at 96 dpi
}

void TF_Listagem5::CriaRelatorio(const QTableView& grid, bool tableView)
{
    columns_.clear();
    rows_.clear();
    setOrientation(QPageLayout::Portrait);
    QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    // A model that loads on demand counts only the rows fetched so far; without this loop the
    // report would end early.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    std::vector<int> logical;
    double left = 0;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < model->columnCount(); ++visual) {
        // Walking visual positions prints the columns in the order the user dragged them to.
        const int c = header->logicalIndex(visual);
        if (c < 0 || grid.isColumnHidden(c))
            continue;
        const double width = std::max(10.0, grid.columnWidth(c) * kPixelToMm);
        if (left + width > bandWidth() && orientation() == QPageLayout::Portrait)
            setOrientation(QPageLayout::Landscape);
        // Since left does not advance, a dropped column leaves no gap and a narrower one after it
        // may still fit.
        if (left + width > bandWidth())
            continue;  // does not fit even on a landscape page
        Column col;
        col.caption = model->headerData(c, Qt::Horizontal).toString();
        col.left = left;
        col.width = width;
        // The first row alone decides the alignment; with no rows the column stays left-aligned.
        const QVariant sample = model->rowCount() > 0 ? model->data(model->index(0, c), Qt::EditRole) : QVariant();
        const bool number = sample.metaType().id() == QMetaType::Double || sample.metaType().id() == QMetaType::Int;
        col.rightAligned = number || (tableView && sample.isValid());
        columns_.push_back(col);
        logical.push_back(c);
        left += width;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : logical)
            cells << model->data(model->index(r, c), Qt::DisplayRole).toString();
        rows_.push_back(cells);
    }
}

int TF_Listagem5::rowsPerPage() const
{
    // One row height is set aside for the titles: a 252 mm body gives (252 - 5) / 5 = 49 rows. The
    // minimum of 1 keeps pageCount from dividing by zero.
    return std::max(1, static_cast<int>((bodyBottom() - bodyTop() - kRowHeight) / kRowHeight));
}

int TF_Listagem5::pageCount() const
{
    const int per = rowsPerPage();
    // Rounds up: 100 rows at 49 per page give 148 / 49 = 3 pages, and an empty list still gives
    // one.
    return std::max(1, (rowCount() + per - 1) / per);
}

void TF_Listagem5::paintBody(QPainter& p, int page, double top, double, double k)
{
    auto mm = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    QFont bold;
    bold.setPointSizeF(8);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    p.setFont(bold);
    for (const Column& c : columns_)
        p.drawText(mm(c.left, top, c.width - 0.5, kRowHeight),
                   (c.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, c.caption);
    p.setFont(plain);
    const int per = rowsPerPage();
    // Pages count from 1, so at 49 rows each, page 2 starts at row index 49.
    const int first = (page - 1) * per;
    for (int i = 0; i < per && first + i < rowCount(); ++i) {
        const QStringList& cells = rows_[static_cast<size_t>(first + i)];
        const double y = top + kRowHeight * (i + 1);
        for (size_t c = 0; c < columns_.size(); ++c)
            p.drawText(mm(columns_[c].left, y, columns_[c].width - 0.5, kRowHeight),
                       (columns_[c].rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       cells.value(static_cast<int>(c)));
    }
}

}  // namespace kalvo::forms
