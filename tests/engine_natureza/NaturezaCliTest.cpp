// "kalvo-reinf linhas" and "kalvo-reinf natureza" over the demonstration month, run as an operator runs them.
#include "tests/pki/PkiFixture.h"
#include "tests/schema/CommandRunner.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalvo::test {
namespace {

// Drives the command line program and checks its effects by querying the same database. The single
// case is a chain in which each step needs the one before: load the demonstration data, compute
// R-4010 and R-4020, list the lines, clear one line's nature, try refused changes, then set the
// nature again and compare with the first snapshot.
class NaturezaCliTest : public BackendParam {
protected:
    // Appends the test database's address, so the command works on the same data that db() reads.
    // The arguments are taken by value because the list is extended here.
    CommandRunner::Result cli(std::vector<std::string> args) {
        args.push_back("--db");
        args.push_back(testDatabase().url());
        return CommandRunner::run(args);
    }
    // Reads the first column of the first row, so the query must return at least one row.
    double numero(const std::string& sql) { return db().execute(sql).rows.at(0).at(0).asDouble(); }
    // The search resumes one character after each match, so overlapping matches count too: aa
    // occurs twice in aaa.
    static std::size_t ocorrencias(const std::string& texto, const std::string& parte) {
        std::size_t n = 0;
        for (auto p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
        return n;
    }
};

TEST_P(NaturezaCliTest, ListsTheLinesAndSetsOrClearsANature) {
    // The certificate password is handed over as a separate name and value pair, not among the
    // command's arguments.
    ASSERT_EQ(CommandRunner::run({"demo", "--db", testDatabase().url(), "--certificado",
                                  testpki::PkiFixture::shared().signerPfx()},
                                 {{"KALVO_CERTIFICADO_SENHA", testpki::PkiFixture::password()}})
                  .status,
              0);
    // The lines listed and edited below exist only once these two events have been computed.
    const auto apurar = cli({"apurar", "1", "--eventos", "r4010,r4020"});
    ASSERT_EQ(apurar.status, 0) << apurar.err;

    // Every line of the demonstration month got its nature from its supplier.
    const auto json = cli({"linhas", "1", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // Counts exact text, so it also depends on the JSON having no spaces around the colon.
    EXPECT_EQ(ocorrencias(json.out, "\"tipo\":\"R4010\""),
              numero("select count(*) from kalvo_fis.reinf_4010 where id_reinf_apuracao = 1"));
    EXPECT_EQ(ocorrencias(json.out, "\"tipo\":\"R4020\""),
              numero("select count(*) from kalvo_fis.reinf_4020 where id_reinf_apuracao = 1"));
    EXPECT_GT(ocorrencias(json.out, "\"natureza\":\"17003\""), 0u) << json.out;
    EXPECT_EQ(ocorrencias(json.out, "\"natureza\":null"), 0u) << json.out;

    // The consultancy's CSLL line (invoice of 12,000.00, CSLL 1 %).
    const std::string linha = db::Value(numero(
        "select l.id_reinf_4020 from kalvo_fis.reinf_4020 l join kalvo_fis.tipo_imposto ti on"
        " ti.codigo_tipo_imposto = l.codigo_tipo_imposto where l.id_reinf_apuracao = 1 and l.codigo_fornecedor = 104"
        " and ti.descricao = 'CSLL'")).asString();
    // Joins nature, base and CSLL amount into one text, so a single comparison covers all three. A
    // null nature shows as a dash, which is what the checks on the first two characters look for.
    const std::string valores = "select coalesce(codigo_natureza_rendimento, '-') || ' ' || cast(base_csll as"
                                " varchar(20)) || ' ' || cast(valor_csll as varchar(20)) from kalvo_fis.reinf_4020"
                                " where id_reinf_4020 = " + linha;
    // Runs the query again on each call, so it shows what the latest command stored.
    auto gravado = [&] { return db().execute(valores).rows.at(0).at(0).asString(); };
    // Taken before the nature is cleared, as the reference for the final comparison.
    const std::string inicial = gravado();

    // Leaving out the code clears the nature, and the line's CSLL base and amount drop to zero
    // with it.
    const auto limpa = cli({"natureza", "r4020", linha});
    ASSERT_EQ(limpa.status, 0) << limpa.err;
    EXPECT_EQ(gravado().substr(0, 2), "- ");
    EXPECT_DOUBLE_EQ(numero("select base_csll + valor_csll from kalvo_fis.reinf_4020 where id_reinf_4020 = " + linha), 0);
    const auto texto = cli({"linhas", "1", "--r4020"});
    ASSERT_EQ(texto.status, 0) << texto.err;
    // A reverse search limited to position 0 can match only at the start, so this checks that the
    // output begins with the header.
    EXPECT_EQ(texto.out.rfind("id\ttipo\tevento\tsituacao_rfb\tfornecedor\timposto\tnota\tnatureza\tvalor_bruto", 0), 0u)
        << texto.out;
    EXPECT_EQ(texto.out.find("R4010"), std::string::npos);
    // The cleared line is still listed; only its nature and amounts changed.
    EXPECT_NE(texto.out.find(linha + "\tR4020\t"), std::string::npos);

    // Each entry fails for one reason: a nature not allowed for the tax, an unregistered nature,
    // an unknown event, a line id that is not a number, a line that does not exist, and two
    // filters that exclude each other.
    const struct {
        std::vector<std::string> args;
        const char* mensagem;
    } recusas[] = {
        {{"natureza", "r4020", linha, "10002"}, "Natureza não permitida para o Imposto CSLL!"},
        {{"natureza", "r4020", linha, "10099"}, "Código Natureza Rendimento 10099 inválido ou não cadastrado."},
        {{"natureza", "r4099", linha, "17003"}, "Evento inválido: r4099"},
        {{"natureza", "r4020", "x1", "17003"}, "Número inválido para a linha: x1"},
        {{"natureza", "r4010", "999999", "10002"}, "A linha 999999 do R-4010 não existe."},
        {{"linhas", "1", "--r4010", "--r4020"}, "Use --r4010 ou --r4020, não os dois."},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.mensagem);
        const auto res = cli(r.args);
        // A refusal must show both in the exit status and as a message on the error output.
        EXPECT_NE(res.status, 0);
        EXPECT_NE(res.err.find(r.mensagem), std::string::npos) << res.err;
    }
    EXPECT_EQ(gravado().substr(0, 2), "- ") << "a refused nature leaves the line as it was";

    // Setting the nature again has to recompute the amounts as well: 1 % of 12,000.00 gives
    // 120.00, and the whole line returns to its first snapshot.
    const auto define = cli({"natureza", "r4020", linha, "17003"});
    ASSERT_EQ(define.status, 0) << define.err;
    EXPECT_EQ(gravado(), inicial);
    EXPECT_DOUBLE_EQ(numero("select valor_csll from kalvo_fis.reinf_4020 where id_reinf_4020 = " + linha), 120);

    // Help is run without the cli helper, so it has to work with no database given.
    const auto ajuda = CommandRunner::run({"natureza", "--help"});
    EXPECT_EQ(ajuda.status, 0);
    EXPECT_NE(ajuda.out.find("Uso: kalvo-reinf natureza r4010|r4020 ID_LINHA [CODIGO]"), std::string::npos);
}

// Runs the whole chain once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, NaturezaCliTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
