#pragma once

#include "db/Database.h"

#include <string>

namespace kalvo::db {

// The shared routines every part of the module calls; each runs on the given connection.
class SharedRoutines {
public:
    // Next value of a sequence; `name` may carry a schema prefix and blanks around it. Any failure (missing
    // sequence, no rights, lost connection) throws DatabaseError "Sequence " + trimmed name + " não existe!".
    static double NextSequenceValue(Database& db, const std::string& name);
};

} // namespace kalvo::db
