#pragma once
#include <QPointer>
#include <functional>
#include <vector>

#include "db/EditableQuery.h"
#include "forms/TF_Global_Form5.h"

class QAbstractItemView;

namespace kalvo::forms {

// The template of a modal screen that edits one row of a list. The list owns the editable query; the
// screen borrows it (MainTable) for NovoRegistro/AlteraRegistro/ExcluiRegistro/ConsultaRegistro.
// Grava posts and applies the row inside a transaction (started unless one is active; any active one is
// committed) and runs OnCommit before the commit; on error it rolls back, keeps the row in edit state with
// the user's values and re-raises. Closing asks IDS_1 only when something changed. A user who may not
// update gets a read-only screen (buttons except B_Sair disabled, grids read-only) and no close question.
class TF_DetailGrid5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    db::EditableQuery* MainTable = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QPointer<QWidget> FirstTabField;
    std::function<void(bool deleting)> OnCommit;
    std::function<void()> OnCancel;
    bool SaveObjectsNow = false;

    void NovoRegistro(db::EditableQuery& MTable);
    void AlteraRegistro(db::EditableQuery& MTable);
    void ExcluiRegistro(db::EditableQuery& MTable, bool Pergunta, int Retorno);
    void ConsultaRegistro(db::EditableQuery& MTable);

    void Novo();
    void Altera();
    void Grava();
    void Cancela();
    void ExecutaOnExit();

    // The screen's show handler: focuses FirstTabField. Derived screens extend it (and call this one).
    virtual void FormShow();

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QToolButton* B_Sair = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* Sair1 = nullptr;
    QMenu* PopupMenuGrid = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;

    // The restrictions reader; by default the server's session package (UserRestrictions::read).
    std::function<void(TF_DetailGrid5&)> readRestrictions;

    // A control's exit handler (what a data-bound edit runs when it loses the focus); ExecutaOnExit runs it
    // once for the focused control.
    std::function<void(QWidget* sender)> onControlExit;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void retranslateUi() override;

private:
    struct SavedObject {
        QObject* control;
        QString className;
        bool previous;  // enabled state, or read-only state for grids
    };
    void borrow(db::EditableQuery& MTable);
    void restoreSavedObjects();
    void enterReadOnlyMode();
    void runModal();
    void cancelIfEditing();
    void reloadFromDatabase();

    std::vector<SavedObject> SavedObjects;
    bool showHandlerRemoved_ = false;
};

}  // namespace kalvo::forms
