#pragma once

#include "db/DatabaseError.h"
#include "db/Params.h"
#include "db/Value.h"

#include <string>

namespace kalvo::db {

// The input values of one procedure call, by parameter name (case-insensitive).
class ProcParams {
public:
    ProcParams() = default;
    explicit ProcParams(Params values) : values_(std::move(values)) {}

    // Throws DatabaseError "Parâmetro '<name>' não informado" when the call has no such parameter.
    const Value& operator[](const std::string& name) const;
    const Value& get(const std::string& name) const { return (*this)[name]; }
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    const Params& values() const { return values_; }

private:
    Params values_;
};

} // namespace kalvo::db
