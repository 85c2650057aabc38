#pragma once
#include <cstdint>
#include <string>

namespace kalvo::cli {

// A file named on the command line, read whole into memory with a size cap.
//
// Only regular files are read: a device, a FIFO, a folder or a socket is refused by the file's status before
// a byte is read (the file is opened non-blocking for that check, so a FIFO without a writer cannot hang the
// command). At most `limite` + 1 bytes are ever read, so a file that grows while being read is refused too.
class ArquivoDeEntrada {
public:
    // Generous for the largest real batches and answers.
    static constexpr std::uintmax_t kLimitePadrao = 64u * 1024u * 1024u;

    // The whole content of `caminho`. Throws std::runtime_error with the Portuguese text for the user when the
    // file cannot be opened or read, is not a regular file, or holds more than `limite` bytes.
    static std::string ler(const std::string& caminho, std::uintmax_t limite = kLimitePadrao);

    // "64 MiB": the cap as the help texts and messages write it.
    static std::string limiteLegivel(std::uintmax_t limite = kLimitePadrao);
};

}  // namespace kalvo::cli
