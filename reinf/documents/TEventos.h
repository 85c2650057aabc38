#pragma once
// The document model of one EFD-Reinf component: the events the engine fills and the steps that turn them
// into signed, validated documents. Reads the configuration it is given (which must outlive it). Not
// thread-safe: one model per transmitter, or per worker (models on different threads may share the
// configuration, its certificate included).

#include <cstddef>
#include <string>
#include <vector>

#include "reinf/documents/TReinfConfiguracao.h"
#include "reinf/documents/TReinfEventos.h"

namespace kalvo::reinf {

class TEventos {
 public:
  explicit TEventos(const TReinfConfiguracao& configuracao) : cfg_(configuracao) {}

  TReinfEventos ReinfEventos;
  TTipoContribuinte TipoContribuinte = TTipoContribuinte::tcPessoaJuridica;  // copied before every generation
  std::vector<std::string> Gerados;  // files written when saving is on (the system keeps it off)

  std::size_t Count() const { return ReinfEventos.Count(); }
  // Generates every event, collections in layout order. A failure is "ID: <Id>\n <message>".
  void Gerar();
  // Signs every generated document (the signed text replaces XML) and validates it against its schema; the first
  // failure is thrown.
  void AssinarEValidar();
  // Gerar, then AssinarEValidar.
  void GerarXMLs();
  void Clear();

 private:
  const TReinfConfiguracao& cfg_;
};

}  // namespace kalvo::reinf
