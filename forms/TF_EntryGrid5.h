#pragma once
#include <QPointer>
#include <memory>

#include "db/Database.h"
#include "db/EditableQuery.h"
#include "forms/CriteriaList.h"
#include "forms/DatasetModel.h"
#include "forms/TF_Global_Form5.h"

class QTableView;

namespace kalvo::forms {

class TF_FiltroGlobal2;

// The list-screen template: a toolbar of record actions over one editable query (MainTable, shown through
// DS_MainTable). Derived screens add their grid, set MainTable's statements and handle B_Novo/B_Altera/B_Exclui.
// Showing reads the user's restrictions, opens MainTable and applies the button rule; B_Filtro filters with
// the remembered criteria (forgotten when the screen closes); B_Print previews a listing of the registered
// grid; a title click sorts (CliqueTitulo). Errors of the handlers are shown by the error dialog.
class TF_EntryGrid5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(db::Database& database, QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    db::EditableQuery MainTable;
    DatasetModel* DS_MainTable = nullptr;
    CriteriaList Q_Criterio_Filtro2;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // Grids registered for printing; the first set of Grid, cxGridTV, cxGridBandTV is printed.
    QPointer<QTableView> Grid;
    QPointer<QTableView> cxGridTV;
    QPointer<QTableView> cxGridBandTV;

    // Runs the show steps (criteria, restrictions, MainTable, button rule); also run on the first show.
    virtual void FormShow();
    void Ativa_Desativa_Botoes();
    void B_LocalizaClick();
    void B_FiltroClick();
    void B_PrintClick();
    // Sort the list by a column: plain grid (no direction) or table view (toggles ASC/DESC).
    void CliqueTitulo(const QString& fieldName);
    void CliqueTituloCxGrid(const QString& fieldName, bool currentlyAscending);
    // Makes the view show DS_MainTable and sort on title clicks.
    void attachGrid(QTableView* view, bool tableViewSort = false);

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* B_Exclui = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Pesquisa_Principal = nullptr;
    QToolButton* B_Filtro = nullptr;
    QToolButton* B_Print = nullptr;
    QToolButton* B_Sair = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* Filtro1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Sair1 = nullptr;

    db::Database& database() const { return db_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void retranslateUi() override;
    bool handleEnterKey(QWidget* focused) override;

private:
    void reopenSorted(const std::vector<std::string>& lines);

    db::Database& db_;
    bool shown_ = false;
    Qt::SortOrder lastOrder_ = Qt::DescendingOrder;
    QString lastSortField_;
};

}  // namespace kalvo::forms
