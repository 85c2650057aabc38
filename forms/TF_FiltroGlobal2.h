#pragma once
#include <QDialog>
#include <QStringList>

#include "db/Database.h"
#include "db/EditableQuery.h"
#include "forms/CriteriaList.h"
#include "forms/FilterBuilder.h"

class QLabel;
class QTableWidget;
class QToolButton;

namespace kalvo::forms {

// The list filter: a grid of criteria (connector, field, operator, one or two values), checked against the
// database before the list is changed. Filtro() shows it modally; on OK with valid criteria the list's
// statement is rewritten and reopened and OK is set. A date that is not "dd/mm/yyyy" shows "Data Inválida!";
// criteria the database refuses (or a value that does not fit its field) show "Erro no Critério de Seleção!";
// in both cases the list keeps its statement and rows, and the dialog stays open for a correction.
class TF_FiltroGlobal2 : public QDialog {
    Q_OBJECT
public:
    TF_FiltroGlobal2(db::Database& database, QWidget* parent = nullptr);

    CriteriaList Q_Criterio;
    bool OK = false;
    QString CampoDefault;
    QStringList fieldNames() const { return fields_; }

    void Filtro(db::EditableQuery& MTable);
    // The steps of Filtro without the dialog: take the list, then apply Q_Criterio (true when it changed).
    void prepare(db::EditableQuery& MTable);
    bool applyCriteria();

    // Criteria grid operations, as the navigator offers them.
    void insertCriterion();
    void deleteCriterion();

    static const QStringList& operators();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void loadGrid();
    void readGrid();
    void addRowWidgets(int row, const FilterCriterion& c);
    void operatorChanged(int row);

    db::Database& db_;
    db::EditableQuery* table_ = nullptr;
    QStringList fields_;
    QTableWidget* DBCtrlGrid1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* navInsert_ = nullptr;
    QToolButton* navDelete_ = nullptr;
    QLabel* labelTitle_ = nullptr;
};

}  // namespace kalvo::forms
