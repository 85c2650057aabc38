// "kalvo-reinf fechar ID": closes an open apuração (remaining events and both closings computed at once).
#include <iostream>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

// Delegates the whole closing to one workflow call and prints the confirmation only if that call
// returns; an exception skips it and leaves the function.
int fechar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::TReinfApuracao reinf(id);
    // The workflow object is a temporary that ends with this statement, since no summary or
    // pending count is read afterwards. reinf is a named variable because the workflow is
    // constructed on it.
    kalvo::reinf::ApuracaoWorkflow(reinf).fechar();
    std::cout << "Apuração " << args.positional()[0] << " fechada.\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "fechar", "fecha uma apuração aberta",
    "Uso: kalvo-reinf fechar ID [--db URL]\n\n"
    "Fecha a apuração aberta ID: apura R-1000, R-1070, R-2050, R-4040, R-4080, R-2060 e os fechamentos R-2099 e\n"
    "R-4099, e verifica que cada documento a enviar passaria na validação da Receita (gerado, assinado e\n"
    "validado, nada enviado), tudo numa única transação: se uma etapa falhar ou um documento não passar (todos\n"
    "os que impedem são listados), nada fica gravado. Exige o certificado digital da empresa configurado.\n",
    fechar, {"db"}};

}  // namespace
