/*
 * Drives kalvo-reinf as a child process against a running simulator and reads the outcome back
 * from the test database, so scenarios check stored rows rather than internal objects. iniciar has
 * to come first: it starts the simulator, loads the demo month and points the web-service settings
 * at the simulator, and later helpers use that month and that simulator. Commands go through cli
 * or cliOk, which add the database and the certificate password. Month and row states come from
 * SQL queries, while the simulator's ledger gives the receiving side's view.
 */
#include "tests/scenarios/ScenarioFixture.h"

#include "db/Query.h"
#include "db/Value.h"
#include "reinf/engine/SegredoSelado.h"

namespace kalvo::test {

void ScenarioFixture::iniciar(const std::vector<std::string>& argumentosSimulador)
{
    const auto& pki = reinf::simtest::pki();
    // The client certificate is the head office's; the demo's other taxpayers (another numeric root and the
    // company with an alphanumeric CNPJ) gave it a power of attorney. Any other taxpayer is refused.
    std::vector<std::string> argumentos = argumentosSimulador;
    // Each pass adds two words, for example --procuracao and 27615043:41872596, taxpayer first and
    // certificate holder second.
    for (const char* contribuinte : {"27615043", "R7XK4M2P"})
        argumentos.insert(argumentos.end(), {"--procuracao", std::string(contribuinte) + ":41872596"});
    sim_ = std::make_unique<reinf::simtest::SimuladorProcesso>(argumentos);
    cliOk({"demo", "--certificado", pki.arquivo("client.pfx")});
    // The demo keeps the certificate password sealed: every send of the scenarios opens it from the seal.
    for (const auto& linha : db().execute("SELECT dfe_senha_certificado FROM kalvo_nfe.parametros").rows)
        EXPECT_TRUE(reinf::SegredoSelado::selado(linha.at(0).asString())) << "a senha do certificado não foi selada";
    for (const char* chave : {"ws.producao.host", "ws.homologacao.host", "ws.soap.producao.host",
                              "ws.soap.homologacao.host"})
        cliOk({"configurar", chave, sim_->url()});
    cliOk({"configurar", "ws.ca_bundle", pki.arquivo("ca.pem")});
}

void ScenarioFixture::TearDown()
{
    // The simulator goes before the base class tears down the backend; reset does nothing if
    // iniciar never got as far as starting it.
    sim_.reset();
    BackendParam::TearDown();
}

CommandRunner::Result ScenarioFixture::cli(std::vector<std::string> args)
{
    args.push_back("--db");
    args.push_back(testDatabase().url());
    return CommandRunner::run(args, {{"KALVO_CERTIFICADO_SENHA", reinf::simtest::pki().senha}});
}

// EXPECT records a failure without stopping the test, so the output comes back even then and the
// caller carries on. The message shows the command words but not the password, which travels in
// the environment.
std::string ScenarioFixture::cliOk(std::vector<std::string> args)
{
    std::string linha;
    for (const auto& a : args)
        linha += a + " ";
    const auto r = cli(args);
    EXPECT_EQ(r.status, 0) << "kalvo-reinf " << linha << "\n" << r.err << r.out;
    return r.out;
}

void ScenarioFixture::enviarSemFechamentos(double id, int atrasoMs)
{
    const db::Params filtro{{"id", db::Value(id)}};
    // Marking the closings P takes them out of the rows waiting as NE, so the send passes over
    // them.
    db().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'P' WHERE id_reinf_apuracao = :id "
                 "AND tipo_evento IN ('R2099', 'R4099') AND situacao_rfb = 'NE'", filtro);
    const auto r = cli({"enviar", db::Value(id).asString()});
    // Statuses other than 1, such as 3 for a month left incomplete, are accepted because the
    // closings stay behind.
    EXPECT_NE(r.status, 1) << "the table and periodic events are sent\n" << r.err;
    // The closings marked in processing made the month read as "PR": back to the closed month it really is.
    db().execute("UPDATE kalvo_fis.reinf_evento SET situacao_rfb = 'NE' WHERE id_reinf_apuracao = :id "
                 "AND tipo_evento IN ('R2099', 'R4099') AND situacao_rfb = 'P'", filtro);
    db().execute("UPDATE kalvo_fis.reinf_apuracao SET situacao = 'FE', usuario_transmissao = NULL, "
                 "data_transmissao = NULL WHERE id_reinf_apuracao = :id", filtro);
    // Set last, so the batches just sent were handled under the earlier delay and the new one
    // meets the closings.
    reinf::simtest::controle(sim_->porta(), "atraso_processamento_ms=" + std::to_string(atrasoMs));
}

// The child starts inside the Background constructor and is killed with SIGKILL if the returned
// object is destroyed before wait, so the caller must keep it alive.
std::unique_ptr<CommandRunner::Background> ScenarioFixture::cliEmSegundoPlano(std::vector<std::string> args)
{
    args.push_back("--db");
    args.push_back(testDatabase().url());
    return std::make_unique<CommandRunner::Background>(
        args, std::map<std::string, std::string>{{"KALVO_CERTIFICADO_SENHA", reinf::simtest::pki().senha}});
}

double ScenarioFixture::enviarMes()
{
    const double apuracao = apuracaoDemo();
    const std::string chave = db::Value(apuracao).asString();
    cliOk({"apurar", chave});
    cliOk({"fechar", chave});
    EXPECT_EQ(situacaoApuracao(apuracao), "FE");
    cliOk({"enviar", chave});
    return apuracao;
}

// Both checks are needed: 12 rows in A give one state and pass, 11 in A and 1 in NE give two
// states, 12 in NE give one state but no A, and a month without rows gives no state at all.
void ScenarioFixture::esperarTudoAutorizado(double apuracao)
{
    const auto s = situacoes(apuracao);
    EXPECT_EQ(s.size(), 1u) << "situações: NE=" << (s.count("NE") ? s.at("NE") : 0)
                            << " P=" << (s.count("P") ? s.at("P") : 0);
    EXPECT_GT(s.count("A") ? s.at("A") : 0, 0);
}

std::vector<std::string> ScenarioFixture::eventosNoSimulador()
{
    const auto resposta = reinf::simtest::requisitar(sim_->porta(), "/controle/eventos");
    std::vector<std::string> linhas;
    std::string linha;
    for (char c : resposta.corpo) {
        if (c == '\n') {
            if (!linha.empty())
                linhas.push_back(linha);
            linha.clear();
        } else {
            linha += c;
        }
    }
    if (!linha.empty())
        linhas.push_back(linha);
    return linhas;
}

std::string ScenarioFixture::duplicadosNoSimulador()
{
    std::map<std::string, int> ativos;
    for (const auto& l : eventosNoSimulador()) {
        std::vector<std::string> campos;
        std::size_t inicio = 0;
        for (std::size_t fim; (fim = l.find('|', inicio)) != std::string::npos; inicio = fim + 1)
            campos.push_back(l.substr(inicio, fim - inicio));
        campos.push_back(l.substr(inicio));
        if (campos.size() < 7 || campos[6] != "ativo")
            continue;
        // Table events and closings repeat legitimately across a reopening: only periodic declarations count.
        if (campos[0] == "R1000" || campos[0] == "R1070" || campos[0] == "R2098" || campos[0] == "R2099" ||
            campos[0] == "R4099" || campos[0] == "R9000")
            continue;
        // Id and receipt stay out of the key because two deliveries of one declaration would
        // differ there. A repeat reads like "R2010|2026-08|x x2" in the result.
        ++ativos[campos[0] + "|" + campos[2] + "|" + campos[3]];
    }
    std::string r;
    for (const auto& [chave, n] : ativos)
        if (n > 1)
            r += chave + " x" + std::to_string(n) + "\n";
    return r;
}

double ScenarioFixture::apuracaoDemo()
{
    db::Query q(db());
    q.setSql("SELECT id_reinf_apuracao FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = 1 "
             "AND data_inicial = :d");
    q.param("d") = db::DateTime::fromString("2026-08-01");
    q.open();
    // Without the month there is no key to hand back, so this throws instead of recording a
    // failure and going on.
    if (q.eof())
        throw std::runtime_error("a demonstração não tem a apuração de agosto de 2026");
    return q.field("id_reinf_apuracao").asDouble();
}

std::string ScenarioFixture::situacaoApuracao(double id)
{
    db::Query q(db());
    q.setSql("SELECT situacao FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id");
    q.param("id") = id;
    q.open();
    return q.eof() ? "" : q.field("situacao").asString();
}

// States without rows get no entry, so callers test with count before calling at, which throws on
// a missing key.
std::map<std::string, int> ScenarioFixture::situacoes(double id, const std::string& tipo)
{
    db::Query q(db());
    q.setSql("SELECT situacao_rfb, COUNT(*) AS n FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id "
             "AND (:tipo = '' OR tipo_evento = :tipo) GROUP BY situacao_rfb");
    q.param("id") = id;
    q.param("tipo") = tipo;
    q.open();
    std::map<std::string, int> r;
    for (; !q.eof(); q.next())
        r[q.field("situacao_rfb").asString()] = static_cast<int>(q.field("n").asDouble());
    return r;
}

int ScenarioFixture::contarEventos(double id, const std::string& tipo, const std::string& situacao)
{
    db::Query q(db());
    q.setSql("SELECT COUNT(*) AS n FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :id "
             "AND tipo_evento = :tipo AND situacao_rfb = :sit");
    q.param("id") = id;
    q.param("tipo") = tipo;
    q.param("sit") = situacao;
    q.open();
    // COUNT without GROUP BY returns one row even when nothing matches, so no eof check is needed
    // and the result is then 0.
    return static_cast<int>(q.field("n").asDouble());
}

}  // namespace kalvo::test
