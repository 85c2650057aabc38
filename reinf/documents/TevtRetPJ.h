/*
 * Holds one R-4020 event as nested value classes: an establishment, one beneficiary company, its
 * idePgto entries and the payments under each. The caller fills the public members, and the
 * protected overrides turn them into XML without changing them, since they are const. Amounts
 * start at zero and texts empty, and the writing code uses those states to leave optional groups
 * out.
 */
#pragma once
// R-4020, payments and withholdings to legal entities (evtRetPJ).

#include <chrono>
#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtRetPJ : public TReinfEvento {
 public:
  // Five pairs of base and withheld amount. Filling only bases is not enough to get the group
  // written. A sixth pair would also have to join the condition in gerarInfoPgto, or it would be
  // lost whenever the other amounts are zero.
  class Tretencoes {  // written when vlrIR, vlrAgreg, vlrCSLL, vlrCofins or vlrPP is not zero
   public:
    double vlrBaseIR = 0;
    double vlrIR = 0;
    double vlrBaseAgreg = 0;
    double vlrAgreg = 0;
    double vlrBaseCSLL = 0;
    double vlrCSLL = 0;
    double vlrBaseCofins = 0;
    double vlrCofins = 0;
    double vlrBasePP = 0;
    double vlrPP = 0;
  };
  // The amounts come in threes (vlrBaseSusp, vlrN, vlrDep) for IR, CSLL, Cofins and PP. There is
  // no such set for the Agreg pair of Tretencoes.
  class TinfoProcRetCollectionItem {
   public:
    TtpProc tpProcRet = TtpProc::tpAdministrativo;
    std::string nrProcRet;
    std::string codSusp;
    double vlrBaseSuspIR = 0;
    double vlrNIR = 0;
    double vlrDepIR = 0;
    double vlrBaseSuspCSLL = 0;
    double vlrNCSLL = 0;
    double vlrDepCSLL = 0;
    double vlrBaseSuspCofins = 0;
    double vlrNCofins = 0;
    double vlrDepCofins = 0;
    double vlrBaseSuspPP = 0;
    double vlrNPP = 0;
    double vlrDepPP = 0;
  };
  using TinfoProcRetCollection = TReinfList<TinfoProcRetCollectionItem>;
  class TinfoProcJud {  // written when nrProc is set
   public:
    std::string nrProc;
    std::string indOrigRec;
    std::string cnpjOrigRecurso;
    std::string desc;
    TdespProcJud despProcJud;
  };
  class TinfoPgtoExt {  // written when frmTribut is set
   public:
    std::string indNIF;
    std::string nifBenef;
    std::string relFontPg;
    // Text here opens the whole group, and gerarInfoPgto then writes indNIF and relFontPg with the
    // same final flag as this field, so they belong together.
    std::string frmTribut;
    TendExt endExt;
  };
  class TinfoPgtoCollectionItem {
   public:
    std::chrono::year_month_day dtFG{};
    double vlrBruto = 0;
    std::string indFciScp;
    std::string nrInscFciScp;
    double percSCP = 0;
    std::string indJud;
    std::string paisResidExt;
    // Passed to the writer only from v2_01_02 on; with an earlier version a date set here does not
    // appear in the XML.
    std::chrono::year_month_day dtEscrCont{};
    std::string observ;
    Tretencoes retencoes;
    TinfoProcRetCollection infoProcRet;
    TinfoProcJud infoProcJud;
    TinfoPgtoExt infoPgtoExt;
  };
  using TinfoPgtoCollection = TReinfList<TinfoPgtoCollectionItem>;
  class TidePgtoCollectionItem {
   public:
    std::string natRend;
    std::string observ;
    TinfoPgtoCollection infoPgto;
  };
  using TidePgtoCollection = TReinfList<TidePgtoCollectionItem>;
  class TideBenef {
   public:
    std::string cnpjBenef;
    std::string nmBenef;
    std::string isenImun;
    std::string ideEvtAdic;  // from v2_01_02 on
    TidePgtoCollection idePgto;
  };
  class TideEstab {
   public:
    TtpInsc tpInscEstab = TtpInsc::tiCNPJ;
    std::string nrInscEstab;
    // Held singly, so one event covers one establishment and one beneficiary.
    TideBenef ideBenef;
  };

  TIdeEvento2 ideEvento;
  TideEstab ideEstab;

  std::string_view TipoEvento() const override { return "R-4020"; }
  std::string_view Elemento() const override { return "evtRetPJ"; }
  std::string_view Schema() const override { return "evt4020PagtoBeneficiarioPJ"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;

 private:
  static void gerarInfoPgto(ReinfXmlWriter& w, const TinfoPgtoCollectionItem& p, bool v2_01_02);
};

class TR4020CollectionItem {
 public:
  TevtRetPJ evtRetPJ;
  // Lets code that handles events through the base class reach this one; the item keeps ownership.
  TReinfEvento& evento() { return evtRetPJ; }
};
using TR4020Collection = TReinfList<TR4020CollectionItem>;

}  // namespace kalvo::reinf
