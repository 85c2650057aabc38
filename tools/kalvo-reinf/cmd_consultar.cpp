// "kalvo-reinf consultar ID": consults the events and closings of an apuração still in processing.
#include <iostream>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/SituacaoEventos.h"

namespace {

int consultar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::TReinfApuracao reinf(id);
    kalvo::reinf::ApuracaoWorkflow fluxo(reinf);
    const int resultado = fluxo.consultar();
    std::cout << "Apuração " << args.positional()[0] << ": situação " << fluxo.situacao() << " (resultado "
              << resultado << ").\n";
    const auto eventos = kalvo::cli::SituacaoEventos::ler(sessao.database(), id);
    if (fluxo.situacao() == "FE" && eventos.emProcessamento == 0 && eventos.naoEnviados == 0 &&
        eventos.fechamentosPendentes > 0)
        std::cout << "Todos os eventos estão autorizados; envie os fechamentos com kalvo-reinf enviar "
                  << args.positional()[0] << ".\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "consultar", "consulta na Receita os eventos e fechamentos em processamento",
    "Uso: kalvo-reinf consultar ID [--db URL]\n\n"
    "Consulta pelo protocolo os eventos da apuração ID em processamento e os fechamentos R-2099 e R-4099 em\n"
    "processamento, e registra a nova situação da apuração (EV quando ambos os fechamentos estão autorizados).\n",
    consultar, {"db"}};

}  // namespace
