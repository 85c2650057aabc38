#pragma once
#include <QDialog>
#include <functional>
#include <utility>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QScrollBar;
class QToolButton;

namespace kalvo::forms {

class TNumEdit;
class TF_Relatorio_Default5;

// The report preview: pages of a report with first/previous/next/last, a page box (TNumEdit, no decimals),
// the zoom list, printing and saving as PDF. Execute() shows it modally (through modalRunner, which tests
// replace); the report must outlive the call.
//
// Keys of the page box: Home and End show the top and the bottom of the current page (a page shorter than
// the view is shown whole from its top), Ctrl+Home and Ctrl+End the first and the last page; Page Up and
// Page Down scroll ten steps within the page, and from its top (bottom) go to the bottom of the previous
// (top of the next) page; the arrows scroll one step; Enter goes to the page typed. Whenever the view comes
// to another page (also by scrolling) the page box shows its number.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    void Execute(TF_Relatorio_Default5& Report);
    // Binds the report without showing the window (Execute does this first).
    void bind(TF_Relatorio_Default5& Report);

    int currentPage() const;
    int pageCount() const;
    void goToPage(int page);
    // Shows the top (or the bottom) of a page, as Home (End) in the page box does.
    void showPageTop(int page);
    void showPageBottom(int page);
    // The report bound by bind()/Execute(), or null.
    TF_Relatorio_Default5* report() const { return report_; }
    void setZoomEntry(int index);  // index into AdrockComboBox1
    // Writes the report as PDF to the file; throws std::runtime_error (Portuguese) when it cannot.
    void saveAsPdf(const QString& path);

    bool Executed = false;
    QPrintPreviewWidget* ppViewer1 = nullptr;
    QLabel* L_Status = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_PDF = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;

    static std::function<void(QDialog&)> modalRunner;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslateUi();
    void updateStatus();
    // Scroll positions of the view at which the page's top and its bottom meet the view's edges; the second
    // is never before the first. Both are the current position when the page does not exist.
    std::pair<int, int> pageScrollRange(int page) const;
    QScrollBar* verticalBar() const;
    TF_Relatorio_Default5* report_ = nullptr;
    int shownPage_ = 0;
    QLabel* labelPage_ = nullptr;
    QLabel* labelZoom_ = nullptr;
};

}  // namespace kalvo::forms
