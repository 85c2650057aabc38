// The exported entry points of libkalvo_reinf.so. Only these three symbols leave the library (the rest is
// compiled hidden and the version script keeps everything else local).

#include "host/ModuleApplication.h"
#include "host/kalvo_reinf_plugin.h"

#include <cstdio>
#include <string>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

// The application object, created by the first entry point that needs it: loading the library creates nothing
// of Qt (no QApplication, no widget), so it never needs a display and never ends the host.
std::unique_ptr<kalvo::reinf::ModuleApplication>& module()
{
    static std::unique_ptr<kalvo::reinf::ModuleApplication> instance;
    return instance;
}

// LibExit ran: the module is released until the library is unloaded.
bool g_released = false;

// Library unload: whatever LibExit left (the report search dialog, an owned QApplication) goes with the
// application object.
__attribute__((destructor)) void kalvoReinfUnload()
{
    module().reset();
}

// Runs the work of an entry point. No exception leaves the library (it would end the host): a failure is written
// to the standard error as "Kalvo Reinf (<entry point>): <message>" and comes back as status 1; success is 0.
template <typename Fn>
int guardado(const char* entrada, Fn&& fn) noexcept
{
    std::string texto;
    try {
        if (g_released)
            throw std::runtime_error("O módulo já foi liberado (LibExit).");
        if (!module())
            module() = std::make_unique<kalvo::reinf::ModuleApplication>();
        fn(*module());
        return 0;
    } catch (const std::exception& e) {
        texto = e.what();
    } catch (...) {
        texto = "Erro desconhecido.";
    }
    try {
        std::fprintf(stderr, "Kalvo Reinf (%s): %s\n", entrada, texto.c_str());
        std::fflush(stderr);
    } catch (...) {
    }
    return 1;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int DBSync(void* application, const KalvoDbHandle* handle, void* reserved)
{
    return guardado("DBSync", [&](kalvo::reinf::ModuleApplication& m) { m.DBSync(handle); });
}

__attribute__((visibility("default"))) int Ex_F_ApuracaoReinf(void* application, unsigned char modal)
{
    return guardado("Ex_F_ApuracaoReinf", [&](kalvo::reinf::ModuleApplication& m) { m.Ex_F_ApuracaoReinf(modal != 0); });
}

__attribute__((visibility("default"))) int LibExit(void)
{
    // Nothing to release when no entry point ran; a second call has nothing left either.
    if (g_released || !module()) {
        g_released = true;
        return 0;
    }
    const int status = guardado("LibExit", [](kalvo::reinf::ModuleApplication& m) { m.LibExit(); });
    g_released = true;
    return status;
}

} // extern "C"
