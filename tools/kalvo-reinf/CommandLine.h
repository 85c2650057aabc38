#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kalvo::cli {

// The arguments of one subcommand: "--name value" options, "--flag" switches and positional words.
// Which names take a value is told by the command (valueOptions); any other "--x" is a switch.
// Unknown options are the command's to reject (rejectUnknown).
class CommandLine {
public:
    CommandLine(std::vector<std::string> args, std::set<std::string> valueOptions);

    bool has(const std::string& name) const;  // a switch or an option given
    std::optional<std::string> value(const std::string& name) const;
    const std::vector<std::string>& positional() const { return positional_; }
    bool wantsHelp() const { return has("help") || has("h"); }

    // The database URL: --db, else the KALVO_DB environment variable; throws the Portuguese
    // message when neither is given.
    std::string databaseUrl() const;

    // Throws "Opção desconhecida: --x" for an option outside `known` (help is always known).
    void rejectUnknown(const std::set<std::string>& known) const;

private:
    std::map<std::string, std::string> options_;
    std::vector<std::string> positional_;
};

}  // namespace kalvo::cli
