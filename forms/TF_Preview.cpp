/*
 * Shows a report page by page in a print preview widget, with paging, zoom and PDF export. bind()
 * attaches the report and rebuilds the preview, whose paintRequested signal has the report print
 * itself; Execute() then opens the window. Page buttons and typed numbers lead to goToPage(),
 * while scrolling reports back through previewChanged to updateStatus(), so shownPage_, the page
 * box and the status line agree. Scroll positions within a page are measured on the graphics view
 * inside the widget.
 */
#include "forms/TF_Preview.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "forms/MessageService.h"
#include "forms/TF_Relatorio_Default5.h"
#include "forms/TNumEdit.h"

namespace kalvo::forms {

std::function<void(QDialog&)> TF_Preview::modalRunner = [](QDialog& d) {
    // Maximised through the state: showing it before exec() would leave it without modality.
    d.setWindowState(d.windowState() | Qt::WindowMaximized);
    d.exec();
};

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Preview"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        return b;
    };
    B_Sair = button("B_Sair");
    B_Imprime = button("B_Imprime");
    B_PDF = button("B_PDF");
    SpeedButton3 = button("SpeedButton3");
    SpeedButton4 = button("SpeedButton4");
    labelPage_ = new QLabel(this);
    bar->addWidget(labelPage_);
    NumEdit1 = new TNumEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setNumberAlignment(Qt::AlignHCenter);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(70);
    NumEdit1->installEventFilter(this);
    bar->addWidget(NumEdit1);
    SpeedButton5 = button("SpeedButton5");
    SpeedButton6 = button("SpeedButton6");
    labelZoom_ = new QLabel(this);
    bar->addWidget(labelZoom_);
    AdrockComboBox1 = new QComboBox(this);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    bar->addWidget(AdrockComboBox1);
    bar->addStretch();
    layout->addLayout(bar);

    ppViewer1 = new QPrintPreviewWidget(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    layout->addWidget(ppViewer1, 1);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    layout->addWidget(L_Status);

    connect(ppViewer1, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (report_)
            report_->print(*printer);
    });
    connect(ppViewer1, &QPrintPreviewWidget::previewChanged, this, &TF_Preview::updateStatus);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { goToPage(pageCount()); });
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    connect(B_Imprime, &QToolButton::clicked, this, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            ppViewer1->print();
    });
    connect(B_PDF, &QToolButton::clicked, this, [this] {
        const QString path = MessageService::instance().saveFileName(
            this, SaveFileRequest{tr("Salvar como PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")});
        if (!path.isEmpty())
            saveAsPdf(path);
    });
    // activated comes only from the user's choice, so the setCurrentIndex call in setZoomEntry
    // does not come back here. The focus then moves to the page box, where the scrolling keys
    // work.
    connect(AdrockComboBox1, &QComboBox::activated, this, [this](int index) {
        setZoomEntry(index);
        NumEdit1->setFocus();
    });
    // eventFilter consumes Enter, so this serves a number typed before the focus leaves the box.
    connect(NumEdit1, &QLineEdit::editingFinished, this, [this] { goToPage(static_cast<int>(NumEdit1->value())); });
    auto* print = new QAction(this);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, B_Imprime, &QToolButton::click);
    auto* page = new QAction(this);
    page->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(page, &QAction::triggered, NumEdit1, [this] { NumEdit1->setFocus(); });
    auto* zoom = new QAction(this);
    zoom->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(zoom, &QAction::triggered, AdrockComboBox1, [this] { AdrockComboBox1->setFocus(); });
    addActions({print, page, zoom});
    retranslateUi();
}

void TF_Preview::retranslateUi()
{
    setWindowTitle(tr("Visualização"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_PDF->setText(QStringLiteral("PDF"));
    B_PDF->setToolTip(tr("Salvar como PDF"));
    SpeedButton3->setText(QStringLiteral("|<"));
    SpeedButton3->setToolTip(tr("Primeira página"));
    SpeedButton4->setText(QStringLiteral("<"));
    SpeedButton4->setToolTip(tr("Página anterior"));
    SpeedButton5->setText(QStringLiteral(">"));
    SpeedButton5->setToolTip(tr("Próxima página"));
    SpeedButton6->setText(QStringLiteral(">|"));
    SpeedButton6->setToolTip(tr("Última página"));
    labelPage_->setText(tr("Paginação"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    labelZoom_->setText(tr("Zoom"));
    // clear() drops the selection, so the index is kept and restored; on the first call it is -1
    // and becomes 0. setZoomEntry relies on the order below: entries 0 to 2 go by position, the
    // others by their percent text.
    const int current = std::max(0, AdrockComboBox1->currentIndex());
    AdrockComboBox1->clear();
    AdrockComboBox1->addItems({tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                               QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")});
    AdrockComboBox1->setCurrentIndex(current);
}

void TF_Preview::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Preview::bind(TF_Relatorio_Default5& Report)
{
    // Set before the preview is rebuilt, since the paintRequested handler needs it.
    report_ = &Report;
    Executed = false;
    ppViewer1->setOrientation(Report.orientation());
    ppViewer1->updatePreview();
    setZoomEntry(0);
    // Needs the rebuilt pages, because goToPage limits the number by the page count.
    goToPage(1);
}

void TF_Preview::Execute(TF_Relatorio_Default5& Report)
{
    bind(Report);
    modalRunner(*this);
}

int TF_Preview::currentPage() const
{
    return ppViewer1->currentPage();
}

int TF_Preview::pageCount() const
{
    return ppViewer1->pageCount();
}

void TF_Preview::goToPage(int page)
{
    // With four pages, 9 becomes 4 and 0 becomes 1. The inner max keeps the range valid when there
    // are no pages, as std::clamp needs an upper bound not below the lower.
    page = std::clamp(page, 1, std::max(1, pageCount()));
    ppViewer1->setCurrentPage(page);
    shownPage_ = page;
    NumEdit1->setValue(page);
    updateStatus();
}

QScrollBar* TF_Preview::verticalBar() const
{
    // QPrintPreviewWidget offers no access to its scroll bars, so the view inside it is looked up
    // by type; callers must handle null.
    auto* view = ppViewer1->findChild<QGraphicsView*>();
    return view ? view->verticalScrollBar() : nullptr;
}

std::pair<int, int> TF_Preview::pageScrollRange(int page) const
{
    auto* view = ppViewer1->findChild<QGraphicsView*>();
    if (!view || !view->scene())
        return {0, 0};
    QScrollBar* bar = view->verticalScrollBar();
    const int now = bar->value();
    // Each scene item is taken for one page. items() returns them in stacking order, so the page
    // number can serve as an index only after the sort.
    QList<QGraphicsItem*> pages = view->scene()->items();
    if (page < 1 || page > pages.size())
        return {now, now};
    // The viewer stacks the pages one under the other, each in its grey margin, in page order.
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    // The mapped rectangle is relative to the visible area, so adding the present scroll value
    // gives a scroll position. At 500, in a view 600 high, a page reaching from -200 to 900 has
    // its top at 300 and its bottom at 500 + 900 - 600 = 800, if the bar's limits allow.
    const QRectF shown = view->viewportTransform().mapRect(pages.at(page - 1)->sceneBoundingRect());
    const int top = std::clamp(now + static_cast<int>(std::floor(shown.top())), bar->minimum(), bar->maximum());
    // The lower bound is top: a page from -200 to 100 in the same view would give 0, which is
    // raised to 300.
    const int bottom = std::clamp(now + static_cast<int>(std::ceil(shown.bottom())) - view->viewport()->height(),
                                  top, bar->maximum());
    return {top, bottom};
}

void TF_Preview::showPageTop(int page)
{
    // goToPage comes first because the range is measured from the scroll position it leaves; it
    // may also limit the number, so currentPage() is asked afterwards.
    goToPage(page);
    if (QScrollBar* bar = verticalBar())
        bar->setValue(pageScrollRange(currentPage()).first);
}

void TF_Preview::showPageBottom(int page)
{
    goToPage(page);
    if (QScrollBar* bar = verticalBar())
        bar->setValue(pageScrollRange(currentPage()).second);
}

void TF_Preview::setZoomEntry(int index)
{
    AdrockComboBox1->setCurrentIndex(index);
    switch (index) {
    case 0:
        ppViewer1->fitToWidth();
        break;
    case 1:
        ppViewer1->fitInView();
        break;
    case 2:
        ppViewer1->setZoomMode(QPrintPreviewWidget::CustomZoom);
        ppViewer1->setZoomFactor(1.0);
        break;
    default: {
        // The list text is the setting: "75%" gives 75 and a factor of 0.75. The index must exist,
        // since an empty text would give 0.
        const double percent = AdrockComboBox1->itemText(index).remove(QLatin1Char('%')).toDouble();
        ppViewer1->setZoomMode(QPrintPreviewWidget::CustomZoom);
        ppViewer1->setZoomFactor(percent / 100.0);
    }
    }
}

// The page box is rewritten here only when the page has changed, so a mere zoom change leaves a
// half-typed number alone.
void TF_Preview::updateStatus()
{
    if (currentPage() != shownPage_) {  // the view moved to another page (scrolled)
        shownPage_ = currentPage();
        NumEdit1->setValue(shownPage_);
    }
    L_Status->setText(tr("Página %1 de %2").arg(currentPage()).arg(pageCount()));
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    // Happens once per bind(), and the event still goes on to the edit.
    if (watched == NumEdit1 && event->type() == QEvent::FocusIn && !Executed) {
        Executed = true;  // every page is produced by the preview before the page box is used
        ppViewer1->updatePreview();
    }
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        QScrollBar* bar = verticalBar();
        const int page = currentPage();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            goToPage(static_cast<int>(NumEdit1->value()));
            // Returning true stops the key here, so neither the edit nor the dialog acts on it.
            return true;
        case Qt::Key_PageUp:
            if (bar) {
                const int top = pageScrollRange(page).first;
                // With a top of 300 and steps of 20, position 350 would go to 150 but stops at
                // 300; only the next press leaves for the previous page. Page 1 just stays at its
                // top.
                if (bar->value() <= top && page > 1)
                    showPageBottom(page - 1);
                else
                    bar->setValue(std::max(top, bar->value() - 10 * bar->singleStep()));
            }
            return true;
        case Qt::Key_PageDown:
            if (bar) {
                const int bottom = pageScrollRange(page).second;
                // Mirrors Page Up: the bottom of the page is shown before a further press moves
                // on, and the last page stays at its bottom.
                if (bar->value() >= bottom && page < pageCount())
                    showPageTop(page + 1);
                else
                    bar->setValue(std::min(bottom, bar->value() + 10 * bar->singleStep()));
            }
            return true;
        case Qt::Key_Up:
            // No page limit applies: the bar keeps its own range, and updateStatus notices when
            // another page is reached.
            if (bar)
                bar->setValue(bar->value() - bar->singleStep());
            return true;
        case Qt::Key_Down:
            if (bar)
                bar->setValue(bar->value() + bar->singleStep());
            return true;
        case Qt::Key_Home:
            if (ctrl)
                goToPage(1);
            else
                showPageTop(page);
            return true;
        case Qt::Key_End:
            if (ctrl)
                goToPage(pageCount());
            else
                showPageBottom(page);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::saveAsPdf(const QString& path)
{
    if (!report_)
        return;
    // A separate printer, so the preview's own one keeps its settings; the report is printed anew
    // at high resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    report_->print(printer);
    // The result is judged by the file on disk: a missing or empty one counts as failure. The
    // message is UTF-8, as toStdString() gives it.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path).toStdString());
}

}  // namespace kalvo::forms
