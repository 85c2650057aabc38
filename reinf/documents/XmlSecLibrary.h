#pragma once
#include <string>

namespace kalvo::reinf {

// The process-wide set-up of xmlsec on OpenSSL, shared by the signer and the verifier.
// ensureInitialized() runs once (thread-safe) and the library stays initialised for the life of
// the process: base64 values are written on one line (no line breaks inside them), and xmlsec's
// error reports are kept per thread instead of going to stderr.
class XmlSecLibrary {
public:
    // Throws std::runtime_error (Portuguese) when the library cannot be initialised.
    static void ensureInitialized();

    // The xmlsec errors reported on this thread since the last clearErrors(), one per line.
    static std::string errors();
    static void clearErrors();
};

}  // namespace kalvo::reinf
