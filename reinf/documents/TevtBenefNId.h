/*
 * Holds the data of one R-4040 event as a tree of values: the establishment owns its natures of
 * income, each nature its payments, each payment its processes. The caller fills the public
 * members first; the const gerar overrides then only read them. The collection item at the end
 * hands the event out through its base type.
 */
#pragma once
// R-4040, payments to unidentified beneficiaries (evtBenefNId).

#include <chrono>
#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtBenefNId : public TReinfEvento {
 public:
  class TinfoProcRetCollectionItem {
   public:
    TtpProc tpProcRet = TtpProc::tpAdministrativo;
    std::string nrProcRet;
    std::string codSusp;
    double vlrBaseSuspIR = 0;
    double vlrNIR = 0;
    double vlrDepIR = 0;
  };
  using TinfoProcRetCollection = TReinfList<TinfoProcRetCollectionItem>;
  class TinfoPgtoCollectionItem {
   public:
    // The braces zero the date, giving month 0 and day 0, which is not a valid calendar date;
    // without them the parts would be indeterminate.
    std::chrono::year_month_day dtFG{};
    double vlrLiq = 0;
    double vlrBaseIR = 0;
    double vlrIR = 0;
    std::chrono::year_month_day dtEscrCont{};  // from v2_01_02 on
    std::string descr;
    TinfoProcRetCollection infoProcRet;
  };
  using TinfoPgtoCollection = TReinfList<TinfoPgtoCollectionItem>;
  class TideNatCollectionItem {
   public:
    std::string natRend;
    TinfoPgtoCollection infoPgto;
  };
  using TideNatCollection = TReinfList<TideNatCollectionItem>;
  class TideEstab {
   public:
    TtpInsc tpInscEstab = TtpInsc::tiCNPJ;
    std::string nrInscEstab;
    std::string ideEvtAdic;  // from v2_01_02 on
    TideNatCollection ideNat;
  };

  TIdeEvento2 ideEvento;
  // A single establishment, not a list, so a second one needs an event of its own.
  TideEstab ideEstab;

  std::string_view TipoEvento() const override { return "R-4040"; }
  std::string_view Elemento() const override { return "evtBenefNId"; }
  std::string_view Schema() const override { return "evt4040PagtoBenefNaoIdentificado"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR4040CollectionItem {
 public:
  TevtBenefNId evtBenefNId;
  TReinfEvento& evento() { return evtBenefNId; }
};
using TR4040Collection = TReinfList<TR4040CollectionItem>;

}  // namespace kalvo::reinf
