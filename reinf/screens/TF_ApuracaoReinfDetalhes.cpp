/*
 * Edits one apuração, the current row of a MainTable owned by the caller, and drives its
 * computation, closing, sending and queries through an ApuracaoWorkflow. The row's situacao (AB,
 * FE, EV, PR) decides what can be edited and which buttons work. An action saves the row with
 * gravarLinha(), runs the engine inside executarLongo(), which keeps the window responsive and
 * blocks a second action, and ends in reapresentar(), which reads the row again and redraws from
 * it. Since the engine changes the database behind the open query, that last reading is what
 * brings the new situation to the screen.
 */
#include "reinf/screens/TF_ApuracaoReinfDetalhes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Abort.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"
#include "db/EditableQuery.h"
#include "db/Value.h"
#include "forms/DatasetModel.h"
#include "forms/ErrorReporter.h"
#include "forms/FieldBinder.h"
#include "forms/MessageDialog.h"
#include "forms/MessageService.h"
#include "forms/TDocumentEdit.h"
#include "forms/TLookupCombo.h"
#include "forms/TMonthEdit.h"
#include "reinf/engine/ConsultaApuracao.h"
#include "reinf/engine/PainelEventos.h"
#include "reinf/engine/TReinfApuracao.h"
#include "reinf/screens/CoresReinf.h"
#include "reinf/screens/RptProtocolos.h"
#include "reinf/screens/TF_ReinfRetorno.h"
#include "reinf/screens/TPainelEventos.h"

namespace kalvo::reinf::screens {

using db::Value;

namespace {

const char* const kContexto = "kalvo::reinf::screens::TF_ApuracaoReinfDetalhes";

// Does for the free functions here what tr() does inside the class; kContexto must stay equal to
// the context named in the QT_TRANSLATE_NOOP marks, or the lookup finds no translation.
QString traduzir(const char* texto) { return QCoreApplication::translate(kContexto, texto); }

// The engine's texts the screen shows, translated in the screen's context; listed so that the translation files
// keep them (the reopening question must stay the engine's text exactly).
const char* const kSituacoes[][2] = {
    {"AB", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinfDetalhes", "Aberto")},
    {"FE", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinfDetalhes", "Fechado")},
    {"EV", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinfDetalhes", "Enviado")},
    {"PR", QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinfDetalhes", "Em Processamento")},
};
[[maybe_unused]] const char* const kPerguntaReabertura =
    QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinfDetalhes",
                      "ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo irá realizar a reabertura "
                      "do Reinf na Receita\rDeseja Continuar?");

// The families "Apurar" computes from the ERP's documents, in the engine's order.
const std::vector<EnumTipoEvento> kFamiliasApuradas = {EnumTipoEvento::teR2010, EnumTipoEvento::teR2055,
                                                       EnumTipoEvento::teR4010, EnumTipoEvento::teR4020};

// The types the computation summary lists, in the tiles' order.
const std::vector<std::string> kTiposResumo = {"R1000", "R1070", "R2010", "R2050", "R2055", "R2060", "R4010",
                                               "R4020", "R4040", "R4080", "R2099", "R4099"};

// Gives a translated text to whichever kind of widget the entry names. The tab index aba matters
// only for a QTabWidget, where the target is one tab and not the widget itself; a null target is
// skipped.
void aplicarTexto(QObject* alvo, const char* texto, int aba)
{
    if (!alvo)
        return;
    const QString t = traduzir(texto);
    if (auto* l = qobject_cast<QLabel*>(alvo))
        l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(alvo))
        b->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(alvo))
        g->setTitle(t);
    else if (auto* w = qobject_cast<QTabWidget*>(alvo))
        w->setTabText(aba, t);
}

QLabel* rotuloPara(QWidget* pai, const char* nome, QWidget* amigo = nullptr)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    // The buddy is what makes the "&" letter of a label, as in "C&ompetência", move the focus to
    // its editor.
    if (amigo)
        l->setBuddy(amigo);
    return l;
}

// Gives text only to outcomes the user has to hear about. An empty result means "do not list", and
// mostrarResumo() leaves such events out, so a new outcome stays silent until it has a case here.
QString textoDesfecho(ResultadoTransmissao::Desfecho d)
{
    using D = ResultadoTransmissao::Desfecho;
    switch (d) {
    case D::Rejeitado: return traduzir(QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinfDetalhes", "rejeitado"));
    case D::Recusado:
        return traduzir(QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinfDetalhes", "recusado na recepção do lote"));
    case D::RejeicaoMantida:
        return traduzir(QT_TRANSLATE_NOOP("kalvo::reinf::screens::TF_ApuracaoReinfDetalhes",
                                          "não reenviado: rejeitado e sem alteração desde a rejeição"));
    default: return {};
    }
}

// Runs the screen's refresh at the end of an action, whatever happened in it; an error of the refresh itself is
// reported, never thrown from the destructor.
class AoTerminar {
public:
    // The action runs in the destructor, so it also covers early returns and exceptions. Declare
    // it before the work it must follow: locals are destroyed in reverse order, so it then runs
    // after those created later.
    AoTerminar(QObject* tela, std::function<void()> acao) : tela_(tela), acao_(std::move(acao)) {}
    ~AoTerminar() { forms::ErrorReporter::guarded(tela_, acao_); }
    AoTerminar(const AoTerminar&) = delete;
    AoTerminar& operator=(const AoTerminar&) = delete;

private:
    QObject* tela_;
    std::function<void()> acao_;
};

}  // namespace

TF_ApuracaoReinfDetalhes::TF_ApuracaoReinfDetalhes(db::Database& database, QWidget* parent)
    : TF_DetailGrid5(parent), db_(database), lista_(database)
{
    setObjectName(QStringLiteral("TF_ApuracaoReinfDetalhes"));
    binder_ = new forms::FieldBinder(this);
    setMinimumSize(850, 600);
    setSizeGripEnabled(true);

    // The order of these calls matters: the header needs binder_, the three tab builders need
    // pgctrlApuracao, and they must add their tabs in the order 0, 1, 2 because the entries in
    // rotulos_ name the tabs by those indexes.
    montarCabecalho();
    pgctrlApuracao = new QTabWidget(clientArea());
    pgctrlApuracao->setObjectName(QStringLiteral("pgctrlApuracao"));
    clientLayout()->addWidget(pgctrlApuracao, 1);
    montarParametros();
    montarApuracao();
    montarFechamento();
    montarAndamento();

    btnConsultar = addToolButton(QStringLiteral("btnConsultar"));
    // A widget in a toolbar is shown and hidden through its action, so the action is looked up and
    // hidden. The same query is still reached from the event panel's links for R2099 and R4099.
    for (QAction* a : toolBar()->actions())
        if (toolBar()->widgetForAction(a) == btnConsultar)
            a->setVisible(false);
    connect(btnConsultar, &QToolButton::clicked, this,
            [this] { forms::ErrorReporter::guarded(this, [this] { btnConsultarClick(); }); });

    FirstTabField = edtCompetencia;
    // Connected after the tabs exist, since QTabWidget also emits currentChanged when its first
    // tab is added.
    connect(pgctrlApuracao, &QTabWidget::currentChanged, this,
            [this](int i) { forms::ErrorReporter::guarded(this, [&] { pgctrlApuracaoChange(i); }); });
    retranslateUi();
}

TF_ApuracaoReinfDetalhes::~TF_ApuracaoReinfDetalhes() = default;

void TF_ApuracaoReinfDetalhes::montarCabecalho()
{
    // Each caption is recorded in rotulos_ with its widget instead of being set here;
    // retranslateUi() goes through that list, so a label left out of it would stay blank.
    auto& t = rotulos_;
    pnlTop = new QWidget(clientArea());
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* h = new QHBoxLayout(pnlTop);
    h->setContentsMargins(8, 6, 8, 6);
    lblRazaoSocial = new QLabel(pnlTop);
    lblRazaoSocial->setObjectName(QStringLiteral("lblRazaoSocial"));
    lblRazaoSocial->setStyleSheet(QStringLiteral("font-weight: bold"));
    lblRazaoSocial->setTextInteractionFlags(Qt::TextSelectableByMouse);
    edtCompetencia = new forms::TMonthEdit(pnlTop);
    edtCompetencia->setObjectName(QStringLiteral("edtCompetencia"));
    lblVersao = new QLabel(pnlTop);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblSituacao = new QLabel(pnlTop);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    lblSituacao->setAlignment(Qt::AlignCenter);
    lblSituacao->setMinimumWidth(170);
    lblSituacao->setAutoFillBackground(true);
    lblEmpresaTitulo = rotuloPara(pnlTop, "lblEmpresaContribuinte");
    lblCompetenciaTitulo = rotuloPara(pnlTop, "lblCompetencia", edtCompetencia);
    lblVersaoTitulo = rotuloPara(pnlTop, "lblVersaoTitulo");
    t.push_back({lblEmpresaTitulo, QT_TR_NOOP("Empresa Contribuinte")});
    t.push_back({lblCompetenciaTitulo, QT_TR_NOOP("C&ompetência")});
    t.push_back({lblVersaoTitulo, QT_TR_NOOP("Versão")});
    h->addWidget(lblEmpresaTitulo);
    h->addWidget(lblRazaoSocial, 1);
    h->addSpacing(12);
    h->addWidget(lblCompetenciaTitulo);
    h->addWidget(edtCompetencia);
    h->addSpacing(12);
    h->addWidget(lblVersaoTitulo);
    h->addWidget(lblVersao);
    h->addSpacing(12);
    h->addWidget(lblSituacao);
    clientLayout()->addWidget(pnlTop);

    // show() is used for labels that only display a field and bind() for editors that also write
    // it; the enabling code later goes through the binder's editors.
    binder_->show(lblRazaoSocial, QStringLiteral("RAZAO_SOCIAL"));
    binder_->bind(edtCompetencia, QStringLiteral("data_inicial"));
    binder_->show(lblVersao, QStringLiteral("VERSAO"));
    connect(binder_, &forms::FieldBinder::fieldEdited, this, [this](const QString& campo) {
        // Field names are compared without regard to case, as this screen writes them both in
        // capitals and in small letters.
        if (campo.compare(QStringLiteral("data_inicial"), Qt::CaseInsensitive) == 0)
            forms::ErrorReporter::guarded(this, [this] { competenciaAlterada(); });
    });
}

void TF_ApuracaoReinfDetalhes::montarParametros()
{
    auto& t = rotulos_;
    tbParametros = new QWidget(pgctrlApuracao);
    tbParametros->setObjectName(QStringLiteral("tbParametros"));
    pgctrlApuracao->addTab(tbParametros, QString());
    t.push_back({pgctrlApuracao, QT_TR_NOOP("Dados do &Contribuinte"), 0});
    auto* v = new QVBoxLayout(tbParametros);

    pnlParametros = new QWidget(tbParametros);
    pnlParametros->setObjectName(QStringLiteral("pnlParametros"));
    auto* grade = new QGridLayout(pnlParametros);
    grade->setContentsMargins(0, 0, 0, 0);
    // The combo is held as a reference to the member pointer, so the loop below creates the widget
    // and fills the member in one step. A new list needs a line here and its entries in
    // carregarListas() or FormShow().
    struct Lookup {
        forms::TLookupCombo*& combo;
        const char* nome;
        const char* rotulo;
        const char* campo;
    } lookups[] = {
        {cmbAmbiente, "cmbAmbiente", QT_TR_NOOP("Ambiente"), "AMBIENTE"},
        {cmbClassificacao, "cmbClassificacao", QT_TR_NOOP("Classificação Tributária"), "CLASSIFICACAO_TRIBUTARIA"},
        {cmbObrigaECD, "cmbObrigaECD", QT_TR_NOOP("Obrigatoriedade ECD"), "INDICATIVO_ESCRITURACAO_ECD"},
        {cmbDesoneraFolha, "cmbDesoneraFolha", QT_TR_NOOP("Desoneração da Folha pela CPRB"), "INDICATIVO_DESONERACAO_FOLHA"},
        {cmbAcordoMulta, "cmbAcordoMulta", QT_TR_NOOP("Acordo Intern. Isenção Multa"), "POSSUI_ACORDO_ISENCAO_MULTA"},
        {cmbSituacaoPJ, "cmbSituacaoPJ", QT_TR_NOOP("Situação PJ"), "SITUACAO_PESSOA_JURIDICA"},
    };
    int linha = 0;
    for (auto& l : lookups) {
        l.combo = new forms::TLookupCombo(pnlParametros);
        l.combo->setObjectName(QString::fromLatin1(l.nome));
        l.combo->setMaximumTextChars(70);
        // The label's name comes from the combo's by dropping its three first letters:
        // "cmbAmbiente" + 3 is "Ambiente", giving "lblAmbiente". Names in the table must therefore
        // start with a prefix of three letters.
        auto* r = rotuloPara(pnlParametros, (std::string("lbl") + (l.nome + 3)).c_str(), l.combo);
        t.push_back({r, l.rotulo});
        grade->addWidget(r, linha, 0);
        grade->addWidget(l.combo, linha, 1);
        binder_->bind(l.combo, QString::fromLatin1(l.campo));
        ++linha;
    }
    grade->setColumnStretch(2, 1);
    v->addWidget(pnlParametros);

    auto* linhaGrupos = new QHBoxLayout();
    grpValidade = new QGroupBox(tbParametros);
    grpValidade->setObjectName(QStringLiteral("grpValidade"));
    t.push_back({grpValidade, QT_TR_NOOP("Validade dos Dados do Contribuinte")});
    auto* fv = new QFormLayout(grpValidade);
    edtValidadeInicio = new forms::TMonthEdit(grpValidade);
    edtValidadeInicio->setObjectName(QStringLiteral("edtValidadeInicio"));
    edtValidadeFim = new forms::TMonthEdit(grpValidade);
    edtValidadeFim->setObjectName(QStringLiteral("edtValidadeFim"));
    auto* lIni = rotuloPara(grpValidade, "lblValidadeInicio", edtValidadeInicio);
    auto* lFim = rotuloPara(grpValidade, "lblValidadeFim", edtValidadeFim);
    t.push_back({lIni, QT_TR_NOOP("Início")});
    t.push_back({lFim, QT_TR_NOOP("Fim")});
    fv->addRow(lIni, edtValidadeInicio);
    fv->addRow(lFim, edtValidadeFim);
    binder_->bind(edtValidadeInicio, QStringLiteral("VALIDADE_INICIAL_CONTRIBUINTE"));
    binder_->bind(edtValidadeFim, QStringLiteral("VALIDADE_FINAL_CONTRIBUINTE"));
    linhaGrupos->addWidget(grpValidade);

    grpUltimaAlteracao = new QGroupBox(tbParametros);
    grpUltimaAlteracao->setObjectName(QStringLiteral("grpUltimaAlteracao"));
    t.push_back({grpUltimaAlteracao, QT_TR_NOOP("Ultima Alteração")});
    auto* fu = new QFormLayout(grpUltimaAlteracao);
    lblUsuarioAlteracao = new QLabel(grpUltimaAlteracao);
    lblUsuarioAlteracao->setObjectName(QStringLiteral("lblUsuarioAlteracao"));
    lblDataAlteracao = new QLabel(grpUltimaAlteracao);
    lblDataAlteracao->setObjectName(QStringLiteral("lblDataAlteracao"));
    auto* lU = rotuloPara(grpUltimaAlteracao, "lblUsuarioAlteracaoTitulo");
    auto* lD = rotuloPara(grpUltimaAlteracao, "lblDataAlteracaoTitulo");
    t.push_back({lU, QT_TR_NOOP("Usuário:")});
    t.push_back({lD, QT_TR_NOOP("Data:")});
    fu->addRow(lU, lblUsuarioAlteracao);
    fu->addRow(lD, lblDataAlteracao);
    btnAlterarContribuinte = new QPushButton(grpUltimaAlteracao);
    btnAlterarContribuinte->setObjectName(QStringLiteral("btnAlterarContribuinte"));
    t.push_back({btnAlterarContribuinte, QT_TR_NOOP("Alterar dados na &Receita")});
    fu->addRow(btnAlterarContribuinte);
    binder_->show(lblUsuarioAlteracao, QStringLiteral("USUARIO_ALTERACAO"));
    // The moment of the last change is shown to the minute, like the last actions on the other
    // tabs.
    binder_->show(lblDataAlteracao, QStringLiteral("DATA_ALTERACAO"), QStringLiteral("dd/MM/yyyy HH:mm"));
    linhaGrupos->addWidget(grpUltimaAlteracao);
    linhaGrupos->addStretch(1);
    v->addLayout(linhaGrupos);

    grpContato = new QGroupBox(tbParametros);
    grpContato->setObjectName(QStringLiteral("grpContato"));
    t.push_back({grpContato, QT_TR_NOOP("Contato")});
    auto* fc = new QGridLayout(grpContato);
    edtContatoNome = new QLineEdit(grpContato);
    edtContatoNome->setObjectName(QStringLiteral("edtContatoNome"));
    edtContatoNome->setMaxLength(70);
    edtContatoCPF = new forms::TDocumentEdit(forms::TDocumentEdit::Kind::Cpf, grpContato);
    edtContatoCPF->setObjectName(QStringLiteral("edtContatoCPF"));
    edtContatoTelFixo = new forms::TDocumentEdit(forms::TDocumentEdit::Kind::FixedPhone, grpContato);
    edtContatoTelFixo->setObjectName(QStringLiteral("edtContatoTelFixo"));
    edtContatoTelCelular = new forms::TDocumentEdit(forms::TDocumentEdit::Kind::MobilePhone, grpContato);
    edtContatoTelCelular->setObjectName(QStringLiteral("edtContatoTelCelular"));
    edtContatoEmail = new QLineEdit(grpContato);
    edtContatoEmail->setObjectName(QStringLiteral("edtContatoEmail"));
    edtContatoEmail->setMaxLength(60);
    // The e-mail is kept in lower case, as typed letters become.
    connect(edtContatoEmail, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // setText() moves the cursor to the end, so its place is saved and restored, which allows
        // typing in the middle of the address. setText() does not emit textEdited, so this handler
        // does not call itself.
        if (texto != texto.toLower()) {
            const int cursor = edtContatoEmail->cursorPosition();
            edtContatoEmail->setText(texto.toLower());
            edtContatoEmail->setCursorPosition(cursor);
        }
    });
    struct Contato {
        QWidget* editor;
        const char* nome;
        const char* rotulo;
        const char* campo;
    } contatos[] = {
        {edtContatoNome, "lblContatoNome", QT_TR_NOOP("Contato"), "CONTATO_NOME"},
        {edtContatoCPF, "lblContatoCPF", QT_TR_NOOP("CPF"), "CONTATO_CPF"},
        {edtContatoTelFixo, "lblContatoTelFixo", QT_TR_NOOP("Telefone Fixo"), "CONTATO_TEL_FIXO"},
        {edtContatoTelCelular, "lblContatoTelCelular", QT_TR_NOOP("Telefone Celular"), "CONTATO_TEL_CELULAR"},
        {edtContatoEmail, "lblContatoEmail", QT_TR_NOOP("E-mail"), "CONTATO_EMAIL"},
    };
    int i = 0;
    for (const auto& c : contatos) {
        auto* r = rotuloPara(grpContato, c.nome, c.editor);
        t.push_back({r, c.rotulo});
        // Name and e-mail take a whole line; the documents and phones share one.
        const int linhaC = i == 0 ? 0 : (i == 4 ? 2 : 1);
        // The grid has six columns, label and editor in pairs. For i = 1, 2, 3 the label goes to
        // column 0, 2, 4 of row 1 and the editor to the next one; for i = 0 and 4 the label is in
        // column 0 and the editor spans columns 1 to 5. The positions follow the order of
        // contatos, so a new entry there needs this sum changed.
        const int colC = (i == 0 || i == 4) ? 0 : (i - 1) * 2;
        fc->addWidget(r, linhaC, colC);
        fc->addWidget(c.editor, linhaC, colC + 1, 1, (i == 0 || i == 4) ? 5 : 1);
        binder_->bind(c.editor, QString::fromLatin1(c.campo));
        ++i;
    }
    fc->setColumnStretch(5, 1);
    v->addWidget(grpContato);
    v->addStretch(1);

    connect(btnAlterarContribuinte, &QPushButton::clicked, this,
            [this] { forms::ErrorReporter::guarded(this, [this] { btnAlterarContribuinteClick(); }); });
    connect(cmbAmbiente, &forms::TLookupCombo::keyChanged, this, [this] {
        // The description is kept in step with the code so that the list, which shows
        // AMBIENTE_DESC, is right without a reload. In Browse the row is not being edited, so
        // nothing is written.
        if (MainTable && MainTable->state() != db::EditableQuery::State::Browse)
            MainTable->setField("ambiente_desc", cmbAmbiente->currentText().isEmpty()
                                                     ? Value()
                                                     : Value(cmbAmbiente->currentText().toStdString()));
    });
}

void TF_ApuracaoReinfDetalhes::montarApuracao()
{
    auto& t = rotulos_;
    tbApuracao = new QWidget(pgctrlApuracao);
    tbApuracao->setObjectName(QStringLiteral("tbApuracao"));
    pgctrlApuracao->addTab(tbApuracao, QString());
    t.push_back({pgctrlApuracao, QT_TR_NOOP("A&puração"), 1});
    auto* v = new QVBoxLayout(tbApuracao);
    pnlBotaoApurar = new QWidget(tbApuracao);
    pnlBotaoApurar->setObjectName(QStringLiteral("pnlBotaoApurar"));
    auto* h = new QHBoxLayout(pnlBotaoApurar);
    h->setContentsMargins(0, 0, 0, 0);
    auto* titulo = rotuloPara(pnlBotaoApurar, "lblUltimaApuracaoTitulo");
    t.push_back({titulo, QT_TR_NOOP("Ultima Apuração:")});
    lblUltimaApuracao = new QLabel(pnlBotaoApurar);
    lblUltimaApuracao->setObjectName(QStringLiteral("lblUltimaApuracao"));
    btnApurar = new QPushButton(pnlBotaoApurar);
    btnApurar->setObjectName(QStringLiteral("btnApurar"));
    t.push_back({btnApurar, QT_TR_NOOP("&Apurar")});
    h->addWidget(titulo);
    h->addWidget(lblUltimaApuracao);
    h->addStretch(1);
    h->addWidget(btnApurar);
    v->addWidget(pnlBotaoApurar);

    // What the month holds after the computation: the event rows of each type by their state at the authority.
    grdEventosApuracao = new QTableWidget(tbApuracao);
    grdEventosApuracao->setObjectName(QStringLiteral("grdEventosApuracao"));
    // The five columns must match the header labels set in retranslateUi() and the five values
    // built in atualizarResumoEventos().
    grdEventosApuracao->setColumnCount(5);
    grdEventosApuracao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEventosApuracao->verticalHeader()->hide();
    grdEventosApuracao->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdEventosApuracao->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grdEventosApuracao, 1);
    connect(btnApurar, &QPushButton::clicked, this, [this] { forms::ErrorReporter::guarded(this, [this] { btnApurarClick(); }); });
}

void TF_ApuracaoReinfDetalhes::montarFechamento()
{
    auto& t = rotulos_;
    tbFechamento = new QWidget(pgctrlApuracao);
    tbFechamento->setObjectName(QStringLiteral("tbFechamento"));
    pgctrlApuracao->addTab(tbFechamento, QString());
    t.push_back({pgctrlApuracao, QT_TR_NOOP("&Fechamento"), 2});
    auto* v = new QVBoxLayout(tbFechamento);
    // The panel shows the event types with their states and reports clicks on its links by
    // signals; what a click leads to is decided by the connections at the end of this method.
    pnlEventos = new TPainelEventos(tbFechamento);
    pnlEventos->setObjectName(QStringLiteral("pnlEventos"));
    v->addWidget(pnlEventos, 1);

    auto* acoes = new QHBoxLayout();
    auto* pnlFechar = new QGroupBox(tbFechamento);
    pnlFechar->setObjectName(QStringLiteral("pnlFechar"));
    auto* hf = new QGridLayout(pnlFechar);
    auto* tf = rotuloPara(pnlFechar, "lblUltimoFechamentoTitulo");
    t.push_back({tf, QT_TR_NOOP("Ultimo Fechamento:")});
    lblUltimoFechamento = new QLabel(pnlFechar);
    lblUltimoFechamento->setObjectName(QStringLiteral("lblUltimoFechamento"));
    btnFechar = new QPushButton(pnlFechar);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    t.push_back({btnFechar, QT_TR_NOOP("Fechar Apuração")});
    hf->addWidget(tf, 0, 0);
    hf->addWidget(lblUltimoFechamento, 0, 1);
    hf->addWidget(btnFechar, 1, 0, 1, 2);
    hf->setColumnStretch(1, 1);
    acoes->addWidget(pnlFechar, 1);

    auto* pnlEnviar = new QGroupBox(tbFechamento);
    pnlEnviar->setObjectName(QStringLiteral("pnlEnviar"));
    auto* he = new QGridLayout(pnlEnviar);
    auto* te = rotuloPara(pnlEnviar, "lblUltimaTransmissaoTitulo");
    t.push_back({te, QT_TR_NOOP("Ultima Transmissão:")});
    lblUltimaTransmissao = new QLabel(pnlEnviar);
    lblUltimaTransmissao->setObjectName(QStringLiteral("lblUltimaTransmissao"));
    btnEnviar = new QPushButton(pnlEnviar);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    t.push_back({btnEnviar, QT_TR_NOOP("&Enviar Eventos")});
    btnProtocolo = new QPushButton(pnlEnviar);
    btnProtocolo->setObjectName(QStringLiteral("btnProtocolo"));
    t.push_back({btnProtocolo, QT_TR_NOOP("Protocolo En&vio")});
    he->addWidget(te, 0, 0);
    he->addWidget(lblUltimaTransmissao, 0, 1, 1, 2);
    he->addWidget(btnEnviar, 1, 0, 1, 2);
    he->addWidget(btnProtocolo, 1, 2);
    he->setColumnStretch(1, 1);
    acoes->addWidget(pnlEnviar, 1);
    v->addLayout(acoes);

    connect(btnFechar, &QPushButton::clicked, this, [this] { forms::ErrorReporter::guarded(this, [this] { btnFecharClick(); }); });
    connect(btnEnviar, &QPushButton::clicked, this, [this] { forms::ErrorReporter::guarded(this, [this] { btnEnviarClick(); }); });
    connect(btnProtocolo, &QPushButton::clicked, this,
            [this] { forms::ErrorReporter::guarded(this, [this] { btnProtocoloClick(); }); });
    connect(pnlEventos, &TPainelEventos::errosEnvioPedidos, this,
            [this](EnumTipoEvento tipo) { forms::ErrorReporter::guarded(this, [&] { exibirRetornos(tipo); }); });
    connect(pnlEventos, &TPainelEventos::consultaPedida, this, [this](EnumTipoEvento tipo) {
        forms::ErrorReporter::guarded(this, [&] {
            // R2099 and R4099 are the closing events, so their link runs the query of the whole
            // apuração; the other types are queried by their own type alone.
            if (tipo == EnumTipoEvento::teR2099 || tipo == EnumTipoEvento::teR4099)
                btnConsultarClick();
            else
                consultarEventosPorTipo(tipo);
        });
    });
}

// Builds the progress strip at the foot of the window. It stays hidden except while
// executarLongo() is running.
void TF_ApuracaoReinfDetalhes::montarAndamento()
{
    pnlAndamento = new QWidget(clientArea());
    pnlAndamento->setObjectName(QStringLiteral("pnlAndamento"));
    auto* h = new QHBoxLayout(pnlAndamento);
    h->setContentsMargins(8, 2, 8, 2);
    lblAndamento = new QLabel(pnlAndamento);
    lblAndamento->setObjectName(QStringLiteral("lblAndamento"));
    prbAndamento = new QProgressBar(pnlAndamento);
    prbAndamento->setObjectName(QStringLiteral("prbAndamento"));
    prbAndamento->setTextVisible(true);
    btnCancelarAndamento = new QPushButton(pnlAndamento);
    btnCancelarAndamento->setObjectName(QStringLiteral("btnCancelarAndamento"));
    rotulos_.push_back({btnCancelarAndamento, QT_TR_NOOP("Interromper")});
    h->addWidget(lblAndamento, 1);
    h->addWidget(prbAndamento, 1);
    h->addWidget(btnCancelarAndamento);
    pnlAndamento->hide();
    clientLayout()->addWidget(pnlAndamento);
    connect(btnCancelarAndamento, &QPushButton::clicked, this, [this] {
        // The click only raises a flag. The engine asks for it through Andamento::cancelar, so the
        // event in progress is finished and nothing is cut off halfway.
        cancelarPedido_ = true;
        lblAndamento->setText(tr("Interrompendo após o evento em andamento..."));
    });
}

void TF_ApuracaoReinfDetalhes::retranslateUi()
{
    TF_DetailGrid5::retranslateUi();
    // Until the constructor has built the tabs there is nothing to translate beyond the base
    // class's texts.
    if (!pgctrlApuracao)
        return;
    setWindowTitle(tr("Apuração Reinf Detalhes"));
    for (const Rotulo& r : rotulos_)
        aplicarTexto(r.alvo, r.texto, r.aba);
    btnAlterarContribuinte->setToolTip(
        tr("Alterações nos dados do contribuinte deverão ser salvas para que sejam transmistidas posteriormente"));
    btnConsultar->setText(tr("&Consultar"));
    btnConsultar->setToolTip(tr("A consulta só pode ser realizada na situação Em Processamento"));
    grdEventosApuracao->setHorizontalHeaderLabels(
        {tr("Evento"), tr("Não Enviados"), tr("Em Processamento"), tr("Autorizados"), tr("Total")});
    // The lists are rebuilt before the binder loads, so that the row's codes are shown with the
    // entries of the new language.
    carregarListas();
    if (MainTable && MainTable->isOpen()) {
        binder_->load();
        atualizarPainelEventos();
    }
}

// Rebuilds the fixed lists in the active language. Their keys are the codes stored in the row and
// must not change; only the texts are translated.
void TF_ApuracaoReinfDetalhes::carregarListas()
{
    using E = forms::TLookupCombo::Entry;
    auto preencher = [](forms::TLookupCombo* c, const std::vector<E>& e) {
        const QVariant chave = c->key();
        // Replacing the entries and setting the key again is no edit by the user. With signals
        // blocked, cmbAmbiente does not write ambiente_desc into the row, and the key read
        // beforehand is put back afterwards.
        const QSignalBlocker bloqueio(c);
        c->setEntries(e);
        c->setKey(chave);
    };
    preencher(cmbAmbiente, {{0, tr("Produção")}, {1, tr("Homologação")}});
    preencher(cmbObrigaECD, {{0, tr("0 - Empresa Não obrigada à ECD")}, {1, tr("1 - Empresa obrigada à ECD")}});
    preencher(cmbDesoneraFolha,
              {{0, tr("0 - Não aplicável")}, {1, tr("1 - Empresa enquadrada nos termos da Lei 12.546/2011 e alterações")}});
    preencher(cmbAcordoMulta, {{0, tr("0 - Sem acordo")}, {1, tr("1 - Com acordo")}});
    preencher(cmbSituacaoPJ, {{0, tr("0 - Situação Normal")},
                              {1, tr("1 - Extinção")},
                              {2, tr("2 - Fusão")},
                              {3, tr("3 - Cisão")},
                              {4, tr("4 - Incorporação")}});
}

int TF_ApuracaoReinfDetalhes::empresa() const
{
    return static_cast<int>(MainTable->field("codigo_empresa").asInt64());
}

double TF_ApuracaoReinfDetalhes::idApuracao() const
{
    return MainTable->field("id_reinf_apuracao").asDouble();
}

std::string TF_ApuracaoReinfDetalhes::situacao() const
{
    return MainTable ? MainTable->field("situacao").asString() : std::string();
}

// Creates the workflow on first use and again when the current row has another id, so that an
// engine object built for one apuração is not used on the next.
ApuracaoWorkflow& TF_ApuracaoReinfDetalhes::fluxo()
{
    if (!FReinf || FReinf->idApuracaoReinf() != idApuracao()) {
        // fluxo_ was built on a reference to *FReinf, so it is released before FReinf is replaced.
        fluxo_.reset();
        FReinf = std::make_unique<TReinfApuracao>(idApuracao());
        fluxo_ = std::make_unique<ApuracaoWorkflow>(*FReinf);
    }
    return *fluxo_;
}

// Prepares the screen for the row MainTable stands on. The binder gets its query and the lists
// their entries before load() shows the values; the situation is applied after that, over the
// editors already filled.
void TF_ApuracaoReinfDetalhes::FormShow()
{
    TF_DetailGrid5::FormShow();
    binder_->setQuery(MainTable);
    {
        std::vector<forms::TLookupCombo::Entry> classificacoes;
        for (const auto& o : lista_.classificacoes())
            classificacoes.push_back({QString::fromStdString(o.codigo), QString::fromStdString(o.descricao)});
        // Filling the list must not pass for a choice by the user, which would reach the row
        // through the binder.
        const QSignalBlocker bloqueio(cmbClassificacao);
        cmbClassificacao->setEntries(classificacoes);
    }
    carregarListas();
    // A workflow left from an earlier showing is dropped, even for the same apuração, so the next
    // fluxo() starts from a new TReinfApuracao.
    fluxo_.reset();
    FReinf.reset();
    pgctrlApuracao->setCurrentWidget(tbParametros);
    binder_->load();
    aplicarSituacaoApuracao();
    atualizarSituacaoApuracao();
    atualizarPainelEventos();
    atualizarResumoEventos();
}

void TF_ApuracaoReinfDetalhes::closeEvent(QCloseEvent* event)
{
    if (ocupado_) {
        event->ignore();  // an operation with the authority finishes (or is interrupted) first
        return;
    }
    TF_DetailGrid5::closeEvent(event);
    // The engine objects are released only when the base class let the window close; if it
    // refused, the screen goes on with them.
    if (event->isAccepted()) {
        fluxo_.reset();
        FReinf.reset();
    }
}

// Derives from the chosen month what depends on it: the layout version and the month's text. It
// does nothing while the month is empty.
void TF_ApuracaoReinfDetalhes::competenciaAlterada()
{
    const Value inicio = MainTable->field("data_inicial");
    if (inicio.isNull())
        return;
    const db::DateTime d = inicio.asDateTime();
    // The month is stored by its first day at midnight: 17/08/2026 becomes 01/08/2026 00:00:00.
    // The list screen's check for a second apuração in the month receives this value.
    MainTable->setField("data_inicial", Value(db::DateTime{d.year, d.month, 1, 0, 0, 0}));
    MainTable->setField("VERSAO", Value(lista_.versao(d)));
    MainTable->setField("competencia", Value(ListaApuracoes::competencia(d)));
    // The fields were set in code, so the binder has to load again for the version label to show
    // the new value.
    binder_->load();
}

// Sets in two steps what can be edited: first the general lock by situation, then the taxpayer
// data. configurarDadosContribuinte() must come last, because habilitarEdicao() always disables
// cmbAmbiente and the second step decides whether to enable it. A situation outside the four codes
// leaves the general lock as it was.
void TF_ApuracaoReinfDetalhes::aplicarSituacaoApuracao()
{
    const std::string s = situacao();
    if (s == "FE" || s == "EV" || s == "PR")
        bloquearEdicao();
    else if (s == "AB")
        liberarEdicao();
    configurarDadosContribuinte();
}

void TF_ApuracaoReinfDetalhes::habilitarEdicao(bool pHabilitar)
{
    // Editors inside these containers are left alone, as configurarDadosContribuinte() governs
    // them by rules of its own. Of the editors bound in this screen, edtCompetencia is the one
    // with another parent.
    const QWidget* protegidos[] = {grpValidade, pnlParametros, grpContato, grpUltimaAlteracao};
    for (QWidget* w : binder_->editors()) {
        const QWidget* pai = w->parentWidget();
        if (std::find(std::begin(protegidos), std::end(protegidos), pai) == std::end(protegidos))
            w->setEnabled(pHabilitar);
    }
    cmbAmbiente->setEnabled(false);
    // btnFechar stays enabled even when editing is locked, because on a closed or sent apuração
    // the same button reopens it; atualizarPainelEventos() turns it off for PR.
    btnFechar->setEnabled(true);
    btnApurar->setEnabled(pHabilitar);
    btnAlterarContribuinte->setEnabled(pHabilitar);
}

void TF_ApuracaoReinfDetalhes::liberarEdicao()
{
    habilitarEdicao(true);
    // The month identifies the apuração within the company, so it can be chosen only until the new
    // row is posted.
    edtCompetencia->setEnabled(MainTable && MainTable->state() == db::EditableQuery::State::Insert);
}

void TF_ApuracaoReinfDetalhes::bloquearEdicao()
{
    habilitarEdicao(false);
}

void TF_ApuracaoReinfDetalhes::configurarDadosContribuinte()
{
    const ListaApuracoes::Permissoes p = lista_.permissoes(empresa(), idApuracao());
    btnAlterarContribuinte->setVisible(!p.primeiraTransmissaoPendente);
    // Two conditions must hold together: the apuração is open and the permissions read from the
    // database allow its taxpayer data to change. An open apuração can thus still show these
    // fields locked.
    const bool editavel = situacao() == "AB" && p.dadosEditaveis;
    for (QWidget* w : binder_->editors()) {
        const QWidget* pai = w->parentWidget();
        if (pai == pnlParametros || pai == grpContato || pai == grpUltimaAlteracao)
            w->setEnabled(editavel);
    }
    // The validity needs one more permission than the other taxpayer data, so it can be locked
    // while the contact fields beside it are open.
    edtValidadeInicio->setEnabled(editavel && p.validadeEditavel);
    edtValidadeFim->setEnabled(editavel && p.validadeEditavel);
    // The environment depends only on the first transmission being pending, not on the situation:
    // until then it may be chosen, and from then on it is fixed.
    cmbAmbiente->setEnabled(p.primeiraTransmissaoPendente);
}

void TF_ApuracaoReinfDetalhes::atualizarSituacaoApuracao()
{
    const std::string s = situacao();
    // A code that is not in kSituacoes leaves the label's earlier text in place, so a new
    // situation needs an entry there as well as a colour in CoresReinf.
    for (const auto& [codigo, texto] : kSituacoes)
        if (s == codigo)
            lblSituacao->setText(traduzir(texto));
    if (const auto cor = CoresReinf::situacaoApuracao(s)) {
        QPalette paleta = lblSituacao->palette();
        paleta.setColor(QPalette::Window, *cor);
        paleta.setColor(QPalette::WindowText, Qt::white);
        lblSituacao->setPalette(paleta);
        lblSituacao->setStyleSheet(QStringLiteral("font-weight: bold; padding: 4px 12px"));
    }
    btnConsultar->setEnabled(s == "PR" || s == "FE");
}

// Brings the closing tab in line with the row: buttons, last actions and the state of the events.
// The buttons also look at ocupado_, so a redraw during a long operation does not enable them.
void TF_ApuracaoReinfDetalhes::atualizarPainelEventos()
{
    if (!MainTable || !MainTable->isOpen())
        return;
    const std::string s = situacao();
    // Sending needs a closed apuração. In AB there is nothing closed to send, and in PR the answer
    // of the previous sending is still awaited.
    btnEnviar->setEnabled(s == "FE" && !ocupado_);
    btnFechar->setEnabled(s != "PR" && !ocupado_);
    // One button closes and reopens; its caption follows the same situations that btnFecharClick()
    // tests. In PR the caption is left as it was, since the button is disabled.
    if (s == "FE" || s == "EV")
        btnFechar->setText(tr("Reabrir"));
    else if (s == "AB")
        btnFechar->setText(tr("Fechar"));
    mostrarUltimasAcoes();
    if (MainTable->state() == db::EditableQuery::State::Insert)
        pnlEventos->aplicarSituacoes({});
    else
        pnlEventos->aplicarSituacoes(PainelEventos(db_).qrySituacaoEvento(idApuracao()));
    update();
}

void TF_ApuracaoReinfDetalhes::mostrarUltimasAcoes()
{
    // Gives the user, two spaces and the moment, as in "ANA  05/08/2026 14:30". The text is empty
    // when both fields are null, that is, when the action has not taken place.
    auto linha = [](const Value& usuario, const Value& data) {
        if (usuario.isNull() && data.isNull())
            return QString();
        return QString::fromStdString(usuario.asString()) + QStringLiteral("  ") +
               forms::DatasetModel::toVariant(data).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    };
    lblUltimoFechamento->setText(linha(MainTable->field("usuario_fechamento"), MainTable->field("data_fechamento")));
    lblUltimaTransmissao->setText(
        linha(MainTable->field("usuario_transmissao"), MainTable->field("data_transmissao")));
    lblUltimaApuracao->setText(linha(MainTable->field("usuario_apuracao"), MainTable->field("data_apuracao")));
}

void TF_ApuracaoReinfDetalhes::atualizarResumoEventos()
{
    grdEventosApuracao->setRowCount(0);
    // A new row has no events to count yet, so the table stays empty.
    if (MainTable->state() == db::EditableQuery::State::Insert)
        return;
    const auto contagem = ConsultaApuracao(db_).contagemPorTipo(idApuracao(), kTiposResumo);
    for (const std::string& tipo : kTiposResumo) {
        // at() throws when a type is missing, so this relies on contagemPorTipo() returning an
        // entry for every type asked for, with a total of 0 where there are no events.
        const auto& c = contagem.at(tipo);
        if (c.total == 0)
            continue;
        const int linha = grdEventosApuracao->rowCount();
        grdEventosApuracao->insertRow(linha);
        auto n = [&](const char* s) {
            const auto it = c.porSituacao.find(s);
            return it == c.porSituacao.end() ? 0 : it->second;
        };
        // The type's name gets a hyphen: "R2010" gives "R-" plus "2010". The total is the count's
        // own and not the sum of the three columns, so events in a state without a column still
        // appear in it.
        const QString valores[] = {QString::fromStdString("R-" + tipo.substr(1)), QString::number(n("NE")),
                                   QString::number(n("P")), QString::number(n("A")), QString::number(c.total)};
        for (int col = 0; col < 5; ++col) {
            auto* item = new QTableWidgetItem(valores[col]);
            item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            grdEventosApuracao->setItem(linha, col, item);
        }
    }
    grdEventosApuracao->resizeColumnsToContents();
}

// Refreshes a tab when it is entered, because work done on another tab may have changed what it
// shows.
void TF_ApuracaoReinfDetalhes::pgctrlApuracaoChange(int indice)
{
    QWidget* aba = pgctrlApuracao->widget(indice);
    if (!MainTable || !MainTable->isOpen())
        return;
    if (aba == tbFechamento) {
        atualizarPainelEventos();
    } else if (aba == tbParametros) {
        aplicarSituacaoApuracao();
    } else if (aba == tbApuracao) {
        // Once the R-2000 series is closed at the Receita (an authorised R-2099 not reopened) the month is not
        // computed again from here: it is reopened first.
        const bool nova = MainTable->state() == db::EditableQuery::State::Insert;
        // Called for its effect: it creates FReinf, which the next line uses directly. A new row
        // already has its id at this point, given when it was inserted.
        fluxo();
        pnlBotaoApurar->setVisible(nova || !FReinf->PossuiFechamentoAutrorizado());
        atualizarResumoEventos();
    }
}

// Makes sure the database holds what the screen shows before the engine, which works from the
// apuração's id, reads it. If a check on the post refuses the row, the exception leaves here and
// the caller's action does not start.
void TF_ApuracaoReinfDetalhes::gravarLinha()
{
    const auto estado = MainTable->state();
    if (estado == db::EditableQuery::State::Insert || estado == db::EditableQuery::State::Edit) {
        ExecutaOnExit();
        MainTable->post();
    }
    // Changes can also be pending from an earlier post, so this is tested even when the row was
    // not being edited.
    if (!MainTable->pendingChanges().empty())
        MainTable->applyUpdates();
}

void TF_ApuracaoReinfDetalhes::relerLinha()
{
    // The id is kept before the query is closed, since the current row is lost with it. Reopening
    // reads what the engine wrote; the row is then found by key, because its position may have
    // changed.
    const double id = idApuracao();
    MainTable->close();
    MainTable->open();
    const int coluna = MainTable->fieldIndex("id_reinf_apuracao");
    for (std::size_t i = 0; i < MainTable->recordCount(); ++i)
        if (MainTable->value(i, static_cast<std::size_t>(coluna)).asDouble() == id) {
            MainTable->moveTo(i);
            break;
        }
    binder_->load();
    mostrarUltimasAcoes();
}

void TF_ApuracaoReinfDetalhes::reapresentar()
{
    // The row is read first because the four steps after it take the situation, the dates or the
    // id from it.
    relerLinha();
    aplicarSituacaoApuracao();
    atualizarSituacaoApuracao();
    atualizarPainelEventos();
    atualizarResumoEventos();
}

// Saves the taxpayer data and stamps the row with the user and the moment of the change. Nothing
// is transmitted here: as the button's tooltip says, the saved data are sent later.
void TF_ApuracaoReinfDetalhes::btnAlterarContribuinteClick()
{
    if (forms::MessageService::instance().show(
            this, QMessageBox::Question, tr("Salvar dados contribuinte"),
            tr("ATENÇÃO!  Este processo atualizará as informações do contribuinte do Reinf na Receita. Deseja "
               "continuar?"),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    btnAlterarContribuinte->setEnabled(false);
    const AoTerminar fim(this, [this] { btnAlterarContribuinte->setEnabled(true); });
    gravarLinha();
    // gravarLinha() has already posted the user's edits, so the row is put into edit again for the
    // stamp. User and time are asked of the database and not of the workstation, so stamps from
    // different machines can be compared.
    MainTable->edit();
    MainTable->setField("USUARIO_ALTERACAO", Value(db::SharedRoutines::DatabaseUser(db_)));
    MainTable->setField("DATA_ALTERACAO", Value(db::SharedRoutines::ServerDateTime(db_)));
    MainTable->post();
    binder_->load();
    configurarDadosContribuinte();
}

// Runs a long engine call on the screen's own thread. The window stays alive because the callbacks
// handed to passo process pending events, which also means that clicks arrive in the middle of the
// work; ocupado_ and the disabled buttons keep a second action from starting, and closeEvent()
// refuses to close the window.
void TF_ApuracaoReinfDetalhes::executarLongo(const QString& titulo,
                                             const std::function<void(const ApuracaoWorkflow::Andamento&)>& passo)
{
    if (ocupado_)
        return;
    ocupado_ = true;
    cancelarPedido_ = false;
    QWidget* acoes[] = {btnFechar, btnEnviar, btnApurar, btnProtocolo, B_Grava, B_Novo, B_Sair, pnlEventos};
    for (QWidget* w : acoes)
        w->setEnabled(false);
    lblAndamento->setText(titulo);
    // A range of 0 to 0 shows a moving bar with no percentage, until the first progress call gives
    // a total.
    prbAndamento->setRange(0, 0);
    pnlAndamento->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Lets the strip and the disabled buttons be painted before the work takes the thread.
    QApplication::processEvents();
    struct Fim {
        TF_ApuracaoReinfDetalhes* t;
        QWidget** acoes;
        std::size_t n;
        // Undoes the busy state on return and on exception alike. The buttons are simply enabled
        // here; the caller's AoTerminar runs later and sets them by situation, and by then
        // ocupado_ is already false, as atualizarPainelEventos() needs.
        ~Fim()
        {
            QApplication::restoreOverrideCursor();
            t->pnlAndamento->hide();
            t->ocupado_ = false;
            for (std::size_t i = 0; i < n; ++i)
                acoes[i]->setEnabled(true);
        }
    } fim{this, acoes, std::size(acoes)};
    ApuracaoWorkflow::Andamento andamento;
    andamento.progresso = [this, titulo](int atual, int total, const std::string& rotulo) {
        // The maximum is kept at 1 or more, because a total of 0 would give the range 0 to 0 and
        // bring the moving bar back. The value is capped too: 5 of 3 is drawn as 3.
        prbAndamento->setRange(0, std::max(total, 1));
        prbAndamento->setValue(std::min(atual, std::max(total, 1)));
        lblAndamento->setText(tr("%1: evento %2 de %3 (%4)")
                                  .arg(titulo)
                                  .arg(atual)
                                  .arg(total)
                                  .arg(QString::fromStdString(rotulo)));
        QApplication::processEvents();
    };
    andamento.cancelar = [this] {
        // The click on "Interromper" is still waiting in the event queue; it must be processed
        // before the flag is read, or the request would be seen only at a later step.
        QApplication::processEvents();
        return cancelarPedido_;
    };
    passo(andamento);
}

// Joins into one message the events that need attention, the service's notices and a note when the
// operation was interrupted. If there is none of these, no message is shown, so a run without
// problems ends in silence.
void TF_ApuracaoReinfDetalhes::mostrarResumo(const ResumoTransmissao& resumo, const QString& titulo)
{
    QStringList linhas;
    for (const auto& r : resumo.resultados) {
        const QString desfecho = textoDesfecho(r.desfecho);
        if (desfecho.isEmpty())
            continue;
        // The three values go in by a single arg() call, which replaces the places at once, so a
        // "%1" inside a value is not taken for a place to fill.
        linhas << tr("Evento %1 (%2) %3:")
                      .arg(QString::fromStdString(Value(r.idEvento).asString()), QString::fromStdString(r.tipoEvento),
                           desfecho);
        // The event's messages are indented under it, with the code in front when there is one:
        // code "X1" and text "abc" give "  X1 - abc".
        for (const auto& m : r.mensagens)
            linhas << QStringLiteral("  ") + QString::fromStdString(m.codigo.empty() ? m.descricao
                                                                                      : m.codigo + " - " + m.descricao);
    }
    QStringList avisos;
    for (const auto& a : resumo.avisos)
        if (!avisos.contains(QString::fromStdString(a)))
            avisos << QString::fromStdString(a);
    if (resumo.cancelada)
        linhas << tr("Operação interrompida a pedido entre dois eventos; o que foi feito está registrado.");
    if (linhas.isEmpty() && avisos.isEmpty())
        return;
    QString texto = linhas.join(QLatin1Char('\n'));
    for (const QString& a : avisos)
        texto += (texto.isEmpty() ? QString() : QStringLiteral("\n\n")) + tr("Aviso do serviço da Receita: %1").arg(a);
    // The icon is a warning as soon as there is a line about an event or an interruption; notices
    // alone count as information.
    forms::MessageService::instance().show(this, linhas.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                                           titulo, texto, QMessageBox::Ok);
}

void TF_ApuracaoReinfDetalhes::btnApurarClick()
{
    if (ocupado_)
        return;
    if (forms::MessageService::instance().show(this, QMessageBox::Question, tr("Apurar Reinf"),
                                               tr("Deseja apurar todas as informações do período?"),
                                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        aplicarSituacaoApuracao();
        return;
    }
    // Declared before gravarLinha(), so the screen is read again even if the save is refused or
    // the computation fails.
    const AoTerminar fim(this, [this] { reapresentar(); });
    gravarLinha();
    // The step makes no use of the Andamento it is given, so the bar keeps moving without a count
    // until apurar() returns.
    executarLongo(tr("Apurando"), [this](const ApuracaoWorkflow::Andamento&) { fluxo().apurar(kFamiliasApuradas); });
}

void TF_ApuracaoReinfDetalhes::btnFecharClick()
{
    if (ocupado_)
        return;
    const AoTerminar fim(this, [this] { reapresentar(); });
    gravarLinha();
    // The situation is read after the save and decides between closing (AB) and reopening (FE,
    // EV); in PR neither branch runs.
    const std::string s = situacao();
    try {
        if (s == "AB") {
            executarLongo(tr("Fechando"), [this](const ApuracaoWorkflow::Andamento&) { fluxo().fechar(); });
        } else if (s == "FE" || s == "EV") {
            // The first call goes without consent. Only when the engine answers
            // ConfirmacaoNecessaria is the user asked, and the reopening then runs as a long
            // operation with consent given. With any other answer there is nothing more to ask.
            auto resultado = fluxo().reabrir(false);
            if (resultado.estado == ApuracaoWorkflow::Reabertura::ConfirmacaoNecessaria) {
                if (forms::MessageService::instance().show(this, QMessageBox::Question, tr("Reabrir Reinf"),
                                                           tr(ApuracaoWorkflow::perguntaReabertura()),
                                                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                    return;
                executarLongo(tr("Reabrindo"), [&](const ApuracaoWorkflow::Andamento& andamento) {
                    resultado = fluxo().reabrir(true, andamento);
                });
                mostrarResumo(resultado.resumo, tr("Reabrir Reinf"));
            }
        }
    } catch (const std::exception& e) {
        // db::Abort means that the action was stopped on purpose and the user already told, as in
        // the list screen's checks, so it goes on to the caller without this message. Other errors
        // are shown here, before fim redraws the screen.
        if (dynamic_cast<const db::Abort*>(&e))
            throw;
        forms::MessageService::instance().show(this, QMessageBox::Critical, tr("Apuração Reinf"),
                                               tr("Atenção!") + QLatin1Char('\n') + QString::fromUtf8(e.what()),
                                               QMessageBox::Ok);
    }
}

void TF_ApuracaoReinfDetalhes::btnEnviarClick()
{
    if (ocupado_)
        return;
    if (forms::MessageService::instance().show(this, QMessageBox::Question, tr("Enviar Apuração"),
                                               tr("Deseja enviar o Reinf para a Receita?"),
                                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Created after the question, so that answering "No" leaves the screen and any unsaved edits
    // as they are.
    const AoTerminar fim(this, [this] { reapresentar(); });
    gravarLinha();
    ResumoTransmissao resumo;
    executarLongo(tr("Enviando"), [&](const ApuracaoWorkflow::Andamento& andamento) { resumo = fluxo().enviar(andamento); });
    mostrarResumo(resumo, tr("Enviar Apuração"));
    // The pending events are counted after the sending. While some are still being processed and
    // the situation is still FE, the closing events have not gone out, and the message tells the
    // user to query and send again.
    const ApuracaoWorkflow::Pendencias p = fluxo().pendencias();
    if (p.emProcessamento > 0 && resumo.situacao == "FE")
        forms::MessageService::instance().show(
            this, QMessageBox::Information, tr("Enviar Apuração"),
            tr("%n evento(s) ainda em processamento na Receita; os fechamentos são enviados somente depois que todos "
               "estiverem autorizados. Consulte-os pelos links \"consultar\" e envie de novo.",
               nullptr, p.emProcessamento),
            QMessageBox::Ok);
}

void TF_ApuracaoReinfDetalhes::btnConsultarClick()
{
    if (ocupado_)
        return;
    // The answers to a query can change the apuração's situation in the database, so the row is
    // read again at the end even if the query fails halfway.
    const AoTerminar fim(this, [this] { reapresentar(); });
    gravarLinha();
    ResumoTransmissao resumo;
    executarLongo(tr("Consultando"), [&](const ApuracaoWorkflow::Andamento& andamento) { resumo = fluxo().consultar(andamento); });
    mostrarResumo(resumo, tr("Consultar Fechamento"));
}

void TF_ApuracaoReinfDetalhes::consultarEventosPorTipo(EnumTipoEvento pTipoEvento)
{
    if (ocupado_ || pTipoEvento == EnumTipoEvento::teR2099)
        return;
    const std::string tipo = PainelEventos::tipoEventoStr(pTipoEvento);
    const AoTerminar fim(this, [this] { reapresentar(); });
    // A type without a name has nothing to query, and the row is not saved for it; fim still
    // redraws the screen on this return.
    if (tipo.empty())
        return;
    gravarLinha();
    ResumoTransmissao resumo;
    executarLongo(tr("Consultando"), [&](const ApuracaoWorkflow::Andamento& andamento) {
        // The type's name limits the query to events of that type; btnConsultarClick() calls the
        // same method without it.
        resumo = fluxo().consultar(andamento, tipo);
    });
    mostrarResumo(resumo, tr("Consultar Eventos"));
}

void TF_ApuracaoReinfDetalhes::exibirRetornos(EnumTipoEvento pTipoEvento)
{
    // The returns are shown in a modal window that lives for the length of this call and works by
    // the apuração's id, not on the row being edited.
    TF_ReinfRetorno retorno(this, pTipoEvento, idApuracao(), db_);
    retorno.exec();
}

void TF_ApuracaoReinfDetalhes::btnProtocoloClick()
{
    // A null field becomes an empty text here, and an invalid date in the lambda below, which is
    // how Cabecalho marks a closing or a transmission that has not happened.
    auto texto = [this](const char* campo) {
        const Value v = MainTable->field(campo);
        return v.isNull() ? QString() : forms::DatasetModel::displayText(v);
    };
    auto data = [this](const char* campo) {
        const Value v = MainTable->field(campo);
        return v.isNull() ? QDateTime() : forms::DatasetModel::toVariant(v).toDateTime();
    };
    RptProtocolos::Cabecalho cabecalho;
    cabecalho.empresa = texto("razao_social");
    cabecalho.periodo = texto("competencia");
    cabecalho.usuarioFechamento = texto("usuario_fechamento");
    cabecalho.dataFechamento = data("data_fechamento");
    cabecalho.dataTransmissao = data("data_transmissao");
    // The header comes from the row on the screen, while the protocols are read from the database
    // by id. The row is not saved first, since printing changes nothing.
    RptProtocolos::mostrar(this, db_, idApuracao(), cabecalho);
}

}  // namespace kalvo::reinf::screens
