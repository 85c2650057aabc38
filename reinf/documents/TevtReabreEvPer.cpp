/*
 * Writes only the identification of R-2098, as the event has no content groups.
 */
#include "reinf/documents/TevtReabreEvPer.h"

namespace kalvo::reinf {

void TevtReabreEvPer::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, false);
}

void TevtReabreEvPer::gerarGrupos(ReinfXmlWriter&, const TReinfConfiguracao&) const {}

}  // namespace kalvo::reinf
