/*
 * Runs the list of one company's apurações: the key picked in cmbEmpresa becomes the
 * CODIGO_EMPRESA parameter of MainTable, whose rows the grid shows through DS_MainTable. Creating,
 * changing and deleting go to a TF_ApuracaoReinfDetalhes that works on this same MainTable, so the
 * defaults of a new row and the checks before a post live here, as hooks on the query. Showing the
 * screen, picking a company and recarregar() reload through B_LocalizaClick(). Column order,
 * visibility and delegates are applied again after an open, because they depend on the columns the
 * model has by then.
 */
#include "reinf/screens/TF_ApuracaoReinf.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Abort.h"
#include "db/Value.h"
#include "forms/DisplayFormat.h"
#include "forms/DisplayFormatDelegate.h"
#include "forms/ErrorReporter.h"
#include "forms/MessageService.h"
#include "forms/TLookupCombo.h"
#include "reinf/engine/ApuracaoCadastro.h"
#include "reinf/screens/TF_ApuracaoReinfDetalhes.h"

namespace kalvo::reinf::screens {

using db::Value;

namespace {

// The grid's columns in their order: field and caption.
struct Coluna {
    const char* campo;
    const char* titulo;
};
// The order here is the visual order in the grid: configurarColunas() walks this table and puts
// every column it finds in the next place. A model column that is not listed stays hidden, so the
// row can carry fields such as data_inicial without showing them. The captions are only marked for
// translation here and are translated in retranslateUi().
const Coluna kColunas[] = {
    {"ID_REINF_APURACAO", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "ID")},
    {"CODIGO_EMPRESA", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Empresa")},
    {"VERSAO", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Versão Reinf")},
    {"COMPETENCIA", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Competência")},
    {"AMBIENTE_DESC", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Ambiente")},
    {"SITUACAO_DESC", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Situação")},
    {"DATA_FECHAMENTO", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Data Fechamento")},
    {"USUARIO_FECHAMENTO", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Usuário Fechamento")},
};

// The engine writes the month of COMPETENCIA ("Agosto/2026"), the situation (SITUACAO_DESC) and the environment
// (AMBIENTE_DESC) in Portuguese; the grid shows them in the screen's language.
const char* const kTextosDoMotor[] = {
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Janeiro"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Fevereiro"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Março"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Abril"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Maio"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Junho"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Julho"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Agosto"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Setembro"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Outubro"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Novembro"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Dezembro"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Aberto"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Fechado"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Enviado"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Em Processamento"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Produção"),
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinf", "Homologação"),
};
// MainTableAfterInsert() writes SITUACAO_DESC and AMBIENTE_DESC itself, with texts that stand in
// kTextosDoMotor; a spelling changed there needs the same change in that table, or the cell stays
// untranslated.
const char* const kColunasDoMotor[] = {"COMPETENCIA", "SITUACAO_DESC", "AMBIENTE_DESC"};

// A cell of those columns in the active language: the text before a "/" (the month's name; the year stays) or the
// whole text when it is one of the engine's texts, otherwise the text as it is. The model keeps the engine's text.
class TextoDoMotorDelegate : public forms::DisplayFormatDelegate {
public:
    // The class has no Q_OBJECT, so findChild() cannot tell it by type from the other
    // DisplayFormatDelegate children of the grid. configurarColunas() therefore finds it by this
    // object name.
    static inline const QString kNome = QStringLiteral("TextoDoMotorDelegate");

    explicit TextoDoMotorDelegate(QObject* parent) : DisplayFormatDelegate(forms::DisplayFormat::Kind::Text, parent)
    {
        setObjectName(kNome);
    }

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const QString texto = DisplayFormatDelegate::displayText(value, locale);
        const qsizetype barra = texto.indexOf(QLatin1Char('/'));
        // For "Agosto/2026" the slash is at 6, the word looked up is "Agosto", and mid(6) puts
        // "/2026" back after its translation. For "Aberto" there is no slash, so the whole text is
        // looked up and mid(6) adds nothing. The table is compared as UTF-8 because of words such
        // as "Março".
        const QString palavra = barra < 0 ? texto : texto.left(barra);
        for (const char* t : kTextosDoMotor)
            if (palavra == QString::fromUtf8(t))
                return TF_ApuracaoReinf::tr(t) + texto.mid(palavra.size());
        return texto;
    }
};

void mensagemErro(QWidget* pai, const QString& texto)
{
    forms::MessageService::instance().show(pai, QMessageBox::Critical,
                                           TF_ApuracaoReinf::tr("Apuração Reinf"), texto, QMessageBox::Ok);
}

// An absent number becomes a null field and not 0, since 0 is a real choice in the details
// screen's lists ("0 - Sem acordo").
Value opcional(const std::optional<int>& v) { return v ? Value(*v) : Value(); }
Value texto(const std::string& s) { return s.empty() ? Value() : Value(s); }

}  // namespace

TF_ApuracaoReinf::TF_ApuracaoReinf(db::Database& database, QWidget* parent)
    : TF_EntryGrid5(database, parent), lista_(database)
{
    setObjectName(QStringLiteral("TF_ApuracaoReinf"));
    ListaApuracoes::configurar(MainTable);
    MainTable.setAutoApply(true);
    // No company is chosen yet, so the parameter starts as null; B_LocalizaClick() sets it again
    // before it opens the query.
    MainTable.param("CODIGO_EMPRESA") = Value();

    pnlTop = new QWidget(clientArea());
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* topo = new QHBoxLayout(pnlTop);
    topo->setContentsMargins(8, 6, 8, 6);
    lblEmpresa = new QLabel(pnlTop);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    cmbEmpresa = new forms::TLookupCombo(pnlTop);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMaximumTextChars(60);
    lblEmpresa->setBuddy(cmbEmpresa);
    topo->addWidget(lblEmpresa);
    topo->addWidget(cmbEmpresa, 1);
    topo->addStretch(1);
    clientLayout()->addWidget(pnlTop);

    grdPrincipal = new QTableView(clientArea());
    grdPrincipal->setObjectName(QStringLiteral("grdPrincipal"));
    grdPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPrincipal->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPrincipal->setAlternatingRowColors(true);
    grdPrincipal->verticalHeader()->hide();
    grdPrincipal->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdPrincipal->horizontalHeader()->setStretchLastSection(true);
    grdPrincipal->setItemDelegate(new forms::DisplayFormatDelegate(forms::DisplayFormat::Kind::Text, grdPrincipal));
    new TextoDoMotorDelegate(grdPrincipal);  // given to its columns, found by its name, once the list is open
    dataHora_ = new forms::DisplayFormatDelegate(forms::DisplayFormat::Kind::DateTime, grdPrincipal);
    clientLayout()->addWidget(grdPrincipal, 1);
    attachGrid(grdPrincipal, true);
    Grid = grdPrincipal;
    setFocusProxy(grdPrincipal);

    // Two separators of the template's toolbar are not used by this screen.
    for (QAction* a : toolBar()->actions())
        if (a->isSeparator())
            a->setVisible(false);

    connect(cmbEmpresa, &forms::TLookupCombo::keyChanged, this, [this] {
        // FormShow() fills the combo and sets its first key, which would otherwise start a reload
        // from here before its own call to B_LocalizaClick().
        if (!carregandoEmpresas_)
            forms::ErrorReporter::guarded(this, [this] { B_LocalizaClick(); });
    });
    connect(B_Localiza, &QToolButton::clicked, this, [this] { forms::ErrorReporter::guarded(this, [this] { B_LocalizaClick(); }); });
    connect(B_Novo, &QToolButton::clicked, this, [this] { forms::ErrorReporter::guarded(this, [this] { B_NovoClick(); }); });
    connect(B_Altera, &QToolButton::clicked, this, [this] { forms::ErrorReporter::guarded(this, [this] { B_AlteraClick(); }); });
    connect(B_Exclui, &QToolButton::clicked, this, [this] { forms::ErrorReporter::guarded(this, [this] { B_ExcluiClick(); }); });
    connect(grdPrincipal, &QTableView::doubleClicked, this, [this] {
        // Opening a row from the grid follows the state of the Altera button, so whatever disables
        // the button also closes this way in.
        if (B_Altera->isEnabled())
            forms::ErrorReporter::guarded(this, [this] { B_AlteraClick(); });
    });
    connect(grdPrincipal, &QTableView::activated, this, [this] {
        if (B_Altera->isEnabled())
            forms::ErrorReporter::guarded(this, [this] { B_AlteraClick(); });
    });

    MainTable.afterInsert = [this](db::EditableQuery&) { MainTableAfterInsert(); };
    MainTable.beforePost = [this](db::EditableQuery&) { MainTableBeforePost(); };
    // A handler already set on afterOpen is kept and runs first; replacing it outright would drop
    // its work. The columns are arranged after it, when the query is open.
    auto aposAbrir = MainTable.afterOpen;
    MainTable.afterOpen = [this, aposAbrir](db::EditableQuery& q) {
        if (aposAbrir)
            aposAbrir(q);
        configurarColunas();
    };
    retranslateUi();
    resize(1000, 600);
}

TF_ApuracaoReinf::~TF_ApuracaoReinf() = default;

void TF_ApuracaoReinf::retranslateUi()
{
    TF_EntryGrid5::retranslateUi();
    // The labels do not exist until the constructor has built them, so a call before that stops
    // after the base class's texts.
    if (!lblEmpresa)
        return;
    setWindowTitle(tr("Apuração REINF"));
    lblEmpresa->setText(tr("E&mpresa"));
    for (const Coluna& c : kColunas)
        DS_MainTable->setCaption(QString::fromLatin1(c.campo), tr(c.titulo));
    configurarColunas();
}

// Hides every column, then shows those of kColunas in their order. It can run at any time and as
// often as needed, since it starts from the hidden state on each call, and it does nothing while
// the model has no columns.
void TF_ApuracaoReinf::configurarColunas()
{
    if (!grdPrincipal || !DS_MainTable || DS_MainTable->columnCount() == 0)
        return;
    QHeaderView* cabecalho = grdPrincipal->horizontalHeader();
    for (int c = 0; c < DS_MainTable->columnCount(); ++c)
        grdPrincipal->setColumnHidden(c, true);
    auto* textosDoMotor = grdPrincipal->findChild<forms::DisplayFormatDelegate*>(TextoDoMotorDelegate::kNome);
    for (const char* campo : kColunasDoMotor) {
        const int coluna = DS_MainTable->columnOf(QString::fromLatin1(campo));
        if (coluna >= 0)
            grdPrincipal->setItemDelegateForColumn(coluna, textosDoMotor);
    }
    // Closing and sending moments to the minute.
    for (const char* campo : {"DATA_FECHAMENTO", "DATA_TRANSMISSAO"}) {
        const int coluna = DS_MainTable->columnOf(QString::fromLatin1(campo));
        if (coluna >= 0)
            grdPrincipal->setItemDelegateForColumn(coluna, dataHora_);
    }
    int visual = 0;
    for (const Coluna& c : kColunas) {
        const int coluna = DS_MainTable->columnOf(QString::fromLatin1(c.campo));
        if (coluna < 0)
            continue;
        grdPrincipal->setColumnHidden(coluna, false);
        // columnOf() gives the logical index, while moveSection() works on visual ones, hence the
        // conversion. With a model order of VERSAO, CODIGO_EMPRESA, ID_REINF_APURACAO, the ID
        // moves from 2 to 0, the company, by then at 2, moves to 1, and the version is already at
        // 2. The counter advances only for columns found, so a missing one leaves no gap.
        cabecalho->moveSection(cabecalho->visualIndex(coluna), visual++);
    }
    grdPrincipal->resizeColumnsToContents();
}

int TF_ApuracaoReinf::empresaAtual() const
{
    const QVariant k = cmbEmpresa->key();
    return k.isValid() ? k.toInt() : 0;
}

void TF_ApuracaoReinf::FormShow()
{
    TF_EntryGrid5::FormShow();
    // The list is kept in empresas_ because MainTableAfterInsert() later takes the company's name
    // from it.
    empresas_ = lista_.empresas();
    std::vector<forms::TLookupCombo::Entry> entradas;
    for (const auto& e : empresas_)
        entradas.push_back({e.codigo, QString::fromStdString(e.razaoSocial)});
    {
        carregandoEmpresas_ = true;
        // The flag is cleared by a destructor so that an exception while the combo is filled
        // cannot leave later company picks ignored.
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{carregandoEmpresas_};
        cmbEmpresa->setEntries(entradas);
        cmbEmpresa->setKey(empresas_.empty() ? QVariant() : QVariant(empresas_.front().codigo));
    }
    // With the combo's signal held back above, this is the call that loads the first company's
    // list; with no company the parameter is null.
    B_LocalizaClick();
    grdPrincipal->setFocus();
}

void TF_ApuracaoReinf::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    // The query is closed before its parameter changes and opened again after, so the rows read
    // belong to the key now in the combo.
    MainTable.close();
    const QVariant k = cmbEmpresa->key();
    MainTable.param("CODIGO_EMPRESA") = k.isValid() ? Value(k.toDouble()) : Value();
    MainTable.open();
    DS_MainTable->refresh();
    configurarColunas();
    if (!MainTable.isEmpty())
        grdPrincipal->selectRow(0);
    Ativa_Desativa_Botoes();
}

void TF_ApuracaoReinf::recarregar()
{
    // The row the details screen left current (a new one included) stays selected in the list, newest first.
    const bool haLinha = MainTable.isOpen() && !MainTable.isEmpty();
    // The key must be taken before B_LocalizaClick(), which closes the query and afterwards
    // selects row 0. If the list was empty or closed the value is null and row 0 stays selected.
    const Value atual = haLinha ? MainTable.field("id_reinf_apuracao") : Value();
    B_LocalizaClick();
    if (atual.isNull())
        return;
    const int coluna = MainTable.fieldIndex("id_reinf_apuracao");
    // Rows are matched by key and not by position, because a new apuração shifts the others. If
    // the key is gone from the list, the loop ends without a match and the first row stays
    // selected.
    for (std::size_t i = 0; i < MainTable.recordCount(); ++i)
        if (MainTable.value(i, static_cast<std::size_t>(coluna)).asDouble() == atual.asDouble()) {
            // Both the query's current row and the grid's selection are set, so that the next
            // Altera or Exclui acts on the row the user sees selected.
            MainTable.moveTo(i);
            grdPrincipal->selectRow(static_cast<int>(i));
            break;
        }
}

// Fills a row just inserted, before the details screen shows it. The taxpayer data come from
// ApuracaoCadastro::padroes(); the key is drawn from lista_.novaChave() here, so the details
// screen can already build its workflow on the id while the row is unsaved.
void TF_ApuracaoReinf::MainTableAfterInsert()
{
    const int empresa = empresaAtual();
    ApuracaoCadastro cadastro(database());
    const ApuracaoCadastro::Apuracao p = cadastro.padroes(empresa);
    MainTable.setField("codigo_empresa", Value(empresa));
    for (const auto& e : empresas_)
        if (e.codigo == empresa)
            MainTable.setField("RAZAO_SOCIAL", Value(e.razaoSocial));
    MainTable.setField("id_reinf_apuracao", Value(lista_.novaChave()));
    MainTable.setField("situacao", Value(std::string("AB")));
    MainTable.setField("situacao_desc", Value(std::string("Aberto")));
    MainTable.setField("ambiente", Value(p.resumo.ambiente));
    // The code and its description are written together: 1 is "Homologação" and anything else
    // "Produção", the same pairing as the entries of cmbAmbiente in the details screen.
    MainTable.setField("ambiente_desc", Value(std::string(p.resumo.ambiente == 1 ? "Homologação" : "Produção")));
    MainTable.setField("classificacao_tributaria", texto(p.classificacaoTributaria));
    MainTable.setField("indicativo_escrituracao_ecd", opcional(p.indicativoEcd));
    MainTable.setField("indicativo_desoneracao_folha", opcional(p.indicativoDesoneracao));
    MainTable.setField("possui_acordo_isencao_multa", opcional(p.acordoIsencaoMulta));
    MainTable.setField("situacao_pessoa_juridica", opcional(p.situacaoPessoaJuridica));
    MainTable.setField("contato_nome", texto(p.contatoNome));
    MainTable.setField("contato_cpf", texto(p.contatoCpf));
    MainTable.setField("contato_tel_fixo", texto(p.contatoTelefone));
    MainTable.setField("contato_tel_celular", texto(p.contatoCelular));
    MainTable.setField("contato_email", texto(p.contatoEmail));
    // The layout version depends on the month, which a new row does not have yet; the details
    // screen sets it once the month is chosen.
    MainTable.setField("versao", Value());
    // The validity is copied as a pair led by its start: without a start neither field is written,
    // and with a start but no end the end is set to null, an open validity.
    if (p.validadeInicial) {
        MainTable.setField("validade_inicial_contribuinte", Value(*p.validadeInicial));
        MainTable.setField("validade_final_contribuinte",
                           p.validadeFinal ? Value(*p.validadeFinal) : Value());
    }
}

// Checks the row before it is posted. The message is shown first and db::Abort then stops the
// post, so the row stays in its state and the user can correct it.
void TF_ApuracaoReinf::MainTableBeforePost()
{
    const Value inicio = MainTable.field("data_inicial");
    if (inicio.isNull()) {
        mensagemErro(this, tr("Não foi informado o período da apuração."));
        throw db::Abort();
    }
    // The search for another apuração in the same month applies to new rows only. A saved row
    // would find itself there, and its month cannot be edited in the details screen.
    if (MainTable.state() != db::EditableQuery::State::Insert)
        return;
    ApuracaoCadastro cadastro(database());
    if (cadastro.apuracaoNoMes(static_cast<int>(MainTable.field("codigo_empresa").asInt64()), inicio.asDateTime())) {
        mensagemErro(this, tr("Já existe uma apuração cadastrada no período informado. Altere a competencia da apuração"));
        throw db::Abort();
    }
}

void TF_ApuracaoReinf::B_NovoClick()
{
    // A new row needs a company for its defaults and its codigo_empresa, so with none chosen
    // nothing is opened.
    if (empresaAtual() == 0)
        return;
    {
        TF_ApuracaoReinfDetalhes detalhes(database(), this);
        detalhes.NovoRegistro(MainTable);
    }
    recarregar();
}

void TF_ApuracaoReinf::B_AlteraClick()
{
    if (MainTable.isEmpty())
        return;
    {
        TF_ApuracaoReinfDetalhes detalhes(database(), this);
        detalhes.AlteraRegistro(MainTable);
    }
    recarregar();
}

void TF_ApuracaoReinf::B_ExcluiClick()
{
    if (MainTable.isEmpty())
        return;
    TF_ApuracaoReinfDetalhes detalhes(database(), this);
    // Deletion has no reload: the model is refreshed from the query as the details screen left it,
    // and the buttons are set again for a list that may now be empty.
    detalhes.ExcluiRegistro(MainTable, true, 0);
    DS_MainTable->refresh();
    Ativa_Desativa_Botoes();
}

}  // namespace kalvo::reinf::screens
