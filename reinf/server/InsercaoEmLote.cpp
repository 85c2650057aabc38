#include "reinf/server/InsercaoEmLote.h"

#include <algorithm>
#include <stdexcept>

namespace kalvo::reinf {

namespace {

// Parameters per statement: under SQLite's historical limit of 999 host parameters, and few enough that parsing
// a batch statement (once per computation) stays cheap.
constexpr std::size_t kParametrosPorComando = 500;

std::string parametro(std::size_t linha, std::size_t coluna)
{
    return "l" + std::to_string(linha) + "_" + std::to_string(coluna);
}

} // namespace

InsercaoEmLote::InsercaoEmLote(db::Database& db, std::string tabela, std::vector<std::string> colunas,
                               std::vector<std::pair<std::string, std::string>> fixas)
    : db_(db), tabela_(std::move(tabela)), colunas_(std::move(colunas)), fixas_(std::move(fixas)),
      linhasPorComando_(std::max<std::size_t>(1, kParametrosPorComando / std::max<std::size_t>(1, colunas_.size())))
{
}

db::NamedSql InsercaoEmLote::comando(std::size_t linhas) const
{
    std::string sql = "insert into " + tabela_ + " (";
    bool primeira = true;
    for (const auto& [coluna, expressao] : fixas_) {
        sql += (primeira ? "" : ", ") + coluna;
        primeira = false;
    }
    for (const auto& coluna : colunas_) {
        sql += (primeira ? "" : ", ") + coluna;
        primeira = false;
    }
    sql += ") values ";
    for (std::size_t l = 0; l < linhas; ++l) {
        sql += l == 0 ? "(" : ", (";
        primeira = true;
        for (const auto& [coluna, expressao] : fixas_) {
            sql += (primeira ? "" : ", ") + expressao;
            primeira = false;
        }
        for (std::size_t c = 0; c < colunas_.size(); ++c) {
            sql += (primeira ? ":" : ", :") + parametro(l, c);
            primeira = false;
        }
        sql += ")";
    }
    return db::NamedSql(sql, db_.parameterStyle());
}

void InsercaoEmLote::adicionar(std::vector<db::Value> valores)
{
    if (valores.size() != colunas_.size())
        throw std::invalid_argument("InsercaoEmLote: número de valores diferente do número de colunas");
    pendentes_.push_back(std::move(valores));
    if (pendentes_.size() == linhasPorComando_)
        concluir();
}

void InsercaoEmLote::concluir()
{
    if (pendentes_.empty())
        return;
    // Placeholders are numbered row by row, column by column: the order the values are held in.
    std::vector<const db::Value*> valores;
    valores.reserve(pendentes_.size() * colunas_.size());
    for (const auto& linha : pendentes_)
        for (const auto& valor : linha)
            valores.push_back(&valor);
    if (pendentes_.size() == linhasPorComando_) {
        if (comandoCheio_.text().empty())
            comandoCheio_ = comando(linhasPorComando_);
        db_.run(comandoCheio_, valores);
    }
    else
        db_.run(comando(pendentes_.size()), valores);
    pendentes_.clear();
}

} // namespace kalvo::reinf
