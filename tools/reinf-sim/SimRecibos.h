#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/reinf-sim/SimEstado.h"

namespace kalvo::reinf::sim {

// The authority's ledger of accepted events: one entry per event that received a receipt, in reception
// order, with its situation (active, retified, excluded), and for the periodic declarations the receipt of
// the active one of each identity (taxpayer, period, event type and the declared establishment and
// counterparts). Answers the receipt query (GET /consulta/reciboevento/...) with a retornoRecibosChaveEvento
// document and lists the entries for tests.
// Everything lives in the SimEstado, so it survives a restart when the state is kept in a file. Not
// synchronised by itself: its owner calls it under one lock. Throws what SimEstado throws.
class SimRecibos {
public:
    // The fields of a record kept as text, split at `sep` (an empty text gives one empty field).
    static std::vector<std::string> dividir(const std::string& texto, char sep);

    enum class Situacao { ativo = 1, retificado = 2, excluido = 3 };
    struct Evento {
        std::string tipo;           // "2010"
        std::string nrInsc;         // as in the event's ideContri
        std::string perApur;        // AAAA-MM; AAAA-MM-DD for R-3010; empty for the table events
        std::string identidade;     // periodic events: the declared establishment and counterparts
        std::string id;             // the event's Id
        std::string protocolo;      // the batch protocol; empty for the 1.x events
        std::string recibo;
        std::string dhRecebimento;  // AAAAMMDDHHMMSS, Brasília time
        Situacao situacao = Situacao::ativo;
    };

    explicit SimRecibos(SimEstado& estado);

    // The receipt of the active declaration of this identity, if any.
    std::optional<std::string> declaracaoAtiva(const std::string& tipo, const std::string& nrInsc,
                                               const std::string& perApur, const std::string& identidade) const;
    // Records an accepted event. `declaracao`: a periodic declaration (original or retification), which
    // becomes the active one of its identity; `reciboRetificado`: the receipt it retifies, which becomes
    // retified.
    void registrar(const Evento& e, bool declaracao, const std::string& reciboRetificado);
    // An accepted exclusion (R-9000) of `recibo`: its event becomes excluded and its identity has no active
    // declaration any more. Nothing happens for an unknown receipt.
    void excluir(const std::string& recibo);

    // `caminho`: what follows /consulta/reciboevento/ ("R2010/1/12345678/2025-07/..."). The answer document:
    // cdRetorno 1 with the matching events, 0 when none matches, 3 with an occurrence naming the wrong
    // parameter when the event type or a parameter is not valid.
    std::string consultar(const std::string& caminho) const;
    // One line per recorded event, in reception order:
    // "R2010|nrInsc|perApur|identidade|id|recibo|ativo" (or "retificado", "excluido").
    std::string listagem() const;

private:
    std::vector<Evento> eventos(const std::string& prefixo) const;
    std::optional<std::pair<std::string, Evento>> porRecibo(const std::string& recibo) const;
    void gravar(const std::string& chave, const Evento& e);

    SimEstado& estado_;
};

}  // namespace kalvo::reinf::sim
