/*
 * Holds the data of one R-2098 event, which is nothing beyond the period identification in
 * ideEvento. What gets reopened follows from that period alone.
 */
#pragma once
// R-2098, reopening of the periodic events of a period (evtReabreEvPer): identification groups only.

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtReabreEvPer : public TReinfEvento {
 public:
  TIdeEvento2 ideEvento;

  std::string_view TipoEvento() const override { return "R-2098"; }
  std::string_view Elemento() const override { return "evtReabreEvPer"; }
  std::string_view Schema() const override { return "evtReabreEvPer"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  // Overridden with an empty body so that no group follows the identification.
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR2098CollectionItem {
 public:
  TevtReabreEvPer evtReabreEvPer;
  TReinfEvento& evento() { return evtReabreEvPer; }
};
using TR2098Collection = TReinfList<TR2098CollectionItem>;

}  // namespace kalvo::reinf
