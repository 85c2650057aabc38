/*
 * Turns an exception into something the user can read. Translate receives it, directly or through
 * the handler set by install(), and chooses the route from the message text: a list of accounting
 * inconsistencies, or this dialog with a wording fetched from the database. The raw text stays in
 * sMensagemTecnica so that it can be copied together with the shown one. One dialog instance
 * serves one error after another, and each run overwrites the texts of the one before.
 */
#include "forms/TF_Erro.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Query.h"
#include "db/SharedRoutines.h"
#include "db/StoredProc.h"
#include "forms/DatasetModel.h"
#include "forms/ErrorReporter.h"
#include "forms/TF_Listagem5.h"
#include "forms/TF_Preview.h"
#include "forms/TF_Single_Form5.h"

namespace kalvo::forms {

// Static, so replacing it affects every instance. It takes a plain QDialog because it runs both
// this dialog and the inconsistency screen.
std::function<void(QDialog&)> TF_Erro::modalRunner = [](QDialog& d) { d.exec(); };

TF_Erro::TF_Erro(db::Database* database, QWidget* parent) : QDialog(parent), db_(database)
{
    setObjectName(QStringLiteral("TF_Erro"));
    // A frameless window has no title bar to close it by; the button, Fechar or Esc end the
    // dialog.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Replaces the editor's built-in context menu with a signal, which opens PopupMenu1 below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Memo1);
    SpeedButton1 = new QPushButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    layout->addWidget(SpeedButton1, 0, Qt::AlignRight);
    PopupMenu1 = new QMenu(this);
    // The actions start without text; retranslateUi fills it in at the end of the constructor and
    // after a language change.
    CopiarInformacoes = PopupMenu1->addAction(QString());
    CopiarInformacoes->setObjectName(QStringLiteral("CopiarInformacoes"));
    Fechar = PopupMenu1->addAction(QString());
    Fechar->setObjectName(QStringLiteral("Fechar"));
    Fechar->setShortcut(QKeySequence(Qt::Key_Return));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
    connect(CopiarInformacoes, &QAction::triggered, this, &TF_Erro::copyTechnicalInformation);
    connect(Fechar, &QAction::triggered, this, &QDialog::accept);
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 220);
    retranslateUi();
}

void TF_Erro::retranslateUi()
{
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    CopiarInformacoes->setText(tr("Copiar informações técnicas"));
    Fechar->setText(tr("Fechar"));
}

void TF_Erro::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Erro::install()
{
    // The handler keeps a pointer to this dialog, so the dialog must live for as long as the
    // handler can be called.
    ErrorReporter::setHandler([this](QObject* sender, const std::exception& e) { Translate(sender, e); });
}

QString TF_Erro::wordingFunction()
{
    return QStringLiteral("pkg_erro_mensagem_erro");
}

QString TF_Erro::shownMessage() const
{
    return Memo1->toPlainText();
}

QString TF_Erro::technicalInformation() const
{
    return QStringLiteral("****** Mensagem Exibida ******\n") + shownMessage() +
           QStringLiteral("\n\n****** Mensagem Técnica ******\n") + sMensagemTecnica;
}

void TF_Erro::copyTechnicalInformation()
{
    QGuiApplication::clipboard()->setText(technicalInformation());
}

// Asks the database for the user's wording of a message. Without a database, a row or a non-null
// result, the message comes back unchanged, and a failing query does not raise a second error
// while the first is being reported.
QString TF_Erro::wording(const QString& message)
{
    if (!db_)
        return message;
    try {
        db::Query q(*db_);
        // The function name becomes part of the text, but the message is bound as a parameter, so
        // quotes inside it cannot break the statement.
        q.sql().add("SELECT " + wordingFunction().toStdString() + "(:1) mensagem");
        q.param("1") = db::Value(message.toStdString());
        q.open();
        if (q.eof() || q.field("mensagem").isNull())
            return message;
        return QString::fromStdString(q.field("mensagem").asString());
    } catch (const std::exception&) {
        // Without the server's wording the user still reads the message as raised.
        return message;
    }
}

// Needs a database: db_ is dereferenced without a test, and Translate checks it before calling.
// Exceptions go back to Translate, which then shows the error dialog.
void TF_Erro::accountingInconsistencies()
{
    db::Database& db = *db_;
    {
        db::StoredProc record(db, "KALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
        record.execProc();
    }
    // Created only after the recording succeeded, so a failed recording triggers no clean-up. It
    // is declared before the screen, the query and the model and is therefore destroyed after
    // them, when nothing reads the rows any more. Its destructor has to catch, since an exception
    // leaving a destructor ends the program.
    struct Cleanup {
        db::Database& db;
        ~Cleanup()
        {
            try {
                db::StoredProc clear(db, "KALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
                clear.execProc();
                db.execute("DELETE FROM kalvo_fis.inconsistencia_contabilizacao");
            } catch (const std::exception&) {
                // A clean-up failure must not hide the route's own outcome.
            }
        }
    } cleanup{db};

    TF_Single_Form5 screen(parentWidget());
    screen.setObjectName(QStringLiteral("TF_InconsistenciaContabil"));
    screen.setWindowTitle(tr("Inconsistências Contábeis"));
    db::Query q(db);
    // i.* already returns the full descricao_erro; the extra column holds at most its first 250
    // characters and is the one shown in the grid.
    q.sql().add("SELECT i.*, substr(i.descricao_erro, 1, 250) descricao");
    q.sql().add("FROM kalvo_fis.inconsistencia_contabilizacao i");
    q.sql().add("ORDER BY i.data, i.especie");
    q.open();
    auto* grid = new QTableView(&screen);
    grid->setObjectName(QStringLiteral("grdInconsistencias"));
    // Declared after the query, so it is destroyed before the query it reads from.
    DatasetModel model(q);
    model.setCaption(QStringLiteral("CODIGO_EMPRESA"), tr("Empresa"));
    model.setCaption(QStringLiteral("DATA"), tr("Data"));
    model.setCaption(QStringLiteral("CHAVE"), tr("Chave"));
    model.setCaption(QStringLiteral("ESPECIE"), tr("Espécie"));
    model.setCaption(QStringLiteral("DOCUMENTO"), tr("Documento"));
    model.setCaption(QStringLiteral("DESCRICAO"), tr("Descrição"));
    model.attachView(grid);
    const QStringList shown = {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"), QStringLiteral("CHAVE"),
                               QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"), QStringLiteral("DESCRICAO")};
    // The query returns every column of the table, so those outside the list are hidden. The
    // comparison ignores case because the names may not come back in capitals.
    for (int c = 0; c < model.columnCount(); ++c)
        grid->setColumnHidden(c, !shown.contains(model.fieldName(c), Qt::CaseInsensitive));
    screen.clientLayout()->addWidget(grid);
    QToolButton* print = screen.addToolButton(QStringLiteral("B_Imprime"));
    print->setText(tr("&Imprime"));
    // The captured references to local objects stay valid because modalRunner returns before this
    // method ends.
    connect(print, &QToolButton::clicked, &screen, [&screen, grid, &db] {
        ErrorReporter::guarded(&screen, [&] {
            TF_Listagem5 report;
            report.CriaRelatorio(*grid);
            report.setTitle(tr("Relação Inconsistências Contabilização"));
            const auto company = db::SharedRoutines::CurrentCompany(db);
            report.addHeaderLine(TF_Relatorio_Default5::HeaderColumn::Left, tr("Empresa:"),
                                 QString::fromStdString(db::SharedRoutines::CompanyName(db, double(company))));
            const db::DateTime today = db::SharedRoutines::ServerDateTime(db);
            const QString date =
                QDate(today.year, today.month, today.day).toString(QStringLiteral("dd/MM/yyyy"));
            // The period starts and ends on the server's current date: 5 March 2024 prints as
            // "05/03/2024 a 05/03/2024".
            report.addHeaderLine(TF_Relatorio_Default5::HeaderColumn::Left, tr("Período:"),
                                 tr("%1 a %2").arg(date, date));
            TF_Preview preview(&screen);
            preview.Execute(report);
        });
    });
    // With no rows no window opens at all; the method returns normally and the clean-up still
    // runs.
    if (!q.isEmpty())
        modalRunner(screen);
}

void TF_Erro::Translate(QObject* Sender, const std::exception& E)
{
    const QString message = QString::fromUtf8(E.what());
    // The match is case-sensitive and may be anywhere in the message. Without a database the
    // message takes the ordinary route below.
    if (message.contains(QLatin1String("CTB_ONLINE")) && db_) {
        try {
            accountingInconsistencies();
            return;
        } catch (const std::exception& inner) {
            // When the route itself fails, the user sees the original message without asking the
            // database for a wording, and the technical text holds both errors, one per line.
            sMensagemTecnica = message + QLatin1Char('\n') + QString::fromUtf8(inner.what());
            Memo1->setPlainText(message);
            modalRunner(*this);
            return;
        }
    }
    // Set before the dialog runs, because the copy command reads it while the dialog is open.
    sMensagemTecnica = message;
    Memo1->setPlainText(wording(message));
    modalRunner(*this);
}

}  // namespace kalvo::forms
