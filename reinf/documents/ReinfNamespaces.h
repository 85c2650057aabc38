#pragma once

namespace kalvo::reinf {

// Namespaces of the EFD-Reinf documents and of the XML signature.
// An EFD-Reinf namespace is the base followed by "<schema name>/v<version>", for example
// "http://www.reinf.esocial.gov.br/schemas/evtTomadorServicos/v2_01_02".
struct ReinfNamespaces {
    static constexpr const char* base = "http://www.reinf.esocial.gov.br/schemas/";
    static constexpr const char* xmlDsig = "http://www.w3.org/2000/09/xmldsig#";
};

}  // namespace kalvo::reinf
