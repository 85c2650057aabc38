// The event-status tiles of the closing tab: the tiles' conversions between event types and texts, the widget's
// colours and links from synthetic situation rows and its links by mouse and keyboard, and the situations the
// engine reads from the demo month once sent, on both backends.
#include "reinf/engine/PainelEventos.h"
#include "reinf/screens/CoresReinf.h"
#include "reinf/screens/TPainelEventos.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "db/Database.h"
#include "db/Query.h"
#include "db/Value.h"
#include "tests/screens/ScreensFixture.h"

using kalvo::reinf::EnumTipoEvento;
using kalvo::reinf::PainelEventos;
using kalvo::reinf::screens::CoresReinf;
using kalvo::reinf::screens::TPainelEventos;
using namespace kalvo::reinf;

namespace {

// ---- the conversions ----------------------------------------------------------------------------------------------

TEST(PainelEventosConversao, TextoParaTipo)
{
    // Only the digits matter, so "R-2060", "2060" and even "R 20 10" are read. A number the
    // conversion has no case for falls back to teR1000, as "R-3010", "R-2070" and "1" show.
    const struct {
        const char* texto;
        EnumTipoEvento tipo;
    } casos[] = {
        {"R2060", teR2060}, {"R-2060", teR2060}, {"2060", teR2060},  {"R1000", teR1000}, {"R-3010", teR1000},
        {"R1050", teR1050}, {"R-1070", teR1070}, {"R2020", teR2020}, {"R-2055", teR2055}, {"R2098", teR2098},
        {"R-2099", teR2099}, {"R4010", teR4010}, {"R4020", teR4020}, {"R4040", teR4040}, {"R4080", teR4080},
        {"R-4099", teR4099}, {"R9000", teR9000}, {"R-2070", teR1000}, {"R 20 10", teR2010}, {"1", teR1000},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PainelEventos::tipoEvento(c.texto), c.tipo) << c.texto;
}

TEST(PainelEventosConversao, TextoSemDigitosFalha)
{
    // The last text has digits, but fourteen of them are more than a 32-bit int can hold; it must
    // fail with the same error as a text with no digits.
    for (const char* texto : {"", "R", "R-", "Fechamento", "12345678901234"}) {
        try {
            PainelEventos::tipoEvento(texto);
            ADD_FAILURE() << "sem erro para '" << texto << "'";
        } catch (const std::runtime_error& e) {
            // The message is compared byte for byte, so changing a single letter or accent in the
            // engine's text breaks this test.
            EXPECT_STREQ(e.what(), "Não foi possivel converter o texto do tipo de evento") << texto;
        }
    }
}

TEST(PainelEventosConversao, TipoParaTexto)
{
    // Four types, teR2030, teR2040, teR2070 and teR3010, have no text and give an empty one. They
    // are left out of the round trip below, because the opposite conversion throws on text without
    // digits.
    const struct {
        EnumTipoEvento tipo;
        const char* texto;
    } casos[] = {
        {teR1000, "R1000"}, {teR1050, "R1050"}, {teR1070, "R1070"}, {teR2010, "R2010"}, {teR2020, "R2020"},
        {teR2030, ""},      {teR2040, ""},      {teR2050, "R2050"}, {teR2055, "R2055"}, {teR2060, "R2060"},
        {teR2070, ""},      {teR2098, "R2098"}, {teR2099, "R2099"}, {teR3010, ""},      {teR4010, "R4010"},
        {teR4020, "R4020"}, {teR4040, "R4040"}, {teR4080, "R4080"}, {teR4099, "R4099"}, {teR9000, "R9000"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PainelEventos::tipoEventoStr(c.tipo), c.texto) << c.tipo;
        // Every type with a text comes back from it.
        if (*c.texto)
            EXPECT_EQ(PainelEventos::tipoEvento(c.texto), c.tipo) << c.texto;
    }
}

// ---- the widget -------------------------------------------------------------------------------------------------

const char* const kNumeros[] = {"1000", "1070", "1050", "2020", "2030", "2010", "2040", "2050", "2055",
                                "2060", "2070", "2099", "4010", "4020", "4040", "4080", "4099"};

// Finds a tile by its object name, so the names "pnlR" plus number are part of what the widget
// must keep. Throwing on a missing tile ends the test with the name in the message instead of
// dereferencing null.
QFrame* tile(TPainelEventos& painel, const QString& numero)
{
    auto* t = painel.findChild<QFrame*>(QStringLiteral("pnlR") + numero);
    if (!t)
        throw std::runtime_error("sem o tile pnlR" + numero.toStdString());
    return t;
}

// Serves titles, link labels and link images alike, because the images are QLabel objects too.
// Like tile(), it throws rather than returning null.
QLabel* rotulo(TPainelEventos& painel, const QString& nome)
{
    auto* l = painel.findChild<QLabel*>(nome);
    if (!l)
        throw std::runtime_error("sem o componente " + nome.toStdString());
    return l;
}

// Reads the colour from the palette and not from painted pixels, so it works on a widget that was
// never shown. It relies on the widget colouring its tiles through QPalette::Window.
QColor fundo(TPainelEventos& painel, const QString& numero)
{
    return tile(painel, numero)->palette().color(QPalette::Window);
}

// The title colour tells whether a row reached the tile: black once one did, another colour before
// that.
QColor corTitulo(TPainelEventos& painel, const QString& numero)
{
    return rotulo(painel, QStringLiteral("lblTituloR") + numero)->palette().color(QPalette::WindowText);
}

// Visibility of a link's image and label as set by the widget (regardless of the window being shown).
struct Links {
    bool erros;
    bool consultar;
};

// isHidden() is used because isVisible() is false for every child of a window that is not shown,
// whatever the widget decided. An image and its label must agree; after that check the image's
// state stands for the pair.
Links links(TPainelEventos& painel, const QString& numero)
{
    const bool imgErro = !rotulo(painel, QStringLiteral("img") + numero)->isHidden();
    const bool lblErro = !rotulo(painel, QStringLiteral("lblErro") + numero)->isHidden();
    const bool imgUpdate = !rotulo(painel, QStringLiteral("imgUpdate") + numero)->isHidden();
    const bool lblUpdate = !rotulo(painel, QStringLiteral("lblUpdate") + numero)->isHidden();
    EXPECT_EQ(imgErro, lblErro) << "the label follows the image, " << numero.toStdString();
    EXPECT_EQ(imgUpdate, lblUpdate) << "the label follows the image, " << numero.toStdString();
    return {imgErro, imgUpdate};
}

// The three counts are in the order authorised, in processing, not sent, so (1, 2, 3) means three
// rows not sent. The key, protocol and transmission date are left as a new Situacao has them,
// since these tests concern colours and links.
PainelEventos::Situacao linha(const char* evento, const char* situacao, bool exibe, int autorizados,
                              int emProcessamento, int naoEnviados)
{
    PainelEventos::Situacao s;
    s.evento = evento;
    s.situacaoRfb = situacao;
    s.exibeInformacao = exibe;
    s.autorizados = autorizados;
    s.emProcessamento = emProcessamento;
    s.naoEnviados = naoEnviados;
    return s;
}

TEST(TPainelEventos, TilesTitulosLegendaENadaVisivelAoCriar)
{
    TPainelEventos painel;
    // All seventeen tiles exist from the start, but five are hidden: 1050, 2020, 2030, 2040 and
    // 2070. Titles are compared exactly, including their double, leading and trailing spaces.
    const struct {
        const char* numero;
        const char* titulo;
        bool exibido;
    } tiles[] = {
        {"1000", "R-1000 - Informações do Contribuinte", true},
        {"1070", "R-1070 -  Processos Administrativos/Judiciais", true},
        {"1050", "R-1050 - Tabela de entidades ligadas", false},
        {"2020", "R-2020 - Serviços Prestados", false},
        {"2030", "R-2030 -  Recebidos por Associação Desportiva", false},
        {"2010", "R-2010 - Serviços Tomados", true},
        {"2040", "R-2040 -  Repassados p Associação Desportiva ", false},
        {"2050", "R-2050 - Produção Produtor Rural PJ / Agroindustria", true},
        {"2055", "  R-2055 - Aquisição de Produção Rural", true},
        {"2060", "R-2060 - CPRB ", true},
        {"2070", "R-2070 - DIRF", false},
        {"2099", "R-2099 - Fechamento", true},
        {"4010", "R-4010 - Pagamentos/créditos a beneficiário PF", true},
        {"4020", "R-4020 - Pagamentos/créditos a beneficiário PJ", true},
        {"4040", "R-4040 - Pagamentos/créditos a beneficiários não identificados", true},
        {"4080", "R-4080 - Retenção no recebimento", true},
        {"4099", "R-4099 - Fechamento/ Reabertura", true},
    };
    for (const auto& t : tiles) {
        const QString n = QString::fromLatin1(t.numero);
        EXPECT_EQ(rotulo(painel, QStringLiteral("lblTituloR") + n)->text(), QString::fromUtf8(t.titulo)) << t.numero;
        // A hidden tile still has its title, colour and links, so the checks around this one run
        // for it as well.
        EXPECT_EQ(!tile(painel, n)->isHidden(), t.exibido) << t.numero;
        EXPECT_EQ(fundo(painel, n), CoresReinf::prata) << t.numero;
        // Black is kept for tiles that received a row, so a new tile must start with some other
        // title colour.
        EXPECT_NE(corTitulo(painel, n), QColor(Qt::black)) << t.numero;
        EXPECT_EQ(rotulo(painel, QStringLiteral("lblErro") + n)->text(), QStringLiteral("erros de envio"));
        EXPECT_EQ(rotulo(painel, QStringLiteral("lblUpdate") + n)->text(), QStringLiteral("consultar"));
        const Links l = links(painel, n);
        EXPECT_FALSE(l.erros) << t.numero;
        EXPECT_FALSE(l.consultar) << t.numero;
    }
    // The legend must use the same four constants as the tiles, or the key would no longer explain
    // the colours.
    const struct {
        const char* nome;
        const char* texto;
        QColor cor;
    } legenda[] = {
        {"NaoEnviado", "Não Enviado", CoresReinf::vermelho},
        {"Autorizado", "Autorizado", CoresReinf::verde},
        {"Processamento", "Processamento", CoresReinf::laranja},
        {"SemInformacao", "Sem Informação", CoresReinf::prata},
    };
    for (const auto& l : legenda) {
        EXPECT_EQ(rotulo(painel, QStringLiteral("lbl") + QString::fromLatin1(l.nome))->text(),
                  QString::fromUtf8(l.texto));
        auto* amostra = painel.findChild<QFrame*>(QStringLiteral("shp") + QString::fromLatin1(l.nome));
        // Stops the test here when the sample is missing, since the next line dereferences it.
        ASSERT_NE(amostra, nullptr) << l.nome;
        EXPECT_EQ(amostra->palette().color(QPalette::Window), l.cor) << l.nome;
    }
}

TEST(TPainelEventos, CoresELinksPorSituacao)
{
    const auto vermelho = CoresReinf::vermelho;
    const auto verde = CoresReinf::verde;
    const auto laranja = CoresReinf::laranja;
    const auto prata = CoresReinf::prata;
    // The errors link does not depend on the message flag alone. NE with counts 1, 2, 3 shows it
    // without a message, while NE with 0, 0, 2 does not; P with 1, 1, 0 shows it too, and A hides
    // it even when the flag is set. For types other than the closings, the consult link follows
    // the count in processing.
    const struct {
        const char* caso;
        std::vector<PainelEventos::Situacao> linhas;
        const char* numero;
        QColor cor;
        bool tituloPreto, erros, consultar;
    } casos[] = {
        {"not sent and in processing", {linha("R2010", "NE", false, 1, 2, 3)}, "2010", vermelho, true, true, true},
        {"only authorised", {linha("R4010", "A", false, 5, 0, 0)}, "4010", verde, true, false, false},
        {"all not sent, no message", {linha("R1000", "NE", false, 0, 0, 2)}, "1000", vermelho, true, false, false},
        {"not sent with messages", {linha("R4020", "NE", true, 0, 0, 1)}, "4020", vermelho, true, true, false},
        {"in processing", {linha("R2060", "P", false, 1, 1, 0)}, "2060", laranja, true, true, true},
        {"messages but authorised", {linha("R2055", "A", true, 1, 0, 0)}, "2055", verde, true, false, false},
        {"R-2099 in processing", {linha("R2099", "P", false, 0, 0, 0)}, "2099", laranja, true, false, true},
        {"R-2099 not sent with messages", {linha("R2099", "NE", true, 0, 0, 0)}, "2099", vermelho, true, true, false},
        {"R-4099 not sent, no message", {linha("R4099", "NE", false, 0, 0, 0)}, "4099", vermelho, true, false, false},
        {"R-4099 authorised", {linha("R4099", "A", true, 0, 0, 0)}, "4099", verde, true, false, false},
        // A closing shows "consultar" from its own situation only.
        {"R-4099 counts ignored", {linha("R4099", "A", false, 0, 3, 0)}, "4099", verde, true, false, false},
        {"no row", {linha("R2010", "A", false, 1, 0, 0)}, "4080", prata, false, false, false},
        {"unknown situation", {linha("R4040", "X", false, 0, 0, 0)}, "4040", prata, true, false, false},
        {"type without tile", {linha("R9000", "NE", true, 0, 0, 1)}, "1000", prata, false, false, false},
    };
    for (const auto& c : casos) {
        // Each case gets its own widget, so a failure in one case cannot leave colours or links
        // behind for the next.
        TPainelEventos painel;
        // A first refresh with every tile coloured and linked: the second one starts from silver again.
        std::vector<PainelEventos::Situacao> antes;
        // P with one row in processing gives each tile a colour and a link to lose, including the
        // tiles that are hidden.
        for (const char* n : kNumeros)
            antes.push_back(linha((std::string("R") + n).c_str(), "P", true, 0, 1, 0));
        painel.aplicarSituacoes(antes);
        // The second call must replace the first one's state entirely, not merge with it: a tile
        // absent from these rows has to lose its orange, its black title and its links.
        painel.aplicarSituacoes(c.linhas);
        const QString n = QString::fromLatin1(c.numero);
        EXPECT_EQ(fundo(painel, n), c.cor) << c.caso;
        // Any row for the tile turns its title black, even with an unknown situation: "X" leaves
        // the tile silver but the title black, whereas a tile without a row has neither.
        EXPECT_EQ(corTitulo(painel, n) == QColor(Qt::black), c.tituloPreto) << c.caso;
        const Links l = links(painel, n);
        EXPECT_EQ(l.erros, c.erros) << c.caso;
        EXPECT_EQ(l.consultar, c.consultar) << c.caso;
        // Every other tile is back to no information.
        for (const char* outro : kNumeros) {
            const QString o = QString::fromLatin1(outro);
            // Skips the tile under test and the one the single row belongs to. In the "no row"
            // case the tile under test is 4080 while the row is for R2010, so 2010 is rightly
            // coloured and must not be expected in silver.
            if (o == n || (c.linhas.size() == 1 && c.linhas[0].evento == "R" + std::string(outro)))
                continue;
            EXPECT_EQ(fundo(painel, o), prata) << c.caso << " " << outro;
            const Links lo = links(painel, o);
            EXPECT_FALSE(lo.erros || lo.consultar) << c.caso << " " << outro;
        }
    }
}

// R2020 has a message and a row not sent, which would show the errors link on 4020, yet only the
// consult link may appear. The tile itself is hidden, but links() reads the state set on each
// label, so the check still holds.
TEST(TPainelEventos, TiposQueSoConsultamNuncaMostramErros)
{
    TPainelEventos painel;
    painel.aplicarSituacoes({linha("R2020", "NE", true, 0, 1, 1)});
    EXPECT_EQ(fundo(painel, QStringLiteral("2020")), CoresReinf::vermelho);
    const Links l = links(painel, QStringLiteral("2020"));
    EXPECT_FALSE(l.erros);
    EXPECT_TRUE(l.consultar);
}

// Every link of a shown tile, by mouse on its image and on its label and by Enter and Space on its label, emits
// its signal once with the tile's type.
TEST(TPainelEventos, LinksEmitemOTipoDoTile)
{
    TPainelEventos painel;
    std::vector<PainelEventos::Situacao> linhas;
    for (const char* n : kNumeros)
        linhas.push_back(linha((std::string("R") + n).c_str(), "P", false, 0, 1, 0));
    painel.aplicarSituacoes(linhas);
    // Mouse events need real geometry and a window on screen, so the panel is sized, shown and
    // waited for before the first click.
    painel.resize(1280, 560);
    painel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&painel));

    // Both signals are recorded in one list, so the later check for exactly one entry also catches
    // a gesture that emits the other link's signal.
    std::vector<std::pair<std::string, EnumTipoEvento>> emitidos;
    QObject::connect(&painel, &TPainelEventos::errosEnvioPedidos,
                     [&](EnumTipoEvento t) { emitidos.emplace_back("erros", t); });
    QObject::connect(&painel, &TPainelEventos::consultaPedida,
                     [&](EnumTipoEvento t) { emitidos.emplace_back("consultar", t); });

    // These are the twelve tiles shown by default. The hidden ones are left out because their
    // links can never be visible to click.
    const struct {
        const char* numero;
        EnumTipoEvento tipo;
    } tiles[] = {
        {"1000", teR1000}, {"1070", teR1070}, {"2010", teR2010}, {"2050", teR2050}, {"2055", teR2055},
        {"2060", teR2060}, {"2099", teR2099}, {"4010", teR4010}, {"4020", teR4020}, {"4040", teR4040},
        {"4080", teR4080}, {"4099", teR4099},
    };
    enum class Gesto { CliqueImagem, CliqueRotulo, Enter, Espaco };
    for (const auto& t : tiles) {
        const QString n = QString::fromLatin1(t.numero);
        const bool fechamento = t.tipo == teR2099 || t.tipo == teR4099;
        for (const bool erros : {true, false}) {
            // A closing shows "erros de envio" when not sent with messages, "consultar" when in processing.
            const std::string evento = "R" + std::string(t.numero);
            // For the ordinary types, P with one row in processing shows both links, so the same
            // rows serve both passes. A closing needs a different row for each pass.
            painel.aplicarSituacoes(!fechamento ? linhas
                                    : erros     ? std::vector{linha(evento.c_str(), "NE", true, 0, 0, 0)}
                                                : std::vector{linha(evento.c_str(), "P", false, 0, 0, 0)});
            QLabel* imagem = rotulo(painel, (erros ? QStringLiteral("img") : QStringLiteral("imgUpdate")) + n);
            QLabel* texto = rotulo(painel, (erros ? QStringLiteral("lblErro") : QStringLiteral("lblUpdate")) + n);
            // Here isVisible() is the right test: the link must really be on screen, not merely
            // left unhidden by the widget, before the gestures are tried on it.
            ASSERT_TRUE(imagem->isVisible() && texto->isVisible()) << t.numero;
            // focusPolicy() is a set of bits, so this accepts any policy that includes reaching
            // the label with Tab.
            EXPECT_TRUE(texto->focusPolicy() & Qt::TabFocus) << t.numero;
            for (Gesto g : {Gesto::CliqueImagem, Gesto::CliqueRotulo, Gesto::Enter, Gesto::Espaco}) {
                // Cleared before each gesture, so that the count of one belongs to this gesture
                // alone.
                emitidos.clear();
                switch (g) {
                case Gesto::CliqueImagem: QTest::mouseClick(imagem, Qt::LeftButton); break;
                case Gesto::CliqueRotulo: QTest::mouseClick(texto, Qt::LeftButton); break;
                case Gesto::Enter: QTest::keyClick(texto, Qt::Key_Return); break;
                case Gesto::Espaco: QTest::keyClick(texto, Qt::Key_Space); break;
                }
                // A fatal check, because the next two lines read the first entry.
                ASSERT_EQ(emitidos.size(), 1u) << t.numero << " gesto " << static_cast<int>(g);
                EXPECT_EQ(emitidos[0].first, erros ? "erros" : "consultar") << t.numero;
                EXPECT_EQ(emitidos[0].second, t.tipo) << t.numero;
            }
        }
    }
    // A right click and another key do nothing.
    emitidos.clear();
    QLabel* texto = rotulo(painel, QStringLiteral("lblUpdate2010"));
    // The last pass of the loop left only R4099 with a row, so the consult link of 2010 is hidden
    // again. Applying all the rows brings it back; otherwise silence after the right click and the
    // A key would prove nothing. The label fetched above stays valid, as a refresh reuses the same
    // labels.
    painel.aplicarSituacoes(linhas);
    QTest::mouseClick(texto, Qt::RightButton);
    QTest::keyClick(texto, Qt::Key_A);
    EXPECT_TRUE(emitidos.empty());
}

// Tab walks through the links shown, and only through them.
TEST(TPainelEventos, TabPercorreOsLinksVisiveis)
{
    TPainelEventos painel;
    // Each tile gets exactly one link: 2010 is not sent with a message and has nothing in
    // processing, so it shows only the errors link; R2099 is in processing, so it shows only the
    // consult link.
    painel.aplicarSituacoes({linha("R2010", "NE", true, 0, 0, 1), linha("R2099", "P", false, 0, 0, 0)});
    painel.resize(1280, 560);
    painel.show();
    // Keyboard focus exists only in the active window, so being exposed is not enough for this
    // test.
    QApplication::setActiveWindow(&painel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&painel));
    std::vector<QString> alcancados;
    // Six presses for two links take the focus round more than once, so an extra stop anywhere in
    // the cycle would be recorded.
    for (int i = 0; i < 6; ++i) {
        // The key goes to the widget that holds the focus, as real typing would; the panel itself
        // receives it while nothing has focus yet.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &painel, Qt::Key_Tab);
        if (QApplication::focusWidget())
            alcancados.push_back(QApplication::focusWidget()->objectName());
    }
    auto alcancado = [&](const char* nome) {
        return std::find(alcancados.begin(), alcancados.end(), QString::fromLatin1(nome)) != alcancados.end();
    };
    EXPECT_TRUE(alcancado("lblErro2010"));
    EXPECT_TRUE(alcancado("lblUpdate2099"));
    EXPECT_FALSE(alcancado("lblUpdate2010"));
    EXPECT_FALSE(alcancado("lblErro2099"));
    // The checks above name two links that must not be reached; this loop rules out every other
    // widget, such as link images and hidden tiles.
    for (const auto& nome : alcancados)
        EXPECT_TRUE(nome == QLatin1String("lblErro2010") || nome == QLatin1String("lblUpdate2099"))
            << nome.toStdString();
}

// Access to the screens fixture's screenshots without a database.
struct Captura : kalvo::test::ScreensFixture {
    using ScreensFixture::capturar;
    using ScreensFixture::processar;
};

// At the width of a 1280×800 screen (and at the narrowest the tiles allow) every shown title is whole within its
// tile and every shown link lies inside its tile; the tiles share the width equally and grow with the window.
TEST(TPainelEventos, LegivelA1280ECrescendoComAJanela)
{
    TPainelEventos painel;
    // The rows mix tiles with no link, one link and both, so the layout is measured with different
    // contents side by side. Among the shown tiles only 4080 has no row and stays silver.
    painel.aplicarSituacoes({
        linha("R1000", "A", false, 1, 0, 0),  linha("R1070", "NE", true, 0, 0, 1), linha("R2010", "NE", false, 3, 2, 1),
        linha("R2050", "P", false, 0, 1, 0),  linha("R2055", "A", false, 2, 0, 0), linha("R2060", "NE", true, 0, 0, 1),
        linha("R4010", "A", false, 9, 0, 0),  linha("R4020", "P", false, 4, 1, 0), linha("R4040", "NE", true, 0, 0, 2),
        linha("R2099", "P", false, 0, 0, 0), linha("R4099", "NE", true, 0, 0, 0),
    });
    painel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&painel));

    // Checks the layout at the current size and returns the width of the first shown tile, so that
    // two window sizes can be compared. The text passed in only labels the failures.
    auto conferir = [&painel](const char* momento) {
        // Pending events must be handled first: a resize only takes effect on the children once
        // the layout has run, and stale sizes would be measured otherwise.
        Captura::processar();
        // A negative width means that no shown tile has been measured yet; the first one becomes
        // the reference for the others.
        int largura = -1;
        for (const char* n : kNumeros) {
            QFrame* t = tile(painel, QString::fromLatin1(n));
            if (t->isHidden())
                continue;
            if (largura < 0)
                largura = t->width();
            // One pixel of difference is accepted, because a width that does not divide evenly
            // among the columns leaves spare pixels for some of them.
            EXPECT_LE(std::abs(t->width() - largura), 1) << momento << " equal columns, " << n;
            QLabel* titulo = rotulo(painel, QStringLiteral("lblTituloR") + QString::fromLatin1(n));
            // A title that wraps needs more height as its tile narrows, so the height is compared
            // with what the text needs at the width it actually has.
            EXPECT_GE(titulo->height(), titulo->heightForWidth(titulo->width())) << momento << " title cut, " << n;
            // mapTo() turns the label's position into the tile's own coordinates, which is what
            // makes it comparable with rect().
            EXPECT_TRUE(t->rect().contains(QRect(titulo->mapTo(t, QPoint(0, 0)), titulo->size())))
                << momento << " title outside, " << n;
            for (const char* prefixo : {"img", "lblErro", "imgUpdate", "lblUpdate"}) {
                QLabel* link = rotulo(painel, QString::fromLatin1(prefixo) + QString::fromLatin1(n));
                if (!link->isVisible())
                    continue;
                // A link narrower than its size hint would lose part of its text or image even
                // while lying inside the tile.
                EXPECT_GE(link->width(), link->sizeHint().width()) << momento << " link cut, " << prefixo << n;
                EXPECT_TRUE(t->rect().contains(QRect(link->mapTo(t, QPoint(0, 0)), link->size())))
                    << momento << " link outside, " << prefixo << n;
            }
        }
        return largura;
    };

    // The closing tab of a maximised 1280×800 window leaves about 1260×520 for the tiles.
    painel.resize(1260, 520);
    const int a1280 = conferir("1280");
    // The panel kept the size it was given, so no minimum size of its contents forced it to grow
    // past the space the tab offers.
    EXPECT_EQ(painel.size(), QSize(1260, 520));
    // The screenshot is loaded back as an image, which shows that the file was written and can be
    // read.
    const QString caminho = Captura::capturar(painel, QStringLiteral("tiles_pt"));
    EXPECT_FALSE(QImage(caminho).isNull()) << caminho.toStdString();

    // The widget's own minimum is the hardest case for the titles, and it must not exceed the 1260
    // pixels used above.
    painel.resize(painel.minimumSizeHint());
    conferir("minimum");
    Captura::capturar(painel, QStringLiteral("tiles_minimo_pt"));
    EXPECT_LE(painel.minimumSizeHint().width(), 1260);

    painel.resize(1900, 900);
    // Compares the two returned widths: the tiles themselves must get wider, not just the empty
    // space around them.
    EXPECT_GT(conferir("1900"), a1280);
}

// ---- the engine on the demo month -------------------------------------------------------------------------------

class PainelEventosDemo : public kalvo::test::ScreensFixture {
protected:
    // Each type's rows straight from the table: situacao_rfb -> count, for the rows no R-9000 excludes.
    std::map<std::string, std::map<std::string, int>> porTipo(double apuracao)
    {
        // The exclusion is worked out here in C++ from two plain queries, so the expected counts
        // do not repeat the logic of the engine being tested.
        kalvo::db::Query q(db());
        q.setSql("SELECT e.tipo_evento, e.situacao_rfb, e.id_reinf_evento FROM kalvo_fis.reinf_evento e "
                 "WHERE e.id_reinf_apuracao = :id");
        q.param("id") = apuracao;
        std::vector<std::tuple<double, std::string, std::string>> linhas;
        for (q.open(); !q.eof(); q.next())
            linhas.emplace_back(q.field("id_reinf_evento").asDouble(), q.field("tipo_evento").asString(),
                                q.field("situacao_rfb").asString());
        kalvo::db::Query r(db());
        // This query is not limited to one apuração: an R9000 row excludes the row it refers to
        // wherever it is stored. Rows with no reference are left out, as they exclude nothing.
        r.setSql("SELECT id_reinf_evento_referencia FROM kalvo_fis.reinf_evento WHERE tipo_evento = 'R9000' "
                 "AND id_reinf_evento_referencia IS NOT NULL");
        std::vector<double> excluidos;
        for (r.open(); !r.eof(); r.next())
            excluidos.push_back(r.field(0).asDouble());
        std::map<std::string, std::map<std::string, int>> contagem;
        // R9000 rows are counted under their own type as well. That does no harm, because the
        // expected lists are built from kOrdem, which does not contain it.
        for (const auto& [id, tipo, situacao] : linhas)
            if (std::find(excluidos.begin(), excluidos.end(), id) == excluidos.end())
                ++contagem[tipo][situacao];
        return contagem;
    }

    // The latest row is the one with the highest key. The reabertura value separates closings (0)
    // from reopenings (1), which share the same event type.
    double ultimo(double apuracao, const char* tipo, int reabertura)
    {
        kalvo::db::Query q(db());
        q.setSql("SELECT MAX(id_reinf_evento) AS id FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id "
                 "AND tipo_evento = :tipo AND reabertura = :reabertura");
        q.param("id") = apuracao;
        q.param("tipo") = std::string(tipo);
        q.param("reabertura") = reabertura;
        q.open();
        return q.field("id").asDouble();
    }

    // Keys of the apuração's rows of one type, ascending.
    std::vector<double> chaves(double apuracao, const std::string& tipo)
    {
        kalvo::db::Query q(db());
        // Excluded rows are included here, unlike in porTipo(). The ascending order gives each
        // index a fixed meaning in the test and matches the order expected from the consultation.
        q.setSql("SELECT id_reinf_evento FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id "
                 "AND tipo_evento = :tipo ORDER BY id_reinf_evento");
        q.param("id") = apuracao;
        q.param("tipo") = tipo;
        std::vector<double> ids;
        for (q.open(); !q.eof(); q.next())
            ids.push_back(q.field(0).asDouble());
        return ids;
    }

    void executar(const std::string& sql, kalvo::db::Params params) { db().execute(sql, params); }

    // Starts well above the existing keys. The table is read at each call, so the test calls this
    // once and then counts up from the result for its own inserts.
    double novaChave()
    {
        kalvo::db::Query q(db());
        q.setSql("SELECT MAX(id_reinf_evento) + 1000 AS id FROM kalvo_fis.reinf_evento");
        q.open();
        return q.field("id").asDouble();
    }

    // Returns null when the type has no row, which the test uses both to require a row and to
    // require its absence.
    const PainelEventos::Situacao* achar(const std::vector<PainelEventos::Situacao>& linhas, const std::string& tipo)
    {
        for (const auto& l : linhas)
            if (l.evento == tipo)
                return &l;
        return nullptr;
    }
};

// The order in which the engine must return its rows: the closings come last, after the whole
// R-4000 series, unlike in the widget's list of numbers. It is compared as a sequence, so the
// order matters here.
const std::vector<std::string> kOrdem = {"R1000", "R1070", "R2010", "R2050", "R2055", "R2060",
                                         "R4010", "R4020", "R4040", "R4080", "R2099", "R4099"};

// Runs as one story on one database: empty month, sent month, altered rows, excluded rows,
// consultation, then the states of the apuração. Each step builds on the rows the earlier ones
// left, so the steps cannot be reordered freely.
TEST_P(PainelEventosDemo, SituacoesDoMesEnviadoEAlteradas)
{
    abrir({"--atraso-processamento-ms", "0"});
    PainelEventos painel(banco());
    const double apuracao = apuracaoDemo();
    EXPECT_TRUE(painel.qrySituacaoEvento(apuracao).empty()) << "the demo month has no event row yet";

    enviarMes();
    ASSERT_EQ(situacaoApuracao(apuracao), "EV");
    // The checks that follow expect nothing but "A", so they must wait until no event is still
    // being processed.
    esperarTudoAutorizado(apuracao);

    // Sent: one row per type with rows, in the tiles' order, all authorised with their counts.
    auto tipos = porTipo(apuracao);
    // The expected list comes from the table itself, so the test does not depend on exactly which
    // types the demo month holds.
    std::vector<std::string> esperados;
    for (const auto& t : kOrdem)
        if (tipos.count(t))
            esperados.push_back(t);
    ASSERT_GE(esperados.size(), 8u) << "the demo month sends most types";
    // Both closings are altered further down, so the test cannot go on without them.
    ASSERT_TRUE(tipos.count("R2099") && tipos.count("R4099"));
    auto linhas = painel.qrySituacaoEvento(apuracao);
    std::vector<std::string> obtidos;
    for (const auto& l : linhas)
        obtidos.push_back(l.evento);
    // Comparing whole vectors checks the order, missing types and repeated types at once.
    EXPECT_EQ(obtidos, esperados);
    for (const auto& l : linhas) {
        EXPECT_EQ(l.situacaoRfb, "A") << l.evento;
        EXPECT_FALSE(l.exibeInformacao) << l.evento;
        EXPECT_EQ(l.emProcessamento, 0) << l.evento;
        EXPECT_EQ(l.naoEnviados, 0) << l.evento;
        // A closing is reported as one single event: it carries the key, protocol and transmission
        // date of its latest row, and its counts stay at zero although that row is authorised. The
        // other types sum up many rows, so they have counts and none of those three values.
        if (l.evento == "R2099" || l.evento == "R4099") {
            EXPECT_EQ(l.autorizados, 0) << l.evento;
            EXPECT_EQ(l.idReinfEvento, ultimo(apuracao, l.evento.c_str(), 0)) << l.evento;
            EXPECT_TRUE(l.numeroProtocolo && !l.numeroProtocolo->empty()) << l.evento;
            EXPECT_TRUE(l.dataTransmissao.has_value()) << l.evento;
        } else {
            EXPECT_EQ(l.autorizados, tipos[l.evento]["A"]) << l.evento;
            EXPECT_FALSE(l.idReinfEvento || l.numeroProtocolo || l.dataTransmissao) << l.evento;
        }
    }

    // The type with most rows gets one row in processing and one not sent with the authority's message; another
    // type one row in processing; a third has every row excluded by R-9000 rows.
    std::string maior;
    // The strict comparison keeps the earlier type on a tie, so the choice is the same on each
    // run. The closings are skipped because they have no counts to check.
    for (const auto& t : esperados)
        if (t != "R2099" && t != "R4099" && (maior.empty() || tipos[t]["A"] > tipos[maior]["A"]))
            maior = t;
    const auto ids = chaves(apuracao, maior);
    // Three rows are needed because each gets its own part: ids[0] goes into processing, ids[1] is
    // not sent for a while, and ids[2] is excluded later.
    ASSERT_GE(ids.size(), 3u) << maior;
    std::vector<std::string> outros;
    for (const auto& t : esperados)
        if (t != maior && t != "R2099" && t != "R4099")
            outros.push_back(t);
    ASSERT_GE(outros.size(), 2u);
    const std::string outro = outros[0];
    const std::string excluido = outros[1];
    const auto idsOutro = chaves(apuracao, outro);
    const auto idsExcluido = chaves(apuracao, excluido);
    using kalvo::db::Value;
    executar("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P' WHERE id_reinf_evento = :id",
             {{"id", Value(ids[0])}});
    // The message matters as much as the status here: it is what makes the engine set
    // exibeInformacao for the type.
    executar("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'NE', mensagem = :m WHERE id_reinf_evento = :id",
             {{"id", Value(ids[1])}, {"m", Value("MS1234 - Registro rejeitado.")}});
    executar("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P' WHERE id_reinf_evento = :id",
             {{"id", Value(idsOutro.back())}});
    double chave = novaChave();
    // Each R9000 row refers to a single event, so emptying a type takes one insert for each of its
    // rows.
    for (double referido : idsExcluido) {
        executar("INSERT INTO kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_rfb, "
                 "id_reinf_evento_referencia) VALUES (:id, :apuracao, 'R9000', 'A', :ref)",
                 {{"id", Value(chave++)}, {"apuracao", Value(apuracao)}, {"ref", Value(referido)}});
    }
    // The closing R-2099 in processing; a later R-4099 that reopens the series, not sent with a message.
    executar("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P' WHERE id_reinf_evento = :id",
             {{"id", Value(ultimo(apuracao, "R2099", 0))}});
    // Read before the reopening is inserted and kept for the comparison further down. The new row
    // gets a higher key, so a lookup by highest key that ignored reabertura would pick the wrong
    // event.
    const double fechamento4099 = ultimo(apuracao, "R4099", 0);
    executar("INSERT INTO kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_rfb, "
             "mensagem, reabertura) VALUES (:id, :apuracao, 'R4099', 'NE', 'MS0001 - Reabertura recusada.', 1)",
             {{"id", Value(chave++)}, {"apuracao", Value(apuracao)}});
    // Closings are reported only once the apuração has left the open state; "PR" keeps them in the
    // result.
    executar("UPDATE kalvo_fis.reinf_apuracao SET situacao = 'PR' WHERE id_reinf_apuracao = :id",
             {{"id", Value(apuracao)}});

    linhas = painel.qrySituacaoEvento(apuracao);
    obtidos.clear();
    for (const auto& l : linhas)
        obtidos.push_back(l.evento);
    std::vector<std::string> semExcluido;
    for (const auto& t : esperados)
        if (t != excluido)
            semExcluido.push_back(t);
    EXPECT_EQ(obtidos, semExcluido) << "a type whose rows are all excluded gives no row";

    tipos = porTipo(apuracao);
    const auto* m = achar(linhas, maior);
    ASSERT_NE(m, nullptr);
    // This type now has rows in all three states and reports NE, so a row not sent outweighs one
    // in processing, which in turn outweighs the authorised ones.
    EXPECT_EQ(m->situacaoRfb, "NE");
    EXPECT_TRUE(m->exibeInformacao);
    EXPECT_EQ(m->emProcessamento, 1);
    EXPECT_EQ(m->naoEnviados, 1);
    EXPECT_EQ(m->autorizados, tipos[maior]["A"]);
    // The same count reached by arithmetic: with 5 rows, one in processing and one not sent leave
    // 3 authorised. It guards against porTipo() and the engine being wrong in the same way.
    EXPECT_EQ(m->autorizados, static_cast<int>(ids.size()) - 2);
    const auto* o = achar(linhas, outro);
    ASSERT_NE(o, nullptr);
    // A single row in processing is enough to move the whole type from A to P.
    EXPECT_EQ(o->situacaoRfb, "P");
    EXPECT_FALSE(o->exibeInformacao);
    EXPECT_EQ(o->emProcessamento, 1);
    EXPECT_EQ(o->autorizados, static_cast<int>(idsOutro.size()) - 1);
    const auto* f2099 = achar(linhas, "R2099");
    ASSERT_NE(f2099, nullptr);
    EXPECT_EQ(f2099->situacaoRfb, "P");
    const auto* f4099 = achar(linhas, "R4099");
    ASSERT_NE(f4099, nullptr);
    EXPECT_EQ(f4099->idReinfEvento, fechamento4099) << "the closing, not the later reopening row";
    EXPECT_EQ(f4099->situacaoRfb, "A");
    EXPECT_FALSE(f4099->exibeInformacao) << "the reopening's message is not the closing's";

    // An excluded row not sent with a message still asks for the errors to be read; the counts leave it out.
    executar("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'A', mensagem = NULL WHERE id_reinf_evento = :id",
             {{"id", Value(ids[1])}});
    m = achar(painel.qrySituacaoEvento(apuracao), maior);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->situacaoRfb, "P");
    EXPECT_FALSE(m->exibeInformacao);
    // ids[2] is first given a status and a message that would turn the type NE, and only then
    // excluded by the insert below. The result shows which values respect the exclusion and which
    // do not.
    executar("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'NE', mensagem = 'MS0002 - Duplicado.' "
             "WHERE id_reinf_evento = :id",
             {{"id", Value(ids[2])}});
    executar("INSERT INTO kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_rfb, "
             "id_reinf_evento_referencia) VALUES (:id, :apuracao, 'R9000', 'A', :ref)",
             {{"id", Value(chave++)}, {"apuracao", Value(apuracao)}, {"ref", Value(ids[2])}});
    linhas = painel.qrySituacaoEvento(apuracao);
    m = achar(linhas, maior);
    ASSERT_NE(m, nullptr);
    // The situation comes from the rows that still count: ids[0] is in processing, while the NE of
    // ids[2] no longer matters.
    EXPECT_EQ(m->situacaoRfb, "P");
    EXPECT_EQ(m->naoEnviados, 0);
    // Two rows are missing from the authorised count for different reasons: ids[0] is in
    // processing and ids[2] is excluded.
    EXPECT_EQ(m->autorizados, static_cast<int>(ids.size()) - 2);
    EXPECT_TRUE(m->exibeInformacao);

    // The consultation rows of a type: its rows that no R-9000 excludes, by key, with the counts of all of them.
    const auto registros = painel.qryConsultaRegistros(apuracao, maior);
    std::vector<double> naoExcluidos = ids;
    // Index 2 is the row just excluded. The rest stay in ascending order, so they can be compared
    // with the result position by position.
    naoExcluidos.erase(naoExcluidos.begin() + 2);
    ASSERT_EQ(registros.size(), naoExcluidos.size());
    for (std::size_t i = 0; i < registros.size(); ++i) {
        EXPECT_EQ(registros[i].idReinfEvento, naoExcluidos[i]);
        // Each record repeats the totals of the whole type, so the same three counts are expected
        // on all of them, whatever the record's own status.
        EXPECT_EQ(registros[i].emProcessamento, 1);
        EXPECT_EQ(registros[i].naoEnviados, 0);
        // Only ids[0] is not authorised among the remaining rows: with 5 original rows, 4 remain
        // and 3 of them are authorised.
        EXPECT_EQ(registros[i].autorizados, static_cast<int>(naoExcluidos.size()) - 1);
        EXPECT_TRUE(registros[i].situacaoEvento.has_value());
        // The updates above changed only the status and the message, so the protocol and receipt
        // from the original sending must still be there.
        EXPECT_TRUE(registros[i].numeroProtocolo && !registros[i].numeroProtocolo->empty());
        EXPECT_TRUE(registros[i].numeroRecibo && !registros[i].numeroRecibo->empty());
    }
    // The first record is ids[0], the lowest key, which has been in processing since the first
    // update.
    EXPECT_EQ(registros[0].situacaoRfb, std::optional<std::string>("P"));
    // A type whose rows are all excluded, a type that has no text and an unknown apuração each
    // give an empty list and not an error.
    EXPECT_TRUE(painel.qryConsultaRegistros(apuracao, excluido).empty());
    EXPECT_TRUE(painel.qryConsultaRegistros(apuracao, PainelEventos::tipoEventoStr(teR2070)).empty());
    EXPECT_TRUE(painel.qryConsultaRegistros(apuracao + 999, maior).empty());

    // While the apuração is open the closings give no row; closed, sent or in processing they do.
    for (const char* situacao : {"AB", "FE", "EV", "PR"}) {
        executar("UPDATE kalvo_fis.reinf_apuracao SET situacao = :s WHERE id_reinf_apuracao = :id",
                 {{"id", Value(apuracao)}, {"s", Value(situacao)}});
        const auto l = painel.qrySituacaoEvento(apuracao);
        const bool aberta = std::string(situacao) == "AB";
        EXPECT_EQ(achar(l, "R2099") == nullptr, aberta) << situacao;
        EXPECT_EQ(achar(l, "R4099") == nullptr, aberta) << situacao;
        EXPECT_NE(achar(l, maior), nullptr) << situacao;
    }
}

// Runs the whole story once for each backend the fixture lists, with the backend's name in the
// test name so that a failure shows which one it came from.
INSTANTIATE_TEST_SUITE_P(Backends, PainelEventosDemo, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
