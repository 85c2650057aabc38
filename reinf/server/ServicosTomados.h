#pragma once

#include "db/Database.h"
#include "db/ProcParams.h"

namespace kalvo::reinf {

// R-2010, services contracted with social-security retention: APURARSERVICOSTOMADOS,
// GERAREVENTOEXCLUSAOR2010 and LIBERARR2010EXCLUIDO.
//
// apurar(P_ID_REINF_APURACAO):
//   1. Frees the unsent computation: the reinf_servicos_tomados links of the apuração's "NE" R-2010 events and
//      those events are deleted. Events in "A" or "P" and their links stay as they are.
//   2. Selects the service items of the competência: every item of an entry invoice (kalvo_mat.nota_entrada)
//      issued in the competência (data_emissao) by an establishment of the taxpayer, when the invoice has at
//      least one item bearing the INSS retention (prev_possui_contribuicao = 1). All items of such an invoice
//      are taken, so the invoice's gross value is complete. An item already linked to any event (an authorised
//      or pending event of this apuração, or any event of another apuração) is never taken again.
//   3. Creates one "NE" R-2010 event per provider (codigo_fornecedor) and invoice company (the establishment that
//      took the service), and one reinf_servicos_tomados row per item naming the apuração and that event.
//   Running it twice gives the same rows (new keys); it never touches rows in "A" or "P".
// gerarExclusao(P_ID_REINF_APURACAO): one "NE" R-9000 row for each authorised R-2010 event of the apuração
//   that no row references yet, pointing at it (id_reinf_evento_referencia). Nothing when there is none.
// liberarExcluido(P_ID_REINF_EVENTO = the authorised R-9000 row): deletes the links of the withdrawn R-2010
//   event, so its items are taken by the next computation. Errors: see Exclusoes::validarLiberacao.
class ServicosTomados {
public:
    static void apurar(db::Database& db, const db::ProcParams& params);
    static void gerarExclusao(db::Database& db, const db::ProcParams& params);
    static void liberarExcluido(db::Database& db, const db::ProcParams& params);
};

} // namespace kalvo::reinf
