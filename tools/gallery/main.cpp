// kalvo-forms-gallery: a small program that opens each template and dialog of the screen framework.
//
//   kalvo-forms-gallery [--db URL] [--sql "SELECT ..."] [--idioma 1|2|3] [--captura DIR]
//
// With --captura the gallery opens each screen in turn, saves a picture of it into DIR and exits.
// The list, detail and search screens work on a sample table of customers in a private SQLite folder
// (created in a temporary folder and removed at exit). With --db the search dialog also browses the given
// database with --sql (default: the companies of kalvo_fis.empresa); when that database holds the Reinf module's
// tables it is opened as the module opens it and the Reinf list screen (TF_ApuracaoReinf) opens on it too, beside
// the gallery, and is pictured as TF_ApuracaoReinf.png with --captura. Everyone may do everything in the databases
// the gallery opens.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTimer>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <iostream>
#include <memory>

#include "db/Database.h"
#include "db/Query.h"
#include "db/ServerPackageRegistry.h"
#include "forms/ErrorReporter.h"
#include "forms/GridExport.h"
#include "forms/GridLocalizer.h"
#include "forms/LanguageDispatcher.h"
#include "forms/MessageService.h"
#include "forms/TF_DetailGrid5.h"
#include "forms/TF_EntryGrid5.h"
#include "forms/TF_Erro.h"
#include "forms/TF_PesquisaGlobal5.h"
#include "forms/TF_Single_Form5.h"
#include "forms/TNumEdit.h"
#include "reinf/engine/BancoNaoPreparado.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/screens/TF_ApuracaoReinf.h"

using namespace kalvo;
using namespace kalvo::forms;

namespace {


// Looks up the gallery's own texts under one fixed context, so a translation must be filed under
// exactly that name. The Portuguese source text comes back when no translation is loaded, so a new
// literal still shows.
QString T(const char* s)
{
    return QCoreApplication::translate("kalvo::forms::Gallery", s);
}

// Builds the `cliente` table that the list, detail and search screens share. It can run again on
// the same database: the table is created only if absent, and rows are added only while it is
// empty, so the primary key is never hit twice.
void createSample(db::Database& db)
{
    db.execute("CREATE TABLE IF NOT EXISTS cliente (codigo NUMERIC NOT NULL PRIMARY KEY, nome VARCHAR(60) NOT NULL, "
               "valor NUMERIC, cadastro TIMESTAMP, observacao VARCHAR(200))");
    if (db.execute("SELECT COUNT(*) FROM cliente").rows.at(0).at(0).asDouble() > 0)
        return;
    const char* nomes[] = {"Agropecuária Boa Vista Ltda", "Transportes Rio Claro S.A.", "Serviços Gerais Ômega ME",
                           "Construtora D'Ávila Ltda", "Cooperativa Vale Verde", "Limpeza & Cia Ltda"};
    // The values are computed from `i`, so each run shows the same rows. Row 1 is "Agropecuária
    // Boa Vista Ltda 1", 137.35, 2024-02-02; row 300 takes nomes[5], dated 2023-01-21. Days stay
    // within 1 to 28, so February needs no special case. The INSERT names no columns, so the
    // parameters must keep the table's column order. Binding them lets the apostrophe in "D'Ávila"
    // go in unescaped.
    for (int i = 1; i <= 300; ++i)
        db.execute("INSERT INTO cliente VALUES (:c, :n, :v, :d, :o)",
                   {{"c", db::Value(double(i))},
                    {"n", db::Value(std::string(nomes[(i - 1) % 6]) + " " + std::to_string(i))},
                    {"v", db::Value(i * 137.35)},
                    {"d", db::Value(db::DateTime{2023 + i % 2, 1 + i % 12, 1 + i % 28, 0, 0, 0})},
                    {"o", db::Value()}});
}

// Edits one customer of a table it does not own: FormShow copies the current record into the three
// fields, and each finished edit copies them back. The fields never reach the database themselves;
// they only change the record held by `MainTable`.
class ClienteDetalhe : public TF_DetailGrid5 {
public:
    explicit ClienteDetalhe(QWidget* parent) : TF_DetailGrid5(parent)
    {
        codigo = new TNumEdit(this);
        codigo->setDecimals(0);
        nome = new QLineEdit(this);
        valor = new TNumEdit(this);
        auto* form = new QFormLayout;
        form->addRow(T("Código"), codigo);
        form->addRow(T("Nome"), nome);
        form->addRow(T("Valor"), valor);
        clientLayout()->addLayout(form);
        FirstTabField = nome;
        // One handler serves the three fields and writes all of them each time, so the record does
        // not depend on which was left last. It does nothing without a table or while the table is
        // in Browse, when no record is open for changes.
        auto write = [this] {
            if (!MainTable || MainTable->state() == db::EditableQuery::State::Browse)
                return;
            MainTable->setField("CODIGO", db::Value(codigo->value()));
            MainTable->setField("NOME", db::Value(nome->text().toStdString()));
            MainTable->setField("VALOR", db::Value(valor->value()));
        };
        connect(nome, &QLineEdit::editingFinished, this, write);
        connect(codigo, &QLineEdit::editingFinished, this, write);
        connect(valor, &QLineEdit::editingFinished, this, write);
    }
    // `MainTable` must be set before this runs, since it is used here without a test. Null numbers
    // show as 0. Filling `nome` with setText does not emit editingFinished, so loading the name
    // does not trigger `write`.
    void FormShow() override
    {
        TF_DetailGrid5::FormShow();
        setWindowTitle(T("Cliente"));
        codigo->setValue(MainTable->field("CODIGO").isNull() ? 0 : MainTable->field("CODIGO").asDouble());
        nome->setText(QString::fromStdString(MainTable->field("NOME").asString()));
        valor->setValue(MainTable->field("VALOR").isNull() ? 0 : MainTable->field("VALOR").asDouble());
    }
    TNumEdit* codigo;
    QLineEdit* nome;
    TNumEdit* valor;
};

// The customer list, which owns the query and its three write statements. The toolbar buttons hand
// this same `MainTable` to a short-lived ClienteDetalhe, so list and detail work on one record
// set.
class ClienteLista : public TF_EntryGrid5 {
public:
    ClienteLista(db::Database& db, QWidget* parent) : TF_EntryGrid5(db, parent)
    {
        setWindowTitle(T("Clientes"));
        // The select is built line by line with two marker comments in it. To the database they
        // are plain SQL comments, so the statement runs as it stands, ordered by codigo.
        MainTable.sql().add("SELECT codigo, nome, valor, cadastro FROM cliente");
        MainTable.sql().add("/* Clausula WHERE */");
        MainTable.sql().add("/* Clausula ORDER BY */");
        MainTable.sql().add("ORDER BY codigo");
        MainTable.setInsertSql("INSERT INTO cliente (codigo, nome, valor, cadastro) VALUES (:CODIGO, :NOME, :VALOR, :CADASTRO)");
        // The row is found by :OLD_CODIGO, separate from :CODIGO, because codigo is itself among
        // the columns set. `cadastro` is left out, so changing a customer keeps the registration
        // date.
        MainTable.setModifySql("UPDATE cliente SET codigo = :CODIGO, nome = :NOME, valor = :VALOR WHERE codigo = :OLD_CODIGO");
        MainTable.setDeleteSql("DELETE FROM cliente WHERE codigo = :OLD_CODIGO");
        grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("grdPrincipal"));
        clientLayout()->addWidget(grid);
        attachGrid(grid, true);
        Grid = grid;
        grid->horizontalHeader()->setStretchLastSection(true);
        // The trailing underscore is needed because `export` is a C++ keyword.
        auto* export_ = new QPushButton(QStringLiteral("Excel"), this);
        clientLayout()->addWidget(export_);
        connect(export_, &QPushButton::clicked, this, [this] { ErrorReporter::guarded(this, [this] { ExportGridToExcel(grid, this); }); });
        // The detail form lives on the stack for one call, so nothing of it remains for the next
        // click. The work runs inside `guarded` because an exception must not leave a slot and
        // pass through Qt's event loop.
        connect(B_Novo, &QToolButton::clicked, this, [this] {
            ErrorReporter::guarded(this, [this] {
                ClienteDetalhe d(this);
                d.NovoRegistro(MainTable);
            });
        });
        connect(B_Altera, &QToolButton::clicked, this, [this] {
            ErrorReporter::guarded(this, [this] {
                ClienteDetalhe d(this);
                d.AlteraRegistro(MainTable);
            });
        });
        connect(B_Exclui, &QToolButton::clicked, this, [this] {
            ErrorReporter::guarded(this, [this] {
                ClienteDetalhe d(this);
                d.ExcluiRegistro(MainTable, true, 0);
            });
        });
        resize(820, 480);
        // Called here because a virtual call made while the base constructor runs reaches only the
        // base version, which knows nothing of these captions.
        retranslateUi();
    }
    // The base texts are renewed first, then the title and the column captions. Captions are keyed
    // by the upper-case column name, not by position, so reordering the select does not mix them
    // up.
    void retranslateUi() override
    {
        TF_EntryGrid5::retranslateUi();
        setWindowTitle(T("Clientes"));
        if (DS_MainTable) {
            DS_MainTable->setCaption(QStringLiteral("CODIGO"), T("Código"));
            DS_MainTable->setCaption(QStringLiteral("NOME"), T("Nome"));
            DS_MainTable->setCaption(QStringLiteral("VALOR"), T("Valor"));
            DS_MainTable->setCaption(QStringLiteral("CADASTRO"), T("Cadastro"));
            DS_MainTable->setDecimals(QStringLiteral("VALOR"), 2);
        }
    }
    QTableView* grid;
};

// Saves a picture of the next modal window and closes it (so the capture run never waits on a dialog).
void captureNextModal(const QString& path)
{
    // Must be called before the dialog is opened: opening it blocks the caller, and this timer
    // keeps ticking inside the dialog's own event loop. Each call serves one window, so every
    // dialog needs its own.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        QWidget* modal = QApplication::activeModalWidget();
        // Nothing modal is on screen yet, so the timer keeps running and looks again 200 ms later.
        if (!modal || !modal->isVisible())
            return;
        // Lets pending layout and paint events finish, so the picture shows the completed window.
        QCoreApplication::processEvents();
        modal->grab().save(path);
        std::cout << path.toStdString() << "\n";
        // Rejecting ends the dialog's loop as a cancel would, which lets the blocked caller go on
        // to the next screen.
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        // Deletion is deferred because this code runs inside the timer's own signal.
        timer->deleteLater();
    });
    timer->start(200);
}

// `reinfDb`: the database of the Reinf module when one was given, pictured in its list screen after the others.
int capture(const QString& dir, db::Database& db, db::Database* reinfDb)
{
    // Messages are answered with Ok in code, since nobody is there to press a button during a
    // capture run.
    MessageService::instance().setHandler([](const MessageRecord&) { return QMessageBox::Ok; });
    const QDir out(dir);
    ClienteLista lista(db, nullptr);
    lista.show();
    QCoreApplication::processEvents();
    // For windows opened with show(), which do not block: events are pumped here by hand because
    // the application's main loop is not running during a capture. The written path is printed for
    // the caller.
    auto save = [&](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        const QString path = out.filePath(QString::fromLatin1(name));
        w.grab().save(path);
        std::cout << path.toStdString() << "\n";
    };
    save(lista, "TF_EntryGrid5.png");
    {
        ClienteDetalhe detalhe(&lista);
        // The table is handed over and put in edit before FormShow, which reads the current record
        // from it. The form is then shown without blocking, so it can be pictured directly.
        detalhe.MainTable = &lista.MainTable;
        lista.MainTable.edit();
        detalhe.FormShow();
        detalhe.show();
        save(detalhe, "TF_DetailGrid5.png");
        // The edit is dropped so the sample row stays as it was. Clearing the pointer before
        // closing makes a late editingFinished return at the null test in `write`.
        lista.MainTable.cancel();
        detalhe.MainTable = nullptr;
        detalhe.close();
    }
    // The timer is armed before each click, because click() runs the handler at once and returns
    // only after the dialog it opens has closed.
    captureNextModal(out.filePath(QStringLiteral("TF_FiltroGlobal2.png")));
    lista.B_Filtro->click();
    captureNextModal(out.filePath(QStringLiteral("TF_Preview_TF_Listagem5.png")));
    lista.B_Print->click();
    {
        TF_PesquisaGlobal5 search(db, nullptr);
        search.Word_Search->setText(QStringLiteral("ltda"));
        captureNextModal(out.filePath(QStringLiteral("TF_PesquisaGlobal5.png")));
        search.Open(QStringLiteral("SELECT codigo, nome, valor FROM cliente"), 1, 2, 3, pgWordSearch);
    }
    {
        TF_Erro erro(&db);
        captureNextModal(out.filePath(QStringLiteral("TF_Erro.png")));
        erro.Translate(nullptr, std::runtime_error("ORA-00001: restrição exclusiva violada"));
    }
    {
        TF_Single_Form5 single(nullptr);
        auto* edit = new TNumEdit(&single);
        edit->setValue(-1234.5);
        single.clientLayout()->addWidget(edit);
        single.show();
        save(single, "TF_Single_Form5_TNumEdit.png");
    }
    lista.close();
    if (reinfDb) {
        reinf::screens::TF_ApuracaoReinf apuracoes(*reinfDb);
        apuracoes.resize(1280, 800);
        apuracoes.show();
        save(apuracoes, "TF_ApuracaoReinf.png");
        apuracoes.close();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Kalvo"));
    // Numbers and dates follow the Brazilian conventions whatever the language of the screens.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QString url, browseSql = QStringLiteral("SELECT codigo_empresa, razao_social FROM kalvo_fis.empresa");
    int language = 1;
    QString captureDir;
    const QStringList args = app.arguments();
    // An option given last without its value fails the `i + 1` test and falls through to the usage
    // text, so "--db" alone ends with code 2, just like an unknown word.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            url = args[++i];
        else if (args[i] == QLatin1String("--sql") && i + 1 < args.size())
            browseSql = args[++i];
        else if (args[i] == QLatin1String("--captura") && i + 1 < args.size())
            captureDir = args[++i];
        else if (args[i] == QLatin1String("--idioma") && i + 1 < args.size())
            language = LanguageDispatcher::languageFromParameter(args[++i]);
        else {
            std::cerr << "Uso: kalvo-forms-gallery [--db URL] [--sql \"SELECT ...\"] [--idioma 1|2|3] [--captura PASTA]\n";
            return 2;
        }
    }
    // Everyone may do everything in the databases of the gallery.
    auto& reg = db::ServerPackageRegistry::instance();
    // These functions tell what is denied, so 0 from each means nothing is.
    for (const char* f : {"pkg_kalvo_get_no_insert", "pkg_kalvo_get_no_update", "pkg_kalvo_get_no_delete"})
        reg.registerFunction(f, 0, [](db::Database&, const std::vector<db::Value>&) { return db::Value(0.0); });

    // Locals are destroyed in reverse order, so the folder, declared first, is removed only after
    // the sample database in it is closed. The databases likewise outlive the windows declared
    // further down that use them.
    QTemporaryDir sampleDir;
    std::unique_ptr<db::Database> sample;
    std::unique_ptr<reinf::ReinfSessao> sessao;  // --db holds the Reinf module's tables
    std::unique_ptr<db::Database> other;         // --db without them
    try {
        sample = db::Database::open("sqlite:" + sampleDir.path().toStdString());
        createSample(*sample);
        if (!url.isEmpty()) {
            // Only BancoNaoPreparado leads to the plain opening. Any other failure, such as a
            // database that cannot be reached, goes to the outer catch and ends with code 1. So at
            // most one of `sessao` and `other` is set.
            try {
                sessao = std::make_unique<reinf::ReinfSessao>(url.toStdString());
            } catch (const reinf::BancoNaoPreparado&) {
                other = db::Database::open(url.toStdString());
            }
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // `reinfDb` is null unless the module's tables were found; `browsed` is null only when no --db
    // was given, and the search then falls back to the sample.
    db::Database* const reinfDb = sessao ? &sessao->database() : nullptr;
    db::Database* const browsed = sessao ? reinfDb : other.get();
    GridLocalizer::instance().loadBesideExecutable();
    LanguageDispatcher::instance().setActiveLanguage(language);
    TF_Erro erro(sample.get());
    erro.install();
    // The language is already active here, so the pictures come out in the one asked for. The
    // gallery window is not built for a capture.
    if (!captureDir.isEmpty())
        return capture(captureDir, *sample, reinfDb);

    QWidget window;
    window.setWindowTitle(T("Galeria do framework de telas"));
    auto* layout = new QVBoxLayout(&window);
    auto* idioma = new QComboBox(&window);
    idioma->addItems({QStringLiteral("Português"), QStringLiteral("Español"), QStringLiteral("English")});
    // Set before the signal is connected, so the initial choice does not switch the language
    // again. Languages count from 1 and the combo from 0, hence the -1 here and the +1 in the
    // handler.
    idioma->setCurrentIndex(language - 1);
    QObject::connect(idioma, &QComboBox::currentIndexChanged, &window,
                     [](int i) { LanguageDispatcher::instance().setActiveLanguage(i + 1); });
    layout->addWidget(idioma);
    // Adds one button per screen. `open` is copied into the connection, but the callbacks refer to
    // locals of main; they stay valid because clicks arrive only while exec() below is running.
    auto add = [&](const QString& caption, std::function<void()> open) {
        auto* b = new QPushButton(caption, &window);
        QObject::connect(b, &QPushButton::clicked, &window, [open, b] { ErrorReporter::guarded(b, open); });
        layout->addWidget(b);
    };
    add(QStringLiteral("TF_EntryGrid5 / TF_DetailGrid5 / TF_FiltroGlobal2 / TF_Listagem5"), [&] {
        ClienteLista lista(*sample, &window);
        lista.exec();
    });
    add(QStringLiteral("TF_Single_Form5"), [&] {
        TF_Single_Form5 single(&window);
        single.clientLayout()->addWidget(new QLabel(QStringLiteral("TF_Single_Form5"), &single));
        single.exec();
    });
    add(QStringLiteral("TF_PesquisaGlobal5"), [&] {
        TF_PesquisaGlobal5 search(browsed ? *browsed : *sample, &window);
        const QVariant v = browsed ? search.Open(browseSql, 1, 2, 1, pgWordSearch)
                                   : search.Open(QStringLiteral("SELECT codigo, nome, valor FROM cliente"), 1, 2, 3, pgWordSearch);
        // Closing the search without a choice gives an invalid QVariant, shown as "(nulo)" to tell
        // it from an empty text.
        MessageService::instance().information(&window, v.isValid() ? v.toString() : QStringLiteral("(nulo)"));
    });
    // Thrown on purpose: `guarded` catches it, which shows how a failure in a screen reaches the
    // user.
    add(QStringLiteral("TF_Erro"), [&] { throw std::runtime_error("ORA-00001: restrição exclusiva violada"); });
    add(QStringLiteral("TNumEdit"), [&] {
        TF_Single_Form5 single(&window);
        auto* edit = new TNumEdit(&single);
        edit->setValue(-1234.5);
        single.clientLayout()->addWidget(edit);
        single.clientLayout()->addWidget(new QLineEdit(&single));
        single.exec();
    });
    // Built once and kept, unlike the other screens, because it stays open beside the gallery. Its
    // button only brings the same window back to the front.
    std::unique_ptr<reinf::screens::TF_ApuracaoReinf> apuracoes;
    if (reinfDb) {
        apuracoes = std::make_unique<reinf::screens::TF_ApuracaoReinf>(*reinfDb);
        add(QStringLiteral("TF_ApuracaoReinf"), [&] {
            apuracoes->show();
            apuracoes->raise();
            apuracoes->activateWindow();
        });
    }
    window.show();
    if (apuracoes)
        apuracoes->show();
    return app.exec();
}
