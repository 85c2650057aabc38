// "kalvo-reinf excluir ID_EVENTO": withdraws an authorised event at the tax authority (R-9000) and frees its
// lines for a new computation.
#include <iostream>
#include <stdexcept>

#include "db/Query.h"
#include "db/TransactionGuard.h"
#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

int excluir(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const double idEvento = kalvo::cli::chavePosicional(args, "o número do evento");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::db::Query q(sessao.database());
    q.setSql("SELECT id_reinf_apuracao, tipo_evento, situacao_rfb FROM kalvo_fis.reinf_evento "
             "WHERE id_reinf_evento = :id");
    q.param("id") = idEvento;
    q.open();
    if (q.eof())
        throw std::runtime_error("Evento " + args.positional()[0] + " não encontrado.");
    const std::string tipo = q.field("tipo_evento").asString();
    if (q.field("situacao_rfb").asString() != "A")
        throw std::runtime_error("Somente um evento autorizado pela Receita pode ser excluído.");
    kalvo::reinf::TReinfApuracao reinf(q.field("id_reinf_apuracao").asDouble());
    if (kalvo::reinf::ApuracaoWorkflow(reinf).situacao() != "AB")
        throw std::runtime_error("A apuração não está aberta: reabra-a antes de excluir eventos.");
    if (reinf.PossuiFechamentoAutrorizado())
        throw std::runtime_error("A apuração possui fechamento autorizado na Receita: reabra-a antes de excluir.");

    kalvo::db::TransactionGuard transacao(sessao.database());
    try {
        if (tipo == "R2010")
            reinf.excluirServicosTomados();
        else if (tipo == "R2050")
            reinf.excluirComercializacaoProducao(idEvento);
        else if (tipo == "R2055")
            reinf.excluiraAquisicaoProducaoRural(idEvento);
        else if (tipo == "R2060")
            reinf.excluirCPRB(idEvento);
        else if (tipo == "R4010")
            reinf.ExcluirPagamentosCreditosPessoaFisica(idEvento);
        else if (tipo == "R4020")
            reinf.ExcluirPagamentosCreditosPessoaJuridica(idEvento);
        else
            throw std::runtime_error("A exclusão de eventos " + tipo + " não é feita por este comando.");
    } catch (...) {
        // What the authority answered (protocols, messages on the exclusion rows) is kept.
        transacao.commit();
        throw;
    }
    transacao.commit();
    std::cout << "Exclusão do evento " << args.positional()[0] << " autorizada.\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "excluir", "exclui na Receita um evento autorizado (R-9000)",
    "Uso: kalvo-reinf excluir ID_EVENTO [--db URL]\n\n"
    "Envia a exclusão (R-9000) do evento autorizado ID_EVENTO (R-2010: todos os R-2010 autorizados da apuração;\n"
    "R-2050, R-2055, R-2060, R-4010, R-4020: o evento indicado) e, autorizada, libera as suas linhas para uma\n"
    "nova apuração. A apuração precisa estar aberta e sem fechamento autorizado.\n",
    excluir, {"db"}};

}  // namespace
