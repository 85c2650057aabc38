// "kalvo-reinf apuracao" over the demonstration data: the defaults a new apuração gets, the companies and months it
// refuses, the checks of the taxpayer data, and a first apuração of a new company carried to a valid R-1000 with the
// command line alone.
#include "db/Database.h"
#include "db/DateTime.h"
#include "db/SharedRoutines.h"
#include "db/Value.h"
#include "tests/schema/CommandRunner.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalvo::test {
namespace {

namespace fs = std::filesystem;
using db::DateTime;
using db::Value;

// Goes both to the script that makes the certificate and to the environment of each command in
// cli(), so the two stay equal.
const char* const kSenhaPki = "1234";

// The test PKI (client certificate of the demonstration companies), made once per process and removed at exit.
const fs::path& pastaPki()
{
    // A local static is built on the first call and destroyed at process exit. If the constructor
    // throws, it counts as not built and the next call tries again.
    static const struct Pki {
        fs::path pasta = TestDatabase::tempFolder("kalvo-cli-pki");
        Pki()
        {
            // The single quotes keep a path with spaces as one shell word. The script's output is
            // discarded, so its exit status is the only sign of failure.
            const std::string comando = std::string("bash '") + KALVO_TEST_PKI_SCRIPT + "' '" + pasta.string() + "' " +
                                        kSenhaPki + " > /dev/null 2>&1";
            if (std::system(comando.c_str()) != 0)
                throw std::runtime_error("a PKI de teste não foi gerada");
        }
        ~Pki()
        {
            // The error_code overload reports a failed removal without throwing; an exception
            // leaving a destructor would end the process.
            std::error_code ec;
            fs::remove_all(pasta, ec);
        }
    } pki;
    return pki.pasta;
}

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Runs the real command against the test database and then reads the stored rows directly, so a
// test compares what was printed with what was written. Each test starts from freshly loaded
// demonstration data.
class ApuracaoCliTest : public BackendParam {
protected:
    void SetUp() override
    {
        BackendParam::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be tested here
        // before the database is used.
        if (IsSkipped())
            return;
        const auto r = cli({"demo", "--certificado", (pastaPki() / "client.pfx").string()});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    CommandRunner::Result cli(std::vector<std::string> args)
    {
        // Added here so that the callers pass only the words under test and every command works on
        // the same database that db() reads.
        args.insert(args.end(), {"--db", testDatabase().url()});
        return CommandRunner::run(args, {{"KALVO_CERTIFICADO_SENHA", kSenhaPki}});
    }
    // Creates an apuração and returns its key as printed.
    std::string criar(const std::string& empresa, const std::string& competencia,
                      std::vector<std::string> extra = {})
    {
        std::vector<std::string> args{"apuracao", "criar", "--empresa", empresa, "--competencia", competencia};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = cli(args);
        // EXPECT and not ASSERT, because the fatal macros need a function that returns void. A
        // failed creation therefore goes on and returns whatever was printed.
        EXPECT_EQ(r.status, 0) << r.err;
        // The key is the first output line: "12\n" gives "12". Without a line break find returns
        // npos and the whole text is returned.
        return r.out.substr(0, r.out.find('\n'));
    }
    // The stored row of an apuração, column -> value.
    std::map<std::string, Value> linha(const std::string& id)
    {
        // The printed key is bound as a number; std::stod throws when the text does not begin with
        // one, which fails the test at this point.
        const auto rs = db().execute("SELECT * FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = :id",
                                     {{"id", Value(std::stod(id))}});
        std::map<std::string, Value> r;
        // An unknown key gives an empty map, which the caller has to check: operator[] on it would
        // quietly add empty values.
        if (rs.rows.empty())
            return r;
        for (std::size_t i = 0; i < rs.columns.size(); ++i)
            r[rs.columns[i]] = rs.rows[0][i];
        return r;
    }
    // The whole row as one text, to see that a refusal wrote nothing.
    std::string foto(const std::string& id)
    {
        std::string s;
        // The map iterates in column name order, so two pictures of an unchanged row are equal
        // whatever order the query returned. NULL has its own mark, so a change between NULL and
        // an empty text shows.
        for (const auto& [coluna, valor] : linha(id))
            s += coluna + "=" + (valor.isNull() ? "<nulo>" : valor.asString()) + ";";
        return s;
    }
    long long apuracoes()
    {
        return db().execute("SELECT COUNT(*) FROM kalvo_fis.reinf_apuracao").rows.at(0).at(0).asInt64();
    }
    static std::string data(const Value& v) { return v.isNull() ? "<nulo>" : v.asDateTime().toDateString(); }
};

// Covers creation in three parts: defaults without an earlier apuração, data copied from an
// earlier one, and refusals. The order matters, because the later parts rely on the apurações made
// before them.
TEST_P(ApuracaoCliTest, CriarGivesTheDefaultsOfANewApuracaoAndRefusesWhatTheRegisterCannotHold)
{
    // A company without apurações: the defaults of a first apuração.
    const auto primeira = cli({"apuracao", "criar", "--empresa", "4", "--competencia", "2026-08"});
    // Fatal here, since the key cut from the output is needed by everything below.
    ASSERT_EQ(primeira.status, 0) << primeira.err;
    const std::string id4 = primeira.out.substr(0, primeira.out.find('\n'));
    // Missing contact data does not stop the creation: the status is 0 and the notice comes on the
    // error output, leaving the key alone on the first output line.
    EXPECT_TRUE(contem(primeira.err, "Faltam o nome e o CPF do contato")) << primeira.err;
    auto a = linha(id4);
    ASSERT_FALSE(a.empty()) << primeira.out;
    // The database's clock is used, not the test machine's, because the expected validity start
    // depends on the current month.
    const DateTime hoje = db::SharedRoutines::ServerDateTime(db());
    EXPECT_EQ(a["situacao"].asString(), "AB");
    EXPECT_EQ(a["ambiente"].asInt64(), 0);
    EXPECT_EQ(a["classificacao_tributaria"].asString(), "06");
    for (const char* indicador : {"indicativo_escrituracao_ecd", "indicativo_desoneracao_folha",
                                  "possui_acordo_isencao_multa", "situacao_pessoa_juridica"})
        EXPECT_EQ(a[indicador].asString(), "0") << indicador;
    for (const char* vazio : {"contato_nome", "contato_cpf", "contato_tel_fixo", "contato_tel_celular",
                              "contato_email", "id_resonsavel_bloco_4000", "usuario_alteracao"})
        EXPECT_TRUE(a[vazio].isNull()) << vazio;
    EXPECT_EQ(data(a["data_inicial"]), "2026-08-01");
    // The validity starts in the current month and not in the competência: on a server date of 17
    // March 2027 it would be 2027-03-01, though data_inicial stays at 2026-08-01.
    EXPECT_EQ(data(a["validade_inicial_contribuinte"]), (DateTime{hoje.year, hoje.month, 1}).toDateString());
    EXPECT_EQ(data(a["validade_final_contribuinte"]), "2099-12-01");

    // A company with apurações: a copy of the taxpayer data of the one with the highest key (the demonstration's
    // August has no validity end: up to 31/12/2099); the R-4000 responsible is not copied.
    const std::string outubro = criar("1", "2026-10");
    a = linha(outubro);
    EXPECT_EQ(a["ambiente"].asInt64(), 1);
    EXPECT_EQ(a["classificacao_tributaria"].asString(), "06");
    EXPECT_EQ(a["indicativo_escrituracao_ecd"].asString(), "1");
    EXPECT_EQ(a["indicativo_desoneracao_folha"].asString(), "1");
    EXPECT_EQ(a["contato_nome"].asString(), "Carlos Eduardo Lima");
    EXPECT_EQ(a["contato_cpf"].asString(), "61937485200");
    EXPECT_EQ(a["contato_tel_celular"].asString(), "19991234567");
    EXPECT_EQ(data(a["validade_inicial_contribuinte"]), "2026-08-01");
    // The copied apuração ends on the 31st, while the first apuração of company 4 above got
    // 2099-12-01; both fall in 2099-12 but the stored days differ.
    EXPECT_EQ(data(a["validade_final_contribuinte"]), "2099-12-31");
    EXPECT_TRUE(a["id_resonsavel_bloco_4000"].isNull());

    // The newest key wins, not the latest month: September copies October's changed data.
    ASSERT_EQ(cli({"apuracao", "alterar", outubro, "--classificacao", "99", "--contato-nome", "Ana Lopes"}).status, 0);
    // Created after October, so October holds the highest key at this moment even though August is
    // the month just before September.
    const std::string setembro = criar("1", "2026-09");
    a = linha(setembro);
    EXPECT_EQ(a["classificacao_tributaria"].asString(), "99");
    EXPECT_EQ(a["contato_nome"].asString(), "Ana Lopes");
    EXPECT_TRUE(a["usuario_alteracao"].isNull()) << "a new apuração records no change";
    // September carries the 1 copied from October, so the 0 here can only come from the option: an
    // explicit value wins over the copied one.
    EXPECT_EQ(linha(criar("1", "2026-11", {"--ambiente", "0"}))["ambiente"].asInt64(), 0);

    const auto lista = cli({"apuracao", "listar", "--empresa", "1"});
    ASSERT_EQ(lista.status, 0) << lista.err;
    // Creation went October, September, November, so this order shows that the list is sorted by
    // month and not by key.
    const auto agosto = lista.out.find("\t2026-08\t"), set = lista.out.find("\t2026-09\t"),
               out = lista.out.find("\t2026-10\t"), nov = lista.out.find("\t2026-11\t");
    EXPECT_EQ(lista.out.rfind("id\tempresa\tcompetencia\tsituacao\tambiente\tversao\n", 0), 0u) << lista.out;
    // A missing month gives npos, the largest value of its type. The chain of "<" with the last
    // test therefore proves that all four months are present as well as in order.
    EXPECT_TRUE(agosto < set && set < out && out < nov && nov != std::string::npos) << lista.out;
    // Company 4 does have an apuração by now, so its absence is the work of the --empresa filter.
    EXPECT_FALSE(contem(lista.out, "\t4\t2026-")) << "company 4 is not listed:\n" << lista.out;

    // Taken after all the successful creations, so the comparison at the end covers the refusals
    // alone.
    const long long antes = apuracoes();
    const struct {
        std::vector<std::string> args;
        const char* diz;
    } recusas[] = {
        {{"--empresa", "2", "--competencia", "2026-09"}, "A empresa 2 é filial da empresa 1"},
        {{"--empresa", "3", "--competencia", "2026-09"}, "raiz de CNPJ 41872596, que já tem apurações na empresa 1"},
        {{"--empresa", "1", "--competencia", "2026-08"},
         "Já existe uma apuração cadastrada no período informado. Altere a competencia da apuração"},
        {{"--empresa", "99", "--competencia", "2026-08"}, "Empresa 99 não encontrada."},
        {{"--empresa", "4", "--competencia", "2026-13"}, "Competência inválida (use AAAA-MM): 2026-13"},
        {{"--empresa", "4", "--competencia", "2026-09", "--ambiente", "2"}, "Ambiente inválido: 2"},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.diz);
        std::vector<std::string> args{"apuracao", "criar"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const auto res = cli(args);
        EXPECT_EQ(res.status, 1);
        EXPECT_TRUE(contem(res.err, r.diz)) << res.err;
        // A refused creation prints nothing on the standard output, so a script reading the first
        // line cannot take a message for a key.
        EXPECT_TRUE(res.out.empty()) << res.out;
    }
    EXPECT_EQ(apuracoes(), antes);
}

// Goes through the refusals first, all against one untouched apuração, then a change of every
// field, the emptying of optional ones and finally a closed apuração.
TEST_P(ApuracaoCliTest, AlterarChecksEveryFieldAndWritesNothingOnARefusal)
{
    const std::string id = criar("4", "2026-08");
    const std::string inicial = foto(id);
    // Several values sit just past a limit: 71 letters against 70, and a CPF ending in 24 where
    // the check digits give 25. The CPF of eleven ones satisfies the check digit sums and is
    // refused all the same. The celular 3132221100 has ten digits, the length of a fixed line.
    const struct {
        std::vector<std::string> opcoes;
        const char* diz;
    } recusas[] = {
        {{}, "Informe ao menos um dado a alterar"},
        {{"--classificacao", "98"}, "Classificação tributária inválida: 98 (códigos aceitos: 01, 02"},
        {{"--ecd", "2"}, "Indicativo de escrituração na ECD inválido: 2 (use 0 ou 1)."},
        {{"--acordo-isencao", "sim"}, "acordo internacional de isenção de multa inválido: sim"},
        {{"--situacao-pj", "5"}, "Situação da pessoa jurídica inválida: 5"},
        {{"--ambiente", "3"}, "Ambiente inválido: 3"},
        {{"--contato-nome", "   "}, "O nome do contato não pode ficar vazio."},
        {{"--contato-nome", std::string(71, 'a')}, "O nome do contato tem mais de 70 caracteres."},
        {{"--contato-cpf", "529.982.247-24"}, "CPF do contato inválido: 529.982.247-24."},
        {{"--contato-cpf", "111.111.111-11"}, "CPF do contato inválido"},
        {{"--contato-telefone", "3133"}, "Telefone fixo do contato inválido: 3133 (DDD e número, 10 dígitos)."},
        {{"--contato-celular", "3132221100"}, "Telefone celular do contato inválido: 3132221100"},
        {{"--contato-email", "maria.exemplo"}, "E-mail do contato inválido: maria.exemplo."},
        {{"--validade-inicial", "2026-13"}, "Validade inicial inválida (use AAAA-MM): 2026-13"},
        {{"--validade-inicial", "2009-12"}, "Validade inicial fora do período aceito pela Receita"},
        {{"--validade-inicial", "2026-09"}, "não inclui a competência da apuração (2026-08)"},
        {{"--validade-inicial", "2026-08", "--validade-final", "2026-07"},
         "A validade final (2026-07) é anterior à validade inicial (2026-08)."},
        {{"--responsavel-4000", "99999"}, "Atenção! O Responsável 99999 inválido ou não cadastrado."},
        {{"--responsavel-4000", "1011"}, "Atenção! O Responsável \"Mariana Costa Ribeiro\" Não está ativo."},
        {{"--responsavel-4000", "1001"}, "Não é do tipo \"Pessoa Física\"."},
        // one bad value refuses the whole change
        {{"--contato-cpf", "52998224725", "--classificacao", "98"}, "Classificação tributária inválida"},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.diz);
        std::vector<std::string> args{"apuracao", "alterar", id};
        args.insert(args.end(), r.opcoes.begin(), r.opcoes.end());
        const auto res = cli(args);
        EXPECT_EQ(res.status, 1);
        EXPECT_TRUE(contem(res.err, r.diz)) << res.err;
        // Compared with the first picture, not with the previous round's, so a write by any
        // earlier case would keep showing.
        EXPECT_EQ(foto(id), inicial);
    }

    // Written as a person might type them: the checks below expect "7" stored as "07", the name
    // without outer spaces, CPF and telephones reduced to digits, and the e-mail in lower case.
    const auto ok = cli({"apuracao", "alterar", id, "--ambiente", "1", "--classificacao", "7", "--ecd", "1",
                         "--desoneracao", "1", "--acordo-isencao", "1", "--situacao-pj", "2", "--contato-nome",
                         " Maria Souza ", "--contato-cpf", "529.982.247-25", "--contato-telefone", "(31) 3222-1100",
                         "--contato-celular", "(31) 99876-5432", "--contato-email", "Maria.Souza@Rio.Example",
                         "--validade-inicial", "2026-08", "--validade-final", "2027-06", "--responsavel-4000", "1007"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(ok.err.empty()) << "nothing is missing for the R-1000 any more: " << ok.err;
    auto a = linha(id);
    EXPECT_EQ(a["ambiente"].asInt64(), 1);
    EXPECT_EQ(a["classificacao_tributaria"].asString(), "07");
    EXPECT_EQ(a["indicativo_escrituracao_ecd"].asString(), "1");
    EXPECT_EQ(a["indicativo_desoneracao_folha"].asString(), "1");
    EXPECT_EQ(a["possui_acordo_isencao_multa"].asString(), "1");
    EXPECT_EQ(a["situacao_pessoa_juridica"].asString(), "2");
    EXPECT_EQ(a["contato_nome"].asString(), "Maria Souza");
    EXPECT_EQ(a["contato_cpf"].asString(), "52998224725");
    EXPECT_EQ(a["contato_tel_fixo"].asString(), "3132221100");
    EXPECT_EQ(a["contato_tel_celular"].asString(), "31998765432");
    EXPECT_EQ(a["contato_email"].asString(), "maria.souza@rio.example");
    EXPECT_EQ(data(a["validade_inicial_contribuinte"]), "2026-08-01");
    EXPECT_EQ(data(a["validade_final_contribuinte"]), "2027-06-01");
    // The option takes 1007 but the column holds 7: the code the operator uses is not the stored
    // key. The "mostrar" check below expects 1007 again.
    EXPECT_EQ(a["id_resonsavel_bloco_4000"].asInt64(), 7);
    EXPECT_FALSE(a["usuario_alteracao"].isNull());
    EXPECT_FALSE(a["data_alteracao"].isNull());

    const auto mostra = cli({"apuracao", "mostrar", id});
    ASSERT_EQ(mostra.status, 0) << mostra.err;
    // The line break and tab around each name tie the match to a whole line, so a name that is
    // only the end of a longer one does not count.
    for (const char* esperado : {"\nclassificacao\t07\n", "\ncontato-cpf\t52998224725\n", "\nvalidade-final\t2027-06\n",
                                 "\nresponsavel-4000\t1007\n", "\nresponsavel-4000-nome\tCarlos Eduardo Lima\n"})
        EXPECT_TRUE(contem(mostra.out, esperado)) << esperado << "\n" << mostra.out;

    // Emptying what may be empty; untouched fields keep their values.
    ASSERT_EQ(cli({"apuracao", "alterar", id, "--contato-telefone", "", "--validade-final", "", "--responsavel-4000",
                   ""}).status,
              0);
    // Read again because the map is a copy; the old one would still show the values from before
    // the emptying.
    a = linha(id);
    EXPECT_TRUE(a["contato_tel_fixo"].isNull());
    EXPECT_TRUE(a["validade_final_contribuinte"].isNull());
    EXPECT_TRUE(a["id_resonsavel_bloco_4000"].isNull());
    EXPECT_EQ(a["contato_tel_celular"].asString(), "31998765432");

    // Only an open apuração takes changes.
    db().execute("UPDATE kalvo_fis.reinf_apuracao SET situacao = 'FE' WHERE id_reinf_apuracao = :id",
                 {{"id", Value(std::stod(id))}});
    // A new picture is needed, since the direct update has just changed the situacao column.
    const std::string fechada = foto(id);
    const auto recusa = cli({"apuracao", "alterar", id, "--ecd", "0"});
    EXPECT_EQ(recusa.status, 1);
    EXPECT_TRUE(contem(recusa.err, "A apuração " + id + " não está aberta (situação FE)")) << recusa.err;
    EXPECT_EQ(foto(id), fechada);
}

// Follows an operator's path in order: create, complete the data, close, list the events, print
// the XML and validate it. Each step uses the result of the one before, hence the fatal checks on
// the way.
TEST_P(ApuracaoCliTest, AFirstApuracaoOfANewCompanyReachesAValidR1000WithoutSql)
{
    const std::string id = criar("4", "2026-08");
    const auto altera = cli({"apuracao", "alterar", id, "--classificacao", "99", "--desoneracao", "1",
                             "--contato-nome", "Maria Souza", "--contato-cpf", "529.982.247-25",
                             "--contato-email", "maria@rio.example", "--validade-inicial", "2026-08"});
    ASSERT_EQ(altera.status, 0) << altera.err;
    const auto fecha = cli({"fechar", id});
    ASSERT_EQ(fecha.status, 0) << fecha.err;

    const auto eventos = cli({"eventos", id});
    ASSERT_EQ(eventos.status, 0) << eventos.err;
    const auto r1000 = eventos.out.find("\tR1000\t");
    ASSERT_NE(r1000, std::string::npos) << eventos.out;
    // Takes the text between the line start and the tab before R1000. With the line break at 10
    // and the tab at 13, it starts at 11 and has 2 characters. On a first line rfind gives npos,
    // and the unsigned arithmetic wraps to start 0 and length r1000.
    const std::string idEvento = eventos.out.substr(eventos.out.rfind('\n', r1000) + 1,
                                                    r1000 - eventos.out.rfind('\n', r1000) - 1);
    const auto xml = cli({"xml", idEvento});
    ASSERT_EQ(xml.status, 0) << xml.err;
    // The validity end was never given in this test, so 2099-12 comes from the creation default.
    for (const char* parte :
         {"<nrInsc>27615043</nrInsc>", "<iniValid>2026-08</iniValid>", "<fimValid>2099-12</fimValid>",
          "<classTrib>99</classTrib>", "<indDesoneracao>1</indDesoneracao>", "<nmCtt>Maria Souza</nmCtt>",
          "<cpfCtt>52998224725</cpfCtt>", "<email>maria@rio.example</email>"})
        EXPECT_TRUE(contem(xml.out, parte)) << parte << "\n" << xml.out;

    const fs::path arquivo = TestDatabase::tempFolder("kalvo-cli-r1000") / "r1000.xml";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next command opens it.
    std::ofstream(arquivo) << xml.out;
    // Called without cli(), so no --db is passed: the validation works on the file alone.
    const auto valida = CommandRunner::run({"validar", arquivo.string()});
    EXPECT_EQ(valida.status, 0) << valida.out << valida.err;
    fs::remove_all(arquivo.parent_path());
}

INSTANTIATE_TEST_SUITE_P(Backends, ApuracaoCliTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
