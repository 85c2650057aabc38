// A month in which the authority rejects one event: the rejection stays on its row with the authority's
// words, the month is not reported as sent, and once the user corrects the source document the same rows
// go out again and the month completes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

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

    // The month's R-2010 went in one batch: every row keeps that batch's protocol, and each its own outcome —
    // the rejected one alone carries the rejection, the others their own receipt and a return without it.
    const auto lote = db().execute("SELECT id_reinf_evento, numero_protocolo, situacao_rfb, mensagem, numero_recibo, "
                                   "xml_retorno, id_documento_envio FROM kalvo_fis.reinf_evento "
                                   "WHERE id_reinf_apuracao = :a AND tipo_evento = 'R2010' ORDER BY id_reinf_evento",
                                   {{"a", Value(apuracao)}});
    ASSERT_GT(lote.rows.size(), 1u);
    std::string idRejeitado;
    for (const auto& r : lote.rows)
        if (r.at(0).asDouble() == rejeitado)
            idRejeitado = r.at(6).asString();
    ASSERT_FALSE(idRejeitado.empty());
    std::set<std::string> recibos;
    for (const auto& r : lote.rows) {
        EXPECT_EQ(r.at(1).asString(), lote.rows.front().at(1).asString()) << "one batch, one protocol";
        if (r.at(0).asDouble() == rejeitado)
            continue;
        EXPECT_EQ(r.at(2).asString(), "A") << r.at(0).asString();
        EXPECT_TRUE(r.at(3).isNull()) << r.at(3).asString();
        recibos.insert(r.at(4).asString());
        EXPECT_EQ(r.at(5).asString().find(idRejeitado), std::string::npos) << "another row's return";
        EXPECT_NE(r.at(5).asString().find(r.at(6).asString()), std::string::npos) << "the row's own return";
    }
    EXPECT_EQ(recibos.size(), lote.rows.size() - 1) << "each row its own receipt";
    // The simulator took the table events first, then each family in its turn, its rows in key order.
    const auto enviados = db().execute("SELECT id_documento_envio FROM kalvo_fis.reinf_evento "
                                       "WHERE id_reinf_apuracao = :a AND situacao_rfb = 'A' "
                                       "ORDER BY CASE tipo_evento WHEN 'R1000' THEN 0 WHEN 'R1070' THEN 1 "
                                       "WHEN 'R2010' THEN 2 WHEN 'R2050' THEN 3 WHEN 'R2055' THEN 4 WHEN 'R2060' THEN 5 "
                                       "WHEN 'R4010' THEN 6 WHEN 'R4020' THEN 7 WHEN 'R4040' THEN 8 WHEN 'R4080' THEN 9 "
                                       "WHEN 'R2099' THEN 10 ELSE 11 END, id_reinf_evento", {{"a", Value(apuracao)}});
    std::vector<std::string> esperado, visto;
    for (const auto& r : enviados.rows)
        esperado.push_back(r.at(0).asString());
    for (const auto& l : eventosNoSimulador()) {
        std::vector<std::string> campos;
        std::size_t inicio = 0;
        for (std::size_t fim; (fim = l.find('|', inicio)) != std::string::npos; inicio = fim + 1)
            campos.push_back(l.substr(inicio, fim - inicio));
        campos.push_back(l.substr(inicio));
        if (campos.size() >= 5 && std::find(esperado.begin(), esperado.end(), campos[4]) != esperado.end())
            visto.push_back(campos[4]);
    }
    std::vector<std::string> ordenado = visto;
    std::sort(ordenado.begin(), ordenado.end(), [&](const std::string& x, const std::string& y) {
        return std::find(esperado.begin(), esperado.end(), x) < std::find(esperado.begin(), esperado.end(), y);
    });
    EXPECT_EQ(visto.size(), esperado.size());
    EXPECT_EQ(visto, ordenado) << "the authority received the rows in the order they were sent";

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
