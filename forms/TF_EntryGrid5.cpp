/*
 * Drives a list screen over one editable query, with toolbar and menu actions to filter, sort and
 * print its rows. The constructor hooks the query so that opening, posting and deleting end in
 * Ativa_Desativa_Botoes; the first show then loads the restrictions and opens the query. Filtering
 * and sorting both rewrite the text of MainTable.sql() and reopen it, so each works on the text
 * the other left behind. After a reopen DS_MainTable has to be refreshed, or the grid would go on
 * showing the former result.
 */
#include "forms/TF_EntryGrid5.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "forms/ErrorReporter.h"
#include "forms/SqlClauses.h"
#include "forms/TF_FiltroGlobal2.h"
#include "forms/TF_Listagem5.h"
#include "forms/TF_Preview.h"
#include "forms/UserRestrictions.h"

namespace kalvo::forms {

// MainTable is declared before db_, so it is built from the parameter; db_ is not bound yet when
// MainTable is initialised.
TF_EntryGrid5::TF_EntryGrid5(db::Database& database, QWidget* parent)
    : TF_Global_Form5(parent), MainTable(database), db_(database)
{
    setObjectName(QStringLiteral("TF_EntryGrid5"));
    B_Novo = addToolButton(QStringLiteral("B_Novo"));
    B_Altera = addToolButton(QStringLiteral("B_Altera"));
    B_Exclui = addToolButton(QStringLiteral("B_Exclui"));
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"));
    B_Pesquisa_Principal = addToolButton(QStringLiteral("B_Pesquisa_Principal"));
    B_Filtro = addToolButton(QStringLiteral("B_Filtro"));
    B_Print = addToolButton(QStringLiteral("B_Print"));
    B_Sair = addToolButton(QStringLiteral("B_Sair"));
    // QToolBar hosts the buttons through actions: hiding goes through the action.
    for (QAction* a : toolBar()->actions())
        if (toolBar()->widgetForAction(a) == B_Pesquisa_Principal)
            a->setVisible(false);

    Novo1 = addMenuItem(QStringLiteral("Novo1"), QKeySequence(Qt::Key_Insert), B_Novo);
    Altera1 = addMenuItem(QStringLiteral("Altera1"), QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
    Exclui1 = addMenuItem(QStringLiteral("Exclui1"), QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
    Filtro1 = addMenuItem(QStringLiteral("Filtro1"), QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
    Imprime1 = addMenuItem(QStringLiteral("Imprime1"), QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
    Sair1 = addMenuItem(QStringLiteral("Sair1"), QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);

    // Qt does not support exceptions leaving a slot, so these handlers run inside guarded().
    connect(B_Localiza, &QToolButton::clicked, this, [this] { ErrorReporter::guarded(this, [this] { B_LocalizaClick(); }); });
    connect(B_Filtro, &QToolButton::clicked, this, [this] { ErrorReporter::guarded(this, [this] { B_FiltroClick(); }); });
    connect(B_Print, &QToolButton::clicked, this, [this] { ErrorReporter::guarded(this, [this] { B_PrintClick(); }); });
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);

    // Wraps a hook instead of replacing it: the earlier callback is copied into the new one and
    // runs first, then the button rule. A screen that assigns one of these hooks later drops this
    // wrapper, so it must call the old value itself to keep the buttons up to date.
    auto chain = [this](std::function<void(db::EditableQuery&)>& hook) {
        hook = [this, previous = hook](db::EditableQuery& q) {
            if (previous)
                previous(q);
            Ativa_Desativa_Botoes();
        };
    };
    chain(MainTable.afterOpen);
    chain(MainTable.afterPost);
    chain(MainTable.afterDelete);
    DS_MainTable = new DatasetModel(MainTable, this);
    // Comes last because it sets the texts of the buttons and menu items created above.
    retranslateUi();
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // FormDestroy: the model lets go of the query first, then the query closes.
    delete DS_MainTable;
    // The model is a child of this screen, so Qt would delete it only in the base destructor,
    // after the member MainTable is gone. The explicit delete keeps the model from outliving its
    // query.
    DS_MainTable = nullptr;
    MainTable.close();
}

void TF_EntryGrid5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    // The button pointers stay null until the constructor fills them; a call before that has
    // nothing to translate here.
    if (!B_Novo)
        return;
    B_Novo->setText(tr("&Novo"));
    B_Novo->setToolTip(tr("Cria um novo registro"));
    B_Altera->setText(tr("&Altera"));
    B_Altera->setToolTip(tr("Altera o registro corrente"));
    B_Exclui->setText(tr("&Exclui"));
    B_Exclui->setToolTip(tr("Exclui o registro corrente"));
    B_Localiza->setText(tr("&Localiza"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    B_Pesquisa_Principal->setText(tr("&Pesquisa"));
    B_Filtro->setText(tr("&Filtro"));
    B_Filtro->setToolTip(tr("Filtra os dados"));
    B_Print->setText(tr("&Imprime"));
    B_Print->setToolTip(tr("Imprime relatório de conferência"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    // The menu items copy the button texts, so this part must follow the assignments above.
    Novo1->setText(B_Novo->text());
    Altera1->setText(B_Altera->text());
    Exclui1->setText(B_Exclui->text());
    Filtro1->setText(B_Filtro->text());
    Imprime1->setText(B_Print->text());
    Sair1->setText(B_Sair->text());
}

void TF_EntryGrid5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    // Qt also sends show events when a minimised window is restored. The flag limits the loading
    // to one run until closeEvent resets it, and it is set before FormShow because processEvents
    // there may deliver further events.
    if (!shown_) {
        shown_ = true;
        ErrorReporter::guarded(this, [this] { FormShow(); });
    }
}

void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2.open();
    // Lets pending events, such as the first paint, through before the database work below.
    QApplication::processEvents();
    const UserRestrictions r = UserRestrictions::read(db_);
    // The flags must be set before MainTable opens, because its afterOpen hook already applies the
    // button rule with them.
    NO_Insert = r.noInsert;
    NO_Update = r.noUpdate;
    NO_Delete = r.noDelete;
    // Closing first makes open() run the statement again when FormShow is called on a list that is
    // already open.
    MainTable.close();
    MainTable.open();
    DS_MainTable->refresh();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::closeEvent(QCloseEvent* event)
{
    Q_Criterio_Filtro2.close();
    shown_ = false;
    TF_Global_Form5::closeEvent(event);
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    // A closed query counts as having no row. NO_Update plays no part in this rule: B_Altera
    // depends on the presence of a row alone.
    const bool hasRow = MainTable.isOpen() && !MainTable.isEmpty();
    // isHidden() is true only for a button that was hidden explicitly, while isVisible() would
    // also be false as long as the window is not on screen. Hidden buttons keep the enabled state
    // they had.
    auto visible = [](QToolButton* b) { return !b->isHidden(); };
    if (hasRow) {
        if (visible(B_Altera))
            B_Altera->setEnabled(true);
        if (visible(B_Print))
            B_Print->setEnabled(true);
        if (visible(B_Exclui) && !NO_Delete)
            B_Exclui->setEnabled(true);
    } else {
        if (visible(B_Altera))
            B_Altera->setEnabled(false);
        if (visible(B_Exclui))
            B_Exclui->setEnabled(false);
        if (visible(B_Print))
            B_Print->setEnabled(false);
    }
    // The menu items mirror the final button states, so they are set after both branches.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::B_LocalizaClick()
{
    // Finishes a pending edit in a control: its text is written before the list is reloaded.
    if (QWidget* w = focusWidget())
        w->clearFocus();
}

void TF_EntryGrid5::B_FiltroClick()
{
    auto dialog = std::make_unique<TF_FiltroGlobal2>(db_, this);
    // The dialog edits a copy, so cancelling leaves the remembered criteria as they were.
    dialog->Q_Criterio.copyFrom(Q_Criterio_Filtro2);
    dialog->Filtro(MainTable);
    // OK becomes true only after the dialog has rewritten and reopened MainTable, so only the
    // model and the buttons remain to be brought up to date.
    if (dialog->OK) {
        Q_Criterio_Filtro2.copyFrom(dialog->Q_Criterio);
        DS_MainTable->refresh();
        Ativa_Desativa_Botoes();
    }
}

void TF_EntryGrid5::B_PrintClick()
{
    // The pointers become null when their view is destroyed, so a deleted grid is passed over for
    // the next one. The second argument of CriaRelatorio is false for Grid and true for the other
    // two.
    QTableView* view = Grid ? Grid.data() : cxGridTV ? cxGridTV.data() : cxGridBandTV.data();
    if (!view)
        return;
    TF_Listagem5 report;
    report.CriaRelatorio(*view, view != Grid.data());
    report.setTitle(tr("Listagem ") + windowTitle());
    TF_Preview preview(this);
    preview.Execute(report);
}

// Puts the given lines in place of the statement and reopens the list. The lines must be a
// separate list, since the query's own text is cleared before they are read.
void TF_EntryGrid5::reopenSorted(const std::vector<std::string>& lines)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor takes the wait cursor off again even when open() throws. Override cursors are
    // stacked, so each set needs exactly one restore.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    MainTable.sql().clear();
    for (const auto& l : lines)
        MainTable.sql().add(l);
    MainTable.open();
    DS_MainTable->refresh();
}

void TF_EntryGrid5::CliqueTitulo(const QString& fieldName)
{
    reopenSorted(SqlClauses::sortedBy(MainTable.sql().lines(), fieldName.toStdString(), std::string(), false));
}

void TF_EntryGrid5::CliqueTituloCxGrid(const QString& fieldName, bool currentlyAscending)
{
    // The argument is the order shown now, so the new one is its opposite: true gives DESC, false
    // gives ASC.
    reopenSorted(SqlClauses::sortedBy(MainTable.sql().lines(), fieldName.toStdString(),
                                      currentlyAscending ? "DESC" : "ASC", false));
}

void TF_EntryGrid5::attachGrid(QTableView* view, bool tableViewSort)
{
    DS_MainTable->attachView(view);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // sectionClicked is emitted only for clickable sections.
    view->horizontalHeader()->setSectionsClickable(true);
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, view, tableViewSort](int section) {
        ErrorReporter::guarded(this, [&] {
            const QString field = DS_MainTable->fieldName(section);
            if (!tableViewSort) {
                CliqueTitulo(field);
                return;
            }
            // The first click on a column sorts ascending, the second descending, the third
            // ascending again; a click on another column starts with ascending. The remembered
            // field and order belong to the screen, so views attached with tableViewSort share
            // them.
            const bool ascending = lastSortField_ == field && lastOrder_ == Qt::AscendingOrder;
            CliqueTituloCxGrid(field, ascending);
            // Reached only when the reopen succeeded: an exception skips these lines, and the
            // arrow and the toggle keep describing the last sort that worked.
            lastSortField_ = field;
            lastOrder_ = ascending ? Qt::DescendingOrder : Qt::AscendingOrder;
            view->horizontalHeader()->setSortIndicatorShown(true);
            view->horizontalHeader()->setSortIndicator(section, lastOrder_);
        });
    });
}

bool TF_EntryGrid5::handleEnterKey(QWidget* focused)
{
    // Unlike the other templates, a multi-line text control does not keep the key here.
    if (!qobject_cast<QTableView*>(focused)) {
        focusNextChild();
        return true;
    }
    return TF_Global_Form5::handleEnterKey(focused);
}

}  // namespace kalvo::forms
