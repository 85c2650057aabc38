// "kalvo-reinf versao": prints the program's version.
#include <iostream>

#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

// main also gets here for --version, which it rewrites to this command's name.
int versao(kalvo::cli::CommandLine& args)
{
    // With nothing in the accepted list, any option is refused.
    args.rejectUnknown({});
    std::cout << "kalvo-reinf 0.1.0\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "versao", "mostra a versão do programa", "Uso: kalvo-reinf versao\n\nMostra a versão do programa.\n", versao, {}};

}  // namespace
