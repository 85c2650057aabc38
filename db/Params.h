#pragma once

#include "db/Value.h"

#include <map>
#include <string>

namespace kalvo::db {

// Orders parameter names without regard to case, so ":ID" and ":id" are the same parameter.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Named values for a one-off statement (Database::execute) and the parameters of a procedure call.
using Params = std::map<std::string, Value, CaseInsensitiveLess>;

} // namespace kalvo::db
