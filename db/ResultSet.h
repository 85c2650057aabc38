#pragma once

#include "db/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kalvo::db {

// The whole outcome of one statement: column names as the server gave them, every row already fetched,
// and the number of rows an insert/update/delete touched.
struct ResultSet {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    std::int64_t rowsAffected = 0;
};

} // namespace kalvo::db
