#pragma once

#include "db/DateTime.h"

#include <string>
#include <vector>

namespace kalvo::reinf {

// What the authority said of one event row, as the transmitter read it from the answer to a send, a
// consultation by protocol or a receipt query. A value: the register writes it into reinf_evento in one place
// (RegistroResultado) and the faces show it.
struct ResultadoTransmissao {
    enum class Desfecho {
        SemResposta,      // nothing to record: nothing was sent, or the answer says nothing of the row
        Autorizado,       // "A", with its receipt
        Rejeitado,        // the authority processed the event and refused it: "NE" with its reasons
        EmProcessamento,  // "P", with the batch protocol
        Recusado,         // the batch was refused at reception (no protocol): "NE" with the refusal's reasons
        NaoRecebido,      // a send whose answer never came did not reach the authority: "NE", to be sent again
        RejeicaoMantida,  // not sent again: the authority rejected this same document before (nothing written)
    };
    struct Mensagem {
        std::string codigo;
        std::string descricao;
        std::string local;
    };

    double idEvento = 0;
    std::string tipoEvento;  // "R2010"
    Desfecho desfecho = Desfecho::SemResposta;
    std::string protocolo;
    std::string recibo;
    std::vector<Mensagem> mensagens;
    std::string xmlEnviado;
    std::string xmlRetorno;
    db::DateTime dataProcessamento{};

    // The row's situacao_rfb for this outcome ("A", "NE", "P"); empty when nothing is written.
    std::string situacao() const;
    // The status of the ERP's interface: -1 no answer, 0 authorised, 1 rejected or refused, 2 in processing.
    int status() const;
    // One line per message, "codigo - descricao" and the location after a blank when there is one, joined by
    // carriage returns (the form kept in reinf_evento.mensagem).
    std::string textoMensagens() const;
};

}  // namespace kalvo::reinf
