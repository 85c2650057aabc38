// The apuração list and details screens driven through their widgets on the demo database, with reinf-sim
// answering over TLS: creating, checking and deleting apurações, the editing rules, and a whole month from the
// computation to "Enviado" with the mouse and the keyboard.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "db/Query.h"
#include "db/Value.h"
#include "forms/DatasetModel.h"
#include "forms/TDocumentEdit.h"
#include "forms/TLookupCombo.h"
#include "forms/TMemTable.h"
#include "forms/TMonthEdit.h"
#include "reinf/engine/ListaApuracoes.h"
#include "reinf/screens/TF_ApuracaoReinf.h"
#include "reinf/screens/TF_ApuracaoReinfDetalhes.h"
#include "reinf/screens/TF_ReinfRetorno.h"
#include "reinf/screens/TPainelEventos.h"
#include "tests/screens/ScreensFixture.h"

namespace kalvo::test {
namespace {

using reinf::screens::TF_ApuracaoReinf;
using reinf::screens::TF_ApuracaoReinfDetalhes;

// Runs `acao` on the details screen once it is shown modally, then closes it (without saving when it is still
// open), so the modal call that opened it returns.
void naTelaDeDetalhes(std::function<void(TF_ApuracaoReinfDetalhes&)> acao)
{
    QTimer::singleShot(0, [acao] {
        TF_ApuracaoReinfDetalhes* tela = nullptr;
        for (int i = 0; i < 500 && !tela; ++i) {
            tela = qobject_cast<TF_ApuracaoReinfDetalhes*>(QApplication::activeModalWidget());
            if (!tela)
                QTest::qWait(10);
        }
        if (!tela) {
            ADD_FAILURE() << "a tela de detalhes não abriu";
            return;
        }
        acao(*tela);
        if (tela->isVisible())
            tela->reject();
    });
}

void clicar(QAbstractButton* botao)
{
    ASSERT_NE(botao, nullptr);
    ASSERT_TRUE(botao->isEnabled()) << botao->objectName().toStdString();
    QTest::mouseClick(botao, Qt::LeftButton);
    ScreensFixture::processar();
}

QString textoCelula(QTableView* grade, int linha, const char* campo)
{
    auto* modelo = qobject_cast<forms::DatasetModel*>(grade->model());
    return modelo->index(linha, modelo->columnOf(QString::fromLatin1(campo))).data().toString();
}

class TelasApuracaoTest : public ScreensFixture {
protected:
    int apuracoesDaEmpresa(int empresa)
    {
        return static_cast<int>(
            banco()
                .execute("SELECT COUNT(*) FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = :e",
                         {{"e", db::Value(empresa)}})
                .rows.at(0)
                .at(0)
                .asInt64());
    }
    bool houveMensagem(const QString& texto) const
    {
        for (const auto& m : mensagens)
            if (m.text == texto)
                return true;
        return false;
    }
    // Some message shown holds the text.
    bool mensagemCom(const QString& trecho) const
    {
        for (const auto& m : mensagens)
            if (m.text.contains(trecho))
                return true;
        return false;
    }
    // Item 3 of the demo (invoice 5003 of provider 103): its retention as keyed in the ERP.
    void retencaoDoItem3(double valor)
    {
        banco().execute("UPDATE kalvo_mat.item_entrada SET prev_retencao_principal = :v WHERE sequencial_item_entrada = 3",
                        {{"v", db::Value(valor)}});
    }
    double eventoDoItem3()
    {
        return banco()
            .execute("SELECT MAX(id_reinf_evento) FROM kalvo_fis.reinf_servicos_tomados WHERE sequencial_item_entrada = 3")
            .rows.at(0)
            .at(0)
            .asDouble();
    }
    // The details screen of the demo month, from the list (the list is shown by the caller).
    void abrirDetalhesDoMes(TF_ApuracaoReinf& lista, std::function<void(TF_ApuracaoReinfDetalhes&)> acao)
    {
        lista.grdPrincipal->selectRow(0);
        naTelaDeDetalhes(std::move(acao));
        clicar(lista.B_Altera);
    }
};

// Runs `acao` on the returns viewer once it is shown modally over the details screen, then closes it.
void naTelaDeRetornos(std::function<void(reinf::screens::TF_ReinfRetorno&)> acao)
{
    QTimer::singleShot(0, [acao] {
        reinf::screens::TF_ReinfRetorno* tela = nullptr;
        for (int i = 0; i < 500 && !tela; ++i) {
            tela = qobject_cast<reinf::screens::TF_ReinfRetorno*>(QApplication::activeModalWidget());
            if (!tela)
                QTest::qWait(10);
        }
        if (!tela) {
            ADD_FAILURE() << "o visualizador de retornos não abriu";
            return;
        }
        acao(*tela);
        tela->close();
    });
}

TEST_P(TelasApuracaoTest, ListaCriaRecusaEExcluiApuracoes)
{
    abrir();
    TF_ApuracaoReinf lista(banco());
    lista.show();
    processar();

    const auto empresas = reinf::ListaApuracoes(banco()).empresas();
    ASSERT_FALSE(empresas.empty());
    EXPECT_EQ(lista.cmbEmpresa->count(), static_cast<int>(empresas.size()));
    EXPECT_EQ(lista.empresaAtual(), empresas.front().codigo);
    EXPECT_EQ(lista.grdPrincipal->model()->rowCount(), apuracoesDaEmpresa(empresas.front().codigo));
    EXPECT_EQ(textoCelula(lista.grdPrincipal, 0, "COMPETENCIA"), QStringLiteral("Agosto/2026"));
    EXPECT_EQ(textoCelula(lista.grdPrincipal, 0, "SITUACAO_DESC"), QStringLiteral("Aberto"));

    // A company without apurações: an empty list, and a new row gets the first-apuração defaults.
    lista.cmbEmpresa->setKey(4);
    processar();
    EXPECT_EQ(lista.grdPrincipal->model()->rowCount(), 0);
    naTelaDeDetalhes([&](TF_ApuracaoReinfDetalhes& d) {
        EXPECT_EQ(d.cmbAmbiente->key().toInt(), 0);
        EXPECT_EQ(d.cmbClassificacao->key().toString(), QStringLiteral("06"));
        EXPECT_EQ(d.cmbObrigaECD->key().toInt(), 0);
        EXPECT_TRUE(d.edtContatoNome->text().isEmpty());
        EXPECT_EQ(d.edtValidadeFim->date(), QDate(2099, 12, 1));
        EXPECT_EQ(d.edtValidadeInicio->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        EXPECT_TRUE(d.edtCompetencia->isEnabled());
        EXPECT_EQ(d.lblSituacao->text(), QStringLiteral("Aberto"));
    });
    clicar(lista.B_Novo);
    EXPECT_EQ(apuracoesDaEmpresa(4), 0) << "closed without saving";

    // The head office: the new row copies the latest apuração; no month and a taken month are refused.
    lista.cmbEmpresa->setKey(1);
    processar();
    naTelaDeDetalhes([&](TF_ApuracaoReinfDetalhes& d) {
        EXPECT_EQ(d.cmbAmbiente->key().toInt(), 1);
        EXPECT_EQ(d.edtContatoNome->text(), QStringLiteral("Carlos Eduardo Lima"));
        EXPECT_EQ(d.edtContatoCPF->value(), QStringLiteral("61937485200"));
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        EXPECT_TRUE(houveMensagem(QStringLiteral("Não foi informado o período da apuração.")));
        EXPECT_TRUE(d.isVisible()) << "the screen keeps the user's input";
        d.edtCompetencia->setDate(QDate(2026, 8, 15));
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        EXPECT_TRUE(houveMensagem(
            QStringLiteral("Já existe uma apuração cadastrada no período informado. Altere a competencia da apuração")));
        EXPECT_TRUE(d.isVisible());
        d.edtCompetencia->setDate(QDate(2026, 9, 20));
        EXPECT_EQ(d.lblVersao->text().toStdString(), reinf::ListaApuracoes(banco()).versao({2026, 9, 1, 0, 0, 0}));
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible()) << "saved and closed";
    });
    clicar(lista.B_Novo);
    EXPECT_TRUE(erros.empty()) << erros.front();
    const auto r = banco().execute("SELECT situacao, ambiente, contato_nome, data_inicial FROM kalvo_fis.reinf_apuracao "
                                   "WHERE codigo_empresa = 1 ORDER BY data_inicial DESC");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0].asString(), "AB");
    EXPECT_EQ(r.rows[0][1].asInt64(), 1);
    EXPECT_EQ(r.rows[0][2].asString(), "Carlos Eduardo Lima");
    EXPECT_EQ(r.rows[0][3].asDateTime().date(), (db::DateTime{2026, 9, 1, 0, 0, 0}));
    ASSERT_EQ(lista.grdPrincipal->model()->rowCount(), 2);
    EXPECT_EQ(textoCelula(lista.grdPrincipal, 0, "COMPETENCIA"), QStringLiteral("Setembro/2026"));

    // Deleting asks first; No keeps the row, Yes removes only the apuração row.
    lista.grdPrincipal->selectRow(0);
    respostas.push_back(QMessageBox::No);
    clicar(lista.B_Exclui);
    EXPECT_EQ(apuracoesDaEmpresa(1), 2);
    EXPECT_TRUE(houveMensagem(QStringLiteral("Deseja excluir registro?")));
    clicar(lista.B_Exclui);
    EXPECT_EQ(apuracoesDaEmpresa(1), 1);
    EXPECT_EQ(lista.grdPrincipal->model()->rowCount(), 1);
    EXPECT_EQ(textoCelula(lista.grdPrincipal, 0, "COMPETENCIA"), QStringLiteral("Agosto/2026"));
}

TEST_P(TelasApuracaoTest, MesCompletoAteEnviadoPelasTelas)
{
    abrir({"--atraso-processamento-ms", "0"});
    TF_ApuracaoReinf lista(banco());
    lista.resize(1280, 800);
    lista.show();
    processar();
    ASSERT_EQ(textoCelula(lista.grdPrincipal, 0, "COMPETENCIA"), QStringLiteral("Agosto/2026"));
    lista.grdPrincipal->selectRow(0);

    naTelaDeDetalhes([&](TF_ApuracaoReinfDetalhes& d) {
        d.resize(1280, 800);
        // An open apuração: the taxpayer data may change, the month of a stored apuração may not.
        EXPECT_FALSE(d.edtCompetencia->isEnabled());
        EXPECT_TRUE(d.edtContatoNome->isEnabled());
        EXPECT_EQ(d.edtContatoEmail->text(), QStringLiteral("carlos.lima@serraazul.example"));
        // Typed upper case becomes lower case.
        d.edtContatoEmail->clear();
        QTest::keyClicks(d.edtContatoEmail, QStringLiteral("Fiscal@SerraAzul.example"));
        EXPECT_EQ(d.edtContatoEmail->text(), QStringLiteral("fiscal@serraazul.example"));

        // Keyboard: Alt+P opens the computation tab, Alt+A computes (answered Yes).
        QApplication::setActiveWindow(&d);
        QTest::keyClick(&d, Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(d.pgctrlApuracao->currentWidget(), d.tbApuracao);
        // A mnemonic clicks its button after the button's short press animation.
        QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
        QTest::qWait(300);
        processar();
        EXPECT_GT(d.grdEventosApuracao->rowCount(), 0) << "the computed events are listed";
        EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("lblUltimaApuracao"))->text().isEmpty());

        d.pgctrlApuracao->setCurrentWidget(d.tbFechamento);
        processar();
        EXPECT_EQ(d.btnFechar->text(), QStringLiteral("Fechar"));
        EXPECT_FALSE(d.btnEnviar->isEnabled());
        clicar(d.btnFechar);
        EXPECT_EQ(d.situacao(), "FE");
        EXPECT_EQ(d.lblSituacao->text(), QStringLiteral("Fechado"));
        EXPECT_EQ(d.btnFechar->text(), QStringLiteral("Reabrir"));
        EXPECT_FALSE(d.edtContatoNome->isEnabled()) << "a closed apuração is locked";
        // The taxpayer's first R-1000 is still to be sent: the environment may change, there is nothing to alter.
        EXPECT_TRUE(d.cmbAmbiente->isEnabled());
        EXPECT_TRUE(d.btnAlterarContribuinte->isHidden());
        capturar(d, QStringLiteral("detalhes_fechado_pt"));

        clicar(d.btnEnviar);
        EXPECT_TRUE(d.situacao() == "EV" || d.situacao() == "PR") << d.situacao();
        if (d.situacao() == "PR") {
            clicar(d.btnConsultar);
        }
        EXPECT_EQ(d.situacao(), "EV");
        EXPECT_EQ(d.lblSituacao->text(), QStringLiteral("Enviado"));
        EXPECT_FALSE(d.cmbAmbiente->isEnabled()) << "the R-1000 went: the environment is fixed";
        EXPECT_FALSE(d.btnAlterarContribuinte->isHidden());
        d.pgctrlApuracao->setCurrentWidget(d.tbApuracao);
        EXPECT_TRUE(d.pnlBotaoApurar->isHidden()) << "the closed series is not computed again";
        d.pgctrlApuracao->setCurrentWidget(d.tbFechamento);
        EXPECT_FALSE(d.btnEnviar->isEnabled());
        auto* r2010 = d.pnlEventos->findChild<QWidget*>(QStringLiteral("pnlR2010"));
        ASSERT_NE(r2010, nullptr);
        capturar(d, QStringLiteral("detalhes_enviado_pt"));
        QTest::mouseClick(d.B_Sair, Qt::LeftButton);
    });
    clicar(lista.B_Altera);
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? "" : erros.front());
    EXPECT_EQ(situacaoApuracao(apuracaoDemo()), "EV");
    esperarTudoAutorizado(apuracaoDemo());
    EXPECT_EQ(duplicadosNoSimulador(), "");
    EXPECT_EQ(textoCelula(lista.grdPrincipal, 0, "SITUACAO_DESC"), QStringLiteral("Enviado"));
    const auto e = banco().execute("SELECT contato_email FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id",
                                   {{"id", db::Value(apuracaoDemo())}});
    EXPECT_EQ(e.rows.at(0).at(0).asString(), "fiscal@serraazul.example") << "the change was saved before closing";
    // The authority's times (with their offset) are recorded in this machine's time, as the closing time is.
    const auto datas = banco().execute("SELECT data_fechamento, data_transmissao FROM kalvo_fis.reinf_apuracao "
                                       "WHERE id_reinf_apuracao = :id", {{"id", db::Value(apuracaoDemo())}});
    EXPECT_LE(datas.rows.at(0).at(0).asDateTime().toString().substr(0, 13),
              datas.rows.at(0).at(1).asDateTime().toString().substr(0, 13))
        << "closed " << datas.rows.at(0).at(0).asDateTime().toString() << ", sent "
        << datas.rows.at(0).at(1).asDateTime().toString();
}

TEST_P(TelasApuracaoTest, EventoRejeitadoVistoNoTileENoRetornoCorrigidoEReenviado)
{
    abrir({"--atraso-processamento-ms", "0"});
    // The invoice was keyed with the wrong retention (1500.00 instead of 11 % of 15000.00).
    retencaoDoItem3(1500.00);
    const std::string chave = db::Value(apuracaoDemo()).asString();
    cliOk({"apurar", chave});
    cliOk({"fechar", chave});
    const double rejeitado = eventoDoItem3();
    reinf::simtest::controle(sim_->porta(), "falha=rejeitar-evento&evento=" + db::Value(rejeitado).asString());

    TF_ApuracaoReinf lista(banco());
    lista.show();
    processar();
    abrirDetalhesDoMes(lista, [&](TF_ApuracaoReinfDetalhes& d) {
        d.pgctrlApuracao->setCurrentWidget(d.tbFechamento);
        clicar(d.btnEnviar);
        // The user is told which event the authority rejected and why; the month stays closed.
        EXPECT_TRUE(mensagemCom(QStringLiteral("rejeitado")));
        EXPECT_TRUE(mensagemCom(QStringLiteral("MS1099 - Evento rejeitado pelo simulador (falha programada).")));
        EXPECT_EQ(d.situacao(), "FE");
        auto* erros2010 = d.findChild<QLabel*>(QStringLiteral("lblErro2010"));
        ASSERT_NE(erros2010, nullptr);
        EXPECT_TRUE(erros2010->isVisible()) << "the R-2010 tile offers its sending errors";
        EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("lblErro4010"))->isVisible());

        // The returns viewer shows the rejected event with the authority's text and its invoice.
        bool visto = false;
        naTelaDeRetornos([&](reinf::screens::TF_ReinfRetorno& r) {
            const forms::TMemTable& t = *r.retornos();
            ASSERT_EQ(t.recordCount(), 1);
            EXPECT_EQ(t.value(0, QStringLiteral("SITUACAO")).toString(), QStringLiteral("Com Erro"));
            EXPECT_EQ(t.value(0, QStringLiteral("DOCUMENTO")).toString(), QStringLiteral("5003"));
            EXPECT_TRUE(t.value(0, QStringLiteral("MENSAGEM"))
                            .toString()
                            .contains(QStringLiteral("Evento rejeitado pelo simulador (falha programada).")));
            capturar(r, QStringLiteral("retorno_rejeitado_pt"));
            visto = true;
        });
        QTest::mouseClick(erros2010, Qt::LeftButton);
        processar();
        EXPECT_TRUE(visto);

        // Corrected in the ERP, the authority no longer refusing: sent again, the month completes.
        retencaoDoItem3(1650.00);
        reinf::simtest::controle(sim_->porta(), "falha=nenhuma");
        clicar(d.btnEnviar);
        EXPECT_EQ(d.situacao(), "EV");
        EXPECT_FALSE(erros2010->isVisible());

        // Reopening a sent month asks first: No changes nothing; Yes sends the reopening and opens the month.
        respostas.push_back(QMessageBox::No);
        clicar(d.btnFechar);
        EXPECT_TRUE(mensagemCom(QStringLiteral("já foi enviado a Receita")));
        EXPECT_EQ(d.situacao(), "EV");
        clicar(d.btnFechar);
        EXPECT_EQ(d.situacao(), "AB");
        EXPECT_EQ(d.lblSituacao->text(), QStringLiteral("Aberto"));
        EXPECT_EQ(d.btnFechar->text(), QStringLiteral("Fechar"));
        EXPECT_TRUE(d.edtContatoNome->isEnabled());
    });
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? "" : erros.front());
    EXPECT_EQ(contarEventos(apuracaoDemo(), "R2098", "A"), 1);
    EXPECT_EQ(duplicadosNoSimulador(), "");
}

TEST_P(TelasApuracaoTest, EnvioLongoMostraOAndamentoNaoComecaDuasVezesEPodeSerInterrompido)
{
    abrir({"--atraso-processamento-ms", "0"});
    const std::string chave = db::Value(apuracaoDemo()).asString();
    cliOk({"apurar", chave});
    cliOk({"fechar", chave});
    // Every answer of the authority takes a while.
    reinf::simtest::controle(sim_->porta(), "falha=atraso&atraso_resposta_ms=250");

    TF_ApuracaoReinf lista(banco());
    lista.show();
    processar();
    abrirDetalhesDoMes(lista, [&](TF_ApuracaoReinfDetalhes& d) {
        d.pgctrlApuracao->setCurrentWidget(d.tbFechamento);
        bool vistoDuranteOEnvio = false;
        QTimer::singleShot(600, [&] {
            // While sending: the progress is shown, the actions are off, a second start does nothing.
            vistoDuranteOEnvio = true;
            EXPECT_TRUE(d.ocupado());
            EXPECT_TRUE(d.pnlAndamento->isVisible());
            EXPECT_TRUE(d.lblAndamento->text().contains(QStringLiteral(" de "))) << d.lblAndamento->text().toStdString();
            EXPECT_FALSE(d.btnEnviar->isEnabled());
            EXPECT_FALSE(d.btnFechar->isEnabled());
            const std::size_t antes = mensagens.size();
            d.btnEnviarClick();
            EXPECT_EQ(mensagens.size(), antes) << "no second question, no second send";
            QTest::mouseClick(d.btnCancelarAndamento, Qt::LeftButton);
        });
        clicar(d.btnEnviar);
        EXPECT_TRUE(vistoDuranteOEnvio);
        EXPECT_FALSE(d.ocupado());
        EXPECT_FALSE(d.pnlAndamento->isVisible());
        EXPECT_TRUE(mensagemCom(QStringLiteral("Operação interrompida a pedido entre dois eventos")));
        EXPECT_EQ(d.situacao(), "FE");
        EXPECT_TRUE(d.btnEnviar->isEnabled()) << "the send may be started again";
    });
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? "" : erros.front());
    const auto s = situacoes(apuracaoDemo());
    EXPECT_GT(s.count("NE") ? s.at("NE") : 0, 2) << "stopped before the end: events other than the closings wait";
    EXPECT_GT(s.count("A") ? s.at("A") : 0, 0) << "what was sent before the interruption is recorded";
    EXPECT_EQ(duplicadosNoSimulador(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, TelasApuracaoTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
}  // namespace kalvo::test
