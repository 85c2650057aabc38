#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <sqlite3.h>

namespace kalvo::reinf::sim {

// The simulator's memory: values by category and key (received event ids, receipts, closed periods,
// batches, counters...). Kept in memory; when a SQLite file is given every change is also written there
// at once and the file is read back at start, so a demonstration survives a restart.
// Thread-safe. Throws std::runtime_error (Portuguese) when the file cannot be opened or written.
class SimEstado {
public:
    explicit SimEstado(const std::string& arquivoSqlite = {});

    std::optional<std::string> obter(const std::string& categoria, const std::string& chave) const;
    void gravar(const std::string& categoria, const std::string& chave, const std::string& valor);
    void apagar(const std::string& categoria, const std::string& chave);
    // Every key of a category that starts with `prefixo`, with its value.
    std::map<std::string, std::string> listar(const std::string& categoria, const std::string& prefixo) const;
    // Next value of a named counter (1, 2, ...).
    long long proximo(const std::string& contador);

private:
    struct DbClose {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    void executar(const char* sql, const std::string& a, const std::string& b, const std::string* c);

    mutable std::mutex mutex_;
    std::map<std::string, std::map<std::string, std::string>> dados_;
    std::unique_ptr<sqlite3, DbClose> db_;
};

}  // namespace kalvo::reinf::sim
