#include "reinf/server/InsercaoEmLote.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kalvo::reinf {

using db::Value;

namespace {

// SQLite: parameters per statement, under its historical limit of 999 host parameters, and few enough that
// parsing a batch statement (once per computation) stays cheap.
constexpr std::size_t kParametrosPorComando = 500;
// PostgreSQL: rows per statement; each column's array of a full batch is a few tens of kilobytes.
constexpr std::size_t kLinhasPorComandoPostgres = 2000;

std::string parametro(std::size_t linha, std::size_t coluna)
{
    return "l" + std::to_string(linha) + "_" + std::to_string(coluna);
}

// A whole number that a bigint holds exactly (doubles are exact up to 2^53).
bool inteiro(double d)
{
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0;
}

// A number as the database layer binds it: whole numbers as integers, the others in the shortest of 15 to 17
// significant digits that reads back as the same double.
void acrescentarNumero(std::string& saida, double d)
{
    char texto[40];
    if (inteiro(d)) {
        std::snprintf(texto, sizeof texto, "%lld", static_cast<long long>(d));
    } else {
        for (int precisao : {15, 16, 17}) {
            std::snprintf(texto, sizeof texto, "%.*g", precisao, d);
            if (std::strtod(texto, nullptr) == d)
                break;
        }
    }
    saida += texto;
}

// An element of an array literal in double quotes, with '"' and '\' escaped.
void acrescentarTexto(std::string& saida, const std::string& texto)
{
    saida += '"';
    for (char c : texto) {
        if (c == '"' || c == '\\')
            saida += '\\';
        saida += c;
    }
    saida += '"';
}

} // namespace

InsercaoEmLote::Tipo InsercaoEmLote::tipo(const Value& v)
{
    if (v.isNull())
        return Tipo::SoNulos;
    if (v.isNumber())
        return inteiro(v.asDouble()) ? Tipo::Inteiro : Tipo::Numero;
    return v.isDateTime() ? Tipo::DataHora : Tipo::Texto;
}

InsercaoEmLote::Tipo InsercaoEmLote::juntar(std::size_t coluna, Tipo a, Tipo b) const
{
    if (a == Tipo::SoNulos || a == b)
        return b;
    if (b == Tipo::SoNulos)
        return a;
    const auto numero = [](Tipo t) { return t == Tipo::Inteiro || t == Tipo::Numero; };
    if (numero(a) && numero(b))
        return Tipo::Numero;
    throw std::invalid_argument("InsercaoEmLote: a coluna " + colunas_[coluna] + " de " + tabela_ +
                                " recebeu valores de tipos diferentes");
}

InsercaoEmLote::InsercaoEmLote(db::Database& db, std::string tabela, std::vector<std::string> colunas)
    : db_(db), tabela_(std::move(tabela)), colunas_(std::move(colunas)),
      linhasPorComando_(db.kind() == db::Database::Kind::PostgreSql
                            ? kLinhasPorComandoPostgres
                            : std::max<std::size_t>(1, kParametrosPorComando /
                                                           std::max<std::size_t>(1, colunas_.size()))),
      tipos_(colunas_.size(), Tipo::SoNulos), proximosTipos_(colunas_.size(), Tipo::SoNulos)
{
}

void InsercaoEmLote::adicionar(std::vector<Value> valores)
{
    if (valores.size() != colunas_.size())
        throw std::invalid_argument("InsercaoEmLote: número de valores diferente do número de colunas");
    // The row's kinds are checked whole before any is kept, so a refused row leaves the batch as it was.
    for (std::size_t c = 0; c < valores.size(); ++c)
        proximosTipos_[c] = juntar(c, tipos_[c], tipo(valores[c]));
    tipos_.swap(proximosTipos_);
    pendentes_.push_back(std::move(valores));
    if (pendentes_.size() == linhasPorComando_)
        concluir();
}

void InsercaoEmLote::concluir()
{
    if (pendentes_.empty())
        return;
    if (db_.kind() == db::Database::Kind::PostgreSql)
        concluirUnnest();
    else
        concluirValores();
    pendentes_.clear();
    std::fill(tipos_.begin(), tipos_.end(), Tipo::SoNulos);
}

db::NamedSql InsercaoEmLote::comandoValores(std::size_t linhas) const
{
    std::string sql = "insert into " + tabela_ + " (";
    for (std::size_t c = 0; c < colunas_.size(); ++c)
        sql += (c == 0 ? "" : ", ") + colunas_[c];
    sql += ") values ";
    for (std::size_t l = 0; l < linhas; ++l) {
        sql += l == 0 ? "(" : ", (";
        for (std::size_t c = 0; c < colunas_.size(); ++c)
            sql += (c == 0 ? ":" : ", :") + parametro(l, c);
        sql += ")";
    }
    return db::NamedSql(sql, db_.parameterStyle());
}

void InsercaoEmLote::concluirValores()
{
    // Placeholders are numbered row by row, column by column: the order the values are held in.
    std::vector<const Value*> valores;
    valores.reserve(pendentes_.size() * colunas_.size());
    for (const auto& linha : pendentes_)
        for (const auto& valor : linha)
            valores.push_back(&valor);
    if (pendentes_.size() == linhasPorComando_) {
        if (comandoCheio_.text().empty())
            comandoCheio_ = comandoValores(linhasPorComando_);
        db_.run(comandoCheio_, valores);
    } else {
        db_.run(comandoValores(pendentes_.size()), valores);
    }
}

db::NamedSql InsercaoEmLote::comandoUnnest() const
{
    // insert into t (a, b, c) select u.a, null, u.c from unnest(cast(:a as numeric[]), cast(:c as text[])) u(a, c)
    std::string destino, selecao, arrays, nomes;
    for (std::size_t c = 0; c < colunas_.size(); ++c) {
        const std::string separador = c == 0 ? "" : ", ";
        destino += separador + colunas_[c];
        if (tipos_[c] == Tipo::SoNulos) {
            selecao += separador + "null";
            continue;
        }
        const std::string nome = "v" + std::to_string(c);
        selecao += separador + "u." + nome;
        const char* tipo = tipos_[c] == Tipo::Inteiro  ? "bigint"
                           : tipos_[c] == Tipo::Numero ? "numeric"
                           : tipos_[c] == Tipo::DataHora ? "timestamp"
                                                         : "text";
        arrays += std::string(arrays.empty() ? "" : ", ") + "cast(:" + nome + " as " + tipo + "[])";
        nomes += std::string(nomes.empty() ? "" : ", ") + nome;
    }
    std::string sql = "insert into " + tabela_ + " (" + destino + ")\nselect " + selecao;
    if (!arrays.empty())
        sql += "\n  from unnest(" + arrays + ") u(" + nomes + ")";
    else
        sql += "\n  from generate_series(1, :linhas)";
    return db::NamedSql(sql, db_.parameterStyle());
}

void InsercaoEmLote::concluirUnnest()
{
    // One array literal per column that has a value, in column order: the order of the statement's parameters.
    std::vector<Value> arrays;
    for (std::size_t c = 0; c < colunas_.size(); ++c) {
        if (tipos_[c] == Tipo::SoNulos)
            continue;
        std::string literal = "{";
        for (std::size_t l = 0; l < pendentes_.size(); ++l) {
            if (l > 0)
                literal += ',';
            const Value& v = pendentes_[l][c];
            if (v.isNull())
                literal += "NULL";
            else if (tipos_[c] == Tipo::Inteiro || tipos_[c] == Tipo::Numero)
                acrescentarNumero(literal, v.asDouble());
            else if (tipos_[c] == Tipo::DataHora)
                acrescentarTexto(literal, v.asDateTime().toString());
            else
                acrescentarTexto(literal, v.textRef());
        }
        literal += '}';
        arrays.emplace_back(std::move(literal));
    }
    if (arrays.empty())
        arrays.emplace_back(static_cast<double>(pendentes_.size()));
    std::vector<const Value*> valores;
    for (const auto& a : arrays)
        valores.push_back(&a);
    db_.run(comandoUnnest(), valores);
}

} // namespace kalvo::reinf
