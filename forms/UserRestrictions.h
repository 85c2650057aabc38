#pragma once
#include "db/Database.h"

namespace kalvo::forms {

// The user's restrictions (may not insert, update, delete) as the server's session package reports them:
// each flag is true exactly when its function gives 1; a null counts as 0.
// read() lets a database error propagate (the query object is freed).
struct UserRestrictions {
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;

    static UserRestrictions read(db::Database& db);
};

}  // namespace kalvo::forms
