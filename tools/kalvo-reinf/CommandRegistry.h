#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kalvo::cli {

class CommandLine;

// The subcommands of kalvo-reinf. Each cmd_*.cpp file registers its subcommand with a static
// CommandRegistry::Registration; main() dispatches on the first argument.
// A command returns the process exit status; it reports failures by throwing std::exception whose
// what() is the Portuguese message printed on stderr (exit status 1).
class CommandRegistry {
public:
    using Function = int (*)(CommandLine& args);

    struct Entry {
        std::string summary;  // one line for the general --help
        std::string usage;    // the full text of "<command> --help"
        Function function = nullptr;
        std::set<std::string> valueOptions;  // options that take a value ("db", "empresa", ...)
    };

    struct Registration {
        Registration(const char* name, const char* summary, const char* usage, Function function,
                     std::set<std::string> valueOptions = {"db"});
    };

    static std::map<std::string, Entry>& commands();
    static const Entry* find(const std::string& name);
};

}  // namespace kalvo::cli
