// "kalvo-reinf natureza r4010|r4020 ID_LINHA [CODIGO]": gives an R-4010 or R-4020 line its nature of income (or
// clears it) and recomputes the line's amounts from the invoice's taxes.
#include <iostream>
#include <regex>
#include <stdexcept>
#include <string>

#include "reinf/engine/ConsultaApuracao.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/server/NaturezaRendimento.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/CommandLine.h"

namespace {

using kalvo::reinf::NaturezaRendimento;

// Every check on the arguments runs before the session opens, so a mistyped command never reaches
// the database. Errors leave as exceptions, which main prints before returning 1.
int natureza(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const auto& pos = args.positional();
    if (pos.size() < 2 || pos.size() > 3)
        throw std::runtime_error("Informe o evento (r4010 ou r4020), o número da linha e, para definir, o código da "
                                 "natureza de rendimento.");
    if (pos[0] != "r4010" && pos[0] != "r4020")
        throw std::runtime_error("Evento inválido: " + pos[0] + " (use r4010 ou r4020).");
    // The match must cover the whole argument, because std::stod alone would read "12abc" as 12
    // and would accept signs and exponents. Fifteen digits also keep the number exact in a double:
    // the largest, 999999999999999, is below 2^53 (9007199254740992).
    if (!std::regex_match(pos[1], std::regex("[0-9]{1,15}")))
        throw std::runtime_error("Número inválido para a linha: " + pos[1]);
    const auto evento = pos[0] == "r4010" ? NaturezaRendimento::Evento::R4010 : NaturezaRendimento::Evento::R4020;
    const double linha = std::stod(pos[1]);
    // With only two arguments codigo stays empty, which is how definir is asked to remove the
    // nature.
    const std::string codigo = pos.size() == 3 ? pos[2] : std::string();

    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    NaturezaRendimento(sessao.database()).definir(evento, linha, codigo);
    const std::string tipo = evento == NaturezaRendimento::Evento::R4010 ? "R-4010" : "R-4020";
    // The line is read back after definir, so the message reports what the database now holds
    // instead of echoing the argument.
    const auto gravada = kalvo::reinf::ConsultaApuracao(sessao.database()).naturezaDaLinha(evento, linha);
    if (!gravada)
        std::cout << "Linha " << pos[1] << " do " << tipo << ": natureza de rendimento removida, valores zerados.\n";
    else
        std::cout << "Linha " << pos[1] << " do " << tipo << ": natureza de rendimento " << *gravada
                  << ", valores recalculados (kalvo-reinf linhas mostra os valores).\n";
    return 0;
}

// Constructing this constant at program start is what makes the command available to main's
// lookup. Listing "db" as an option with a value also lets main accept --db before the command
// name.
const kalvo::cli::CommandRegistry::Registration reg{
    "natureza", "define ou remove a natureza de rendimento de uma linha R-4010 ou R-4020",
    "Uso: kalvo-reinf natureza r4010|r4020 ID_LINHA [CODIGO] [--db URL]\n\n"
    "Define a natureza de rendimento CODIGO (cinco dígitos, da tabela de naturezas) na linha ID_LINHA do R-4010\n"
    "ou do R-4020 (o número que kalvo-reinf linhas mostra) e recalcula os valores da linha a partir dos impostos\n"
    "da nota de entrada. Sem CODIGO, remove a natureza e zera os valores calculados da linha.\n"
    "A natureza precisa estar ativa e ser permitida para o imposto da linha e para o tipo de beneficiário\n"
    "(pessoa física no R-4010, jurídica no R-4020). Linhas de eventos já enviados (autorizados ou em\n"
    "processamento) e de apurações que não estão abertas não são alteradas.\n",
    natureza, {"db"}};

}  // namespace
