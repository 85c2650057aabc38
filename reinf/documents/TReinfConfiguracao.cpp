/*
 * Gives the version text, with one substitution for homologation; otherwise VersaoDF decides.
 */
#include "reinf/documents/TReinfConfiguracao.h"

namespace kalvo::reinf {

std::string TReinfConfiguracao::versaoTexto() const {
  if (Ambiente == TtpAmb::taHomologacao && VersaoDF == TVersaoReinf::v1_05_01)
    return codigo(TVersaoReinf::v2_01_02);
  return codigo(VersaoDF);
}

}  // namespace kalvo::reinf
