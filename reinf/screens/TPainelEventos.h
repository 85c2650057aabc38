#pragma once
#include <QString>
#include <QStyle>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "reinf/engine/PainelEventos.h"
#include "reinf/engine/U_ReinfConstants.h"

class QFrame;
class QLabel;

namespace kalvo::reinf::screens {

// The event-status tiles of an apuração's closing tab: a grid of three rows of six equal columns, one tile per
// event type (pnlR1000 ... pnlR4099) with its title, an "erros de envio" link (img1000 + lblErro1000, ...) and a
// "consultar" link (imgUpdate1000 + lblUpdate1000, ...), and below them the legend of the four states.
//
// The tiles of the types this module never produces (R-1050, R-2020, R-2030, R-2040, R-2070) exist with their
// links but stay hidden, leaving their cells of the grid empty. The R-2020, R-2030, R-2040 and R-2070 tiles offer
// "consultar" only: their "erros de envio" link is never shown.
//
// The tiles show what aplicarSituacoes was last given (until then: every tile silver, its title grey, no link).
// A link (its image or its label, with the mouse, or its label with Enter or Space; the image hands the focus to
// the label) emits errosEnvioPedidos or consultaPedida with the tile's type; what follows is the owner's. The
// widget reads nothing from the database. Texts follow the application's language.
class TPainelEventos : public QWidget {
    Q_OBJECT
public:
    explicit TPainelEventos(QWidget* parent = nullptr);
    ~TPainelEventos() override;

    // Shows the situations of PainelEventos::qrySituacaoEvento: every tile back to silver with a grey title and
    // its links hidden; then each row gives its tile the colour of its situation ("NE" red, "A" green, "P"
    // orange; another value keeps silver) and a black title, and shows its links:
    // - a periodic or table type: "consultar" when it is in processing or has rows in processing; "erros de
    //   envio" then too, and when it is not sent with the authority's messages to read;
    // - R2099 and R4099: "erros de envio" exactly when not sent with messages to read, "consultar" exactly when
    //   in processing.
    // Rows of types without a tile are ignored.
    void aplicarSituacoes(const std::vector<PainelEventos::Situacao>& situacoes);

signals:
    void errosEnvioPedidos(kalvo::reinf::EnumTipoEvento tipo);
    void consultaPedida(kalvo::reinf::EnumTipoEvento tipo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A tile as designed: its type, the number its components are named after, whether it is ever shown,
    // whether it offers "erros de envio" and its title (source text).
    struct Definicao;
    static const Definicao definicoes_[];
    // A tile's widgets and its last situation.
    struct Tile {
        const Definicao* definicao = nullptr;
        QFrame* painel = nullptr;
        QLabel* lblTitulo = nullptr;
        QLabel* imgErro = nullptr;
        QLabel* lblErro = nullptr;
        QLabel* imgUpdate = nullptr;
        QLabel* lblUpdate = nullptr;
        std::string situacao;   // the last row's situacao_rfb; empty without row
    };

    void criarTile(Tile& tile);
    QWidget* criarLink(QFrame* painel, QLabel*& imagem, QLabel*& rotulo, const QString& nomeImagem,
                       const QString& nomeRotulo, QStyle::StandardPixmap icone);
    QWidget* criarLegenda();
    void mostrar(Tile& tile, const std::string& situacao);
    void acionar(QObject* link);
    void retranslate();
    QString nomeSituacao(const std::string& situacaoRfb) const;
    // Every tile as wide as the longest word of the titles and the links need, and as high as the longest title
    // wrapped at that width and both links need: nothing is cut however narrow the grid gets.
    void ajustarTamanhoMinimo();

    std::vector<Tile> tiles_;
    std::vector<std::pair<const char*, QLabel*>> legenda_;  // source text, label
};

}  // namespace kalvo::reinf::screens
