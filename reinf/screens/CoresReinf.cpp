/*
 * Turns situation codes into fixed colours by exact, case-sensitive comparison, so "ab" or an
 * empty text ends in nullopt just as an unknown code does.
 */
#include "reinf/screens/CoresReinf.h"

namespace kalvo::reinf::screens {

const QColor CoresReinf::vermelho(Qt::red);
const QColor CoresReinf::verde(0, 128, 0);
const QColor CoresReinf::laranja(255, 128, 0);
// Neither function below returns it; a caller that needs silver takes the constant directly.
const QColor CoresReinf::prata(192, 192, 192);

std::optional<QColor> CoresReinf::situacaoApuracao(const std::string& situacao)
{
    if (situacao == "AB" || situacao == "FE")
        return vermelho;
    if (situacao == "EV")
        return verde;
    if (situacao == "PR")
        return laranja;
    return std::nullopt;
}

std::optional<QColor> CoresReinf::situacaoEvento(const std::string& situacaoRfb)
{
    if (situacaoRfb == "NE")
        return vermelho;
    if (situacaoRfb == "A")
        return verde;
    if (situacaoRfb == "P")
        return laranja;
    return std::nullopt;
}

}  // namespace kalvo::reinf::screens
