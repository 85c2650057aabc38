#pragma once
// One collection per EFD-Reinf event type, in the generation order of the layout. Owns every event it holds.

#include <cstddef>
#include <functional>

#include "reinf/documents/TReinfEventoNaoEmitido.h"
#include "reinf/documents/TevtAqProd.h"
#include "reinf/documents/TevtBenefNId.h"
#include "reinf/documents/TevtCPRB.h"
#include "reinf/documents/TevtComProd.h"
#include "reinf/documents/TevtExclusao.h"
#include "reinf/documents/TevtFech.h"
#include "reinf/documents/TevtFechaEvPer.h"
#include "reinf/documents/TevtInfoContri.h"
#include "reinf/documents/TevtReabreEvPer.h"
#include "reinf/documents/TevtRetPF.h"
#include "reinf/documents/TevtRetPJ.h"
#include "reinf/documents/TevtRetRec.h"
#include "reinf/documents/TevtServTom.h"
#include "reinf/documents/TevtTabProcesso.h"

namespace kalvo::reinf {

class TReinfEventos {
 public:
  TR1000Collection R1000;
  TR1050Collection R1050;
  TR1070Collection R1070;
  TR2010Collection R2010;
  TR2020Collection R2020;
  TR2030Collection R2030;
  TR2040Collection R2040;
  TR2050Collection R2050;
  TR2055Collection R2055;
  TR2060Collection R2060;
  TR2070Collection R2070;
  TR2098Collection R2098;
  TR2099Collection R2099;
  TR3010Collection R3010;
  TR4010Collection R4010;
  TR4020Collection R4020;
  TR4040Collection R4040;
  TR4080Collection R4080;
  TR4099Collection R4099;
  TR9000Collection R9000;

  // Sum of the items of every collection.
  std::size_t Count() const;
  void Clear();
  // Calls f for every event, collections in the order above, items in list order.
  void ParaCada(const std::function<void(TReinfEvento&)>& f);
};

}  // namespace kalvo::reinf
