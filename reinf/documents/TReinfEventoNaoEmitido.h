/*
 * Declares a base event that supplies the identification block and a gerarGrupos override, and six
 * leaf classes that add only a type code, an element name and a schema name. Each leaf sits in an
 * item class whose evento() hands it out as a TReinfEvento&, and a TReinfList of those items forms
 * the collection. That uniform evento() lets TReinfEventos::ParaCada walk these lists with the
 * same generic code as the others.
 */
#pragma once
// Events of the layout that this system never issues (R-1050, R-2020, R-2030, R-2040, R-2070, R-3010). They exist
// so the model has every collection in the generation order; generating one fails with a clear message
// instead of sending an incomplete document.

#include "reinf/documents/TReinfEvento.h"
#include "reinf/documents/TReinfList.h"

namespace kalvo::reinf {

// Derived classes override only the three naming methods. They inherit gerarGrupos, so a class
// that has to write real groups must override it too or derive directly from TReinfEvento.
class TReinfEventoNaoEmitido : public TReinfEvento {
 public:
  TIdeEvento2 ideEvento;

 protected:
  void gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
  // Throws std::runtime_error "O evento <tipo> não é emitido por este sistema".
  void gerarGrupos(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const override;
};

class TevtTabLig : public TReinfEventoNaoEmitido {
 public:
  std::string_view TipoEvento() const override { return "R-1050"; }
  std::string_view Elemento() const override { return "evtTabLig"; }
  // The schema name cannot be worked out from Elemento(): here it inserts 1050, for R-2020 it is a
  // different word altogether, and for R-2070 the two are equal.
  std::string_view Schema() const override { return "evt1050TabLig"; }
};
class TR1050CollectionItem {
 public:
  TevtTabLig evtTabLig;
  // The reference points into the item itself, so it stays usable while the list grows but dangles
  // once the list is cleared or destroyed.
  TReinfEvento& evento() { return evtTabLig; }
};
using TR1050Collection = TReinfList<TR1050CollectionItem>;

class TevtServPrest : public TReinfEventoNaoEmitido {
 public:
  std::string_view TipoEvento() const override { return "R-2020"; }
  std::string_view Elemento() const override { return "evtServPrest"; }
  std::string_view Schema() const override { return "evtPrestadorServicos"; }
};
class TR2020CollectionItem {
 public:
  TevtServPrest evtServPrest;
  TReinfEvento& evento() { return evtServPrest; }
};
using TR2020Collection = TReinfList<TR2020CollectionItem>;

class TevtAssocDespRec : public TReinfEventoNaoEmitido {
 public:
  std::string_view TipoEvento() const override { return "R-2030"; }
  std::string_view Elemento() const override { return "evtAssocDespRec"; }
  std::string_view Schema() const override { return "evtRecursoRecebidoAssociacao"; }
};
class TR2030CollectionItem {
 public:
  TevtAssocDespRec evtAssocDespRec;
  TReinfEvento& evento() { return evtAssocDespRec; }
};
using TR2030Collection = TReinfList<TR2030CollectionItem>;

class TevtAssocDespRep : public TReinfEventoNaoEmitido {
 public:
  std::string_view TipoEvento() const override { return "R-2040"; }
  std::string_view Elemento() const override { return "evtAssocDespRep"; }
  std::string_view Schema() const override { return "evtRecursoRepassadoAssociacao"; }
};
class TR2040CollectionItem {
 public:
  TevtAssocDespRep evtAssocDespRep;
  TReinfEvento& evento() { return evtAssocDespRep; }
};
using TR2040Collection = TReinfList<TR2040CollectionItem>;

class TevtPgtosDivs : public TReinfEventoNaoEmitido {
 public:
  std::string_view TipoEvento() const override { return "R-2070"; }
  std::string_view Elemento() const override { return "evtPgtosDivs"; }
  std::string_view Schema() const override { return "evtPgtosDivs"; }
};
class TR2070CollectionItem {
 public:
  TevtPgtosDivs evtPgtosDivs;
  TReinfEvento& evento() { return evtPgtosDivs; }
};
using TR2070Collection = TReinfList<TR2070CollectionItem>;

class TevtEspDesportivo : public TReinfEventoNaoEmitido {
 public:
  std::string_view TipoEvento() const override { return "R-3010"; }
  std::string_view Elemento() const override { return "evtEspDesportivo"; }
  std::string_view Schema() const override { return "evtEspDesportivo"; }
};
class TR3010CollectionItem {
 public:
  TevtEspDesportivo evtEspDesportivo;
  TReinfEvento& evento() { return evtEspDesportivo; }
};
using TR3010Collection = TReinfList<TR3010CollectionItem>;

}  // namespace kalvo::reinf
