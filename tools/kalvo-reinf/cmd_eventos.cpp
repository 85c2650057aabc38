// "kalvo-reinf eventos ID [--json]": lists the event rows of an apuração with their state at the authority.
#include <iostream>
#include <optional>
#include <string>

#include "db/Value.h"
#include "reinf/engine/ConsultaApuracao.h"
#include "reinf/engine/ReinfSessao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/TextoJson.h"

namespace {

using kalvo::cli::textoJson;

// Keeps an absent value distinct from an empty one in the JSON: no value gives the bare word null,
// an empty text gives a quoted empty string.
std::string textoOuNulo(const std::optional<std::string>& v) { return v ? textoJson(*v) : "null"; }

// Works on its own copy and replaces character by character, so the length stays the same: a CR LF
// pair becomes two spaces. This keeps a multi-line message within one row and one column.
std::string semQuebras(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return s;
}

// Writes the same event rows either as a JSON array or as a table with a header. The fields are
// equal in both, but the order is not: the table puts mensagem last, the JSON puts it before
// referencia.
int eventos(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "json"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    // The query finishes before the opening bracket or header is written, so a failure here leaves
    // standard output empty.
    const auto lista = kalvo::reinf::ConsultaApuracao(sessao.database()).eventos(id);
    const bool emJson = args.has("json");
    if (emJson)
        std::cout << "[";
    else
        std::cout << "id\ttipo\tsituacao_rfb\tprotocolo\trecibo\treferencia\tmensagem\n";
    bool primeiro = true;
    for (const auto& e : lista) {
        const std::string chave = kalvo::db::Value(e.id).asString();
        if (emJson) {
            // The comma goes before each object except the first, so none trails after the last
            // one. The id is written without quotes, as a number.
            std::cout << (primeiro ? "" : ",") << "\n{\"id\":" << chave << ",\"tipo\":" << textoJson(e.tipo)
                      << ",\"situacao_rfb\":" << textoOuNulo(e.situacaoRfb)
                      << ",\"protocolo\":" << textoOuNulo(e.protocolo) << ",\"recibo\":" << textoOuNulo(e.recibo)
                      << ",\"mensagem\":" << textoOuNulo(e.mensagem)
                      << ",\"referencia\":" << textoOuNulo(e.referencia) << "}";
        } else {
            // Absent values become empty fields, not missing ones, so each row keeps its seven
            // columns.
            std::cout << chave << '\t' << e.tipo << '\t' << e.situacaoRfb.value_or("") << '\t'
                      << e.protocolo.value_or("") << '\t' << e.recibo.value_or("") << '\t'
                      << e.referencia.value_or("") << '\t' << semQuebras(e.mensagem.value_or("")) << '\n';
        }
        primeiro = false;
    }
    // With no events primeiro is still true and the output is "[]"; otherwise the bracket goes on
    // its own line after the last object.
    if (emJson)
        std::cout << (primeiro ? "]\n" : "\n]\n");
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "eventos", "lista os eventos de uma apuração e a sua situação na Receita",
    "Uso: kalvo-reinf eventos ID [--json] [--db URL]\n\n"
    "Lista os eventos da apuração ID: número, tipo, situação na Receita (NE não enviado ou rejeitado, P em\n"
    "processamento, A autorizado), protocolo, recibo, referência e mensagem. Com --json, um objeto por evento\n"
    "com os campos id, tipo, situacao_rfb, protocolo, recibo, mensagem e referencia.\n",
    eventos, {"db"}};

}  // namespace
