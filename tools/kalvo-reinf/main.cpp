// kalvo-reinf: command line over the Reinf engine for operators and automation.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "reinf/engine/BancoNaoPreparado.h"
#include "reinf/engine/ErroReinf.h"
#include "reinf/server/ServerPackage.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

using kalvo::cli::CommandLine;
using kalvo::cli::CommandRegistry;

namespace {

void printGeneralHelp(std::ostream& out)
{
    out << "Uso: kalvo-reinf [--db URL] COMANDO [opções]\n\n"
           "Comandos:\n";
    for (const auto& [name, entry] : CommandRegistry::commands())
        out << "  " << name << std::string(name.size() < 14 ? 14 - name.size() : 1, ' ') << entry.summary << "\n";
    out << "\nO banco de dados é dado por --db URL (sqlite:PASTA ou uma conexão PostgreSQL), antes ou depois do\n"
           "comando, ou pela variável KALVO_DB. Um banco novo é criado com \"kalvo-reinf init --db URL\".\n"
           "Use \"kalvo-reinf COMANDO --help\" para as opções de cada comando; --version mostra a versão.\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Options before the command: --db URL (or --db=URL) for the command, --version for the program.
    std::vector<std::string> global;
    while (!args.empty() && (args[0] == "--db" || args[0].rfind("--db=", 0) == 0 || args[0] == "--version")) {
        if (args[0] == "--version") {
            args[0] = "versao";
            break;
        }
        if (args[0] == "--db" && args.size() < 2) {
            std::cerr << "A opção --db exige um valor.\n";
            return 2;
        }
        const std::size_t n = args[0] == "--db" ? 2 : 1;
        global.insert(global.end(), args.begin(), args.begin() + n);
        args.erase(args.begin(), args.begin() + n);
    }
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
    if (!global.empty() && !entry->valueOptions.count("db")) {
        std::cerr << "O comando " << args[0] << " não usa banco de dados: retire a opção --db.\n";
        return 2;
    }
    // The options given before the command come first, so the same option after it prevails.
    std::vector<std::string> rest = global;
    rest.insert(rest.end(), args.begin() + 1, args.end());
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
    } catch (const kalvo::reinf::BancoNaoPreparado& e) {
        // The database has no module tables yet: say how to create them.
        std::cerr << e.what() << " Crie o banco com: kalvo-reinf init --db "
                  << (e.pastaSqlite().empty() ? std::string("<a mesma conexão>") : "sqlite:" + e.pastaSqlite())
                  << "\n";
        return 1;
    } catch (const kalvo::reinf::ErroReinf& e) {
        // The user's text, then what the transport, the server or the database said.
        std::cerr << e.what() << "\n";
        if (!e.causa().empty()) {
            std::string causa = e.causa();
            for (auto& c : causa)
                if (c == '\r')
                    c = ' ';
            std::cerr << "Causa: " << causa << "\n";
        }
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
