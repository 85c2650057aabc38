#pragma once
// How the events of one apuração stand at the authority, for the guidance `enviar` and `consultar` print.
#include <string>

#include "db/Database.h"
#include "db/Query.h"

namespace kalvo::cli {

struct SituacaoEventos {
    int emProcessamento = 0;      // events other than the closings still "P"
    int naoEnviados = 0;          // events other than the closings still "NE"
    int fechamentosPendentes = 0; // R-2099/R-4099 still "NE"

    // Reads the event rows of the apuração `idApuracao`; database errors pass unchanged.
    static SituacaoEventos ler(db::Database& database, double idApuracao)
    {
        SituacaoEventos s;
        db::Query q(database);
        q.setSql("SELECT tipo_evento, situacao_rfb FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id");
        q.param("id") = idApuracao;
        for (q.open(); !q.eof(); q.next()) {
            const std::string tipo = q.field("tipo_evento").asString();
            const std::string situacao = q.field("situacao_rfb").isNull() ? "NE" : q.field("situacao_rfb").asString();
            const bool fechamento = tipo == "R2099" || tipo == "R4099";
            if (fechamento && situacao == "NE")
                ++s.fechamentosPendentes;
            else if (!fechamento && situacao == "P")
                ++s.emProcessamento;
            else if (!fechamento && situacao == "NE")
                ++s.naoEnviados;
        }
        return s;
    }
};

}  // namespace kalvo::cli
