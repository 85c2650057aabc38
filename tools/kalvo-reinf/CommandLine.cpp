/*
 * Sorts the words into options and positional words once, in the constructor; the other methods
 * only look up the result.
 */
#include "tools/kalvo-reinf/CommandLine.h"

#include <cstdlib>
#include <stdexcept>

namespace kalvo::cli {

CommandLine::CommandLine(std::vector<std::string> args, std::set<std::string> valueOptions)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-' && a != "-") {
            // Strips one or two dashes, so "-h" gives "h" and "--db" gives "db".
            std::string name = a.substr(a.rfind('-', 1) == 1 ? 2 : 1);
            std::string val;
            // Splits at the first "=", so a value may contain others: "--db=a=b" gives "a=b".
            if (auto eq = name.find('='); eq != std::string::npos) {
                val = name.substr(eq + 1);
                name = name.substr(0, eq);
            } else if (valueOptions.count(name)) {
                if (i + 1 >= args.size())
                    throw std::runtime_error("A opção --" + name + " exige um valor.");
                // The next word is taken whatever it looks like, even with a leading dash.
                val = args[++i];
            }
            // A repeated option keeps its last value.
            options_[name] = val;
        } else {
            positional_.push_back(a);
        }
    }
}

bool CommandLine::has(const std::string& name) const { return options_.count(name) > 0; }

std::optional<std::string> CommandLine::value(const std::string& name) const
{
    auto it = options_.find(name);
    if (it == options_.end()) return std::nullopt;
    return it->second;
}

std::string CommandLine::databaseUrl() const
{
    // An empty --db counts as not given and falls through to the environment.
    if (auto v = value("db"); v && !v->empty()) return *v;
    if (const char* env = std::getenv("KALVO_DB"); env && *env) return env;
    throw std::runtime_error("Informe o banco de dados com --db URL ou pela variável KALVO_DB.");
}

void CommandLine::rejectUnknown(const std::set<std::string>& known) const
{
    for (const auto& [name, _] : options_) {
        if (name == "help" || name == "h" || known.count(name)) continue;
        throw std::runtime_error("Opção desconhecida: --" + name);
    }
}

}  // namespace kalvo::cli
