// "kalvo-reinf xml ID_EVENTO": prints the document the system sends (or sent) for one event row.
#include <iostream>
#include <stdexcept>

#include "db/Query.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "reinf/engine/TTransmissor.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

int xml(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const double idEvento = kalvo::cli::chavePosicional(args, "o número do evento");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::db::Query q(sessao.database());
    q.setSql("SELECT id_reinf_apuracao, situacao_rfb, xml_envio FROM kalvo_fis.reinf_evento "
             "WHERE id_reinf_evento = :id");
    q.param("id") = idEvento;
    q.open();
    if (q.eof())
        throw std::runtime_error("Evento " + args.positional()[0] + " não encontrado.");
    // A row already sent shows what left: the stored batch. Otherwise the document is built and signed now,
    // exactly as the send would.
    if (!q.field("xml_envio").isNull() && !q.field("xml_envio").asString().empty()) {
        std::cout << q.field("xml_envio").asString() << "\n";
        return 0;
    }
    kalvo::reinf::TReinfApuracao reinf(q.field("id_reinf_apuracao").asDouble());
    std::cout << reinf.documentoAssinado(idEvento) << "\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "xml", "mostra o documento assinado de um evento",
    "Uso: kalvo-reinf xml ID_EVENTO [--db URL]\n\n"
    "Mostra o documento do evento ID_EVENTO: o lote gravado quando o evento já foi enviado; senão o documento\n"
    "gerado, assinado e validado agora, como o envio o faria (nada é enviado).\n",
    xml, {"db"}};

}  // namespace
