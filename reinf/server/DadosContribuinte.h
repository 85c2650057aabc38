#pragma once

#include "db/Database.h"
#include "db/ProcParams.h"

namespace kalvo::reinf {

// R-1000, taxpayer information: GERAREVENTOR1000.
//
// An R-1000 is needed when the tax authority does not hold the taxpayer data of this apuração yet:
//   - no R-1000 of any company of the CNPJ root was ever authorised (first registration); or
//   - the reference apuração — the one of the same CNPJ root with the greatest key not above this one that has
//     an authorised R-1000 — holds other data: tax classification, ECD, payroll relief, fine-exemption
//     agreement, situation of the legal entity or contact (name, CPF, phones, e-mail), or a validity other than
//     the one the tax authority accepted with it (validade_*_autorizada, or its declared validity when none was
//     recorded); or
//   - the reference is this apuração itself and its data were changed ("Alterar dados na Receita",
//     data_alteracao) after its last authorised R-1000 was processed, or its declared validity differs from the
//     accepted one.
// Recomputation deletes the apuração's unsent R-1000 rows first and creates at most one. Nothing is created
// while an R-1000 of this apuração is still in processing ("P"). Rows in "A" or "P" are never touched.
class DadosContribuinte {
public:
    static void apurar(db::Database& db, const db::ProcParams& params);
};

} // namespace kalvo::reinf
