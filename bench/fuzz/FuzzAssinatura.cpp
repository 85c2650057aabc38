// The signature verifier with trusted CAs (validar --ac): every signature of the text, its form, its
// cryptography and its signer's chain. The CAs are the PEM file named by KALVO_FUZZ_AC (run-fuzz.sh gives
// the CA of the seeds' signer).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "reinf/documents/SignatureVerifier.h"

using namespace kalvo::reinf;

namespace {

std::unique_ptr<const SignatureVerifier> verifier;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* ac = std::getenv("KALVO_FUZZ_AC");
    std::ifstream in(ac ? ac : "", std::ios::binary);
    const std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (pem.empty()) {
        std::fprintf(stderr, "KALVO_FUZZ_AC deve nomear o PEM das ACs confiáveis (run-fuzz.sh o gera).\n");
        std::exit(2);
    }
    verifier = std::make_unique<const SignatureVerifier>(AcsConfiaveis::lerPem(pem, ac));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    // verify throws std::runtime_error (Portuguese) when the text is not XML: its contract.
    try {
        verifier->verify(xml);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
