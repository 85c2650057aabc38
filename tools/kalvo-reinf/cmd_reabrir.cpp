// "kalvo-reinf reabrir ID": reopens a closed apuração, or (with --sim) one already sent.
#include <iostream>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/ImpressaoResumo.h"
#include "tools/kalvo-reinf/ProgressoTerminal.h"

namespace {

using Reabertura = kalvo::reinf::ApuracaoWorkflow::Reabertura;

// The exit status separates a missing confirmation (2) from a reopened apuração (0). Errors are
// thrown and become 1 in main.
int reabrir(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "sim"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    // Messages repeat the number as the user typed it, which avoids formatting the double.
    const std::string& chave = args.positional()[0];
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::TReinfApuracao reinf(id);
    kalvo::reinf::ApuracaoWorkflow fluxo(reinf);
    kalvo::reinf::ApuracaoWorkflow::ResultadoReabertura r;
    {
        // The inner block ends the progress display's life before any result is printed, and r is
        // declared outside it so that the outcome survives.
        kalvo::cli::ProgressoTerminal progresso("Enviando");
        r = fluxo.reabrir(args.has("sim"), progresso.andamento());
    }
    switch (r.estado) {
    case Reabertura::ConfirmacaoNecessaria: {
        // The screens' question, on one line, and how to answer it here.
        std::string pergunta = kalvo::reinf::ApuracaoWorkflow::perguntaReabertura();
        // Each carriage return becomes a full stop and a space, so "A\rB" turns into "A. B". The
        // search can resume at the same position because the replacement holds no carriage return,
        // which also guarantees that the loop ends.
        for (std::size_t i = pergunta.find('\r'); i != std::string::npos; i = pergunta.find('\r', i))
            pergunta.replace(i, 1, ". ");
        std::cerr << pergunta << " Para confirmar: kalvo-reinf reabrir " << chave << " --sim\n";
        return 2;
    }
    case Reabertura::Desfeita:
        std::cout << "Apuração " << chave << " reaberta (nada havia sido enviado à Receita).\n";
        return 0;
    case Reabertura::Enviada:
        kalvo::cli::imprimirResumo(r.resumo, chave);
        std::cout << "Apuração " << chave << " reaberta: a reabertura foi recebida pela Receita.\n";
        return 0;
    }
    // Reached only if estado matches none of the cases above.
    return 0;
}

// The option list names only "db": --sim is a flag without a value, read with has().
const kalvo::cli::CommandRegistry::Registration reg{
    "reabrir", "reabre uma apuração fechada ou enviada",
    "Uso: kalvo-reinf reabrir ID [--sim] [--db URL]\n\n"
    "Reabre a apuração ID. Fechada (nada enviado): desfaz o fechamento. Enviada: envia à Receita a reabertura\n"
    "(R-2098 e R-4099 de reabertura), calculada uma única vez; exige --sim, a confirmação de que o Reinf do\n"
    "período será reaberto na Receita. Uma reabertura rejeitada é reenviada repetindo o comando.\n"
    "Saída 0 reaberta; 2 sem a confirmação; 1 em erro ou reabertura não aceita (com o motivo da Receita).\n",
    reabrir, {"db"}};

}  // namespace
