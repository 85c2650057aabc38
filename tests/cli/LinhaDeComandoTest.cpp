// kalvo-reinf before any apuração exists: a database that is not there yet, options before the command, unknown
// apurações, the settings listing with the addresses in effect, and what "apurar" reports.
#include "db/Database.h"
#include "db/Query.h"
#include "tests/pki/PkiFixture.h"
#include "tests/schema/CommandRunner.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

namespace fs = std::filesystem;

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

std::size_t linhas(const std::string& texto)
{
    std::size_t n = 0;
    for (char c : texto)
        n += c == '\n';
    return n + (!texto.empty() && texto.back() != '\n');
}

// "demo" on `url` with the test PKI's signing certificate and its password.
CommandRunner::Result demo(const std::string& url)
{
    return CommandRunner::run({"demo", "--db", url, "--certificado", testpki::PkiFixture::shared().signerPfx()},
                              {{"KALVO_CERTIFICADO_SENHA", testpki::PkiFixture::password()}});
}

std::string juntar(const std::vector<std::string>& args)
{
    std::string s;
    for (const auto& a : args)
        s += a + " ";
    return s;
}

// Every command that works on the module's database, each with arguments it would otherwise accept.
const std::vector<std::vector<std::string>> kComandosComBanco = {
    {"apuracao", "listar"},
    {"apuracao", "criar", "--empresa", "1", "--competencia", "2026-08"},
    {"apuracao", "mostrar", "1"},
    {"apuracao", "alterar", "1", "--ecd", "1"},
    {"apurar", "1"},
    {"configurar"},
    {"configurar", "ws.producao.host", "https://127.0.0.1:8443"},
    {"eventos", "1"},
    {"linhas", "1"},
    {"natureza", "r4010", "1", "10002"},
    {"xml", "1"},
    {"fechar", "1"},
    {"enviar", "1"},
    {"consultar", "1"},
    {"reabrir", "1"},
    {"excluir", "1"},
};

TEST(BancoAusente, EveryCommandButInitAndDemoRefusesAFolderWithoutTheModulesDatabase)
{
    const fs::path pasta = TestDatabase::tempFolder("kalvo-cli-ausente");
    const fs::path ausente = pasta / "nao-existe";
    const fs::path vazia = pasta / "vazia";
    const fs::path semTabelas = pasta / "sem-tabelas";
    fs::create_directory(vazia);
    db::Database::open("sqlite:" + semTabelas.string());  // the files of a folder opened once, no schema applied
    const struct {
        fs::path pasta;
        const char* diz;
    } casos[] = {
        {ausente, "não existe"},
        {vazia, "não tem um banco SQLite do módulo Reinf"},
        {semTabelas, "não tem as tabelas do módulo Reinf"},
    };
    for (const auto& caso : casos) {
        for (auto args : kComandosComBanco) {
            SCOPED_TRACE(caso.pasta.string() + ": " + juntar(args));
            args.insert(args.end(), {"--db", "sqlite:" + caso.pasta.string()});
            const auto r = CommandRunner::run(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(contem(r.err, caso.diz)) << r.err;
            EXPECT_TRUE(contem(r.err, "kalvo-reinf init --db sqlite:" + caso.pasta.string())) << r.err;
            EXPECT_EQ(linhas(r.err), 1u) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
    EXPECT_FALSE(fs::exists(ausente)) << "a refused command creates nothing";
    EXPECT_TRUE(fs::is_empty(vazia)) << "a refused command creates nothing";

    // The way out the message names works.
    const auto init = CommandRunner::run({"init", "--db", "sqlite:" + ausente.string()});
    ASSERT_EQ(init.status, 0) << init.err;
    const auto listar = CommandRunner::run({"apuracao", "listar", "--db", "sqlite:" + ausente.string()});
    EXPECT_EQ(listar.status, 0) << listar.err;
    EXPECT_EQ(listar.out, "id\tempresa\tcompetencia\tsituacao\tambiente\tversao\n");
    fs::remove_all(pasta);
}

// A PostgreSQL database without the module's tables, created for the test and dropped at its end.
TEST(BancoAusente, PostgreSqlDatabaseWithoutTheTablesIsRefusedTheSameWay)
{
    if (!TestDatabase::pgAvailable()) {
        if (TestDatabase::pgRequired())
            FAIL() << "KALVO_REQUIRE_PG=1 mas KALVO_TEST_PG não está definido";
        GTEST_SKIP() << "PostgreSQL indisponível (KALVO_TEST_PG não definido)";
    }
    const std::string nome = "kalvo_cli_vazio_" + std::to_string(::getpid());
    const std::string admin = std::getenv("KALVO_TEST_PG");
    db::Database::open(admin)->executeScript("CREATE DATABASE " + nome);
    struct Remocao {
        std::string admin, nome;
        ~Remocao()
        {
            try {
                db::Database::open(admin)->executeScript("DROP DATABASE IF EXISTS " + nome);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "banco " << nome << " não removido: " << e.what();
            }
        }
    } remocao{admin, nome};

    const auto r = CommandRunner::run({"eventos", "1", "--db", admin + " dbname=" + nome});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contem(r.err, "O banco PostgreSQL não tem as tabelas do módulo Reinf.")) << r.err;
    EXPECT_TRUE(contem(r.err, "kalvo-reinf init --db")) << r.err;
    EXPECT_EQ(linhas(r.err), 1u) << r.err;
}

TEST(OpcoesAntesDoComando, DbAndVersionAreAcceptedBeforeTheCommand)
{
    const fs::path pasta = TestDatabase::tempFolder("kalvo-cli-opcoes");
    const std::string url = "sqlite:" + (pasta / "banco").string();
    ASSERT_EQ(demo(url).status, 0);

    const auto depois = CommandRunner::run({"eventos", "1", "--json", "--db", url});
    ASSERT_EQ(depois.status, 0) << depois.err;
    for (const auto& args : std::vector<std::vector<std::string>>{{"--db", url, "eventos", "1", "--json"},
                                                                  {"--db=" + url, "eventos", "1", "--json"},
                                                                  // the option after the command prevails
                                                                  {"--db", "sqlite:/nao/existe", "eventos", "1",
                                                                   "--json", "--db", url}}) {
        SCOPED_TRACE(juntar(args));
        const auto antes = CommandRunner::run(args);
        EXPECT_EQ(antes.status, 0) << antes.err;
        EXPECT_EQ(antes.out, depois.out);
    }

    const auto versao = CommandRunner::run({"versao"});
    ASSERT_EQ(versao.status, 0);
    EXPECT_TRUE(contem(versao.out, "kalvo-reinf ")) << versao.out;
    const auto opcao = CommandRunner::run({"--version"});
    EXPECT_EQ(opcao.status, 0);
    EXPECT_EQ(opcao.out, versao.out);

    const struct {
        std::vector<std::string> args;
        const char* diz;
    } recusas[] = {
        {{"--db", url, "validar", "x.xml"}, "O comando validar não usa banco de dados"},
        {{"--db"}, "A opção --db exige um valor."},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.diz);
        const auto res = CommandRunner::run(r.args);
        EXPECT_EQ(res.status, 2);
        EXPECT_TRUE(contem(res.err, r.diz)) << res.err;
    }
    fs::remove_all(pasta);
}

class LinhaDeComandoTest : public BackendParam {
protected:
    CommandRunner::Result cli(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--db", testDatabase().url()});
        return CommandRunner::run(args);
    }
    std::string valorGravado(const std::string& chave)
    {
        db::Query q(db());
        q.setSql("SELECT valor FROM kalvo_fis.reinf_configuracao WHERE chave = :chave");
        q.param("chave") = chave;
        q.open();
        return q.eof() ? "<sem linha>" : q.field("valor").asString();
    }
    int eventosDoTipo(const std::string& tipo)
    {
        db::Query q(db());
        q.setSql("SELECT COUNT(*) AS n FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = 1 AND tipo_evento = :t");
        q.param("t") = tipo;
        q.open();
        return static_cast<int>(q.field("n").asInt64());
    }
};

TEST_P(LinhaDeComandoTest, AnUnknownApuracaoIsAClearErrorNotAnEmptyList)
{
    const std::vector<std::vector<std::string>> casos = {
        {"eventos", "999"},          {"eventos", "999", "--json"}, {"linhas", "999"},
        {"linhas", "999", "--r4020"}, {"linhas", "999", "--json"}, {"apuracao", "mostrar", "999"},
        {"apuracao", "alterar", "999", "--ecd", "1"},
    };
    for (const auto& args : casos) {
        SCOPED_TRACE(juntar(args));
        const auto r = cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Apuração 999 não encontrada.\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_P(LinhaDeComandoTest, ConfigurarListsEveryKeyAndTheAddressesInEffect)
{
    const char* const chaves[] = {"ws.producao.host", "ws.homologacao.host", "ws.soap.producao.host",
                                  "ws.soap.homologacao.host", "ws.soap.namespace", "ws.ca_bundle",
                                  "xml.namespace_base", "xml.pasta_schemas", "softhouse.cnpj",
                                  "softhouse.razao_social", "softhouse.contato", "softhouse.telefone",
                                  "softhouse.email"};
    ASSERT_EQ(cli({"configurar", "ws.homologacao.host", "https://127.0.0.1:9443"}).status, 0);
    ASSERT_EQ(cli({"configurar", "ws.soap.producao.host", ""}).status, 0);
    const auto lista = cli({"configurar"});
    ASSERT_EQ(lista.status, 0) << lista.err;
    for (const char* chave : chaves)
        EXPECT_TRUE(contem(lista.out, std::string("\n") + chave + "\t")) << chave << "\n" << lista.out;
    EXPECT_TRUE(contem(lista.out, "\nws.soap.producao.host\thttps://reinf.receita.fazenda.gov.br (padrão)\t"))
        << lista.out;
    EXPECT_TRUE(contem(lista.out, "\nprodução restrita\tenvio de lotes (leiautes 2.x, 2_01_02)\t"
                                  "https://127.0.0.1:9443/recepcao/lotes\n"))
        << lista.out;
    EXPECT_TRUE(contem(lista.out, "\nprodução\tenvio de lotes (leiautes 2.x, 2_01_02)\t"
                                  "https://reinf.receita.economia.gov.br/recepcao/lotes\n"))
        << lista.out;
    EXPECT_TRUE(contem(lista.out, "\nprodução\tenvio de lotes (leiautes 1.x, 1_05_01)\t"
                                  "https://reinf.receita.fazenda.gov.br/WsREINF/RecepcaoLoteReinf.svc\n"))
        << lista.out;

    // A host without https:// is refused and the setting stays as it was.
    const struct {
        const char* chave;
        const char* valor;
    } recusas[] = {
        {"ws.producao.host", "reinf.receita.economia.gov.br"},
        {"ws.soap.homologacao.host", "http://127.0.0.1:8080"},
        {"ws.homologacao.host", "https://"},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.valor);
        const std::string antes = valorGravado(r.chave);
        const auto res = cli({"configurar", r.chave, r.valor});
        EXPECT_EQ(res.status, 1);
        EXPECT_TRUE(contem(res.err, std::string("Valor inválido para ") + r.chave + ": " + r.valor)) << res.err;
        EXPECT_TRUE(contem(res.err, "https://")) << res.err;
        EXPECT_EQ(valorGravado(r.chave), antes);
    }

    // The software house's CNPJ (numeric or alphanumeric) is checked and kept bare; a wrong one is refused.
    ASSERT_EQ(cli({"configurar", "softhouse.cnpj", "kv.9z2.x7w/0001-27"}).status, 0);
    EXPECT_EQ(valorGravado("softhouse.cnpj"), "KV9Z2X7W000127");
    for (const char* errado : {"KV.9Z2.X7W/0001-72", "38406271000115", "3840627100"}) {
        SCOPED_TRACE(errado);
        const auto res = cli({"configurar", "softhouse.cnpj", errado});
        EXPECT_EQ(res.status, 1);
        EXPECT_TRUE(contem(res.err, "Valor inválido para softhouse.cnpj: CNPJ inválido")) << res.err;
        EXPECT_EQ(valorGravado("softhouse.cnpj"), "KV9Z2X7W000127");
    }

    // A password written into an address (by hand, in the table) is never shown.
    db().execute("UPDATE kalvo_fis.reinf_configuracao SET valor = 'https://operador:segredo-7@127.0.0.1:9443' "
                 "WHERE chave = 'ws.producao.host'");
    const auto mascarada = cli({"configurar"});
    ASSERT_EQ(mascarada.status, 0) << mascarada.err;
    EXPECT_FALSE(contem(mascarada.out, "segredo-7")) << mascarada.out;
    EXPECT_TRUE(contem(mascarada.out, "\nws.producao.host\thttps://operador:********@127.0.0.1:9443\t"))
        << mascarada.out;
    EXPECT_TRUE(contem(mascarada.out, "https://operador:********@127.0.0.1:9443/recepcao/lotes")) << mascarada.out;
}

TEST_P(LinhaDeComandoTest, ApurarSaysHowManyEventsEachFamilyGot)
{
    ASSERT_EQ(demo(testDatabase().url()).status, 0);
    const auto r = cli({"apurar", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* tipo : {"R2010", "R2055", "R4010", "R4020"}) {
        const int n = eventosDoTipo(tipo);
        EXPECT_GT(n, 0) << tipo << ": the demonstration month has events of every family";
        EXPECT_TRUE(contem(r.out, "R-" + std::string(tipo + 1) + ": " + std::to_string(n) + " evento(s) (" +
                                      std::to_string(n) + " não enviado(s))\n"))
            << r.out;
    }

    const auto so = cli({"apurar", "1", "--eventos", "r4020"});
    ASSERT_EQ(so.status, 0) << so.err;
    EXPECT_TRUE(contem(so.out, "R-4020: " + std::to_string(eventosDoTipo("R4020")) + " evento(s)")) << so.out;
    EXPECT_FALSE(contem(so.out, "R-2010")) << so.out;
}

INSTANTIATE_TEST_SUITE_P(Backends, LinhaDeComandoTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
