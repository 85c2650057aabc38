#include "tests/server/ServerFixture.h"

#include "db/DatabaseError.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using kalvo::db::Value;

namespace kalvo::test {
namespace {

class ServicosTomadosTest : public ServerFixture {
protected:
    // Taxpayer: head office 1 and branch 2 share the root 11111111; company 3 has another root.
    void contribuinte() {
        empresa(1, "11.111.111/0001-91");
        empresa(2, "11.111.111/0002-72");
        empresa(3, "22.222.222/0001-91");
        fornecedor(10, "10.000.000/0001-10");
        fornecedor(11, "345678000195");
        apuracao(1, 1, "2026-09-01");
    }
    void notaComServico(int seq, int empresa, int fornecedor, const std::string& emissao, double valor = 1000) {
        nota(seq, empresa, fornecedor, emissao, valor);
        item(seq * 10, seq, Item{valor, valor, valor * 0.11});
    }
    // item -> event of the apuração's links
    std::map<int, double> vinculos(int apuracao = 1) {
        std::map<int, double> m;
        for (const auto& r : db().execute("select sequencial_item_entrada, id_reinf_evento\n"
                                          "  from kalvo_fis.reinf_servicos_tomados where id_reinf_apuracao = :a",
                                          {{"a", apuracao}})
                                 .rows)
            m[static_cast<int>(r[0].asInt64())] = r[1].asDouble();
        return m;
    }
    // The (provider, invoice company) of each R-2010 event of the apuração, read through its links.
    std::set<std::pair<int, int>> gruposDosEventos() {
        std::set<std::pair<int, int>> g;
        for (const auto& r : db().execute("select distinct ne.codigo_fornecedor, ne.codigo_empresa, e.id_reinf_evento\n"
                                          "  from kalvo_fis.reinf_evento e\n"
                                          "  join kalvo_fis.reinf_servicos_tomados st on st.id_reinf_evento = e.id_reinf_evento\n"
                                          "  join kalvo_mat.item_entrada ie on ie.sequencial_item_entrada = st.sequencial_item_entrada\n"
                                          "  join kalvo_mat.nota_entrada ne on ne.sequencial_nota_entrada = ie.sequencial_nota_entrada\n"
                                          " where e.id_reinf_apuracao = 1 and e.tipo_evento = 'R2010'")
                                 .rows)
            g.insert({static_cast<int>(r[0].asInt64()), static_cast<int>(r[1].asInt64())});
        return g;
    }
};

// The competência is the month of data_inicial: its last day is in, the first day of the next month out; only
// invoices of establishments of the same CNPJ root, with an item bearing the INSS retention, are taken.
TEST_P(ServicosTomadosTest, SelectsTheCompetenciaAndTheEstablishmentsOfTheRoot) {
    contribuinte();
    struct Caso {
        int nota, empresa;
        const char* emissao;
        bool comRetencao, tomado;
    };
    const Caso casos[] = {
        {1, 1, "2026-08-31", true, false}, {2, 1, "2026-09-01", true, true},   {3, 2, "2026-09-30", true, true},
        {4, 1, "2026-10-01", true, false}, {5, 3, "2026-09-15", true, false},  {6, 1, "2026-09-10", false, false},
    };
    for (const auto& c : casos) {
        nota(c.nota, c.empresa, 10, c.emissao, 100);
        item(c.nota * 10, c.nota, Item{100, 100, 11, 0, 0, c.comRetencao ? 1 : 0});
    }
    executar("APURARSERVICOSTOMADOS", 1);
    auto v = vinculos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nota);
        EXPECT_EQ(v.count(c.nota * 10) == 1, c.tomado);
    }
    EXPECT_EQ(eventos(1, "R2010", "NE"), 2); // provider 10 with companies 1 and 2
}

// One event per provider and invoice company, carrying every item of the provider's invoices of that company,
// so the totals the document sums come out per event.
TEST_P(ServicosTomadosTest, OneEventPerProviderAndInvoiceCompanyWithItsTotals) {
    contribuinte();
    nota(1, 1, 10, "2026-09-05", 1200);
    item(11, 1, Item{1000, 1000, 110, 10, 20, 1, 100, 0, 0});
    item(12, 1, Item{200, 0, 0, 0, 0, 0}); // no contribution: still part of the invoice's gross value
    nota(2, 1, 10, "2026-09-20", 500);
    item(21, 2, Item{500, 500, 55, 0, 0, 1, 0, 200, 50});
    nota(3, 2, 10, "2026-09-21", 300);
    item(31, 3, Item{300, 300, 33});
    nota(4, 1, 11, "2026-09-22", 800);
    item(41, 4, Item{800, 800, 88, 0, 8});
    executar("APURARSERVICOSTOMADOS", 1);

    struct Total {
        double bruto, base, principal, adicional, b15, b20, b25;
    };
    const std::map<std::pair<int, int>, Total> esperado = {
        {{10, 1}, {1700, 1500, 155, 20, 100, 200, 50}},
        {{10, 2}, {300, 300, 33, 0, 0, 0, 0}},
        {{11, 1}, {800, 800, 88, 8, 0, 0, 0}},
    };
    auto rs = db().execute(
        "select ne.codigo_fornecedor, ne.codigo_empresa, count(distinct e.id_reinf_evento),\n"
        "       sum(ie.valor_total), sum(ie.prev_base_calculo),\n"
        "       sum(ie.prev_retencao_principal - coalesce(ie.prev_retencao_subcontratado, 0)),\n"
        "       sum(ie.prev_retencao_adicional), sum(ie.prev_base_15_anos), sum(ie.prev_base_20_anos),\n"
        "       sum(ie.prev_base_25_anos)\n"
        "  from kalvo_fis.reinf_evento e\n"
        "  join kalvo_fis.reinf_servicos_tomados st on st.id_reinf_evento = e.id_reinf_evento\n"
        "                                          and st.id_reinf_apuracao = e.id_reinf_apuracao\n"
        "  join kalvo_mat.item_entrada ie on ie.sequencial_item_entrada = st.sequencial_item_entrada\n"
        "  join kalvo_mat.nota_entrada ne on ne.sequencial_nota_entrada = ie.sequencial_nota_entrada\n"
        " where e.id_reinf_apuracao = 1 and e.tipo_evento = 'R2010' and e.situacao_rfb = 'NE'\n"
        " group by ne.codigo_fornecedor, ne.codigo_empresa order by 1, 2");
    ASSERT_EQ(rs.rows.size(), esperado.size());
    for (const auto& r : rs.rows) {
        auto chave = std::make_pair(static_cast<int>(r[0].asInt64()), static_cast<int>(r[1].asInt64()));
        SCOPED_TRACE(std::to_string(chave.first) + "/" + std::to_string(chave.second));
        const Total& t = esperado.at(chave);
        EXPECT_EQ(r[2].asDouble(), 1); // a single event per provider and company
        EXPECT_DOUBLE_EQ(r[3].asDouble(), t.bruto);
        EXPECT_DOUBLE_EQ(r[4].asDouble(), t.base);
        EXPECT_DOUBLE_EQ(r[5].asDouble(), t.principal);
        EXPECT_DOUBLE_EQ(r[6].asDouble(), t.adicional);
        EXPECT_DOUBLE_EQ(r[7].asDouble(), t.b15);
        EXPECT_DOUBLE_EQ(r[8].asDouble(), t.b20);
        EXPECT_DOUBLE_EQ(r[9].asDouble(), t.b25);
    }
    EXPECT_EQ(eventos(1, "R2010"), 3);
}

// Recomputing replaces the unsent events and links; events in "A" and "P" keep their rows and links, and their
// items are not taken again; a new invoice gets a new unsent event.
TEST_P(ServicosTomadosTest, RecomputationIsIdempotentAndKeepsSentEvents) {
    contribuinte();
    notaComServico(1, 1, 10, "2026-09-05");
    notaComServico(2, 2, 10, "2026-09-06");
    notaComServico(3, 1, 11, "2026-09-07");
    executar("APURARSERVICOSTOMADOS", 1);
    auto primeiro = gruposDosEventos();
    executar("APURARSERVICOSTOMADOS", 1);
    EXPECT_EQ(gruposDosEventos(), primeiro);
    EXPECT_EQ(eventos(1, "R2010"), 3);
    EXPECT_EQ(vinculos().size(), 3u);

    auto v = vinculos();
    const double autorizado = v.at(10), emProcessamento = v.at(20);
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A', numero_recibo = '1-2-3' where id_reinf_evento = :e",
                 {{"e", autorizado}});
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'P' where id_reinf_evento = :e",
                 {{"e", emProcessamento}});
    notaComServico(4, 1, 10, "2026-09-28");
    executar("APURARSERVICOSTOMADOS", 1);

    v = vinculos();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v.at(10), autorizado);
    EXPECT_EQ(v.at(20), emProcessamento);
    EXPECT_NE(v.at(40), autorizado); // the new invoice of the authorised provider goes to a new unsent event
    EXPECT_EQ(eventos(1, "R2010", "A"), 1);
    EXPECT_EQ(eventos(1, "R2010", "P"), 1);
    EXPECT_EQ(eventos(1, "R2010", "NE"), 2);
    EXPECT_EQ(texto("select numero_recibo from kalvo_fis.reinf_evento where id_reinf_evento = :e",
                    {{"e", autorizado}}),
              "1-2-3");
}

// Exclusion: an R-9000 points at each authorised R-2010; once the exclusion is authorised, the release frees the
// event's items and the next computation takes them into a new unsent event.
TEST_P(ServicosTomadosTest, ExclusionAndReleaseFreeTheItemsForANewComputation) {
    contribuinte();
    notaComServico(1, 1, 10, "2026-09-05");
    notaComServico(2, 1, 11, "2026-09-06");
    executar("APURARSERVICOSTOMADOS", 1);
    const double autorizado = vinculos().at(10);
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e",
                 {{"e", autorizado}});

    executar("GERAREVENTOEXCLUSAOR2010", 1);
    executar("GERAREVENTOEXCLUSAOR2010", 1); // the pending exclusion is not duplicated
    auto rs = db().execute("select id_reinf_evento, situacao_rfb, id_reinf_evento_referencia\n"
                           "  from kalvo_fis.reinf_evento where tipo_evento = 'R9000'");
    ASSERT_EQ(rs.rows.size(), 1u);
    const double exclusao = rs.rows[0][0].asDouble();
    EXPECT_EQ(rs.rows[0][1].asString(), "NE");
    EXPECT_EQ(rs.rows[0][2].asDouble(), autorizado);

    try {
        executarEvento("LIBERARR2010EXCLUIDO", exclusao);
        FAIL() << "liberou uma exclusão não autorizada";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "A exclusão " + Value(exclusao).asString() +
                                             " ainda não foi autorizada pela Receita.");
    }
    EXPECT_EQ(vinculos().at(10), autorizado);

    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e",
                 {{"e", exclusao}});
    executarEvento("LIBERARR2010EXCLUIDO", exclusao);
    EXPECT_EQ(vinculos().count(10), 0u);
    executar("APURARSERVICOSTOMADOS", 1);
    auto v = vinculos();
    ASSERT_EQ(v.count(10), 1u);
    EXPECT_NE(v.at(10), autorizado);
    EXPECT_EQ(texto("select situacao_rfb from kalvo_fis.reinf_evento where id_reinf_evento = :e",
                    {{"e", v.at(10)}}),
              "NE");
}

// A failure in the middle of a computation leaves the previous state: inside the caller's transaction after the
// caller's rollback, and without one because the procedure then runs in its own transaction.
TEST_P(ServicosTomadosTest, AFailureMidwayLeavesNothingBehind) {
    for (bool transacaoDoChamador : {true, false}) {
        SCOPED_TRACE(transacaoDoChamador ? "transação do chamador" : "sem transação");
        db().execute("delete from kalvo_fis.reinf_servicos_tomados");
        db().execute("delete from kalvo_fis.reinf_evento");
        db().execute("delete from kalvo_fis.reinf_apuracao");
        db().execute("delete from kalvo_mat.item_entrada");
        db().execute("delete from kalvo_mat.nota_entrada");
        db().execute("delete from kalvo_mat.fornecedor");
        db().execute("delete from kalvo_ven.entidade");
        db().execute("delete from kalvo_fis.empresa");
        ajustarSequencia("sq_reinf_evento", 1);
        contribuinte();
        apuracao(2, 3, "2026-09-01");
        notaComServico(1, 1, 10, "2026-09-05");
        notaComServico(2, 1, 11, "2026-09-06");
        executar("APURARSERVICOSTOMADOS", 1);
        const auto antes = vinculos();

        // The second event of the next run collides with an existing key, after the first one was written.
        ajustarSequencia("sq_reinf_evento", 500);
        evento(501, 2, "R2010", "A");
        notaComServico(3, 1, 10, "2026-09-07");
        if (transacaoDoChamador) db().startTransaction();
        EXPECT_THROW(executar("APURARSERVICOSTOMADOS", 1), db::DatabaseError);
        if (transacaoDoChamador) db().rollback();
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(vinculos(), antes);
        EXPECT_EQ(eventos(1, "R2010", "NE"), 2);
        EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_evento where id_reinf_evento = 500"), 0);
    }
}

TEST_P(ServicosTomadosTest, UnknownApuracaoIsAPortugueseError) {
    try {
        executar("APURARSERVICOSTOMADOS", 77);
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Apuração REINF 77 não encontrada.");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServicosTomadosTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
