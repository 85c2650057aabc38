#pragma once
#include <QDialog>
#include <QVariant>
#include <vector>

#include "db/Database.h"
#include "db/Query.h"

class QComboBox;
class QLineEdit;
class QTableView;
class QToolButton;

namespace kalvo::forms {

class DatasetModel;

// The oldest search dialog: it shows its own statement (set once with setStatement), which carries the
// parameter :WordSearch. The search panel sets that parameter from the typed text in upper case ("Conteúdo":
// %text%, "Iniciado por": text%, otherwise %text) and reopens. Open() returns the ResultField column of the
// accepted row (null when cancelled) and keeps the whole row for GetResults. A title click orders by the
// column, toggling ascending/descending; a statement the database refuses shows "Erro no filtro!" and the
// previous text comes back.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    TF_PesquisaGlobal(db::Database& database, QWidget* parent = nullptr);

    void setStatement(const QString& sql);
    QVariant Open(int ResultField);
    QVariant GetResults(int position) const;  // 1-based column of the accepted row
    void search();
    void sortByColumn(int column);
    void accept() override;

    db::Query Query;
    QLineEdit* Word_Search = nullptr;
    QComboBox* Opcao = nullptr;
    QTableView* DBGrid1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void reopen();
    db::Database& db_;
    DatasetModel* model_ = nullptr;
    int resultField_ = 1;
    bool accepted_ = false;
    std::vector<QVariant> results_;
};

}  // namespace kalvo::forms
