// "kalvo-reinf configurar CHAVE VALOR": sets one value of the module's settings table.
#include <iostream>
#include <stdexcept>

#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/ReinfSettings.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

int configurar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db"});
    const auto& pos = args.positional();
    if (pos.size() != 2)
        throw std::runtime_error("Informe a chave e o valor (veja kalvo-reinf configurar --help).");
    kalvo::reinf::ReinfSessao sessao(args.databaseUrl());
    kalvo::reinf::ReinfSettings::gravar(sessao.database(), pos[0], pos[1]);
    std::cout << "Configuração " << pos[0] << " gravada.\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "configurar", "grava uma configuração do módulo (servidores, AC, software house, esquemas)",
    "Uso: kalvo-reinf configurar CHAVE VALOR [--db URL]\n\n"
    "Chaves: ws.producao.host, ws.homologacao.host (REST, leiautes 2.x), ws.soap.producao.host,\n"
    "ws.soap.homologacao.host, ws.soap.namespace (SOAP, 1.x), ws.ca_bundle (arquivo PEM das autoridades que\n"
    "assinam o certificado do servidor), xml.namespace_base, xml.pasta_schemas (vazio: a pasta instalada),\n"
    "softhouse.cnpj, softhouse.razao_social, softhouse.contato, softhouse.telefone, softhouse.email.\n",
    configurar, {"db"}};

}  // namespace
