// The return documents' readers: R-5011 / R-9011 (evtTotalContrib) and R-9015 (evtRetCons) through
// TRetConsulta, R-9001 (evtTotal) and R-9005 (evtRet) through the reader the batch answers use for them.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "reinf/documents/RetornoXml.h"
#include "reinf/documents/TRetConsulta.h"

using namespace kalvo::reinf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    for (const auto tipo : {TRetConsulta::Tipo::R5011, TRetConsulta::Tipo::R9015}) {
        TRetConsulta ret(tipo);
        if (!ret.LerXml(xml) && ret.Erro().empty())
            __builtin_trap();
    }
    // RetornoXml and lerDocumento throw std::runtime_error (Portuguese) for bad input: their contract.
    try {
        const RetornoXml doc(xml);
        for (const char* nome : {"evtTotal", "evtRet"})
            if (const xmlNode* elemento = RetornoXml::find(doc.root(), nome)) {
                TRetornoEvento evento;
                TRetConsulta::lerDocumento(elemento, evento);
            }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
