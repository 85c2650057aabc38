/*
 * Tests the computation of R-2055 events from rural-production invoices, on every backend that
 * allBackends() supplies. Each test writes invoice rows through the fixture, runs the package
 * procedures by name and then reads the event and acquisition tables with SQL. SetUp prepares the
 * companies, suppliers and period that the tests share, so a test adds only its invoices. The
 * transmission steps are played by direct updates of situacao_rfb, which must come before the
 * procedures that depend on them.
 */
#include "tests/server/ServerFixture.h"

#include "db/DatabaseError.h"

#include <gtest/gtest.h>

using kalvo::db::Value;

namespace kalvo::test {
namespace {

class ProducaoRuralTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // Returning from the base SetUp doesn't stop this one, so a skipped or failed base must be
        // checked again before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        empresa(1, "11111111000191");
        empresa(2, "11111111000272");
        fornecedor(40, "123.456.789-09", "F");
        fornecedor(41, "41.000.000/0001-41", "J");
        // Only supplier 40 gets the option, so the expected rows show 'S' for it and an empty
        // value for 41.
        db().execute("update kalvo_mat.fornecedor set opcao_contribuicao_folha = 'S' where codigo_fornecedor = 40");
        apuracao(1, 1, "2026-09-01");
    }
    // Writes a plain invoice first, then marks it as rural by filling the type and the three
    // contributions. The amounts are fixed fractions of valor: 3000 gives 36, 3 and 6.
    void compra(int seq, int empresa, int fornecedor, const std::string& emissao, double valor, int tipo) {
        nota(seq, empresa, fornecedor, emissao, valor);
        db().execute("update kalvo_mat.nota_entrada set rural_indicativo_aquisicao = :t,\n"
                     "  rural_valor_contribuicao = :cp, rural_valor_gilrat = :rat, rural_valor_senar = :senar\n"
                     " where sequencial_nota_entrada = :s",
                     {{"t", tipo}, {"cp", valor * 0.012}, {"rat", valor * 0.001}, {"senar", valor * 0.002},
                      {"s", seq}});
    }
};

// One line and event per establishment and producer, one acquisition row per type summing the invoices.
TEST_P(ProducaoRuralTest, AcquisitionsPerEstablishmentProducerAndType) {
    compra(1, 1, 40, "2026-09-01", 1000, 1);
    compra(2, 1, 40, "2026-09-30", 500, 1);
    compra(3, 1, 40, "2026-09-15", 200, 2);
    compra(4, 2, 41, "2026-09-15", 3000, 3);
    compra(5, 1, 41, "2026-10-01", 9999, 3); // next competência
    nota(6, 1, 41, "2026-09-15", 777);       // not rural production
    executar("APURARPRODUCAORURAL", 1);
    // The second run must replace the unsent events of the first; if it added to them, the count
    // below would be 4 instead of 2.
    executar("APURARPRODUCAORURAL", 1);

    EXPECT_EQ(eventos(1, "R2055", "NE"), 2);
    auto rs = db().execute(
        "select r.codigo_empresa, r.tipo_inscricao, r.numero_inscricao, q.ind_aquisicao, q.indopccp,\n"
        "       q.valor_receita_bruta, q.valor_contribuicao, q.valor_contribuicao_gilrat, q.valor_contribuicao_senar\n"
        "  from kalvo_fis.reinf_2055 r\n"
        "  join kalvo_fis.reinf_2055_aquisicao q on q.id_reinf_2055 = r.id_reinf_2055\n"
        "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = r.id_reinf_evento and e.situacao_rfb = 'NE'\n"
        " order by r.codigo_empresa, q.ind_aquisicao");
    struct Linha {
        double empresa, tipoInscricao;
        const char* inscricao;
        double tipo;
        const char* opcao;
        double bruto, cp, rat, senar;
    };
    // The first row sums invoices 1 and 2: 1000 + 500 = 1500, with contributions 12 + 6 = 18, 1 +
    // 0.5 = 1.5 and 2 + 1 = 3. Rows are compared by position, so this order must match the query's
    // order by.
    const Linha esperado[] = {{1, 2, "123.456.789-09", 1, "S", 1500, 18, 1.5, 3},
                              {1, 2, "123.456.789-09", 2, "S", 200, 2.4, 0.2, 0.4},
                              {2, 1, "41.000.000/0001-41", 3, "", 3000, 36, 3, 6}};
    ASSERT_EQ(rs.rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& r = rs.rows[i];
        const auto& e = esperado[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r[0].asDouble(), e.empresa);
        EXPECT_EQ(r[1].asDouble(), e.tipoInscricao);
        EXPECT_EQ(r[2].asString(), e.inscricao);
        EXPECT_EQ(r[3].asDouble(), e.tipo);
        EXPECT_EQ(r[4].asString(), e.opcao);
        EXPECT_DOUBLE_EQ(r[5].asDouble(), e.bruto);
        EXPECT_DOUBLE_EQ(r[6].asDouble(), e.cp);
        EXPECT_DOUBLE_EQ(r[7].asDouble(), e.rat);
        EXPECT_DOUBLE_EQ(r[8].asDouble(), e.senar);
    }

    // An authorised producer is not taken again; its exclusion and release let the next computation redo it.
    const double autorizado = numero("select id_reinf_evento from kalvo_fis.reinf_2055 where codigo_empresa = 2");
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e", {{"e", autorizado}});
    executar("APURARPRODUCAORURAL", 1);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_2055 where codigo_empresa = 2"), 1);
    executar("GERAREVENTOEXCLUSAOR2055", 1, autorizado);
    // No filter on the referenced event is needed, since this test creates a single exclusion.
    const double exclusao = numero("select id_reinf_evento from kalvo_fis.reinf_evento where tipo_evento = 'R9000'");
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e", {{"e", exclusao}});
    // The release takes the id of the exclusion, not that of the excluded event.
    executarEvento("LIBERARR2055EXCLUIDO", exclusao);
    executar("APURARPRODUCAORURAL", 1);
    // Counting only 'NE' leaves out the earlier authorised event, whatever rows remain of it.
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_2055 r join kalvo_fis.reinf_evento e\n"
                     "    on e.id_reinf_evento = r.id_reinf_evento\n"
                     " where r.codigo_empresa = 2 and e.situacao_rfb = 'NE'"),
              1);
}

TEST_P(ProducaoRuralTest, AnUnknownTypeOfAcquisitionIsRefused) {
    // Type 8 is the first value above the accepted range.
    compra(1, 1, 40, "2026-09-10", 100, 8);
    try {
        executar("APURARPRODUCAORURAL", 1);
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Nota de entrada 1: tipo de aquisição de produção rural 8 inválido (deve ser de 1 a 7).");
    }
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_2055"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ProducaoRuralTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
