#pragma once

#include "reinf/documents/TEventos.h"

#include <string>

namespace kalvo::reinf {

// R-4010 (evtRetPF): payments and income-tax withholdings to individuals, one event per beneficiary and
// establishment of the apuração, computed by the server package into kalvo_fis.reinf_4010.
//
// Works on TGenericReinf's attached database; statements run in whatever transaction the caller holds and
// nothing here commits. Failures (database, package, transmission) propagate as exceptions whose what() is
// the Portuguese text; Enviar stops at the failing event, events already sent keep their recorded outcome.
class TEvento4010 {
public:
    explicit TEvento4010(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // APURARCREDITOPESSOAFISICA for the apuração: leaves the "NE" R-4010 rows and their reinf_4010 lines.
    void ApurarEvento();
    // Sends every unsent R-4010 event of the apuração, one batch per event, through TTransmissor.
    void Enviar();
    // Clears the R-4010 list of pEventos and fills it with the document of event pIdEvento (supplier
    // pCodigoFornecedor). An event not found (or no longer "NE") leaves the list empty.
    void carregarDados(TEventos& pEventos, double pIdApuracao, double pCodigoFornecedor, double pIdEvento) const;
    // The same for the unsent event row pIdEvento of the apuração, its supplier taken from its lines.
    void carregarEvento(TEventos& pEventos, double pIdEvento) const;
    // GERAREVENTOEXCLUSAOR4010: the package creates the R-9000 row withdrawing authorised event pIdReinfEvento.
    void gerarEventoExclusao(double pIdReinfEvento) const;
    // True when an authorised R-4010 of the apuração exists that no other row references.
    bool EventoAutorizado() const;

    double IdEvento() const { return FIdEvento; }

private:
    std::string FNumeroProtocolo;
    double FIdReinfApuracao;
    double FIdEvento = 0;
};

} // namespace kalvo::reinf
