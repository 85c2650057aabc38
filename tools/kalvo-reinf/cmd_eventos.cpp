// "kalvo-reinf eventos ID [--json]": lists the event rows of an apuração with their state at the authority.
#include <iostream>

#include "db/Query.h"
#include "reinf/engine/ReinfSessao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/TextoJson.h"

namespace {

using kalvo::cli::textoJson;

std::string textoOuNulo(const kalvo::db::Value& v) { return v.isNull() ? "null" : textoJson(v.asString()); }

int eventos(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "json"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::db::Query q(sessao.database());
    q.setSql("SELECT e.id_reinf_evento, e.tipo_evento, e.situacao_rfb, e.numero_protocolo, e.numero_recibo, "
             "e.mensagem, e.referencia FROM kalvo_fis.reinf_evento e WHERE e.id_reinf_apuracao = :id "
             "ORDER BY e.id_reinf_evento");
    q.param("id") = id;
    q.open();
    const bool emJson = args.has("json");
    if (emJson)
        std::cout << "[";
    else
        std::cout << "id\ttipo\tsituacao_rfb\tprotocolo\trecibo\treferencia\tmensagem\n";
    bool primeiro = true;
    for (; !q.eof(); q.next()) {
        if (emJson) {
            std::cout << (primeiro ? "" : ",") << "\n{\"id\":" << q.field("id_reinf_evento").asString()
                      << ",\"tipo\":" << textoJson(q.field("tipo_evento").asString())
                      << ",\"situacao_rfb\":" << textoOuNulo(q.field("situacao_rfb"))
                      << ",\"protocolo\":" << textoOuNulo(q.field("numero_protocolo"))
                      << ",\"recibo\":" << textoOuNulo(q.field("numero_recibo"))
                      << ",\"mensagem\":" << textoOuNulo(q.field("mensagem"))
                      << ",\"referencia\":" << textoOuNulo(q.field("referencia")) << "}";
        } else {
            std::string msg = q.field("mensagem").asString();
            for (char& c : msg)
                if (c == '\r' || c == '\n' || c == '\t')
                    c = ' ';
            std::cout << q.field("id_reinf_evento").asString() << '\t' << q.field("tipo_evento").asString() << '\t'
                      << q.field("situacao_rfb").asString() << '\t' << q.field("numero_protocolo").asString() << '\t'
                      << q.field("numero_recibo").asString() << '\t' << q.field("referencia").asString() << '\t'
                      << msg << '\n';
        }
        primeiro = false;
    }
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
