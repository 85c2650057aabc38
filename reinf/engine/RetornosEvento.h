#pragma once

#include "reinf/engine/U_ReinfConstants.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kalvo::db {
class Database;
}

namespace kalvo::reinf {

// What the returns viewer shows for one apuração and one event type: every event row of that type that is not
// authorised (situacao_rfb "NE" or "P"; a row without situation counts as "NE"), with the tax authority's
// messages, the other party's name and document where the event has one, and the sent and returned documents
// as stored. R-2010 rows are split per invoice of the sent document that the messages point to; every other
// type gives one row per event row. Types without a loader (R-1050, R-2020, R-2030, R-2040, R-2070, R-2098,
// R-3010, R-9000) give no rows and no caption.
//
// An R-2010 row's messages come from its returned document; when that holds no occurrence (a 2.x return stored
// for the row is the reception's answer, with the protocol only), from the messages recorded on the row.
//
// Works on the database given (not owned; it must outlive this object) and only reads. Database failures pass
// unchanged; an invoice position in a return that is not a number throws std::runtime_error.
class RetornosEvento {
public:
    // One row of the viewer. The texts are UTF-8; an empty document stands for a null column.
    struct Linha {
        std::string situacao;    // "Em Processamento" (situacao_rfb "P") or "Com Erro"
        std::string nome;        // the other party's name, cut to kTamanhoTexto characters
        std::string documento;   // its document (CNPJ/CPF) or, for R-2010, the invoice number
        std::string mensagem;    // the messages, lines separated by '\n'
        std::string xmlEnvio;    // the sent document
        std::string xmlRetorno;  // the returned document
    };

    // The messages of a return that point to one invoice group of the sent document: `posicao` is the group's
    // position (from 1; 0 for the messages tied to no invoice), `mensagem` holds lines "1 - text", "2 - text"...
    // separated by '\n'.
    struct MensagensNota {
        int posicao = 0;
        std::string mensagem;
        bool operator==(const MensagensNota&) const = default;
    };

    static constexpr std::size_t kTamanhoTexto = 20;

    explicit RetornosEvento(db::Database& database);

    // The rows of the apuração's events of `tipo`, in the order of the event rows.
    std::vector<Linha> linhas(EnumTipoEvento tipo, double idApuracao);

    // The viewer's caption for the type ("Mensagens de Retorno do Evento R-2010"); empty for a type without loader.
    static std::string legenda(EnumTipoEvento tipo);

    // The messages of a returned document (the text of its <dscResp> elements, each with the <localErroAviso>
    // of its occurrence), grouped by the invoice position of "nfs[n]" in the occurrence's location. Consecutive
    // messages of the same position form one group, numbered from 1; the messages without an invoice position
    // form one last group of position 0, numbered from 1 too. No message gives no group. XML character
    // references in the texts are resolved. Throws std::runtime_error when a position is not a number.
    static std::vector<MensagensNota> separarMensagens(const std::string& xmlRetorno);
    // The same for the messages recorded on an event row (kalvo_fis.reinf_evento.mensagem: one occurrence a line,
    // "code - text location", lines separated by '\r' or '\n'): each whole line is a message, grouped by the
    // "nfs[n]" of its location.
    static std::vector<MensagensNota> separarMensagensRegistradas(const std::string& mensagem);

    // The text cut to `maximo` characters (UTF-8 code points, never inside one).
    static std::string cortar(const std::string& texto, std::size_t maximo);

private:
    std::vector<Linha> linhasComuns(EnumTipoEvento tipo, double idApuracao);
    std::vector<Linha> linhas2010(double idApuracao);
    // The invoice numbers of a provider in the apuração, in the order the sent R-2010 lists them.
    std::vector<std::string> notasDoPrestador(double idApuracao, double codigoFornecedor, double codigoEmpresa);

    db::Database& db_;
};

} // namespace kalvo::reinf
