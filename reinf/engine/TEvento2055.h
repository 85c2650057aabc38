#pragma once

#include "db/Value.h"
#include "reinf/documents/TEventos.h"

namespace kalvo::reinf {

// R-2055, acquisition of rural production: computes the apuração's reinf_2055 figures and R-2055 rows
// through the server package, turns each producer and acquiring establishment (reinf_2055 row) of an unsent
// event into one evtAqProd document with its acquisitions and processes, transmits it, and asks the package
// for the exclusion of one authorised event.
//
// Works on TGenericReinf's database and TTransmissor's model; starts, commits and rolls back no transaction.
// Failures propagate as exceptions with the Portuguese text; rows already sent keep their outcome.
class TEvento2055 {
public:
    explicit TEvento2055(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // Runs KALVO_FIS.PKG_REINF_APURACAO.APURARPRODUCAORURAL for the apuração.
    void apurarEvento();
    // For each reinf_2055 row of an unsent R-2055 event of the apuração: empties the model, keeps the event key in
    // IdEvento, loads the row and transmits it under that key. The return code is not examined.
    void enviar();
    // Clears the model's R-2055 list and adds the document of the reinf_2055 row pIdReinf2055 (a document with
    // empty values when the row does not belong to an unsent event).
    void carregarDados(TEventos& pEventos, double pIdReinf2055);
    // Clears the model's R-2055 list and adds the document enviar builds for the unsent event row pIdEvento (from
    // its reinf_2055 row); the list stays empty when pIdEvento is not an unsent R-2055 with a reinf_2055 row.
    void carregarEvento(TEventos& pEventos, double pIdEvento);
    // Runs KALVO_FIS.PKG_REINF_APURACAO.GERAREVENTOEXCLUSAOR2055 for the authorised event pIdReinfEvento of the
    // apuração: the R-9000 row that withdraws it, for TEvento9000::enviar to transmit.
    void gerarEventoExclusao(double pIdReinfEvento);

    // The key of the event being sent by enviar (null before the first one).
    const db::Value& IdEvento() const { return FIdEvento; }

private:
    db::Value FNumeroProtocolo;
    double FIdReinfApuracao;
    db::Value FIdEvento;
};

} // namespace kalvo::reinf
