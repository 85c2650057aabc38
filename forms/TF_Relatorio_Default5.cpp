#include "forms/TF_Relatorio_Default5.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace kalvo::forms {

double TF_Relatorio_Default5::bandWidth() const
{
    return (orientation_ == QPageLayout::Portrait ? 210.0 : 297.0) - 20.0;
}

double TF_Relatorio_Default5::bodyBottom() const
{
    return (orientation_ == QPageLayout::Portrait ? 297.0 : 210.0) - 20.0 - 12.0;
}

void TF_Relatorio_Default5::loadLogo()
{
    if (!QRImage1Enabled || logoLoaded_)
        return;
    logoLoaded_ = true;
    try {
        if (logoProvider)
            logo_ = logoProvider();
    } catch (...) {
        logo_ = QImage();  // the report prints without a logo
    }
}

void TF_Relatorio_Default5::print(QPagedPaintDevice& device)
{
    loadLogo();
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation_, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
    QPainter p(&device);
    const double k = device.logicalDpiX() / 25.4;  // device units per millimetre
    const double width = bandWidth();
    const double height = (orientation_ == QPageLayout::Portrait ? 297.0 : 210.0) - 20.0;
    auto mm = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
    const QDateTime printedAt = QDateTime::currentDateTime();
    auto tr = [](const char* s) { return QCoreApplication::translate("kalvo::forms::TF_Relatorio_Default5", s); };
    const int pages = std::max(1, pageCount());
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            device.newPage();
        QFont titleFont;
        titleFont.setPointSizeF(14);
        titleFont.setBold(true);
        p.setFont(titleFont);
        if (!logo_.isNull())
            p.drawImage(mm(0, 0, 40, 15), logo_);
        p.drawText(mm(45, 0, width - 45, 15), Qt::AlignRight | Qt::AlignVCenter, title_);
        p.drawLine(QPointF(0, 18 * k), QPointF(width * k, 18 * k));
        p.setFont(QFont());
        paintBody(p, page, bodyTop(), bodyBottom(), k);
        QFont small;
        small.setPointSizeF(8);
        p.setFont(small);
        const double footerTop = height - 10;
        p.drawLine(QPointF(0, footerTop * k), QPointF(width * k, footerTop * k));
        p.drawText(mm(0, footerTop + 1, 90, 8), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral(" KALVO - Sistemas Corporativos"));
        p.drawText(mm(width - 100, footerTop + 1, 70, 8), Qt::AlignLeft | Qt::AlignVCenter,
                   tr("Emissão:") + QLatin1Char(' ') + printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        p.drawText(mm(width - 30, footerTop + 1, 30, 8), Qt::AlignRight | Qt::AlignVCenter,
                   tr("Página:") + QLatin1Char(' ') + QString::number(page));
    }
}

}  // namespace kalvo::forms
