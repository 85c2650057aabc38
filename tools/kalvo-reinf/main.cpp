// kalvo-reinf: command line over the Reinf engine for operators and automation.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/kalvo-reinf/CommandLine.h"
#include "reinf/server/ServerPackage.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

using kalvo::cli::CommandLine;
using kalvo::cli::CommandRegistry;

namespace {

void printGeneralHelp(std::ostream& out)
{
    out << "Uso: kalvo-reinf COMANDO [opções]\n\n"
           "Comandos:\n";
    for (const auto& [name, entry] : CommandRegistry::commands())
        out << "  " << name << std::string(name.size() < 14 ? 14 - name.size() : 1, ' ') << entry.summary << "\n";
    out << "\nO banco de dados é dado por --db URL (sqlite:PASTA ou uma conexão PostgreSQL) ou pela variável KALVO_DB.\n"
           "Use \"kalvo-reinf COMANDO --help\" para as opções de cada comando.\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "ajuda") {
        printGeneralHelp(std::cout);
        return args.empty() ? 2 : 0;
    }
    const auto* entry = CommandRegistry::find(args[0]);
    if (!entry) {
        std::cerr << "Comando desconhecido: " << args[0] << "\n";
        printGeneralHelp(std::cerr);
        return 2;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        // Every database the commands open needs the server package's procedures and SQL functions.
        kalvo::reinf::registerServerPackage();
        for (const auto& a : rest)
            if (a == "--help" || a == "-h") {
                std::cout << entry->usage;
                return 0;
            }
        CommandLine cl(rest, entry->valueOptions);
        return entry->function(cl);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
