/*
 * Holds the data of one R-2050 event: an establishment with three contribution totals, their three
 * suspended counterparts, and a list of sales by kind. Each sale owns the processes that suspend
 * part of those contributions. The caller keeps totals and details consistent, as no code here
 * compares them.
 */
#pragma once
// R-2050, commercialisation of rural production (evtComProd).

#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtComProd : public TReinfEvento {
 public:
  class TinfoProcCollectionItem {
   public:
    TtpProc tpProc = TtpProc::tpAdministrativo;
    std::string nrProc;
    std::string codSusp;
    double vlrCPSusp = 0;
    double vlrRatSusp = 0;
    double vlrSenarSusp = 0;
  };
  using TinfoProcCollection = TReinfList<TinfoProcCollectionItem>;
  class TtipoComCollectionItem {
   public:
    // Starts at icProdRural, so each added item needs its own indCom; otherwise several kinds of
    // sale would carry the same code.
    TindCom indCom = TindCom::icProdRural;
    double vlrRecBruta = 0;
    TinfoProcCollection infoProc;
  };
  using TtipoComCollection = TReinfList<TtipoComCollectionItem>;
  class TideEstab {
   public:
    TtpInsc tpInscEstab = TtpInsc::tiCNPJ;
    std::string nrInscEstab;
    double vlrRecBrutaTotal = 0;
    double vlrCPApur = 0;
    double vlrRatApur = 0;
    double vlrSenarApur = 0;
    double vlrCPSuspTotal = 0;
    double vlrRatSuspTotal = 0;
    double vlrSenarSuspTotal = 0;
    TtipoComCollection tipoCom;
  };
  class TinfoComProd {
   public:
    TideEstab ideEstab;
  };

  TIdeEvento2 ideEvento;
  TinfoComProd infoComProd;

  std::string_view TipoEvento() const override { return "R-2050"; }
  std::string_view Elemento() const override { return "evtComProd"; }
  std::string_view Schema() const override { return "evtInfoProdRural"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR2050CollectionItem {
 public:
  TevtComProd evtComProd;
  // Gives access through the base type, whose protected gerar methods are overridden by the event.
  TReinfEvento& evento() { return evtComProd; }
};
using TR2050Collection = TReinfList<TR2050CollectionItem>;

}  // namespace kalvo::reinf
