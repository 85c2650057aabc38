/*
 * Loads the demonstration SQL into each backend under test, runs twelve stored procedures for
 * apuração 1 and checks the rows they leave in the REINF tables. The expected number of service
 * lines is not a constant: it is counted from the ERP invoices with a separate query, so the
 * demonstration data can grow without changing the test. After that, each event type must have
 * unsent events, and each line table must point only at events of its own type.
 */
#include "tests/server/ServerFixture.h"

#include "db/SchemaInstaller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kalvo::test {
namespace {

// The whole package over the demonstration data: the August 2026 apuração of the dairy's head office.
class DemoApuracaoTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // A return inside the base SetUp leaves only that function, so a skip or a fatal failure
        // there has to be tested again before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        const std::filesystem::path demo = std::filesystem::path(KALVO_SQL_DIR) / "demo";
        executarArquivo(demo / "demo.sql");
        executarArquivo(demo / "601_producao_rural.sql");
        executarArquivo(demo / "602_fornecedor_natureza.sql");
        // The sequence script depends on the backend and runs after the three data scripts.
        executarArquivo(demo / (db().kind() == db::Database::Kind::Sqlite ? "sqlite" : "postgresql") /
                        "sequencias.sql");
    }
    void executarArquivo(const std::filesystem::path& arquivo) {
        std::ifstream in(arquivo);
        // ASSERT_TRUE returns from this helper only: SetUp goes on to the next file, but the
        // recorded fatal failure keeps the test body from running.
        ASSERT_TRUE(in) << arquivo;
        std::stringstream texto;
        texto << in.rdbuf();
        for (const auto& instrucao : db::SchemaInstaller::splitStatements(texto.str())) db().executeScript(instrucao);
    }
};

TEST_P(DemoApuracaoTest, ComputesEveryFamilyOfTheMonthFromTheErp) {
    for (const char* proc : {"APURARSERVICOSTOMADOS", "APURARCREDITOPESSOAFISICA", "APURARCREDITOPESSOAJURIDICA",
                             "APURARPRODUCAORURAL", "GERAREVENTOR1000", "APURARPROCESSOSJUDICIAIS",
                             "GERAREVENTOR2050", "GERAREVENTOR2060", "GERAREVENTOR4040", "GERAREVENTOR4080",
                             "GERAREVENTOR2099", "GERAREVENTOR4099"})
        executar(proc, 1);

    // Every August service item with INSS retention of the head office's CNPJ root is linked, and nothing else.
    const double itensDoMes = numero(
        "select count(*) from kalvo_mat.item_entrada ie\n"
        "  join kalvo_mat.nota_entrada ne on ne.sequencial_nota_entrada = ie.sequencial_nota_entrada\n"
        "  join kalvo_fis.empresa em on em.codigo_empresa = ne.codigo_empresa\n"
        " where substr(so_cnpj(em.cgc),1,8) = (select substr(so_cnpj(cgc),1,8) from kalvo_fis.empresa\n"
        "                                        where codigo_empresa = 1)\n"
        "   and ne.data_emissao >= :i and ne.data_emissao < :f\n"
        "   and exists (select 1 from kalvo_mat.item_entrada c where c.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
        "                 and c.prev_possui_contribuicao = 1)",
        {{"i", data("2026-08-01")}, {"f", data("2026-09-01")}});
    // The exists clause looks at the invoice, not at the item: an invoice with three items, one of
    // them flagged, adds 3 to the count. This check comes before the equality because 0 == 0 would
    // otherwise pass with no data.
    EXPECT_GT(itensDoMes, 0);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_servicos_tomados where id_reinf_apuracao = 1"), itensDoMes);

    for (const char* tipo : {"R2010", "R4010", "R4020", "R2055", "R1000", "R1070", "R2050", "R2060", "R4040", "R4080",
                             "R2099", "R4099"}) {
        SCOPED_TRACE(tipo);
        EXPECT_GT(eventos(1, tipo, "NE"), 0);
    }
    // Every line names an event of its own family in the apuração.
    for (const char* tabela : {"reinf_4010", "reinf_4020", "reinf_2055", "reinf_2050", "reinf_2060", "reinf_4040",
                               "reinf_4080"}) {
        SCOPED_TRACE(tabela);
        // The type is derived from the table name: substr counts from 1, so position 7 of
        // 'reinf_4010' gives '4010' and the event must be 'R4010'. A line with a null event also
        // fails, since nothing equals null.
        EXPECT_EQ(numero(std::string("select count(*) from kalvo_fis.") + tabela +
                         " l where l.id_reinf_apuracao = 1 and not exists (select 1 from kalvo_fis.reinf_evento e\n"
                         "  where e.id_reinf_evento = l.id_reinf_evento and e.id_reinf_apuracao = 1\n"
                         "    and e.tipo_evento = 'R' || substr('" + tabela + "', 7, 4))"),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoApuracaoTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
