/*
 * Turns the single-result search dialog into one where the user marks rows and gets back a list of
 * strings. Open sets up the grid, posts a filtering step to the event loop and then runs the base
 * dialog; on acceptance accept() gathers the marks into chosen_, which Open returns. The active
 * and inactive boxes hide rows without unmarking them. Marking all, inverting and gathering skip
 * hidden rows, so the result holds just the marked rows still shown.
 */
#include "forms/TF_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLayout>
#include <QTableView>
#include <QToolButton>

#include "forms/DatasetModel.h"

namespace kalvo::forms {

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(db::Database& database, QWidget* parent)
    : TF_PesquisaGlobal5(database, parent)
{
    setObjectName(QStringLiteral("TF_PesquisaGlobal5Report"));
    // Otherwise a search with one match would close the dialog before the user could mark
    // anything.
    acceptSingleMatch_ = false;
    auto* row = new QHBoxLayout;
    chkAtivos = new QCheckBox(this);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(this);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkInativos->setChecked(true);
    B_MarcarTodos = new QToolButton(this);
    B_DesmarcarTodos = new QToolButton(this);
    B_Inverter = new QToolButton(this);
    for (QWidget* w : std::initializer_list<QWidget*>{chkAtivos, chkInativos, B_MarcarTodos, B_DesmarcarTodos, B_Inverter})
        row->addWidget(w);
    row->addStretch();
    // The cast is unchecked, so the base dialog must have a QBoxLayout; index 2 puts the row after
    // its first two items.
    static_cast<QBoxLayout*>(layout())->insertLayout(2, row);
    connect(chkAtivos, &QCheckBox::toggled, this, &TF_PesquisaGlobal5Report::applyActiveFilter);
    connect(chkInativos, &QCheckBox::toggled, this, &TF_PesquisaGlobal5Report::applyActiveFilter);
    connect(B_MarcarTodos, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::selectAll);
    connect(B_DesmarcarTodos, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::clearAll);
    connect(B_Inverter, &QToolButton::clicked, this, &TF_PesquisaGlobal5Report::invertSelection);
    // Virtual calls made while the base constructor runs do not reach this class, so its texts are
    // set here.
    retranslateUi();
}

void TF_PesquisaGlobal5Report::retranslateUi()
{
    TF_PesquisaGlobal5::retranslateUi();
    if (!chkAtivos)
        return;
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
    B_MarcarTodos->setText(tr("Marcar todos"));
    B_DesmarcarTodos->setText(tr("Desmarcar todos"));
    B_Inverter->setText(tr("Inverter seleção"));
}

QStringList TF_PesquisaGlobal5Report::Open(const PesquisaReportParams& params)
{
    // Cleared first, so a cancelled call returns an empty list and not the marks of the call
    // before.
    chosen_.clear();
    // ResultField counts from 1 and model columns from 0, so field 1 reads column 0.
    resultColumn_ = params.ResultField - 1;
    DBGrid1->setSelectionMode(params.utilizaMultiplasSelecao ? QAbstractItemView::MultiSelection
                                                             : QAbstractItemView::SingleSelection);
    QString active = params.nomeCampoAtivo;
    if (active.isEmpty() && params.Sql.contains(QLatin1String("ATIVO"), Qt::CaseInsensitive))
        active = QStringLiteral("ATIVO");
    // The active column is known once the rows are open; the filter runs on the first show.
    QMetaObject::invokeMethod(this, [this, active] {
        auto* model = static_cast<DatasetModel*>(DBGrid1->model());
        activeColumn_ = active.isEmpty() ? -1 : model->columnOf(active);
        chkAtivos->setEnabled(activeColumn_ >= 0);
        chkInativos->setEnabled(activeColumn_ >= 0);
        applyActiveFilter();
    }, Qt::QueuedConnection);
    TF_PesquisaGlobal5::Open(params.Sql, params.ResultField, params.DefaultField, params.DefaultOperator,
                             params.Style, QString());
    return chosen_;
}

void TF_PesquisaGlobal5Report::applyActiveFilter()
{
    auto* model = DBGrid1->model();
    if (!model)
        return;
    // The model loads rows in portions and rowCount() tells only those loaded, so the rest is
    // fetched first; otherwise later rows would escape the filter.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    for (int r = 0; r < model->rowCount(); ++r) {
        bool show = true;
        if (activeColumn_ >= 0) {
            const QString v = model->data(model->index(r, activeColumn_), Qt::EditRole).toString().trimmed().toUpper();
            // Other values, an empty one included, are inactive: " s " becomes "S" and is active,
            // while "N" follows chkInativos.
            const bool isActive = v == QLatin1String("1") || v == QLatin1String("S") || v == QLatin1String("T");
            show = isActive ? chkAtivos->isChecked() : chkInativos->isChecked();
        }
        DBGrid1->setRowHidden(r, !show);
    }
}

void TF_PesquisaGlobal5Report::selectAll()
{
    auto* model = DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (!DBGrid1->isRowHidden(r))
            DBGrid1->selectionModel()->select(model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TF_PesquisaGlobal5Report::clearAll()
{
    // Unlike the other two buttons, this also takes the marks off hidden rows.
    DBGrid1->selectionModel()->clearSelection();
}

void TF_PesquisaGlobal5Report::invertSelection()
{
    auto* model = DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (!DBGrid1->isRowHidden(r))
            DBGrid1->selectionModel()->select(model->index(r, 0), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

QStringList TF_PesquisaGlobal5Report::chosenValues() const
{
    // Values come in row order, not in the order of marking, and repeated values are kept.
    QStringList out;
    auto* model = DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (!DBGrid1->isRowHidden(r) && DBGrid1->selectionModel()->isRowSelected(r, QModelIndex()))
            out << model->data(model->index(r, resultColumn_), Qt::DisplayRole).toString();
    return out;
}

void TF_PesquisaGlobal5Report::accept()
{
    // The marks are read before the dialog closes; the call then goes to QDialog directly, past
    // the base class's accept().
    chosen_ = chosenValues();
    QDialog::accept();
}

}  // namespace kalvo::forms
