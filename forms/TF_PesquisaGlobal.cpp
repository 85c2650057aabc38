/*
 * Runs a modal search over one prepared statement and returns a value from the row the user
 * accepts. setStatement has to come before Open, which opens the query, shows the dialog and
 * closes the query again; search and sortByColumn rerun it in between. accept copies the current
 * row into results_, so GetResults can still answer after the query has closed.
 */
#include "forms/TF_PesquisaGlobal.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/DatasetModel.h"
#include "forms/ErrorReporter.h"
#include "forms/MessageService.h"
#include "forms/SqlClauses.h"

namespace kalvo::forms {

namespace {
// The SQL comment marks an order line as the dialog's own. sortByColumn searches for the same
// texts, so both places have to change together.
const char* const kAsc = " ASC /* ORDER ASC */";
const char* const kDesc = " DESC /* ORDER DESC */";
}

TF_PesquisaGlobal::TF_PesquisaGlobal(db::Database& database, QWidget* parent)
    : QDialog(parent), Query(database), db_(database)
{
    setObjectName(QStringLiteral("TF_PesquisaGlobal"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    B_OK = new QToolButton(bar);
    B_Cancela = new QToolButton(bar);
    B_Localiza = new QToolButton(bar);
    bar->addWidget(B_OK);
    bar->addWidget(B_Cancela);
    bar->addWidget(B_Localiza);
    layout->addWidget(bar);
    auto* panel = new QHBoxLayout;
    Word_Search = new QLineEdit(this);
    Opcao = new QComboBox(this);
    panel->addWidget(Word_Search, 2);
    panel->addWidget(Opcao, 1);
    layout->addLayout(panel);
    DBGrid1 = new QTableView(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid1, 1);
    model_ = new DatasetModel(Query, this);
    model_->attachView(DBGrid1);
    connect(B_OK, &QToolButton::clicked, this, &TF_PesquisaGlobal::accept);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_Localiza, &QToolButton::clicked, this, [this] { ErrorReporter::guarded(this, [this] { search(); }); });
    connect(Word_Search, &QLineEdit::returnPressed, B_Localiza, &QToolButton::click);
    connect(DBGrid1, &QTableView::doubleClicked, B_OK, &QToolButton::click);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ErrorReporter::guarded(this, [&] { sortByColumn(c); }); });
    resize(640, 420);
    retranslateUi();
}

void TF_PesquisaGlobal::retranslateUi()
{
    setWindowTitle(tr("Pesquisa"));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    B_Localiza->setText(tr("&Localizar"));
    // Clearing the list loses the selection, so it is saved first. On the first call the empty
    // combo reports -1, which becomes 0, the first entry.
    const int current = std::max(0, Opcao->currentIndex());
    Opcao->clear();
    Opcao->addItems({tr("Conteúdo"), tr("Iniciado por"), tr("Terminado por")});
    Opcao->setCurrentIndex(current);
}

void TF_PesquisaGlobal::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_PesquisaGlobal::setStatement(const QString& sql)
{
    Query.close();
    Query.setSql(sql.toStdString());
}

void TF_PesquisaGlobal::reopen()
{
    Query.open();
    model_->refresh();
}

void TF_PesquisaGlobal::search()
{
    // Only the typed text is put in upper case; the column's side of the comparison is up to the
    // statement. Typing " ana " gives %ANA%, ANA% or %ANA.
    const QString text = Word_Search->text().trimmed().toUpper();
    QString pattern;
    switch (Opcao->currentIndex()) {
    case 0: pattern = QLatin1Char('%') + text + QLatin1Char('%'); break;
    case 1: pattern = text + QLatin1Char('%'); break;
    default: pattern = QLatin1Char('%') + text; break;
    }
    Query.param("WordSearch") = db::Value(pattern.toStdString());
    reopen();
}

QVariant TF_PesquisaGlobal::Open(int ResultField)
{
    resultField_ = ResultField;
    accepted_ = false;
    results_.clear();
    // In SQL a comparison with NULL is never true, so an unset parameter would show an empty grid;
    // "%" matches any text. A pattern that is already set is kept.
    if (Query.hasParam("WordSearch") && Query.param("WordSearch").isNull())
        Query.param("WordSearch") = db::Value("%");
    reopen();
    exec();
    const QVariant result = accepted_ ? GetResults(ResultField) : QVariant();
    Query.close();
    model_->refresh();
    return result;
}

void TF_PesquisaGlobal::accept()
{
    // With no row to take, the dialog stays open. Otherwise the whole row is copied now, while the
    // query is still open.
    if (!Query.isOpen() || Query.eof())
        return;
    results_.clear();
    for (std::size_t c = 0; c < Query.fieldNames().size(); ++c)
        results_.push_back(DatasetModel::toVariant(Query.field(c)));
    accepted_ = true;
    QDialog::accept();
}

QVariant TF_PesquisaGlobal::GetResults(int position) const
{
    // Position 1 is results_[0]. Zero, negative and too large positions give a null QVariant;
    // testing for less than 1 first keeps the cast from wrapping round.
    if (position < 1 || static_cast<std::size_t>(position) > results_.size())
        return QVariant();
    return results_[static_cast<std::size_t>(position - 1)];
}

void TF_PesquisaGlobal::sortByColumn(int column)
{
    std::vector<std::string> lines = Query.sql().lines();
    const std::vector<std::string> previous = lines;
    const std::string field = SqlClauses::quoted(model_->fieldName(column).toStdString());
    // The current order line, if the dialog made one, says the direction to toggle.
    bool ascending = true;
    // Only a marked last line is replaced. An ORDER BY that belongs to the statement itself
    // carries no marker and stays where it is.
    if (!lines.empty() && lines.back().rfind("ORDER BY ", 0) == 0 &&
        (lines.back().find("/* ORDER ASC */") != std::string::npos ||
         lines.back().find("/* ORDER DESC */") != std::string::npos)) {
        // Clicking the column that is already ascending gives DESC; clicking it again, or clicking
        // another column, gives ASC.
        ascending = !(lines.back() == "ORDER BY " + field + kAsc);
        lines.pop_back();
    }
    lines.push_back("ORDER BY " + field + (ascending ? kAsc : kDesc));
    // The search pattern is carried across the rewriting of the text, so a new order does not lose
    // the current search.
    const db::Value word = Query.hasParam("WordSearch") ? Query.param("WordSearch") : db::Value();
    auto setLines = [&](const std::vector<std::string>& ls) {
        Query.sql().clear();
        for (const auto& l : ls)
            Query.sql().add(l);
        if (Query.hasParam("WordSearch"))
            Query.param("WordSearch") = word;
    };
    setLines(lines);
    try {
        reopen();
    } catch (const std::exception&) {
        MessageService::instance().error(this, tr("Erro no filtro!"));
        // Bringing back the old text and reopening restores the rows shown before. An error in
        // this second reopen is not caught here and goes on to the caller.
        setLines(previous);
        reopen();
    }
}

}  // namespace kalvo::forms
