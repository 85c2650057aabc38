// The 1.x answer reader: the SOAP answer of ReceberLoteEventos (retornoLoteEventos) and its return documents.
#include <cstddef>
#include <cstdint>
#include <string>

#include "reinf/documents/TRetEnvioLote.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    // A text naming a 2.x answer goes to the 2.x reader, which fuzz_retorno_v2 covers.
    if (xml.find("retornoLoteEventosAssincrono") != std::string::npos ||
        xml.find("retornoRecibosChaveEvento") != std::string::npos)
        return -1;
    kalvo::reinf::TRetEnvioLote ret;
    if (!ret.LerXml(xml) && ret.Erro().empty())
        __builtin_trap();
    return 0;
}
