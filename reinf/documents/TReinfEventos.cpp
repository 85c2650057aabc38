/*
 * Treats the twenty event collections as one model for counting, emptying and visiting. The three
 * functions each name every collection by hand, so a collection added to the class must be added
 * to all three; one left out of ParaCada would be skipped without an error.
 */
#include "reinf/documents/TReinfEventos.h"

namespace kalvo::reinf {

std::size_t TReinfEventos::Count() const {
  return R1000.Count() +
         R1050.Count() +
         R1070.Count() +
         R2010.Count() +
         R2020.Count() +
         R2030.Count() +
         R2040.Count() +
         R2050.Count() +
         R2055.Count() +
         R2060.Count() +
         R2070.Count() +
         R2098.Count() +
         R2099.Count() +
         R3010.Count() +
         R4010.Count() +
         R4020.Count() +
         R4040.Count() +
         R4080.Count() +
         R4099.Count() +
         R9000.Count();
}

void TReinfEventos::Clear() {
  R1000.Clear();
  R1050.Clear();
  R1070.Clear();
  R2010.Clear();
  R2020.Clear();
  R2030.Clear();
  R2040.Clear();
  R2050.Clear();
  R2055.Clear();
  R2060.Clear();
  R2070.Clear();
  R2098.Clear();
  R2099.Clear();
  R3010.Clear();
  R4010.Clear();
  R4020.Clear();
  R4040.Clear();
  R4080.Clear();
  R4099.Clear();
  R9000.Clear();
}

void TReinfEventos::ParaCada(const std::function<void(TReinfEvento&)>& f) {
  // A generic lambda lets each collection keep its own item type: the items need no common base,
  // only an evento(). While it runs, f must not add or remove items in the collection being
  // walked, because that invalidates the deque's iterators.
  auto percorrer = [&f](auto& colecao) {
    for (auto& item : colecao) f(item.evento());
  };
  percorrer(R1000);
  percorrer(R1050);
  percorrer(R1070);
  percorrer(R2010);
  percorrer(R2020);
  percorrer(R2030);
  percorrer(R2040);
  percorrer(R2050);
  percorrer(R2055);
  percorrer(R2060);
  percorrer(R2070);
  percorrer(R2098);
  percorrer(R2099);
  percorrer(R3010);
  percorrer(R4010);
  percorrer(R4020);
  percorrer(R4040);
  percorrer(R4080);
  percorrer(R4099);
  percorrer(R9000);
}

}  // namespace kalvo::reinf
