/*
 * Writes R-9000, which names the event to exclude by type, receipt number and period, using the
 * table-event identification.
 */
#include "reinf/documents/TevtExclusao.h"

namespace kalvo::reinf {

void TevtExclusao::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoTabela(w, ideEvento, cfg);
}

void TevtExclusao::gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao&) const {
  w.abrir("infoExclusao");
  w.texto("tpEvento", infoExclusao.tpEvento, 6, 6, true);
  w.texto("nrRecEvt", infoExclusao.nrRecEvt, 1, 52, true);
  w.texto("perApur", infoExclusao.perApur, 7, 10, true);
  w.fechar();
}

// Runs after generation, because it needs the finished XML.
void TevtExclusao::aposGerar(const TReinfConfiguracao& cfg) { ArmazenarXML(XML, cfg); }

}  // namespace kalvo::reinf
