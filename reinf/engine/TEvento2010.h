#pragma once

#include "db/Value.h"
#include "reinf/documents/TEventos.h"

namespace kalvo::reinf {

// R-2010, services contracted with social-security retention: computes the apuração's service items through
// the server package (reinf_servicos_tomados links each item to its R-2010 event), turns the unsent events of
// one provider and one invoice company into evtServTom documents with their invoices, service types and
// processes, transmits them one batch per provider and company, and asks the package for the exclusion of the
// authorised events when the period must be sent again.
//
// Works on TGenericReinf's database and TTransmissor's model; starts, commits and rolls back no transaction.
// Failures propagate as exceptions with the Portuguese text; groups already sent keep their outcome.
class TEvento2010 {
public:
    explicit TEvento2010(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // Runs KALVO_FIS.PKG_REINF_APURACAO.APURARSERVICOSTOMADOS for the apuração.
    void apurarEvento();
    // For each provider and invoice company with unsent R-2010 events (ordered by provider, then company):
    // empties the model, loads that group and transmits it under the group's greatest event key.
    void enviar();
    // Clears the model's R-2010 list and adds one document per unsent R-2010 event of that provider and invoice
    // company in the apuração (none when nothing is linked).
    void carregarDados(double pCodigoFornecedor, double pIdApuracao, double pCodigoEmpresa);
    // The same, filling the given model.
    void carregarDados(TEventos& pEventos, double pCodigoFornecedor, double pIdApuracao, double pCodigoEmpresa);
    // Clears the model's R-2010 list and adds the document enviar builds for the unsent event row pIdEvento of
    // the apuração (its provider and invoice company come from the invoices of its items); the list stays empty
    // when pIdEvento is not an unsent R-2010 of the apuração with items.
    void carregarEvento(TEventos& pEventos, double pIdEvento);
    // Runs KALVO_FIS.PKG_REINF_APURACAO.GERAREVENTOEXCLUSAOR2010: R-9000 rows for the apuração's authorised
    // R-2010 events, for TEvento9000::enviar to transmit.
    void gerarEventoExclusao();

    // True when the apuração has an authorised R-2010 event that no other row references.
    bool EventoAutorizado() const;
    const db::Value& IdEvento() const { return FIdEvento; }

private:
    // carregarDados, narrowed to event pIdEvento when it is not null.
    void carregar(TEventos& pEventos, double pCodigoFornecedor, double pIdApuracao, double pCodigoEmpresa,
                  const db::Value& pIdEvento);

    db::Value FNumeroProtocolo;
    double FIdReinfApuracao;
    db::Value FIdEvento;
};

} // namespace kalvo::reinf
