#pragma once

#include "reinf/documents/TEventos.h"

#include <string>

namespace kalvo::reinf {

// R-4020 (evtRetPJ): payments to legal entities with the income tax and federal contributions withheld, one
// event per beneficiary and establishment of the apuração, computed by the server package into kalvo_fis.reinf_4020.
//
// Works on TGenericReinf's attached database; statements run in whatever transaction the caller holds and
// nothing here commits. Failures (database, package, transmission) propagate as exceptions whose what() is
// the Portuguese text; Enviar stops at the failing event, events already sent keep their recorded outcome.
class TEvento4020 {
public:
    explicit TEvento4020(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // APURARCREDITOPESSOAJURIDICA for the apuração: leaves the "NE" R-4020 rows and their reinf_4020 lines.
    void ApurarEvento();
    // Sends every unsent R-4020 event of the apuração, one batch per event in supplier order, through TTransmissor.
    void Enviar();
    // Clears the R-4020 list of pEventos and fills it with the document of event pIdEvento (supplier
    // pCodigoFornecedor). An event not found (or no longer "NE") leaves the list empty.
    void carregarDados(TEventos& pEventos, double pIdApuracao, double pCodigoFornecedor, double pIdEvento) const;
    // The same for the unsent event row pIdEvento of the apuração, its supplier taken from its lines.
    void carregarEvento(TEventos& pEventos, double pIdEvento) const;
    // GERAREVENTOEXCLUSAOR4020: the package creates the R-9000 row withdrawing authorised event pIdReinfEvento.
    void gerarEventoExclusao(double pIdReinfEvento) const;
    // True when an authorised R-4020 of the apuração exists that no other row references.
    bool EventoAutorizado() const;

    double IdEvento() const { return FIdEvento; }

private:
    std::string FNumeroProtocolo;
    double FIdReinfApuracao;
    double FIdEvento = 0;
};

} // namespace kalvo::reinf
