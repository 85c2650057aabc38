#pragma once
// R-9000, exclusion of an authorised event (evtExclusao). Its document is signed and validated already when
// generated (stored through ArmazenarXML); the batch step signs it again like all others.

#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtExclusao : public TReinfEvento {
 public:
  class TinfoExclusao {
   public:
    std::string tpEvento;  // "R-2010"
    std::string nrRecEvt;
    std::string perApur;   // "yyyy-mm" or "yyyy-mm-dd"
  };

  TIdeEvento ideEvento;
  TinfoExclusao infoExclusao;

  std::string_view TipoEvento() const override { return "R-9000"; }
  std::string_view Elemento() const override { return "evtExclusao"; }
  std::string_view Schema() const override { return "evtExclusao"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void aposGerar(const TReinfConfiguracao& cfg) override;
};

class TR9000CollectionItem {
 public:
  TevtExclusao evtExclusao;
  TReinfEvento& evento() { return evtExclusao; }
};
using TR9000Collection = TReinfList<TR9000CollectionItem>;

}  // namespace kalvo::reinf
