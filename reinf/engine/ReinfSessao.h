#pragma once

#include <memory>
#include <string>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// A working session of the module outside the host: opens the database of a URL (see db::Database::open),
// registers the server package's procedures and SQL functions, and attaches the database to the event
// register (TGenericReinf) for the session's lifetime. The destructor detaches it and closes the database.
// Only one session at a time per process. Failures: the database layer's Portuguese error.
class ReinfSessao {
public:
    explicit ReinfSessao(const std::string& url);
    ~ReinfSessao();
    ReinfSessao(const ReinfSessao&) = delete;
    ReinfSessao& operator=(const ReinfSessao&) = delete;

    db::Database& database() { return *database_; }

private:
    std::unique_ptr<db::Database> database_;
};

} // namespace kalvo::reinf
