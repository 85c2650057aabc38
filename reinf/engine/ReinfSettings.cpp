/*
 * Reads, checks and lists the module's settings, kept as key and value rows in
 * kalvo_fis.reinf_configuracao. An empty or absent value means "use the default", and the readers
 * apply that rule: lerWebService keeps the defaults of its struct, pastaSchemas goes on to other
 * folders, and listar shows the default and marks it. gravar accepts only the keys of
 * chavesConhecidas and validates some values before storing them. The texts made for display go
 * through valorParaExibir, which masks secrets.
 */
#include "reinf/engine/ReinfSettings.h"

#include "db/Database.h"
#include "db/Query.h"
#include "reinf/documents/Cnpj.h"
#include "reinf/documents/TReinfEndpoints.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>
#include <system_error>

namespace kalvo::reinf {

namespace {

// Loads the whole table in one query; a null value becomes an empty text, which usar treats as not
// set.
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

// Overwrites the target only with a non-empty value, so the caller must have put the default there
// first.
void usar(const std::map<std::string, std::string>& valores, const char* chave, std::string& destino)
{
    auto it = valores.find(chave);
    if (it != valores.end() && !it->second.empty())
        destino = it->second;
}

// Relies on Linux's /proc; where the link cannot be read the result is an empty text, and
// pastaSchemas skips the installed folder.
std::string pastaDoExecutavel()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// The length test keeps the subtraction from wrapping on short keys. "ws.producao.host" has 16
// characters, so the comparison starts at position 11 and finds ".host".
bool ehHost(const std::string& chave) { return chave.size() > 5 && chave.compare(chave.size() - 5, 5, ".host") == 0; }

// The layouts whose addresses are shown: the current 2.x layout and the last 1.x one.
constexpr int kLeiauteRest = 6;  // 2_01_02
constexpr int kLeiauteSoap = 4;  // 1_05_01

} // namespace

// The list is both what gravar accepts and the order in which listar shows the items. A new key
// must be added here, and it takes effect only once a reader such as lerWebService also picks it
// up; a default to display goes into listar's table.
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
    // Starts with the struct's own defaults; each call below replaces one of them only if the
    // table has a value.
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

// A missing row, a null and a stored empty text all come back as an empty text, so callers cannot
// tell them apart.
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

// Tries three sources in order: the configured folder, the one installed beside the program, and
// the one fixed at build time. A configured folder is returned as it is, without a check that it
// exists.
std::string ReinfSettings::pastaSchemas(db::Database& database)
{
    std::string pasta = valor(database, "xml.pasta_schemas");
    if (!pasta.empty())
        return pasta;
    const std::string exe = pastaDoExecutavel();
    if (!exe.empty()) {
        std::error_code ec;
        // For a program in /usr/bin this is /usr/share/kalvo/schemas/reinf, once weakly_canonical
        // has resolved the "..".
        auto instalada = std::filesystem::path(exe) / ".." / "share" / "kalvo" / "schemas" / "reinf";
        // The error_code overload gives false instead of throwing when the folder cannot be
        // examined, so the search falls through to the built-in path.
        if (std::filesystem::is_directory(instalada, ec))
            return std::filesystem::weakly_canonical(instalada, ec).string();
    }
    return KALVO_SHIPPED_SCHEMA_DIR;
}

// Both checks come before the first write, so a refused key or value leaves the table as it was.
// An empty value skips the format checks and is stored, which brings the default back into use. A
// host may carry a port and a path, but plain http, a user name before the host, a query string or
// white space is refused.
void ReinfSettings::gravar(db::Database& database, const std::string& chave, const std::string& valor)
{
    const auto& chaves = chavesConhecidas();
    if (std::find(chaves.begin(), chaves.end(), chave) == chaves.end())
        throw std::runtime_error("Chave de configuração desconhecida: " + chave);
    // The transmitter appends the service paths to a host and always talks TLS.
    if (ehHost(chave) && !valor.empty() &&
        !std::regex_match(valor, std::regex("https://[^\\s/?#@]+(/[^\\s?#]*)?", std::regex::icase)))
        throw std::runtime_error("Valor inválido para " + chave + ": " + valor +
                                 ". Use o endereço completo com https://, por exemplo "
                                 "https://pre-reinf.receita.economia.gov.br ou https://127.0.0.1:8443.");
    // The software house's CNPJ goes into every R-1000: checked here (numeric or alphanumeric) and kept bare.
    std::string guardado = valor;
    if (chave == "softhouse.cnpj" && !valor.empty()) {
        try {
            guardado = Cnpj::ler(valor).texto();
        } catch (const std::invalid_argument& e) {
            // Turned into the same exception type as the other refusals, with the key named, so a
            // caller handles one kind of error.
            throw std::runtime_error("Valor inválido para " + chave + ": " + e.what());
        }
    }
    db::Query upd(database);
    // Update first, insert only if no row was touched: an existing row keeps its descricao, and a
    // key not yet in the table is created without one.
    upd.setSql("UPDATE kalvo_fis.reinf_configuracao SET valor = :valor WHERE chave = :chave");
    upd.param("valor") = guardado;
    upd.param("chave") = chave;
    upd.execSql();
    if (upd.rowsAffected() > 0)
        return;
    db::Query ins(database);
    ins.setSql("INSERT INTO kalvo_fis.reinf_configuracao (chave, valor) VALUES (:chave, :valor)");
    ins.param("chave") = chave;
    ins.param("valor") = guardado;
    ins.execSql();
}

// Walks the known keys rather than the table, so a known key without a row still appears, while a
// row with an unknown key is left out.
std::vector<ReinfSettings::Item> ReinfSettings::listar(db::Database& database)
{
    std::map<std::string, std::pair<std::string, std::string>> linhas;  // chave -> (valor, descricao)
    db::Query q(database);
    q.setSql("SELECT chave, valor, descricao FROM kalvo_fis.reinf_configuracao");
    for (q.open(); !q.eof(); q.next())
        linhas[q.field("chave").asString()] = {q.field("valor").asString(), q.field("descricao").asString()};

    // Default-constructed, so the defaults shown are the same ones lerWebService falls back to.
    const ReinfWebServiceSettings padroes;
    // Keys without an entry here, the softhouse ones, have no default and are listed as an empty
    // text with padrao set. The pastaSchemas result is used only when the configured folder is
    // empty, so it is then one of the fallback folders.
    const std::map<std::string, std::string> valoresPadrao = {
        {"ws.producao.host", padroes.hostProducao},
        {"ws.homologacao.host", padroes.hostProducaoRestrita},
        {"ws.soap.producao.host", padroes.hostProducaoV1},
        {"ws.soap.homologacao.host", padroes.hostProducaoRestritaV1},
        {"ws.soap.namespace", padroes.namespaceServicoV1},
        {"ws.ca_bundle", "(certificados do sistema)"},
        {"xml.namespace_base", padroes.namespaceSchemas},
        {"xml.pasta_schemas", pastaSchemas(database)},
    };
    std::vector<Item> itens;
    for (const auto& chave : chavesConhecidas()) {
        const auto linha = linhas.find(chave);
        Item item{chave, linha == linhas.end() ? std::string() : linha->second.first,
                  linha == linhas.end() ? std::string() : linha->second.second, false};
        if (item.valor.empty()) {
            item.padrao = true;
            const auto padrao = valoresPadrao.find(chave);
            item.valor = padrao == valoresPadrao.end() ? std::string() : padrao->second;
        }
        // Masked after the default is filled in, so both stored and default values pass through
        // it.
        item.valor = valorParaExibir(chave, item.valor);
        itens.push_back(std::move(item));
    }
    return itens;
}

// Meant for output only: a masked text must not be handed back to gravar, which would store the
// asterisks.
std::string ReinfSettings::valorParaExibir(const std::string& chave, const std::string& valor)
{
    static const std::regex segredo("senha|password|passwd|secret|segredo|token", std::regex::icase);
    // The key name alone decides here, wherever the word stands in it and in upper or lower case.
    // An empty value stays empty, which shows that nothing is set.
    if (std::regex_search(chave, segredo))
        return valor.empty() ? valor : "********";
    static const std::regex senhaNoEndereco("^([a-z][a-z0-9+.-]*://[^/@:]*):[^/@]*@", std::regex::icase);
    return std::regex_replace(valor, senhaNoEndereco, "$1:********@");
}

// Builds the addresses from the settings in force, defaults included, through the same
// TReinfEndpoints type that forms service addresses. Each environment gives four entries,
// production first, so the list has eight.
std::vector<ReinfSettings::Endereco> ReinfSettings::enderecosEfetivos(db::Database& database)
{
    const TReinfEndpoints enderecos(lerWebService(database));
    const std::string rest = " (leiautes 2.x, " + TReinfEndpoints::versaoTexto(kLeiauteRest) + ")";
    const std::string soap = " (leiautes 1.x, " + TReinfEndpoints::versaoTexto(kLeiauteSoap) + ")";
    std::vector<Endereco> lista;
    for (const bool restrita : {false, true}) {
        const std::string ambiente = restrita ? "produção restrita" : "produção";
        lista.push_back({ambiente, "envio de lotes" + rest,
                         valorParaExibir("", enderecos.url(restrita, TReinfEndpoints::Servico::EnviarLoteEventos,
                                                           kLeiauteRest))});
        lista.push_back({ambiente, "consulta de lotes" + rest,
                         valorParaExibir("", enderecos.url(restrita, TReinfEndpoints::Servico::ConsultarLoteEventos,
                                                           kLeiauteRest))});
        lista.push_back({ambiente, "envio de lotes" + soap,
                         valorParaExibir("", enderecos.url(restrita, TReinfEndpoints::Servico::EnviarLoteEventos,
                                                           kLeiauteSoap))});
        lista.push_back({ambiente, "consultas" + soap,
                         valorParaExibir("", enderecos.url(restrita, TReinfEndpoints::Servico::ConsultarLoteEventos,
                                                           kLeiauteSoap))});
    }
    return lista;
}

} // namespace kalvo::reinf
