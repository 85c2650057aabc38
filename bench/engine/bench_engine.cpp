// The engine on a month of realistic size, on SQLite and (when a server is given) PostgreSQL:
//   - generates the month into a fresh database (the demonstration's reference data plus GeradorMes);
//   - times the R-2010, R-4010 and R-4020 computations through TReinfApuracao (the server package's procedures)
//     against one plain aggregate SELECT over the same source rows joined as the computation joins them (best of
//     three, after one warm-up), and prints the ratio; each computation runs three times from the month as
//     generated, in its own transaction (the first two rolled back), and counts as its best time plus the commit
//     of the third;
//   - closes the apuração and sends it to a reinf-sim it starts (TLS on 127.0.0.1, test PKI made at run time,
//     batches processed at once so that every event is authorised and the closings go out) through
//     ApuracaoWorkflow::enviar, and prints events per second with the closings' 3-second pauses measured
//     (through TReinfApuracao::definirEspera, which still waits) and subtracted from the send time;
//   - prints the peak resident memory of this process (getrusage ru_maxrss);
//   - when both backends sent, prints the ratio of their send rates (PostgreSQL / SQLite).
//
//   - with --comparar-lotes, sends the same month again in one-event batches to a fresh simulator and prints
//     both rates and their ratio (--latencia-ms N: the simulator answers every request N ms later);
//
//   bench_engine [--itens N] [--fornecedores N] [--beneficiarios N] [--escala F] [--enviar N]
//                [--latencia-ms N] [--comparar-lotes] [--backend sqlite|postgresql|ambos] [--pg CONNINFO]
// PostgreSQL also from KALVO_TEST_PG (a superuser's conninfo: a scratch database is created and dropped).

#include "bench/engine/GeradorMes.h"

#include "db/Database.h"
#include "db/SchemaInstaller.h"
#include "db/TransactionGuard.h"
#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/ReinfSessao.h"
#include "reinf/engine/ReinfSettings.h"
#include "reinf/engine/TReinfApuracao.h"
#include "reinf/engine/TTransmissor.h"
#include "reinf/documents/TLoteEventos.h"
#include "reinf/server/ApuracaoReinf.h"
#include "tests/sim/SimTestSupport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using kalvo::db::Database;
using kalvo::db::Value;
namespace reinf = kalvo::reinf;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAno = 2026;
constexpr int kMes = 11;  // a month the demonstration has no invoice in

double segundos(const std::function<void()>& trabalho)
{
    const auto inicio = Clock::now();
    trabalho();
    return std::chrono::duration<double>(Clock::now() - inicio).count();
}

long picoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

struct Opcoes {
    kalvo::bench::TamanhoMes tamanho;
    long enviar = -1;  // periodic events sent at most; -1 all, 0 no send
    int latenciaMs = 0;          // the simulator's latency per request
    bool compararLotes = false;  // send the month again in one-event batches and print the ratio
    bool sqlite = true;
    bool postgres = true;
    std::string pg;
};

// --- fresh databases ------------------------------------------------------------------------------------

// A temporary SQLite folder, removed with the object.
class PastaSqlite {
public:
    PastaSqlite()
        : pasta_(std::filesystem::temp_directory_path() / ("kalvo-bench-engine-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(pasta_);
    }
    ~PastaSqlite() { std::filesystem::remove_all(pasta_); }
    PastaSqlite(const PastaSqlite&) = delete;
    PastaSqlite& operator=(const PastaSqlite&) = delete;
    std::string url() const { return "sqlite:" + pasta_.string(); }

private:
    std::filesystem::path pasta_;
};

// A scratch database on the PostgreSQL server of `admin` (a superuser conninfo), dropped with the object.
class BancoPostgres {
public:
    explicit BancoPostgres(std::string admin)
        : admin_(std::move(admin)), nome_("kalvo_bench_engine_" + std::to_string(::getpid()))
    {
        auto db = Database::open(admin_);
        db->executeScript("DROP DATABASE IF EXISTS " + nome_ + " WITH (FORCE)");
        db->executeScript("CREATE DATABASE " + nome_);
    }
    ~BancoPostgres()
    {
        try {
            Database::open(admin_)->executeScript("DROP DATABASE IF EXISTS " + nome_ + " WITH (FORCE)");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "não foi possível remover o banco %s: %s\n", nome_.c_str(), e.what());
        }
    }
    BancoPostgres(const BancoPostgres&) = delete;
    BancoPostgres& operator=(const BancoPostgres&) = delete;
    std::string url() const { return admin_ + " dbname=" + nome_; }

private:
    std::string admin_;
    std::string nome_;
};

std::string lerArquivo(const std::filesystem::path& arquivo)
{
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream conteudo;
    conteudo << in.rdbuf();
    if (!in)
        throw std::runtime_error("Não foi possível ler " + arquivo.string() + ".");
    return conteudo.str();
}

void executarScript(Database& db, const std::filesystem::path& arquivo)
{
    for (const auto& comando : kalvo::db::SchemaInstaller::splitStatements(lerArquivo(arquivo)))
        db.executeScript(comando);
}

// The schema and the demonstration data, as "kalvo-reinf demo" loads them, with the test PKI's certificate.
void prepararBanco(Database& db)
{
    const std::filesystem::path sql = KALVO_BENCH_SQL_DIR;
    kalvo::db::SchemaInstaller(db, sql).apply();
    std::vector<std::filesystem::path> acrescimos;
    for (const auto& e : std::filesystem::directory_iterator(sql / "demo")) {
        const std::string nome = e.path().filename().string();
        if (e.is_regular_file() && nome.size() > 4 && std::isdigit(static_cast<unsigned char>(nome[0])) &&
            nome.ends_with(".sql"))
            acrescimos.push_back(e.path());
    }
    std::sort(acrescimos.begin(), acrescimos.end());
    kalvo::db::TransactionGuard tx(db);
    executarScript(db, sql / "demo" / "demo.sql");
    for (const auto& a : acrescimos)
        executarScript(db, a);
    executarScript(db, sql / "demo" / (db.kind() == Database::Kind::Sqlite ? "sqlite" : "postgresql") /
                           "sequencias.sql");
    const auto& pki = reinf::simtest::pki();
    db.execute("UPDATE kalvo_nfe.parametros SET dfe_caminho_certificado = :caminho, dfe_senha_certificado = :senha",
               {{"caminho", Value(pki.arquivo("client.pfx"))}, {"senha", Value(pki.senha)}});
    tx.commit();
}

// The month's apuração of the head office, with the taxpayer data of the demonstration's apuração.
double criarApuracao(Database& db)
{
    const double id = db.nextSequenceValue("kalvo_fis.sq_reinf_apuracao");
    db.execute("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, situacao,\n"
               "  ambiente, classificacao_tributaria, indicativo_escrituracao_ecd, indicativo_desoneracao_folha,\n"
               "  possui_acordo_isencao_multa, situacao_pessoa_juridica, contato_nome, contato_cpf, contato_tel_fixo,\n"
               "  contato_tel_celular, contato_email, validade_inicial_contribuinte, id_resonsavel_bloco_4000)\n"
               "SELECT :id, codigo_empresa, :inicio, 'AB', ambiente, classificacao_tributaria,\n"
               "  indicativo_escrituracao_ecd, indicativo_desoneracao_folha, possui_acordo_isencao_multa,\n"
               "  situacao_pessoa_juridica, contato_nome, contato_cpf, contato_tel_fixo, contato_tel_celular,\n"
               "  contato_email, validade_inicial_contribuinte, id_resonsavel_bloco_4000\n"
               "  FROM kalvo_fis.reinf_apuracao WHERE codigo_empresa = 1 AND situacao = 'AB'",
               {{"id", id}, {"inicio", kalvo::db::DateTime{kAno, kMes, 1, 0, 0, 0}}});
    return id;
}

long contar(Database& db, const std::string& sql, const kalvo::db::Params& params)
{
    return static_cast<long>(db.execute(sql, params).rows.at(0).at(0).asDouble());
}

// --- computation against the plain aggregate ------------------------------------------------------------

// Sum of the month's service items with INSS by supplier and establishment: the rows R-2010 reads.
const char* const kAgregado2010 =
    "select ne.codigo_fornecedor, ne.codigo_empresa, count(*), sum(ie.valor_total), sum(ie.prev_base_calculo),\n"
    "       sum(ie.prev_retencao_principal)\n"
    "  from kalvo_mat.item_entrada ie\n"
    "  join kalvo_mat.nota_entrada ne on ne.sequencial_nota_entrada = ie.sequencial_nota_entrada\n"
    "  join kalvo_fis.empresa em on em.codigo_empresa = ne.codigo_empresa\n"
    " where substr(so_numero(em.cgc),1,8) = :raiz_cnpj\n"
    "   and ne.data_emissao >= :inicio and ne.data_emissao < :fim\n"
    "   and ie.prev_possui_contribuicao = 1\n"
    " group by ne.codigo_fornecedor, ne.codigo_empresa";

// Sum of the month's withheld taxes by payee and establishment for one kind of payee: the rows R-4010 and
// R-4020 read.
const char* const kAgregado4000 =
    "select ne.codigo_fornecedor, ne.codigo_empresa, count(*), sum(te.base_calculo), sum(te.imposto_creditado)\n"
    "  from kalvo_mat.tributacao_entrada te\n"
    "  join kalvo_fis.tipo_imposto ti on ti.codigo_tipo_imposto = te.codigo_tipo_imposto\n"
    "  join kalvo_mat.nota_entrada ne on ne.sequencial_nota_entrada = te.sequencial_nota_entrada\n"
    "  join kalvo_fis.empresa em on em.codigo_empresa = ne.codigo_empresa\n"
    "  join kalvo_mat.fornecedor f on f.codigo_fornecedor = ne.codigo_fornecedor\n"
    "  left join kalvo_ven.entidade ent on ent.id_entidade = f.id_entidade\n"
    " where ti.retencao_fonte = 1\n"
    "   and substr(so_numero(em.cgc),1,8) = :raiz_cnpj\n"
    "   and ne.data_emissao >= :inicio and ne.data_emissao < :fim\n"
    "   and (case when ent.tipo_entidade is not null then ent.tipo_entidade\n"
    "             when length(so_numero(f.cgc)) = 11 then 'F' else 'J' end) = :tipo_pessoa\n"
    " group by ne.codigo_fornecedor, ne.codigo_empresa";

struct Calculo {
    const char* nome;
    const char* tipoEvento;
    const char* tabelaLinhas;
    const char* agregado;
    const char* tipoPessoa;  // for the R-4000 aggregate
    std::function<void(reinf::TReinfApuracao&)> calcular;
};

void compararCalculos(Database& db, reinf::TReinfApuracao& apuracao, double id)
{
    const std::vector<Calculo> calculos = {
        {"R-2010", "R2010", "kalvo_fis.reinf_servicos_tomados", kAgregado2010, nullptr,
         [](reinf::TReinfApuracao& a) { a.gerarServicosTomados(); }},
        {"R-4010", "R4010", "kalvo_fis.reinf_4010", kAgregado4000, "F",
         [](reinf::TReinfApuracao& a) { a.GerarPagamentosCreditosPessoaFisica(); }},
        {"R-4020", "R4020", "kalvo_fis.reinf_4020", kAgregado4000, "J",
         [](reinf::TReinfApuracao& a) { a.GerarPagamentosCreditosPessoaJuridica(); }},
    };
    auto filtro = reinf::ApuracaoReinf::carregar(db, id).parametrosCompetencia(db);
    const kalvo::db::Params chave{{"id", id}};
    for (const auto& c : calculos) {
        auto params = filtro;
        if (c.tipoPessoa)
            params["tipo_pessoa"] = Value(c.tipoPessoa);
        std::size_t grupos = db.execute(c.agregado, params).rows.size();  // warm-up
        double agregado = 1e9;
        for (int i = 0; i < 3; ++i)
            agregado = std::min(agregado, segundos([&] { grupos = db.execute(c.agregado, params).rows.size(); }));
        // The computation as the aggregate, best of three, each from the month as generated: the first two are
        // rolled back (not timed); the third is committed and its commit is added.
        double semCommit = 1e9;
        double gravacao = 0;
        for (int i = 0; i < 3; ++i) {
            kalvo::db::TransactionGuard tx(db);
            semCommit = std::min(semCommit, segundos([&] { c.calcular(apuracao); }));
            if (i == 2)
                gravacao = segundos([&] { tx.commit(); });
        }
        const double calculo = semCommit + gravacao;
        const long linhas = contar(db, std::string("select count(*) from ") + c.tabelaLinhas +
                                           " where id_reinf_apuracao = :id", chave);
        const long eventos = contar(db, "select count(*) from kalvo_fis.reinf_evento where id_reinf_apuracao = :id "
                                        "and tipo_evento = '" + std::string(c.tipoEvento) + "'", chave);
        std::printf("  %s  cálculo %7.3f s, dos quais commit %6.3f s (%ld linhas, %ld eventos)   SELECT agregado "
                    "%7.3f s (%zu grupos)   razão %6.1fx (sem o commit %6.1fx)\n",
                    c.nome, calculo, gravacao, linhas, eventos, agregado, grupos, calculo / agregado,
                    (calculo - gravacao) / agregado);
        std::fflush(stdout);
    }
}

// --- send -----------------------------------------------------------------------------------------------

// The natures of income the user picks where the tax type admits several (IRRF does).
void escolherNaturezas(Database& db, double id)
{
    const kalvo::db::Params chave{{"id", id}};
    db.execute("UPDATE kalvo_fis.reinf_4010 SET codigo_natureza_rendimento = '10002' "
               "WHERE id_reinf_apuracao = :id AND codigo_natureza_rendimento IS NULL", chave);
    db.execute("UPDATE kalvo_fis.reinf_4020 SET codigo_natureza_rendimento = '17001' "
               "WHERE id_reinf_apuracao = :id AND codigo_natureza_rendimento IS NULL", chave);
}

const char* const kPeriodicos = "('R2010', 'R4010', 'R4020')";

// Keeps all but the first `limite` unsent periodic events out of the send by marking them in processing
// ('P' without protocol); returns their keys for devolverRetidos, which puts them back.
std::vector<Value> reterExcedentes(Database& db, double id, long limite)
{
    std::vector<Value> retidos;
    if (limite < 0)
        return retidos;
    const auto ids = db.execute(std::string("select id_reinf_evento from kalvo_fis.reinf_evento "
                                            "where id_reinf_apuracao = :id and situacao_rfb = 'NE' "
                                            "and tipo_evento in ") + kPeriodicos + " order by id_reinf_evento",
                                {{"id", id}});
    kalvo::db::TransactionGuard tx(db);
    for (std::size_t i = static_cast<std::size_t>(limite); i < ids.rows.size(); ++i) {
        db.execute("update kalvo_fis.reinf_evento set situacao_rfb = 'P' where id_reinf_evento = :e",
                   {{"e", ids.rows[i][0]}});
        retidos.push_back(ids.rows[i][0]);
    }
    tx.commit();
    return retidos;
}

void devolverRetidos(Database& db, const std::vector<Value>& retidos)
{
    kalvo::db::TransactionGuard tx(db);
    for (const auto& e : retidos)
        db.execute("update kalvo_fis.reinf_evento set situacao_rfb = 'NE' where id_reinf_evento = :e", {{"e", e}});
    tx.commit();
}

// Sends the month and prints what went; returns events per second without the closings' pauses.
double enviar(Database& db, reinf::TReinfApuracao& apuracao, double id, long limite)
{
    const auto retidos = reterExcedentes(db, id, limite);
    double pausas = 0;
    int quantasPausas = 0;
    apuracao.definirEspera([&](int ms) {
        pausas += segundos([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
        ++quantasPausas;
    });
    reinf::ApuracaoWorkflow fluxo(apuracao);
    int resultado = -1;
    const double total = segundos([&] { resultado = fluxo.enviar().resultado; });
    devolverRetidos(db, retidos);

    const auto situacoes = db.execute("select tipo_evento, situacao_rfb, count(*) from kalvo_fis.reinf_evento "
                                      "where id_reinf_apuracao = :id and xml_envio is not null "
                                      "group by tipo_evento, situacao_rfb order by tipo_evento, situacao_rfb",
                                      {{"id", id}});
    long enviados = 0;
    std::string resumo;
    for (const auto& r : situacoes.rows) {
        enviados += static_cast<long>(r[2].asDouble());
        resumo += " " + r[0].asString() + ":" + r[1].asString() + "=" + r[2].asString();
    }
    const double semPausas = total - pausas;
    std::printf("  envio: %ld eventos em %.3f s, dos quais %d pausa(s) de fechamento somando %.3f s; "
                "sem as pausas %.3f s = %.1f eventos/s (resultado %d, situação %s)\n",
                enviados, total, quantasPausas, pausas, semPausas, enviados / semPausas, resultado,
                fluxo.situacao().c_str());
    std::printf("  eventos enviados por tipo e situação:%s\n", resumo.c_str());
    if (!retidos.empty())
        std::printf("  %zu eventos periódicos ficaram fora do envio (--enviar %ld)\n", retidos.size(), limite);
    return enviados / semPausas;
}

// The apuração back to closed with nothing sent, so that the same month goes again (to a fresh simulator).
void desfazerEnvio(Database& db, double id)
{
    kalvo::db::TransactionGuard tx(db);
    db.execute("update kalvo_fis.reinf_evento set situacao_rfb = 'NE', numero_protocolo = null, numero_recibo = null, "
               "mensagem = null, xml_envio = null, xml_retorno = null, tentativa_pendente = 0, "
               "id_documento_envio = null, hash_envio = null, rejeitado = 0 where id_reinf_apuracao = :id",
               {{"id", id}});
    db.execute("update kalvo_fis.reinf_apuracao set situacao = 'FE', usuario_transmissao = null, "
               "data_transmissao = null where id_reinf_apuracao = :id",
               {{"id", id}});
    tx.commit();
}

std::unique_ptr<reinf::simtest::SimuladorProcesso> novoSimulador(int latenciaMs)
{
    return std::make_unique<reinf::simtest::SimuladorProcesso>(std::vector<std::string>{
        "--atraso-processamento-ms", "0", "--latencia-ms", std::to_string(latenciaMs)});
}

void apontarPara(Database& db, const reinf::simtest::SimuladorProcesso& sim)
{
    for (const char* chave : {"ws.producao.host", "ws.homologacao.host", "ws.soap.producao.host",
                              "ws.soap.homologacao.host"})
        reinf::ReinfSettings::gravar(db, chave, sim.url());
    reinf::ReinfSettings::gravar(db, "ws.ca_bundle", reinf::simtest::pki().arquivo("ca.pem"));
}

// --- one backend ----------------------------------------------------------------------------------------

// Measures one backend; returns the send rate in batches (events per second), 0 when nothing was sent.
double medir(const char* nomeBackend, const std::string& url, const Opcoes& opcoes)
{
    std::printf("%s\n", nomeBackend);
    std::unique_ptr<reinf::simtest::SimuladorProcesso> sim;
    if (opcoes.enviar != 0)
        sim = novoSimulador(opcoes.latenciaMs);
    {
        auto db = Database::open(url);
        const double preparo = segundos([&] { prepararBanco(*db); });
        kalvo::bench::GeradorMes gerador(*db, opcoes.tamanho, kAno, kMes);
        const double geracao = segundos([&] { gerador.gerar(); });
        std::printf("  esquema e dados de demonstração %.3f s; mês gerado em %.3f s: %d notas, %d itens, "
                    "%d tributos retidos\n",
                    preparo, geracao, gerador.notas(), gerador.itens(), gerador.tributos());
        if (sim)
            apontarPara(*db, *sim);
    }
    reinf::ReinfSessao sessao(url);
    Database& db = sessao.database();
    const double id = criarApuracao(db);
    reinf::TReinfApuracao apuracao(id);
    compararCalculos(db, apuracao, id);

    escolherNaturezas(db, id);
    const double fechamento = segundos([&] { reinf::ApuracaoWorkflow(apuracao).fechar(); });
    std::printf("  fechamento (R-1000, R-1070, R-2050, R-4040, R-4080, R-2060, R-2099, R-4099) %.3f s\n", fechamento);
    double emLotes = 0;
    if (sim) {
        std::printf("  envio em lotes de até %zu eventos, latência simulada %d ms\n",
                    reinf::TTransmissor::getInstance().eventosPorLote(), opcoes.latenciaMs);
        emLotes = enviar(db, apuracao, id, opcoes.enviar);
        if (opcoes.compararLotes) {
            // The same month again, one event per batch, to a simulator that has seen nothing.
            desfazerEnvio(db, id);
            sim = novoSimulador(opcoes.latenciaMs);
            apontarPara(db, *sim);
            reinf::TTransmissor::getInstance().definirEventosPorLote(1);
            std::printf("  envio em lotes de 1 evento, latência simulada %d ms\n", opcoes.latenciaMs);
            const double unitario = enviar(db, apuracao, id, opcoes.enviar);
            reinf::TTransmissor::getInstance().definirEventosPorLote(reinf::TLoteEventos::kMaximoEventos);
            std::printf("  lotes / lotes de 1 evento: %.1f / %.1f eventos/s = %.1fx\n", emLotes, unitario,
                        emLotes / unitario);
        }
    }
    std::printf("  pico de memória até aqui: %.1f MB\n", picoMemoriaKb() / 1024.0);
    std::fflush(stdout);
    return emLotes;
}

int inteiro(const char* texto, const char* opcao)
{
    char* fim = nullptr;
    const long v = std::strtol(texto, &fim, 10);
    if (!fim || *fim || v < 0 || v > 100000000)
        throw std::runtime_error(std::string("Valor inválido para ") + opcao + ": " + texto);
    return static_cast<int>(v);
}

const char* const kUso =
    "Uso: bench_engine [--itens N] [--fornecedores N] [--beneficiarios N] [--escala F] [--enviar N]\n"
    "                  [--latencia-ms N] [--comparar-lotes]\n"
    "                  [--backend sqlite|postgresql|ambos] [--pg CONNINFO]\n"
    "  --escala F   multiplica itens, fornecedores e beneficiários (0.1 para uma rodada curta)\n"
    "  --enviar N   envia no máximo N eventos periódicos (0: não envia; padrão: o mês inteiro)\n"
    "  --latencia-ms N   o simulador responde cada pedido N ms depois (latência de rede; padrão 0)\n"
    "  --comparar-lotes  envia o mês de novo em lotes de 1 evento e mostra a razão entre as taxas\n"
    "  --pg         conexão de um superusuário PostgreSQL (padrão: KALVO_TEST_PG); cria e remove um banco\n";

} // namespace

int main(int argc, char** argv)
{
    try {
        Opcoes o;
        if (const char* pg = std::getenv("KALVO_TEST_PG"))
            o.pg = pg;
        double escala = 1.0;
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            const bool temValor = i + 1 < argc;
            if (a == "--itens" && temValor)
                o.tamanho.itens = inteiro(argv[++i], "--itens");
            else if (a == "--fornecedores" && temValor)
                o.tamanho.fornecedores = inteiro(argv[++i], "--fornecedores");
            else if (a == "--beneficiarios" && temValor)
                o.tamanho.beneficiarios = inteiro(argv[++i], "--beneficiarios");
            else if (a == "--escala" && temValor)
                escala = std::strtod(argv[++i], nullptr);
            else if (a == "--enviar" && temValor)
                o.enviar = inteiro(argv[++i], "--enviar");
            else if (a == "--latencia-ms" && temValor)
                o.latenciaMs = inteiro(argv[++i], "--latencia-ms");
            else if (a == "--comparar-lotes")
                o.compararLotes = true;
            else if (a == "--pg" && temValor)
                o.pg = argv[++i];
            else if (a == "--backend" && temValor) {
                const std::string b = argv[++i];
                if (b != "sqlite" && b != "postgresql" && b != "ambos")
                    throw std::runtime_error("Backend inválido: " + b + " (use sqlite, postgresql ou ambos).");
                o.sqlite = b != "postgresql";
                o.postgres = b != "sqlite";
            } else {
                std::fprintf(stderr, "%s", kUso);
                return 2;
            }
        }
        if (escala <= 0 || escala > 10)
            throw std::runtime_error("Escala inválida: use um número entre 0 e 10.");
        o.tamanho.itens = std::max(1, static_cast<int>(o.tamanho.itens * escala));
        o.tamanho.fornecedores = std::max(1, static_cast<int>(o.tamanho.fornecedores * escala));
        o.tamanho.beneficiarios = std::max(1, static_cast<int>(o.tamanho.beneficiarios * escala));

        std::printf("mês %04d-%02d: %d itens, %d fornecedores com retenção de INSS, %d beneficiários\n", kAno, kMes,
                    o.tamanho.itens, o.tamanho.fornecedores, o.tamanho.beneficiarios);
        double envioSqlite = 0, envioPostgres = 0;
        if (o.sqlite) {
            PastaSqlite pasta;
            envioSqlite = medir("SQLite", pasta.url(), o);
        }
        if (o.postgres) {
            if (o.pg.empty()) {
                std::printf("PostgreSQL: ignorado (informe --pg CONNINFO ou KALVO_TEST_PG)\n");
            } else {
                BancoPostgres banco(o.pg);
                envioPostgres = medir("PostgreSQL", banco.url(), o);
            }
        }
        if (envioSqlite > 0 && envioPostgres > 0)
            std::printf("envio PostgreSQL / SQLite: %.1f / %.1f eventos/s = %.2fx\n", envioPostgres, envioSqlite,
                        envioPostgres / envioSqlite);
        std::printf("pico de memória (ru_maxrss): %.1f MB\n", picoMemoriaKb() / 1024.0);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
