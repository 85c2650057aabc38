/*
 * Holds one R-4010 event as a tree of plain value classes, from the establishment through one
 * beneficiary down to single payments with their deductions, exemptions and processes. A caller
 * fills the public ideEvento and ideEstab, and the protected overrides read them to write the XML.
 * Sub-groups are embedded by value, so they exist even when nothing was put in them. For infoRRA,
 * infoProcJud and infoPgtoExt a key field therefore decides whether the group is written.
 */
#pragma once
// R-4010, payments and withholdings to individuals (evtRetPF).

#include <chrono>
#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtRetPF : public TReinfEvento {
 public:
  // Other groups name a dependant again through a cpfDep of their own. Nothing in these classes
  // ties such a copy to an entry here, so the caller keeps them consistent.
  class TideDepCollectionItem {
   public:
    std::string cpfDep;
    std::string relDep;
    std::string descrDep;
  };
  using TideDepCollection = TReinfList<TideDepCollectionItem>;

  // The dedSusp variant calls its amount vlrDepenSusp, so the two benefPen lists are distinct
  // types and one cannot be assigned to the other.
  class TbenefPenCollectionItem {  // benefPen of detDed
   public:
    std::string cpfDep;
    double vlrDepen = 0;
  };
  using TbenefPenCollection = TReinfList<TbenefPenCollectionItem>;
  class TdetDedCollectionItem {
   public:
    std::string indTpDeducao;
    double vlrDeducao = 0;
    std::string infoEntid;
    std::string nrInscPrevComp;
    double vlrPatrocFunp = 0;
    TbenefPenCollection benefPen;
  };
  using TdetDedCollection = TReinfList<TdetDedCollectionItem>;

  class TrendIsentoCollectionItem {
   public:
    std::string tpIsencao;
    double vlrIsento = 0;
    std::string descRendimento;
    std::chrono::year_month_day dtLaudo{};  // written only for pensions and retirements ("6")
  };
  using TrendIsentoCollection = TReinfList<TrendIsentoCollectionItem>;

  class TbenefPenSuspCollectionItem {  // benefPen of dedSusp
   public:
    std::string cpfDep;
    double vlrDepenSusp = 0;
  };
  using TbenefPenSuspCollection = TReinfList<TbenefPenSuspCollectionItem>;
  class TdedSuspCollectionItem {
   public:
    std::string indTpDeducao;
    double vlrDedSusp = 0;
    TbenefPenSuspCollection benefPen;
  };
  using TdedSuspCollection = TReinfList<TdedSuspCollectionItem>;
  class TinfoProcRetCollectionItem {
   public:
    // Starts as administrative, so a judicial process needs this set explicitly along with its
    // number.
    TtpProc tpProcRet = TtpProc::tpAdministrativo;
    std::string nrProcRet;
    std::string codSusp;
    double vlrNRetido = 0;
    double vlrDepJud = 0;
    double vlrCmpAnoCal = 0;
    double vlrCmpAnoAnt = 0;
    double vlrRendSusp = 0;
    TdedSuspCollection dedSusp;
  };
  using TinfoProcRetCollection = TReinfList<TinfoProcRetCollectionItem>;

  class TinfoRRA {  // written when qtdMesesRRA > 0
   public:
    std::string tpProcRRA;
    std::string nrProcRRA;
    std::string indOrigRec;
    std::string descRRA;
    // At 0 the other fields of the group are ignored, whatever they hold. As a double it also
    // accepts fractions: 0.5 is enough to open the group.
    double qtdMesesRRA = 0;
    std::string cnpjOrigRecurso;
    TdespProcJud despProcJud;
  };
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
    // The foreign address in endExt belongs to this group, so it is left out too while this field
    // is empty.
    std::string frmTribut;
    TendExt endExt;
  };

  class TinfoPgtoCollectionItem {
   public:
    // The braces zero the date. Month 0 and day 0 are not a calendar date, so ok() is false until
    // a caller assigns one.
    std::chrono::year_month_day dtFG{};
    std::string compFP;  // "yyyy-mm"; only the year is written when indDecTerc is "S"
    // With compFP "2023-12", an "S" here leaves "2023" in the XML.
    std::string indDecTerc;
    double vlrRendBruto = 0;
    double vlrRendTrib = 0;
    double vlrIR = 0;
    std::string indRRA;
    std::string indFciScp;
    std::string nrInscFciScp;
    double percSCP = 0;
    std::string indJud;
    std::string paisResidExt;
    std::chrono::year_month_day dtEscrCont{};
    std::string observ;
    TdetDedCollection detDed;
    TrendIsentoCollection rendIsento;
    TinfoProcRetCollection infoProcRet;
    TinfoRRA infoRRA;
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

  // One type serves two owners: infoReemb of the health plan entry and infoReembDep of a
  // dependant. A field added here appears in both.
  class TinfoReembCollectionItem {
   public:
    TtpInsc tpInsc = TtpInsc::tiCNPJ;
    std::string nrInsc;
    double vlrReemb = 0;
    double vlrReembAnt = 0;
  };
  using TinfoReembCollection = TReinfList<TinfoReembCollectionItem>;
  class TinfoDependPlCollectionItem {
   public:
    std::string cpfDep;
    double vlrSaude = 0;
    TinfoReembCollection infoReembDep;
  };
  using TinfoDependPlCollection = TReinfList<TinfoDependPlCollectionItem>;
  class TideOpSaudeCollectionItem {
   public:
    std::string nrInsc;
    std::string regANS;
    double vlrSaude = 0;
    TinfoReembCollection infoReemb;
    TinfoDependPlCollection infoDependPl;
  };
  using TideOpSaudeCollection = TReinfList<TideOpSaudeCollectionItem>;

  class TideBenef {
   public:
    std::string cpfBenef;
    std::string nmBenef;
    std::string ideEvtAdic;  // from v2_01_02 on
    TideDepCollection ideDep;
    TidePgtoCollection idePgto;
    TideOpSaudeCollection ideOpSaude;
  };
  class TideEstab {
   public:
    TtpInsc tpInscEstab = TtpInsc::tiCNPJ;
    std::string nrInscEstab;
    // A single object rather than a list, so each further beneficiary needs an event of its own.
    TideBenef ideBenef;
  };

  TIdeEvento2 ideEvento;
  TideEstab ideEstab;

  // The three names are string literals, so the returned views stay valid after the event is
  // destroyed.
  std::string_view TipoEvento() const override { return "R-4010"; }
  std::string_view Elemento() const override { return "evtRetPF"; }
  std::string_view Schema() const override { return "evt4010PagtoBeneficiarioPF"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;

 private:
  // Static, so it sees only the payment it is given; the version test arrives as a flag because
  // the configuration is not passed.
  static void gerarInfoPgto(ReinfXmlWriter& w, const TinfoPgtoCollectionItem& p, bool v2_01_02);
  // The tag is a parameter because the same list type is held under two names.
  static void gerarReemb(ReinfXmlWriter& w, const char* tag, const TinfoReembCollection& lista);
};

class TR4010CollectionItem {
 public:
  TevtRetPF evtRetPF;
  // Gives access through the base class. The reference points into this item and is valid only
  // while the item lives.
  TReinfEvento& evento() { return evtRetPF; }
};
using TR4010Collection = TReinfList<TR4010CollectionItem>;

}  // namespace kalvo::reinf
