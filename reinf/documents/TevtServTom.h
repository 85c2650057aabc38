/*
 * Holds one R-2010 event as nested value classes, from infoServTom through the establishment and
 * the provider to invoices and their service entries. The caller fills the tree through the public
 * members, including the provider's totals, which no method here derives from the invoices. The
 * enum fields start at a definite choice, so forgetting one yields that choice and not a gap.
 */
#pragma once
// R-2010, services contracted with social-security retention (evtServTom). Its groups are nested classes named
// after the tags; lists are TReinfList (New() appends).

#include <chrono>
#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtServTom : public TReinfEvento {
 public:
  class TinfoTpServCollectionItem {
   public:
    std::string tpServico;
    double vlrBaseRet = 0;
    double vlrRetencao = 0;
    double vlrRetSub = 0;
    double vlrNRetPrinc = 0;
    double vlrServicos15 = 0;
    double vlrServicos20 = 0;
    double vlrServicos25 = 0;
    double vlrAdicional = 0;
    double vlrNRetAdic = 0;
  };
  using TinfoTpServCollection = TReinfList<TinfoTpServCollectionItem>;

  // Invoices own their service entries, so dropping an invoice drops its entries as well. The
  // provider's totals are not adjusted.
  class TnfsCollectionItem {
   public:
    std::string serie;
    std::string numDocto;
    std::chrono::year_month_day dtEmissaoNF{};
    double vlrBruto = 0;
    std::string obs;
    TinfoTpServCollection infoTpServ;
  };
  using TnfsCollection = TReinfList<TnfsCollectionItem>;

  // Same shape as the infoProcRetAd item, but the field names follow different tags, so the two
  // lists are separate types and are filled separately.
  class TinfoProcRetPrCollectionItem {
   public:
    TtpProc tpProcRetPrinc = TtpProc::tpAdministrativo;
    std::string nrProcRetPrinc;
    // A number cannot keep leading zeros: 00000000000123 is held as 123.
    long long codSuspPrinc = 0;
    double valorPrinc = 0;
  };
  using TinfoProcRetPrCollection = TReinfList<TinfoProcRetPrCollectionItem>;

  class TinfoProcRetAdCollectionItem {
   public:
    TtpProc tpProcRetAdic = TtpProc::tpAdministrativo;
    std::string nrProcRetAdic;
    long long codSuspAdic = 0;
    double valorAdic = 0;
  };
  using TinfoProcRetAdCollection = TReinfList<TinfoProcRetAdCollectionItem>;

  class TidePrestServ {
   public:
    std::string cnpjPrestador;
    double vlrTotalBruto = 0;
    double vlrTotalBaseRet = 0;
    double vlrTotalRetPrinc = 0;
    double vlrTotalRetAdic = 0;
    double vlrTotalNRetPrinc = 0;
    double vlrTotalNRetAdic = 0;
    // The default declares the provider a non-contributor; set it for the other case, since the
    // field is written every time.
    TindCPRB indCPRB = TindCPRB::icNaoContribuintePrevidenciaria;
    TnfsCollection nfs;
    TinfoProcRetPrCollection infoProcRetPr;
    TinfoProcRetAdCollection infoProcRetAd;
  };

  class TideEstabObra {
   public:
    TtpInsc tpInscEstab = TtpInsc::tiCNPJ;
    std::string nrInscEstab;
    TindObra indObra = TindObra::ioNaoeObraDeConstrucaoCivil;
    // One provider per event, so services from two providers need two events even for the same
    // establishment.
    TidePrestServ idePrestServ;
  };

  // Has a single member because the XML wraps ideEstabObra in an infoServTom element, and the
  // classes mirror that nesting.
  class TinfoServTom {
   public:
    TideEstabObra ideEstabObra;
  };

  TIdeEvento2 ideEvento;
  TinfoServTom infoServTom;

  std::string_view TipoEvento() const override { return "R-2010"; }
  std::string_view Elemento() const override { return "evtServTom"; }
  std::string_view Schema() const override { return "evtTomadorServicos"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR2010CollectionItem {
 public:
  TevtServTom evtServTom;
  // The base reference is bound to the member above and must not outlive the item.
  TReinfEvento& evento() { return evtServTom; }
};
using TR2010Collection = TReinfList<TR2010CollectionItem>;

}  // namespace kalvo::reinf
