#pragma once

#include "reinf/documents/TEventos.h"

namespace kalvo::reinf {

class RemessaEventos;

// R-2098 (evtReabreEvPer): reopening of the R-2000 series of the apuração's period.
//
// Works on TGenericReinf's attached database; nothing here commits. Database, package and transmission
// errors propagate as exceptions with the Portuguese text; enviar stops at the failing row.
class TEvento2098 {
public:
    explicit TEvento2098(double pIdApuracaoReinf) : FIdReinfApuracao(pIdApuracaoReinf) {}

    // GERAREVENTOR2098: leaves the apuração's pending ("NE") R-2098 row.
    void apurarEvento();
    // Sends every pending R-2098 row of the apuração in turn (no guard); Status is the last send's result,
    // -1 when there was none.
    void enviar();
    // The same within an operation's sending (its progress, cancellation and outcomes).
    void enviar(RemessaEventos& pRemessa);
    // Clears the R-2098 list of pEventos and fills it from the pending row pIdEvento (left empty when the row
    // is not an R-2098 in "NE").
    void carregarDados(TEventos& pEventos, double pIdEvento) const;

    int Status() const { return FStatus; }

private:
    double FIdEvento = 0;
    double FIdReinfApuracao;
    int FStatus = -1;
};

} // namespace kalvo::reinf
