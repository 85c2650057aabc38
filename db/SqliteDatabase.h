#pragma once

#include "db/Database.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

namespace kalvo::db {

// Database over an sqlite3 handle. When `owned`, the destructor closes the handle; otherwise (a host's handle)
// it only finalises its own statements and removes the SQL functions it installed, leaving the handle open.
// The constructor installs the registered SQL functions, kalvo_nextval(name) and kalvo_nextval(name, count) (takes
// count values in one step and gives the first); throws DatabaseError.
class SqliteDatabase : public Database {
public:
    SqliteDatabase(sqlite3* handle, bool owned);
    ~SqliteDatabase() override;

    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void executeScript(const std::string& sql) override;
    double nextSequenceValue(const std::string& name) override;
    void runInto(const NamedSql& sql, const std::vector<const Value*>& args, ResultSet& out) override;
    void* nativeHandle() const override;

private:
    struct StmtDeleter {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;
    struct CachedStmt {
        StmtPtr stmt;
        bool busy = false;
        std::vector<std::string> columns;
        std::vector<int> columnKinds; // how each column's text is read (see readColumn)
        int parameters = 0;
        bool readOnly = false;
        int reprepares = 0; // SQLite's count of re-preparations when the above were read
    };
    using Cache = std::unordered_map<std::string, CachedStmt>;
    static void describe(CachedStmt& entry);
    // The cached statement of `text`, or null: the recently run ones are checked before the map.
    Cache::value_type* findCached(const std::string& text);
    void markRecent(Cache::value_type* entry);
    // A statement prepared for `text` with its columns read, or nothing when the text holds no statement.
    // Throws DatabaseError (also when the text holds more than one statement).
    std::optional<CachedStmt> prepare(const std::string& text);
    // Caches `stmt` for `text`; a full cache first drops every statement not running.
    CachedStmt& keep(const std::string& text, CachedStmt&& stmt);

    void exec(const char* sql);
    void installFunctions();
    void installedFunction(const std::string& name, int arity);
    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_mutex* mutex_; // the connection's, or null when it was opened without one
    bool owned_;
    Cache cache_;
    // The statements run last, most recent first: a text run again and again (a Query in a loop, a few
    // alternating) is found by comparing texts, without hashing it. Emptied whenever entries leave the cache.
    std::array<Cache::value_type*, 4> recent_{};
    std::uint64_t functionGeneration_ = 0;
    std::vector<std::pair<std::string, int>> installed_;
};

} // namespace kalvo::db
