#pragma once

#include <exception>

namespace kalvo::db {

// Thrown by an event hook (for example beforePost) to cancel the operation silently: the operation stops,
// nothing is applied and no message is shown.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada"; }
};

} // namespace kalvo::db
