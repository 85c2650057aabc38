/*
 * Holds one acquisition event as nested classes that mirror its XML groups, and wraps it as an
 * item of the R-2055 collection. Callers fill ideEvento and infoAquisProd, adding rows through
 * New() on detAquis and infoProcJud, and the protected overrides write them out.
 */
#pragma once
// R-2055, acquisition of rural production (evtAqProd).

#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtAqProd : public TReinfEvento {
 public:
  class TinfoProcJudCollectionItem {
   public:
    std::string nrProcJud;
    std::string codSusp;
    double vlrCPNRet = 0;
    double vlrRatNRet = 0;
    double vlrSenarNRet = 0;
  };
  using TinfoProcJudCollection = TReinfList<TinfoProcJudCollectionItem>;
  class TdetAquisCollectionItem {
   public:
    // Starts as iaProdRuralPF, so a row of another kind must set it explicitly.
    TindAquis indAquis = TindAquis::iaProdRuralPF;
    double vlrBruto = 0;
    double vlrCPDescPR = 0;
    double vlrRatDescPR = 0;
    double vlrSenarDesc = 0;
    TinfoProcJudCollection infoProcJud;
  };
  using TdetAquisCollection = TReinfList<TdetAquisCollectionItem>;
  class TideProdutor {
   public:
    // Starts as CPF, while the acquirer's type starts as CNPJ; a producer identified in another
    // way needs this set together with nrInscProd.
    TtpInsc tpInscProd = TtpInsc::tiCPF;
    std::string nrInscProd;
    std::string indOpcCP;  // "S", written only when set
    TdetAquisCollection detAquis;
  };
  class TideEstabAdquir {
   public:
    TtpInsc tpInscAdq = TtpInsc::tiCNPJ;
    std::string nrInscAdq;
    // A single member, not a list: purchases from two producers take two events, each with its own
    // detAquis rows.
    TideProdutor ideProdutor;
  };
  class TinfoAquisProd {
   public:
    TideEstabAdquir ideEstabAdquir;
  };

  TIdeEvento2 ideEvento;
  TinfoAquisProd infoAquisProd;

  std::string_view TipoEvento() const override { return "R-2055"; }
  std::string_view Elemento() const override { return "evtAqProd"; }
  std::string_view Schema() const override { return "evt2055AquisicaoProdRural"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR2055CollectionItem {
 public:
  TevtAqProd evtAqProd;
  TReinfEvento& evento() { return evtAqProd; }
};
using TR2055Collection = TReinfList<TR2055CollectionItem>;

}  // namespace kalvo::reinf
