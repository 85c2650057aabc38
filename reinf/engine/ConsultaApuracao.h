#pragma once

#include "reinf/server/NaturezaRendimento.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// Read-only views of one apuração for review: its event rows with their state at the tax authority, its R-4010
// and R-4020 lines with their nature of income and amounts, the count of its event rows per type, one event row's
// sent document, and the nature of income a line holds.
//
// Works on the database given (not owned; it must outlive this object); every method runs plain reads and
// changes nothing. An unknown apuração throws "Apuração <id> não encontrada.", an unknown event
// "Evento <id> não encontrado." (std::runtime_error); database failures pass unchanged.
class ConsultaApuracao {
public:
    // One row of kalvo_fis.reinf_evento; nullopt for null columns.
    struct Evento {
        double id = 0;
        std::string tipo;  // "R1000" ... "R9000"
        std::optional<std::string> situacaoRfb, protocolo, recibo, mensagem, referencia;
    };

    // One R-4010 or R-4020 line with its supplier, tax, invoice, nature of income and amounts.
    struct Linha {
        double id = 0;
        std::optional<double> idEvento;           // the event row it belongs to, if any
        std::optional<std::string> situacaoRfb;   // that event's state
        double fornecedor = 0;
        std::string razaoSocial;
        double codigoTipoImposto = 0;
        std::string imposto;
        std::string nota;
        std::optional<std::string> natureza, descricaoNatureza;
        std::vector<double> valores;  // in the order of colunasDeValor(evento)
    };

    // The event rows of one type: how many, and how many in each situacao_rfb ("NE", "P", "A").
    struct Contagem {
        int total = 0;
        std::map<std::string, int> porSituacao;
    };

    // What the sent or to-be-sent document of an event row depends on.
    struct DocumentoEvento {
        double idApuracao = 0;
        std::string xmlEnvio;  // the stored batch; empty while the row has not been sent
    };

    explicit ConsultaApuracao(db::Database& database);

    // The apuração's event rows, by key.
    std::vector<Evento> eventos(double idApuracao);

    // The apuração's lines of one event, by supplier, date and key.
    std::vector<Linha> linhas(double idApuracao, NaturezaRendimento::Evento evento);

    // Event type ("R2010", ...) -> its rows in the apuração; every type in `tipos` is present (0 when none).
    std::map<std::string, Contagem> contagemPorTipo(double idApuracao, const std::vector<std::string>& tipos);

    DocumentoEvento documento(double idEvento);

    // The nature of income of a line; nullopt when the line has none or does not exist.
    std::optional<std::string> naturezaDaLinha(NaturezaRendimento::Evento evento, double idLinha);

    // The amount columns of an event's lines, in the order Linha::valores holds them.
    static const std::vector<std::string>& colunasDeValor(NaturezaRendimento::Evento evento);

private:
    void exigirApuracao(double idApuracao);

    db::Database& db_;
};

} // namespace kalvo::reinf
