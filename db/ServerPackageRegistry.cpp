/*
 * Keeps one process-wide table of C++ procedures and SQL functions, which callers fill and look up
 * under normalized names. One mutex guards both maps, and a counter tells connections that the set
 * of functions has changed.
 */
#include "db/ServerPackageRegistry.h"

#include "db/DatabaseError.h"

#include <algorithm>
#include <cctype>

namespace kalvo::db {

ServerPackageRegistry& ServerPackageRegistry::instance()
{
    // Built on the first call, so static initializers of other units can register entries whatever
    // order they run in.
    static ServerPackageRegistry registry;
    return registry;
}

std::string ServerPackageRegistry::key(const std::string& name)
{
    const std::size_t b = name.find_first_not_of(" \t"), e = name.find_last_not_of(" \t");
    std::string k = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
    return k;
}

void ServerPackageRegistry::registerProcedure(const std::string& dottedName, Procedure procedure)
{
    std::lock_guard lock(mutex_);
    procedures_[key(dottedName)] = std::move(procedure);
}

const ServerPackageRegistry::Procedure& ServerPackageRegistry::procedure(const std::string& dottedName) const
{
    std::lock_guard lock(mutex_);
    auto it = procedures_.find(key(dottedName));
    if (it == procedures_.end())
        throw DatabaseError("Procedimento " + dottedName + " não existe!");
    // Refers to the map's own entry, which does not move when other names are added.
    return it->second;
}

bool ServerPackageRegistry::hasProcedure(const std::string& dottedName) const
{
    std::lock_guard lock(mutex_);
    return procedures_.count(key(dottedName)) != 0;
}

void ServerPackageRegistry::registerFunction(const std::string& name, int arity, Function function)
{
    std::lock_guard lock(mutex_);
    // The arity is part of the key, as in "kalvo_get_empresa/0", so one name can hold an entry for
    // each argument count.
    functions_[key(name) + "/" + std::to_string(arity)] = FunctionEntry{key(name), arity, std::move(function)};
    // Raised after the entry is stored, so whoever sees the new number finds the entry in
    // functions().
    ++generation_;
}

std::vector<ServerPackageRegistry::FunctionEntry> ServerPackageRegistry::functions() const
{
    std::lock_guard lock(mutex_);
    std::vector<FunctionEntry> out;
    for (const auto& [k, entry] : functions_)
        out.push_back(entry);
    return out;
}

std::uint64_t ServerPackageRegistry::functionGeneration() const { return generation_.load(); }

} // namespace kalvo::db
