#pragma once
#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace kalvo::forms {

// The base report: A4, margins 10 mm, a page header (title right-aligned, company logo, a rule) and a page
// footer (" KALVO - Sistemas Corporativos", "Emissão:" date and time, "Página:" number, a rule). A derived
// report lays out its body in pages (pageCount/paintBody). The logo is asked once from logoProvider, before
// the first page; any failure leaves it empty. Units: millimetres on the page.
class TF_Relatorio_Default5 {
public:
    virtual ~TF_Relatorio_Default5() = default;

    void setTitle(const QString& title) { title_ = title; }
    QString title() const { return title_; }
    QPageLayout::Orientation orientation() const { return orientation_; }
    void setOrientation(QPageLayout::Orientation o) { orientation_ = o; }

    // Width of the detail band in millimetres for the current orientation.
    double bandWidth() const;

    std::function<QImage()> logoProvider;
    bool QRImage1Enabled = true;

    // Prints every page on the device (a QPrinter for paper or PDF).
    void print(QPagedPaintDevice& device);
    virtual int pageCount() const = 0;

protected:
    virtual void paintBody(QPainter& p, int page, double top, double bottom, double k) = 0;
    double bodyTop() const { return 22.0; }
    double bodyBottom() const;

private:
    void loadLogo();
    QString title_ = QStringLiteral("Título do Relatório");
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QImage logo_;
    bool logoLoaded_ = false;
};

}  // namespace kalvo::forms
