#pragma once

#include "db/Database.h"
#include "db/NamedSql.h"
#include "db/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace kalvo::reinf {

// Rows of one table written in multi-row INSERT statements, so that a computation writing thousands of lines
// pays a few statements instead of one round trip per line. Rows are written in the order they are added. The
// statement of a full batch is parsed once and its values bound by position.
//
// `tabela` and the column names are fixed names of the package (never outside input); every value is a bound
// parameter. `fixas` are columns given by a fixed SQL expression evaluated for each row in row order (the
// dialect's next value of a sequence), written before the bound columns. Rows are sent when a statement is full
// and by concluir(); the destructor sends nothing, so after an error the caller's transaction decides.
// Failures: the database layer's DatabaseError.
class InsercaoEmLote {
public:
    InsercaoEmLote(db::Database& db, std::string tabela, std::vector<std::string> colunas,
                   std::vector<std::pair<std::string, std::string>> fixas = {});
    ~InsercaoEmLote() = default;
    InsercaoEmLote(const InsercaoEmLote&) = delete;
    InsercaoEmLote& operator=(const InsercaoEmLote&) = delete;

    // One row: one value per column of `colunas`, in that order; throws std::invalid_argument otherwise.
    void adicionar(std::vector<db::Value> valores);
    // Writes the rows still held.
    void concluir();

private:
    db::NamedSql comando(std::size_t linhas) const;

    db::Database& db_;
    std::string tabela_;
    std::vector<std::string> colunas_;
    std::vector<std::pair<std::string, std::string>> fixas_;
    std::size_t linhasPorComando_;
    std::vector<std::vector<db::Value>> pendentes_;
    db::NamedSql comandoCheio_;  // the statement of a full batch, parsed at its first use
};

} // namespace kalvo::reinf
