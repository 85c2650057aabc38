#pragma once

#include "db/Value.h"
#include "reinf/documents/TEventos.h"

#include <optional>
#include <string>

namespace kalvo::reinf {

// R-1000, taxpayer information: computes the apuração's R-1000 rows through the server package, turns each
// unsent row into one evtInfoContri document and transmits it; once the tax authority has authorised it,
// whether in the answer to the send or in a later consultation of its protocol, records on the apuração the
// validity that is now on file (validade_*_autorizada), which later apurações of the same CNPJ root compare
// against to choose the periods they name.
//
// Works on TGenericReinf's database and TTransmissor's model; starts, commits and rolls back no transaction.
// Failures (database, signing, transport) propagate as exceptions with the Portuguese text; rows already sent
// keep the outcome the transmitter recorded.
class TEvento1000 {
public:
    explicit TEvento1000(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // Runs KALVO_FIS.PKG_REINF_APURACAO.GERAREVENTOR1000 for the apuração.
    void apurarEvento();
    // Loads and transmits every unsent R-1000 row of the apuração, one batch per row, in ascending key order.
    // The transmitter must have been configured for the apuração.
    void enviar();
    // Clears the model's R-1000 list and adds the document of the unsent R-1000 row pIdEvento (a document with
    // empty values when the row is not an unsent R-1000).
    void carregarDados(TEventos& pEventos, double pIdEvento);

    // The one place where an authorised R-1000 records its validity, after the send and after a consultation:
    // when pIdEvento is an R-1000 row of this apuração now authorised ("A"), stores the apuração's declared
    // validity as the authorised one and returns true; any other row (another type or apuração, not
    // authorised, missing) changes nothing and returns false.
    bool registrarValidadeSeAutorizado(double pIdEvento);

    const db::Value& IdEvento() const { return FIdEvento; }

private:
    // Records the accepted validity on the apuração; dataFinal absent stores NULL.
    void atualizarValidadeAutorizada(const db::DateTime& dataInicial, const std::optional<db::DateTime>& dataFinal);

    db::Value FNumeroProtocolo;
    db::Value FIdEvento;
    double FIdReinfApuracao;
};

} // namespace kalvo::reinf
