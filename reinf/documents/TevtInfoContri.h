/*
 * Holds the data of one R-1000 event: the validity period, the registration data with contact and
 * software houses, and an optional new validity. ModoLancamento steers which of these reach the
 * XML, so members that do not suit the mode may stay filled and are simply not written. Taxpayer
 * identification is not declared here; the generator reads it from the inherited ideContri.
 */
#pragma once
// R-1000, taxpayer information (evtInfoContri). A table event: ModoLancamento chooses the operation group.

#include <chrono>
#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtInfoContri : public TReinfEvento {
 public:
  class Tcontato {
   public:
    std::string nmCtt;
    std::string cpfCtt;
    std::string foneFixo;
    std::string foneCel;
    std::string email;
  };
  class TSoftHouseCollectionItem {
   public:
    std::string cnpjSoftHouse;
    std::string nmRazao;
    std::string nmCont;
    std::string telefone;
    std::string email;
  };
  using TSoftHouseCollection = TReinfList<TSoftHouseCollectionItem>;
  class TinfoEFR {
   public:
    std::string ideEFR;  // "S"/"N"; the group is written only when set
    std::string cnpjEFR;
  };
  class TinfoCadastro {
   public:
    // The enum defaults yield a complete set of codes, so an unset field goes out as a definite
    // statement about the taxpayer, not as a gap.
    TClassTrib classTrib = TClassTrib::ct99;
    TindEscrituracao indEscrituracao = TindEscrituracao::ieNaoObrigada;
    TindDesoneracao indDesoneracao = TindDesoneracao::idNaoAplicavel;
    TindAcordoIsenMulta indAcordoIsenMulta = TindAcordoIsenMulta::aiSemAcordo;
    TindSitPJ indSitPJ = TindSitPJ::spNormal;  // written for a CNPJ taxpayer
    std::string indUniao;
    // Zeroed by the braces to mean no date; written as optional from v2_01_01 on.
    std::chrono::year_month_day dtTransfFinsLucr{};
    std::chrono::year_month_day dtObito{};
    Tcontato contato;
    TSoftHouseCollection softHouse;
    TinfoEFR infoEFR;
  };
  class TinfoContri {
   public:
    TidePeriodo idePeriodo;
    TinfoCadastro infoCadastro;
    TidePeriodo novaValidade;  // written when altering with iniValid set
  };

  // Set this before generating: left alone, an intended alteration would go out as an inclusion.
  TModoLancamento ModoLancamento = TModoLancamento::mlInclusao;
  TIdeEvento ideEvento;
  TinfoContri infoContri;

  std::string_view TipoEvento() const override { return "R-1000"; }
  std::string_view Elemento() const override { return "evtInfoContri"; }
  std::string_view Schema() const override { return "evtInfoContribuinte"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR1000CollectionItem {
 public:
  TevtInfoContri evtInfoContri;
  TReinfEvento& evento() { return evtInfoContri; }
};
using TR1000Collection = TReinfList<TR1000CollectionItem>;

}  // namespace kalvo::reinf
