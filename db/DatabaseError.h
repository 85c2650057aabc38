#pragma once

#include <stdexcept>
#include <string>

namespace kalvo::db {

// Every failure of the database layer: what() is the text to show the user (the server's message, or the
// layer's own Portuguese text). Never carries a password.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace kalvo::db
