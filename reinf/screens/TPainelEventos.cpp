/*
 * Shows a board of event tiles coloured by each event's situation, with up to two links per tile
 * and a colour legend below. The constructor makes a Tile for each entry of definicoes_, builds
 * its widgets and leaves it in the state without information; aplicarSituacoes later resets the
 * board and fills the tiles that have a row. Mouse and keyboard events on the links pass through
 * eventFilter to acionar, which finds the tile by its widget and emits a signal with the event
 * type, leaving the work to the receiver. Each tile keeps its situation and the source texts stay
 * untranslated, so retranslate needs no new data.
 */
#include "reinf/screens/TPainelEventos.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/ErrorReporter.h"
#include "reinf/screens/CoresReinf.h"

namespace kalvo::reinf::screens {

namespace {

constexpr int kColunas = 6;
constexpr int kIcone = 16;
constexpr int kMargem = 6;

// A title dimmed on a tile without information; dark enough to be read on silver.
const QColor kTituloApagado(80, 80, 80);

// Only marked for translation here; tr() is applied at the moment of display, so the texts can
// follow a language change.
const char* const kNaoEnviado = QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "Não Enviado");
const char* const kAutorizado = QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "Autorizado");
const char* const kProcessamento = QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "Processamento");
const char* const kSemInformacao = QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "Sem Informação");

// The link labels: dark text on a light chip, readable on every tile colour, framed when focused.
const char* const kEstiloLink =
    "QLabel { color: #00008b; background: #ffffff; text-decoration: underline; border: 1px solid transparent;"
    " border-radius: 3px; padding: 1px 4px; }"
    " QLabel:focus { border: 1px dashed #000000; }";

// The closing events, whose links follow a rule of their own in aplicarSituacoes.
bool fechamento(EnumTipoEvento tipo) { return tipo == teR2099 || tipo == teR4099; }

// Changes one role in a copy of the widget's palette and leaves its other colours alone. A Window
// colour shows only on a widget that fills its own background, hence setAutoFillBackground(true)
// on the tiles and the legend samples.
void pintar(QWidget* alvo, QPalette::ColorRole papel, const QColor& cor)
{
    QPalette p = alvo->palette();
    p.setColor(papel, cor);
    alvo->setPalette(p);
}

}  // namespace

// The fixed data of one tile. The number has no "R": it is used to build the object names and to
// match the incoming rows. With errosAtivo false the errors link stays hidden whatever the
// situation.
struct TPainelEventos::Definicao {
    EnumTipoEvento tipo;
    const char* numero;
    bool exibido;
    bool errosAtivo;
    const char* titulo;
};

// Grid order: three rows of six, left to right; the types this module never produces are not shown.
const TPainelEventos::Definicao TPainelEventos::definicoes_[] = {
    {teR1000, "1000", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-1000 - Informações do Contribuinte")},
    {teR1070, "1070", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-1070 -  Processos Administrativos/Judiciais")},
    {teR1050, "1050", false, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-1050 - Tabela de entidades ligadas")},
    {teR2020, "2020", false, false,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-2020 - Serviços Prestados")},
    {teR2030, "2030", false, false,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-2030 -  Recebidos por Associação Desportiva")},
    {teR2010, "2010", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-2010 - Serviços Tomados")},
    {teR2040, "2040", false, false,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-2040 -  Repassados p Associação Desportiva ")},
    {teR2050, "2050", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-2050 - Produção Produtor Rural PJ / Agroindustria")},
    {teR2055, "2055", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "  R-2055 - Aquisição de Produção Rural")},
    {teR2060, "2060", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-2060 - CPRB ")},
    {teR2070, "2070", false, false,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-2070 - DIRF")},
    {teR2099, "2099", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-2099 - Fechamento")},
    {teR4010, "4010", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-4010 - Pagamentos/créditos a beneficiário PF")},
    {teR4020, "4020", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-4020 - Pagamentos/créditos a beneficiário PJ")},
    {teR4040, "4040", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos",
                       "R-4040 - Pagamentos/créditos a beneficiários não identificados")},
    {teR4080, "4080", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-4080 - Retenção no recebimento")},
    {teR4099, "4099", true, true,
     QT_TRANSLATE_NOOP("kalvo::reinf::screens::TPainelEventos", "R-4099 - Fechamento/ Reabertura")},
};

TPainelEventos::TPainelEventos(QWidget* parent) : QWidget(parent)
{
    for (const auto& d : definicoes_) {
        Tile tile;
        // definicoes_ is static, so this pointer stays valid however tiles_ grows.
        tile.definicao = &d;
        tiles_.push_back(std::move(tile));
    }

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    auto* grade = new QGridLayout;
    grade->setObjectName(QStringLiteral("grdEventos"));
    grade->setSpacing(kMargem);
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        criarTile(tiles_[i]);
        // The position follows from the index alone: index 6 (2040) goes to row 1, column 0, and
        // index 16 (4099) to row 2, column 4. Reordering or inserting a definition therefore moves
        // the tiles after it.
        grade->addWidget(tiles_[i].painel, static_cast<int>(i) / kColunas, static_cast<int>(i) % kColunas);
    }
    for (int c = 0; c < kColunas; ++c)
        grade->setColumnStretch(c, 1);
    // The number of rows is known only once the tiles are in the grid.
    for (int l = 0; l < grade->rowCount(); ++l)
        grade->setRowStretch(l, 1);
    principal->addLayout(grade, 1);
    principal->addWidget(criarLegenda());

    // Both steps need the labels made above: this one sets the texts, the loop after it gives each
    // tile its colour and hides its links.
    retranslate();
    for (auto& tile : tiles_)
        mostrar(tile, {});
}

TPainelEventos::~TPainelEventos() = default;

void TPainelEventos::criarTile(Tile& tile)
{
    // For "1000" the object names come out as pnlR1000, lblTituloR1000, img1000, lblErro1000,
    // imgUpdate1000 and lblUpdate1000.
    const QString numero = QString::fromLatin1(tile.definicao->numero);
    tile.painel = new QFrame(this);
    tile.painel->setObjectName(QStringLiteral("pnlR") + numero);
    tile.painel->setFrameShape(QFrame::StyledPanel);
    tile.painel->setFrameShadow(QFrame::Raised);
    tile.painel->setAutoFillBackground(true);
    // Equal columns: the width comes from the grid's stretch, never from the title's length.
    tile.painel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QVBoxLayout(tile.painel);
    layout->setContentsMargins(kMargem, kMargem, kMargem, kMargem);
    // ajustarTamanhoMinimo counts this spacing as 2 * 4 in the tile's height; change both
    // together.
    layout->setSpacing(4);
    tile.lblTitulo = new QLabel(tile.painel);
    tile.lblTitulo->setObjectName(QStringLiteral("lblTituloR") + numero);
    tile.lblTitulo->setWordWrap(true);
    tile.lblTitulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont negrito = tile.lblTitulo->font();
    negrito.setBold(true);
    tile.lblTitulo->setFont(negrito);
    layout->addWidget(tile.lblTitulo);
    layout->addStretch(1);
    layout->addWidget(criarLink(tile.painel, tile.imgErro, tile.lblErro, QStringLiteral("img") + numero,
                                QStringLiteral("lblErro") + numero, QStyle::SP_MessageBoxWarning));
    layout->addWidget(criarLink(tile.painel, tile.imgUpdate, tile.lblUpdate, QStringLiteral("imgUpdate") + numero,
                                QStringLiteral("lblUpdate") + numero, QStyle::SP_BrowserReload));
    // A type that is not shown still has its widgets and its place in the grid, so the others do
    // not move up and the code that walks tiles_ needs no special case.
    tile.painel->setVisible(tile.definicao->exibido);
}

// Builds one row of icon and text. The two labels go back through the reference parameters into
// the Tile, which later shows, hides and recognises them; the returned row belongs to the tile's
// frame.
QWidget* TPainelEventos::criarLink(QFrame* painel, QLabel*& imagem, QLabel*& rotulo, const QString& nomeImagem,
                                   const QString& nomeRotulo, QStyle::StandardPixmap icone)
{
    auto* linha = new QWidget(painel);
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    // Counted in ajustarTamanhoMinimo as the 4 between icon and text.
    layout->setSpacing(4);

    imagem = new QLabel(linha);
    imagem->setObjectName(nomeImagem);
    imagem->setPixmap(style()->standardIcon(icone, nullptr, imagem).pixmap(kIcone, kIcone));
    imagem->setFixedSize(kIcone, kIcone);
    rotulo = new QLabel(linha);
    rotulo->setObjectName(nomeRotulo);
    rotulo->setStyleSheet(QString::fromLatin1(kEstiloLink));
    rotulo->setFocusPolicy(Qt::StrongFocus);
    // The image is clicked, the label takes the keyboard: one stop per link.
    imagem->setFocusPolicy(Qt::ClickFocus);
    imagem->setFocusProxy(rotulo);
    // Both parts send their events to this panel's eventFilter. They start hidden while the row
    // around them does not, so showing a link means showing these two labels.
    for (QLabel* parte : {imagem, rotulo}) {
        parte->setCursor(Qt::PointingHandCursor);
        parte->installEventFilter(this);
        parte->hide();
    }
    layout->addWidget(imagem);
    layout->addWidget(rotulo);
    layout->addStretch(1);
    return linha;
}

QWidget* TPainelEventos::criarLegenda()
{
    auto* legenda = new QWidget(this);
    legenda->setObjectName(QStringLiteral("pnlLegenda"));
    auto* layout = new QHBoxLayout(legenda);
    layout->setContentsMargins(0, kMargem, 0, 0);
    layout->setSpacing(kMargem);
    const struct {
        const char* nome;
        const char* texto;
        QColor cor;
    } amostras[] = {
        {"NaoEnviado", kNaoEnviado, CoresReinf::vermelho},
        {"Autorizado", kAutorizado, CoresReinf::verde},
        {"Processamento", kProcessamento, CoresReinf::laranja},
        {"SemInformacao", kSemInformacao, CoresReinf::prata},
    };
    for (const auto& a : amostras) {
        auto* amostra = new QFrame(legenda);
        amostra->setObjectName(QStringLiteral("shp") + QString::fromLatin1(a.nome));
        amostra->setFrameShape(QFrame::Box);
        amostra->setFixedSize(kIcone, kIcone);
        amostra->setAutoFillBackground(true);
        pintar(amostra, QPalette::Window, a.cor);
        auto* rotulo = new QLabel(legenda);
        rotulo->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(a.nome));
        layout->addWidget(amostra);
        layout->addWidget(rotulo);
        layout->addSpacing(2 * kMargem);
        // No text is set here: the source text is kept beside its label, and retranslate fills it
        // in, now and after each language change.
        legenda_.emplace_back(a.texto, rotulo);
    }
    layout->addStretch(1);
    return legenda;
}

void TPainelEventos::aplicarSituacoes(const std::vector<PainelEventos::Situacao>& situacoes)
{
    // All tiles are emptied first, so an event missing from the new list does not keep its earlier
    // colour and links.
    for (auto& tile : tiles_)
        mostrar(tile, {});
    for (const auto& s : situacoes) {
        // The whole code has to match: "R2010" finds the tile numbered "2010", while "R-2010"
        // would find none and its row would be skipped.
        const auto tile = std::find_if(tiles_.begin(), tiles_.end(), [&s](const Tile& t) {
            return QStringLiteral("R") + QString::fromLatin1(t.definicao->numero) == QString::fromStdString(s.evento);
        });
        if (tile == tiles_.end())
            continue;
        // Must come before the links are set, because mostrar hides them all. If two rows name the
        // same event, the later one decides the tile.
        mostrar(*tile, s.situacaoRfb);
        const bool naoEnviadoComMensagem = s.situacaoRfb == "NE" && s.exibeInformacao;
        bool erros = false;
        bool consultar = false;
        // A closing event offers the errors link only for "NE" with information to show and the
        // query link only for "P"; its emProcessamento is not looked at.
        if (fechamento(tile->definicao->tipo)) {
            erros = naoEnviadoComMensagem;
            consultar = s.situacaoRfb == "P";
        } else {
            // For the others, anything still in processing brings both links, even under another
            // situation: "A" with emProcessamento 3 shows errors and query, "NE" with
            // exibeInformacao and 0 shows errors only, and "A" with 0 shows neither.
            consultar = s.situacaoRfb == "P" || s.emProcessamento > 0;
            erros = naoEnviadoComMensagem || consultar;
        }
        // Switches off the errors link alone; the query link does not depend on this flag.
        erros = erros && tile->definicao->errosAtivo;
        tile->imgErro->setVisible(erros);
        tile->lblErro->setVisible(erros);
        tile->imgUpdate->setVisible(consultar);
        tile->lblUpdate->setVisible(consultar);
    }
    update();
}

// A tile without row (situacao empty): silver, dimmed title, no link. With a row: the colour of its situation
// (silver for one without colour) and a black title; the links are the caller's.
void TPainelEventos::mostrar(Tile& tile, const std::string& situacao)
{
    // Kept so that retranslate can word the state again in another language.
    tile.situacao = situacao;
    const bool comLinha = !situacao.empty();
    pintar(tile.painel, QPalette::Window, CoresReinf::situacaoEvento(situacao).value_or(CoresReinf::prata));
    pintar(tile.lblTitulo, QPalette::WindowText, comLinha ? QColor(Qt::black) : kTituloApagado);
    for (QLabel* link : {tile.imgErro, tile.lblErro, tile.imgUpdate, tile.lblUpdate})
        link->hide();
    // The state is given as text too, since the colour alone says nothing to a screen reader or to
    // someone who cannot tell the colours apart.
    const QString estado = nomeSituacao(situacao);
    tile.painel->setToolTip(estado);
    tile.painel->setAccessibleDescription(estado);
}

// An empty or unknown code gets the text for no information. A row with an unknown code thus reads
// like a tile without a row, but its title is black instead of dimmed.
QString TPainelEventos::nomeSituacao(const std::string& situacaoRfb) const
{
    if (situacaoRfb == "NE")
        return tr(kNaoEnviado);
    if (situacaoRfb == "A")
        return tr(kAutorizado);
    if (situacaoRfb == "P")
        return tr(kProcessamento);
    return tr(kSemInformacao);
}

bool TPainelEventos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Taken here so the release comes back to the link.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // criarLink installs the filter on labels only, so the watched object is a widget here.
        const auto* widget = static_cast<QWidget*>(watched);
        // The release goes to the widget that took the press, with a position relative to it.
        // Moving off the link before letting go puts the position outside rect() and cancels the
        // click.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
            acionar(watched);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Other keys pass on, so Tab still moves the focus from link to link.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Space) {
            acionar(watched);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The icon and the text of a link lead to the same signal, found by comparing pointers; an object
// that is no link matches nothing and is ignored.
void TPainelEventos::acionar(QObject* link)
{
    for (const auto& tile : tiles_) {
        const EnumTipoEvento tipo = tile.definicao->tipo;
        if (link == tile.imgErro || link == tile.lblErro) {
            // A directly connected slot runs inside the emit, so the guard also catches what the
            // receiver throws before it can reach Qt's event delivery.
            forms::ErrorReporter::guarded(this, [this, tipo] { emit errosEnvioPedidos(tipo); });
            return;
        }
        if (link == tile.imgUpdate || link == tile.lblUpdate) {
            forms::ErrorReporter::guarded(this, [this, tipo] { emit consultaPedida(tipo); });
            return;
        }
    }
}

void TPainelEventos::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new language replaces the texts and, through retranslate, the minimum size too. A new font
    // or style leaves the texts alone but changes their measurements.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        ajustarTamanhoMinimo();
}

void TPainelEventos::retranslate()
{
    for (auto& tile : tiles_) {
        const QString titulo = tr(tile.definicao->titulo);
        tile.lblTitulo->setText(titulo);
        // Some titles carry spaces at their ends; they are trimmed for the accessible name only.
        tile.painel->setAccessibleName(titulo.trimmed());
        tile.lblErro->setText(tr("erros de envio"));
        tile.lblUpdate->setText(tr("consultar"));
        // The icon has no text of its own, so it takes the name of the label beside it.
        tile.imgErro->setAccessibleName(tile.lblErro->text());
        tile.imgUpdate->setAccessibleName(tile.lblUpdate->text());
        const QString estado = nomeSituacao(tile.situacao);
        tile.painel->setToolTip(estado);
        tile.painel->setAccessibleDescription(estado);
    }
    for (const auto& [texto, rotulo] : legenda_)
        rotulo->setText(tr(texto));
    // Comes last, because the minimum size depends on the texts just set.
    ajustarTamanhoMinimo();
}

// Gives all tiles one common minimum size: wide enough for the longest title word and the widest
// link, and high enough for the tallest title wrapped at that width.
void TPainelEventos::ajustarTamanhoMinimo()
{
    // Nothing can be measured before the first tile has its labels.
    if (tiles_.empty() || !tiles_.front().lblTitulo)
        return;
    // The titles get the same bold font in criarTile, so the first one's metrics serve for all.
    const QFontMetrics titulo(tiles_.front().lblTitulo->font());
    int largura = 0;
    for (const auto& tile : tiles_) {
        // Titles wrap, so the longest word counts and not the whole title;
        // "Administrativos/Judiciais" has no space and is measured as one word.
        for (const QString& palavra : tile.lblTitulo->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            largura = std::max(largura, titulo.horizontalAdvance(palavra));
        // A link does not wrap and needs its full width: icon 16, gap 4 and a text of 90 make 110.
        for (QLabel* rotulo : {tile.lblErro, tile.lblUpdate})
            largura = std::max(largura, kIcone + 4 + rotulo->sizeHint().width());
    }
    const int frame = tiles_.front().painel->frameWidth();
    const int interna = largura + 2;  // the text's own rounding
    int altura = 0;
    // The height can be asked only once the width is settled, because a narrower label wraps into
    // more lines.
    for (const auto& tile : tiles_)
        altura = std::max(altura, tile.lblTitulo->heightForWidth(interna));
    // A link row is as high as the taller of icon and text. The link labels share one style, so
    // the first stands for all.
    const int link = std::max(kIcone, tiles_.front().lblErro->sizeHint().height());
    for (auto& tile : tiles_) {
        // Adds the layout margin and the frame on both sides: a widest part of 110 gives an inner
        // width of 112 and, with a frame of 1, a minimum of 126.
        tile.painel->setMinimumWidth(interna + 2 * (kMargem + frame));
        // Room for both links is counted even while they are hidden, so a tile at its minimum
        // height need not grow when they appear. A title of 45, links of 20 and a frame of 1 give
        // 45 + 40 + 8 + 14 = 107.
        tile.painel->setMinimumHeight(altura + 2 * link + 2 * 4 + 2 * (kMargem + frame));
    }
}

}  // namespace kalvo::reinf::screens
