#pragma once

#include "db/Database.h"
#include "db/ProcParams.h"
#include "reinf/server/EventoReinf.h"

#include <string>

namespace kalvo::reinf {

// Exclusions (R-9000) of authorised events and the release of the excluded events' details.
//
// gerarExclusaoEvento(P_ID_REINF_APURACAO, P_ID_REINF_EVENTO, tipo) — GERAREVENTOEXCLUSAOR2050, R2055, R2060,
//   R4010, R4020: creates one "NE" R-9000 row pointing at that event. The event must belong to the apuração and
//   be of that type. An authorised ("A") event gets its R-9000, unless it already has a pending ("NE"/"P")
//   one, which it keeps. An unsent ("NE") event, or no event at all (null or 0, a line never computed), has
//   nothing at the tax authority to withdraw: nothing is created (the screens ask for every line of a grid).
//   Portuguese errors:
//     "Evento REINF <id> não encontrado."
//     "O evento <id> não pertence à apuração <apuração>."
//     "O evento <id> não é um evento R-2050."
//     "O evento <id> está em processamento na Receita: aguarde o retorno antes de excluí-lo."  (state "P")
//     "O evento <id> já foi excluído ou substituído."
// gerarExclusaoTipo(P_ID_REINF_APURACAO, P_TIPO_EVENTO) — GERAREVENTOEXCLUSAO: one R-9000 for every authorised
//   event of that type in the apuração that no row references yet. Only the periodic events R-2010, R-2050,
//   R-2055, R-2060, R-4010, R-4020, R-4040 and R-4080 can be withdrawn this way; any other type gives
//   "O evento <tipo> não pode ser excluído pelo R-9000.".
// liberar(P_ID_REINF_EVENTO = R-9000 row, tipo) — LIBERARR20xx/40xxEXCLUIDO except R-2010 (ServicosTomados):
//   unties the lines of the withdrawn event (reinf_2050, reinf_2055, reinf_2060, reinf_4010, reinf_4020,
//   reinf_4040, reinf_4080: id_reinf_evento becomes null). The lines typed by the user stay as they are and get
//   a new event at the next computation; the computed lines (R-2055, R-4010, R-4020) are rebuilt by it.
// validarLiberacao: the checks every release makes before touching anything; returns the withdrawn event.
//     "O evento <id> não é uma exclusão R-9000."
//     "A exclusão <id> ainda não foi autorizada pela Receita."
//     "A exclusão <id> não se refere a um evento R-2010."
// All run inside the caller's transaction (their own when the caller has none) and throw DatabaseError.
class Exclusoes {
public:
    static void gerarExclusaoEvento(db::Database& db, const db::ProcParams& params, const std::string& tipo);
    static void gerarExclusaoTipo(db::Database& db, const db::ProcParams& params);
    static void liberar(db::Database& db, const db::ProcParams& params, const std::string& tipo);
    static EventoReinf::Linha validarLiberacao(db::Database& db, double idExclusao, const std::string& tipo);
};

} // namespace kalvo::reinf
