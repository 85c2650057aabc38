#pragma once

#include "reinf/documents/TEventos.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <string>

namespace kalvo::reinf {

class RemessaEventos;

// R-9000 (evtExclusao): withdraws authorised events of the apuração. The exclusion rows ("R9000", "NE",
// id_reinf_evento_referencia naming the excluded row) are created by the event classes' exclusion steps; this
// class sends them and, once an exclusion is authorised, asks the package to release the excluded event's
// source lines for a new computation.
//
// Works on TGenericReinf's attached database; nothing here commits. An exclusion refused or rejected in the send
// stops enviar with "Não foi possivel realizar a exclusão do evento previamente transmitido. Segue abaixo o
// retorno da Receita." and the tax authority's messages; a failed release only writes its message on the
// R-9000 row (inside the caller's transaction it is undone to a savepoint first, so the transaction stays
// usable). Other database and transmission errors propagate.
class TEvento9000 {
public:
    explicit TEvento9000(double pIdReinfApuracao) : FIdReinfApuracao(pIdReinfApuracao) {}

    // GERAREVENTOEXCLUSAO for the apuração and the type text pTipoEvento ("R2010").
    void apurarEvento(const std::string& pTipoEvento);
    // Sends every pending R-9000 of the apuração (the release step of each runs when it is authorised, now or
    // by a later consultation). An exclusion the authority refused or rejected stops here with its reasons;
    // one received and still in processing is not an error.
    void enviar();
    // The same within an operation's sending (its progress, cancellation and outcomes).
    void enviar(RemessaEventos& pRemessa);
    // Clears the R-9000 list of pEventos and fills it from the pending exclusion row vIdEvento; generation
    // of the model then signs and validates the document at once. Left empty when the row is not a pending
    // R-9000.
    void carregarDados(TEventos& pEventos, double vIdEvento) const;
    // Runs the release procedure for an authorised exclusion of the excluded type pTipoExcluido; types without
    // one do nothing. A failure is recorded in the R-9000 row's mensagem, never thrown.
    void liberarExcluido(EnumTipoEvento pTipoExcluido, double pIdEvento) const;

    double IdEvento() const { return FIdEvento; }
    int Status() const { return FStatus; }

private:
    double FIdEvento = 0;
    double FIdReinfApuracao;
    int FStatus = -1;
};

} // namespace kalvo::reinf
