// Pictures of the Reinf screens in the three languages at 1280×800 and 1920×1080 (<build>/tests/screens/screenshots:
// the list, each tab of the details screen, the event tiles in their four colours, the returns viewer and the
// protocol report's first page), every caption of each pictured window checked to fit its widget, the access keys
// of each window checked to be unique, and the engine's Portuguese texts the screens translate at run time checked
// to be in the translation files.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "db/Value.h"
#include "forms/DatasetModel.h"
#include "forms/LanguageDispatcher.h"
#include "forms/TF_Preview.h"
#include "forms/TMemTable.h"
#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/RetornosEvento.h"
#include "reinf/screens/CoresReinf.h"
#include "reinf/screens/TF_ApuracaoReinf.h"
#include "reinf/screens/TF_ApuracaoReinfDetalhes.h"
#include "reinf/screens/TF_ReinfRetorno.h"
#include "reinf/screens/TPainelEventos.h"
#include "tests/screens/ScreensFixture.h"

namespace kalvo::test {
namespace {

using db::Value;
using forms::TF_Preview;
using reinf::screens::CoresReinf;
using reinf::screens::TF_ApuracaoReinf;
using reinf::screens::TF_ApuracaoReinfDetalhes;
using reinf::screens::TF_ReinfRetorno;

const QSize kTamanhos[] = {{1280, 800}, {1920, 1080}};

// A caption wider than the room its widget gives it.
struct Corte {
    QString janela;  // the picture's name
    QString objeto;
    QString classe;
    QString texto;
    int largura;
    int necessaria;
};

// An access key given to more than one caption of a window.
struct TeclaRepetida {
    QString janela;
    QChar tecla;
    QStringList textos;
};

QString semMnemonico(const QString& texto)
{
    QString s;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('&') && i + 1 < texto.size())
            ++i;
        s += texto[i];
    }
    return s;
}

QChar mnemonico(const QString& texto)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != QLatin1Char('&'))
            continue;
        if (texto[i + 1] != QLatin1Char('&'))
            return texto[i + 1].toLower();
        ++i;
    }
    return {};
}

// The widest line of a text in a font.
int larguraTexto(const QFont& fonte, const QString& texto)
{
    const QFontMetrics fm(fonte);
    int largura = 0;
    for (const QString& linha : texto.split(QLatin1Char('\n')))
        largura = std::max(largura, fm.horizontalAdvance(linha));
    return largura;
}

bool visivelNa(const QWidget* w, const QWidget& janela)
{
    return w == &janela || (w->isVisibleTo(&janela) && w->width() > 0);
}

// Every visible label, button, combo box entry, group box title, tab and grid header section of the window whose
// text needs more width than it has (font metrics of the widget's font, plus what the widget takes around the text).
std::vector<Corte> textosCortados(QWidget& janela, const QString& nome)
{
    std::vector<Corte> cortes;
    auto anotar = [&](const QWidget* w, const QString& texto, int largura, int necessaria) {
        if (largura < necessaria)
            cortes.push_back({nome, w->objectName(), QString::fromLatin1(w->metaObject()->className()), texto,
                              largura, necessaria});
    };
    QList<QWidget*> widgets = janela.findChildren<QWidget*>();
    widgets.prepend(&janela);
    for (QWidget* w : widgets) {
        if (!visivelNa(w, janela))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull())
                continue;
            QString texto = l->text();
            if (Qt::mightBeRichText(texto) && l->textFormat() != Qt::PlainText) {
                QTextDocument documento;
                documento.setHtml(texto);
                texto = documento.toPlainText();
            } else if (l->buddy()) {
                texto = semMnemonico(texto);
            }
            const int emVolta = l->width() - l->contentsRect().width() + 2 * l->margin() + std::max(0, l->indent());
            if (l->wordWrap()) {
                // A wrapped caption needs room for its longest word and the height of its lines.
                for (const QString& palavra : texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    anotar(l, texto, l->width(), larguraTexto(l->font(), palavra) + emVolta);
                if (l->height() < l->heightForWidth(l->width()))
                    cortes.push_back({nome, l->objectName(), QStringLiteral("QLabel (altura)"), texto, l->height(),
                                      l->heightForWidth(l->width())});
            } else {
                anotar(l, texto, l->width(), larguraTexto(l->font(), texto) + emVolta);
            }
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            QStyleOptionButton opcao;
            opcao.initFrom(b);
            opcao.text = b->text();
            opcao.icon = b->icon();
            opcao.iconSize = b->iconSize();
            opcao.features = b->isDefault() || b->autoDefault() ? QStyleOptionButton::AutoDefaultButton
                                                                 : QStyleOptionButton::None;
            const QRect conteudo = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opcao, b);
            const int icone = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            anotar(b, b->text(), conteudo.width(), larguraTexto(b->font(), semMnemonico(b->text())) + icone);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Tool buttons, check boxes and radio buttons draw text, icon and indicator in their size hint.
            if (b->text().isEmpty() || (qobject_cast<QToolButton*>(b) &&
                                        static_cast<QToolButton*>(b)->toolButtonStyle() == Qt::ToolButtonIconOnly))
                continue;
            anotar(b, b->text(), b->width(), b->sizeHint().width());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The chosen entry in the combo's text field.
            if (c->currentText().isEmpty())
                continue;
            QStyleOptionComboBox opcao;
            opcao.initFrom(c);
            opcao.editable = c->isEditable();
            opcao.frame = c->hasFrame();
            opcao.currentText = c->currentText();
            const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, c);
            anotar(c, c->currentText(), campo.width(), larguraTexto(c->font(), c->currentText()) + 4);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            QStyleOptionGroupBox opcao;
            opcao.initFrom(g);
            opcao.text = g->title();
            opcao.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect rotulo = g->style()->subControlRect(QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxLabel, g);
            anotar(g, g->title(), g->width(), rotulo.x() + larguraTexto(g->font(), semMnemonico(g->title())));
        } else if (auto* barra = qobject_cast<QTabBar*>(w)) {
            const int folga = barra->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, barra);
            // A tab widget's bar is named after the tab widget.
            const QWidget* dono = qobject_cast<QTabWidget*>(barra->parentWidget()) ? barra->parentWidget() : barra;
            for (int i = 0; i < barra->count(); ++i) {
                const QRect aba = barra->tabRect(i);
                const QString texto = barra->tabText(i);
                anotar(dono, texto, aba.width(), larguraTexto(barra->font(), semMnemonico(texto)) + folga);
                // A tab scrolled out of the bar cannot be read either.
                anotar(dono, texto, barra->width() - aba.left(), aba.width());
            }
        } else if (auto* cabecalho = qobject_cast<QHeaderView*>(w)) {
            if (cabecalho->orientation() != Qt::Horizontal || !cabecalho->model())
                continue;
            const int margem = 2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
            for (int s = 0; s < cabecalho->count(); ++s) {
                if (cabecalho->isSectionHidden(s))
                    continue;
                const QString texto = cabecalho->model()->headerData(s, Qt::Horizontal).toString();
                if (texto.isEmpty())
                    continue;
                const int necessaria = larguraTexto(cabecalho->font(), texto) + margem;
                if (cabecalho->sectionSize(s) < necessaria)
                    cortes.push_back({nome, cabecalho->parentWidget()->objectName(),
                                      QStringLiteral("QHeaderView"), texto, cabecalho->sectionSize(s), necessaria});
            }
        }
    }
    return cortes;
}

// The access keys of the window's visible buttons, labels with a buddy, group boxes and tabs, repeated ones only.
std::vector<TeclaRepetida> teclasRepetidas(QWidget& janela, const QString& nome)
{
    std::map<QChar, QStringList> porTecla;
    QList<QWidget*> widgets = janela.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!visivelNa(w, janela))
            continue;
        QStringList textos;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            textos << b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            textos << l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            textos << g->title();
        else if (auto* barra = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < barra->count(); ++i)
                textos << barra->tabText(i);
        for (const QString& t : textos)
            if (const QChar c = mnemonico(t); !c.isNull())
                porTecla[c] << t;
    }
    std::vector<TeclaRepetida> repetidas;
    for (const auto& [tecla, textos] : porTecla)
        if (textos.size() > 1)
            repetidas.push_back({nome, tecla, textos});
    return repetidas;
}

// Runs `acao` on the next modal window of type T once it is shown, then closes it, so the modal call returns.
template <typename T>
void noProximoModal(std::function<void(T&)> acao)
{
    QTimer::singleShot(0, [acao] {
        T* janela = nullptr;
        for (int i = 0; i < 500 && !janela; ++i) {
            janela = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!janela)
                QTest::qWait(10);
        }
        if (!janela) {
            ADD_FAILURE() << "a janela " << T::staticMetaObject.className() << " não abriu";
            return;
        }
        acao(*janela);
        if (janela->isVisible())
            janela->reject();
    });
}

// The preview's modal run replaced while the object lives.
class PreviewSubstituido {
public:
    explicit PreviewSubstituido(std::function<void(TF_Preview&)> acao) : anterior_(TF_Preview::modalRunner)
    {
        TF_Preview::modalRunner = [acao](QDialog& d) { acao(static_cast<TF_Preview&>(d)); };
    }
    ~PreviewSubstituido() { TF_Preview::modalRunner = anterior_; }

private:
    std::function<void(QDialog&)> anterior_;
};

void clicar(QAbstractButton* botao)
{
    ASSERT_NE(botao, nullptr);
    ASSERT_TRUE(botao->isEnabled()) << botao->objectName().toStdString();
    QTest::mouseClick(botao, Qt::LeftButton);
    ScreensFixture::processar();
}

// The check itself: each kind of caption given less room than its text is reported with its objectName, and
// nothing is reported once the same window has room enough.
TEST(CapturasVerificacao, CadaTipoDeTextoCortadoEApontado)
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    const QString longo = QStringLiteral("Desoneração da Folha pela CPRB e alterações");
    auto* rotulo = new QLabel(longo, &janela);
    rotulo->setObjectName(QStringLiteral("rotulo"));
    auto* quebrado = new QLabel(QStringLiteral("Pagamentos/créditos a beneficiários não identificados"), &janela);
    quebrado->setObjectName(QStringLiteral("quebrado"));
    quebrado->setWordWrap(true);
    auto* botao = new QPushButton(longo, &janela);
    botao->setObjectName(QStringLiteral("botao"));
    auto* combo = new QComboBox(&janela);
    combo->setObjectName(QStringLiteral("combo"));
    combo->addItem(longo);
    auto* grupo = new QGroupBox(longo, &janela);
    grupo->setObjectName(QStringLiteral("grupo"));
    auto* abas = new QTabWidget(&janela);
    abas->setObjectName(QStringLiteral("abas"));
    for (int i = 0; i < 4; ++i)
        abas->addTab(new QWidget(abas), longo);
    auto* grade = new QTableWidget(1, 1, &janela);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setHorizontalHeaderLabels({longo});
    for (QWidget* w : std::initializer_list<QWidget*>{rotulo, quebrado, botao, combo, grupo, abas, grade}) {
        w->setMinimumWidth(0);
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(w);
    }
    quebrado->setMaximumWidth(60);
    grade->horizontalHeader()->resizeSection(0, 40);
    janela.resize(120, 600);
    janela.show();
    ScreensFixture::processar();
    std::set<QString> apontados;
    for (const Corte& c : textosCortados(janela, QStringLiteral("estreita")))
        apontados.insert(c.objeto);
    EXPECT_EQ(apontados, (std::set<QString>{QStringLiteral("rotulo"), QStringLiteral("quebrado"), QStringLiteral("botao"),
                                            QStringLiteral("combo"), QStringLiteral("grupo"), QStringLiteral("abas"),
                                            QStringLiteral("grade")}));

    quebrado->setMaximumWidth(QWIDGETSIZE_MAX);
    grade->horizontalHeader()->resizeSection(0, 600);
    janela.resize(2400, 600);
    ScreensFixture::processar();
    const auto cortes = textosCortados(janela, QStringLiteral("larga"));
    EXPECT_TRUE(cortes.empty()) << cortes.front().objeto.toStdString();
}

class CapturasTest : public ScreensFixture {
protected:
    // The event types of the sent month whose tiles show each colour.
    struct Cores {
        std::string vermelho;  // one row not sent with the authority's message, one in processing
        std::string laranja;   // one row in processing
    };

    // The sent month with a rejected row and rows in processing (red, orange and green tiles; silver where a type has
    // no row: when the month reports every type, one type's rows are withdrawn by authorised R-9000 rows). The
    // apuração is left in processing.
    Cores prepararCores(double apuracao)
    {
        std::map<std::string, std::vector<double>> porTipo;
        const auto linhas = banco().execute(
            "SELECT tipo_evento, id_reinf_evento FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id "
            "AND situacao_rfb = 'A' AND tipo_evento NOT IN ('R2099', 'R4099', 'R9000') "
            "ORDER BY tipo_evento, id_reinf_evento",
            {{"id", Value(apuracao)}});
        for (const auto& l : linhas.rows)
            porTipo[l.at(0).asString()].push_back(l.at(1).asDouble());
        Cores cores;
        // The red tile's viewer lists both rows with their party and document: a type of payments, not R-2010 (its
        // viewer lists a row once per invoice the authority's messages name).
        for (const auto& [tipo, ids] : porTipo)
            if (ids.size() >= 2 && tipo != "R2010" && (cores.vermelho.empty() || tipo == "R4020"))
                cores.vermelho = tipo;
        for (const auto& [tipo, ids] : porTipo)
            if (tipo != cores.vermelho && (cores.laranja.empty() || tipo == "R2010"))
                cores.laranja = tipo;
        EXPECT_FALSE(cores.vermelho.empty() || cores.laranja.empty()) << "the demo month sends several types";
        if (cores.vermelho.empty() || cores.laranja.empty())
            return cores;
        const auto& vermelhos = porTipo[cores.vermelho];
        banco().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P' WHERE id_reinf_evento = :id",
                        {{"id", Value(vermelhos[0])}});
        banco().execute(
            "UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'NE', mensagem = :m WHERE id_reinf_evento = :id",
            {{"id", Value(vermelhos[1])},
             {"m", Value("MS0030 - A estrutura do arquivo XML está em desconformidade com o esquema XSD.")}});
        banco().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P' WHERE id_reinf_evento = :id",
                        {{"id", Value(porTipo[cores.laranja].back())}});
        // Ten types besides the closings have a tile; when each has rows, the last of the green ones is withdrawn.
        const bool semPrata = porTipo.size() >= 10;
        porTipo.erase(cores.vermelho);
        porTipo.erase(cores.laranja);
        if (semPrata) {
            const auto& ids = porTipo.rbegin()->second;
            double chave = banco()
                               .execute("SELECT MAX(id_reinf_evento) FROM kalvo_fis.reinf_evento")
                               .rows.at(0)
                               .at(0)
                               .asDouble();
            for (double referido : ids)
                banco().execute(
                    "INSERT INTO kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
                    "situacao_rfb, id_reinf_evento_referencia) VALUES (:id, :apuracao, 'R9000', 'A', :ref)",
                    {{"id", Value(++chave)}, {"apuracao", Value(apuracao)}, {"ref", Value(referido)}});
        }
        banco().execute("UPDATE kalvo_fis.reinf_apuracao SET situacao = 'PR' WHERE id_reinf_apuracao = :id",
                        {{"id", Value(apuracao)}});
        return cores;
    }

    // Saves the picture and notes what is cut and which access keys repeat.
    void registrar(QWidget& janela, const QString& nome)
    {
        processar();
        capturar(janela, nome);
        for (auto& c : textosCortados(janela, nome))
            cortes.push_back(std::move(c));
        for (auto& t : teclasRepetidas(janela, nome))
            repetidas.push_back(std::move(t));
    }

    std::vector<Corte> cortes;
    std::vector<TeclaRepetida> repetidas;
};

std::string tabela(const std::vector<Corte>& cortes)
{
    std::ostringstream s;
    s << "janela | objectName | classe | texto | largura | necessária\n";
    for (const auto& c : cortes)
        s << c.janela.toStdString() << " | " << c.objeto.toStdString() << " | " << c.classe.toStdString() << " | "
          << c.texto.toStdString() << " | " << c.largura << " | " << c.necessaria << "\n";
    return s.str();
}

std::string tabela(const std::vector<TeclaRepetida>& repetidas)
{
    std::ostringstream s;
    s << "janela | tecla | textos\n";
    for (const auto& r : repetidas)
        s << r.janela.toStdString() << " | " << QString(r.tecla).toStdString() << " | "
          << r.textos.join(QStringLiteral(", ")).toStdString() << "\n";
    return s.str();
}

QColor corDoTile(QWidget& tile)
{
    return tile.palette().color(QPalette::Window);
}

TEST_P(CapturasTest, TelasNosTresIdiomasEmDoisTamanhos)
{
    abrir({"--atraso-processamento-ms", "0"});
    const double apuracao = enviarMes();
    esperarTudoAutorizado(apuracao);
    const Cores cores = prepararCores(apuracao);
    ASSERT_FALSE(cores.vermelho.empty() || cores.laranja.empty());

    TF_ApuracaoReinf lista(banco());
    lista.show();
    processar();
    ASSERT_GT(lista.grdPrincipal->model()->rowCount(), 0);

    for (int idioma : {forms::LanguageDispatcher::Portuguese, forms::LanguageDispatcher::Spanish,
                       forms::LanguageDispatcher::English}) {
        ScreensFixture::idioma(idioma);
        for (const QSize& tamanho : kTamanhos) {
            const QString sufixo = QStringLiteral("_%1_%2").arg(tamanho.width()).arg(sufixoIdioma(idioma));
            lista.resize(tamanho);
            registrar(lista, QStringLiteral("lista") + sufixo);
            lista.grdPrincipal->selectRow(0);

            bool detalhesVistos = false;
            auto naTelaDeDetalhes = [&](TF_ApuracaoReinfDetalhes& d) {
                detalhesVistos = true;
                d.resize(tamanho);
                const char* const abas[] = {"contribuinte", "apuracao", "fechamento"};
                ASSERT_EQ(d.pgctrlApuracao->count(), 3);
                for (int i = 0; i < 3; ++i) {
                    d.pgctrlApuracao->setCurrentIndex(i);
                    registrar(d, QStringLiteral("detalhes_%1").arg(QLatin1String(abas[i])) + sufixo);
                }

                // The tiles in red, orange, green and silver.
                processar();
                capturar(*d.pnlEventos, QStringLiteral("tiles") + sufixo);
                std::set<QRgb> coresVistas;
                for (QFrame* tile : d.pnlEventos->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^pnlR\\d+$"))))
                    if (tile->isVisibleTo(d.pnlEventos))
                        coresVistas.insert(corDoTile(*tile).rgb());
                for (const QColor& cor : {CoresReinf::vermelho, CoresReinf::laranja, CoresReinf::verde, CoresReinf::prata})
                    EXPECT_TRUE(coresVistas.count(cor.rgb())) << cor.name().toStdString();

                // The returns viewer of the red tile's type, through its "erros de envio" link.
                auto* link = d.pnlEventos->findChild<QLabel*>(QStringLiteral("lblErro") +
                                                              QString::fromStdString(cores.vermelho.substr(1)));
                ASSERT_NE(link, nullptr);
                ASSERT_TRUE(link->isVisibleTo(d.pnlEventos));
                bool retornoVisto = false;
                noProximoModal<TF_ReinfRetorno>([&](TF_ReinfRetorno& r) {
                    retornoVisto = true;
                    r.resize(tamanho);
                    registrar(r, QStringLiteral("retorno") + sufixo);
                    EXPECT_EQ(r.retornos()->rowCount(), 2) << "the row not sent and the row in processing";
                });
                QTest::mouseClick(link, Qt::LeftButton);
                processar();
                EXPECT_TRUE(retornoVisto);

                // The protocol report's first page, the whole page in view.
                bool relatorioVisto = false;
                PreviewSubstituido substituto([&](TF_Preview& preview) {
                    relatorioVisto = true;
                    preview.resize(tamanho);
                    preview.show();
                    preview.setZoomEntry(1);
                    preview.goToPage(1);
                    registrar(preview, QStringLiteral("protocolos") + sufixo);
                    preview.hide();
                });
                clicar(d.btnProtocolo);
                EXPECT_TRUE(relatorioVisto);
            };
            noProximoModal<TF_ApuracaoReinfDetalhes>(naTelaDeDetalhes);
            clicar(lista.B_Altera);
            EXPECT_TRUE(detalhesVistos);
        }
    }
    EXPECT_TRUE(erros.empty()) << erros.front();
    std::cout << "Textos cortados:\n" << tabela(cortes) << "Teclas de acesso repetidas:\n" << tabela(repetidas);
    EXPECT_TRUE(cortes.empty()) << tabela(cortes);
    // No window repeats an access key, in any language.
    EXPECT_TRUE(repetidas.empty()) << tabela(repetidas);
}

// The engine's Portuguese texts that reach the screens' tr()/translate at run time (the list's month, situation and
// environment, the returns viewer's caption and situations, the reopening question) have a Spanish and an English
// translation in their screen's context, and the list shows them translated. lupdate does not see these texts.
class TextosDoMotorTest : public CapturasTest {};

TEST_P(TextosDoMotorTest, TraduzidosNasTelas)
{
    abrir();
    const double apuracao = apuracaoDemo();
    const std::string chave = Value(apuracao).asString();
    cliOk({"apurar", chave});
    banco().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P' WHERE id_reinf_evento = "
                    "(SELECT MIN(id_reinf_evento) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id "
                    "AND tipo_evento = 'R4020')",
                    {{"id", Value(apuracao)}});

    const char* const lista = "kalvo::reinf::screens::TF_ApuracaoReinf";
    const char* const retorno = "kalvo::reinf::screens::TF_ReinfRetorno";
    const char* const detalhes = "kalvo::reinf::screens::TF_ApuracaoReinfDetalhes";
    std::set<std::pair<std::string, std::string>> textos;  // context, Portuguese text
    for (int t = reinf::teR1000; t <= reinf::teR9000; ++t) {
        const auto tipo = static_cast<reinf::EnumTipoEvento>(t);
        const std::string legenda = reinf::RetornosEvento::legenda(tipo);
        if (legenda.empty())
            continue;
        textos.insert({retorno, legenda});
        for (const auto& linha : reinf::RetornosEvento(banco()).linhas(tipo, apuracao))
            textos.insert({retorno, linha.situacao});
    }
    EXPECT_GE(textos.size(), 12u + 2u) << "every caption and both situations of the viewer";
    textos.insert({detalhes, reinf::ApuracaoWorkflow::perguntaReabertura()});

    // The list in every situation and environment; COMPETENCIA is the month's name, "/", the year.
    TF_ApuracaoReinf tela(banco());
    tela.show();
    processar();
    auto* modelo = qobject_cast<forms::DatasetModel*>(tela.grdPrincipal->model());
    ASSERT_NE(modelo, nullptr);
    const char* const colunas[] = {"COMPETENCIA", "SITUACAO_DESC", "AMBIENTE_DESC"};
    std::vector<QModelIndex> celulas;
    for (const char* situacao : {"AB", "FE", "EV", "PR"})
        for (int ambiente : {0, 1}) {
            banco().execute("UPDATE kalvo_fis.reinf_apuracao SET situacao = :s, ambiente = :a "
                            "WHERE id_reinf_apuracao = :id",
                            {{"s", Value(situacao)}, {"a", Value(ambiente)}, {"id", Value(apuracao)}});
            tela.B_LocalizaClick();
            for (const char* coluna : colunas) {
                const QString texto = modelo->index(0, modelo->columnOf(QString::fromLatin1(coluna))).data().toString();
                ASSERT_FALSE(texto.isEmpty()) << coluna;
                textos.insert({lista, texto.section(QLatin1Char('/'), 0, 0).toStdString()});
            }
        }
    EXPECT_EQ(textos.size(), 14u + 1u + 7u) << "four situations, two environments and one month in the list";

    for (int idioma : {forms::LanguageDispatcher::Spanish, forms::LanguageDispatcher::English}) {
        QTranslator traducoes;
        ASSERT_TRUE(traducoes.load(QStringLiteral(":/i18n/kalvo_reinf_screens_%1.qm").arg(sufixoIdioma(idioma))));
        for (const auto& [contexto, texto] : textos)
            EXPECT_FALSE(traducoes.translate(contexto.c_str(), texto.c_str()).isEmpty())
                << sufixoIdioma(idioma).toStdString() << " " << contexto << ": " << texto;

        // The one message with a count has a singular and a plural form.
        const char* const pendentes =
            "%n evento(s) ainda em processamento na Receita; os fechamentos são enviados somente depois que todos "
            "estiverem autorizados. Consulte-os pelos links \"consultar\" e envie de novo.";
        const QString um = traducoes.translate(detalhes, pendentes, nullptr, 1);
        const QString tres = traducoes.translate(detalhes, pendentes, nullptr, 3);
        EXPECT_TRUE(um.contains(QStringLiteral("%n")) && tres.contains(QStringLiteral("%n")))
            << um.toStdString() << " / " << tres.toStdString();
        EXPECT_NE(um, tres);

        // What the list shows of the last row read: the translation, the year kept.
        ScreensFixture::idioma(idioma);
        for (const char* coluna : colunas) {
            const QModelIndex celula = modelo->index(0, modelo->columnOf(QString::fromLatin1(coluna)));
            const QString texto = celula.data().toString();
            const QString nome = texto.section(QLatin1Char('/'), 0, 0);
            auto* delegate = qobject_cast<QStyledItemDelegate*>(tela.grdPrincipal->itemDelegateForIndex(celula));
            ASSERT_NE(delegate, nullptr);
            EXPECT_EQ(delegate->displayText(celula.data(), QLocale()),
                      traducoes.translate(lista, nome.toUtf8().constData()) + texto.mid(nome.size()))
                << coluna;
        }
    }
}

// The pictures once, on SQLite; the engine's texts on both backends (each writes the list's texts in its own SQL).
INSTANTIATE_TEST_SUITE_P(Sqlite, CapturasTest, testing::Values(Backend::Sqlite), kalvo::test::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, TextosDoMotorTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
}  // namespace kalvo::test
