// The returns viewer: the authority's messages split per invoice of a R-2010, the rows of each event type that is
// not authorised, and the sent and returned documents saved or viewed from the grid, on the demo database with
// reinf-sim rejecting an event.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "db/SharedRoutines.h"
#include "db/Value.h"
#include "forms/DesktopFileOpener.h"
#include "forms/MessageDialog.h"
#include "forms/MessageService.h"
#include "forms/TMemTable.h"
#include "forms/TMemoViewDialog.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/RetornosEvento.h"
#include "reinf/server/FuncoesReinf.h"
#include "reinf/screens/TF_ReinfRetorno.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

using kalvo::db::Value;
using kalvo::forms::MessageDialog;
using kalvo::forms::MessageService;
using kalvo::forms::SaveFileRequest;
using kalvo::forms::TMemTable;
using kalvo::reinf::EnumTipoEvento;
using kalvo::reinf::RetornosEvento;
using kalvo::reinf::screens::TF_ReinfRetorno;
using Grupo = RetornosEvento::MensagensNota;
namespace re = kalvo::reinf;

// Checks the reading and showing of returns from the inside out: hand-built XML goes straight into
// the functions that group messages, then the in-memory table and the choice box are tried alone,
// then the viewer runs over a database. The database tests call abrir() first and compute the
// month before looking up event rows, because the ids they work with come from that step. Message
// boxes are answered from a queue of scripted answers filled before the action that asks, and the
// save and open handlers are process-wide, so what one test leaves there can reach the next.
std::string id(double v) { return Value(v).asString(); }

// One occurrence of a 2.x return, with its location when given.
std::string ocorrencia(const std::string& local, const std::string& codigo, const std::string& texto)
{
    // An empty local drops the localErroAviso element altogether instead of leaving it empty,
    // which is how a message tied to no location is made. The texts go in unescaped, so a caller
    // that wants a special character must pass the entity itself, such as &lt; or &amp;.
    return "<regOcorrs><tpOcorr>1</tpOcorr>" + (local.empty() ? "" : "<localErroAviso>" + local + "</localErroAviso>") +
           "<codResp>" + codigo + "</codResp><dscResp>" + texto + "</dscResp></regOcorrs>";
}

std::string retorno(const std::string& ocorrencias)
{
    // The occurrences sit directly inside ideStatus, after the code and description, so an empty
    // argument still gives a well-formed return that reports an error but carries no message.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf><retornoEventos><evento Id=\"ID1\"><retornoEvento>"
           "<evtTotal><ideRecRetorno><ideStatus><cdRetorno>1</cdRetorno><descRetorno>ERRO</descRetorno>" +
           ocorrencias + "</ideStatus></ideRecRetorno></evtTotal></retornoEvento></evento></retornoEventos></Reinf>";
}

std::string nota(int n, const std::string& campo)
{
    // The number in nfs[] counts from 1 and is what the grouping reads: nota(2, "tpServico") ends
    // in nfs[2]/infoTpServ[1]/tpServico and belongs to group 2. The index after infoTpServ stays
    // at 1 and must not be taken for the invoice.
    return "/Reinf/evtServTom/infoServTom/ideEstabObra/idePrestServ/nfs[" + std::to_string(n) + "]/infoTpServ[1]/" +
           campo;
}

// --- The messages of a return, per invoice -------------------------------------------------------------------

TEST(RetornoSeparacao, MessagesOfTwoInvoicesGiveOneGroupEachNumberedFromOne)
{
    // Two locations name nfs[1] and one names nfs[2], so the numbering has to restart at the
    // second group. The MS codes are given but do not appear in the expected texts, which are made
    // of dscResp alone.
    const std::string xml = retorno(ocorrencia(nota(1, "vlrBaseRet"), "MS0001", "Base de cálculo inválida.") +
                                    ocorrencia(nota(1, "vlrRetencao"), "MS0002", "Retenção maior que 11%.") +
                                    ocorrencia(nota(2, "tpServico"), "MS0003", "Tipo de serviço não cadastrado."));
    const auto grupos = RetornosEvento::separarMensagens(xml);
    const std::vector<Grupo> esperado = {
        {1, "1 - Base de cálculo inválida.\n2 - Retenção maior que 11%."},
        {2, "1 - Tipo de serviço não cadastrado."},
    };
    EXPECT_EQ(grupos, esperado);
}

TEST(RetornoSeparacao, MessagesTiedToNoInvoiceFormOneLastGroup)
{
    // Only dscResp: one group of position 0.
    EXPECT_EQ(RetornosEvento::separarMensagens(retorno(ocorrencia("", "MS1099", "Evento rejeitado."))),
              (std::vector<Grupo>{{0, "1 - Evento rejeitado."}}));
    // An occurrence of the header between two of the same invoice: the invoice's messages stay together, the
    // header's come last, each group numbered from 1.
    const std::string xml =
        retorno(ocorrencia(nota(3, "vlrRetencao"), "MS0002", "Primeira.") +
                ocorrencia("/Reinf/evtServTom/ideEvento/perApur", "MS0010", "Período &lt;fechado&gt; &amp; &#233;.") +
                ocorrencia(nota(3, "vlrBaseRet"), "MS0001", "Segunda.") + ocorrencia("", "MS0011", "Sem local."));
    // Position 0 is the group without an invoice and comes after position 3, so the groups are not
    // in ascending order of number. The named entities and the numeric &#233; must come out
    // decoded, as <, >, & and é.
    const std::vector<Grupo> esperado = {
        {3, "1 - Primeira.\n2 - Segunda."},
        {0, "1 - Período <fechado> & é.\n2 - Sem local."},
    };
    EXPECT_EQ(RetornosEvento::separarMensagens(xml), esperado);
}

TEST(RetornoSeparacao, AReturnWithoutMessagesGivesNoGroup)
{
    // An empty string stands for an event with no return stored: it must give an empty result and
    // not an XML error.
    EXPECT_TRUE(RetornosEvento::separarMensagens("").empty());
    EXPECT_TRUE(RetornosEvento::separarMensagens(retorno("")).empty());
    // An invoice position alone, with no message text, is no message either.
    EXPECT_TRUE(RetornosEvento::separarMensagens("<localErroAviso>" + nota(1, "x") + "</localErroAviso>").empty());
}

TEST(RetornoSeparacao, APositionThatIsNoNumberIsRefused)
{
    // The location does have an nfs[] index, but x cannot be read as a number. It must throw, not
    // slip into group 0, where the message would look as if it concerned no invoice.
    const std::string xml = retorno(ocorrencia("/Reinf/evtServTom/nfs[x]/infoTpServ", "MS0001", "Texto."));
    EXPECT_THROW(RetornosEvento::separarMensagens(xml), std::runtime_error);
}

TEST(RetornoSeparacao, MessagesRecordedOnTheRowAreGroupedByTheInvoiceOfTheirLocation)
{
    // Recorded messages are plain text separated by \r or \r\n, with the location, if there is
    // one, inside the message. Both separators are mixed here, and the closing \r must not add an
    // empty message.
    const std::string gravadas = "MS0002 - Retenção divergente. " + nota(1, "vlrRetencao") +
                                 "\rMS1099 - Evento rejeitado.\r\nMS0001 - Base inválida. " + nota(1, "vlrBaseRet") +
                                 "\rMS0003 - Serviço não admitido. " + nota(2, "tpServico") + "\r";
    // Unlike the texts taken from XML, these keep their code and location, with the number put in
    // front. The first and third messages share nfs[1] and become 1 and 2 of that group; the
    // second has no location and moves to the end as group 0.
    const std::vector<Grupo> esperado = {
        {1, "1 - MS0002 - Retenção divergente. " + nota(1, "vlrRetencao") + "\n2 - MS0001 - Base inválida. " +
                nota(1, "vlrBaseRet")},
        {2, "1 - MS0003 - Serviço não admitido. " + nota(2, "tpServico")},
        {0, "1 - MS1099 - Evento rejeitado."},
    };
    EXPECT_EQ(RetornosEvento::separarMensagensRegistradas(gravadas), esperado);
    EXPECT_TRUE(RetornosEvento::separarMensagensRegistradas("").empty());
    // A text of separators alone counts as empty: no group may come out with a blank message in
    // it.
    EXPECT_TRUE(RetornosEvento::separarMensagensRegistradas("\r\n").empty());
}

TEST(RetornoSeparacao, TextsAreCutByCharacterNotByByte)
{
    // Plain ASCII, where characters and bytes agree: 11 letters, a space and 8 letters make
    // exactly 20, so the cut falls right before the second space and leaves none trailing.
    EXPECT_EQ(RetornosEvento::cortar("Construtora Alicerce Ltda", 20), "Construtora Alicerce");
    // 20 characters of which three take two bytes each.
    EXPECT_EQ(RetornosEvento::cortar("Sítio Boa Vista Agropecuária Ltda", 20), "Sítio Boa Vista Agro");
    // Ten characters against a limit of 20: a shorter text comes back unchanged and is not padded.
    EXPECT_EQ(RetornosEvento::cortar("Laticínios", 20), "Laticínios");
    // Each of these letters takes two bytes in UTF-8, so a cut after one byte would leave half a
    // letter and invalid text.
    EXPECT_EQ(RetornosEvento::cortar("ãé", 1), "ã");
}

TEST(RetornoSeparacao, CaptionAndColumnsPerEventType)
{
    // An empty legenda marks a type that has no caption. The two flags are independent: R-2050 and
    // R-2060 show a document but no name, so neither column may be derived from the other.
    const struct {
        EnumTipoEvento tipo;
        const char* legenda;
        bool nome, documento;
    } casos[] = {
        {re::teR1000, "Mensagens de Retorno do Evento R-1000", false, false},
        {re::teR1050, "", false, false},
        {re::teR1070, "Mensagens de Retorno do Evento R-1070", false, false},
        {re::teR2010, "Mensagens de Retorno do Evento R-2010", true, true},
        {re::teR2020, "", false, false},
        {re::teR2030, "", false, false},
        {re::teR2040, "", false, false},
        {re::teR2050, "Mensagens de Retorno do Evento R-2050", false, true},
        {re::teR2055, "Mensagens de Retorno do Evento R-2055", true, true},
        {re::teR2060, "Mensagens de Retorno do Evento R-2060", false, true},
        {re::teR2070, "", false, false},
        {re::teR2098, "", false, false},
        {re::teR2099, "Mensagens de Retorno do Evento R-2099", false, false},
        {re::teR3010, "", false, false},
        {re::teR4010, "Mensagens de Retorno do Evento R-4010", true, true},
        {re::teR4020, "Mensagens de Retorno do Evento R-4020", true, true},
        {re::teR4040, "Mensagens de Retorno do Evento R-4040", true, true},
        {re::teR4080, "Mensagens de Retorno do Evento R-4080", true, true},
        {re::teR4099, "Mensagens de Retorno do Evento R-4099", false, false},
        {re::teR9000, "", false, false},
    };
    // The type is streamed into each failure message because the loop runs the same three checks
    // for every row; without it a failure would not tell which event type broke.
    for (const auto& c : casos) {
        EXPECT_EQ(RetornosEvento::legenda(c.tipo), c.legenda) << c.tipo;
        EXPECT_EQ(TF_ReinfRetorno::mostraNome(c.tipo), c.nome) << c.tipo;
        EXPECT_EQ(TF_ReinfRetorno::mostraDocumento(c.tipo), c.documento) << c.tipo;
    }
}

// --- The in-memory table and the choice box the viewer is built on -------------------------------------------

TEST(RetornoTMemTable, FieldsByNameCutTextsAndShowCaptions)
{
    // A field may be given a maximum text length, here 5, and one added without a length keeps
    // texts whole. The lengths matter to the viewer, whose cells hold shortened copies of long
    // documents.
    TMemTable t;
    t.addField(QStringLiteral("NOME"), 5);
    t.addField(QStringLiteral("MENSAGEM"));
    // Field names are compared without regard to case, so "nome" clashes with the existing "NOME"
    // and is refused. The calls below rely on the same rule when they write to "Nome" and read
    // "mensagem".
    EXPECT_THROW(t.addField(QStringLiteral("nome")), std::invalid_argument);
    t.setCaption(QStringLiteral("nome"), QStringLiteral("Nome"));
    const int r = t.append();
    t.setValue(r, QStringLiteral("Nome"), QStringLiteral("Construtora"));
    t.setValue(r, QStringLiteral("MENSAGEM"), QStringLiteral("uma mensagem longa que fica inteira"));
    t.setValue(t.append(), QStringLiteral("NOME"), 12345);  // not a text: kept as given
    EXPECT_EQ(t.value(0, QStringLiteral("NOME")).toString(), QStringLiteral("Const"));
    EXPECT_EQ(t.value(0, QStringLiteral("mensagem")).toString(), QStringLiteral("uma mensagem longa que fica inteira"));
    EXPECT_EQ(t.value(1, QStringLiteral("NOME")).toInt(), 12345);
    // A field not yet written in an appended row reads as null, which is distinct from an empty
    // text.
    EXPECT_TRUE(t.value(1, QStringLiteral("MENSAGEM")).isNull());
    // The two mistakes raise different exceptions: an unknown field is an invalid argument, while
    // row 2 of a table with rows 0 and 1 is out of range.
    EXPECT_THROW(t.value(0, QStringLiteral("DOCUMENTO")), std::invalid_argument);
    EXPECT_THROW(t.value(2, QStringLiteral("NOME")), std::out_of_range);

    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.columnCount(), 2);
    EXPECT_EQ(t.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    // A field given no caption shows its own name in the header, as it was declared.
    EXPECT_EQ(t.headerData(1, Qt::Horizontal).toString(), QStringLiteral("MENSAGEM"));
    EXPECT_EQ(t.index(0, 0).data().toString(), QStringLiteral("Const"));
    EXPECT_FALSE(t.flags(t.index(0, 0)) & Qt::ItemIsEditable);
    // Clearing drops the rows and keeps the field definitions, so the table can be filled again
    // without declaring its fields a second time.
    t.clear();
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.fieldCount(), 2);
}

TEST(RetornoEscolha, AChoiceIsAnsweredByPositionOrByTheCaptionOfAnAnswer)
{
    const QStringList botoes = {QStringLiteral("Salvar"), QStringLiteral("Visualizar"), QStringLiteral("Cancelar")};
    // The last two arguments are positions in botoes: 0 is the default button, pressed by Enter,
    // and 2 is the one that Escape stands for.
    const auto box = MessageDialog::buildChoice(nullptr, QMessageBox::Question, QStringLiteral("T"),
                                                QStringLiteral("XML Envio Reinf"), botoes, 0, 2);
    QStringList legendas;
    for (auto* b : box->buttons())
        legendas << b->text();
    // Both lists are sorted before comparing, so the test depends on which buttons exist and not
    // on the order in which the box hands them out.
    legendas.sort();
    QStringList ordenados = botoes;
    ordenados.sort();
    EXPECT_EQ(legendas, ordenados);
    // Each button carries its position in botoes in the "choice" property. That ties a button to
    // an answer whatever place the platform's layout gives it.
    EXPECT_EQ(box->defaultButton()->property("choice").toInt(), 0);
    EXPECT_EQ(box->escapeButton()->property("choice").toInt(), 2);

    // Answers are taken in the order they were queued, so a leftover from an earlier test would
    // shift all of those below by one.
    MessageDialog::clearScriptedAnswers();
    MessageDialog::answerNextChoice(1);
    MessageDialog::answerNext(MessageDialog::Answer::Cancel);
    MessageDialog::answerNext(MessageDialog::Answer::Yes);  // no "Sim" among the buttons: the escape button
    MessageDialog::answerNextChoice(1);                     // asked as a question: the second button offered
    // Traced through the queue: "a" takes position 1; "b" takes Cancel, whose caption "Cancelar"
    // is at position 2; "c" takes Yes, finds no such caption and falls back to escape position 2;
    // the question "d" takes position 1, its second button, which is No.
    EXPECT_EQ(MessageDialog::choose(nullptr, QMessageBox::Question, {}, QStringLiteral("a"), botoes, 0, 2), 1);
    EXPECT_EQ(MessageDialog::lastCaptions(), botoes);
    EXPECT_EQ(MessageDialog::choose(nullptr, QMessageBox::Question, {}, QStringLiteral("b"), botoes, 0, 2), 2);
    EXPECT_EQ(MessageDialog::choose(nullptr, QMessageBox::Question, {}, QStringLiteral("c"), botoes, 0, 2), 2);
    EXPECT_EQ(MessageDialog::question(nullptr, {}, QStringLiteral("d")), MessageDialog::Answer::No);
    EXPECT_EQ(MessageDialog::lastText(), QStringLiteral("d"));
    // The four calls used up the four answers. A count above zero would mean that one of them
    // returned without consulting the queue.
    EXPECT_EQ(MessageDialog::scriptedAnswersLeft(), 0);
}

// Acts on the next message box once it is shown; a box still open after 5 s is closed, so a test never hangs.
void naProximaCaixa(std::function<void(QMessageBox*)> acao)
{
    // The caller is about to block in a modal box, so the action has to be set up beforehand. The
    // box runs its own event loop, and the timer fires from inside it.
    auto* timer = new QTimer(qApp);
    // Counts the ticks, and -1 means the action has run. It is held through a shared pointer
    // because the lambda is copied into the connection and its captures are constant there, while
    // the count must persist from tick to tick.
    auto voltas = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, voltas, acao] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && *voltas >= 0) {
            *voltas = -1;
            acao(box);
        } else if (*voltas >= 0 && ++*voltas > 500 && box) {
            box->reject();
        }
        // Stops in both outcomes: once the action has run, or after more than 500 ticks of 10 ms,
        // about 5 s, even if no box ever appeared. deleteLater is used because the timer is still
        // delivering its own signal here.
        if (*voltas < 0 || *voltas > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

TEST(RetornoEscolha, TheShownBoxAnswersTheButtonPressedOrTheEscapePosition)
{
    MessageDialog::clearScriptedAnswers();
    const QStringList botoes = {QStringLiteral("Salvar"), QStringLiteral("Visualizar"), QStringLiteral("Cancelar")};
    QStringList vistos;
    // The lambda holds vistos by reference and runs later, which works because choose() does not
    // return until the box is closed, while vistos is still alive.
    naProximaCaixa([&](QMessageBox* box) {
        // The loop goes on after the click, so the captions of all three buttons are recorded
        // although the second one already answers the box.
        for (auto* b : box->buttons()) {
            vistos << b->text();
            if (b->text() == QStringLiteral("Visualizar"))
                b->click();
        }
    });
    EXPECT_EQ(MessageDialog::choose(nullptr, QMessageBox::Question, {}, QStringLiteral("XML Envio Reinf"), botoes, 0,
                                    2),
              1);
    EXPECT_EQ(vistos.size(), 3);
    // Escape presses no button directly, so this checks that the box translates it into the escape
    // position, 2, and not into a value such as -1.
    naProximaCaixa([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(MessageDialog::choose(nullptr, QMessageBox::Question, {}, QStringLiteral("XML Envio Reinf"), botoes, 0,
                                    2),
              2);
}

// --- The viewer on the demo month ----------------------------------------------------------------------------

class RetornoTest : public kalvo::test::ScreensFixture {
protected:
    void TearDown() override
    {
        // The handlers set by the tests capture local variables by reference, and those are gone
        // once the test body ends. They are replaced with empty ones before the fixture's own
        // clean-up, so that nothing later can call them.
        MessageService::instance().setSaveFileHandler({});
        kalvo::forms::DesktopFileOpener::setHandler({});
        ScreensFixture::TearDown();
    }

    // The R-2010 row of the demo's service item (its provider and the company of its invoice).
    double eventoDoItem(double apuracao, int item)
    {
        // An aggregate gives one row even when nothing matches, with a null in it. That null is
        // turned into 0, so the callers can assert a result above 0 to be sure the item was really
        // computed into an event.
        const auto r = db().execute("SELECT MAX(id_reinf_evento) FROM kalvo_fis.reinf_servicos_tomados "
                                    "WHERE id_reinf_apuracao = :a AND sequencial_item_entrada = :i",
                                    {{"a", Value(apuracao)}, {"i", Value(item)}});
        return r.rows.at(0).at(0).isNull() ? 0 : r.rows.at(0).at(0).asDouble();
    }
    std::string coluna(double evento, const std::string& nome)
    {
        // A column name cannot be a bound parameter, so it is joined into the SQL text and must be
        // a literal from the tests; the event id is bound. An id without a row makes at(0) throw.
        return db().execute("SELECT " + nome + " FROM kalvo_fis.reinf_evento WHERE id_reinf_evento = :e",
                            {{"e", Value(evento)}}).rows.at(0).at(0).asString();
    }
    static QString campo(const TMemTable& t, int row, const char* nome)
    {
        return t.value(row, QString::fromLatin1(nome)).toString();
    }
    static int colunaDe(const TMemTable& t, const char* nome) { return t.fieldIndex(QString::fromLatin1(nome)); }
    static QString lerArquivo(const QString& caminho)
    {
        QFile f(caminho);
        // An unreadable file gives a marker text instead of an empty one, so a comparison fails
        // with a visible reason and cannot pass by accident against an empty expectation.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<não lido>");
    }
    static void focar(TF_ReinfRetorno& janela, int row, int column)
    {
        // A widget receives the keyboard focus only while its window is active, so the activation
        // is awaited first. The current cell is set last, because the key sent next by the test
        // acts on that cell.
        janela.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
        janela.grid()->setFocus();
        janela.grid()->setCurrentIndex(janela.retornos()->index(row, column));
    }
};

TEST_P(RetornoTest, ARejectedR2010ShowsTheAuthorityTextWithItsProviderAndInvoice)
{
    abrir({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    // The event rows must exist before eventoDoItem can find the item's event, and the month is
    // closed before the sending, so that the closing is already pending when the rejection holds
    // it back.
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    // Item 3: invoice 5003 of provider 103, "Construtora Alicerce Ltda", head office.
    const double rejeitado = eventoDoItem(apuracao, 3);
    ASSERT_GT(rejeitado, 0);
    // The failure is aimed at one event by its id and must be programmed before the sending, or
    // that event would be accepted like the others and the viewer would have no rejected R-2010 to
    // show.
    kalvo::reinf::simtest::controle(sim_->porta(), "falha=rejeitar-evento&evento=" + id(rejeitado));
    EXPECT_EQ(cli({"enviar", id(apuracao)}).status, 3);
    // The stored documents are read from the database and not from the viewer, so they are an
    // independent reference for the cells and for the files written further down.
    const std::string xmlEnvio = coluna(rejeitado, "xml_envio");
    const std::string xmlRetorno = coluna(rejeitado, "xml_retorno");
    ASSERT_FALSE(xmlEnvio.empty());
    ASSERT_FALSE(xmlRetorno.empty());

    TF_ReinfRetorno janela(nullptr, re::teR2010, apuracao, banco());
    janela.show();
    processar();
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Mensagens de Retorno do Evento R-2010"));
    const TMemTable& t = *janela.retornos();
    // Every other R-2010 was authorised: the rejected one alone, with the authority's message read from the stored
    // return (the consultation's answer); the message points to no invoice, and the provider has one invoice in the
    // head office.
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(campo(t, 0, "SITUACAO"), QStringLiteral("Com Erro"));
    EXPECT_EQ(campo(t, 0, "NOME"), QStringLiteral("Construtora Alicerce"));
    EXPECT_EQ(campo(t, 0, "DOCUMENTO"), QStringLiteral("5003"));
    EXPECT_EQ(campo(t, 0, "MENSAGEM"),
              QStringLiteral("1 - Evento rejeitado pelo simulador (falha programada)."));
    EXPECT_NE(xmlRetorno.find("MS1099"), std::string::npos) << "the stored return is the one with the rejection";
    // The cells hold the first 20 characters of each document. The files checked below must
    // contain the whole text, so saving and viewing cannot take their content from the cell.
    EXPECT_EQ(campo(t, 0, "BOTA_XML_ENVIO"), QString::fromStdString(xmlEnvio).left(20));
    EXPECT_EQ(campo(t, 0, "BOTA_XML_RETORNO"), QString::fromStdString(xmlRetorno).left(20));
    QTableView& grade = *janela.grid();
    EXPECT_EQ(grade.objectName(), QStringLiteral("grdRetorno"));
    EXPECT_EQ(t.objectName(), QStringLiteral("cdsRetorno"));
    QStringList visiveis;
    for (int c = 0; c < t.columnCount(); ++c)
        if (!grade.isColumnHidden(c))
            visiveis << t.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(visiveis, (QStringList{QStringLiteral("Situação"), QStringLiteral("Nome"), QStringLiteral("Documento"),
                                     QStringLiteral("Mensagem"), QStringLiteral("XML Envio"),
                                     QStringLiteral("XML Retorno")}));
    for (int c = 0; c < t.columnCount(); ++c) {
        if (grade.isColumnHidden(c))
            continue;
        // Measures the text as the delegate draws it, which may differ from the raw value in the
        // table. The width must be strictly greater than the text, while the header may fit
        // exactly its own size hint.
        const auto* delegate = qobject_cast<QStyledItemDelegate*>(grade.itemDelegateForIndex(t.index(0, c)));
        ASSERT_NE(delegate, nullptr);
        const QString texto = delegate->displayText(t.index(0, c).data(), QLocale());
        EXPECT_GT(grade.columnWidth(c), grade.fontMetrics().horizontalAdvance(texto)) << c << " cut";
        EXPECT_GE(grade.columnWidth(c), grade.horizontalHeader()->sectionSizeHint(c)) << c << " header cut";
    }
    // Sized to its columns, up to the screen (the offscreen screen is 800 wide); at 1280x800 nothing is cut.
    const int folga = janela.width() - grade.viewport()->width();
    const int largura = grade.horizontalHeader()->length() + folga;
    // Passes if the window is wide enough or has already reached nine tenths of the screen: on a
    // screen 800 wide that is 720, so a grid needing more than that may be cut there.
    EXPECT_TRUE(janela.width() >= largura || janela.width() >= janela.screen()->availableGeometry().width() * 9 / 10)
        << janela.width() << " < " << largura;
    EXPECT_LE(largura, 1280);
    janela.resize(std::min(largura, 1280), std::min(janela.height(), 800));
    processar();
    EXPECT_GE(grade.viewport()->width(), grade.horizontalHeader()->length()) << "columns cut at 1280x800";
    capturar(janela, QStringLiteral("retorno_pt"));

    // Enter on the message opens the whole text in the pop-up.
    focar(janela, 0, colunaDe(t, "MENSAGEM"));
    QTest::keyClick(&grade, Qt::Key_Return);
    processar();
    // The pop-up is created as a child of the grid, which is how it is found here. It must not
    // block, since the test goes on right after the key press.
    auto* memo = grade.findChild<kalvo::forms::TMemoViewDialog*>();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text(), campo(t, 0, "MENSAGEM"));
    EXPECT_EQ(memo->width(), 420);
    memo->close();
    processar();

    // "Salvar" on the sent document, asked with F4: the document written as stored.
    std::vector<SaveFileRequest> pedidos;
    const QString destino = QString::fromStdString(kalvo::test::TestDatabase::tempFolder("retorno").string()) +
                            QStringLiteral("/envio.xml");
    // Stands in for the save dialog: it keeps the request so that its caption and filter can be
    // checked, and answers with the path, as if the user had chosen it.
    MessageService::instance().setSaveFileHandler([&](const SaveFileRequest& r) {
        pedidos.push_back(r);
        return destino;
    });
    // Position 0 is "Salvar". It is queued before the key press because the choice is asked,
    // answered and acted on within that one call.
    MessageDialog::answerNextChoice(0);
    focar(janela, 0, colunaDe(t, "BOTA_XML_ENVIO"));
    QTest::keyClick(&grade, Qt::Key_F4);
    EXPECT_EQ(MessageDialog::lastText(), QStringLiteral("XML Envio Reinf"));
    EXPECT_EQ(MessageDialog::lastCaptions(),
              (QStringList{QStringLiteral("Salvar"), QStringLiteral("Visualizar"), QStringLiteral("Cancelar")}));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].caption, QStringLiteral("Salvar XML Envio Reinf"));
    EXPECT_EQ(pedidos[0].filter, QStringLiteral("Arquivo do tipo XML (*.xml)"));
    EXPECT_EQ(pedidos[0].defaultSuffix, QStringLiteral("xml"));
    QFile salvo(destino);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    // Compares the bytes of the file with the stored document, so a changed line ending or
    // encoding would fail here.
    EXPECT_EQ(salvo.readAll().toStdString(), xmlEnvio);

    // "Visualizar" on the returned document, asked with Enter: reinf.txt of the temporary folder, opened.
    QString aberto;
    kalvo::forms::DesktopFileOpener::setHandler([&](const QString& caminho) {
        aberto = caminho;
        return true;
    });
    MessageDialog::answerNextChoice(1);
    focar(janela, 0, colunaDe(t, "BOTA_XML_RETORNO"));
    QTest::keyClick(&grade, Qt::Key_Return);
    EXPECT_EQ(MessageDialog::lastText(), QStringLiteral("XML Retorno Reinf"));
    // The file name is appended without a separator, so the folder returned by TempFolder must
    // already end with one.
    const QString temporario = QString::fromStdString(kalvo::db::SharedRoutines::TempFolder()) + "reinf.txt";
    EXPECT_EQ(aberto, temporario);
    EXPECT_EQ(lerArquivo(temporario).toStdString(), xmlRetorno);

    // The "…" button with "Cancelar": nothing saved, nothing opened.
    aberto.clear();
    MessageDialog::answerNextChoice(2);
    const QRect celula = grade.visualRect(t.index(0, colunaDe(t, "BOTA_XML_ENVIO")));
    // The point lies 5 pixels inside the right edge of the cell, where the button is drawn; the
    // position is relative to the viewport, as visualRect gives it.
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, QPoint(celula.right() - 5, celula.center().y()));
    EXPECT_EQ(MessageDialog::scriptedAnswersLeft(), 0) << "the button asks";
    EXPECT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(aberto.isEmpty());

    // A write that fails is reported and the viewer stays.
    MessageService::instance().setSaveFileHandler(
        [](const SaveFileRequest&) { return QStringLiteral("/pasta-que-nao-existe/envio.xml"); });
    MessageDialog::answerNextChoice(0);
    focar(janela, 0, colunaDe(t, "BOTA_XML_ENVIO"));
    QTest::keyClick(&grade, Qt::Key_F4);
    // The failure must be reported exactly once, and the message must name the full path, so that
    // the user can tell which destination was refused.
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("Não foi possível gravar o arquivo /pasta-que-nao-existe/envio.xml"), std::string::npos)
        << erros[0];
    processar();
    EXPECT_TRUE(janela.isVisible());

    // The closing held back while that event stands rejected was never sent: no message, no documents; a click on
    // its document asks nothing. Its type names no other party.
    TF_ReinfRetorno fechamento(nullptr, re::teR2099, apuracao, banco());
    fechamento.show();
    processar();
    EXPECT_EQ(fechamento.windowTitle(), QStringLiteral("Mensagens de Retorno do Evento R-2099"));
    const TMemTable& f = *fechamento.retornos();
    ASSERT_EQ(f.recordCount(), 1);
    EXPECT_EQ(campo(f, 0, "SITUACAO"), QStringLiteral("Com Erro"));
    EXPECT_EQ(campo(f, 0, "MENSAGEM"), QString());
    EXPECT_EQ(campo(f, 0, "BOTA_XML_ENVIO"), QStringLiteral("VAZIO"));
    EXPECT_EQ(campo(f, 0, "BOTA_XML_RETORNO"), QStringLiteral("VAZIO"));
    EXPECT_TRUE(fechamento.grid()->isColumnHidden(colunaDe(f, "NOME")));
    EXPECT_TRUE(fechamento.grid()->isColumnHidden(colunaDe(f, "DOCUMENTO")));
    // This answer is queued in order not to be used: if the empty document did bring up the
    // choice, the answer would be consumed and the count below would be 0 instead of 1.
    MessageDialog::answerNextChoice(0);
    focar(fechamento, 0, colunaDe(f, "BOTA_XML_ENVIO"));
    QTest::keyClick(fechamento.grid(), Qt::Key_F4);
    EXPECT_EQ(MessageDialog::scriptedAnswersLeft(), 1) << "nothing to offer for an empty document";
    // Removes the answer left over on purpose, which would otherwise be given to the next question
    // asked in this process.
    MessageDialog::clearScriptedAnswers();

    // Escape closes the viewer.
    focar(fechamento, 0, 0);
    QTest::keyClick(fechamento.grid(), Qt::Key_Escape);
    processar();
    EXPECT_FALSE(fechamento.isVisible());
}

TEST_P(RetornoTest, R2010MessagesGoToTheInvoicesOfTheEventsCompany)
{
    abrir();
    const double apuracao = apuracaoDemo();
    // A second invoice of provider 103 in the head office, numbered before 5003: the provider's event there lists
    // 4999 first and 5003 second. Its branch invoice 5004 is another event.
    db().execute("INSERT INTO kalvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, "
                 "sequencial_categoria_entrada, especie, serie, nota_entrada, data_emissao, data_entrada, valor_total) "
                 "VALUES (900, 1, 103, 1, 'NFS', 'U', 4999, '2026-08-11 00:00:00', '2026-08-11 00:00:00', 1000.00)");
    // The item gives the new invoice something to report: 11% of 1000.00 is the 110.00 withheld.
    // Both inserts come before apurar, which builds the events from the invoices it finds at that
    // moment.
    db().execute("INSERT INTO kalvo_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
                 "codigo_material, quantidade, valor_total, codigo_tipo_servico, prev_possui_contribuicao, "
                 "prev_base_calculo, prev_aliquota, prev_retencao_principal) "
                 "VALUES (900, 900, 4, 1, 1000.00, '100000003', 1, 1000.00, 11, 110.00)");
    cliOk({"apurar", id(apuracao)});
    const double sede = eventoDoItem(apuracao, 3);
    const double filial = eventoDoItem(apuracao, 5);  // invoice 5004, branch 2
    ASSERT_GT(sede, 0);
    ASSERT_GT(filial, 0);
    ASSERT_NE(sede, filial);
    // The added item must land in the same event as item 3. Without that, nfs[1] and nfs[2] in the
    // return below would not point to invoices 4999 and 5003 of one event.
    ASSERT_EQ(eventoDoItem(apuracao, 900), sede);
    // The answers as the authority would give them, the head office's one pointing into both invoices.
    const std::string retornoSede =
        retorno(ocorrencia(nota(1, "vlrRetencao"), "MS0002", "Retenção divergente.") +
                ocorrencia(nota(1, "vlrBaseRet"), "MS0001", "Base de cálculo inválida.") +
                ocorrencia(nota(2, "tpServico"), "MS0003", "Serviço não admitido."));
    const std::string retornoFilial = retorno(ocorrencia("", "MS1099", "Estabelecimento não informado."));
    const std::string atualizar = "UPDATE kalvo_fis.reinf_evento SET situacao_rfb = :s, xml_envio = :env, "
                                  "xml_retorno = :ret WHERE id_reinf_evento = :e";
    // The answers are written straight into the rows, with no sending involved. NE is the state
    // shown as "Com Erro" and P the one shown as "Em Processamento"; both make an event appear in
    // the viewer.
    db().execute(atualizar, {{"s", Value("NE")}, {"env", Value("<Reinf>sede</Reinf>")}, {"ret", Value(retornoSede)},
                             {"e", Value(sede)}});
    db().execute(atualizar, {{"s", Value("P")}, {"env", Value("<Reinf>filial</Reinf>")},
                             {"ret", Value(retornoFilial)}, {"e", Value(filial)}});

    const auto linhas = RetornosEvento(banco()).linhas(re::teR2010, apuracao);
    // Every other R-2010 of the month was never sent: no message, no row.
    ASSERT_EQ(linhas.size(), 3u);
    const struct {
        const char* situacao;
        const char* documento;
        const char* mensagem;
        const char* envio;
    } esperado[] = {
        {"Com Erro", "4999", "1 - Retenção divergente.\n2 - Base de cálculo inválida.", "<Reinf>sede</Reinf>"},
        {"Com Erro", "5003", "1 - Serviço não admitido.", "<Reinf>sede</Reinf>"},
        {"Em Processamento", "5004", "1 - Estabelecimento não informado.", "<Reinf>filial</Reinf>"},
    };
    // The rows follow the event rows; the head office's were computed first.
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto& e = esperado[sede < filial ? i : (i + 1) % 3];
        const auto& l = linhas[i];
        EXPECT_EQ(l.situacao, e.situacao) << i;
        EXPECT_EQ(l.nome, "Construtora Alicerce") << i;
        EXPECT_EQ(l.documento, e.documento) << i;
        EXPECT_EQ(l.mensagem, e.mensagem) << i;
        EXPECT_EQ(l.xmlEnvio, e.envio) << i;
        // Both rows of the head office carry the same whole documents, as splitting by invoice
        // divides the messages and not the XML. The comparison goes through std::string because
        // two char pointers would be compared by address.
        EXPECT_EQ(l.xmlRetorno, std::string(e.envio) == "<Reinf>sede</Reinf>" ? retornoSede : retornoFilial) << i;
    }
}

TEST_P(RetornoTest, EveryTypeShowsItsUnauthorisedRowsWithTheirParty)
{
    abrir();
    const double apuracao = apuracaoDemo();
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    // One R-4010 row was sent and is waiting for the answer; one R-2060 row was authorised.
    const auto primeiro = [&](const char* tipo) {
        // The lowest id is chosen on purpose: the rows come back in the order of their events, so
        // the row altered here is the first one of its type in the checks below.
        return db().execute("SELECT MIN(id_reinf_evento) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                            "AND tipo_evento = :t", {{"a", Value(apuracao)}, {"t", Value(tipo)}})
            .rows.at(0).at(0).asDouble();
    };
    const double r4010 = primeiro("R4010");
    // Fills the recorded message and the sent document but no return, so the message shown for
    // this event has to come from the mensagem column.
    db().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P', xml_envio = :x, mensagem = :m "
                 "WHERE id_reinf_evento = :e",
                 {{"x", Value("<Reinf xmlns=\"http://www.reinf.esocial.gov.br/\">")},
                  {"m", Value("MS0001 - Primeira.\rMS0002 - Segunda.")},
                  {"e", Value(r4010)}});
    const double r2060 = primeiro("R2060");
    db().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'A' WHERE id_reinf_evento = :e",
                 {{"e", Value(r2060)}});
    // condicao is pasted onto the end of the query, so it must be empty or start with a space and
    // AND.
    const auto contar = [&](const char* tipo, const char* condicao) {
        return static_cast<std::size_t>(
            db().execute(std::string("SELECT COUNT(*) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a "
                                     "AND tipo_evento = :t") + condicao,
                         {{"a", Value(apuracao)}, {"t", Value(tipo)}})
                .rows.at(0).at(0).asInt64());
    };

    RetornosEvento retornos(banco());
    const struct {
        EnumTipoEvento tipo;
        const char* texto;
    } tipos[] = {{re::teR1000, "R1000"}, {re::teR2050, "R2050"}, {re::teR2055, "R2055"}, {re::teR2060, "R2060"},
                 {re::teR2099, "R2099"}, {re::teR4010, "R4010"}, {re::teR4020, "R4020"}, {re::teR4040, "R4040"},
                 {re::teR4080, "R4080"}, {re::teR4099, "R4099"}};
    for (const auto& t : tipos) {
        const auto linhas = retornos.linhas(t.tipo, apuracao);
        // Comparing rows with events works because each of these events gives one row. R-2010 is
        // not in the list: one of its events can give several rows, one per invoice with messages.
        EXPECT_EQ(linhas.size(), contar(t.texto, " AND situacao_rfb IN ('NE', 'P')")) << t.texto;
        EXPECT_GT(contar(t.texto, ""), 0u) << t.texto << ": the demo month has rows of every type";
        for (const auto& l : linhas) {
            // The row is recognised by its address in the vector, which is why the loop takes
            // references. The first R-4010 row is the one given a message above; the others were
            // never sent and must have none.
            if (t.tipo != re::teR4010 || &l != &linhas.front()) {
                EXPECT_TRUE(l.mensagem.empty()) << t.texto;
            }
            EXPECT_LE(QString::fromStdString(l.nome).size(), 20) << t.texto;
            EXPECT_EQ(l.nome.empty(), !TF_ReinfRetorno::mostraNome(t.tipo) || t.tipo == re::teR2050 ||
                                          t.tipo == re::teR2060) << t.texto << " " << l.nome;
            EXPECT_EQ(l.documento.empty(), !TF_ReinfRetorno::mostraDocumento(t.tipo)) << t.texto;
        }
    }
    // No rows for the types without loader, nor for a type whose rows are all authorised.
    EXPECT_TRUE(retornos.linhas(re::teR9000, apuracao).empty());
    EXPECT_TRUE(retornos.linhas(re::teR2098, apuracao).empty());

    // R-2050 and R-2060: the establishment's CNPJ punctuated; R-4010: the supplier's entity.
    const auto r2050 = retornos.linhas(re::teR2050, apuracao);
    ASSERT_FALSE(r2050.empty());
    // A CNPJ has 14 digits and its punctuation adds two dots, a slash and a hyphen, which makes 18
    // characters.
    for (const auto& l : r2050)
        EXPECT_EQ(l.documento.size(), 18u) << l.documento;
    const auto demo2050 = db().execute("SELECT em.cgc FROM kalvo_fis.reinf_2050 r JOIN kalvo_fis.empresa em "
                                       "ON em.codigo_empresa = r.codigo_empresa JOIN kalvo_fis.reinf_evento e "
                                       "ON e.id_reinf_evento = r.id_reinf_evento WHERE r.id_reinf_apuracao = :a "
                                       "ORDER BY e.id_reinf_evento", {{"a", Value(apuracao)}});
    EXPECT_EQ(r2050.front().documento, re::FuncoesReinf::formatarCnpj(demo2050.rows.at(0).at(0).asString()));

    const auto r4010s = retornos.linhas(re::teR4010, apuracao);
    ASSERT_FALSE(r4010s.empty());
    const auto& enviado = r4010s.front();  // the first row is the one in processing
    EXPECT_EQ(enviado.situacao, "Em Processamento");
    // The \r between recorded messages becomes \n and no numbers are added, unlike the texts that
    // the grouping functions produce.
    EXPECT_EQ(enviado.mensagem, "MS0001 - Primeira.\nMS0002 - Segunda.");
    const auto entidade = db().execute("SELECT MIN(et.nome), MIN(et.cpf_cnpj) FROM kalvo_fis.reinf_4010 r "
                                       "JOIN kalvo_mat.fornecedor f ON f.codigo_fornecedor = r.codigo_fornecedor "
                                       "JOIN kalvo_ven.entidade et ON et.id_entidade = f.id_entidade "
                                       "WHERE r.id_reinf_evento = :e", {{"e", Value(r4010)}});
    EXPECT_EQ(enviado.nome, RetornosEvento::cortar(entidade.rows.at(0).at(0).asString(), 20));
    EXPECT_EQ(enviado.documento, entidade.rows.at(0).at(1).asString());

    // In the viewer: the beginning of the sent document, "VAZIO" for the missing return.
    TF_ReinfRetorno janela(nullptr, re::teR4010, apuracao, banco());
    janela.show();
    processar();
    const TMemTable& t = *janela.retornos();
    ASSERT_EQ(static_cast<std::size_t>(t.recordCount()), r4010s.size());
    EXPECT_EQ(campo(t, 0, "SITUACAO"), QStringLiteral("Em Processamento"));
    // Exactly 20 characters of the sent document, cut in the middle of the namespace: 14 up to the
    // opening quote and 6 more for http:/.
    EXPECT_EQ(campo(t, 0, "BOTA_XML_ENVIO"), QStringLiteral("<Reinf xmlns=\"http:/"));
    EXPECT_EQ(campo(t, 0, "BOTA_XML_RETORNO"), QStringLiteral("VAZIO"));
    EXPECT_EQ(campo(t, 0, "NOME"), QString::fromStdString(enviado.nome));
    EXPECT_FALSE(janela.grid()->isColumnHidden(colunaDe(t, "NOME")));
    EXPECT_FALSE(janela.grid()->isColumnHidden(colunaDe(t, "DOCUMENTO")));
}

// Runs each TEST_P above once per database backend, with the backend's name in the test name. The
// plain TEST cases need no database and run once.
INSTANTIATE_TEST_SUITE_P(Backends, RetornoTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
