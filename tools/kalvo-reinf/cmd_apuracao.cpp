// "kalvo-reinf apuracao criar|listar|mostrar|alterar": creates an apuração of one company and month, lists the
// apurações, shows and changes the taxpayer data of one.
#include <cstdio>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "db/Value.h"
#include "reinf/engine/ApuracaoCadastro.h"
#include "reinf/engine/ReinfSessao.h"
#include "tools/kalvo-reinf/ApuracaoArgs.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

using kalvo::reinf::ApuracaoCadastro;
using Alteracao = ApuracaoCadastro::Alteracao;

// The options of "alterar", each with the field of the change it fills.
const struct {
    // Name without the leading dashes; it serves both to register the option and to look it up in
    // alterar().
    const char* opcao;
    // Pointer to member, so one loop can fill any field of an Alteracao. It requires every listed
    // field to be a std::optional<std::string>; conversion and checking of the text are left to
    // ApuracaoCadastro.
    std::optional<std::string> Alteracao::*campo;
} kCampos[] = {
    {"ambiente", &Alteracao::ambiente},
    {"classificacao", &Alteracao::classificacaoTributaria},
    {"ecd", &Alteracao::indicativoEcd},
    {"desoneracao", &Alteracao::indicativoDesoneracao},
    {"acordo-isencao", &Alteracao::acordoIsencaoMulta},
    {"situacao-pj", &Alteracao::situacaoPessoaJuridica},
    {"contato-nome", &Alteracao::contatoNome},
    {"contato-cpf", &Alteracao::contatoCpf},
    {"contato-telefone", &Alteracao::contatoTelefone},
    {"contato-celular", &Alteracao::contatoCelular},
    {"contato-email", &Alteracao::contatoEmail},
    {"validade-inicial", &Alteracao::validadeInicial},
    {"validade-final", &Alteracao::validadeFinal},
    {"responsavel-4000", &Alteracao::responsavel4000},
};

// The registry holds one set of value options per command, so this is the union for all four
// actions; each action then narrows it with rejectUnknown(). It runs while reg is being
// initialized, so kCampos must stay defined above reg.
std::set<std::string> opcoesComValor()
{
    // Only the names absent from kCampos are listed here; "ambiente", which criar also takes,
    // comes in through the table.
    std::set<std::string> opcoes{"db", "empresa", "competencia"};
    for (const auto& c : kCampos)
        opcoes.insert(c.opcao);
    return opcoes;
}

int numeroInteiro(const std::string& texto, const std::string& nome)
{
    // One to nine digits and nothing else: signs, spaces and empty text are refused. The largest
    // accepted value, 999999999, fits a 32-bit int, so stoi() below cannot overflow.
    if (!std::regex_match(texto, std::regex("[0-9]{1,9}")))
        throw std::runtime_error("Valor inválido para " + nome + ": " + texto);
    return std::stoi(texto);
}

std::string competencia(const kalvo::db::DateTime& d)
{
    // A normal value such as "2024-05" takes seven characters and the terminator; snprintf would
    // cut a longer one instead of writing past the array.
    char texto[16];
    std::snprintf(texto, sizeof texto, "%04d-%02d", d.year, d.month);
    return texto;
}

// Keys are doubles, and a stream with its default six digits would print 1234567 as 1.23457e+06;
// db::Value makes the text instead.
std::string numero(double v) { return kalvo::db::Value(v).asString(); }

// An absent value becomes empty text, so mostrar() still prints its line with the name and nothing
// after the tab.
template <typename T>
std::string textoOuVazio(const std::optional<T>& v)
{
    return v ? kalvo::db::Value(*v).asString() : std::string();
}

// The warnings about what the R-1000 still lacks, on stderr: the apuração was written all the same.
void avisarPendencias(const ApuracaoCadastro::Apuracao& apuracao)
{
    // Kept in a variable because the list is used twice: once for its lines and once to decide
    // whether the closing hint is printed.
    const auto pendencias = ApuracaoCadastro::pendencias(apuracao);
    for (const auto& p : pendencias)
        std::cerr << "Aviso: " << p << "\n";
    if (!pendencias.empty())
        std::cerr << "Complete os dados do contribuinte com kalvo-reinf apuracao alterar "
                  << numero(apuracao.resumo.id) << " (veja kalvo-reinf apuracao --help).\n";
}

int criar(kalvo::cli::CommandLine& args)
{
    // Narrower than the registered set: an option such as --ecd is known to the command as a whole
    // but refused for this action.
    args.rejectUnknown({"db", "empresa", "competencia", "ambiente"});
    const auto empresa = args.value("empresa");
    const auto mes = args.value("competencia");
    if (!empresa || !mes)
        throw std::runtime_error("Informe --empresa N e --competencia AAAA-MM.");
    // Left unset when the option is missing, which is different from 0: criar() of
    // ApuracaoCadastro is then told that no environment was chosen.
    std::optional<int> ambiente;
    if (auto a = args.value("ambiente"))
        ambiente = numeroInteiro(*a, "--ambiente");
    // The company number and the month are parsed before the session opens, so a mistyped value
    // ends the command without touching the database.
    const int codigo = numeroInteiro(*empresa, "--empresa");
    const auto inicio = ApuracaoCadastro::lerCompetencia(*mes, "Competência");

    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    ApuracaoCadastro cadastro(sessao.database());
    const double id = cadastro.criar(codigo, inicio, ambiente);
    // The bare number is all that goes to stdout, so a script can capture it; the warnings that
    // follow use stderr.
    std::cout << numero(id) << "\n";
    // criar() gives back only the key, so the new record is read again to find out what it still
    // lacks.
    avisarPendencias(cadastro.ler(id));
    return 0;
}

int listar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "empresa"});
    // Without --empresa this stays unset and is passed on that way, as a listing with no company
    // filter.
    std::optional<int> empresa;
    if (auto e = args.value("empresa"))
        empresa = numeroInteiro(*e, "--empresa");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    // The header is written before the query, so it appears even when there are no rows. Its
    // column order must match the fields printed in the loop below.
    std::cout << "id\tempresa\tcompetencia\tsituacao\tambiente\tversao\n";
    for (const auto& a : ApuracaoCadastro(sessao.database()).listar(empresa))
        std::cout << numero(a.id) << '\t' << a.empresa << '\t' << competencia(a.competencia) << '\t' << a.situacao
                  << '\t' << a.ambiente << '\t' << a.versao << '\n';
    return 0;
}

int mostrar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    // Position 0 holds the action word "mostrar", so the key is taken from position 1.
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração", 1);
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    const auto a = ApuracaoCadastro(sessao.database()).ler(id);
    // The names match the options of alterar where a field can be changed; the others, such as
    // "versao" or "usuario-alteracao", are for display only. A new row in kCampos does not show up
    // here by itself.
    const std::pair<const char*, std::string> linhas[] = {
        {"id", numero(a.resumo.id)},
        {"empresa", std::to_string(a.resumo.empresa)},
        {"competencia", competencia(a.resumo.competencia)},
        {"situacao", a.resumo.situacao},
        {"ambiente", std::to_string(a.resumo.ambiente)},
        {"versao", a.resumo.versao},
        {"classificacao", a.classificacaoTributaria},
        {"ecd", textoOuVazio(a.indicativoEcd)},
        {"desoneracao", textoOuVazio(a.indicativoDesoneracao)},
        {"acordo-isencao", textoOuVazio(a.acordoIsencaoMulta)},
        {"situacao-pj", textoOuVazio(a.situacaoPessoaJuridica)},
        {"contato-nome", a.contatoNome},
        {"contato-cpf", a.contatoCpf},
        {"contato-telefone", a.contatoTelefone},
        {"contato-celular", a.contatoCelular},
        {"contato-email", a.contatoEmail},
        {"validade-inicial", a.validadeInicial ? competencia(*a.validadeInicial) : std::string()},
        {"validade-final", a.validadeFinal ? competencia(*a.validadeFinal) : std::string()},
        {"responsavel-4000", textoOuVazio(a.responsavel4000)},
        {"responsavel-4000-nome", a.responsavel4000Nome},
        {"usuario-alteracao", a.usuarioAlteracao},
        {"data-alteracao", a.dataAlteracao ? a.dataAlteracao->toString() : std::string()},
    };
    for (const auto& [campo, valor] : linhas)
        std::cout << campo << '\t' << valor << '\n';
    avisarPendencias(a);
    return 0;
}

int alterar(kalvo::cli::CommandLine& args)
{
    // Filled by the same loop that reads the values, so an option added to kCampos is accepted
    // here without another list to update.
    std::set<std::string> conhecidas{"db"};
    Alteracao alteracao;
    for (const auto& c : kCampos) {
        conhecidas.insert(c.opcao);
        // A missing option leaves the field unset, meaning no change, while one given with empty
        // text sets it to an empty string, which the help describes as removal for fields such as
        // the e-mail.
        alteracao.*c.campo = args.value(c.opcao);
    }
    args.rejectUnknown(conhecidas);
    const double id = kalvo::cli::chavePosicional(args, "o número da apuração", 1);
    // Checked before the session opens; with no field set there would be nothing to write.
    if (alteracao.vazia())
        throw std::runtime_error("Informe ao menos um dado a alterar (veja kalvo-reinf apuracao --help).");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    ApuracaoCadastro cadastro(sessao.database());
    cadastro.alterar(id, alteracao);
    std::cout << "Apuração " << numero(id) << ": dados do contribuinte alterados.\n";
    // Read after the change, so the warnings reflect the new data and an item just completed is no
    // longer judged by its old value.
    avisarPendencias(cadastro.ler(id));
    return 0;
}

// Dispatches on the first positional word; the words after it stay in args for the chosen action
// to read.
int apuracao(kalvo::cli::CommandLine& args)
{
    const auto& pos = args.positional();
    if (pos.empty())
        throw std::runtime_error(
            "Informe a ação: criar, listar, mostrar ou alterar (veja kalvo-reinf apuracao --help).");
    // criar and listar take no further words, so "listar 5" matches no branch and reaches the
    // final throw. mostrar and alterar are matched without a count because they read their key
    // themselves.
    if (pos[0] == "criar" && pos.size() == 1)
        return criar(args);
    if (pos[0] == "listar" && pos.size() == 1)
        return listar(args);
    if (pos[0] == "mostrar")
        return mostrar(args);
    if (pos[0] == "alterar")
        return alterar(args);
    throw std::runtime_error("Ação desconhecida de apuracao: " + pos[0]);
}

// Constructed before main(), which puts the command in the registry. The option set is passed
// explicitly because the default covers only "db".
const kalvo::cli::CommandRegistry::Registration reg{
    "apuracao", "cria, lista, mostra e altera apurações",
    "Uso: kalvo-reinf apuracao criar --empresa N --competencia AAAA-MM [--ambiente 0|1] [--db URL]\n"
    "     kalvo-reinf apuracao listar [--empresa N] [--db URL]\n"
    "     kalvo-reinf apuracao mostrar ID [--db URL]\n"
    "     kalvo-reinf apuracao alterar ID [--campo valor ...] [--db URL]\n\n"
    "criar: cria a apuração aberta da empresa na competência e mostra o seu número. Os dados do contribuinte\n"
    "(ambiente, classificação, indicativos, contato, validade) vêm da última apuração criada para a empresa; a\n"
    "primeira apuração de uma empresa recebe ambiente 0 (produção), classificação 06, indicativos 0, nenhum\n"
    "contato e validade do mês atual a 12/2099. --ambiente substitui o ambiente (1: produção restrita). Não se\n"
    "cria apuração para uma filial, para outra empresa da raiz de CNPJ de um contribuinte que já tem apurações,\n"
    "nem uma segunda apuração da empresa no mesmo mês.\n"
    "listar: mostra as apurações (número, empresa, competência, situação, ambiente, versão do leiaute).\n"
    "mostrar: mostra os dados do contribuinte da apuração ID, um por linha, com os nomes das opções de alterar.\n"
    "alterar: altera os dados do contribuinte (os do R-1000) da apuração ID, somente enquanto ela está aberta:\n"
    "  --ambiente 0|1             0 produção, 1 produção restrita (só antes do primeiro R-1000 enviado)\n"
    "  --classificacao NN         classificação tributária (por exemplo 99 pessoas jurídicas em geral, 06)\n"
    "  --ecd 0|1                  obrigada à escrituração contábil digital (ECD)\n"
    "  --desoneracao 0|1          desoneração da folha pela CPRB\n"
    "  --acordo-isencao 0|1       acordo internacional de isenção de multa\n"
    "  --situacao-pj N            0 normal, 1 extinção, 2 fusão, 3 cisão, 4 incorporação\n"
    "  --contato-nome TEXTO       nome do contato (obrigatório no R-1000)\n"
    "  --contato-cpf CPF          CPF do contato (obrigatório no R-1000)\n"
    "  --contato-telefone NUMERO  telefone fixo com DDD, 10 dígitos (vazio remove)\n"
    "  --contato-celular NUMERO   celular com DDD, 11 dígitos (vazio remove)\n"
    "  --contato-email TEXTO      e-mail do contato (vazio remove)\n"
    "  --validade-inicial AAAA-MM início da validade dos dados do contribuinte\n"
    "  --validade-final AAAA-MM   fim da validade (vazio: sem fim)\n"
    "  --responsavel-4000 CODIGO  código da pessoa física responsável pela série R-4000 (vazio remove)\n"
    "A validade precisa incluir a competência da apuração. O banco vem de --db ou da variável KALVO_DB.\n",
    apuracao, opcoesComValor()};

}  // namespace
