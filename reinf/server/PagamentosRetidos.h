#pragma once

#include "db/Database.h"
#include "db/ProcParams.h"

namespace kalvo::reinf {

// R-4010 (payments to individuals) and R-4020 (payments to legal entities) from the withholdings of the entry
// invoices: APURARCREDITOPESSOAFISICA and APURARCREDITOPESSOAJURIDICA (parameter p_id_reinf_apuracao).
//
// Rules:
//   - a line is one tax withheld at source on one entry invoice: a kalvo_mat.tributacao_entrada row whose tax type
//     has retencao_fonte = 1, on an invoice issued (data_emissao) in the competência by an establishment of the
//     taxpayer. R-4010 takes only income tax (tax types whose description contains "IR"): the federal
//     contributions withheld under Law 10.833/2003 apply to legal entities only;
//   - the beneficiary is an individual when the supplier's registration (kalvo_ven.entidade) says
//     tipo_entidade 'F'; a supplier without registration is an individual when its CPF/CNPJ has 11 digits;
//   - the beneficiary must be registered (kalvo_ven.entidade: its CPF/CNPJ is what the event names); a line of a
//     supplier without registration stops the computation with
//     "O fornecedor <código> não tem cadastro de entidade com CPF/CNPJ: cadastre-o antes de apurar o R-4010."
//   - the line carries the invoice's establishment, supplier, date (data_emissao), tax type and gross value
//     (the invoice total);
//   - the nature of income of a new line, in this order: the supplier's usual nature
//     (kalvo_mat.fornecedor.codigo_natureza_rendimento) when NaturezaRendimento accepts it for the line's event
//     and tax type; else the only active nature the tax type admits for the kind of beneficiary
//     (natureza_rendimentos_impostos; declarante 'A', empty or 'PF' / 'PJ'); else none, for the user. A nature,
//     closing date and remark the user gave to a line that is recomputed are kept;
//   - the amounts of a line with a nature are those NaturezaRendimento::calcular gives for it (the same the user
//     gets by choosing that nature later). A line without a nature carries the tax withheld in the pair its tax
//     type names: R-4010 rendimento_tributavel = the tax's base, valor_ir = the tax withheld; R-4020 "IR" income
//     tax, a combined type (CSLL together with Cofins or PIS/Pasep, the 4.65 % single withholding) the aggregate
//     pair, otherwise "CSLL", "COFINS", "PIS"/"PASEP" their own pair;
//   - one "NE" event per beneficiary (supplier) and establishment.
// Recomputation replaces the apuração's lines that belong to no event or to an unsent ("NE") event, and those
// events. Lines of events in "A" or "P" are never touched, and a tax of an invoice already carried by such a line
// or by a line of another apuração is not taken again.
class PagamentosRetidos {
public:
    enum class Beneficiario { PessoaFisica, PessoaJuridica };
    static void apurar(db::Database& db, const db::ProcParams& params, Beneficiario beneficiario);
};

} // namespace kalvo::reinf
