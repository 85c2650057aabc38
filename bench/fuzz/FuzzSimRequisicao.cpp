// The simulator's request readers: the 2.x batch body (receberLoteV2) and the 1.x SOAP request (soapV1),
// each input on a fresh in-memory state (no file is written). The return documents are signed with the PFX
// named by KALVO_FUZZ_PFX (password in KALVO_FUZZ_PFX_SENHA; run-fuzz.sh gives the seeds' signer).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <sanitizer/lsan_interface.h>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/SignatureVerifier.h"
#include "tools/reinf-sim/SimEstado.h"
#include "tests/pki/PkiFixture.h"
#include "tools/reinf-sim/SimProcessador.h"

using namespace kalvo::reinf;

namespace {

// The seeds' signer sends its own batches.
const char* const kTransmissor = kalvo::testpki::PkiFixture::signerCnpj;

sim::SimProcessador::Config config;
const SignatureVerifier verifier;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* pfx = std::getenv("KALVO_FUZZ_PFX");
    const char* senha = std::getenv("KALVO_FUZZ_PFX_SENHA");
    if (!pfx || !senha) {
        std::fprintf(stderr, "KALVO_FUZZ_PFX e KALVO_FUZZ_PFX_SENHA devem nomear o certificado que assina os "
                             "retornos (run-fuzz.sh os gera).\n");
        std::exit(2);
    }
    config.pastaSchemas = KALVO_FUZZ_SCHEMA_DIR;
    {
        // Reading a PFX loads OpenSSL's default and legacy providers once, for the life of the process: what
        // they hold at exit is no leak of an input.
        __lsan::ScopedDisabler carregamentoUnico;
        config.assinatura = Certificate::fromPfxFile(pfx, senha);
    }
    config.atrasoProcessamentoMs = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string corpo(reinterpret_cast<const char*>(data), size);
    sim::SimEstado estado;
    sim::SimProcessador processador(config, estado, [](const std::string& xml) -> std::string {
        try {
            const SignatureCheck c = verifier.verify(xml);
            return c.status == SignatureStatus::Valid ? std::string() : "assinatura: " + c.detail;
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    });
    // soapV1 throws std::runtime_error (Portuguese) for a request that is not a known SOAP operation.
    try {
        if (corpo.find("Envelope") != std::string::npos)
            processador.soapV1(corpo, kTransmissor, {});
        else
            processador.receberLoteV2(corpo, {}, kTransmissor);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
