/*
 * Holds the data of one R-4099 event: the period identification, the person responsible and the
 * closing code. It carries no amounts or lists, so the whole effect of the event hangs on fechRet.
 */
#pragma once
// R-4099, closing or reopening of the withholding events of a period (evtFech).

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtFech : public TReinfEvento {
 public:
  class TinfoFech {
   public:
    // Closing is the default; a reopening must be set explicitly.
    TfechRet fechRet = TfechRet::frFechamento;
  };

  TIdeEvento2 ideEvento;
  TideRespInf ideRespInf;
  TinfoFech infoFech;

  std::string_view TipoEvento() const override { return "R-4099"; }
  std::string_view Elemento() const override { return "evtFech"; }
  std::string_view Schema() const override { return "evt4099FechamentoDirf"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR4099CollectionItem {
 public:
  TevtFech evtFech;
  TReinfEvento& evento() { return evtFech; }
};
using TR4099Collection = TReinfList<TR4099CollectionItem>;

}  // namespace kalvo::reinf
