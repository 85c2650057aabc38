/*
 * Writes R-2099: the responsible person, then one flag per kind of periodic event, with the set of
 * flags depending on layout version and period.
 */
#include "reinf/documents/TevtFechaEvPer.h"

namespace kalvo::reinf {

void TevtFechaEvPer::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, false);
}

void TevtFechaEvPer::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  gerarIdeRespInf(w, ideRespInf);
  w.abrir("infoFech");
  w.texto("evtServTm", codigo(infoFech.evtServTm), 1, 1, true);
  w.texto("evtServPr", codigo(infoFech.evtServPr), 1, 1, true);
  w.texto("evtAssDespRec", codigo(infoFech.evtAssDespRec), 1, 1, true);
  w.texto("evtAssDespRep", codigo(infoFech.evtAssDespRep), 1, 1, true);
  w.texto("evtComProd", codigo(infoFech.evtComProd), 1, 1, true);
  w.texto("evtCPRB", codigo(infoFech.evtCPRB), 1, 1, true);
  // At exactly v1_05_00 this condition and the next one overlap: for period "2018-10" evtAquis,
  // evtPgtos and compSemMovto are all handled, for "2018-11" only evtAquis.
  if (cfg.VersaoDF >= TVersaoReinf::v1_05_00) w.texto("evtAquis", codigo(infoFech.evtAquis), 1, 1, true);
  // "yyyy-mm" texts compare in calendar order.
  if (cfg.VersaoDF <= TVersaoReinf::v1_05_00 && ideEvento.perApur <= "2018-10") {
    w.texto("evtPgtos", codigo(infoFech.evtPgtos), 1, 1, true);
    w.texto("compSemMovto", infoFech.compSemMovto, 1, 7, false);
  }
  w.fechar();
}

}  // namespace kalvo::reinf
