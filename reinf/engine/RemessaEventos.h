#pragma once

#include "reinf/documents/TEventos.h"
#include "reinf/engine/ResultadoTransmissao.h"
#include "reinf/engine/U_ReinfConstants.h"

#include <functional>
#include <string>
#include <vector>

namespace kalvo::reinf {

// The sending of an apuração's event rows through TTransmissor: the one loop every family goes through. A
// family's pending rows go in batches of up to TTransmissor::eventosPorLote rows, in key order (the apuração's
// rows are all of its company's taxpayer); a single row (a closing) goes in a batch of its own. Reports progress
// before each event, stops between batches when asked, and keeps every outcome, one per row.
//
// Works on TGenericReinf's database and the transmitter as configured by the caller; starts no transaction (the
// transmitter commits each batch's attempts and outcomes together). Errors of the transmitter (ErroReinf) and
// of the database propagate from the batch that failed (a document that cannot be signed stops its batch before
// it is sent); rows sent before keep their recorded outcome.
class RemessaEventos {
public:
    struct Andamento {
        // Called before each event: n of m, and the family ("R-2010").
        std::function<void(int atual, int total, const std::string& rotulo)> progresso;
        // Asked before each batch: true stops the operation there.
        std::function<bool()> cancelar;
    };
    using Carregador = std::function<void(TEventos& eventos, double idEvento)>;

    explicit RemessaEventos(double pIdApuracao, Andamento pAndamento = {}, bool pReenviarRejeitados = false);

    // The apuração's rows of that type in "NE" with no attempt in flight, in key order.
    std::vector<double> pendentes(EnumTipoEvento pTipo) const;
    // The rows of the apuração with an attempt in flight (a send whose answer never came).
    std::vector<double> tentativasPendentes() const;
    // How many events the whole operation expects (the m of the progress); counted up as events go otherwise.
    void definirPrevistos(int pTotal) { previstos_ = pTotal; }

    // Sends every pending row of the type in batches; false when the operation was cancelled before one of them.
    bool enviarPendentes(EnumTipoEvento pTipo, const Carregador& pCarregar);
    // Sends the row in a batch of its own: empties the model, loads it, transmits; the outcome is kept and
    // returned. False from `continuar()` first means cancelled.
    ResultadoTransmissao enviar(EnumTipoEvento pTipo, double pIdEvento, const Carregador& pCarregar);
    // Reports progress for the next event and asks whether to go on (false: cancelled).
    bool continuar(EnumTipoEvento pTipo);
    // Keeps an outcome obtained elsewhere (a consultation, a recovery) with the others.
    void guardar(ResultadoTransmissao pResultado);

    bool cancelada() const { return cancelada_; }
    const std::vector<ResultadoTransmissao>& resultados() const { return resultados_; }

private:
    // Whether the user asked to stop (remembered).
    bool interromper();
    // Reports progress for the next event.
    void avancar(EnumTipoEvento pTipo);

    double idApuracao_;
    Andamento andamento_;
    bool reenviarRejeitados_;
    int previstos_ = 0;
    int atual_ = 0;
    bool cancelada_ = false;
    std::vector<ResultadoTransmissao> resultados_;
};

}  // namespace kalvo::reinf
