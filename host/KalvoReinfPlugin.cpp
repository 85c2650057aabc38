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

// Runs the work of an entry point. No exception leaves the library (it would end the host): a failure is written
// to the standard error as "Kalvo Reinf (<entry point>): <message>" and comes back as status 1; success is 0.
template <typename Fn>
int guardado(const char* entrada, Fn&& fn) noexcept
{
    const char* mensagem = nullptr;
    std::string texto;
    try {
        if (!module())
            throw std::runtime_error("O módulo não está carregado.");
        fn(*module());
        return 0;
    } catch (const std::exception& e) {
        texto = e.what();
    } catch (...) {
        texto = "Erro desconhecido.";
    }
    mensagem = texto.c_str();
    std::fprintf(stderr, "Kalvo Reinf (%s): %s\n", entrada, mensagem);
    std::fflush(stderr);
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
    return guardado("LibExit", [](kalvo::reinf::ModuleApplication& m) { m.LibExit(); });
}

} // extern "C"
