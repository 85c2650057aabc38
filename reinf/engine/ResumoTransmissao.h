#pragma once

#include "reinf/engine/ResultadoTransmissao.h"

#include <string>
#include <vector>

namespace kalvo::reinf {

// What one operation with the authority (a send, a consultation, a reopening, an exclusion) did to an
// apuração: every outcome in the order it came, the service's notices, whether the user cancelled it, and the
// apuração's situation before and after. The faces show it; nothing in it needs reading back from the rows.
struct ResumoTransmissao {
    std::vector<ResultadoTransmissao> resultados;
    std::vector<std::string> avisos;
    bool cancelada = false;
    std::string situacaoAnterior;
    std::string situacao;
    // The closings' combined result after the operation: -1 no closing answered yet, 0 both authorised ("EV"),
    // 1 a closing rejected or not sent, 2 a closing in processing.
    int resultado = -1;

    // The outcomes of that kind.
    std::vector<ResultadoTransmissao> com(ResultadoTransmissao::Desfecho pDesfecho) const
    {
        std::vector<ResultadoTransmissao> r;
        for (const auto& x : resultados)
            if (x.desfecho == pDesfecho)
                r.push_back(x);
        return r;
    }
};

}  // namespace kalvo::reinf
