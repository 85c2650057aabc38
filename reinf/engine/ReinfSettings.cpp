#include "reinf/engine/ReinfSettings.h"

#include "db/Database.h"
#include "db/Query.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

namespace kalvo::reinf {

namespace {

std::map<std::string, std::string> lerTodas(db::Database& database)
{
    db::Query q(database);
    q.setSql("SELECT chave, valor FROM kalvo_fis.reinf_configuracao");
    q.open();
    std::map<std::string, std::string> valores;
    for (; !q.eof(); q.next())
        valores[q.field("chave").asString()] = q.field("valor").isNull() ? std::string() : q.field("valor").asString();
    return valores;
}

void usar(const std::map<std::string, std::string>& valores, const char* chave, std::string& destino)
{
    auto it = valores.find(chave);
    if (it != valores.end() && !it->second.empty())
        destino = it->second;
}

std::string pastaDoExecutavel()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

} // namespace

const std::vector<std::string>& ReinfSettings::chavesConhecidas()
{
    static const std::vector<std::string> chaves = {
        "ws.producao.host",     "ws.homologacao.host",   "ws.soap.producao.host", "ws.soap.homologacao.host",
        "ws.soap.namespace",    "ws.ca_bundle",          "xml.namespace_base",    "xml.pasta_schemas",
        "softhouse.cnpj",       "softhouse.razao_social", "softhouse.contato",    "softhouse.telefone",
        "softhouse.email"};
    return chaves;
}

ReinfWebServiceSettings ReinfSettings::lerWebService(db::Database& database)
{
    const auto valores = lerTodas(database);
    ReinfWebServiceSettings s;
    usar(valores, "ws.producao.host", s.hostProducao);
    usar(valores, "ws.homologacao.host", s.hostProducaoRestrita);
    usar(valores, "ws.soap.producao.host", s.hostProducaoV1);
    usar(valores, "ws.soap.homologacao.host", s.hostProducaoRestritaV1);
    usar(valores, "ws.soap.namespace", s.namespaceServicoV1);
    usar(valores, "ws.ca_bundle", s.caBundle);
    usar(valores, "xml.namespace_base", s.namespaceSchemas);
    // The transmitter's fixed exchange settings: 5 s time-outs, certificate validity checked before each
    // request, schema-notice logged rather than raised.
    s.timeoutConexaoMs = s.timeoutEnvioMs = s.timeoutRecepcaoMs = 5000;
    s.verificarValidadeCertificado = true;
    s.exibirErroSchema = true;
    return s;
}

std::string ReinfSettings::valor(db::Database& database, const std::string& chave)
{
    db::Query q(database);
    q.setSql("SELECT valor FROM kalvo_fis.reinf_configuracao WHERE chave = :chave");
    q.param("chave") = chave;
    q.open();
    if (q.eof() || q.field("valor").isNull())
        return {};
    return q.field("valor").asString();
}

std::string ReinfSettings::pastaSchemas(db::Database& database)
{
    std::string pasta = valor(database, "xml.pasta_schemas");
    if (!pasta.empty())
        return pasta;
    const std::string exe = pastaDoExecutavel();
    if (!exe.empty()) {
        std::error_code ec;
        auto instalada = std::filesystem::path(exe) / ".." / "share" / "kalvo" / "schemas" / "reinf";
        if (std::filesystem::is_directory(instalada, ec))
            return std::filesystem::weakly_canonical(instalada, ec).string();
    }
    return KALVO_SHIPPED_SCHEMA_DIR;
}

void ReinfSettings::gravar(db::Database& database, const std::string& chave, const std::string& valor)
{
    const auto& chaves = chavesConhecidas();
    if (std::find(chaves.begin(), chaves.end(), chave) == chaves.end())
        throw std::runtime_error("Chave de configuração desconhecida: " + chave);
    db::Query upd(database);
    upd.setSql("UPDATE kalvo_fis.reinf_configuracao SET valor = :valor WHERE chave = :chave");
    upd.param("valor") = valor;
    upd.param("chave") = chave;
    upd.execSql();
    if (upd.rowsAffected() > 0)
        return;
    db::Query ins(database);
    ins.setSql("INSERT INTO kalvo_fis.reinf_configuracao (chave, valor) VALUES (:chave, :valor)");
    ins.param("chave") = chave;
    ins.param("valor") = valor;
    ins.execSql();
}

} // namespace kalvo::reinf
