#pragma once

#include "db/Database.h"
#include "db/ProcParams.h"

namespace kalvo::reinf {

// R-2055, acquisition of rural production: APURARPRODUCAORURAL.
//
// Source: the entry invoices issued (data_emissao) in the competência by establishments of the taxpayer that
// are acquisitions of rural production, marked with the EFD-Reinf type of acquisition
// (nota_entrada.rural_indicativo_aquisicao, 1 to 7) and carrying the contributions the buyer deducted
// (rural_valor_contribuicao, rural_valor_gilrat, rural_valor_senar); the producer is the invoice's supplier.
// Result, per acquiring establishment and producer (told apart by the digits of its CPF or CNPJ, taken from the
// supplier's registration or else from the supplier): one reinf_2055 line (numero_inscricao written as the
// registration writes it, so the seller is found by it; tipo_inscricao 1 CNPJ, 2 CPF by the number of digits) with one reinf_2055_aquisicao row per
// type of acquisition summing the invoices' totals and deductions (indopccp 'S' when the producer opted to
// contribute on payroll, fornecedor.opcao_contribuicao_folha), and one "NE" R-2055 event per line.
// Recomputation deletes the apuração's lines that belong to no event or to an unsent event (with their
// acquisitions and process rows) and those events. A producer and establishment already reported by a line in
// "A" or "P" of this apuração, or by a line of another apuração of the same competência, is not taken again.
// A type of acquisition outside 1 to 7 is refused with
//   "Nota de entrada <número>: tipo de aquisição de produção rural <tipo> inválido (deve ser de 1 a 7)."
class ProducaoRural {
public:
    static void apurar(db::Database& db, const db::ProcParams& params);
};

} // namespace kalvo::reinf
