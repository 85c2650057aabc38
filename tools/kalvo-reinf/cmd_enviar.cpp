// "kalvo-reinf enviar ID": transmits a closed apuração and records the closings' outcome.
#include <iostream>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/ImpressaoResumo.h"
#include "tools/kalvo-reinf/ProgressoTerminal.h"

namespace {

// Transmits through the workflow, prints the summary and then explains on standard error why the
// apuração is not finished, if it is not. The summary's situation and the count returned by
// imprimirResumo together decide both the hint and the exit code.
int enviar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "reenviar-rejeitados"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    const std::string& chave = args.positional()[0];
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::TReinfApuracao reinf(id);
    kalvo::reinf::ApuracaoWorkflow fluxo(reinf);
    kalvo::reinf::ResumoTransmissao resumo;
    {
        // The progress display lives only for the duration of the transmission, so its output ends
        // before the summary begins.
        kalvo::cli::ProgressoTerminal progresso("Enviando");
        // The flag only passes a choice to the workflow; without it the value is false and
        // unchanged rejected events are left alone.
        resumo = fluxo.enviar(progresso.andamento(), args.has("reenviar-rejeitados"));
    }
    const int atencao = kalvo::cli::imprimirResumo(resumo, chave);
    // EV is the finished state, so no pending counts are read and no hint is needed.
    if (resumo.situacao == "EV")
        return 0;
    const auto p = fluxo.pendencias();
    // The order of these branches is their priority. Rejections come first because they need
    // action from the user: with PR and one rejected event, the PR branch would only advise
    // waiting. A cancelled run is mentioned only when neither rejections nor events in processing
    // explain the unfinished state better.
    if (atencao > 0)
        std::cerr << "A apuração não foi concluída: corrija os eventos rejeitados, apure de novo e envie com "
                     "kalvo-reinf enviar "
                  << chave
                  << " (um evento rejeitado cujo motivo já foi resolvido na Receita é reenviado sem alteração com "
                     "--reenviar-rejeitados).\n";
    else if (resumo.situacao == "PR")
        std::cerr << "Os fechamentos estão em processamento na Receita: consulte com kalvo-reinf consultar " << chave
                  << ".\n";
    else if (p.emProcessamento > 0)
        std::cerr << "A apuração não foi concluída: " << p.emProcessamento
                  << " evento(s) ainda em processamento na Receita; os fechamentos são enviados somente depois que "
                     "todos estiverem autorizados. Consulte com kalvo-reinf consultar "
                  << chave << " e envie de novo com kalvo-reinf enviar " << chave << ".\n";
    else if (resumo.cancelada)
        std::cerr << "Continue com kalvo-reinf enviar " << chave << ".\n";
    else
        std::cerr << "A apuração não foi concluída: há eventos rejeitados ou não enviados. Veja as mensagens com "
                     "kalvo-reinf eventos "
                  << chave << ".\n";
    // The conditional applies to the whole && expression: PR with 0 rejections gives 0, PR with 1
    // gives 3, and FE gives 3 even when nothing was rejected, for instance after the user
    // interrupted the run.
    return resumo.situacao == "PR" && atencao == 0 ? 0 : 3;
}

// Only "db" is in the final list because it carries a value; reenviar-rejeitados is a bare flag
// and appears only in the rejectUnknown call.
const kalvo::cli::CommandRegistry::Registration reg{
    "enviar", "envia à Receita os eventos de uma apuração fechada",
    "Uso: kalvo-reinf enviar ID [--reenviar-rejeitados] [--db URL]\n\n"
    "Envia os eventos de tabela, os periódicos ainda não enviados e os fechamentos R-2099 e R-4099 da apuração\n"
    "fechada ID, um lote por evento, mostrando o andamento (Ctrl-C para entre dois eventos). Antes, um envio\n"
    "anterior que ficou sem resposta é verificado na Receita (consulta de recibos), para nunca enviar um evento\n"
    "em duplicidade. Um evento rejeitado pela Receita cujo documento não mudou desde a rejeição não é reenviado;\n"
    "--reenviar-rejeitados o reenvia assim mesmo (quando o motivo da rejeição já foi resolvido na Receita).\n"
    "Ambos os fechamentos autorizados: situação EV; em processamento: PR (use consultar).\n"
    "Saída 0 quando enviado ou em processamento; 3 quando há eventos rejeitados, recusados ou fechamentos não\n"
    "enviados; 1 em erro (o motivo e a causa vão para a saída de erros).\n",
    enviar, {"db"}};

}  // namespace
