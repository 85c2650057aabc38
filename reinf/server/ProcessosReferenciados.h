#pragma once

#include "db/Database.h"
#include "db/ProcParams.h"

namespace kalvo::reinf {

// R-1070, processes: APURARPROCESSOSJUDICIAIS.
//
// The suspensions the apuração cites are those named by the process rows of its lines: the
// item_entrada_processo rows of the service items linked to it (R-2010) and the reinf_2050_processo,
// reinf_2055_processo and reinf_2060_processo rows of its R-2050, R-2055 and R-2060 lines. For each cited
// suspension:
//   - already registered, unchanged: nothing. "Registered" means an authorised R-1070 of any apuração of the same
//     CNPJ root names the suspension; "unchanged" means the process and suspension data (type, number,
//     validity, authorship, court, suspension code, indicator, decision date, deposit) equal the data recorded
//     with the latest such registration (reinf_apuracao_processo.assinatura);
//   - a registration still in processing ("P"): nothing, the answer is awaited;
//   - otherwise one "NE" R-1070 row and its reinf_apuracao_processo row with the data recorded, operation 'A'
//     (alteration) when the process already has an authorised registration, 'I' (inclusion) when not.
// Recomputation deletes the apuração's unsent R-1070 rows and their reinf_apuracao_processo rows first.
class ProcessosReferenciados {
public:
    static void apurar(db::Database& db, const db::ProcParams& params);
};

} // namespace kalvo::reinf
