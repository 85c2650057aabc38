#include "reinf/documents/TEventos.h"

namespace kalvo::reinf {

void TEventos::Gerar() {
  TipoContribuinte = cfg_.TipoContribuinte;
  TReinfConfiguracao cfg = cfg_;
  cfg.TipoContribuinte = TipoContribuinte;
  ReinfEventos.ParaCada([&cfg](TReinfEvento& e) { e.GerarXML(cfg); });
}

void TEventos::Assinar() {
  ReinfEventos.ParaCada([this](TReinfEvento& e) { e.Assinar(cfg_); });
}

void TEventos::Validar() {
  ReinfEventos.ParaCada([this](TReinfEvento& e) { e.Validar(cfg_); });
}

void TEventos::GerarXMLs() {
  Gerar();
  Assinar();
  Validar();
}

void TEventos::Clear() {
  ReinfEventos.Clear();
  Gerados.clear();
}

}  // namespace kalvo::reinf
