#pragma once

#include "db/Database.h"
#include "db/Params.h"
#include "db/Value.h"

#include <string>
#include <vector>

namespace kalvo::db {

// A call of a server package procedure by its full dotted name
// ("KALVO_FIS.PKG_REINF_APURACAO.APURARSERVICOSTOMADOS"), dispatched to the C++ implementation registered in
// ServerPackageRegistry. The procedure runs on this connection, inside the caller's transaction if any.
//
// Anonymous blocks: where the host's original SQL runs a block "BEGIN X.Y(:p); END;" through a query, this
// system issues the call as a StoredProc instead: StoredProc sp(db, "X.Y"); sp.addParam("p", ...);
// sp.param("p") = v; sp.execProc(). Query never interprets "BEGIN ... END;" blocks.
//
// Parameters are declared with their type before their value is set; a Float parameter holding text that is
// a number is passed as that number, a Text parameter holding a number as its text; null stays null.
// Failures: DatabaseError "Procedimento <name> não existe!" for an unknown name, "Parâmetro '<name>' não
// declarado" for a value of an undeclared parameter; errors of the procedure propagate unchanged.
class StoredProc {
public:
    enum class ParamType { Float, Text, DateTime };
    enum class Direction { Input };

    StoredProc(Database& db, std::string procName);

    const std::string& procName() const { return name_; }
    void addParam(const std::string& name, ParamType type, Direction direction = Direction::Input);
    Value& param(const std::string& name);
    void clearParams();
    void execProc();

private:
    struct Declared {
        std::string name;
        ParamType type;
        Value value;
    };
    Declared& find(const std::string& name);

    Database& db_;
    std::string name_;
    std::vector<Declared> params_;
};

} // namespace kalvo::db
