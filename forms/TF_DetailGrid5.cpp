/*
 * Runs the modal screen in which one record of a caller's query is added, changed or viewed, and
 * deletes records without opening it. An entry method stores the query in MainTable;
 * NovoRegistro() and AlteraRegistro() also start an insert or edit before the dialog opens. Saving
 * and deleting share a pattern: transaction, changes applied, OnCommit hook, commit, and only then
 * the pending changes cleared; a failure rolls back and is thrown on. ExecutaOnExit() has to
 * precede a save, so that the focused control's text reaches the table.
 */
#include "forms/TF_DetailGrid5.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "forms/ErrorReporter.h"
#include "forms/MessageService.h"
#include "forms/UserRestrictions.h"

namespace kalvo::forms {

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("TF_DetailGrid5"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint);
    B_Novo = addToolButton(QStringLiteral("B_Novo"));
    B_Grava = addToolButton(QStringLiteral("B_Grava"));
    B_Sair = addToolButton(QStringLiteral("B_Sair"));
    Novo1 = addMenuItem(QStringLiteral("Novo1"), QKeySequence(Qt::Key_Insert), B_Novo);
    Grava1 = addMenuItem(QStringLiteral("Grava1"), QKeySequence(Qt::CTRL | Qt::Key_S), B_Grava);
    Sair1 = addMenuItem(QStringLiteral("Sair1"), QKeySequence(Qt::Key_Escape), B_Sair);
    PopupMenuGrid = new QMenu(this);
    PopupMenuGrid->setObjectName(QStringLiteral("PopupMenuGrid"));
    Adiciona1 = PopupMenuGrid->addAction(QString());
    Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
    Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenuGrid->addAction(QString());
    Modifica1->setObjectName(QStringLiteral("Modifica1"));
    Modifica1->setShortcut(QKeySequence(Qt::Key_Return));
    Exclui1 = PopupMenuGrid->addAction(QString());
    Exclui1->setObjectName(QStringLiteral("Exclui1"));
    Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    OnCommit = [](bool) {};
    OnCancel = [] {};
    readRestrictions = [](TF_DetailGrid5& self) {
        const UserRestrictions r = UserRestrictions::read(self.MainTable->database());
        self.NO_Insert = r.noInsert;
        self.NO_Update = r.noUpdate;
        self.NO_Delete = r.noDelete;
    };

    connect(B_Novo, &QToolButton::clicked, this, [this] {
        // An exception from Grava() skips Novo() and FormShow(), so a failed save does not move
        // the user on to a new record.
        ErrorReporter::guarded(this, [this] {
            ExecutaOnExit();
            Grava();
            Novo();
            FormShow();
        });
    });
    connect(B_Grava, &QToolButton::clicked, this, [this] {
        if (ErrorReporter::guarded(this, [this] {
                ExecutaOnExit();
                Grava();
            }))
            close();
    });
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    // FormCreate: the control that has the focus at creation is focused again at each show.
    QTimer::singleShot(0, this, [this] {
        // The zero timer waits for the event loop, so controls made by a derived constructor
        // normally exist by then; a FirstTabField set earlier is kept.
        if (!FirstTabField)
            FirstTabField = focusWidget();
    });
    retranslateUi();
}

void TF_DetailGrid5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    if (!B_Novo)
        return;
    B_Novo->setText(tr("&Novo"));
    B_Novo->setToolTip(tr("Gravar e inserir um registro"));
    B_Grava->setText(tr("&Grava"));
    B_Grava->setToolTip(tr("Gravar e fechar a tela"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    Novo1->setText(B_Novo->text());
    Grava1->setText(B_Grava->text());
    Sair1->setText(B_Sair->text());
    Adiciona1->setText(tr("&Adiciona"));
    Modifica1->setText(tr("&Modifica"));
    Exclui1->setText(tr("&Exclui"));
}

void TF_DetailGrid5::borrow(db::EditableQuery& MTable)
{
    // The default readRestrictions works through MainTable, so the pointer is set first. The query
    // stays the caller's and has to live as long as the screen uses it.
    MainTable = &MTable;
    readRestrictions(*this);
}

// Undoes the read-only mode left by an earlier AlteraRegistro(), as the same screen object can be
// opened again.
void TF_DetailGrid5::restoreSavedObjects()
{
    if (SavedObjects.empty() && !showHandlerRemoved_)
        return;
    showHandlerRemoved_ = false;
    for (const SavedObject& s : SavedObjects) {
        // Item views are tested before QWidget, which they also are. For them `previous` means
        // that the view had no edit triggers, not that it was enabled; otherwise it gets this
        // fixed set of triggers.
        if (auto* view = qobject_cast<QAbstractItemView*>(s.control))
            view->setEditTriggers(s.previous ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed);
        else if (auto* w = qobject_cast<QWidget*>(s.control))
            w->setEnabled(s.previous);
        else if (auto* a = qobject_cast<QAction*>(s.control))
            a->setEnabled(s.previous);
    }
    SavedObjects.clear();
    SaveObjectsNow = false;
}

void TF_DetailGrid5::cancelIfEditing()
{
    if (MainTable && (MainTable->state() == db::EditableQuery::State::Insert ||
                      MainTable->state() == db::EditableQuery::State::Edit))
        MainTable->cancel();
}

void TF_DetailGrid5::runModal()
{
    // The destructor runs however exec() ends, so a row still in insert or edit state is cancelled
    // before the caller goes on with the query.
    struct CancelAfter {
        TF_DetailGrid5* self;
        ~CancelAfter() { self->cancelIfEditing(); }
    } cancelAfter{this};
    exec();
}

void TF_DetailGrid5::NovoRegistro(db::EditableQuery& MTable)
{
    borrow(MTable);
    restoreSavedObjects();
    Novo();
    runModal();
}

void TF_DetailGrid5::AlteraRegistro(db::EditableQuery& MTable)
{
    borrow(MTable);
    restoreSavedObjects();
    // Set after restoreSavedObjects(), which can reset the flag; event() acts on it once the
    // screen is shown.
    SaveObjectsNow = NO_Update;
    Altera();
    runModal();
}

void TF_DetailGrid5::ExcluiRegistro(db::EditableQuery& MTable, bool Pergunta, int Retorno)
{
    // With Pergunta the answer replaces Retorno; without it the caller's Retorno decides, and a
    // value other than 6 deletes nothing.
    if (Pergunta)
        Retorno = MessageService::instance().question(this, tr("Deseja excluir registro?")) == QMessageBox::Yes
                      ? 6
                      : 7;
    if (Retorno != 6)
        return;
    MainTable = &MTable;
    db::Database& db = MTable.database();
    const bool started = !db.inTransaction();
    if (started)
        db.startTransaction();
    try {
        MTable.deleteRow();
        MTable.applyUpdates();
        OnCommit(true);
        // Asked again because OnCommit may have ended the transaction itself. A transaction that
        // was already open on entry is joined and ended here too.
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        if (db.inTransaction())
            db.rollback();
        // The row comes back: memory is read again from the database.
        reloadFromDatabase();
        throw;
    }
    MTable.clearPending();
}

void TF_DetailGrid5::ConsultaRegistro(db::EditableQuery& MTable)
{
    MainTable = &MTable;
    QObject* controls[] = {B_Grava, B_Novo, Grava1, Novo1};
    bool previous[4];
    for (int i = 0; i < 4; ++i) {
        if (auto* w = qobject_cast<QWidget*>(controls[i])) {
            previous[i] = w->isEnabled();
            w->setEnabled(false);
        } else {
            auto* a = static_cast<QAction*>(controls[i]);
            previous[i] = a->isEnabled();
            a->setEnabled(false);
        }
    }
    // Declared after the two arrays, so it is destroyed before them and its pointers stay valid;
    // the controls get their state back however exec() ends.
    struct Restore {
        QObject** controls;
        bool* previous;
        ~Restore()
        {
            for (int i = 0; i < 4; ++i) {
                if (auto* w = qobject_cast<QWidget*>(controls[i]))
                    w->setEnabled(previous[i]);
                else
                    static_cast<QAction*>(controls[i])->setEnabled(previous[i]);
            }
        }
    } restore{controls, previous};
    exec();
}

void TF_DetailGrid5::Novo()
{
    MainTable->append();
}

void TF_DetailGrid5::Altera()
{
    MainTable->edit();
}

void TF_DetailGrid5::reloadFromDatabase()
{
    db::EditableQuery& table = *MainTable;
    const std::size_t pos = table.recNo();
    table.cancel();
    table.clearPending();
    table.close();
    table.open();
    // If the last of five rows is gone, position 4 is clamped to 3. The test for an empty table is
    // needed because the count is unsigned: 0 - 1 would wrap to a huge number and the clamp would
    // let the old position through.
    if (!table.isEmpty())
        table.moveTo(std::min(pos, table.recordCount() - 1));
}

void TF_DetailGrid5::Grava()
{
    db::EditableQuery& table = *MainTable;
    db::Database& db = table.database();
    // What the user typed, to bring back after a failure.
    const bool inserting = table.state() == db::EditableQuery::State::Insert;
    const bool editing = inserting || table.state() == db::EditableQuery::State::Edit;
    const std::size_t row = table.recNo();
    std::vector<std::pair<std::string, db::Value>> typed;
    if (editing)
        for (const auto& name : table.fieldNames())
            typed.emplace_back(name, table.field(name));

    if (!db.inTransaction())
        db.startTransaction();
    // Tells a failure in post() itself, after which the table is not reloaded, from a later one,
    // which needs the reload and the typed values put back.
    bool posted = false;
    try {
        if (editing) {
            table.post();
            posted = true;
        }
        table.applyUpdates();
        // Called inside the transaction, so an exception from the hook undoes the row as well. The
        // argument is false for a save and true for a delete.
        OnCommit(false);
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        if (db.inTransaction())
            db.rollback();
        if (posted) {
            // The rows in memory went ahead of the database: they are read again and the user's row is put
            // back into insert or edit state with the values typed, so a new attempt writes it whole.
            reloadFromDatabase();
            if (inserting) {
                table.append();
            } else if (!table.isEmpty()) {
                table.moveTo(std::min(row, table.recordCount() - 1));
                table.edit();
            }
            for (const auto& [name, value] : typed)
                table.setField(name, value);
        }
        // Thrown on so that the callers do not go on to close the screen or start a new record.
        throw;
    }
    // Left pending, changes already committed would make closeEvent() ask whether to save them.
    table.clearPending();
}

void TF_DetailGrid5::Cancela()
{
    db::EditableQuery& table = *MainTable;
    table.cancel();
    // Rows changed in memory but never applied go back to what the database holds.
    if (!table.pendingChanges().empty())
        reloadFromDatabase();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    QWidget* focused = focusWidget();
    // Gives the focus back on leaving, also when onControlExit throws. The control's state is
    // tested at that point because the handler may have disabled or hidden it.
    struct Refocus {
        QWidget* w;
        ~Refocus()
        {
            if (w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus)
                w->setFocus();
        }
    } refocus{focused};
    if (focused) {
        // Losing the focus makes a data-bound edit write its text; the exit handler then runs once.
        const QSignalBlocker noRecursion(this);
        focused->clearFocus();
        // Comes after clearFocus(), so the handler finds the text already written.
        if (onControlExit)
            onControlExit(focused);
    }
}

// Also called after B_Novo has started the next record, so that typing begins at the first field
// again.
void TF_DetailGrid5::FormShow()
{
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible())
        FirstTabField->setFocus();
}

void TF_DetailGrid5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    if (!showHandlerRemoved_)
        ErrorReporter::guarded(this, [this] { FormShow(); });
}

bool TF_DetailGrid5::event(QEvent* e)
{
    const bool result = TF_Global_Form5::event(e);
    // The base class has handled the event by now. Both kinds of event can arrive for one opening;
    // enterReadOnlyMode() clears SaveObjectsNow, so the second does nothing.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && SaveObjectsNow)
        enterReadOnlyMode();
    return result;
}

// findChildren() goes through all levels, so controls nested in panels are found too. Only tool
// buttons, actions and item views are changed; other widgets stay as they are.
void TF_DetailGrid5::enterReadOnlyMode()
{
    showHandlerRemoved_ = true;
    SavedObjects.clear();
    for (QObject* o : findChildren<QObject*>()) {
        if (auto* b = qobject_cast<QToolButton*>(o)) {
            // The exit button and its menu item stay enabled, so that the user can still leave by
            // them.
            if (b == B_Sair)
                continue;
            SavedObjects.push_back({b, QStringLiteral("TToolButton"), b->isEnabled()});
            b->setEnabled(false);
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            if (a == Sair1 || a->menu() || a->isSeparator() || a->objectName().isEmpty())
                continue;
            SavedObjects.push_back({a, QStringLiteral("TMenuItem"), a->isEnabled()});
            a->setEnabled(false);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(o)) {
            SavedObjects.push_back({v, QStringLiteral("TDBGrid"), v->editTriggers() == QAbstractItemView::NoEditTriggers});
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        }
    }
    SaveObjectsNow = false;
}

void TF_DetailGrid5::closeEvent(QCloseEvent* event)
{
    // Without a table there is nothing to save, and with NO_Update changes may not be saved, so
    // the screen closes without asking.
    if (!MainTable || NO_Update) {
        TF_Global_Form5::closeEvent(event);
        return;
    }
    const bool ok = ErrorReporter::guarded(this, [&] {
        const auto state = MainTable->state();
        // Brings the focused control's text into the table before the test below, or a value just
        // typed could go unnoticed.
        if (state == db::EditableQuery::State::Insert || state == db::EditableQuery::State::Edit)
            ExecutaOnExit();
        if (!MainTable->pendingChanges().empty() || MainTable->isModified()) {
            const auto answer = MessageService::instance().question(
                this, tr("Dados alterados. Deseja gravar o registro?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Yes) {
                Grava();
            } else if (answer == QMessageBox::No) {
                Cancela();
            } else {
                event->ignore();
            }
        }
    });
    if (!ok) {
        event->ignore();  // a failed save keeps the screen open
        return;
    }
    // An ignored event means that the user chose to stay, so the base class is not asked to close.
    if (event->isAccepted())
        TF_Global_Form5::closeEvent(event);
}

}  // namespace kalvo::forms
