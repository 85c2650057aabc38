/*
 * Writes R-4099: the responsible person's group, then infoFech with the single code that tells
 * closing from reopening.
 */
#include "reinf/documents/TevtFech.h"

namespace kalvo::reinf {

void TevtFech::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, false);
}

void TevtFech::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao&) const {
  gerarIdeRespInf(w, ideRespInf);
  w.abrir("infoFech");
  w.texto("fechRet", codigo(infoFech.fechRet), 1, 1, true);
  w.fechar();
}

}  // namespace kalvo::reinf
