/*
 * Holds one R-1070 event: a process, its suspensions and, for the judicial kind, its court. Unlike
 * the periodic events it carries a TIdeEvento with no period of its own kind in the body; validity
 * lies in iniValid and fimValid. ModoLancamento must be set before the XML is generated, because
 * it decides which of these fields are used.
 */
#pragma once
// R-1070, administrative and judicial processes (evtTabProcesso). A table event: ModoLancamento chooses the
// operation group.

#include <chrono>
#include <optional>
#include <string>

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

class TevtTabProcesso : public TReinfEvento {
 public:
  class TinfoSuspCollectionItem {
   public:
    long long codSusp = 0;  // written zero-padded to 14 digits when greater than zero
    TindSusp indSusp = TindSusp::siLiminarMandadoSeguranca;
    std::chrono::year_month_day dtDecisao{};
    TSimNao indDeposito = TSimNao::snNao;
  };
  using TinfoSuspCollection = TReinfList<TinfoSuspCollectionItem>;
  class TdadosProcJud {
   public:
    std::string ufVara;
    long long codMunic = 0;
    // Kept as a plain number; the padding width depends on the layout version and is applied only
    // when writing.
    int idVara = 0;
  };
  class TideProcesso {
   public:
    TtpProc tpProc = TtpProc::tpAdministrativo;
    std::string nrProc;
    std::string iniValid;
    // Seven characters, like iniValid. It may stay empty, since only iniValid is passed with the
    // final flag set.
    std::string fimValid;
    // Optional because no enumerator stands for "not given"; leaving it unset omits the element.
    std::optional<TindAutoria> indAutoria;
    TinfoSuspCollection infoSusp;
    TdadosProcJud dadosProcJud;  // written for a judicial process
  };
  class TinfoProcesso {
   public:
    TideProcesso ideProcesso;
    TidePeriodo novaValidade;  // written when altering with iniValid set
  };

  // An untouched event is an inclusion. Under exclusion, suspensions and court data may stay
  // filled but are not written.
  TModoLancamento ModoLancamento = TModoLancamento::mlInclusao;
  TIdeEvento ideEvento;
  TinfoProcesso infoProcesso;

  std::string_view TipoEvento() const override { return "R-1070"; }
  std::string_view Elemento() const override { return "evtTabProcesso"; }
  std::string_view Schema() const override { return "evtTabProcesso"; }

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TR1070CollectionItem {
 public:
  TevtTabProcesso evtTabProcesso;
  TReinfEvento& evento() { return evtTabProcesso; }
};
using TR1070Collection = TReinfList<TR1070CollectionItem>;

}  // namespace kalvo::reinf
