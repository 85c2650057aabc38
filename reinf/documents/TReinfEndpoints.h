#pragma once
#include <map>
#include <string>
#include <vector>

#include "reinf/documents/ReinfWebServiceSettings.h"

namespace kalvo::reinf {

// The endpoint table of the EFD-Reinf services: sections Reinf_P (production) and Reinf_H (restricted
// production), keys EnviarLoteEventos_<service version> and ConsultarLoteEventos_<service version> for
// the service versions 1.30, 1.32, 1.40 and 2.10, with the hosts of the settings.
// Layouts are given by their ordinal (0 v1_03_00 ... 4 v1_05_01, 5 v2_01_01, 6 v2_01_02).
class TReinfEndpoints {
public:
    enum class Servico { EnviarLoteEventos, ConsultarLoteEventos };

    explicit TReinfEndpoints(const ReinfWebServiceSettings& settings);

    // The URL of a service for the environment and layout. Throws a Portuguese error when no key qualifies
    // or the layout ordinal is unknown.
    std::string url(bool homologacao, Servico servico, int layout) const;

    // Layout helpers: version number (1.3, 1.32, 1.4, 1.5, 1.51, 2.21, 2.22), version text ("1_05_01"),
    // and whether the layout uses the asynchronous 2.x services. Unknown ordinals throw.
    static double versaoNumero(int layout);
    static std::string versaoTexto(int layout);
    static bool ehVersao2(int layout);

private:
    // section -> (key in upper case -> URL)
    std::map<std::string, std::map<std::string, std::string>> secoes_;
};

}  // namespace kalvo::reinf
