/*
 * Every event type declared in the header shares this one body: gerarGrupos always throws, and the
 * virtual TipoEvento() puts the right code in the message.
 */
#include "reinf/documents/TReinfEventoNaoEmitido.h"

#include <stdexcept>

namespace kalvo::reinf {

void TReinfEventoNaoEmitido::gerarIdeEvento(ReinfXmlWriter& w, const TReinfConfiguracao& cfg) const {
  ideEventoPeriodico(w, ideEvento, cfg, true);
}

void TReinfEventoNaoEmitido::gerarGrupos(ReinfXmlWriter&, const TReinfConfiguracao&) const {
  throw std::runtime_error("O evento " + std::string(TipoEvento()) + " não é emitido por este sistema");
}

}  // namespace kalvo::reinf
