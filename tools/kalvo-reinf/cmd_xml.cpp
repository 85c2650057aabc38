// "kalvo-reinf xml ID_EVENTO": prints the document the system sends (or sent) for one event row.
#include <iostream>

#include "reinf/engine/ConsultaApuracao.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

int xml(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const double idEvento = kalvo::cli::chavePosicional(args, "o número do evento");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    const auto documento = kalvo::reinf::ConsultaApuracao(sessao.database()).documento(idEvento);
    // A row already sent shows what left: the stored batch. Otherwise the document is built and signed now,
    // exactly as the send would.
    if (!documento.xmlEnvio.empty()) {
        std::cout << documento.xmlEnvio << "\n";
        return 0;
    }
    kalvo::reinf::TReinfApuracao reinf(documento.idApuracao);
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
