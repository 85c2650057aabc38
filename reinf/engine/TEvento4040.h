#pragma once

#include "reinf/documents/TEventos.h"

#include <string>

namespace kalvo::reinf {

// R-4040 (evtBenefNId): payments to beneficiaries that are not identified, one event per establishment of the
// apuração, from the lines the user typed into kalvo_fis.reinf_4040. Authorised R-4040 events are not
// withdrawn by this module.
//
// Works on TGenericReinf's attached database; statements run in whatever transaction the caller holds and
// nothing here commits. Failures propagate as exceptions whose what() is the Portuguese text; Enviar stops at
// the failing event.
class TEvento4040 {
public:
    explicit TEvento4040(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // GERAREVENTOR4040: turns the apuração's lines into "NE" R-4040 rows, one per establishment.
    void ApurarEvento();
    // Sends every unsent R-4040 event of the apuração, one batch per event, through TTransmissor.
    void Enviar();
    // Clears the R-4040 list of pEventos and fills it with the document of establishment pCodigoEmpresa: one
    // ideNat per unsent payment line, in date order. No unsent event for it leaves the list empty.
    void carregarDados(TEventos& pEventos, double pIdApuracao, double pCodigoEmpresa) const;
    // The same for the unsent event row pIdEvento of the apuração, its establishment taken from its lines; the list
    // stays empty when pIdEvento is not an unsent R-4040 with lines.
    void carregarEvento(TEventos& pEventos, double pIdEvento) const;

    double IdEvento() const { return FIdEvento; }

private:
    std::string FNumeroProtocolo;
    double FIdReinfApuracao;
    double FIdEvento = 0;
};

} // namespace kalvo::reinf
