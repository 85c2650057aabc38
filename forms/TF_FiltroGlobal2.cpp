/*
 * Lets the user edit selection criteria in a grid and rewrites a list's SQL to match. Filtro
 * collects the list's fields, turns Q_Criterio into rows of edit widgets and runs the dialog;
 * until OK is pressed, changes live only in those widgets. OK reads them back into Q_Criterio, and
 * applyCriteria builds the new statement, tries it on a separate query and only then changes the
 * list. The dialog closes on success alone, and the caller reads the result from the OK member.
 */
#include "forms/TF_FiltroGlobal2.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/NamedSql.h"
#include "db/Query.h"
#include "forms/ErrorReporter.h"
#include "forms/MessageService.h"

namespace kalvo::forms {

namespace {
// The order must match the header labels in retranslateUi and the five columns created in the
// constructor.
enum Col { ColConector, ColCampo, ColOperador, ColValor1, ColValor2 };
}

const QStringList& TF_FiltroGlobal2::operators()
{
    // These words are data, not captions: they are stored in the criteria and compared as literals
    // in this code, so they do not go through tr().
    static const QStringList ops = {
        QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),     QStringLiteral("DIFERENTE"),
        QStringLiteral("ENTRE"),    QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"),
        QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),      QStringLiteral("MAIOR IGUAL"),
        QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};
    return ops;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(db::Database& database, QWidget* parent) : QDialog(parent), db_(database)
{
    setObjectName(QStringLiteral("TF_FiltroGlobal2"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    B_OK = new QToolButton(bar);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancela = new QToolButton(bar);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    bar->addWidget(B_OK);
    bar->addWidget(B_Cancela);
    layout->addWidget(bar);
    labelTitle_ = new QLabel(this);
    layout->addWidget(labelTitle_);

    DBCtrlGrid1 = new QTableWidget(0, 5, this);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBCtrlGrid1->verticalHeader()->setVisible(false);
    // Asks for room for nine default rows, the header's height included: with rows of 30 pixels
    // the minimum is 270.
    DBCtrlGrid1->setMinimumHeight(DBCtrlGrid1->verticalHeader()->defaultSectionSize() * 9);
    DBCtrlGrid1->setMinimumWidth(640);
    layout->addWidget(DBCtrlGrid1);

    auto* nav = new QHBoxLayout;
    navInsert_ = new QToolButton(this);
    navInsert_->setObjectName(QStringLiteral("DBNavigator1_Insert"));
    navInsert_->setText(QStringLiteral("+"));
    navDelete_ = new QToolButton(this);
    navDelete_->setObjectName(QStringLiteral("DBNavigator1_Delete"));
    navDelete_->setText(QStringLiteral("-"));
    nav->addWidget(navInsert_);
    nav->addWidget(navDelete_);
    nav->addStretch();
    layout->addLayout(nav);

    // Both buttons change the grid only; Q_Criterio follows when OK is pressed.
    connect(navInsert_, &QToolButton::clicked, this, &TF_FiltroGlobal2::insertCriterion);
    connect(navDelete_, &QToolButton::clicked, this, &TF_FiltroGlobal2::deleteCriterion);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_OK, &QToolButton::clicked, this, [this] {
        ErrorReporter::guarded(this, [this] {
            // applyCriteria works on Q_Criterio, so the widgets must be read first. When it
            // returns false or throws, accept() is skipped and the dialog stays open with the
            // user's input.
            readGrid();
            if (applyCriteria())
                accept();
        });
    });
    Q_Criterio.open();
    retranslateUi();
}

void TF_FiltroGlobal2::retranslateUi()
{
    setWindowTitle(tr("Filtro"));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    labelTitle_->setText(tr("Critério de Seleção"));
    DBCtrlGrid1->setHorizontalHeaderLabels({QString(), tr("Campo"), tr("Operador"), tr("Valor"), tr("Valor")});
}

void TF_FiltroGlobal2::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_FiltroGlobal2::prepare(db::EditableQuery& MTable)
{
    // Only the address is kept, so the list must outlive its use by this dialog.
    table_ = &MTable;
    fields_.clear();
    for (const auto& name : MTable.fieldNames())
        fields_ << QString::fromStdString(name);
    CampoDefault = fields_.isEmpty() ? QString() : fields_.first();
    // Reset on each run, so that cancelling does not leave the result of an earlier run.
    OK = false;
}

void TF_FiltroGlobal2::Filtro(db::EditableQuery& MTable)
{
    // The order matters: loadGrid fills the field boxes from the names that prepare collects.
    prepare(MTable);
    loadGrid();
    exec();
}

// Returns true once the list is open with the new statement. Wrong criteria give a message and
// false with the list untouched; if the list itself fails to reopen, its old statement is put back
// and the exception goes on to the caller.
bool TF_FiltroGlobal2::applyCriteria()
{
    if (!table_)
        return false;
    db::EditableQuery& list = *table_;
    // Derives a column's kind from its first non-null value in the loaded rows: null, null, 12
    // gives Number. An unknown field, an empty list or a column of nulls gives Text.
    auto kindOf = [&list](const QString& field) {
        const int col = list.fieldIndex(field.toStdString());
        if (col < 0)
            return DatasetModel::ColumnKind::Text;
        for (std::size_t r = 0; r < list.recordCount(); ++r) {
            const db::Value& v = list.value(r, static_cast<std::size_t>(col));
            if (v.isNull())
                continue;
            if (v.isNumber())
                return DatasetModel::ColumnKind::Number;
            return v.isDateTime() ? DatasetModel::ColumnKind::DateTime : DatasetModel::ColumnKind::Text;
        }
        return DatasetModel::ColumnKind::Text;
    };
    const FilterBuilder::Result built = FilterBuilder::build(list.sql().lines(), Q_Criterio.rows(), kindOf);
    MessageService& messages = MessageService::instance();
    if (built.outcome == FilterBuilder::Outcome::BadDate) {
        messages.error(this, tr("Data Inválida!") + QStringLiteral("\n\r") + tr("Formato válido : DD/MM/AAAA"));
        return false;
    }
    // The list's own parameter values, by name, for the check and for the rewritten statement.
    const std::string oldText = list.sql().text();
    db::Params listParams;
    // Parsing the current text yields the names of its parameters. Their values are saved here
    // because both the check query and the way back after a failure need them.
    const db::NamedSql parsed(oldText, db_.parameterStyle());
    for (const auto& name : parsed.names())
        listParams[name] = list.param(name);

    bool valid = built.outcome == FilterBuilder::Outcome::Ok;
    for (const auto& c : Q_Criterio.rows())
        if (!fields_.contains(c.campo.trimmed(), Qt::CaseInsensitive))
            valid = false;  // only the list's own fields can be filtered
    if (valid) {
        // A query of its own tries the statement, so a refusal by the server leaves the list's
        // rows and text alone.
        db::Query check(db_);
        for (const auto& l : built.checkLines)
            check.sql().add(l);
        try {
            for (const auto& name : check.paramNames()) {
                // A value from the new criteria takes precedence; other names get the value they
                // have in the list.
                auto it = built.params.find(name);
                check.param(name) = it != built.params.end() ? it->second : listParams[name];
            }
            check.open();
        } catch (const std::exception&) {
            valid = false;  // the check only answers yes or no
        }
        check.close();
    }
    // One message covers three causes: the builder refused the criteria, a field is not in the
    // list, or the check query failed.
    if (!valid) {
        messages.error(this, tr("Erro no Critério de Seleção!"));
        return false;
    }
    // A copy, taken before setText clears the lines.
    const std::vector<std::string> oldLines = list.sql().lines();
    auto setText = [&list](const std::vector<std::string>& lines) {
        list.sql().clear();
        for (const auto& l : lines)
            list.sql().add(l);
    };
    setText(built.lines);
    for (const auto& [name, value] : built.params)
        list.param(name) = value;
    // The list's own parameters are still in the text and keep their values.
    try {
        list.open();
    } catch (...) {
        // The list goes back to the statement it had.
        setText(oldLines);
        for (const auto& [name, value] : listParams)
            list.param(name) = value;
        // Reopens the list with its former statement, then rethrows the first exception. Should
        // this open fail too, its exception is the one that leaves the method.
        list.open();
        throw;
    }
    OK = true;
    return true;
}

// Fills one grid row, which must exist already, with widgets showing the criterion. The widgets
// need no parent here because setCellWidget hands them to the table, which deletes them with the
// row.
void TF_FiltroGlobal2::addRowWidgets(int row, const FilterCriterion& c)
{
    auto* conector = new QComboBox;
    conector->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    conector->setCurrentText(c.conector.trimmed().isEmpty() ? QStringLiteral("E") : c.conector.trimmed());
    auto* campo = new QComboBox;
    campo->addItems(fields_);
    // In a non-editable box, a text that is not among the items changes nothing, so an unknown
    // field leaves the first one selected.
    campo->setCurrentText(c.campo.trimmed());
    auto* operador = new QComboBox;
    operador->addItems(operators());
    operador->setCurrentText(c.operador.trimmed().isEmpty() ? QStringLiteral("IGUAL") : c.operador.trimmed());
    auto* v1 = new QLineEdit(c.valor1.trimmed());
    // The limit also cuts text that is already there: a remembered value of 45 characters keeps
    // its first 40.
    v1->setMaxLength(40);
    auto* v2 = new QLineEdit(c.valor2.trimmed());
    v2->setMaxLength(40);
    DBCtrlGrid1->setCellWidget(row, ColConector, conector);
    DBCtrlGrid1->setCellWidget(row, ColCampo, campo);
    DBCtrlGrid1->setCellWidget(row, ColOperador, operador);
    DBCtrlGrid1->setCellWidget(row, ColValor1, v1);
    DBCtrlGrid1->setCellWidget(row, ColValor2, v2);
    // The row is looked up at the time of the change, since deleting a row above moves this one:
    // what was row 3 becomes row 2. Connecting after the initial setCurrentText keeps loading from
    // clearing stored values.
    connect(operador, &QComboBox::currentTextChanged, this, [this, operador] {
        for (int r = 0; r < DBCtrlGrid1->rowCount(); ++r)
            if (DBCtrlGrid1->cellWidget(r, ColOperador) == operador)
                operatorChanged(r);
    });
    const QString op = operador->currentText();
    // Same locking as in operatorChanged, but without clearing the values just loaded.
    v1->setReadOnly(op == QLatin1String("NULO"));
    v2->setReadOnly(op != QLatin1String("ENTRE"));
}

// Keeps the value cells in step with the operator. Going from ENTRE with 10 and 20 to IGUAL keeps
// 10 and empties the second cell; going on to NULO empties the first as well. The casts rely on
// the widget types that addRowWidgets puts in these columns.
void TF_FiltroGlobal2::operatorChanged(int row)
{
    const QString op = static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(row, ColOperador))->currentText();
    auto* v1 = static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(row, ColValor1));
    auto* v2 = static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(row, ColValor2));
    if (op == QLatin1String("NULO"))
        v1->clear();
    if (op != QLatin1String("ENTRE"))
        v2->clear();
    v1->setReadOnly(op == QLatin1String("NULO"));
    v2->setReadOnly(op != QLatin1String("ENTRE"));
}

void TF_FiltroGlobal2::loadGrid()
{
    // Dropping to zero rows first deletes the widgets of an earlier load.
    DBCtrlGrid1->setRowCount(0);
    DBCtrlGrid1->setRowCount(static_cast<int>(Q_Criterio.size()));
    for (std::size_t i = 0; i < Q_Criterio.size(); ++i)
        addRowWidgets(static_cast<int>(i), Q_Criterio.at(i));
}

void TF_FiltroGlobal2::readGrid()
{
    // The rows are appended after this call, which has to leave the list empty, or each press of
    // OK would add the criteria again.
    Q_Criterio.open();
    for (int r = 0; r < DBCtrlGrid1->rowCount(); ++r) {
        FilterCriterion c;
        c.conector = static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(r, ColConector))->currentText();
        c.campo = static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(r, ColCampo))->currentText();
        c.operador = static_cast<QComboBox*>(DBCtrlGrid1->cellWidget(r, ColOperador))->currentText();
        c.valor1 = static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(r, ColValor1))->text();
        c.valor2 = static_cast<QLineEdit*>(DBCtrlGrid1->cellWidget(r, ColValor2))->text();
        Q_Criterio.append(c);
    }
}

void TF_FiltroGlobal2::insertCriterion()
{
    // The old row count is the index of the new last row: with rows 0 and 1 present, the new one
    // is 2.
    const int row = DBCtrlGrid1->rowCount();
    DBCtrlGrid1->insertRow(row);
    addRowWidgets(row, FilterCriterion{QStringLiteral("E"), CampoDefault, QStringLiteral("IGUAL"), {}, {}});
    DBCtrlGrid1->setCurrentCell(row, ColValor1);
}

void TF_FiltroGlobal2::deleteCriterion()
{
    // Without a current cell currentRow() is -1 and the last row is taken: of three rows, row 2.
    // In an empty grid the result is -1 and nothing is removed.
    const int row = DBCtrlGrid1->currentRow() >= 0 ? DBCtrlGrid1->currentRow() : DBCtrlGrid1->rowCount() - 1;
    if (row >= 0)
        DBCtrlGrid1->removeRow(row);
}

}  // namespace kalvo::forms
