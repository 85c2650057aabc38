// "kalvo-reinf linhas ID [--r4010|--r4020] [--json]": lists the R-4010 and R-4020 lines of an apuração with their
// nature of income, amounts and the state of their event.
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "db/Value.h"
#include "reinf/engine/ConsultaApuracao.h"
#include "reinf/engine/ReinfSessao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/TextoJson.h"

namespace {

using kalvo::reinf::ConsultaApuracao;
using Familia = kalvo::reinf::NaturezaRendimento::Evento;

// Formats an amount with exactly two decimals, so 1234.5 gives "1234.50". snprintf is bounded by
// the buffer: a result longer than 39 characters would be cut, not written past the end.
std::string valor2(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Used for keys and codes, which are held as double; amounts go through valor2 so that their two
// decimals are kept.
std::string numero(double v) { return kalvo::db::Value(v).asString(); }

// Unlike the "-" of the table, the JSON marks an absent value with an unquoted null, which cannot
// be confused with a real text.
std::string textoOuNulo(const std::optional<std::string>& v) { return v ? kalvo::cli::textoJson(*v) : "null"; }

// Tabs and line breaks would shift the columns or split the row, so each is replaced by a space in
// the copy received by value.
std::string semQuebras(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return s;
}

// Reads the requested families first and then prints them in a fixed order, R-4010 before R-4020.
// The JSON is one flat array over both families, while the table gives each its own header because
// their amount columns differ.
int linhas(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "json", "r4010", "r4020"});
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração");
    const bool so4010 = args.has("r4010"), so4020 = args.has("r4020");
    // Each flag excludes the other family, so both together would select nothing and look like an
    // apuração without lines.
    if (so4010 && so4020)
        throw std::runtime_error("Use --r4010 ou --r4020, não os dois.");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    ConsultaApuracao consulta(sessao.database());

    // Everything is read before anything is printed: a failure leaves no partial listing.
    std::vector<std::pair<Familia, std::vector<ConsultaApuracao::Linha>>> familias;
    // Each clause drops a family only when the flag for the other is set. With --r4010, R4010
    // passes both tests and R4020 fails the first; with no flag both are read.
    for (const Familia f : {Familia::R4010, Familia::R4020})
        if (!(so4010 && f != Familia::R4010) && !(so4020 && f != Familia::R4020))
            familias.emplace_back(f, consulta.linhas(id, f));

    const bool emJson = args.has("json");
    // Serves both formats: in JSON it decides the comma before a line, in the table the blank line
    // before a family's header.
    bool primeiro = true;
    if (emJson)
        std::cout << "[";
    for (const auto& [f, lista] : familias) {
        const char* tipo = f == Familia::R4010 ? "R4010" : "R4020";
        // The column names and the amounts of a line are matched by position only, so
        // colunasDeValor and Linha::valores must keep the same order and length for a family.
        const auto& colunas = ConsultaApuracao::colunasDeValor(f);
        if (!emJson) {
            std::cout << (primeiro ? "" : "\n")
                      << "id\ttipo\tevento\tsituacao_rfb\tfornecedor\timposto\tnota\tnatureza";
            for (const auto& c : colunas)
                std::cout << '\t' << c;
            std::cout << '\n';
        }
        for (const auto& l : lista) {
            if (emJson) {
                // Keys and amounts are written as bare JSON numbers and texts go through
                // textoJson. A line without an event gets null for evento.
                std::cout << (primeiro ? "" : ",") << "\n{\"id\":" << numero(l.id)
                          << ",\"tipo\":" << kalvo::cli::textoJson(tipo)
                          << ",\"evento\":" << (l.idEvento ? numero(*l.idEvento) : "null")
                          << ",\"situacao_rfb\":" << textoOuNulo(l.situacaoRfb)
                          << ",\"fornecedor\":" << numero(l.fornecedor)
                          << ",\"razao_social\":" << kalvo::cli::textoJson(l.razaoSocial)
                          << ",\"codigo_tipo_imposto\":" << numero(l.codigoTipoImposto)
                          << ",\"imposto\":" << kalvo::cli::textoJson(l.imposto)
                          << ",\"nota\":" << kalvo::cli::textoJson(l.nota)
                          << ",\"natureza\":" << textoOuNulo(l.natureza)
                          << ",\"descricao_natureza\":" << textoOuNulo(l.descricaoNatureza);
                // The loop is bounded by the column names and indexes the amounts with the same i,
                // so a line with fewer amounts than names would be read past its end.
                for (std::size_t i = 0; i < colunas.size(); ++i)
                    std::cout << ",\"" << colunas[i] << "\":" << valor2(l.valores[i]);
                std::cout << "}";
                primeiro = false;
            } else {
                // Supplier number and name share one column, separated by a space. Absent values
                // show as "-", so no field is left blank for them.
                std::cout << numero(l.id) << '\t' << tipo << '\t' << (l.idEvento ? numero(*l.idEvento) : "-") << '\t'
                          << l.situacaoRfb.value_or("-") << '\t' << numero(l.fornecedor) << ' '
                          << semQuebras(l.razaoSocial) << '\t' << semQuebras(l.imposto) << '\t' << l.nota << '\t'
                          << l.natureza.value_or("-");
                for (double v : l.valores)
                    std::cout << '\t' << valor2(v);
                std::cout << '\n';
            }
        }
        // Set after each family, even one without lines, so that the second header is still
        // preceded by a blank line. In JSON only a printed line may clear the flag, or an empty
        // first family would produce a leading comma.
        if (!emJson)
            primeiro = false;
    }
    // If no line was printed in either family the flag is still true and the array closes as "[]".
    if (emJson)
        std::cout << (primeiro ? "]\n" : "\n]\n");
    return 0;
}

// --json, --r4010 and --r4020 are flags without a value, so the final list holds just "db".
const kalvo::cli::CommandRegistry::Registration reg{
    "linhas", "lista as linhas R-4010 e R-4020 de uma apuração com a natureza de rendimento e os valores",
    "Uso: kalvo-reinf linhas ID [--r4010|--r4020] [--json] [--db URL]\n\n"
    "Lista as linhas de pagamentos a pessoas físicas (R-4010) e jurídicas (R-4020) da apuração ID: número da\n"
    "linha, tipo, evento e sua situação na Receita (NE não enviado, P em processamento, A autorizado, - sem\n"
    "evento), fornecedor, imposto, nota de entrada, natureza de rendimento (- sem natureza) e os valores\n"
    "(R-4010: valor bruto, rendimento tributável e IR; R-4020: valor bruto e as bases e valores de IR, retenção\n"
    "agregada, CSLL, Cofins e PIS/Pasep). --r4010 ou --r4020 mostra só um dos dois. Com --json, um objeto por\n"
    "linha com os campos id, tipo, evento, situacao_rfb, fornecedor, razao_social, codigo_tipo_imposto, imposto,\n"
    "nota, natureza, descricao_natureza e os valores pelo nome da coluna.\n",
    linhas, {"db"}};

}  // namespace
