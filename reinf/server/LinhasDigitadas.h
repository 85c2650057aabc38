#pragma once

#include "db/Database.h"
#include "db/ProcParams.h"

namespace kalvo::reinf {

// Events from the lines the user types on the apuração (R-2050, R-2060, R-4040, R-4080): GERAREVENTOR2050,
// GERAREVENTOR2060, GERAREVENTOR4040 and GERAREVENTOR4080.
//
// The lines of the apuração that belong to no event or to an unsent ("NE") event get new "NE" events:
//   R-2050: one event per reinf_2050 line (one establishment each);
//   R-2060: one event per reinf_2060 line;
//   R-4040: one event per establishment (codigo_empresa) of the reinf_4040 lines;
//   R-4080: one event per paying source (id_entidade_fonte_pagadora) of the reinf_4080 lines.
// The previous unsent events of the family are deleted; lines of events in "A" or "P" keep their event. The
// lines are never changed otherwise. A line whose company is not an establishment of the taxpayer (another
// CNPJ root) is refused, before anything changes, with
//   "A empresa <código> informada nas linhas do R-2050 não é estabelecimento do contribuinte da apuração."
class LinhasDigitadas {
public:
    enum class Familia { R2050, R2060, R4040, R4080 };
    static void gerarEventos(db::Database& db, const db::ProcParams& params, Familia familia);
};

} // namespace kalvo::reinf
