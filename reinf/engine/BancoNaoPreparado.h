#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kalvo::reinf {

// A database that cannot serve the module yet: an SQLite folder that does not exist or holds no database of the
// module, or a database (either backend) without the module's tables. what() is the Portuguese text of what is
// missing; pastaSqlite() is the SQLite folder concerned, empty for PostgreSQL, so that the caller can tell the
// user how to create the database with its own tools.
class BancoNaoPreparado : public std::runtime_error {
public:
    BancoNaoPreparado(const std::string& mensagem, std::string pastaSqlite)
        : std::runtime_error(mensagem), pastaSqlite_(std::move(pastaSqlite))
    {
    }

    const std::string& pastaSqlite() const { return pastaSqlite_; }

private:
    std::string pastaSqlite_;
};

} // namespace kalvo::reinf
