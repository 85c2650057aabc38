#pragma once

#include "reinf/engine/SegredoEmClaro.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kalvo::reinf {

// Seals and opens the secrets the module keeps in the database (the certificate password of
// kalvo_nfe.parametros) with AES-256-GCM under the key of ChaveSegredos, kept outside the database.
//
// The sealed text is "kalvo-selo:v1:<fingerprint>:<base64 of nonce | ciphertext | tag>": a random 96-bit nonce
// for every seal, a 128-bit tag, and "kalvo-selo:v1:<fingerprint>" authenticated with the ciphertext; the
// fingerprint (ChaveSegredos::impressao) tells a value sealed under another key apart from an altered one.
// A text without the "kalvo-selo:" prefix is not sealed: a password the ERP wrote in clear is still read as it is.
//
// Failures throw std::runtime_error with a Portuguese text that never carries any part of the secret.
class SegredoSelado {
public:
    static constexpr const char* kPrefixo = "kalvo-selo:";

    // The key file of ChaveSegredos::arquivoPadrao(), found when a key is first needed.
    SegredoSelado() = default;
    explicit SegredoSelado(std::filesystem::path arquivoChave);

    // Whether `texto` is in the sealed form (of any version).
    static bool selado(const std::string& texto);

    // The sealed text of `claro`. The key file is created when it does not exist yet.
    std::string selar(const std::string& claro) const;

    // The clear text of `guardado`. A value that is not sealed comes back as it is, without reading the key. A
    // sealed value needs the key file; refused: a missing or unusable key file, a value sealed under another key,
    // an altered or cut sealed text, an unknown version.
    SegredoEmClaro abrir(const std::string& guardado) const;

private:
    std::filesystem::path arquivoChave() const;

    std::optional<std::filesystem::path> arquivoChave_;
};

} // namespace kalvo::reinf
