/*
 * Checks how lines typed by the user in the R-2050, R-2060, R-4040 and R-4080 tables become
 * events. One scenario runs over all four families: generate, authorise one event, add a line,
 * exclude the authorised event and release its line. The families differ in how lines are grouped,
 * so the same three lines give different numbers of events. A second test covers the refusals,
 * comparing the exact message of the database error.
 */
#include "tests/server/ServerFixture.h"

#include "db/DatabaseError.h"

#include <gtest/gtest.h>

using kalvo::db::Value;

namespace kalvo::test {
namespace {

class LinhasDigitadasTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Companies 1 and 2 share the CNPJ root 11111111 and are establishments of the same
        // taxpayer; company 3 has another root and serves the refusal test.
        empresa(1, "11111111000191");
        empresa(2, "11111111000272");
        empresa(3, "22222222000191");
        apuracao(1, 1, "2026-09-01");
        db().execute("insert into kalvo_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome)\n"
                     "values (70, 70, 'J', 'Fonte A')");
        db().execute("insert into kalvo_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome)\n"
                     "values (71, 71, 'J', 'Fonte B')");
    }
    // Inserts one line without an event in apuração 1. The key column comes from the table name:
    // "kalvo_fis.reinf_2050" gives "id_reinf_2050". The paying source is stored for R-4080 only
    // and ignored for the other tables.
    void linha(const std::string& tabela, int id, int empresa, int fonte = 0) {
        const std::string chave = "id_" + tabela.substr(tabela.find('.') + 1);
        if (tabela == "kalvo_fis.reinf_4080")
            db().execute("insert into kalvo_fis.reinf_4080 (id_reinf_4080, id_reinf_apuracao, codigo_empresa,\n"
                         "  id_entidade_fonte_pagadora) values (:id, 1, :e, :f)",
                         {{"id", id}, {"e", empresa}, {"f", fonte}});
        else
            db().execute("insert into " + tabela + " (" + chave + ", id_reinf_apuracao, codigo_empresa)\n"
                         "values (:id, 1, :e)",
                         {{"id", id}, {"e", empresa}});
    }
    double eventosDasLinhas(const std::string& tabela) {
        return numero("select count(distinct id_reinf_evento) from " + tabela + " where id_reinf_evento is not null");
    }
};

// One event per line for R-2050 and R-2060, per establishment for R-4040 and per paying source for R-4080.
TEST_P(LinhasDigitadasTest, EventsFromTheLinesOfEachFamily) {
    struct Caso {
        const char* procedimento;
        const char* tabela;
        const char* tipo;
        double eventosEsperados;
    };
    const Caso casos[] = {{"GERAREVENTOR2050", "kalvo_fis.reinf_2050", "R2050", 3},
                          {"GERAREVENTOR2060", "kalvo_fis.reinf_2060", "R2060", 3},
                          {"GERAREVENTOR4040", "kalvo_fis.reinf_4040", "R4040", 2},
                          {"GERAREVENTOR4080", "kalvo_fis.reinf_4080", "R4080", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        linha(c.tabela, 1, 1, 70);
        linha(c.tabela, 2, 1, 70);
        linha(c.tabela, 3, 2, 71);
        executar(c.procedimento, 1);
        // The repeated call must leave the same number of events and no loose line, which shows
        // that generation can be run again.
        executar(c.procedimento, 1);
        EXPECT_EQ(eventosDasLinhas(c.tabela), c.eventosEsperados);
        EXPECT_EQ(eventos(1, c.tipo, "NE"), c.eventosEsperados);
        EXPECT_EQ(numero(std::string("select count(*) from ") + c.tabela + " where id_reinf_evento is null"), 0);

        // An authorised event keeps its lines; a new line gets a new event.
        const double autorizado = numero(std::string("select id_reinf_evento from ") + c.tabela +
                                         " where " + "id_" + std::string(c.tabela).substr(10) + " = 3");
        db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e",
                     {{"e", autorizado}});
        linha(c.tabela, 4, 2, 71);
        executar(c.procedimento, 1);
        EXPECT_EQ(eventos(1, c.tipo, "A"), 1);
        EXPECT_EQ(numero(std::string("select id_reinf_evento from ") + c.tabela + " where " + "id_" +
                         std::string(c.tabela).substr(10) + " = 3"),
                  autorizado);
        EXPECT_NE(numero(std::string("select id_reinf_evento from ") + c.tabela + " where " + "id_" +
                         std::string(c.tabela).substr(10) + " = 4"),
                  autorizado);

        // The generic exclusion withdraws the authorised event; the release unties its line.
        executar("GERAREVENTOEXCLUSAO", 1, 0, std::string("R-") + (c.tipo + 1));
        // The exclusion was requested with 0 as the event and the family as text: c.tipo + 1 skips
        // the 'R', turning "R2050" into "R-2050". Its R-9000 is found through the reference to the
        // authorised event.
        const double exclusao = numero("select id_reinf_evento from kalvo_fis.reinf_evento\n"
                                       " where tipo_evento = 'R9000' and id_reinf_evento_referencia = :e",
                                       {{"e", autorizado}});
        ASSERT_GT(exclusao, 0);
        // The exclusion is marked as authorised before the release runs, standing for the answer
        // of the tax authority.
        db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e",
                     {{"e", exclusao}});
        executarEvento(std::string("LIBERAR") + c.tipo + "EXCLUIDO", exclusao);
        EXPECT_EQ(numero(std::string("select count(*) from ") + c.tabela + " where id_reinf_evento is null"), 1);
    }
}

TEST_P(LinhasDigitadasTest, LinesOfAnotherRootAndUnknownTypesAreRefused) {
    linha("kalvo_fis.reinf_2050", 1, 3);
    try {
        executar("GERAREVENTOR2050", 1);
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "A empresa 3 informada nas linhas do R-2050 não é estabelecimento do contribuinte da "
                               "apuração.");
    }
    // The refusal must leave nothing behind, so events are counted without a status.
    EXPECT_EQ(eventos(1, "R2050"), 0);
    try {
        // A closing is not withdrawn by R-9000. The type goes without the hyphen here, and the
        // message repeats it in that form.
        executar("GERAREVENTOEXCLUSAO", 1, 0, "R2099");
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "O evento R2099 não pode ser excluído pelo R-9000.");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LinhasDigitadasTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
