/*
 * Wraps a caller's SELECT in an outer statement, shows its rows in a modal dialog and returns one
 * field of the accepted row. Open builds the statement with one marker for a condition and one for
 * an order, runs it and waits in exec. Meanwhile B_LocalizaClick adds a search condition and
 * sortByColumn changes the order, both by rewriting Query's text and reopening it. Keys, menu
 * actions and double-clicks act through the buttons. The result is read from the query's current
 * row after exec returns, so the query has to stay open until then.
 */
#include "forms/TF_PesquisaGlobal5.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/DatasetModel.h"
#include "forms/ErrorReporter.h"
#include "forms/SqlClauses.h"

namespace kalvo::forms {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(db::Database& database, QWidget* parent)
    : QDialog(parent), Query(database), db_(database)
{
    setObjectName(QStringLiteral("TF_PesquisaGlobal5"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    auto addButton = [&](const char* name) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(70);
        bar->addWidget(b);
        return b;
    };
    B_OK = addButton("B_OK");
    B_Cancela = addButton("B_Cancela");
    B_Localiza = addButton("B_Localiza");
    B_Tabela = addButton("B_Tabela");
    B_Tabela->hide();
    // A toolbar shows and hides its widgets through their actions, so hiding the button alone
    // would not last once the toolbar lays itself out.
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == B_Tabela)
            a->setVisible(false);
    layout->addWidget(bar);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QHBoxLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    RadioMaiuscula = new QRadioButton(Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    RadioMaiuscula->setChecked(true);
    panel->addWidget(Word_Search, 2);
    panel->addWidget(ComboBox1, 1);
    panel->addWidget(ComboBox2, 1);
    panel->addWidget(RadioMaiuscula);
    panel->addWidget(RadioMinuscula);
    panel->addWidget(RadioIdentico);
    layout->addWidget(Panel1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Lets eventFilter take Enter before the grid handles it; Word_Search is watched the same way.
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);
    model_ = new DatasetModel(Query, this);
    model_->attachView(DBGrid1);

    Pesquisar1 = new QAction(this);
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = new QAction(this);
    OK1->setObjectName(QStringLiteral("OK1"));
    Cancela1 = new QAction(this);
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    DBGrid1->addActions({Pesquisar1, OK1, Cancela1});
    addAction(Pesquisar1);
    Localizar1 = new QAction(this);
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Word_Search->setContextMenuPolicy(Qt::ActionsContextMenu);
    Word_Search->addAction(Localizar1);
    Word_Search->installEventFilter(this);

    connect(B_OK, &QToolButton::clicked, this, &TF_PesquisaGlobal5::accept);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_Localiza, &QToolButton::clicked, this, [this] { ErrorReporter::guarded(this, [this] { B_LocalizaClick(); }); });
    connect(Pesquisar1, &QAction::triggered, B_Localiza, &QToolButton::click);
    connect(OK1, &QAction::triggered, B_OK, &QToolButton::click);
    connect(Cancela1, &QAction::triggered, B_Cancela, &QToolButton::click);
    connect(Localizar1, &QAction::triggered, this, [this] {
        B_Localiza->click();
        // A search with a single match may already have accepted and closed the dialog; the focus
        // moves to the grid only while the dialog is still there.
        if (isVisible())
            DBGrid1->setFocus();
    });
    // click() does nothing on a disabled button, so with an empty box F3 and Enter do not start a
    // search either.
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { B_OK->click(); });
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ErrorReporter::guarded(this, [&] { sortByColumn(section); }); });
    // The box starts empty and textChanged has not fired yet, so the first state is set by hand.
    B_Localiza->setEnabled(false);
    resize(720, 460);
    retranslateUi();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

// Open's DefaultOperator counts in this order from 1: here 1 is "Iniciado" and 4 is "=".
// B_LocalizaClick puts every entry other than the three words into the SQL as it stands, so a new
// entry has to be a valid SQL comparison or get its own branch there.
QStringList TF_PesquisaGlobal5::comparisons() const
{
    return {tr("Iniciado"), tr("Finalizado"), tr("Contendo"), QStringLiteral("="), QStringLiteral("<"),
            QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}

void TF_PesquisaGlobal5::retranslateUi()
{
    setWindowTitle(tr("Pesquisa "));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    B_Localiza->setText(tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    B_Tabela->setText(tr("&Tabela"));
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
    Pesquisar1->setText(tr("&Localizar"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
    Localizar1->setText(tr("Localizar"));
    // The choice is kept by position, which holds because a language change alters the texts but
    // not their order. At construction it is -1, and nothing is selected until Open chooses.
    const int current = ComboBox2->currentIndex();
    ComboBox2->clear();
    ComboBox2->addItems(comparisons());
    ComboBox2->setCurrentIndex(current);
}

void TF_PesquisaGlobal5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_PesquisaGlobal5::reopen()
{
    Query.open();
    model_->refresh();
    if (hideRowId_) {
        // Each column is set, not just the ROWID ones, so a column hidden for an earlier statement
        // shows again when its place now holds another field.
        for (int c = 0; c < model_->columnCount(); ++c)
            DBGrid1->setColumnHidden(c, model_->fieldName(c).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
    }
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    Query.close();
    Query.sql().clear();
    // As a subquery the caller's SELECT can have its own joins, grouping or WHERE; the search and
    // the order see only its result columns. "SELECT ID, NOME FROM T" can thus be filtered and
    // ordered by NOME from outside.
    Query.sql().add("SELECT * FROM (");
    Query.sql().add(SQL.toStdString());
    Query.sql().add(") PESQUISA");
    // The condition's marker comes before the order's, because SQL wants WHERE ahead of ORDER BY.
    Query.sql().add(SqlClauses::kWhereMarker);
    Query.sql().add(SqlClauses::kOrderMarker);
    if (!OrderField.trimmed().isEmpty())
        Query.sql().add("ORDER BY " + SqlClauses::quoted(OrderField.trimmed().toStdString()));
    resultField_ = ResultField;
    style_ = Style;
    accepted_ = false;
    // The query has to be open before the panel is filled, since ComboBox1 takes its entries from
    // the result's fields. A refused statement throws here, before the dialog is shown.
    reopen();

    const bool words = Style == pgWordSearch;
    B_Localiza->setVisible(words);
    Panel1->setVisible(words);
    Pesquisar1->setEnabled(words);
    if (words) {
        ComboBox1->clear();
        for (int c = 0; c < model_->columnCount(); ++c)
            ComboBox1->addItem(model_->fieldName(c));
        // DefaultField counts all result columns from 1, so it is applied before ROWID is removed.
        // With ROWID, NOME and DefaultField 2, index 1 selects NOME; after the removal NOME is at
        // index 0 and still selected.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        const int rowId = hideRowId_ ? ComboBox1->findText(QStringLiteral("ROWID"), Qt::MatchFixedString) : -1;
        if (rowId >= 0)
            ComboBox1->removeItem(rowId);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    // The destructor closes the query on every way out, an exception from exec included. It runs
    // after the return expression is evaluated, so resultValue still reads an open query.
    struct CloseQuery {
        TF_PesquisaGlobal5* self;
        ~CloseQuery()
        {
            self->Query.close();
            self->model_->refresh();
        }
    } closeQuery{this};
    exec();
    return accepted_ ? resultValue() : QVariant();
}

// Reads the current row, with resultField_ counted from 1: a value of 3 reads field index 2. With
// no row the result is null.
QVariant TF_PesquisaGlobal5::resultValue() const
{
    if (!Query.isOpen() || Query.eof())
        return QVariant();
    return DatasetModel::toVariant(Query.field(static_cast<std::size_t>(resultField_ - 1)));
}

void TF_PesquisaGlobal5::accept()
{
    if (!Query.isOpen() || Query.eof())
        return;  // nothing to pick
    accepted_ = true;
    QDialog::accept();
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // In a word search the text left from the last use is selected, so typing replaces it; in the
    // other style the grid takes the keys at once.
    if (style_ == pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the search box searches and moves to the grid, where a second Enter clicks OK
        // on the current row. Returning true keeps the key from being handled again by the
        // control.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == Word_Search) {
            Localizar1->trigger();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == DBGrid1) {
            B_OK->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true only when a single match was accepted and the dialog closed. Restore puts the
// cursor back on each exit, the rethrow below included.
bool TF_PesquisaGlobal5::B_LocalizaClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const std::string column = SqlClauses::quoted(ComboBox1->currentText().toStdString());
    QString value = Word_Search->text();
    std::string expression;
    // The typed text is folded the same way as the column, so "silva" finds "Silva": both sides
    // become SILVA. The cast lets columns that are not text go through Upper and Lower too.
    if (RadioMaiuscula->isChecked()) {
        expression = "Upper(CAST(" + column + " AS VARCHAR(4000)))";
        value = value.toUpper();
    } else if (RadioMinuscula->isChecked()) {
        expression = "Lower(CAST(" + column + " AS VARCHAR(4000)))";
        value = value.toLower();
    } else {
        // Here =, < and the like work on the column in its own type; the two branches above
        // compare text, where "10" comes before "9".
        expression = column;
    }
    // Trimmed before the wildcards are added, or a trailing space would end up inside the pattern,
    // as in "SIL %".
    value = value.trimmed();
    const int op = ComboBox2->currentIndex();
    const QStringList ops = comparisons();
    const QString opText = op >= 0 && op < ops.size() ? ops.at(op) : QString();
    std::string comparison;
    // The positions of the comparisons may differ between dialogs; they are told apart by their text.
    if (opText == tr("Contendo")) {
        // For "sil" in upper case the three LIKE branches give %SIL%, SIL% and %SIL.
        comparison = "LIKE :kalvo_pesquisa";
        value = QLatin1Char('%') + value + QLatin1Char('%');
    } else if (opText == tr("Iniciado")) {
        comparison = "LIKE :kalvo_pesquisa";
        value += QLatin1Char('%');
    } else if (opText == tr("Finalizado")) {
        comparison = "LIKE :kalvo_pesquisa";
        value = QLatin1Char('%') + value;
    } else {
        comparison = opText.toStdString() + " :kalvo_pesquisa";
    }
    // LIKE works on text, so an identical search casts the column as well, but leaves its case
    // alone.
    if (comparison.rfind("LIKE", 0) == 0 && !RadioMaiuscula->isChecked() && !RadioMinuscula->isChecked())
        expression = "CAST(" + column + " AS VARCHAR(4000))";

    // Text and value are kept together, so that a refused search can go back to exactly what was
    // shown.
    const std::vector<std::string> previous = Query.sql().lines();
    const db::Value previousValue = Query.hasParam("kalvo_pesquisa") ? Query.param("kalvo_pesquisa") : db::Value();
    const auto lines = SqlClauses::withSearchCondition(previous, "WHERE " + expression + " " + comparison);
    auto setLines = [this](const std::vector<std::string>& ls) {
        Query.sql().clear();
        for (const auto& l : ls)
            Query.sql().add(l);
    };
    setLines(lines);
    // Set after the new text, which is what brings the parameter in. Passing the text as a
    // parameter means a quote in it, as in "d'água", cannot break the statement.
    Query.param("kalvo_pesquisa") = db::Value(value.toStdString());
    try {
        reopen();
    } catch (...) {
        // Before the first search the old text has no such parameter, hence the check. Once the
        // old rows are back, the rethrow leaves the message to the guarded caller.
        setLines(previous);
        if (Query.hasParam("kalvo_pesquisa"))
            Query.param("kalvo_pesquisa") = previousValue;
        reopen();
        throw;
    }
    if (acceptSingleMatch_ && Query.recordCount() == 1) {
        // accept and resultValue work on the query's current row, so the single match is made
        // current first.
        Query.first();
        accept();
        return true;
    }
    if (Query.recordCount() > 1) {
        Query.first();
        DBGrid1->setCurrentIndex(model_->index(0, 0));
    }
    return false;
}

void TF_PesquisaGlobal5::sortByColumn(int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The header reports the logical section, so the field is right even after columns were moved.
    // Starting from the current lines keeps a search condition in place, and its value is saved
    // and put back around the rewriting.
    const auto lines = SqlClauses::reorderedBy(Query.sql().lines(), model_->fieldName(column).toStdString());
    const db::Value value = Query.hasParam("kalvo_pesquisa") ? Query.param("kalvo_pesquisa") : db::Value();
    Query.sql().clear();
    for (const auto& l : lines)
        Query.sql().add(l);
    if (Query.hasParam("kalvo_pesquisa"))
        Query.param("kalvo_pesquisa") = value;
    reopen();
}

}  // namespace kalvo::forms
