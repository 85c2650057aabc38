/*
 * Looks up with find(), which inserts nothing, and throws when the name is absent.
 */
#include "db/ProcParams.h"

namespace kalvo::db {

const Value& ProcParams::operator[](const std::string& name) const
{
    auto it = values_.find(name);
    if (it == values_.end())
        throw DatabaseError("Parâmetro '" + name + "' não informado");
    return it->second;
}

} // namespace kalvo::db
