// "kalvo-reinf apurar ID": computes the R-2010, R-2055, R-4010 and R-4020 events of an open apuração.
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ConsultaApuracao.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TReinfApuracao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

// Everything other than "A" and "P" is reported as not sent, "NE" included.
std::string nomeSituacao(const std::string& situacaoRfb)
{
    if (situacaoRfb == "A")
        return "autorizado(s)";
    if (situacaoRfb == "P")
        return "em processamento";
    return "não enviado(s)";
}

int apurar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "eventos"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    std::vector<std::string> eventos;
    // Without --eventos all four families are computed.
    std::stringstream lista(args.value("eventos").value_or("r2010,r2055,r4010,r4020"));
    // An empty item, as in "r2010,,r4010", is refused like an unknown name, but a trailing comma
    // adds no item. Names must be lower case and without spaces.
    for (std::string e; std::getline(lista, e, ',');) {
        if (e != "r2010" && e != "r2055" && e != "r4010" && e != "r4020")
            throw std::runtime_error("Evento inválido em --eventos: " + e + " (use r2010, r2055, r4010, r4020).");
        eventos.push_back(e);
    }
    // Opened only after the whole list has been checked, so an invalid name stops the command
    // before any computation.
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::TReinfApuracao reinf(id);
    std::vector<kalvo::reinf::EnumTipoEvento> familias;
    for (const auto& e : eventos)
        familias.push_back(kalvo::reinf::TGenericReinf::tipoEvento(e));
    kalvo::reinf::ApuracaoWorkflow(reinf).apurar(familias);
    std::cout << "Apuração " << args.positional()[0] << " apurada.\n";
    std::vector<std::string> tipos;
    // The counts are looked up by names such as "R2010", so "r2010" has its first letter replaced;
    // the output below adds the hyphen, giving "R-2010".
    for (const auto& e : eventos)
        tipos.push_back("R" + e.substr(1));
    // Counted after the computation, for the requested types only.
    for (const auto& [tipo, contagem] : kalvo::reinf::ConsultaApuracao(sessao.database()).contagemPorTipo(id, tipos)) {
        std::cout << "R-" << tipo.substr(1) << ": " << contagem.total << " evento(s)";
        std::string situacoes;
        // The separator goes before every item but the first. With three "A" and two "NE" the line
        // reads "R-2010: 5 evento(s) (3 autorizado(s), 2 não enviado(s))"; with no situations the
        // parentheses are left out.
        for (const auto& [situacao, n] : contagem.porSituacao)
            situacoes += (situacoes.empty() ? "" : ", ") + std::to_string(n) + " " + nomeSituacao(situacao);
        std::cout << (situacoes.empty() ? "" : " (" + situacoes + ")") << "\n";
    }
    return 0;
}

// An explicit set replaces the default one, so "db" has to be repeated beside "eventos".
const kalvo::cli::CommandRegistry::Registration reg{
    "apurar", "apura os eventos R-2010, R-2055, R-4010 e R-4020 de uma apuração aberta",
    "Uso: kalvo-reinf apurar ID [--eventos r2010,r2055,r4010,r4020] [--db URL]\n\n"
    "Apura (ou apura de novo) os eventos indicados da apuração aberta ID, numa única transação. Eventos não\n"
    "enviados são substituídos; os autorizados ou em processamento e as suas linhas não são alterados (um evento\n"
    "autorizado que deve mudar é antes excluído com kalvo-reinf excluir). Recusado enquanto o período da série\n"
    "estiver fechado na Receita.\n",
    apurar, {"db", "eventos"}};

}  // namespace
