#pragma once

#include "db/Database.h"
#include "db/NamedSql.h"
#include "db/Value.h"

#include <string>
#include <vector>

namespace kalvo::reinf {

// Rows of one table written a batch at a time, so that a computation writing thousands of lines pays a few
// statements instead of one round trip per line. Rows are written in the order they are added.
//
// SQLite: a multi-row INSERT ... VALUES, one bound parameter per value; the statement of a full batch is parsed
// once. PostgreSQL: INSERT ... SELECT from unnest(...), one bound text parameter per column carrying the column's
// values of the batch as an array (numbers as bigint or numeric, date-times as timestamp, texts as text; the column
// takes them by assignment as it takes a bound value), so every batch runs one prepared statement: parameters bound
// one per value change type from batch to batch (a null, a whole or a fractional number) and the server would parse
// the statement again each time. A column whose values in a batch are all null is written as null.
//
// `tabela` and the column names are fixed names of the package (never outside input); every value is bound. The
// non-null values of one column are all numbers, all date-times or all texts; adicionar() throws
// std::invalid_argument otherwise. Rows are sent when a batch is full and by concluir(); the destructor sends
// nothing, so after an error the caller's transaction decides. Failures: the database layer's DatabaseError.
class InsercaoEmLote {
public:
    InsercaoEmLote(db::Database& db, std::string tabela, std::vector<std::string> colunas);
    ~InsercaoEmLote() = default;
    InsercaoEmLote(const InsercaoEmLote&) = delete;
    InsercaoEmLote& operator=(const InsercaoEmLote&) = delete;

    // One row: one value per column of `colunas`, in that order; throws std::invalid_argument otherwise.
    void adicionar(std::vector<db::Value> valores);
    // Writes the rows still held.
    void concluir();

private:
    // How a column's values of the pending batch travel to PostgreSQL: whole numbers as bigint (read faster than
    // numeric), other numbers as numeric.
    enum class Tipo { SoNulos, Inteiro, Numero, DataHora, Texto };
    static Tipo tipo(const db::Value& v);
    // The kind of a column that holds values of kinds `a` and `b`; throws std::invalid_argument when they do not go
    // together.
    Tipo juntar(std::size_t coluna, Tipo a, Tipo b) const;

    db::NamedSql comandoValores(std::size_t linhas) const;
    db::NamedSql comandoUnnest() const;
    void concluirValores();
    void concluirUnnest();

    db::Database& db_;
    std::string tabela_;
    std::vector<std::string> colunas_;
    std::size_t linhasPorComando_;
    std::vector<std::vector<db::Value>> pendentes_;
    std::vector<Tipo> tipos_;          // of the pending rows' columns
    std::vector<Tipo> proximosTipos_;  // the same with the row being added
    db::NamedSql comandoCheio_;        // SQLite: the statement of a full batch, parsed at its first use
};

} // namespace kalvo::reinf
