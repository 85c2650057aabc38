/*
 * Exercises the closing events R-2099 and R-4099 of one apuração and the two ways of undoing them.
 * If the closing is unsent, REABRIRAPURACAO deletes the closing work locally; once it is
 * authorised, a new event that references it has to supersede it. The tests play the part of the
 * tax authority by writing situacao_rfb directly or by inserting events that are already
 * authorised.
 */
#include "tests/server/ServerFixture.h"

#include "db/DatabaseError.h"

#include <gtest/gtest.h>

namespace kalvo::test {
namespace {

class FechamentosTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        empresa(1, "11111111000191");
        apuracao(1, 1, "2026-09-01");
    }
    // Keys of the authorised rows of a type that no row references (the closing the tax authority holds).
    double vigentes(const std::string& tipo) {
        // Only the status of the closing itself is filtered. The status of the row that references
        // it is not looked at, so an R-2098 still unsent is enough to take the R-2099 out of this
        // count.
        return numero("select count(*) from kalvo_fis.reinf_evento e where e.id_reinf_apuracao = 1\n"
                      "   and e.tipo_evento = :t and e.situacao_rfb = 'A'\n"
                      "   and not exists (select 1 from kalvo_fis.reinf_evento r\n"
                      "                    where r.id_reinf_evento_referencia = e.id_reinf_evento)",
                      {{"t", db::Value(tipo)}});
    }
};

TEST_P(FechamentosTest, ClosingsAreReplacedAndReopeningsSupersedeTheClosing) {
    // Each closing is generated twice in a row: the second run must replace the unsent event of
    // the first, leaving 1 and not 2.
    for (const char* proc : {"GERAREVENTOR2099", "GERAREVENTOR2099", "GERAREVENTOR4099", "GERAREVENTOR4099"})
        executar(proc, 1);
    EXPECT_EQ(eventos(1, "R2099", "NE"), 1);
    EXPECT_EQ(eventos(1, "R4099", "NE"), 1);

    // Without a where clause, this authorises both closings at once, so the next calls find
    // closings that can no longer simply be replaced.
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A'");
    EXPECT_EQ(vigentes("R2099"), 1);
    executar("GERAREVENTOR2098", 1);
    executar("GERAREVENTOR4099", 1); // sent as a reopening
    EXPECT_EQ(eventos(1, "R2098", "NE"), 1);
    EXPECT_EQ(vigentes("R2099"), 0);
    // Two R-4099 exist here: the authorised one, now referenced, and the new one, which is unsent.
    // Neither meets both conditions of vigentes, hence 0.
    EXPECT_EQ(vigentes("R4099"), 0);
    EXPECT_EQ(eventos(1, "R4099", "NE"), 1);
}

// Reopening a closed, unsent apuração removes what the closing produced and keeps everything else.
TEST_P(FechamentosTest, ReopeningRemovesTheUnsentClosingWork) {
    // These typed lines start without an event; GERAREVENTOR2050 and GERAREVENTOR4040 create the
    // events whose removal is checked below.
    db().execute("insert into kalvo_fis.reinf_2050 (id_reinf_2050, id_reinf_apuracao, codigo_empresa)\n"
                 "values (1, 1, 1)");
    db().execute("insert into kalvo_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, codigo_empresa)\n"
                 "values (1, 1, 1)");
    executar("GERAREVENTOR2050", 1);
    executar("GERAREVENTOR4040", 1);
    for (const char* proc : {"GERAREVENTOR1000", "GERAREVENTOR2099", "GERAREVENTOR4099"}) executar(proc, 1);
    // Two events that must survive for different reasons: the R-2010 is unsent but is not closing
    // work, and the R-2060 belongs to a family the reopening does clear but is already authorised.
    evento(9001, 1, "R2010", "NE");
    evento(9002, 1, "R2060", "A");
    executar("REABRIRAPURACAO", 1);

    struct Caso {
        const char* tipo;
        double restantes;
    };
    for (const Caso& c : {Caso{"R1000", 0}, Caso{"R2050", 0}, Caso{"R4040", 0}, Caso{"R2099", 0},
                          Caso{"R4099", 0}, Caso{"R2010", 1}, Caso{"R2060", 1}}) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(eventos(1, c.tipo), c.restantes);
    }
    // Removing the events must untie the typed lines, not delete them: each table still has its
    // one row, with a null event.
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_2050 where id_reinf_evento is null"), 1);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_4040 where id_reinf_evento is null"), 1);
}

TEST_P(FechamentosTest, ReopeningIsRefusedWhileTheTaxAuthorityHoldsTheClosing) {
    evento(9001, 1, "R2099", "A");
    try {
        executar("REABRIRAPURACAO", 1);
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "A apuração tem fechamento enviado à Receita: a reabertura deve ser feita pelo envio "
                               "do R-2098 e do R-4099.");
    }
    // The fifth argument makes this authorised R-2098 reference closing 9001, and the same call
    // refused above is now accepted.
    evento(9002, 1, "R2098", "A", 9001);
    EXPECT_NO_THROW(executar("REABRIRAPURACAO", 1));
}

INSTANTIATE_TEST_SUITE_P(Backends, FechamentosTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
