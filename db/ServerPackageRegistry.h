#pragma once

#include "db/ProcParams.h"
#include "db/Value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace kalvo::db {

class Database;

// The server packages of the system, written in C++: procedures reached by their dotted name through
// StoredProc, and scalar SQL functions that statements call by name.
//
// Names are matched without regard to case. Registering a name again replaces the earlier entry.
// SQL functions are installed on every SQLite connection the layer opens or adopts (also those opened before
// the registration: a connection installs what is missing before its next statement); on PostgreSQL the
// schema scripts create the same functions. A function may run queries on the connection it is given.
// An exception thrown by a function becomes the error of the SQL statement that called it.
class ServerPackageRegistry {
public:
    using Procedure = std::function<void(Database&, const ProcParams&)>;
    using Function = std::function<Value(Database&, const std::vector<Value>&)>;

    struct FunctionEntry {
        std::string name;
        int arity; // -1: any number of arguments
        Function function;
    };

    static ServerPackageRegistry& instance();

    void registerProcedure(const std::string& dottedName, Procedure procedure);
    // Throws DatabaseError "Procedimento <name> não existe!" when nothing is registered under the name.
    const Procedure& procedure(const std::string& dottedName) const;
    bool hasProcedure(const std::string& dottedName) const;

    void registerFunction(const std::string& name, int arity, Function function);
    std::vector<FunctionEntry> functions() const;
    // Grows on every registration of a function; a connection compares it to know when to reinstall.
    std::uint64_t functionGeneration() const;

private:
    ServerPackageRegistry() = default;
    static std::string key(const std::string& name);

    mutable std::mutex mutex_;
    std::map<std::string, Procedure> procedures_;
    std::map<std::string, FunctionEntry> functions_;
    std::atomic<std::uint64_t> generation_ = 0;
};

} // namespace kalvo::db
