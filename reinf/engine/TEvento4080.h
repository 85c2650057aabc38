#pragma once

#include "reinf/documents/TEventos.h"

#include <string>

namespace kalvo::reinf {

// R-4080 (evtRetRec): income tax withheld on amounts the taxpayer received, one event per paying source of the
// apuração, from the lines the user typed into kalvo_fis.reinf_4080. Authorised R-4080 events are not
// withdrawn by this module.
//
// Works on TGenericReinf's attached database; statements run in whatever transaction the caller holds and
// nothing here commits. Failures propagate as exceptions whose what() is the Portuguese text; Enviar stops at
// the failing event.
class TEvento4080 {
public:
    explicit TEvento4080(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // GERAREVENTOR4080: turns the apuração's lines into "NE" R-4080 rows, one per paying source.
    void ApurarEvento();
    // Sends every unsent R-4080 event of the apuração, one batch per event (per paying source), through TTransmissor.
    void Enviar();
    // Clears the R-4080 list of pEventos and fills it with the document of paying source pIdEntidade (its
    // kalvo_ven.entidade key): one ideRend per unsent receipt, in date order. None leaves the list empty.
    void carregarDados(TEventos& pEventos, double pIdApuracao, double pIdEntidade) const;
    // The same for the unsent event row pIdEvento of the apuração, its paying source taken from its lines; the list
    // stays empty when pIdEvento is not an unsent R-4080 with lines.
    void carregarEvento(TEventos& pEventos, double pIdEvento) const;

    double IdEvento() const { return FIdEvento; }

private:
    std::string FNumeroProtocolo;
    double FIdReinfApuracao;
    double FIdEvento = 0;
};

} // namespace kalvo::reinf
