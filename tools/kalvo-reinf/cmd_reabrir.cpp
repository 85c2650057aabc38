// "kalvo-reinf reabrir ID": reopens a closed apuração, or (with --sim) one already sent.
#include <iostream>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

int reabrir(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "sim"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::TReinfApuracao reinf(id);
    kalvo::reinf::ApuracaoWorkflow(reinf).reabrir(args.has("sim"));
    std::cout << "Apuração " << args.positional()[0] << " reaberta.\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "reabrir", "reabre uma apuração fechada ou enviada",
    "Uso: kalvo-reinf reabrir ID [--sim] [--db URL]\n\n"
    "Reabre a apuração ID. Fechada (nada enviado): desfaz o fechamento. Enviada: envia à Receita a reabertura\n"
    "(R-2098 e R-4099 de reabertura); exige --sim, a confirmação de que o Reinf do período será reaberto na\n"
    "Receita.\n",
    reabrir, {"db"}};

}  // namespace
