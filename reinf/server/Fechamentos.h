#pragma once

#include "db/Database.h"
#include "db/ProcParams.h"

namespace kalvo::reinf {

// Closing and reopening of a period: GERAREVENTOR2099, GERAREVENTOR4099, GERAREVENTOR2098 and REABRIRAPURACAO.
//
// gerarR2099: the apuração's unsent R-2099 rows are replaced by one new "NE" R-2099.
// gerarR4099: the unsent R-4099 rows are replaced by one new "NE" R-4099 that references the last authorised
//   R-4099 of the apuração not yet superseded (a reopening supersedes the closing it reopens, a new closing the
//   reopening before it); the closing/reopening flag itself is chosen when the row is sent.
// gerarR2098: the unsent R-2098 rows are replaced by one new "NE" R-2098 that references the authorised R-2099 it
//   reopens (the apuração then no longer counts as closed at the tax authority); without one the row references
//   nothing.
// reabrir (apuração closed but not sent): deletes the unsent closings (R-2099, R-4099, R-2098) and the unsent
//   events produced by the closing (R-1000, R-1070, R-2050, R-2060, R-4040, R-4080), untying the R-2050, R-2060,
//   R-4040 and R-4080 lines the user typed, which stay. Events computed from their own tabs (R-2010, R-2055,
//   R-4010, R-4020) and every row in "A" or "P" are kept. Refused with
//   "A apuração tem fechamento enviado à Receita: a reabertura deve ser feita pelo envio do R-2098 e do R-4099."
//   when an R-2099 or R-4099 of the apuração is authorised or in processing and not superseded.
class Fechamentos {
public:
    static void gerarR2099(db::Database& db, const db::ProcParams& params);
    static void gerarR4099(db::Database& db, const db::ProcParams& params);
    static void gerarR2098(db::Database& db, const db::ProcParams& params);
    static void reabrir(db::Database& db, const db::ProcParams& params);
};

} // namespace kalvo::reinf
