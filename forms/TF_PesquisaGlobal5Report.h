#pragma once
#include <QStringList>

#include "forms/TF_PesquisaGlobal5.h"

class QCheckBox;

namespace kalvo::forms {

// Settings of a multi-selection search.
struct PesquisaReportParams {
    QString Sql;
    int ResultField = 1;
    int DefaultField = 1;
    int DefaultOperator = 1;
    QString nomeCampoAtivo;  // column telling active rows; "ATIVO" when empty and the statement mentions it
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = true;
};

// The report search: the user marks any number of rows and gets the ResultField values of the marked rows
// (an empty list when cancelled). Check boxes show active and inactive rows by the active column (a value of
// 1, "S" or "T" is active); buttons mark all, clear all and invert the marks of the rows shown.
class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    TF_PesquisaGlobal5Report(db::Database& database, QWidget* parent = nullptr);

    QStringList Open(const PesquisaReportParams& params);
    void selectAll();
    void clearAll();
    void invertSelection();
    void applyActiveFilter();
    QStringList chosenValues() const;

    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QToolButton* B_MarcarTodos = nullptr;
    QToolButton* B_DesmarcarTodos = nullptr;
    QToolButton* B_Inverter = nullptr;

    void accept() override;

protected:
    void retranslateUi() override;

private:
    int activeColumn_ = -1;
    int resultColumn_ = 0;
    QStringList chosen_;
};

}  // namespace kalvo::forms
