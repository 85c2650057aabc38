#pragma once
#include <memory>
#include <vector>

#include "forms/TF_EntryGrid5.h"
#include "reinf/engine/ListaApuracoes.h"

class QLabel;
class QTableView;

namespace kalvo::forms {
class DisplayFormatDelegate;
class TLookupCombo;
}

namespace kalvo::reinf::screens {

// "Apuração REINF": the apurações of one company, newest month first, with the company pick list above the
// grid; creates, opens and deletes them through the details screen, which edits the row of this screen's
// MainTable (every post reaches the database at once). Showing loads the companies and the first one's list;
// picking another company reloads the list. A new row gets its key, the company, "AB" and the taxpayer data
// of the company's latest apuração (or the first-apuração defaults); posting refuses a row without month and a
// second apuração of the same month (message, row kept in its state).
// The database is borrowed and must outlive the screen.
class TF_ApuracaoReinf : public forms::TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoReinf(db::Database& database, QWidget* parent = nullptr);
    ~TF_ApuracaoReinf() override;

    void FormShow() override;
    void B_LocalizaClick();
    void B_NovoClick();
    void B_AlteraClick();
    void B_ExcluiClick();

    // The company chosen in cmbEmpresa (0 when none).
    int empresaAtual() const;

    QWidget* pnlTop = nullptr;
    QLabel* lblEmpresa = nullptr;
    forms::TLookupCombo* cmbEmpresa = nullptr;
    QTableView* grdPrincipal = nullptr;

protected:
    void retranslateUi() override;

private:
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void configurarColunas();
    void recarregar();

    ListaApuracoes lista_;
    std::vector<ListaApuracoes::Empresa> empresas_;
    bool carregandoEmpresas_ = false;
    forms::DisplayFormatDelegate* dataHora_ = nullptr;
};

}  // namespace kalvo::reinf::screens
