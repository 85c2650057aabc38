// "kalvo-reinf excluir ID_EVENTO": withdraws an authorised event at the tax authority (R-9000) and frees its
// lines for a new computation.
#include <iostream>

#include "db/Value.h"
#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/ImpressaoResumo.h"
#include "tools/kalvo-reinf/ProgressoTerminal.h"

namespace {

// Takes an event number, unlike the commands that take an apuração, and reports whether the
// exclusion was authorised at once or is still in processing. Both outcomes exit with 0.
int excluir(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const double idEvento = kalvo::cli::chavePosicional(args, "o número do evento");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    // The workflow is built around an apuração, so the owner of the event has to be looked up
    // before reinf and fluxo can be created. This is also why the session is opened first.
    const double idApuracao = kalvo::reinf::ApuracaoWorkflow::apuracaoDoEvento(sessao.database(), idEvento);
    kalvo::reinf::TReinfApuracao reinf(idApuracao);
    kalvo::reinf::ApuracaoWorkflow fluxo(reinf);
    kalvo::reinf::ResumoTransmissao resumo;
    {
        kalvo::cli::ProgressoTerminal progresso("Enviando");
        resumo = fluxo.excluir(idEvento, progresso.andamento());
    }
    // The summary and the consultar hint use the number of the apuração, not the event number
    // typed by the user.
    kalvo::cli::imprimirResumo(resumo, kalvo::db::Value(idApuracao).asString());
    using D = kalvo::reinf::ResultadoTransmissao::Desfecho;
    // Anything not in processing is announced as authorised, so this choice depends on excluir
    // throwing when the exclusion is refused or rejected. The lines are described as released only
    // in the authorised case.
    if (!resumo.com(D::EmProcessamento).empty())
        std::cout << "A exclusão foi recebida e está em processamento na Receita; as linhas do evento serão liberadas "
                     "quando ela for autorizada (kalvo-reinf consultar "
                  << kalvo::db::Value(idApuracao).asString() << ").\n";
    else
        std::cout << "Exclusão do evento " << args.positional()[0] << " autorizada; suas linhas estão liberadas.\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "excluir", "exclui na Receita um evento autorizado (R-9000)",
    "Uso: kalvo-reinf excluir ID_EVENTO [--db URL]\n\n"
    "Envia a exclusão (R-9000) do evento autorizado ID_EVENTO (R-2010: todos os R-2010 autorizados da apuração;\n"
    "R-2050, R-2055, R-2060, R-4010, R-4020: o evento indicado) e, autorizada (já na resposta ou numa consulta\n"
    "posterior), libera as suas linhas para uma nova apuração. A apuração precisa estar aberta e o período do\n"
    "evento aberto na Receita. Saída 0 quando recebida; 1 quando recusada ou rejeitada (com o motivo).\n",
    excluir, {"db"}};

}  // namespace
