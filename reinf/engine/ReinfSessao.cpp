#include "reinf/engine/ReinfSessao.h"

#include "db/Database.h"
#include "reinf/engine/BancoNaoPreparado.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/server/ServerPackage.h"

#include <filesystem>
#include <system_error>

namespace kalvo::reinf {

namespace {

const char* const kPrefixoSqlite = "sqlite:";

// The SQLite folder of the URL, or an empty text for a PostgreSQL URL.
std::string pastaSqlite(const std::string& url)
{
    return url.rfind(kPrefixoSqlite, 0) == 0 ? url.substr(std::char_traits<char>::length(kPrefixoSqlite))
                                             : std::string();
}

// Opening an SQLite folder creates it and its files: a folder that is missing or has no file of the module's
// schema kalvo_fis is refused before that happens.
void exigirPastaComBanco(const std::string& pasta)
{
    if (pasta.empty())
        return;
    std::error_code ec;
    if (!std::filesystem::exists(pasta, ec))
        throw BancoNaoPreparado("A pasta do banco SQLite " + pasta + " não existe.", pasta);
    if (!std::filesystem::is_directory(pasta, ec))
        throw BancoNaoPreparado(pasta + " não é uma pasta de banco SQLite.", pasta);
    if (!std::filesystem::is_regular_file(std::filesystem::path(pasta) / "kalvo_fis.db", ec))
        throw BancoNaoPreparado("A pasta " + pasta + " não tem um banco SQLite do módulo Reinf.", pasta);
}

void exigirTabelas(db::Database& database, const std::string& pasta)
{
    const char* sql = database.kind() == db::Database::Kind::Sqlite
                          ? "SELECT COUNT(*) FROM kalvo_fis.sqlite_master WHERE type = 'table' "
                            "AND name = 'reinf_apuracao'"
                          : "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'kalvo_fis' "
                            "AND table_name = 'reinf_apuracao'";
    if (database.execute(sql).rows.at(0).at(0).asInt64() > 0)
        return;
    if (pasta.empty())
        throw BancoNaoPreparado("O banco PostgreSQL não tem as tabelas do módulo Reinf.", pasta);
    throw BancoNaoPreparado("O banco SQLite da pasta " + pasta + " não tem as tabelas do módulo Reinf.", pasta);
}

} // namespace

ReinfSessao::ReinfSessao(const std::string& url)
{
    const std::string pasta = pastaSqlite(url);
    exigirPastaComBanco(pasta);
    // The SQL functions must be registered before the connection is opened: SQLite connections receive
    // them when the layer opens them.
    registerServerPackage();
    database_ = db::Database::open(url);
    exigirTabelas(*database_, pasta);
    TGenericReinf::getInstance().useDatabase(database_.get());
}

ReinfSessao::~ReinfSessao()
{
    if (TGenericReinf::getInstance().attached() == database_.get())
        TGenericReinf::getInstance().useDatabase(nullptr);
}

} // namespace kalvo::reinf
