/*
 * Paints a header in two rows, band captions above column captions. Qt calls paintSection() once
 * per section, and bandOf() decides whether that section is split or drawn by the base class at
 * full height. Bands use logical column indexes; where two overlap, the first in the list wins.
 */
#include "forms/BandedHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace kalvo::forms {

BandedHeaderView::BandedHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
}

void BandedHeaderView::setBands(std::vector<Band> bands)
{
    bands_ = std::move(bands);
    // sizeHint() depends on whether there are bands, so the layout has to ask for it again.
    updateGeometry();
    viewport()->update();
}

int BandedHeaderView::bandOf(int logicalIndex) const
{
    for (size_t i = 0; i < bands_.size(); ++i)
        if (logicalIndex >= bands_[i].firstColumn && logicalIndex < bands_[i].firstColumn + bands_[i].columnCount)
            return static_cast<int>(i);
    return -1;
}

QSize BandedHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (!bands_.empty())
        s.setHeight(s.height() * 2);
    return s;
}

void BandedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const int band = bandOf(logicalIndex);
    if (band < 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const Band& b = bands_[static_cast<size_t>(band)];
    const int half = rect.height() / 2;
    // The band's caption is painted over the whole band; each section paints its own slice of it.
    int left = sectionViewportPosition(b.firstColumn);
    int right = left;
    // Hidden columns add no width. Visible columns at 100 and 150, 50 and 70 wide, give a right
    // edge of 220.
    for (int c = b.firstColumn; c < b.firstColumn + b.columnCount; ++c)
        if (!isSectionHidden(c))
            right = std::max(right, sectionViewportPosition(c) + sectionSize(c));
    painter->save();
    // Without the clip, the full-width caption would paint over neighbouring sections.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
    QStyleOptionHeader bandOpt;
    initStyleOption(&bandOpt);
    bandOpt.rect = QRect(left, rect.top(), right - left, half);
    bandOpt.text = b.caption;
    bandOpt.textAlignment = Qt::AlignCenter;
    bandOpt.section = logicalIndex;
    style()->drawControl(QStyle::CE_Header, &bandOpt, painter, this);
    painter->restore();
    painter->save();
    painter->translate(0, half);
    // The lower part takes the odd pixel: a height of 41 splits into 20 and 21.
    QHeaderView::paintSection(painter, QRect(rect.left(), rect.top(), rect.width(), rect.height() - half), logicalIndex);
    painter->restore();
}

}  // namespace kalvo::forms
