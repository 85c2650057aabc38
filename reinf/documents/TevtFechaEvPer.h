/*
 * Holds the data of one R-2099 event: the period, the person responsible and a yes/no flag for
 * each kind of periodic event. The flags are independent fields and are not derived from the
 * events held elsewhere, so the caller sets them to match what the period contains.
 */
#pragma once
// R-2099, closing of the periodic events of a period (evtFechaEvPer).

#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtFechaEvPer : public TReinfEvento {
 public:
  class TinfoFech {
   public:
    // Flags start at snNao, so a kind the caller forgets is declared as absent.
    TSimNao evtServTm = TSimNao::snNao;
    TSimNao evtServPr = TSimNao::snNao;
    TSimNao evtAssDespRec = TSimNao::snNao;
    TSimNao evtAssDespRep = TSimNao::snNao;
    TSimNao evtComProd = TSimNao::snNao;
    TSimNao evtCPRB = TSimNao::snNao;
    TSimNao evtAquis = TSimNao::snNao;  // from v1_05_00 on
    TSimNao evtPgtos = TSimNao::snNao;  // up to v1_05_00, periods up to 2018-10
    std::string compSemMovto;           // idem, optional
  };

  TIdeEvento2 ideEvento;
  TideRespInf ideRespInf;
  TinfoFech infoFech;

  std::string_view TipoEvento() const override { return "R-2099"; }
  std::string_view Elemento() const override { return "evtFechaEvPer"; }
  std::string_view Schema() const override { return "evtFechamento"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR2099CollectionItem {
 public:
  TevtFechaEvPer evtFechaEvPer;
  // Returns the member itself, so changes made through the reference reach the stored event.
  TReinfEvento& evento() { return evtFechaEvPer; }
};
using TR2099Collection = TReinfList<TR2099CollectionItem>;

}  // namespace kalvo::reinf
