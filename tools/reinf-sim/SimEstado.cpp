/*
 * Keeps text values under a category and a key, in a map in memory and, when a file is given, in a
 * SQLite table as well. The constructor loads the table into dados_, and from then on reads use
 * only the map. Writes go through executar to the table first and then to the map, so a failed
 * write leaves the map's value unchanged. The methods that read or change values hold mutex_
 * throughout; executar takes no lock itself and relies on its caller's.
 */
#include "tools/reinf-sim/SimEstado.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace kalvo::reinf::sim {

namespace {

struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

}  // namespace

// An empty path means memory only: db_ stays null and executar returns at once.
SimEstado::SimEstado(const std::string& arquivo)
{
    if (arquivo.empty())
        return;
    // A state file this program creates is private to its owner (0600), as are the journals SQLite keeps beside it.
    if (const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
        // The umask can remove bits from the mode given to open (0277 would leave 0400), so fchmod
        // sets 0600 explicitly. O_EXCL limits this to a file created here; an existing one keeps
        // its permissions.
        const bool protegido = ::fchmod(fd, 0600) == 0;
        ::close(fd);
        if (!protegido)
            throw std::runtime_error("Não foi possível proteger o arquivo de estado do simulador: " + arquivo);
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(arquivo.c_str(), &raw);
    // SQLite usually returns a handle even when opening fails, so db_ takes it before rc is
    // tested.
    db_.reset(raw);
    if (rc != SQLITE_OK)
        throw std::runtime_error("Não foi possível abrir o arquivo de estado do simulador: " + arquivo);
    char* err = nullptr;
    // SQLite reads the file lazily, so one that is not a database is normally noticed here, not at
    // the open.
    if (sqlite3_exec(db_.get(),
                     "CREATE TABLE IF NOT EXISTS estado (categoria TEXT NOT NULL, chave TEXT NOT NULL, "
                     "valor TEXT NOT NULL, PRIMARY KEY (categoria, chave))",
                     nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "";
        sqlite3_free(err);
        throw std::runtime_error("Arquivo de estado do simulador inválido: " + arquivo + " (" + msg + ")");
    }
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_.get(), "SELECT categoria, chave, valor FROM estado", -1, &s, nullptr);
    std::unique_ptr<sqlite3_stmt, StmtFinalize> stmt(s);
    while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) {
        auto col = [&](int i) {
            const auto* t = sqlite3_column_text(stmt.get(), i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        dados_[col(0)][col(1)] = col(2);
    }
}

// c is null for statements with only two parameters, such as the DELETE.
void SimEstado::executar(const char* sql, const std::string& a, const std::string& b, const std::string* c)
{
    if (!db_)
        return;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("Falha ao gravar o estado do simulador: ") + sqlite3_errmsg(db_.get()));
    std::unique_ptr<sqlite3_stmt, StmtFinalize> stmt(s);
    sqlite3_bind_text(s, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    if (c)
        sqlite3_bind_text(s, 3, c->data(), static_cast<int>(c->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE)
        throw std::runtime_error(std::string("Falha ao gravar o estado do simulador: ") + sqlite3_errmsg(db_.get()));
}

std::optional<std::string> SimEstado::obter(const std::string& categoria, const std::string& chave) const
{
    std::lock_guard lock(mutex_);
    auto c = dados_.find(categoria);
    if (c == dados_.end())
        return std::nullopt;
    auto v = c->second.find(chave);
    if (v == c->second.end())
        return std::nullopt;
    return v->second;
}

void SimEstado::gravar(const std::string& categoria, const std::string& chave, const std::string& valor)
{
    std::lock_guard lock(mutex_);
    executar("INSERT OR REPLACE INTO estado (categoria, chave, valor) VALUES (?1, ?2, ?3)", categoria, chave, &valor);
    dados_[categoria][chave] = valor;
}

void SimEstado::apagar(const std::string& categoria, const std::string& chave)
{
    std::lock_guard lock(mutex_);
    executar("DELETE FROM estado WHERE categoria = ?1 AND chave = ?2", categoria, chave, nullptr);
    dados_[categoria].erase(chave);
}

std::map<std::string, std::string> SimEstado::listar(const std::string& categoria, const std::string& prefixo) const
{
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> out;
    auto c = dados_.find(categoria);
    if (c == dados_.end())
        return out;
    // Keys are sorted, so those sharing a prefix are adjacent. With "aa", "ab1", "ab2" and "b",
    // prefix "ab" starts at "ab1" and stops at "b"; an empty prefix returns the whole category.
    for (auto it = c->second.lower_bound(prefixo); it != c->second.end() && it->first.compare(0, prefixo.size(), prefixo) == 0;
         ++it)
        out.insert(*it);
    return out;
}

// Reading, adding and storing happen under one lock, so concurrent callers get different numbers.
// A new counter gives 1, and a stored "9" gives 10.
long long SimEstado::proximo(const std::string& contador)
{
    std::lock_guard lock(mutex_);
    auto& m = dados_["contador"];
    auto it = m.find(contador);
    const long long valor = (it == m.end() ? 0 : std::stoll(it->second)) + 1;
    const std::string texto = std::to_string(valor);
    executar("INSERT OR REPLACE INTO estado (categoria, chave, valor) VALUES (?1, ?2, ?3)", "contador", contador, &texto);
    m[contador] = texto;
    return valor;
}

}  // namespace kalvo::reinf::sim
