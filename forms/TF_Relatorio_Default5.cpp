/*
 * Prints a report page by page on a paged device: a fixed frame of title, logo, header lines and
 * footer around a body that a derived class paints. print() sets the page layout, works out k
 * (device units per millimetre) and calls paintPage() for each page, which paints the header,
 * hands paintBody() the room between bodyTop() and bodyBottom(), and ends with the footer.
 * Positions are kept in millimetres and multiplied by k when drawn. The header lines decide where
 * the body starts, so they have to be in place before pages are counted and painted.
 */
#include "forms/TF_Relatorio_Default5.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace kalvo::forms {

namespace {
constexpr double kTitleRule = 18.0;        // mm from the top: the rule under the title
constexpr double kHeaderLinesTop = 19.5;   // first label/value line
constexpr double kHeaderLineHeight = 4.5;
constexpr double kColumnGap = 2.0;         // between the left column and the right one
constexpr double kLabelGap = 1.5;          // between a column's labels and its values
}  // namespace

double TF_Relatorio_Default5::bandWidth() const
{
    // A4 measures 210 x 297 mm: with margins of 10 the band is 190 wide in portrait and 277 in
    // landscape.
    return (orientation_ == QPageLayout::Portrait ? 210.0 : 297.0) - margins_.left() - margins_.right();
}

double TF_Relatorio_Default5::bandHeight() const
{
    return (orientation_ == QPageLayout::Portrait ? 297.0 : 210.0) - margins_.top() - margins_.bottom();
}

void TF_Relatorio_Default5::addHeaderLine(HeaderColumn column, const QString& label, const QString& value)
{
    (column == HeaderColumn::Left ? left_ : right_).push_back(HeaderLine{label, value});
}

void TF_Relatorio_Default5::clearHeaderLines()
{
    left_.clear();
    right_.clear();
}

const std::vector<TF_Relatorio_Default5::HeaderLine>& TF_Relatorio_Default5::headerLines(HeaderColumn column) const
{
    return column == HeaderColumn::Left ? left_ : right_;
}

int TF_Relatorio_Default5::headerRows() const
{
    // The two columns run side by side, so the longer one sets the height: 3 lines left and 1
    // right take 3 rows.
    return static_cast<int>(std::max(left_.size(), right_.size()));
}

double TF_Relatorio_Default5::bodyTop() const
{
    const int rows = headerRows();
    // With no lines there is no second rule, and the body starts 4 mm below the title's rule. Two
    // rows give 19.5 + 9 + 1 + 2.5 = 32 mm.
    if (rows == 0)
        return 22.0;
    // The lines, the rule under them (1 mm below the last line) and 2.5 mm of space.
    return kHeaderLinesTop + rows * kHeaderLineHeight + 1.0 + 2.5;
}

double TF_Relatorio_Default5::bodyBottom() const
{
    // In portrait with margins of 10 the band is 277 high, the footer starts at 267 and the body
    // ends at 265.
    return footerTop() - 2.0;
}

double TF_Relatorio_Default5::footerTop() const
{
    return bandHeight() - kFooterHeight;
}

void TF_Relatorio_Default5::loadLogo()
{
    if (!QRImage1Enabled || logoLoaded_)
        return;
    // Set before the call, so that a provider that throws is not asked again on the next page.
    // While the logo is disabled the flag stays false, and enabling it later still loads it.
    logoLoaded_ = true;
    try {
        if (logoProvider)
            logo_ = logoProvider();
    } catch (...) {
        logo_ = QImage();  // the report prints without a logo
    }
}

void TF_Relatorio_Default5::paintHeaderLines(QPainter& p, double k) const
{
    const int rows = headerRows();
    if (rows == 0)
        return;
    const double width = bandWidth();
    QFont bold;
    bold.setPointSizeF(9);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    // Measured for the painter's device, since text widths depend on its resolution; dividing by k
    // turns them into millimetres.
    const QFontMetricsF boldMetrics(bold, p.device());
    const QFontMetricsF plainMetrics(plain, p.device());
    auto paintColumn = [&](const std::vector<HeaderLine>& lines, double left, double columnWidth) {
        double labelWidth = 0;
        for (const HeaderLine& line : lines)
            labelWidth = std::max(labelWidth, boldMetrics.horizontalAdvance(line.label) / k);
        // Long labels may take at most half the column, so the values keep the other half.
        labelWidth = std::min(labelWidth + kLabelGap, columnWidth / 2);
        const double valueWidth = columnWidth - labelWidth;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double y = kHeaderLinesTop + static_cast<double>(i) * kHeaderLineHeight;
            p.setFont(bold);
            p.drawText(QRectF(left * k, y * k, labelWidth * k, kHeaderLineHeight * k), Qt::AlignLeft | Qt::AlignVCenter,
                       lines[i].label);
            p.setFont(plain);
            p.drawText(QRectF((left + labelWidth) * k, y * k, valueWidth * k, kHeaderLineHeight * k),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       plainMetrics.elidedText(lines[i].value, Qt::ElideRight, valueWidth * k));
        }
    };
    // In a band of 190 mm the left column runs from 0 to 93 and the right one from 95 to 190.
    paintColumn(left_, 0, width / 2 - kColumnGap);
    paintColumn(right_, width / 2, width / 2);
    // The same sum as in bodyTop() less its 2.5 mm of space; the two must change together.
    const double rule = kHeaderLinesTop + rows * kHeaderLineHeight + 1.0;
    p.drawLine(QPointF(0, rule * k), QPointF(width * k, rule * k));
}

void TF_Relatorio_Default5::paintPage(QPainter& p, int page, double k, const QDateTime& printedAt)
{
    // Does nothing after print() has loaded the logo; it serves a caller that paints a single page
    // directly.
    loadLogo();
    const double width = bandWidth();
    auto mm = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    QFont titleFont;
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    p.setFont(titleFont);
    if (!logo_.isNull())
        p.drawImage(mm(0, 0, 40, 15), logo_);
    p.drawText(mm(45, 0, width - 45, 15), Qt::AlignRight | Qt::AlignVCenter, title_);
    p.drawLine(QPointF(0, kTitleRule * k), QPointF(width * k, kTitleRule * k));
    paintHeaderLines(p, k);
    // The header leaves its own font on the painter; the body starts from the default one.
    p.setFont(QFont());
    paintBody(p, page, bodyTop(), bodyBottom(), k);
    paintFooter(p, page, k, printedAt);
}

void TF_Relatorio_Default5::paintFooter(QPainter& p, int page, double k, const QDateTime& printedAt)
{
    const double width = bandWidth();
    const double top = footerTop();
    auto mm = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    auto tr = [](const char* s) { return QCoreApplication::translate("kalvo::forms::TF_Relatorio_Default5", s); };
    QFont small;
    small.setPointSizeF(8);
    p.setFont(small);
    p.drawLine(QPointF(0, top * k), QPointF(width * k, top * k));
    p.drawText(mm(0, top + 1, 90, 8), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral(" KALVO - Sistemas Corporativos"));
    // Placed from the right edge: in a band of 190 mm the date takes 90 to 160 and the page number
    // 160 to 190.
    p.drawText(mm(width - 100, top + 1, 70, 8), Qt::AlignLeft | Qt::AlignVCenter,
               tr("Emissão:") + QLatin1Char(' ') + printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    p.drawText(mm(width - 30, top + 1, 30, 8), Qt::AlignRight | Qt::AlignVCenter,
               tr("Página:") + QLatin1Char(' ') + QString::number(page));
}

void TF_Relatorio_Default5::print(QPagedPaintDevice& device)
{
    loadLogo();
    // Set before the painter starts, so that the first page already has this size and these
    // margins.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation_, margins_, QPageLayout::Millimeter));
    QPainter p(&device);
    const double k = device.logicalDpiX() / 25.4;  // device units per millimetre
    // Read once, so that every page carries the same time.
    const QDateTime printedAt = QDateTime::currentDateTime();
    // A report with no pages of its own still prints one, with header and footer.
    const int pages = std::max(1, pageCount());
    for (int page = 1; page <= pages; ++page) {
        // The device starts out on its first page; a new one is needed just from the second on.
        if (page > 1)
            device.newPage();
        paintPage(p, page, k, printedAt);
    }
}

}  // namespace kalvo::forms
