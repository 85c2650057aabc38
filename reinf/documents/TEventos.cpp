/*
 * Runs generation, then signing with validation, over the whole event collection under one
 * configuration.
 */
#include "reinf/documents/TEventos.h"

namespace kalvo::reinf {

void TEventos::Gerar() {
  // A value the caller set here is overwritten at each generation.
  TipoContribuinte = cfg_.TipoContribuinte;
  TReinfConfiguracao cfg = cfg_;
  cfg.TipoContribuinte = TipoContribuinte;
  ReinfEventos.ParaCada([&cfg](TReinfEvento& e) { e.GerarXML(cfg); });
}

void TEventos::AssinarEValidar() {
  ReinfEventos.ParaCada([this](TReinfEvento& e) { e.AssinarEValidar(cfg_); });
}

void TEventos::GerarXMLs() {
  Gerar();
  AssinarEValidar();
}

void TEventos::Clear() {
  ReinfEventos.Clear();
  Gerados.clear();
}

}  // namespace kalvo::reinf
