/*
 * Fetches the three restriction flags with one SELECT, so a single round trip to the server
 * answers for all of them, and copies them into a plain struct returned by value.
 */
#include "forms/UserRestrictions.h"

#include "db/Query.h"

namespace kalvo::forms {

UserRestrictions UserRestrictions::read(db::Database& db)
{
    db::Query q(db);
    q.sql().add("SELECT COALESCE(pkg_kalvo_get_no_insert(),0) NO_INSERT, COALESCE(pkg_kalvo_get_no_update(),0) "
                "NO_UPDATE, COALESCE(pkg_kalvo_get_no_delete(),0) NO_DELETE");
    q.open();
    UserRestrictions r;
    r.noInsert = q.field("NO_INSERT").asDouble() == 1;
    r.noUpdate = q.field("NO_UPDATE").asDouble() == 1;
    r.noDelete = q.field("NO_DELETE").asDouble() == 1;
    return r;
}

}  // namespace kalvo::forms
