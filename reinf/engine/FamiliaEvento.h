#pragma once

#include "reinf/documents/TEventos.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <vector>

namespace kalvo::reinf {

class TReinfApuracao;

// One EFD-Reinf event family as the engine drives it. The table of families (familiasEvento) is the one place
// that says, per type, how it is computed, how the document of one of its rows is loaded and when it goes:
// computation, sending, exclusion and the signed document of a row all read it.
struct FamiliaEvento {
    enum class Papel {
        Tabela,      // R-1000, R-1070: sent first
        Periodico,   // R-2010 ... R-4080: sent after the table events, before the closings
        Fechamento,  // R-2099, R-4099: sent last, once every event before them is authorised
        Reabertura,  // R-2098 (and the reopening R-4099): sent by a reopening only
        Exclusao,    // R-9000: sent by an exclusion only
    };
    // Where a family's rows come from.
    enum class Origem {
        DocumentosErp,  // computed from the ERP's documents on the user's request (R-2010, R-2055, R-4010, R-4020)
        Fechamento,     // computed when the apuração is closed
        Outra,          // reopening and exclusion rows, computed by those operations
    };

    EnumTipoEvento tipo;
    const char* rotulo;  // "R-2010"
    Papel papel;
    Origem origem;
    // The facade's computation of the family; nullptr when another operation computes it.
    void (TReinfApuracao::*apurar)();
    // Loads the document of the pending row idEvento into the model (the model stays empty when the row is not
    // a pending row of that family with data).
    void (*carregar)(TReinfApuracao& reinf, TEventos& eventos, double idEvento);
    // The exclusion step that prepares the R-9000 of an authorised row (nullptr: not excluded by the module).
    void (*prepararExclusao)(TReinfApuracao& reinf, double idEvento);
};

// Every family the module sends, in the order they go: table events, periodic events in their fixed order,
// the closings R-2099 then R-4099, then the reopening R-2098 and the exclusion R-9000.
const std::vector<FamiliaEvento>& familiasEvento();
// The family of a type; throws a Portuguese error for a type the module does not send.
const FamiliaEvento& familiaEvento(EnumTipoEvento tipo);
// The families computed when an apuração is closed, in the order they are computed.
const std::vector<EnumTipoEvento>& familiasDoFechamento();

}  // namespace kalvo::reinf
