/*
 * Divides table rows into pages, keeping the rows of a group together where it can, and paints one
 * page at a time. layout() turns the rows into pages of bands, each with a kind, a row and a place
 * in millimetres below the column captions. pageCount() and paintBody() both compute it afresh
 * from the current rows and grouping, so they agree as long as the data stays the same between the
 * calls.
 */
#include "forms/TF_RelatorioAgrupado.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace kalvo::forms {

namespace {
constexpr double kCellPadding = 1.0;  // mm kept free on either side of a cell's text
}

void TF_RelatorioAgrupado::setColumns(std::vector<Column> columns)
{
    columns_ = std::move(columns);
}

void TF_RelatorioAgrupado::setRows(std::vector<QStringList> rows)
{
    rows_ = std::move(rows);
}

void TF_RelatorioAgrupado::setGroup(int keyCell, const QString& label)
{
    keyCell_ = keyCell;
    groupLabel_ = label;
}

QString TF_RelatorioAgrupado::groupKey(int row) const
{
    return grouped() ? rows_.at(static_cast<std::size_t>(row)).value(keyCell_) : QString();
}

QString TF_RelatorioAgrupado::groupHeaderText(int row) const
{
    return groupLabel_ + QLatin1Char(' ') + groupKey(row);
}

std::vector<std::vector<TF_RelatorioAgrupado::Band>> TF_RelatorioAgrupado::layout() const
{
    using Kind = Band::Kind;
    // The captions are repeated on every page, so their height is taken off here and band
    // positions start at 0 below them.
    const double available = bodyBottom() - bodyTop() - kCaptionHeight;
    const double headerHeight = grouped() ? kGroupHeaderHeight : 0.0;
    const double footerHeight = grouped() ? kGroupFooterHeight : 0.0;
    // Starts with one empty page, so a report without rows still has a page.
    std::vector<std::vector<Band>> pages(1);
    double y = 0;
    auto place = [&](Kind kind, int row, double height) {
        pages.back().push_back(Band{kind, row, y, height});
        y += height;
    };
    auto newPage = [&] {
        pages.emplace_back();
        y = 0;
    };
    const int count = rowCount();
    for (int first = 0; first < count;) {
        int end = first + 1;
        // Only neighbouring rows are compared: the keys A, A, B, A make three groups, so rows must
        // come sorted by key to have one group per key.
        while (grouped() && end < count && groupKey(end) == groupKey(first))
            ++end;
        if (!grouped())
            end = count;
        // With 100 available and 80 used, a group of 30 moves to a new page, while one of 130
        // starts here if its header and first row fit into the remaining 20. The y > 0 test below
        // avoids leaving a blank page behind.
        const double whole = headerHeight + (end - first) * kRowHeight + footerHeight;
        const double opening = headerHeight + kRowHeight + (end - first == 1 ? footerHeight : 0.0);
        // The whole group on a fresh page when it fits on one; at least its header with the first row otherwise.
        if (y > 0 && ((y + whole > available && whole <= available) || y + opening > available))
            newPage();
        if (grouped())
            place(Kind::GroupHeader, first, headerHeight);
        int rowsOnPage = 0;
        for (int row = first; row < end; ++row) {
            // The last row takes the footer with it, so a footer never opens a page alone.
            const double need = kRowHeight + (row == end - 1 ? footerHeight : 0.0);
            // A page takes at least one row before it is left, even a row too high for it, so no
            // page ends up without rows.
            if (rowsOnPage > 0 && y + need > available) {
                newPage();
                if (grouped())
                    place(Kind::GroupHeader, row, headerHeight);
                rowsOnPage = 0;
            }
            place(Kind::Row, row, kRowHeight);
            ++rowsOnPage;
        }
        if (grouped())
            place(Kind::GroupFooter, end - 1, footerHeight);
        first = end;
    }
    return pages;
}

int TF_RelatorioAgrupado::pageCount() const
{
    return static_cast<int>(layout().size());
}

void TF_RelatorioAgrupado::paintBody(QPainter& p, int page, double top, double, double k)
{
    auto mm = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    const double width = bandWidth();
    QFont bold;
    bold.setPointSizeF(8);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    // Measured for the paint device, so texts are cut by its resolution and not the screen's.
    const QFontMetricsF plainMetrics(plain, p.device());
    p.setFont(bold);
    double left = 0;
    for (const Column& c : columns_) {
        p.drawText(mm(left + kCellPadding, top, c.width - 2 * kCellPadding, kCaptionHeight - 1),
                   c.alignment | Qt::AlignVCenter, c.caption);
        left += c.width;
    }
    const double rule = top + kCaptionHeight - 0.5;
    p.drawLine(QPointF(0, rule * k), QPointF(width * k, rule * k));
    const auto pages = layout();
    // The captions are drawn before this check, so a page number out of range still gets them.
    if (page < 1 || page > static_cast<int>(pages.size()))
        return;
    const double rowsTop = top + kCaptionHeight;
    for (const Band& band : pages[static_cast<std::size_t>(page - 1)]) {
        const double y = rowsTop + band.top;
        switch (band.kind) {
        case Band::Kind::GroupHeader:
            p.setFont(bold);
            p.drawText(mm(0, y, width, band.height), Qt::AlignLeft | Qt::AlignVCenter, groupHeaderText(band.row));
            break;
        case Band::Kind::GroupFooter: {
            const double middle = y + band.height / 2;
            p.drawLine(QPointF(0, middle * k), QPointF(width * k, middle * k));
            break;
        }
        case Band::Kind::Row: {
            p.setFont(plain);
            const QStringList& cells = rows_[static_cast<std::size_t>(band.row)];
            double x = 0;
            for (int c = 0; c < static_cast<int>(columns_.size()); ++c) {
                const Column& column = columns_[static_cast<std::size_t>(c)];
                const double cellWidth = column.width - 2 * kCellPadding;
                // value() gives an empty text for a missing cell, so short rows are allowed. The
                // width is in device units, like the metrics.
                p.drawText(mm(x + kCellPadding, y, cellWidth, band.height), column.alignment | Qt::AlignVCenter,
                           plainMetrics.elidedText(cells.value(c), Qt::ElideRight, cellWidth * k));
                x += column.width;
            }
            break;
        }
        }
    }
}

}  // namespace kalvo::forms
