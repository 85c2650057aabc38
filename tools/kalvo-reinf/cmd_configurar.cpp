// "kalvo-reinf configurar [CHAVE VALOR]": lists the module's settings and the addresses in effect, or sets one
// value of the settings table.
#include <iostream>
#include <stdexcept>

#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/ReinfSettings.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

using kalvo::reinf::ReinfSettings;

// Prints two tab-separated tables to standard output: first the settings, then, after a blank
// line, the addresses by environment and service. The blank line is the only boundary between
// them, and the second table has a title instead of column names, so a script reading this output
// has to switch formats there.
void listar(kalvo::db::Database& database)
{
    std::cout << "chave\tvalor\tdescricao\n";
    // The default marker is appended to the value itself and not given a column of its own, so
    // every row keeps three fields: a default value X appears as "X (padrão)" in the second one.
    for (const auto& item : ReinfSettings::listar(database))
        std::cout << item.chave << '\t' << item.valor << (item.padrao ? " (padrão)" : "") << '\t' << item.descricao
                  << '\n';
    std::cout << "\nEndereços usados pelo envio:\n";
    for (const auto& e : ReinfSettings::enderecosEfetivos(database))
        std::cout << e.ambiente << '\t' << e.servico << '\t' << e.url << '\n';
}

// The number of positional arguments selects the action: none lists, two write. Options and count
// are checked before the session is built, so a malformed call ends before the database is opened.
int configurar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const auto& pos = args.positional();
    // A key on its own is refused and not taken as a request to show that one setting: one
    // argument gives size 1, which is neither empty nor 2.
    if (!pos.empty() && pos.size() != 2)
        throw std::runtime_error("Informe a chave e o valor, ou nada para listar as configurações (veja kalvo-reinf "
                                 "configurar --help).");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    if (pos.empty()) {
        listar(sessao.database());
        return 0;
    }
    // The confirmation that follows prints whenever gravar returns, so only an exception from it
    // can keep a refused value from being reported as saved.
    ReinfSettings::gravar(sessao.database(), pos[0], pos[1]);
    std::cout << "Configuração " << pos[0] << " gravada.\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "configurar", "lista ou grava as configurações do módulo (servidores, AC, software house, esquemas)",
    "Uso: kalvo-reinf configurar [CHAVE VALOR] [--db URL]\n\n"
    "Sem argumentos, lista cada chave com o valor em uso (\"(padrão)\" quando o banco não tem valor próprio;\n"
    "senhas aparecem como asteriscos) e os endereços que o envio usa em produção e em produção restrita.\n"
    "Com CHAVE VALOR, grava o valor; um valor vazio (\"\") volta ao padrão.\n\n"
    "Chaves: ws.producao.host, ws.homologacao.host (REST, leiautes 2.x), ws.soap.producao.host,\n"
    "ws.soap.homologacao.host (SOAP, 1.x), sempre na forma https://servidor[:porta]; ws.soap.namespace;\n"
    "ws.ca_bundle (arquivo PEM das autoridades que assinam o certificado do servidor), xml.namespace_base,\n"
    "xml.pasta_schemas (vazio: a pasta instalada), softhouse.cnpj, softhouse.razao_social, softhouse.contato,\n"
    "softhouse.telefone, softhouse.email.\n",
    configurar, {"db"}};

}  // namespace
