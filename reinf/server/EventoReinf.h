#pragma once

#include "db/Database.h"
#include "db/Value.h"

#include <string>
#include <vector>

namespace kalvo::reinf {

// The event rows (kalvo_fis.reinf_evento) the package writes and inspects.
//
// States of situacao_rfb: "NE" not sent or rejected, "P" in processing, "A" authorised. The package only ever
// creates rows in "NE" (situacao_evento "N") and only ever deletes rows in "NE"; rows in "A" or "P" are left
// as they are. An authorised row that another row references (id_reinf_evento_referencia) is superseded.
// Every member throws kalvo::db::DatabaseError on a database failure.
class EventoReinf {
public:
    struct Linha {
        double id = 0;
        double idApuracao = 0;
        std::string tipo;     // "R2010"
        std::string situacao; // "NE", "P", "A"
        double idReferencia = 0; // 0 when the row references none
    };

    // Creates one "NE" row of `tipo` for the apuração, referencing `idReferencia` when it is greater than 0;
    // the key comes from kalvo_fis.sq_reinf_evento. Returns the key.
    static double criar(db::Database& db, double idApuracao, const std::string& tipo, double idReferencia = 0);
    // Creates `quantidade` "NE" rows of `tipo` without reference in a few statements, keys taken from the same
    // sequence in one statement, ascending in creation order, and returns the keys in that order. For a
    // computation that has just deleted the apuração's unsent rows of `tipo`: throws DatabaseError when other "NE"
    // rows of `tipo` are there.
    static std::vector<double> criarVarios(db::Database& db, double idApuracao, const std::string& tipo,
                                           std::size_t quantidade);

    // Deletes the apuração's "NE" rows of `tipo`. The caller first unlinks or deletes their detail rows.
    static void excluirNaoEnviados(db::Database& db, double idApuracao, const std::string& tipo);

    // The row with that key; throws "Evento REINF <id> não encontrado." when there is none.
    static Linha carregar(db::Database& db, double idEvento);

    // Authorised rows of `tipo` in the apuração that no row references yet, in key order.
    static std::vector<double> autorizadosSemReferencia(db::Database& db, double idApuracao, const std::string& tipo);

    // "R2010" for "R-2010", "r2010" or "2010"; empty when the text has no digits.
    static std::string normalizarTipo(const std::string& tipo);
    // "R-2010" for "R2010", as the messages name an event type.
    static std::string tipoLegivel(const std::string& tipo);
};

} // namespace kalvo::reinf
