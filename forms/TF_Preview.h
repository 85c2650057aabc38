#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

namespace kalvo::forms {

class TNumEdit;
class TF_Relatorio_Default5;

// The report preview: pages of a report with first/previous/next/last, a page box (TNumEdit, no decimals),
// the zoom list, printing and saving as PDF. Execute() shows it modally (through modalRunner, which tests
// replace); the report must outlive the call.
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
    TF_Relatorio_Default5* report_ = nullptr;
    QLabel* labelPage_ = nullptr;
    QLabel* labelZoom_ = nullptr;
};

}  // namespace kalvo::forms
