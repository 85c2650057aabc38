// "kalvo-reinf enviar ID": transmits a closed apuração and records the closings' outcome.
#include <iostream>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

int enviar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::TReinfApuracao reinf(id);
    kalvo::reinf::ApuracaoWorkflow fluxo(reinf);
    if (fluxo.situacao() != "FE")
        throw std::runtime_error("Somente uma apuração fechada pode ser enviada (situação atual: " + fluxo.situacao() +
                                 ").");
    const int resultado = fluxo.enviar();
    std::cout << "Apuração " << args.positional()[0] << ": situação " << fluxo.situacao() << " (resultado "
              << resultado << ").\n";
    // A rejected closing is a failure the user must act on.
    return resultado == 1 ? 3 : 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "enviar", "envia à Receita os eventos de uma apuração fechada",
    "Uso: kalvo-reinf enviar ID [--db URL]\n\n"
    "Envia os eventos de tabela, os periódicos ainda não enviados e os fechamentos R-2099 e R-4099 da apuração\n"
    "fechada ID. Ambos os fechamentos autorizados: situação EV; um em processamento: PR (use consultar).\n"
    "Saída 0 quando enviado ou em processamento; 3 quando um fechamento foi rejeitado; 1 em erro.\n",
    enviar, {"db"}};

}  // namespace
