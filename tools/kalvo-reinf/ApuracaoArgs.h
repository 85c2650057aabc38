#pragma once
// Shared reading of the apuração and event keys given on the command line.
#include <regex>
#include <stdexcept>
#include <string>

#include "tools/kalvo-reinf/CommandLine.h"

namespace kalvo::cli {

// The single positional key (an apuração or an event): digits only, else the Portuguese error.
inline double chavePosicional(const CommandLine& args, const std::string& nome)
{
    const auto& pos = args.positional();
    if (pos.size() != 1)
        throw std::runtime_error("Informe " + nome + " (um número).");
    if (!std::regex_match(pos[0], std::regex("[0-9]{1,15}")))
        throw std::runtime_error("Número inválido para " + nome + ": " + pos[0]);
    return std::stod(pos[0]);
}

}  // namespace kalvo::cli
