// "kalvo-reinf demo": creates the schema when needed and loads the demonstration data set once.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "db/Database.h"
#include "db/SchemaInstaller.h"
#include "db/TransactionGuard.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

using kalvo::db::Database;
using kalvo::db::Value;

std::filesystem::path sqlFolder(const kalvo::cli::CommandLine& args)
{
    if (auto v = args.value("sql"); v && !v->empty())
        return *v;
    if (const char* env = std::getenv("KALVO_SQL_DIR"); env && *env)
        return env;
    return KALVO_DEFAULT_SQL_DIR;
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    if (!in)
        throw std::runtime_error("Não foi possível ler o arquivo de demonstração " + file.string() + ".");
    return content.str();
}

// Runs every statement of a trusted script file of the repository (never outside input).
void runScript(Database& db, const std::filesystem::path& file)
{
    for (const std::string& statement : kalvo::db::SchemaInstaller::splitStatements(readFile(file)))
        db.executeScript(statement);
}

// The numbered additions of the demonstration (sql/demo/NNN_*.sql), in name order: values for the columns that
// later schema scripts add, kept beside the script number that adds them.
std::vector<std::filesystem::path> numberedAdditions(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 8 && std::isdigit(static_cast<unsigned char>(name[0]))
            && std::isdigit(static_cast<unsigned char>(name[1])) && std::isdigit(static_cast<unsigned char>(name[2]))
            && name[3] == '_' && name.ends_with(".sql"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The certificate the demonstration companies use: --certificado, else certs/cliente.pfx in the SQLite
// folder, else certs/cliente.pfx in the current folder. Always an absolute path.
std::string certificatePath(const kalvo::cli::CommandLine& args, const std::string& url)
{
    if (auto v = args.value("certificado"); v && !v->empty())
        return std::filesystem::absolute(*v).lexically_normal().string();
    const std::filesystem::path base = url.rfind("sqlite:", 0) == 0 ? std::filesystem::path(url.substr(7))
                                                                     : std::filesystem::current_path();
    return std::filesystem::absolute(base / "certs" / "cliente.pfx").lexically_normal().string();
}

int demo(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "sql", "certificado"});
    const std::string url = args.databaseUrl();
    const std::filesystem::path sql = sqlFolder(args);
    const std::filesystem::path demoFolder = sql / "demo";
    if (!std::filesystem::is_regular_file(demoFolder / "demo.sql"))
        throw std::runtime_error("Dados de demonstração não encontrados em " + demoFolder.string() + ".");

    auto db = Database::open(url);
    kalvo::db::SchemaInstaller installer(*db, sql);
    if (installer.availableScripts().empty())
        throw std::runtime_error("Nenhum script de esquema encontrado em " + sql.string() + ".");
    const auto applied = installer.apply();
    if (!applied.empty())
        std::cout << "Esquema atualizado: " << applied.size() << " script(s) aplicado(s).\n";

    if (!db->execute("SELECT valor FROM kalvo_fis.reinf_configuracao WHERE chave = 'demo.versao'").rows.empty()) {
        std::cout << "Os dados de demonstração já estão no banco; nada foi alterado.\n";
        return 0;
    }
    if (db->execute("SELECT COUNT(*) FROM kalvo_fis.empresa").rows.at(0).at(0).asInt64() > 0)
        throw std::runtime_error("O banco já tem empresas cadastradas: os dados de demonstração só são carregados "
                                 "num banco sem empresas.");

    const std::string certificate = certificatePath(args, url);
    kalvo::db::TransactionGuard tx(*db);
    runScript(*db, demoFolder / "demo.sql");
    for (const auto& addition : numberedAdditions(demoFolder))
        runScript(*db, addition);
    runScript(*db, demoFolder / (db->kind() == Database::Kind::Sqlite ? "sqlite" : "postgresql") / "sequencias.sql");
    db->execute("UPDATE kalvo_nfe.parametros SET dfe_caminho_certificado = :caminho", {{"caminho", Value(certificate)}});
    // The password of the demonstration certificate comes from the environment, never from the command line
    // (visible to every user of the machine) nor from this program.
    if (const char* password = std::getenv("KALVO_CERTIFICADO_SENHA"); password && *password)
        db->execute("UPDATE kalvo_nfe.parametros SET dfe_senha_certificado = :senha", {{"senha", Value(password)}});
    tx.commit();

    const auto companies = db->execute("SELECT COUNT(*) FROM kalvo_fis.empresa").rows.at(0).at(0).asInt64();
    const auto invoices = db->execute("SELECT COUNT(*) FROM kalvo_mat.nota_entrada").rows.at(0).at(0).asInt64();
    std::cout << "Dados de demonstração carregados: " << companies << " empresas, " << invoices
              << " notas de entrada (agosto a outubro de 2026).\n"
              << "Certificado das empresas: " << certificate << "\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "demo", "cria o banco e carrega os dados de demonstração",
    "Uso: kalvo-reinf demo --db URL [--certificado ARQUIVO] [--sql PASTA]\n\n"
    "Cria as tabelas quando preciso (como \"init\") e carrega, uma única vez, os dados de demonstração: um\n"
    "grupo fictício de laticínios (matriz, filial, coligada), uma empresa de outra raiz de CNPJ, fornecedores e\n"
    "notas de entrada de agosto a outubro de 2026. Rodar de novo não altera nada. Um banco que já tem empresas\n"
    "não recebe os dados de demonstração.\n\n"
    "  --db URL              sqlite:PASTA ou uma conexão PostgreSQL (ou a variável KALVO_DB)\n"
    "  --certificado ARQUIVO certificado PFX das empresas (padrão: certs/cliente.pfx na pasta do banco SQLite,\n"
    "                        ou na pasta atual para PostgreSQL)\n"
    "  --sql PASTA           pasta dos scripts (padrão: a variável KALVO_SQL_DIR ou a pasta instalada)\n\n"
    "A senha do certificado, quando houver, é lida da variável de ambiente KALVO_CERTIFICADO_SENHA.\n",
    demo, {"db", "sql", "certificado"}};

}  // namespace
