#pragma once

#include "db/Query.h"
#include "reinf/documents/TEventos.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <functional>
#include <string>

namespace kalvo::reinf {

// What R-4010 and R-4020 share: both keep one event per beneficiary and establishment over a line table
// (kalvo_fis.reinf_4010 or reinf_4020) with the same keys, and load it as a header row, its natures of income
// and the payments of each nature. The event class gives the columns of its payments and fills its own model
// in the steps of the walk.
//
// Statements run on TGenericReinf's database in the caller's transaction; database and transmission errors
// propagate with their Portuguese text.
class LeitorRetencao {
public:
    // Steps of the walk over one event, each given the current row.
    struct Passos {
        std::function<void(const db::Query&)> evento;        // first header row: the common header
        std::function<void(const db::Query&)> beneficiario;  // every header row: establishment and beneficiary
        std::function<void(const db::Query&)> natureza;      // every nature of income of the event
        std::function<void(const db::Query&)> pagamento;     // every payment of the current nature
    };

    // tipo is teR4010 or teR4020 (its line table is kalvo_fis.reinf_<number>); colunasPagamento is the rest of
    // the payment select-list after the line's identification columns.
    LeitorRetencao(EnumTipoEvento tipo, std::string colunasPagamento);

    // Walks the unsent event pIdEvento of supplier pCodigoFornecedor in the apuração; false (no step called)
    // when no such unsent event exists.
    bool percorrer(double pIdApuracao, double pCodigoFornecedor, double pIdEvento, const Passos& passos) const;
    // The supplier of the lines of event row pIdEvento (the smallest one when several), or 0 when it has none.
    double fornecedorDoEvento(double pIdEvento) const;

private:
    EnumTipoEvento tipo_;
    std::string tabela_;
    std::string cabecalho_;
    std::string naturezas_;
    std::string pagamentos_;
};

} // namespace kalvo::reinf
