#pragma once

#include "db/DateTime.h"

#include <optional>
#include <string>
#include <vector>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// The authorisation protocols of one apuração, as its protocol report lists them: the event rows authorised by
// the Receita ("A") that carry a protocol number and that no other row references (neither corrected nor
// excluded), in six blocks:
//  1 R-1000  only the latest one (highest transmission date among the authorised R-1000 rows with a protocol);
//  2 R-1070  one line per process, documento "Nº Processo: <número do processo>";
//  3 R-2010  one line per supplier, documento "Cnpj: <CNPJ do fornecedor formatado>";
//  4 R-2050  documento "Cnpj: <CNPJ do estabelecimento formatado>";
//  5 R-2060  the same;
//  6 R-2099  only the latest one (highest transmission date among the authorised R-2099 rows).
// Rows come ordered by block, then transmission date (then key). The protocols of R-2055 and of the R-4000 series
// are not listed. The transmitting user of every line is the apuração's (usuario_transmissao), not the event's.
//
// Works on the database given (not owned; it must outlive this object) with plain reads; the formatted CNPJ comes
// from the SQL functions so_cnpj and formata_cnpj of the server package, which must be available on the
// connection (registered on SQLite, created by the schema scripts on PostgreSQL). An unknown apuração gives no rows.
// Database failures pass unchanged (db::DatabaseError).
class ProtocolosApuracao {
public:
    struct Linha {
        int ordem = 0;  // the block, 1 to 6
        double idEvento = 0;
        std::string tipoEvento;  // "R1000", "R1070", "R2010", "R2050", "R2060", "R2099"
        std::optional<std::string> documento;  // none for R-1000 and R-2099
        std::string numeroProtocolo;
        std::optional<db::DateTime> dataTransmissao;
        std::optional<std::string> usuarioTransmissao;
    };

    struct Protocolos {
        std::string usuarioEmissao;  // the database user of the session that reads them
        std::vector<Linha> linhas;
    };

    explicit ProtocolosApuracao(db::Database& database);

    Protocolos consultar(double idApuracao);

private:
    db::Database& db_;
};

} // namespace kalvo::reinf
