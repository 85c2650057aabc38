#pragma once

#include "db/Value.h"
#include "reinf/documents/TEventos.h"

namespace kalvo::reinf {

// R-1070, administrative and judicial processes: computes the apuração's R-1070 rows through the server
// package (each names, in reinf_apuracao_processo, one process suspension and whether it is an inclusion or an
// alteration), turns each unsent row into one evtTabProcesso document and transmits it. No exclusion.
//
// Works on TGenericReinf's database and TTransmissor's model; starts, commits and rolls back no transaction.
// Failures propagate as exceptions with the Portuguese text.
class TEvento1070 {
public:
    explicit TEvento1070(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // Runs KALVO_FIS.PKG_REINF_APURACAO.APURARPROCESSOSJUDICIAIS for the apuração.
    void apurarEvento();
    // Loads and transmits every unsent R-1070 row, one batch per row, in ascending key order; the return code
    // is not examined (a rejected row stays "NE" and is sent again next time).
    void enviar();
    // Clears the model's R-1070 list and adds the document of the unsent R-1070 row pIdEvento, with exactly one
    // suspension (a document with empty values when the row has no process).
    void carregarDados(TEventos& pEventos, double pIdEvento);

    const db::Value& IdEvento() const { return FIdEvento; }

private:
    db::Value FNumeroProtocolo;
    db::Value FIdEvento;
    double FIdReinfApuracao;
};

} // namespace kalvo::reinf
