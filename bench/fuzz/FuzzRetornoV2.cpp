// The 2.x answer reader: batch answers (retornoLoteEventosAssincrono, with their return documents) and
// receipt consultations (retornoRecibosChaveEvento), as TRetEnvioLote reads them from the service.
#include <cstddef>
#include <cstdint>
#include <string>

#include "reinf/documents/TRetEnvioLote.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    kalvo::reinf::TRetEnvioLote ret;
    // Bad input is a false answer with its reason, never an exception.
    if (!ret.LerXml(xml) && ret.Erro().empty())
        __builtin_trap();
    return 0;
}
