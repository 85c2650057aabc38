/*
 * Holds one R-4080 event: an establishment, a single ideFont identified by CNPJ, and under it
 * lists of ideRend, receipts and processes. Callers fill the public members before the XML is
 * generated; the overrides only read them.
 */
#pragma once
// R-4080, withholdings on receipts (evtRetRec).

#include <chrono>
#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtRetRec : public TReinfEvento {
 public:
  class TinfoProcRetCollectionItem {
   public:
    // The default is the administrative kind, and it is written even when the caller never touched
    // it.
    TtpProc tpProcRet = TtpProc::tpAdministrativo;
    std::string nrProcRet;
    std::string codSusp;
    double vlrBaseSuspIR = 0;
    double vlrNIR = 0;
    double vlrDepIR = 0;
  };
  using TinfoProcRetCollection = TReinfList<TinfoProcRetCollectionItem>;
  class TinfoRecCollectionItem {
   public:
    // Zeroed, hence not a valid calendar date, until the caller sets it.
    std::chrono::year_month_day dtFG{};
    double vlrBruto = 0;
    double vlrBaseIR = 0;
    double vlrIR = 0;
    std::string observ;  // from v2_01_02 on
    TinfoProcRetCollection infoProcRet;
  };
  using TinfoRecCollection = TReinfList<TinfoRecCollectionItem>;
  class TideRendCollectionItem {
   public:
    std::string natRend;
    std::string observ;
    TinfoRecCollection infoRec;
  };
  using TideRendCollection = TReinfList<TideRendCollectionItem>;
  class TideFont {
   public:
    std::string cnpjFont;
    TideRendCollection ideRend;
  };
  class TideEstab {
   public:
    TtpInsc tpInscEstab = TtpInsc::tiCNPJ;
    std::string nrInscEstab;
    // One ideFont per event; a second source needs a second TevtRetRec.
    TideFont ideFont;
  };

  TIdeEvento2 ideEvento;
  TideEstab ideEstab;

  std::string_view TipoEvento() const override { return "R-4080"; }
  std::string_view Elemento() const override { return "evtRetRec"; }
  std::string_view Schema() const override { return "evt4080RetencaoRecebimento"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR4080CollectionItem {
 public:
  TevtRetRec evtRetRec;
  // Returns the stored event itself, not a copy, so changes made through the base reference reach
  // this item.
  TReinfEvento& evento() { return evtRetRec; }
};
using TR4080Collection = TReinfList<TR4080CollectionItem>;

}  // namespace kalvo::reinf
