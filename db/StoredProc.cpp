/*
 * Collects typed parameters and runs a registered procedure with them. addParam() must come before
 * param(), which reaches the value through find() and throws for an undeclared name. execProc()
 * then converts copies, so the declared values stay as set for another call.
 */
#include "db/StoredProc.h"

#include "db/DatabaseError.h"
#include "db/ProcParams.h"
#include "db/ServerPackageRegistry.h"

#include <strings.h>

namespace kalvo::db {

StoredProc::StoredProc(Database& db, std::string procName) : db_(db), name_(std::move(procName)) {}

void StoredProc::addParam(const std::string& name, ParamType type, Direction)
{
    // Declaring a name again, in whatever letter case, changes its type but keeps the value
    // already set.
    for (Declared& d : params_)
        if (strcasecmp(d.name.c_str(), name.c_str()) == 0) {
            d.type = type;
            return;
        }
    params_.push_back({name, type, Value()});
}

StoredProc::Declared& StoredProc::find(const std::string& name)
{
    for (Declared& d : params_)
        if (strcasecmp(d.name.c_str(), name.c_str()) == 0)
            return d;
    throw DatabaseError("Parâmetro '" + name + "' não declarado");
}

// The reference points into params_; a later addParam() or clearParams() can invalidate it.
Value& StoredProc::param(const std::string& name) { return find(name).value; }

void StoredProc::clearParams() { params_.clear(); }

void StoredProc::execProc()
{
    const ServerPackageRegistry::Procedure procedure = ServerPackageRegistry::instance().procedure(name_);
    Params values;
    for (const Declared& d : params_) {
        Value v = d.value;
        // Null skips the conversion, which would turn it into 0, an empty text or a zero date.
        if (!v.isNull()) {
            switch (d.type) {
            case ParamType::Float: v = Value(v.asDouble()); break;
            case ParamType::Text: v = Value(v.asString()); break;
            case ParamType::DateTime: v = Value(v.asDateTime()); break;
            }
        }
        values[d.name] = std::move(v);
    }
    procedure(db_, ProcParams(std::move(values)));
}

} // namespace kalvo::db
