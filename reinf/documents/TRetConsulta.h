#pragma once
#include <string>

#include "reinf/documents/ReinfRetornoRegistros.h"

#include <libxml/tree.h>

namespace kalvo::reinf {

// A consolidated return document: R-5011 (1.x) or R-9011 (evtTotalContrib), or R-9015 (evtRetCons).
// The kind is fixed at construction; LerXml clears and reads the document's element of that kind.
// Returns false (Erro() holds the Portuguese reason, fields read so far stay) when the text cannot be read;
// never throws for bad input. A text without the element leaves every field empty and is not a failure.
class TRetConsulta {
public:
    enum class Tipo { R5011, R9011, R9015 };
    explicit TRetConsulta(Tipo tipo) : tipo_(tipo) {}

    bool LerXml(const std::string& xml);
    void Clear();
    const std::string& Erro() const { return erro_; }
    Tipo tipo() const { return tipo_; }

    // evtTotalContrib for R-5011 / R-9011, evtRetCons for R-9015.
    TRetornoEvento evento;

    // Reads the paths shared by every return document (attribute id, ideEvento, ideContri, ideStatus with
    // regOcorrs, infoRecEv, infoTotal/nrRecArqBase) from `element` into `out`; throws the reader's failure.
    static void lerDocumento(const xmlNode* element, TRetornoEvento& out);

private:
    Tipo tipo_;
    std::string erro_;
};

using TRetConsulta_R5011 = TRetConsulta;
using TRetConsulta_R9011 = TRetConsulta;
using TRetConsulta_R9015 = TRetConsulta;

}  // namespace kalvo::reinf
