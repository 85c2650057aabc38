/*
 * Holds the data of one R-2060 event: an establishment with its totals and a list of activity
 * codes, each owning separate lists of adjustments and processes. The tree is plain values, so
 * filling it in has no side effects, and nothing ties the totals to the activity amounts beneath
 * them. The gerar overrides read it when the XML is produced.
 */
#pragma once
// R-2060, social-security contribution on gross revenue (evtCPRB).

#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtCPRB : public TReinfEvento {
 public:
  class TtipoAjusteCollectionItem {
   public:
    // The default pair is a real choice, taReducao with ca01, so an adjustment whose type was
    // never set is written as a reduction.
    TtpAjuste tpAjuste = TtpAjuste::taReducao;
    TcodAjuste codAjuste = TcodAjuste::ca01;
    double vlrAjuste = 0;
    std::string descAjuste;
    std::string dtAjuste;  // "yyyy-mm"
  };
  using TtipoAjusteCollection = TReinfList<TtipoAjusteCollectionItem>;
  class TinfoProcCollectionItem {
   public:
    TtpProc tpProc = TtpProc::tpAdministrativo;
    std::string nrProc;
    std::string codSusp;
    double vlrCPRBSusp = 0;
  };
  using TinfoProcCollection = TReinfList<TinfoProcCollectionItem>;
  class TtipoCodCollectionItem {
   public:
    std::string codAtivEcon;
    double vlrRecBrutaAtiv = 0;
    double vlrExcRecBruta = 0;
    double vlrAdicRecBruta = 0;
    double vlrBcCPRB = 0;
    double vlrCPRBapur = 0;
    TtipoAjusteCollection tipoAjuste;
    TinfoProcCollection infoProc;
  };
  using TtipoCodCollection = TReinfList<TtipoCodCollectionItem>;
  class TideEstab {
   public:
    TtpInsc tpInscEstab = TtpInsc::tiCNPJ;
    std::string nrInscEstab;
    double vlrRecBrutaTotal = 0;
    double vlrCPApurTotal = 0;
    double vlrCPRBSuspTotal = 0;
    TtipoCodCollection tipoCod;
  };
  // Adds no data of its own; it mirrors the infoCPRB element that wraps ideEstab in the XML.
  class TinfoCPRB {
   public:
    TideEstab ideEstab;
  };

  TIdeEvento2 ideEvento;
  TinfoCPRB infoCPRB;

  std::string_view TipoEvento() const override { return "R-2060"; }
  std::string_view Elemento() const override { return "evtCPRB"; }
  std::string_view Schema() const override { return "evtInfoCPRB"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR2060CollectionItem {
 public:
  TevtCPRB evtCPRB;
  // The reference points into this item and must not outlive it.
  TReinfEvento& evento() { return evtCPRB; }
};
using TR2060Collection = TReinfList<TR2060CollectionItem>;

}  // namespace kalvo::reinf
