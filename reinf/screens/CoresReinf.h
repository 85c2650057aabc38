#pragma once
#include <QColor>
#include <optional>
#include <string>

namespace kalvo::reinf::screens {

// The colours the Reinf screens give to situations: the apuração's banner ("AB" and "FE" red, "EV" green, "PR"
// orange) and an event tile's state at the authority ("NE" red, "A" green, "P" orange; silver when the type has
// no rows). A situation outside these tables has no colour (nullopt): the caller keeps the one it had.
class CoresReinf {
public:
    static const QColor vermelho;
    static const QColor verde;
    static const QColor laranja;  // red 255, green 128, blue 0
    static const QColor prata;

    static std::optional<QColor> situacaoApuracao(const std::string& situacao);
    static std::optional<QColor> situacaoEvento(const std::string& situacaoRfb);
};

}  // namespace kalvo::reinf::screens
