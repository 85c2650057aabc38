// "kalvo-reinf consultar ID": consults the events and closings of an apuração still in processing.
#include <iostream>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/ImpressaoResumo.h"
#include "tools/kalvo-reinf/ProgressoTerminal.h"

namespace {

// Runs one consultation round and turns its summary into text and an exit code. The engine does
// the work and saves the new state; this function only chooses which next step to suggest to the
// user.
int consultar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    // The numeric id drives the engine, while this text form goes into the messages so that
    // suggested commands repeat what the user typed. Index 0 relies on chavePosicional having
    // accepted the arguments first.
    const std::string& chave = args.positional()[0];
    // The session is not named again, but it is declared first and therefore outlives reinf and
    // fluxo, which receive no database handle here.
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::TReinfApuracao reinf(id);
    kalvo::reinf::ApuracaoWorkflow fluxo(reinf);
    kalvo::reinf::ResumoTransmissao resumo;
    {
        // The inner block destroys the progress display before the summary is printed; resumo is
        // declared outside it so that the result survives.
        kalvo::cli::ProgressoTerminal progresso("Consultando");
        resumo = fluxo.consultar(progresso.andamento());
    }
    const int atencao = kalvo::cli::imprimirResumo(resumo, chave);
    const auto p = fluxo.pendencias();
    // The closings are suggested only when nothing else is outstanding: FE with 0 in processing, 0
    // unsent and 2 pending closings prints the hint, while a single unsent event moves to the
    // branch below.
    if (resumo.situacao == "FE" && p.emProcessamento == 0 && p.naoEnviados == 0 && p.fechamentosPendentes > 0)
        std::cout << "Todos os eventos estão autorizados; envie os fechamentos com kalvo-reinf enviar " << chave
                  << ".\n";
    else if (p.naoEnviados > 0 && (resumo.situacao == "FE" || resumo.situacao == "PR"))
        std::cout << p.naoEnviados << " evento(s) aguardam envio (rejeitados ou não recebidos pela Receita): veja "
                  << "kalvo-reinf eventos " << chave << " e envie com kalvo-reinf enviar " << chave << ".\n";
    // A separate test, because both branches above require FE or PR and so cannot cover an
    // apuração in AB.
    if (atencao > 0 && resumo.situacao == "AB")
        std::cerr << "A reabertura não foi aceita pela Receita: reabra de novo com kalvo-reinf reabrir " << chave
                  << " --sim.\n";
    return atencao > 0 ? 3 : 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "consultar", "consulta na Receita os eventos e fechamentos em processamento",
    "Uso: kalvo-reinf consultar ID [--db URL]\n\n"
    "Verifica na Receita os envios que ficaram sem resposta, consulta pelo protocolo os eventos da apuração ID\n"
    "em processamento (fechamentos e reaberturas incluídos) e registra a nova situação da apuração (EV quando\n"
    "ambos os fechamentos estão autorizados; a situação só avança). Saída 0; 3 quando a Receita rejeitou\n"
    "eventos (listados com o motivo); 1 em erro, como o serviço fora do ar (nada é alterado).\n",
    consultar, {"db"}};

}  // namespace
