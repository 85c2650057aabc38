/*
 * Runs the server procedures that decide which registration events an apuração needs, and counts
 * or lists the events they leave in the database. Two apurações of the same company, August and
 * September, start with equal taxpayer data, so an event accepted for the first can be compared
 * with the data of the second. The tests play the tax authority by writing the event's situation
 * directly: "A" for accepted, "P" while the answer is awaited. A new event is recognised by "NE",
 * and each step builds on the rows left by the earlier ones unless it is rolled back.
 */
#include "tests/server/ServerFixture.h"

#include <gtest/gtest.h>

using kalvo::db::Value;

namespace kalvo::test {
namespace {

class DadosContribuinteTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The base SetUp may have skipped or failed, and returning from it does not stop this one;
        // without the check the inserts would run on a database that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        empresa(1, "11111111000191");
        empresa(2, "11111111000272");
        // Both apurações belong to company 1 and get the same values, so whatever differs later
        // comes from the test's own change.
        for (int id : {1, 2}) {
            apuracao(id, 1, id == 1 ? "2026-08-01" : "2026-09-01");
            db().execute("update kalvo_fis.reinf_apuracao set classificacao_tributaria = '99',\n"
                         "  indicativo_escrituracao_ecd = 1, contato_nome = 'Ana', contato_email = 'ana@x.com.br',\n"
                         "  validade_inicial_contribuinte = :v where id_reinf_apuracao = :id",
                         {{"v", data("2026-08-01")}, {"id", id}});
        }
    }
    // Leaves an apuração as it is after its R-1000 was accepted: the event with its transmission
    // date, and the start of validity the authority now has on record. The procedure needs both
    // sides, so they are set together.
    void autorizarR1000(int apuracao, int idEvento) {
        evento(idEvento, apuracao, "R1000", "A");
        db().execute("update kalvo_fis.reinf_evento set data_transmissao = :d where id_reinf_evento = :e",
                     {{"d", data("2026-08-10 10:00:00")}, {"e", idEvento}});
        db().execute("update kalvo_fis.reinf_apuracao set validade_inicial_autorizada = :v where id_reinf_apuracao = :a",
                     {{"v", data("2026-08-01")}, {"a", apuracao}});
    }
};

// An R-1000 is produced for the first registration and whenever the data differ from what the tax authority
// accepted; never twice, and not while one awaits its answer.
TEST_P(DadosContribuinteTest, R1000OnlyWhenTheTaxAuthorityLacksTheData) {
    executar("GERAREVENTOR1000", 1);
    executar("GERAREVENTOR1000", 1);
    EXPECT_EQ(eventos(1, "R1000", "NE"), 1); // first registration, once

    // Removes the event just produced, so that the accepted one is the only R-1000 on record.
    db().execute("delete from kalvo_fis.reinf_evento");
    autorizarR1000(1, 9001);
    struct Caso {
        const char* mudanca; // SQL applied to apuração 2, or empty
        double esperado;
    };
    // The first case changes nothing and must give no event, which shows that the others are
    // caused by their change alone. The last one fills a date that was null, so a value appearing
    // also counts as a difference.
    const Caso casos[] = {
        {"", 0},
        {"update kalvo_fis.reinf_apuracao set contato_email = 'novo@x.com.br' where id_reinf_apuracao = 2", 1},
        {"update kalvo_fis.reinf_apuracao set classificacao_tributaria = '01' where id_reinf_apuracao = 2", 1},
        {"update kalvo_fis.reinf_apuracao set validade_final_contribuinte = validade_inicial_contribuinte"
         " where id_reinf_apuracao = 2",
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mudanca);
        // Each case runs in a transaction that is undone, change and new event together, so all
        // start from the same accepted state. The check is an EXPECT, so a failure still reaches
        // the rollback.
        db().startTransaction();
        if (*c.mudanca) db().execute(c.mudanca);
        executar("GERAREVENTOR1000", 2);
        EXPECT_EQ(eventos(2, "R1000", "NE"), c.esperado);
        db().rollback();
    }

    // The apuração of the accepted R-1000 itself: a change after the transmission needs a new R-1000.
    executar("GERAREVENTOR1000", 1);
    EXPECT_EQ(eventos(1, "R1000", "NE"), 0);
    // The change is dated 20 August and the transmission 10 August: being later is what asks for a
    // new R-1000, although the data compared above are the same.
    db().execute("update kalvo_fis.reinf_apuracao set data_alteracao = :d where id_reinf_apuracao = 1",
                 {{"d", data("2026-08-20 09:00:00")}});
    executar("GERAREVENTOR1000", 1);
    EXPECT_EQ(eventos(1, "R1000", "NE"), 1);

    // Awaiting an answer: nothing new.
    evento(9002, 2, "R1000", "P");
    // A changed contact would normally need a new R-1000, as in the cases above; here the pending
    // one holds it back.
    db().execute("update kalvo_fis.reinf_apuracao set contato_nome = 'Bia' where id_reinf_apuracao = 2");
    executar("GERAREVENTOR1000", 2);
    EXPECT_EQ(eventos(2, "R1000", "NE"), 0);
    EXPECT_EQ(eventos(2, "R1000", "P"), 1);
}

// R-1070: each suspension the apuração cites is registered once (inclusion), again as an alteration when its
// process changed, and not at all while unchanged.
TEST_P(DadosContribuinteTest, R1070ForCitedSuspensions) {
    db().execute("insert into kalvo_fis.reinf_processo (id_reinf_processo, codigo_tipo_processo, numero_processo,\n"
                 "  inicio_validade) values (1, 2, '00012345620264010000', :d)",
                 {{"d", data("2026-01-01")}});
    db().execute("insert into kalvo_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, id_reinf_processo,\n"
                 "  codigo_suspensao, codigo_indicativo_suspensao, data_decisao) values (1, 1, 10, 1, :d)",
                 {{"d", data("2026-02-01")}});
    // Suspension 2 belongs to the same process but is not cited yet, so it must stay out of the
    // first results.
    db().execute("insert into kalvo_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, id_reinf_processo,\n"
                 "  codigo_suspensao, codigo_indicativo_suspensao) values (2, 1, 11, 1)");
    fornecedor(10, "10000000000110");
    nota(1, 1, 10, "2026-09-05", 1000);
    item(11, 1, Item{1000, 1000, 110});
    db().execute("insert into kalvo_mat.item_entrada_processo (sequencial_item_entrada_processo,\n"
                 "  sequencial_item_entrada, tipo, valor, id_reinf_processo_suspensao) values (1, 11, 'P', 50, 1)");
    // Must run before the process step, which looks for the suspensions that the apuração cites;
    // the invoice of 5 September falls in apuração 2.
    executar("APURARSERVICOSTOMADOS", 2);

    // Writes each event not yet sent as the suspension's id and its operation, ordered by id: "1I
    // " is the inclusion of suspension 1. Accepted events drop out of the text.
    auto operacoes = [&] {
        std::string s;
        for (const auto& r : db().execute("select ap.id_reinf_processo_suspensao, ap.tipo_operacao\n"
                                          "  from kalvo_fis.reinf_apuracao_processo ap\n"
                                          "  join kalvo_fis.reinf_evento e on e.id_reinf_evento = ap.id_reinf_evento\n"
                                          " where e.situacao_rfb = 'NE' order by 1")
                                 .rows)
            s += r[0].asString() + r[1].asString() + " ";
        return s;
    };
    // Run twice on purpose: the second run must not add another inclusion.
    executar("APURARPROCESSOSJUDICIAIS", 2);
    executar("APURARPROCESSOSJUDICIAIS", 2);
    EXPECT_EQ(operacoes(), "1I ");
    EXPECT_EQ(eventos(2, "R1070", "NE"), 1);

    // Acceptance is simulated here, which makes suspension 1 known to the authority.
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where tipo_evento = 'R1070'");
    executar("APURARPROCESSOSJUDICIAIS", 2);
    EXPECT_EQ(operacoes(), ""); // registered and unchanged

    db().execute("update kalvo_fis.reinf_processo set fim_validade = :d where id_reinf_processo = 1",
                 {{"d", data("2026-12-01")}});
    db().execute("insert into kalvo_mat.item_entrada_processo (sequencial_item_entrada_processo,\n"
                 "  sequencial_item_entrada, tipo, valor, id_reinf_processo_suspensao) values (2, 11, 'A', 5, 2)");
    executar("APURARPROCESSOSJUDICIAIS", 2);
    // Suspension 2 was never sent, yet it is an alteration and not an inclusion, because its
    // process is already registered.
    EXPECT_EQ(operacoes(), "1A 2A "); // changed process; new suspension of a registered process
}

INSTANTIATE_TEST_SUITE_P(Backends, DadosContribuinteTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
