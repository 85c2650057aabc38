// The apuração's situation after a send or a consultation of a closing: the combined result of the two
// closings, the situation of the latest closing row, and what registrarTransmissao writes.
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Query.h"
#include "db/Value.h"
#include "reinf/engine/ApuracaoWorkflow.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/server/ServerPackage.h"
#include "tests/support/TestDatabase.h"

using kalvo::db::DateTime;
using kalvo::db::Value;
using namespace kalvo::reinf;

namespace {

TEST(ResultadoCombinado, TableOfTheTwoClosings)
{
    // Both inputs use the scale of situacaoUltimoFechamento, where 0 is authorised, 1 is not
    // accepted and 2 is in processing, with -1 added for nothing to record. The precedence is
    // negative, then 1, then 2, and 0 only when both are 0. So 1 with 2 gives 1, which means that
    // taking the larger number would be wrong.
    struct Caso {
        int s2099, s4099, esperado;
    } casos[] = {
        {-1, 0, -1}, {0, -1, -1}, {-1, -1, -1},  // either negative: nothing to record
        {0, 0, 0},                               // both authorised: EV
        {1, 0, 1},   {0, 1, 1},   {1, 2, 1},     // a rejection wins over processing
        {2, 0, 2},   {0, 2, 2},   {2, 2, 2},     // in processing: PR
    };
    for (const auto& c : casos)
        EXPECT_EQ(ApuracaoWorkflow::resultadoCombinado(c.s2099, c.s4099), c.esperado) << c.s2099 << "," << c.s4099;
}

// Each test starts with apuração 70 in situation 'FE', so a call that must write nothing can be
// recognised by that value staying in place.
class WorkflowDbTest : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        registerServerPackage();
        BackendParam::SetUp();
        // A skip raised in the base SetUp does not end this function, so it is checked before the
        // database is touched.
        if (IsSkipped())
            return;
        TGenericReinf::getInstance().useDatabase(&db());
        db().execute("INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc, uf) "
                     "VALUES (7, 'Laticínios Teste', '12345678000190', 'PR')");
        db().execute("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, "
                     "situacao, ambiente) VALUES (70, 7, :d, 'FE', 1)",
                     {{"d", Value(DateTime::fromString("2026-08-01"))}});
    }
    void TearDown() override
    {
        // The singleton must let go of this test's database before the base class tears the
        // fixture down.
        TGenericReinf::getInstance().useDatabase(nullptr);
        BackendParam::TearDown();
    }
    // The caller chooses the id, and the tests pass rising ids, so the row added last is also the
    // one with the highest id. The situation under test goes to situacao_rfb, while
    // situacao_evento stays 'N'.
    void evento(double id, const std::string& tipo, const std::string& situacao)
    {
        db().execute("INSERT INTO kalvo_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
                     "situacao_evento, situacao_rfb) VALUES (:id, 70, :tipo, 'N', :sit)",
                     {{"id", Value(id)}, {"tipo", Value(tipo)}, {"sit", Value(situacao)}});
    }
    // A column name cannot be bound as a parameter, so it is joined into the SQL and must be a
    // literal from the tests. NULL comes back as "<null>" to stay distinct from an empty text.
    std::string coluna(const std::string& nome)
    {
        kalvo::db::Query q(db());
        q.setSql("SELECT " + nome + " AS v FROM kalvo_fis.reinf_apuracao WHERE id_reinf_apuracao = 70");
        q.open();
        return q.field("v").isNull() ? "<null>" : q.field("v").asString();
    }
};

TEST_P(WorkflowDbTest, SituacaoUltimoFechamentoReadsTheLatestRowOfThatType)
{
    // The expected mapping is 'A' to 0, 'P' to 2, and 'NE' or no row to 1. Each new R4099 row
    // changes the answer, although the older rows stay in the table.
    EXPECT_EQ(ApuracaoWorkflow::situacaoUltimoFechamento(db(), teR4099, 70), 1) << "no row counts as not sent";
    evento(1, "R4099", "A");
    EXPECT_EQ(ApuracaoWorkflow::situacaoUltimoFechamento(db(), teR4099, 70), 0);
    evento(2, "R4099", "P");
    EXPECT_EQ(ApuracaoWorkflow::situacaoUltimoFechamento(db(), teR4099, 70), 2);
    evento(3, "R4099", "NE");
    EXPECT_EQ(ApuracaoWorkflow::situacaoUltimoFechamento(db(), teR4099, 70), 1);
    evento(4, "R2099", "A");
    EXPECT_EQ(ApuracaoWorkflow::situacaoUltimoFechamento(db(), teR2099, 70), 0);
    // The authorised R2099 row has the highest id of all, yet R4099 still answers from its own
    // latest row, number 3 with 'NE'.
    EXPECT_EQ(ApuracaoWorkflow::situacaoUltimoFechamento(db(), teR4099, 70), 1) << "types are not mixed";
    EXPECT_EQ(ApuracaoWorkflow::situacaoUltimoFechamento(db(), teR2010, 70), 1) << "other types bind nothing";
}

TEST_P(WorkflowDbTest, RegistrarTransmissaoWritesOnlyForAuthorisedOrInProcessing)
{
    const DateTime data = DateTime::fromString("2026-09-03 10:20:30");
    // The cases share one row, so their order matters. -1 and 1 run first, while the row still
    // holds 'FE', and must leave it alone. Then 2 writes 'PR' and 0 replaces it with 'EV'.
    struct Caso {
        int resultado;
        const char* situacao;
    } casos[] = {{-1, "FE"}, {1, "FE"}, {2, "PR"}, {0, "EV"}};
    for (const auto& c : casos) {
        ApuracaoWorkflow::registrarTransmissao(db(), 70, c.resultado, data);
        EXPECT_EQ(coluna("situacao"), c.situacao) << c.resultado;
    }
    EXPECT_NE(coluna("usuario_transmissao"), "<null>");
    EXPECT_EQ(coluna("data_transmissao"), "2026-09-03 10:20:30");
    // A zero date records today's date without time.
    ApuracaoWorkflow::registrarTransmissao(db(), 70, 0, DateTime{});
    // The date had been set by the loop above, so finding today's here shows that this call
    // overwrote it.
    EXPECT_EQ(coluna("data_transmissao"), DateTime::today().toString());
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkflowDbTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
