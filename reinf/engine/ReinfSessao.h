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
// Only one session at a time per process.
//
// The database must already hold the module's tables: an SQLite folder that does not exist, or that holds no
// database of the module, is refused before anything is created in it, and a database without the table
// kalvo_fis.reinf_apuracao is refused after opening; both throw BancoNaoPreparado. Other failures: the database
// layer's Portuguese error.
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
