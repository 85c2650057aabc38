#pragma once

#include "db/Database.h"

#include <string>

namespace kalvo::reinf {

// The nature of income (natureza de rendimento) of one R-4010 or R-4020 line: whether a code may go on the line,
// the amounts the line carries for it, and the change of a line's nature. The computation of the lines
// (PagamentosRetidos), the command line and the DIRF tab all go through this class, so that a line shows the same
// amounts whoever gave it its nature.
//
// Checks of a code for a line of tax type T (recusa):
//   - an active nature of kalvo_fis.natureza_rendimentos with that code, else
//     "Código Natureza Rendimento <código> inválido ou não cadastrado.";
//   - admitted for T (natureza_rendimentos_impostos), unless it is 12052;
//   - R-4010: not declared for legal entities ('PJ'), unless it is 12052; R-4020: not declared for individuals
//     ('PF'), 12052 included. The last two refusals say "Natureza não permitida para o Imposto <tipo>!".
// Amounts for a nature (calcular):
//   - R-4010: the income-tax tax of the invoice that the nature's tax list (tributo) names, else the invoice's
//     income-tax tax of a type linked to the nature, else 0. When several of the invoice's taxes qualify, the one
//     of the line's own tax type wins (an invoice never carries one withholding on two lines).
//   - R-4020: the invoice's tax of the line's own type, when the nature admits that type, placed by the flags of
//     the type's description: "IR" income tax; "IVA" (or "AGREG" in the nature's tax list) the aggregate pair
//     only when the type is a combined one (CSLL with Cofins or PIS/Pasep), whose separate pairs stay 0;
//     "CSLL", "COFINS", "PIS"/"PASEP" their own pair. Anything else: 0.
// The object keeps a reference to the database; every failure is a db::DatabaseError whose what() is the user's
// Portuguese text.
class NaturezaRendimento {
public:
    enum class Evento { R4010, R4020 };

    // The computed amounts of a line. R-4010 uses rendimentoTributavel and valorIr only.
    struct Valores {
        double rendimentoTributavel = 0;
        double baseIr = 0, valorIr = 0;
        double baseAgregado = 0, valorAgregado = 0;
        double baseCsll = 0, valorCsll = 0;
        double baseCofins = 0, valorCofins = 0;
        double basePisPasep = 0, valorPisPasep = 0;
        bool operator==(const Valores&) const = default;
    };

    explicit NaturezaRendimento(db::Database& db);

    // Why `codigo` cannot go on a line of this event and tax type; empty when it can.
    std::string recusa(Evento evento, const std::string& codigo, double tipoImposto) const;

    Valores calcularRendimentoR4010(const std::string& codigo, double notaEntrada, double tipoImposto) const;
    Valores calcularRetencoesR4020(const std::string& codigo, double notaEntrada, double tipoImposto) const;
    Valores calcular(Evento evento, const std::string& codigo, double notaEntrada, double tipoImposto) const;

    // Gives the line `idLinha` (id_reinf_4010 / id_reinf_4020) the nature `codigo` and writes the amounts
    // calcular() gives for it, in one transaction (joined to the caller's when one is active). An empty (or blank)
    // code clears the nature and zeroes the computed amounts. Refused, with nothing written: a line that does not
    // exist, a line of an event already sent (authorised or in processing), a line of an apuração that is not
    // open, a closing date (data_encerramento) after the apuração's month, and a code recusa() refuses.
    void definir(Evento evento, double idLinha, const std::string& codigo);

    static const char* tabela(Evento evento);  // "kalvo_fis.reinf_4010" / "kalvo_fis.reinf_4020"

private:
    db::Database& db_;
};

} // namespace kalvo::reinf
