// "kalvo-reinf init": brings a database to the current schema by applying the numbered scripts not yet applied.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "db/Database.h"
#include "db/SchemaInstaller.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

// The folder holding sql/sqlite and sql/postgresql: --sql, else KALVO_SQL_DIR, else the one built in.
std::filesystem::path sqlFolder(const kalvo::cli::CommandLine& args)
{
    // An option given with an empty value counts as not given, so the search goes on to the
    // environment.
    if (auto v = args.value("sql"); v && !v->empty())
        return *v;
    // The null test has to precede *env, because getenv returns null when the variable is not set.
    if (const char* env = std::getenv("KALVO_SQL_DIR"); env && *env)
        return env;
    return KALVO_DEFAULT_SQL_DIR;
}

// Applies the pending scripts and reports which ones ran. A second run finds nothing pending and
// still exits with 0, so the command can be part of every installation.
int init(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "sql"});
    const std::string url = args.databaseUrl();
    const std::filesystem::path sql = sqlFolder(args);
    auto db = kalvo::db::Database::open(url);
    kalvo::db::SchemaInstaller installer(*db, sql);
    // Kept for two uses: to detect a folder without scripts, and to give the total in the message
    // for an up-to-date database.
    const auto available = installer.availableScripts();
    if (available.empty())
        throw std::runtime_error("Nenhum script de esquema encontrado em " + sql.string() + ".");
    const auto applied = installer.apply();
    // With 12 scripts available and none applied now, all 12 were already in place and the message
    // says so; with 2 applied now, it gives 2 and lists their names.
    if (applied.empty()) {
        std::cout << "O esquema do banco já está atualizado (" << available.size() << " scripts aplicados).\n";
        return 0;
    }
    std::cout << "Esquema atualizado: " << applied.size() << " script(s) aplicado(s).\n";
    for (const auto& name : applied)
        std::cout << "  " << name << "\n";
    return 0;
}

const kalvo::cli::CommandRegistry::Registration reg{
    "init", "cria ou atualiza as tabelas do banco de dados",
    "Uso: kalvo-reinf init --db URL [--sql PASTA]\n\n"
    "Cria as tabelas, visões e sequências do módulo Reinf e das tabelas do ERP que ele lê, aplicando os\n"
    "scripts numerados que ainda não foram aplicados ao banco. Rodar de novo não altera nada.\n\n"
    "  --db URL      sqlite:PASTA ou uma conexão PostgreSQL (ou a variável KALVO_DB)\n"
    "  --sql PASTA   pasta dos scripts (padrão: a variável KALVO_SQL_DIR ou a pasta instalada)\n",
    init, {"db", "sql"}};

}  // namespace
