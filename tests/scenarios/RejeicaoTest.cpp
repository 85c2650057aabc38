// A month in which the authority rejects one event: the rejection stays on its row with the authority's
// words, the month is not reported as sent, and once the user corrects the source document the same rows
// go out again and the month completes.
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Value.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

using kalvo::db::Value;

std::string id(double v) { return Value(v).asString(); }

class RejeicaoTest : public kalvo::test::ScenarioFixture {
protected:
    // Item 3 of the demo (invoice 5003 of provider 103, head office): base 15000.00 at 11 %.
    static constexpr int kItem = 3;

    double eventoDoItem(double apuracao)
    {
        const auto r = db().execute("SELECT MAX(id_reinf_evento) FROM kalvo_fis.reinf_servicos_tomados "
                                    "WHERE id_reinf_apuracao = :a AND sequencial_item_entrada = :i",
                                    {{"a", Value(apuracao)}, {"i", Value(kItem)}});
        return r.rows.at(0).at(0).isNull() ? 0 : r.rows.at(0).at(0).asDouble();
    }
    void retencaoDoItem(const char* valor)
    {
        db().execute("UPDATE kalvo_mat.item_entrada SET prev_retencao_principal = :v WHERE sequencial_item_entrada = :i",
                     {{"v", Value(std::stod(valor))}, {"i", Value(kItem)}});
    }
    // situacao_rfb, mensagem and xml_envio of a row.
    std::vector<Value> linha(double evento)
    {
        return db().execute("SELECT situacao_rfb, mensagem, xml_envio FROM kalvo_fis.reinf_evento "
                            "WHERE id_reinf_evento = :e", {{"e", Value(evento)}}).rows.at(0);
    }
    int linhasDaApuracao(double apuracao)
    {
        return static_cast<int>(db().execute("SELECT COUNT(*) FROM kalvo_fis.reinf_evento WHERE id_reinf_apuracao = :a",
                                             {{"a", Value(apuracao)}}).rows.at(0).at(0).asInt64());
    }
};

TEST_P(RejeicaoTest, RejectedEventKeepsTheAuthorityMessageAndTheCorrectedMonthIsSentAgain)
{
    iniciar({"--atraso-processamento-ms", "0"});
    const double apuracao = apuracaoDemo();
    // The invoice was keyed with the wrong retention (1500.00 instead of 11 % of 15000.00).
    retencaoDoItem("1500.00");
    cliOk({"apurar", id(apuracao)});
    cliOk({"fechar", id(apuracao)});
    const double rejeitado = eventoDoItem(apuracao);
    ASSERT_GT(rejeitado, 0);
    const int linhasAntes = linhasDaApuracao(apuracao);

    // The authority refuses that event (the document's Id ends with the row's key).
    kalvo::reinf::simtest::controle(sim_->porta(), "falha=rejeitar-evento&evento=" + id(rejeitado));
    const auto envio = cli({"enviar", id(apuracao)});
    EXPECT_EQ(envio.status, 3) << envio.err;
    EXPECT_NE(envio.err.find("A apuração não foi concluída"), std::string::npos) << envio.err;
    EXPECT_EQ(situacaoApuracao(apuracao), "FE");

    auto row = linha(rejeitado);
    EXPECT_EQ(row[0].asString(), "NE");
    EXPECT_NE(row[1].asString().find("MS1099 - Evento rejeitado pelo simulador (falha programada)."),
              std::string::npos) << row[1].asString();
    EXPECT_NE(row[2].asString().find("<vlrTotalRetPrinc>1500,00</vlrTotalRetPrinc>"), std::string::npos);
    // The user reads the same words on the list of events.
    const std::string lista = cliOk({"eventos", id(apuracao), "--json"});
    EXPECT_NE(lista.find("MS1099 - Evento rejeitado pelo simulador"), std::string::npos) << lista;

    // Every other event of the month went through; the R-2000 closing is held back while one of its events
    // stands rejected (never sent), the R-4000 closing is not concerned.
    EXPECT_EQ(contarEventos(apuracao, "R2010", "NE"), 1);
    EXPECT_GT(contarEventos(apuracao, "R2010", "A"), 0);
    EXPECT_EQ(contarEventos(apuracao, "R2099", "NE"), 1);
    EXPECT_EQ(contarEventos(apuracao, "R4099", "A"), 1);
    const auto fechamento = db().execute("SELECT xml_envio, numero_protocolo FROM kalvo_fis.reinf_evento "
                                         "WHERE id_reinf_apuracao = :a AND tipo_evento = 'R2099'",
                                         {{"a", Value(apuracao)}});
    EXPECT_TRUE(fechamento.rows.at(0).at(0).isNull());
    EXPECT_TRUE(fechamento.rows.at(0).at(1).isNull());
    const auto s = situacoes(apuracao);
    EXPECT_EQ(s.count("P"), 0u);
    EXPECT_EQ(s.at("NE"), 2);

    // Corrected: the invoice's retention fixed, the authority no longer refusing; the same rows go again.
    retencaoDoItem("1650.00");
    kalvo::reinf::simtest::controle(sim_->porta(), "falha=nenhuma");
    cliOk({"enviar", id(apuracao)});
    EXPECT_EQ(situacaoApuracao(apuracao), "EV");
    EXPECT_EQ(linhasDaApuracao(apuracao), linhasAntes) << "a resend must not add rows";
    const auto depois = situacoes(apuracao);
    EXPECT_EQ(depois.size(), 1u);
    EXPECT_EQ(depois.count("A"), 1u);
    row = linha(rejeitado);
    EXPECT_EQ(row[0].asString(), "A");
    EXPECT_TRUE(row[1].isNull()) << row[1].asString();
    EXPECT_NE(row[2].asString().find("<vlrTotalRetPrinc>1650,00</vlrTotalRetPrinc>"), std::string::npos);
    EXPECT_EQ(contarEventos(apuracao, "R2099", "A"), 1);
    EXPECT_EQ(contarEventos(apuracao, "R4099", "A"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RejeicaoTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
