// "kalvo-reinf enviar ID": transmits a closed apuração and records the closings' outcome.
#include <iostream>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/SituacaoEventos.h"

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
    // Anything short of both closings sent (authorised or in processing) needs the user's attention: rejected
    // events keep their messages in the rows.
    if (resultado != 0 && resultado != 2) {
        // The closings go only after every earlier event is authorised: events the authority is still
        // processing hold them back without anything being wrong.
        const auto eventos = kalvo::cli::SituacaoEventos::ler(sessao.database(), id);
        const std::string& chave = args.positional()[0];
        if (eventos.emProcessamento > 0 && eventos.naoEnviados == 0)
            std::cerr << "A apuração não foi concluída: " << eventos.emProcessamento
                      << " evento(s) ainda em processamento na Receita; os fechamentos são enviados somente depois "
                         "que todos estiverem autorizados. Consulte com kalvo-reinf consultar "
                      << chave << " e envie de novo com kalvo-reinf enviar " << chave << ".\n";
        else
            std::cerr << "A apuração não foi concluída: há eventos rejeitados ou não enviados. Veja as mensagens com "
                         "kalvo-reinf eventos "
                      << chave << ".\n";
        return 3;
    }
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "enviar", "envia à Receita os eventos de uma apuração fechada",
    "Uso: kalvo-reinf enviar ID [--db URL]\n\n"
    "Envia os eventos de tabela, os periódicos ainda não enviados e os fechamentos R-2099 e R-4099 da apuração\n"
    "fechada ID. Ambos os fechamentos autorizados: situação EV; um em processamento: PR (use consultar).\n"
    "Saída 0 quando enviado ou em processamento; 3 quando há eventos rejeitados ou fechamentos não enviados;\n"
    "1 em erro.\n",
    enviar, {"db"}};

}  // namespace
