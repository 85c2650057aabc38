// The exported entry points of libkalvo_reinf.so. Only these three symbols leave the library (the rest is
// compiled hidden and the version script keeps everything else local).

#include "host/ModuleApplication.h"
#include "host/kalvo_reinf_plugin.h"

#include <memory>

namespace {

std::unique_ptr<kalvo::reinf::ModuleApplication>& module()
{
    static std::unique_ptr<kalvo::reinf::ModuleApplication> instance;
    return instance;
}

// Library load: the application object and its process-wide objects.
__attribute__((constructor)) void kalvoReinfLoad()
{
    module() = std::make_unique<kalvo::reinf::ModuleApplication>();
}

// Library unload: whatever LibExit left (the report search dialog) goes with the application object.
__attribute__((destructor)) void kalvoReinfUnload()
{
    module().reset();
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void DBSync(void* application, const KalvoDbHandle* handle, void* reserved)
{
    module()->DBSync(handle);
}

__attribute__((visibility("default"))) void Ex_F_ApuracaoReinf(void* application, unsigned char modal)
{
    module()->Ex_F_ApuracaoReinf(modal != 0);
}

__attribute__((visibility("default"))) void LibExit(void)
{
    module()->LibExit();
}

} // extern "C"
