#pragma once

#include "db/Database.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kalvo::reinf {

// Keys for the rows a computation is about to write, taken from their sequence in one statement
// (Dialect::nextValues) instead of one sequence call per row.
class ReservaChaves {
public:
    // `quantidade` new values of `sequencia` ("kalvo_fis.sq_reinf_4020"), ascending; none when it is 0. No other
    // session gets any of them. Throws DatabaseError (also when the database gives another count).
    static std::vector<double> reservar(db::Database& db, const std::string& sequencia, std::size_t quantidade);
};

} // namespace kalvo::reinf
