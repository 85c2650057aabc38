#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

namespace kalvo::reinf {

// The key that seals the module's secrets at rest (SegredoSelado): 32 random bytes in a file outside the database,
// private to the user the module runs as.
//
// The file: $KALVO_CHAVE_SEGREDOS when set, else $XDG_CONFIG_HOME/kalvo/segredos.chave, else
// ~/.config/kalvo/segredos.chave. Created on first need: the folders that are missing are made 0700 and the file
// 0600, written whole under a temporary name and then linked to its name, so two processes creating it at once end
// with one and the same key. An existing file is used only when it is a regular file (a symbolic link to one is
// followed) of exactly 32 bytes, owned by the effective user and neither readable nor writable by its group or
// others; otherwise it is refused, never repaired.
//
// The object holds the key in memory and wipes it in its destructor. Failures throw std::runtime_error with a
// Portuguese text naming the file and the way out.
class ChaveSegredos {
public:
    static constexpr std::size_t kTamanho = 32;

    // Where the key file is (see above). Throws when no home folder can be found and neither variable is set.
    static std::filesystem::path arquivoPadrao();

    enum class Modo {
        Existente,      // the file must exist
        CriarSeFaltar,  // a missing file is created with a new random key
    };
    ChaveSegredos(const std::filesystem::path& arquivo, Modo modo);
    ~ChaveSegredos();
    ChaveSegredos(const ChaveSegredos&) = delete;
    ChaveSegredos& operator=(const ChaveSegredos&) = delete;

    const unsigned char* bytes() const { return chave_.data(); }
    const std::filesystem::path& arquivo() const { return arquivo_; }
    // A public fingerprint of the key (16 hexadecimal digits of a SHA-256 of it): tells which key sealed a value
    // without revealing anything of the key.
    const std::string& impressao() const { return impressao_; }

private:
    std::filesystem::path arquivo_;
    std::array<unsigned char, kTamanho> chave_{};
    std::string impressao_;
};

} // namespace kalvo::reinf
