#pragma once

#include "db/Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kalvo::db {

// Brings a database to the current schema: applies the numbered scripts <root>/<backend>/NNN_name.sql
// (backend folder "sqlite" or "postgresql") in name order, each in its own transaction together with its row in
// kalvo.kalvo_schema_version(script, applied_at). A script already recorded is skipped, so applying twice
// changes nothing. Scripts are plain SQL split at a ';' that ends a line; PostgreSQL bodies between $$ (or
// $tag$) and SQLite CREATE TRIGGER ... END; blocks are kept whole. A missing backend folder means no scripts.
// Failure: DatabaseError "Erro ao aplicar o script <file>: <server message>"; that script leaves nothing and
// later scripts are not run. Must be called outside a transaction.
class SchemaInstaller {
public:
    SchemaInstaller(Database& db, std::filesystem::path root);

    // Applies what is missing; returns the file names applied now.
    std::vector<std::string> apply();
    // File names recorded as applied, in order.
    std::vector<std::string> appliedScripts();
    // The scripts of the backend folder, in order (file names).
    std::vector<std::string> availableScripts() const;

    // Splits a script into statements as described above (exposed for tests and tools).
    static std::vector<std::string> splitStatements(const std::string& script);

private:
    void ensureVersionTable();
    std::filesystem::path folder() const;

    Database& db_;
    std::filesystem::path root_;
};

} // namespace kalvo::db
