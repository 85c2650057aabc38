/*
 * Keeps the subcommands in one map sorted by name, which Registration constructors fill and find()
 * searches for an exact match.
 */
#include "tools/kalvo-reinf/CommandRegistry.h"

#include <utility>

namespace kalvo::cli {

std::map<std::string, CommandRegistry::Entry>& CommandRegistry::commands()
{
    // Built on first use, so a static Registration in another source file can insert whatever the
    // initialization order.
    static std::map<std::string, Entry> all;
    return all;
}

const CommandRegistry::Entry* CommandRegistry::find(const std::string& name)
{
    auto& all = commands();
    auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

CommandRegistry::Registration::Registration(const char* name, const char* summary, const char* usage,
                                            Function function, std::set<std::string> valueOptions)
{
    commands()[name] = Entry{summary, usage, function, std::move(valueOptions)};
}

}  // namespace kalvo::cli
