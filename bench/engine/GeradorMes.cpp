/*
 * Fills the database, in one transaction, with a reproducible month of people, entry invoices,
 * invoice items and tax rows. Every value derives from running counters, so the same sizes, year
 * and month give the same data. gerar() first writes the people, then service invoices, then
 * payment invoices, passing each row as SQL text to a batching helper that sends multi-row
 * INSERTs. Batches of rows that reference invoices hold a pointer to the invoice batch and push it
 * out first. Check-digit and money helpers format the literals, using integer cents so totals
 * match their items exactly.
 */
#include "bench/engine/GeradorMes.h"

#include "db/Database.h"
#include "db/TransactionGuard.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace kalvo::bench {

namespace {

// Generated keys start here, and a row's key is this plus its zero-based index, which lets other
// rows compute a reference without querying for it.
constexpr long long kPrimeiraChave = 100000;
constexpr int kLinhasPorInsert = 500;
constexpr int kItensPorNotaServico = 5;
constexpr int kItensPorNotaPagamento = 4;

// Collects rows of one INSERT and sends them kLinhasPorInsert at a time. The values are literals this program
// formats itself (numbers, its own names and dates), never outside input.
class InsertMultiplo {
public:
    // `pai`: the rows these reference, sent before these (may be null).
    InsertMultiplo(db::Database& db, std::string cabecalho, InsertMultiplo* pai = nullptr)
        : db_(db), cabecalho_(std::move(cabecalho)), pai_(pai)
    {
    }
    // Destruction sends nothing: rows still pending are dropped, for instance when an exception
    // unwinds gerar().
    ~InsertMultiplo() = default;
    // A copy would carry the same pending rows and insert them twice.
    InsertMultiplo(const InsertMultiplo&) = delete;
    InsertMultiplo& operator=(const InsertMultiplo&) = delete;

    void linha(const std::string& valores)
    {
        // The header is written only for the first row of a batch; later rows are joined by
        // commas.
        sql_ += linhas_ == 0 ? cabecalho_ + " VALUES " : std::string(", ");
        sql_ += "(" + valores + ")";
        if (++linhas_ == kLinhasPorInsert)
            enviar();
    }
    // Sends what is left; call before the transaction commits.
    void enviar()
    {
        if (linhas_ == 0)
            return;
        // The parent's batch may be only partly full while rows here already point into it, so it
        // goes first whatever its size.
        if (pai_)
            pai_->enviar();
        db_.executeScript(sql_);
        sql_.clear();
        linhas_ = 0;
    }

private:
    db::Database& db_;
    std::string cabecalho_;
    InsertMultiplo* pai_;
    std::string sql_;
    int linhas_ = 0;
};

std::string n(long long v) { return std::to_string(v); }

// An amount in cents as the decimal literal "1234.56".
std::string dinheiro(long long centavos)
{
    // Expects a non-negative amount, as the remainder of a negative one would print its own minus
    // sign.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", centavos / 100, centavos % 100);
    return buf;
}

// Percentage of an amount in cents, rounded half up (taxa in hundredths of a percent: 1100 is 11%).
long long percentual(long long centavos, long long taxa) { return (centavos * taxa + 5000) / 10000; }

// Weighted sum modulo 11; remainders 0 and 1 both give digit 0. `digitos` needs at least as many
// characters as `pesos`, since the loop runs over the weights.
int digitoModulo11(const std::string& digitos, const std::vector<int>& pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i)
        soma += (digitos[i] - '0') * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// `v` must be non-negative and have at most `largura` digits, or the unsigned subtraction wraps;
// callers ensure the width with a modulo.
std::string zeros(long long v, int largura)
{
    std::string s = std::to_string(v);
    return std::string(static_cast<std::size_t>(largura) - s.size(), '0') + s;
}

} // namespace

GeradorMes::GeradorMes(db::Database& db, TamanhoMes tamanho, int ano, int mes)
    : db_(db), tamanho_(tamanho), ano_(ano), mes_(mes)
{
}

std::string GeradorMes::cpf(long long base)
{
    std::string d = zeros(base % 1000000000, 9);
    d += static_cast<char>('0' + digitoModulo11(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    // The second digit also covers the first, so the order matters. For base 200000000: 2*10 = 20,
    // remainder 9, digit 2; then 2*11 + 2*2 = 26, remainder 4, digit 7, giving 20000000027.
    d += static_cast<char>('0' + digitoModulo11(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d;
}

std::string GeradorMes::cnpj(long long raiz, int estabelecimento)
{
    std::string d = zeros(raiz % 100000000, 8) + zeros(estabelecimento % 10000, 4);
    d += static_cast<char>('0' + digitoModulo11(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += static_cast<char>('0' + digitoModulo11(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d;
}

// The result includes its SQL quotes, ready to place among the values.
std::string GeradorMes::data(int dia) const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d 00:00:00'", ano_, mes_, dia);
    return buf;
}

void GeradorMes::gerar()
{
    const int fornecedores = tamanho_.fornecedores;
    const int beneficiarios = tamanho_.beneficiarios;
    // Three fifths of the items, rounded down, are services and the rest payments: 12 items split
    // into 7 and 5.
    const int itensServico = tamanho_.itens * 3 / 5;
    const int itensPagamento = tamanho_.itens - itensServico;

    db::TransactionGuard tx(db_);
    InsertMultiplo entidades(db_, "INSERT INTO kalvo_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, "
                                  "cpf_cnpj, nome, uf, id_pais, id_cidade, ativa)");
    InsertMultiplo cadastro(db_, "INSERT INTO kalvo_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, "
                                 "razao_social, previdencia_sobre_receita_bru)");
    // Index k: suppliers 0..fornecedores-1, then payees.
    auto pessoa = [&](long long k, bool fisica, const std::string& documento, const std::string& nome) {
        // One key serves as entity id, entity code and supplier code, so invoices can derive the
        // supplier from k alone.
        const std::string chave = n(kPrimeiraChave + k);
        entidades.linha(chave + ", " + chave + ", '" + (fisica ? "F" : "J") + "', '" + documento + "', '" + nome +
                        "', 'SP', 1, 1, 1");
        // Both batches gain one row per person and the entity row is added first, so each full
        // entity batch is sent just before the matching supplier batch.
        cadastro.linha(chave + ", " + chave + ", '" + documento + "', '" + nome + "', 0");
    };
    for (int i = 0; i < fornecedores; ++i)
        pessoa(i, false, cnpj(80000000 + i, 1), "Prestadora de Servicos " + n(i + 1) + " Ltda");
    // Two in five payees are individuals.
    auto fisica = [](int j) { return j % 5 < 2; };
    for (int j = 0; j < beneficiarios; ++j) {
        if (fisica(j))
            pessoa(fornecedores + j, true, cpf(200000000LL + 7LL * j), "Profissional Autonomo " + n(j + 1));
        else
            pessoa(fornecedores + j, false, cnpj(90000000 + j, 1), "Consultoria " + n(j + 1) + " Ltda");
    }
    entidades.enviar();
    cadastro.enviar();

    InsertMultiplo notas(db_, "INSERT INTO kalvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
                              "codigo_fornecedor, sequencial_categoria_entrada, especie, serie, nota_entrada, "
                              "data_emissao, data_entrada, valor_total)");
    InsertMultiplo itens(db_, "INSERT INTO kalvo_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
                              "codigo_material, quantidade, valor_total, codigo_tipo_servico, prev_possui_contribuicao, "
                              "prev_base_calculo, prev_aliquota, prev_retencao_principal, prev_retencao_subcontratado, "
                              "prev_retencao_adicional, prev_base_15_anos, prev_aliquota_15_anos, prev_base_20_anos, "
                              "prev_aliquota_20_anos, prev_base_25_anos, prev_aliquota_25_anos)", &notas);
    InsertMultiplo tributos(db_, "INSERT INTO kalvo_mat.tributacao_entrada (sequencial_nota_entrada, "
                                 "codigo_tipo_imposto, base_calculo, aliquota, imposto_creditado)", &notas);
    // The company depends only on the person's index, so all invoices of one person belong to the
    // same company.
    auto empresaDe = [](long long k) { return k % 2 == 0 ? 1 : 2; };

    // Both counters run on across the service and payment loops, so keys never repeat between the
    // two kinds.
    long long nota = 0;
    long long item = 0;
    auto novaNota = [&](long long k, int categoria, const char* especie, long long total) {
        const long long seq = kPrimeiraChave + nota;
        // Days cycle through 1 to 28, which exist in every month.
        const std::string dia = data(1 + static_cast<int>(nota % 28));
        notas.linha(n(seq) + ", " + n(empresaDe(k)) + ", " + n(kPrimeiraChave + k) + ", " + n(categoria) + ", '" +
                    especie + "', '1', " + n(seq) + ", " + dia + ", " + dia + ", " + dinheiro(total));
        ++nota;
        return seq;
    };
    // Item value in cents, a pure function of the index: item 1 gives 100000 + 1000 + 25, or
    // 1010.25. Purity lets the invoice total be summed before its items are written.
    auto valorItem = [](long long i) { return 100000 + (i % 97) * 1000 + (i % 7) * 25; };

    // Services taken with INSS retention (R-2010): five items per invoice, 11% principal retention on each.
    for (int feitos = 0, f = 0; feitos < itensServico; ++f) {
        // The last invoice takes what remains: 7 items make invoices of 5 and 2.
        const int quantos = std::min(kItensPorNotaServico, itensServico - feitos);
        long long total = 0;
        for (int i = 0; i < quantos; ++i)
            total += valorItem(item + i);
        // Suppliers are reused in turn; there must be at least one if there are service items.
        const long long seq = novaNota(f % fornecedores, 1, "NFS", total);
        for (int i = 0; i < quantos; ++i, ++item) {
            const long long valor = valorItem(item);
            // For 1010.25 the retention is 111.1275, stored as 111.13.
            itens.linha(n(kPrimeiraChave + item) + ", " + n(seq) + ", 1, 1, " + dinheiro(valor) + ", '100000001', 1, " +
                        dinheiro(valor) + ", 11, " + dinheiro(percentual(valor, 1100)) +
                        ", 0, 0, 0, 0, 0, 0, 0, 0");
        }
        feitos += quantos;
    }
    // Payments with withheld taxes (R-4010 individuals, R-4020 legal entities): four items per invoice.
    for (int feitos = 0, p = 0; feitos < itensPagamento; ++p) {
        const int quantos = std::min(kItensPorNotaPagamento, itensPagamento - feitos);
        const int j = p % beneficiarios;
        long long total = 0;
        for (int i = 0; i < quantos; ++i)
            total += valorItem(item + i);
        const long long seq = novaNota(fornecedores + j, 2, fisica(j) ? "RPA" : "NFS", total);
        // Payment items carry zero in the retention columns; their withholding goes into the tax
        // rows below.
        for (int i = 0; i < quantos; ++i, ++item)
            itens.linha(n(kPrimeiraChave + item) + ", " + n(seq) + ", 6, 1, " + dinheiro(valorItem(item)) +
                        ", NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0");
        // Tax is computed on the invoice total, not per item. The rate is in hundredths of a
        // percent, so dinheiro() also prints it correctly: 65 becomes 0.65.
        auto tributo = [&](int tipo, long long taxa) {
            tributos.linha(n(seq) + ", " + n(tipo) + ", " + dinheiro(total) + ", " + dinheiro(taxa) + ", " +
                           dinheiro(percentual(total, taxa)));
            ++tributos_;
        };
        if (fisica(j)) {
            tributo(1, 1500);  // IRRF 15%
        } else {
            tributo(1, 150);   // IRRF 1.5%
            tributo(2, 100);   // CSLL 1%
            tributo(3, 300);   // Cofins 3%
            tributo(4, 65);    // PIS/Pasep 0.65%
        }
        feitos += quantos;
    }
    // Sends the last partial batches, which must reach the database before the commit.
    notas.enviar();
    itens.enviar();
    tributos.enviar();
    tx.commit();
    notas_ = static_cast<int>(nota);
    itens_ = static_cast<int>(item);
}

} // namespace kalvo::bench
