#pragma once

#include "db/DateTime.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <optional>
#include <string>
#include <vector>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// What the event-status tiles of an apuração's closing tab show, and the rows the "consultar" link of one tile
// asks the authority about; with the tiles' own conversions between event types and their texts.
//
// Situations (qrySituacaoEvento): one row per event type that has rows, in the tiles' fixed order R1000, R1070,
// R2010, R2050, R2055, R2060, R4010, R4020, R4040, R4080, then the closings R2099 and R4099.
// - A periodic or table type counts its rows that no R-9000 excludes: autorizados ("A"), emProcessamento ("P"),
//   naoEnviados ("NE"; a row without situation counts as not sent, as everywhere in the engine); its
//   situacaoRfb is "NE" when any is not sent, else "P" when any is in processing, else "A". A type whose rows
//   are all excluded gives no row.
// - A closing gives a row only while the apuração is "FE", "EV" or "PR": its latest closing row (for R-4099
//   the latest row that closes the series, never a reopening one, as the apuração's situation reads it), with
//   that row's situation, key, protocol and transmission date; the counts are 0.
// - exibeInformacao is true when a row of that type (for R-4099 a closing row), excluded or not, is not sent
//   and carries a message in its first 100 characters: the authority's reasons to look at.
//
// Works on the database given (not owned; it must outlive this object); every method runs plain reads and
// changes nothing. An apuração that does not exist has no rows. Database failures pass unchanged.
class PainelEventos {
public:
    // One row of the situations.
    struct Situacao {
        std::string evento;       // "R1000" ... "R4099"
        std::string situacaoRfb;  // "NE", "P" or "A"
        bool exibeInformacao = false;
        std::optional<double> idReinfEvento;           // closings only
        std::optional<std::string> numeroProtocolo;    // closings only, when sent
        std::optional<db::DateTime> dataTransmissao;   // closings only, when sent
        int autorizados = 0;
        int emProcessamento = 0;
        int naoEnviados = 0;
    };

    // One event row of a type that no R-9000 excludes, with the counts of all those rows.
    struct Registro {
        double idReinfEvento = 0;
        std::optional<std::string> situacaoEvento, situacaoRfb, numeroProtocolo, numeroRecibo;
        int autorizados = 0;
        int emProcessamento = 0;
        int naoEnviados = 0;
    };

    explicit PainelEventos(db::Database& database);

    std::vector<Situacao> qrySituacaoEvento(double idApuracao);

    // The apuração's rows of the type pTipoEvento ("R2010", ...) that no R-9000 excludes, by key. An empty type
    // (the types never produced) has none.
    std::vector<Registro> qryConsultaRegistros(double idApuracao, const std::string& pTipoEvento);

    // "R1000" ... "R9000", "R1050" included; an empty text for R-2030, R-2040, R-2070 and R-3010.
    static std::string tipoEventoStr(EnumTipoEvento evento);
    // The decimal digits of the text, in order, read as a number ("R-2060", "R2060" and "2060" give teR2060);
    // a number that names no event type here (1000 and 3010 among them) gives teR1000. Throws
    // std::runtime_error "Não foi possivel converter o texto do tipo de evento" when the text has no digit or
    // more than fit a number.
    static EnumTipoEvento tipoEvento(const std::string& pEventoStr);

private:
    db::Database& db_;
};

} // namespace kalvo::reinf
