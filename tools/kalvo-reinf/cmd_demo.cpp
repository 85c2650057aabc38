// "kalvo-reinf demo": creates the schema when needed and loads the demonstration data set once.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "db/Database.h"
#include "db/SchemaInstaller.h"
#include "reinf/engine/CargaDemonstracao.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"

namespace {

using kalvo::reinf::CargaDemonstracao;

// Tries the option, then the environment, then the compiled-in folder, and returns the first that
// is not empty. The folder is not checked here; the caller does that.
std::filesystem::path sqlFolder(const kalvo::cli::CommandLine& args)
{
    // The optional is tested before it is dereferenced, and an empty option value falls through to
    // the next source instead of becoming an empty path.
    if (auto v = args.value("sql"); v && !v->empty())
        return *v;
    // getenv returns null for an unset variable, so env is tested before *env, which in turn skips
    // a variable that is set but empty.
    if (const char* env = std::getenv("KALVO_SQL_DIR"); env && *env)
        return env;
    return KALVO_DEFAULT_SQL_DIR;
}

// The certificate the demonstration companies use: --certificado, else certs/cliente.pfx in the SQLite
// folder, else certs/cliente.pfx in the current folder. Always an absolute path.
std::string certificatePath(const kalvo::cli::CommandLine& args, const std::string& url)
{
    // A relative path is resolved against the current folder, and the dot segments are then
    // removed textually without consulting the disk: from /dados/x, "../c.pfx" becomes
    // /dados/c.pfx.
    if (auto v = args.value("certificado"); v && !v->empty())
        return std::filesystem::absolute(*v).lexically_normal().string();
    // rfind with position 0 matches only at the start, making this a prefix test. The 7 is the
    // length of "sqlite:", so "sqlite:dados" gives the folder "dados" and the certificate
    // dados/certs/cliente.pfx, made absolute below.
    const std::filesystem::path base = url.rfind("sqlite:", 0) == 0 ? std::filesystem::path(url.substr(7))
                                                                     : std::filesystem::current_path();
    return std::filesystem::absolute(base / "certs" / "cliente.pfx").lexically_normal().string();
}

// Brings the schema up to date first and loads the data second, since the load needs the tables.
// The steps are separate calls: if the load throws, nothing here takes back the scripts already
// applied.
int demo(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"db", "sql", "certificado"});
    const std::string url = args.databaseUrl();
    const std::filesystem::path sql = sqlFolder(args);
    // Checked before the database is opened, so a wrong script folder stops the command before any
    // schema change.
    if (!std::filesystem::is_regular_file(sql / "demo" / "demo.sql"))
        throw std::runtime_error("Dados de demonstração não encontrados em " + (sql / "demo").string() + ".");

    // The installer and the loader both work on this one connection, so db has to stay alive until
    // the end of the function.
    auto db = kalvo::db::Database::open(url);
    kalvo::db::SchemaInstaller installer(*db, sql);
    // No scripts at all means a wrong folder and is an error; it must be told apart from apply
    // returning an empty list, which just means that nothing was pending.
    if (installer.availableScripts().empty())
        throw std::runtime_error("Nenhum script de esquema encontrado em " + sql.string() + ".");
    const auto applied = installer.apply();
    if (!applied.empty())
        std::cout << "Esquema atualizado: " << applied.size() << " script(s) aplicado(s).\n";

    const std::string certificate = certificatePath(args, url);
    // The password of the demonstration certificate comes from the environment, never from the command line
    // (visible to every user of the machine) nor from this program; the certificate must open with it.
    const char* password = std::getenv("KALVO_CERTIFICADO_SENHA");
    CargaDemonstracao carga(*db, sql / "demo");
    // An unset variable is a null pointer, so it is replaced by an empty password before the call.
    // Data already present counts as success, which lets the command be repeated in scripts with
    // exit code 0.
    if (carga.carregar(certificate, password ? password : "") == CargaDemonstracao::Resultado::JaEstava) {
        std::cout << "Os dados de demonstração já estão no banco; nada foi alterado.\n";
        return 0;
    }
    // The two totals are read from the loader, so they are meaningful only after carregar has run.
    std::cout << "Dados de demonstração carregados: " << carga.empresas() << " empresas, " << carga.notasDeEntrada()
              << " notas de entrada (agosto a outubro de 2026).\n"
              << "Certificado das empresas: " << certificate << "\n";
    return 0;
}

// The final list names the options that are followed by a value, which here are all those that
// rejectUnknown accepts. An option added to the command has to be entered in both places.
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
    "A senha do certificado é lida da variável de ambiente KALVO_CERTIFICADO_SENHA (nenhuma quando ela não\n"
    "existe). O certificado precisa abrir com ela antes da carga: um arquivo que falta ou uma senha errada é\n"
    "recusado e nada é carregado. A senha é guardada selada (veja kalvo-reinf certificado --help).\n",
    demo, {"db", "sql", "certificado"}};

}  // namespace
