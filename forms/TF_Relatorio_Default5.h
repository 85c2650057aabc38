#pragma once
#include <QDateTime>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace kalvo::forms {

// The base report: A4, margins 10 mm, a page header (title right-aligned, company logo, a rule) and a page
// footer (a rule, " KALVO - Sistemas Corporativos", "Emissão:" date and time, "Página:" number). A derived
// report lays out its body in pages (pageCount/paintBody), and may set its own margins (setMargins) and paint
// its own footer in the footer's place (paintFooter). The logo is asked once from logoProvider, before the
// first page; any failure leaves it empty. Units: millimetres on the page, measured from the top-left corner
// inside the margins.
//
// A report may add label/value lines to its page header ("Empresa:", "Período:", ...), in a left and a right
// column under the title; they print on every page, ruled off below, and the body starts under them
// (bodyTop() grows by what they take). Labels are bold and aligned in their column; a value too long for its
// column is elided.
class TF_Relatorio_Default5 {
public:
    enum class HeaderColumn { Left, Right };
    struct HeaderLine {
        QString label;
        QString value;
    };

    virtual ~TF_Relatorio_Default5() = default;

    void setTitle(const QString& title) { title_ = title; }
    QString title() const { return title_; }
    QPageLayout::Orientation orientation() const { return orientation_; }
    void setOrientation(QPageLayout::Orientation o) { orientation_ = o; }

    void addHeaderLine(HeaderColumn column, const QString& label, const QString& value);
    void clearHeaderLines();
    const std::vector<HeaderLine>& headerLines(HeaderColumn column) const;

    // Margins of every page, in millimetres (10 on every side unless set).
    void setMargins(const QMarginsF& margins) { margins_ = margins; }
    QMarginsF margins() const { return margins_; }

    // Width and height of the printable area in millimetres for the current orientation and margins.
    double bandWidth() const;
    double bandHeight() const;

    std::function<QImage()> logoProvider;
    bool QRImage1Enabled = true;

    // Prints every page on the device (a QPrinter for paper or PDF).
    void print(QPagedPaintDevice& device);
    // Paints one page (header, body, footer) with a painter whose origin is the top-left corner inside the
    // margins, k device units per millimetre; print() calls it for every page.
    void paintPage(QPainter& p, int page, double k, const QDateTime& printedAt);
    virtual int pageCount() const = 0;

protected:
    virtual void paintBody(QPainter& p, int page, double top, double bottom, double k) = 0;
    // Paints the page footer in the band of kFooterHeight millimetres that starts at footerTop(); the default
    // one is the base report's.
    virtual void paintFooter(QPainter& p, int page, double k, const QDateTime& printedAt);
    double bodyTop() const;
    double bodyBottom() const;
    double footerTop() const;
    static constexpr double kFooterHeight = 10.0;

private:
    void loadLogo();
    void paintHeaderLines(QPainter& p, double k) const;
    int headerRows() const;
    QString title_ = QStringLiteral("Título do Relatório");
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    std::vector<HeaderLine> left_, right_;
    QImage logo_;
    bool logoLoaded_ = false;
};

}  // namespace kalvo::forms
