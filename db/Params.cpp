/*
 * Compares through strcasecmp, so keys differing only in case count as equal.
 */
#include "db/Params.h"

#include <strings.h>

namespace kalvo::db {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

} // namespace kalvo::db
