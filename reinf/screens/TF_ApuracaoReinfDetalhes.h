#pragma once
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "db/DateTime.h"
#include "forms/TF_DetailGrid5.h"
#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ListaApuracoes.h"
#include "reinf/engine/U_ReinfConstants.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace kalvo::forms {
class FieldBinder;
class TDocumentEdit;
class TLookupCombo;
class TMonthEdit;
}  // namespace kalvo::forms

namespace kalvo::reinf {
class TReinfApuracao;
}

namespace kalvo::reinf::screens {

class TPainelEventos;

// "Apuração Reinf Detalhes": one apuração (the current row of the list's MainTable, borrowed through
// NovoRegistro/AlteraRegistro/ExcluiRegistro) reviewed, computed, closed, sent and tracked.
//
// The header shows the company, the competência (editable only on a new apuração), the layout version and the
// situation banner. "Dados do Contribuinte" edits the taxpayer data of the R-1000 within what the situation and
// the server package allow; "Apuração" computes the month; "Fechamento" shows the event tiles and closes,
// reopens, sends and consults through the engine's workflow (ApuracaoWorkflow), which holds every rule and
// writes the apuração's situation; the screen saves the user's changes before each action and reads the row
// again after it. Long operations show their progress (event n of m) in the status area with a cancel button
// and cannot be started twice. Errors are shown in the user's words; nothing half-done is left by a failed
// closing or computation (the engine's transactions).
// The database is borrowed and must outlive the screen.
class TF_ApuracaoReinfDetalhes : public forms::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoReinfDetalhes(db::Database& database, QWidget* parent = nullptr);
    ~TF_ApuracaoReinfDetalhes() override;

    void FormShow() override;

    // Editing rules by situation.
    void aplicarSituacaoApuracao();
    void habilitarEdicao(bool pHabilitar);
    void liberarEdicao();
    void bloquearEdicao();
    void configurarDadosContribuinte();
    void atualizarSituacaoApuracao();
    void atualizarPainelEventos();

    // Actions (the buttons' handlers).
    void btnAlterarContribuinteClick();
    void btnApurarClick();
    void btnFecharClick();
    void btnEnviarClick();
    void btnProtocoloClick();
    void btnConsultarClick();
    void exibirRetornos(EnumTipoEvento pTipoEvento);
    void consultarEventosPorTipo(EnumTipoEvento pTipoEvento);

    // The apuração's situation as the row holds it ("AB", "FE", "EV", "PR").
    std::string situacao() const;
    // Whether a long operation is running.
    bool ocupado() const { return ocupado_; }

    // Header.
    QWidget* pnlTop = nullptr;
    QLabel* lblRazaoSocial = nullptr;
    forms::TMonthEdit* edtCompetencia = nullptr;
    QLabel* lblVersao = nullptr;
    QLabel* lblSituacao = nullptr;
    QTabWidget* pgctrlApuracao = nullptr;
    QWidget* tbParametros = nullptr;
    QWidget* tbApuracao = nullptr;
    QWidget* tbFechamento = nullptr;
    // Taxpayer data.
    QWidget* pnlParametros = nullptr;
    forms::TLookupCombo* cmbAmbiente = nullptr;
    forms::TLookupCombo* cmbClassificacao = nullptr;
    forms::TLookupCombo* cmbObrigaECD = nullptr;
    forms::TLookupCombo* cmbDesoneraFolha = nullptr;
    forms::TLookupCombo* cmbAcordoMulta = nullptr;
    forms::TLookupCombo* cmbSituacaoPJ = nullptr;
    QGroupBox* grpValidade = nullptr;
    forms::TMonthEdit* edtValidadeInicio = nullptr;
    forms::TMonthEdit* edtValidadeFim = nullptr;
    QGroupBox* grpContato = nullptr;
    QLineEdit* edtContatoNome = nullptr;
    forms::TDocumentEdit* edtContatoCPF = nullptr;
    forms::TDocumentEdit* edtContatoTelFixo = nullptr;
    forms::TDocumentEdit* edtContatoTelCelular = nullptr;
    QLineEdit* edtContatoEmail = nullptr;
    QGroupBox* grpUltimaAlteracao = nullptr;
    QPushButton* btnAlterarContribuinte = nullptr;
    // Computation.
    QWidget* pnlBotaoApurar = nullptr;
    QPushButton* btnApurar = nullptr;
    QTableWidget* grdEventosApuracao = nullptr;
    // Closing and sending.
    TPainelEventos* pnlEventos = nullptr;
    QPushButton* btnFechar = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnProtocolo = nullptr;
    QToolButton* btnConsultar = nullptr;
    // Status area of long operations.
    QWidget* pnlAndamento = nullptr;
    QLabel* lblAndamento = nullptr;
    QProgressBar* prbAndamento = nullptr;
    QPushButton* btnCancelarAndamento = nullptr;

protected:
    void retranslateUi() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void montarCabecalho();
    void montarParametros();
    void montarApuracao();
    void montarFechamento();
    void montarAndamento();
    void carregarListas();
    void pgctrlApuracaoChange(int indice);
    void competenciaAlterada();
    void atualizarResumoEventos();
    // The user and time of the last computation, closing and sending.
    void mostrarUltimasAcoes();
    // The row as the database holds it now (after the engine wrote it); the current row stays the same apuração.
    void relerLinha();
    // After an action: the row read again, the editing rules, the banner, the tiles and the computed events.
    void reapresentar();
    // Saves what the user typed (the row is posted and written) before an action.
    void gravarLinha();
    ApuracaoWorkflow& fluxo();
    // Runs a long operation: the status area shows its progress, the action buttons are off, the window keeps
    // painting; a second start while one runs is ignored.
    void executarLongo(const QString& titulo, const std::function<void(const ApuracaoWorkflow::Andamento&)>& passo);
    // What the user must know of an operation with the authority (rejections, refusals, notices).
    void mostrarResumo(const ResumoTransmissao& resumo, const QString& titulo);
    int empresa() const;
    double idApuracao() const;

    db::Database& db_;
    ListaApuracoes lista_;
    forms::FieldBinder* binder_ = nullptr;
    std::unique_ptr<TReinfApuracao> FReinf;
    std::unique_ptr<ApuracaoWorkflow> fluxo_;
    bool ocupado_ = false;
    bool cancelarPedido_ = false;
    QLabel* lblUltimaApuracao = nullptr;
    QLabel* lblUltimoFechamento = nullptr;
    QLabel* lblUltimaTransmissao = nullptr;
    QLabel* lblUsuarioAlteracao = nullptr;
    QLabel* lblDataAlteracao = nullptr;
    QLabel* lblEmpresaTitulo = nullptr;
    QLabel* lblCompetenciaTitulo = nullptr;
    QLabel* lblVersaoTitulo = nullptr;
    // A caption kept with its source text, set again when the language changes (a tab when aba >= 0).
    struct Rotulo {
        QPointer<QObject> alvo;
        const char* texto;
        int aba = -1;
    };
    std::vector<Rotulo> rotulos_;
};

}  // namespace kalvo::reinf::screens
