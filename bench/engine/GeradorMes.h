#pragma once

#include <string>

namespace kalvo::db {
class Database;
}

namespace kalvo::bench {

// How large the generated month is.
struct TamanhoMes {
    int itens = 100000;          // invoice items of the month, all invoices together
    int fornecedores = 2000;     // legal entities that render services with INSS retention (R-2010)
    int beneficiarios = 5000;    // payees with withheld taxes (R-4010 individuals, R-4020 legal entities)
};

// Writes one month of entry invoices of the demonstration's head office (company 1) and its branch (company 2)
// into a database that already holds the demonstration data (companies, tax types, natures of income):
//   - `fornecedores` legal-entity suppliers, each with its registration (valid CNPJ check digits), whose invoices
//     carry 60% of the items: five service items per invoice, every item bearing the 11% INSS retention;
//   - `beneficiarios` payees, two in five individuals (valid CPF, R-4010) and the rest legal entities (valid CNPJ,
//     R-4020), whose invoices carry the other 40% of the items (four items per invoice, no INSS): individuals'
//     invoices withhold IRRF, legal entities' invoices IRRF, CSLL, Cofins and PIS/Pasep, one row each;
//   - every supplier and payee serves one establishment only (even indexes the head office, odd the branch),
//     so the month has one R-2010 event per supplier and one R-4010/R-4020 event per payee.
// Keys start at 100000, past the demonstration's. Everything goes in one transaction, in multi-row inserts of
// literal values this program made itself. Throws the database layer's error; nothing stays written on failure.
class GeradorMes {
public:
    GeradorMes(db::Database& db, TamanhoMes tamanho, int ano, int mes);

    void gerar();

    int notas() const { return notas_; }
    int itens() const { return itens_; }
    int tributos() const { return tributos_; }

    // 11 digits with valid check digits for the base number (at most 9 digits).
    static std::string cpf(long long base);
    // 14 digits with valid check digits for the root (8 digits) and the establishment number (4 digits).
    static std::string cnpj(long long raiz, int estabelecimento);

private:
    std::string data(int dia) const;

    db::Database& db_;
    TamanhoMes tamanho_;
    int ano_;
    int mes_;
    int notas_ = 0;
    int itens_ = 0;
    int tributos_ = 0;
};

} // namespace kalvo::bench
