#pragma once
#include <QDialog>
#include <QVariant>
#include <memory>

#include "db/Database.h"
#include "db/Query.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class QAction;
class QWidget;

namespace kalvo::forms {

class DatasetModel;

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The search dialog: shows the rows of any statement (used as a sub-query) and returns one column of the row
// the user accepts, or a null QVariant when the user cancels. In word-search style the user searches a
// column by a comparison; the search value is always bound as a parameter, never written into the statement,
// so quotes and percent signs are searched as typed. A search with exactly one match accepts it at once.
// ROWID columns are never shown nor offered. A database error while opening propagates (the dialog is not
// shown). One instance serves the whole process; Word_Search keeps its text between calls.
class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    TF_PesquisaGlobal5(db::Database& database, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = QString());

    // The word search (B_Localiza): true when it accepted a single match.
    bool B_LocalizaClick();
    void sortByColumn(int column);
    void accept() override;

    db::Query Query;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QWidget* Panel1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QAction* Localizar1 = nullptr;

    // The comparisons offered, in order (a derived search may offer another order).
    virtual QStringList comparisons() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void retranslateUi();
    void reopen();

    bool acceptSingleMatch_ = true;
    bool hideRowId_ = true;

private:
    QVariant resultValue() const;

    db::Database& db_;
    DatasetModel* model_ = nullptr;
    int resultField_ = 1;
    pgStyle style_ = pgWordSearch;
    bool accepted_ = false;
};

}  // namespace kalvo::forms
