#pragma once
// Shared reading of the apuração and event keys given on the command line.
#include <cstddef>
#include <regex>
#include <stdexcept>
#include <string>

#include "tools/kalvo-reinf/CommandLine.h"

namespace kalvo::cli {

// The key (an apuração or an event) that is the last positional word, at `posicao` (0 for a command whose only
// word is the key, 1 after an action word): digits only, else the Portuguese error.
inline double chavePosicional(const CommandLine& args, const std::string& nome, std::size_t posicao = 0)
{
    const auto& pos = args.positional();
    if (pos.size() != posicao + 1)
        throw std::runtime_error("Informe " + nome + " (um número).");
    if (!std::regex_match(pos[posicao], std::regex("[0-9]{1,15}")))
        throw std::runtime_error("Número inválido para " + nome + ": " + pos[posicao]);
    return std::stod(pos[posicao]);
}

}  // namespace kalvo::cli
