#include "reinf/server/InsercaoEmLote.h"
#include "reinf/server/ReservaChaves.h"

#include "db/DateTime.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using kalvo::db::Value;

namespace kalvo::test {
namespace {

class InsercaoEmLoteTest : public BackendParam {};

// Two connections taking blocks of keys one after the other: each block ascending and consecutive, no key given
// twice, and the sequence goes on right after the last block.
TEST_P(InsercaoEmLoteTest, KeyBlocksOfTwoConnectionsFollowEachOther) {
    auto outra = db::Database::open(testDatabase().url());
    const std::string sequencia = "kalvo_fis.sq_reinf_4020";
    struct Pedido {
        db::Database* conexao;
        std::size_t quantidade;
    };
    const Pedido pedidos[] = {{&db(), 5}, {outra.get(), 3}, {&db(), 1}, {outra.get(), 0}, {outra.get(), 40}};
    double anterior = db().nextSequenceValue(sequencia);
    for (const auto& p : pedidos) {
        SCOPED_TRACE(p.quantidade);
        const auto chaves = reinf::ReservaChaves::reservar(*p.conexao, sequencia, p.quantidade);
        ASSERT_EQ(chaves.size(), p.quantidade);
        for (double chave : chaves) EXPECT_EQ(chave, ++anterior);
    }
    EXPECT_EQ(outra->nextSequenceValue(sequencia), anterior + 1);

    // PostgreSQL gives the values as runs of consecutive values: a sequence that skips values makes every value a
    // run of its own, and every one of them is a key.
    if (backend() == Backend::PostgreSql) {
        db().executeScript("create sequence kalvo_fis.sq_teste_salto increment by 3");
        EXPECT_EQ(reinf::ReservaChaves::reservar(db(), "kalvo_fis.sq_teste_salto", 4),
                  (std::vector<double>{1, 4, 7, 10}));
    }
}

// Values that travel through the batch come back as they went: texts that mean something in an array literal,
// an empty text apart from null, whole, fractional and negative numbers, dates; columns null in a whole batch,
// batches of different shapes, more rows than one statement holds.
TEST_P(InsercaoEmLoteTest, ValuesComeBackAsTheyWent) {
    db().executeScript("create table kalvo_fis.teste_lote (id bigint primary key, texto text, valor numeric(15,2), "
                       "data date, momento timestamp)");
    const std::vector<Value> textos = {Value("simples"), Value("aspas \" e barra \\ "), Value("{chaves},vírgula"),
                                       Value("NULL"), Value(""), Value::null(), Value("ação 'simples' \"dupla\"")};
    const std::vector<Value> valores = {Value(0.0), Value(1234.56), Value(-0.01), Value(9999999999999.99),
                                        Value::null(), Value(42.0)};
    const db::DateTime dia{2026, 11, 30, 0, 0, 0};
    const db::DateTime momento{2026, 2, 28, 23, 59, 58};
    constexpr int kLinhas = 2500; // more than a statement holds on either backend
    auto linha = [&](int i) -> std::vector<Value> {
        // The first rows carry whole amounts only and nulls in the dates; the texts' column is null in rows 10 to 19.
        const bool primeiras = i < 10;
        return {Value(i + 1), i >= 10 && i < 20 ? Value::null() : textos[i % textos.size()],
                primeiras ? Value(i * 100.0) : valores[i % valores.size()], primeiras ? Value::null() : Value(dia),
                primeiras || i % 3 ? Value::null() : Value(momento)};
    };
    {
        reinf::InsercaoEmLote lote(db(), "kalvo_fis.teste_lote", {"id", "texto", "valor", "data", "momento"});
        for (int i = 0; i < 10; ++i) lote.adicionar(linha(i));
        lote.concluir(); // a batch of whole amounts and no dates
        for (int i = 10; i < kLinhas; ++i) lote.adicionar(linha(i));
        lote.concluir();
    }
    const auto rs = db().execute("select id, texto, valor, data, momento from kalvo_fis.teste_lote order by id");
    ASSERT_EQ(rs.rows.size(), static_cast<std::size_t>(kLinhas));
    for (int i = 0; i < kLinhas; ++i) {
        SCOPED_TRACE(i);
        const auto esperado = linha(i);
        const auto& r = rs.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(r[0].asDouble(), esperado[0].asDouble());
        EXPECT_EQ(r[1].isNull(), esperado[1].isNull());
        EXPECT_EQ(r[1].asString(), esperado[1].asString());
        EXPECT_EQ(r[2].isNull(), esperado[2].isNull());
        EXPECT_EQ(r[2].asDouble(), esperado[2].asDouble());
        EXPECT_EQ(r[3].isNull(), esperado[3].isNull());
        if (!esperado[3].isNull()) EXPECT_EQ(r[3].asDateTime().toDateString(), "2026-11-30");
        EXPECT_EQ(r[4].isNull(), esperado[4].isNull());
        if (!esperado[4].isNull()) EXPECT_EQ(r[4].asDateTime().toString(), "2026-02-28 23:59:58");
    }

    // Rows that are null in every column are rows too.
    db().executeScript("create table kalvo_fis.teste_lote_nulos (texto text, valor numeric(15,2))");
    {
        reinf::InsercaoEmLote lote(db(), "kalvo_fis.teste_lote_nulos", {"texto", "valor"});
        for (int i = 0; i < 3; ++i) lote.adicionar({Value::null(), Value::null()});
        lote.concluir();
    }
    EXPECT_EQ(db().execute("select count(*) from kalvo_fis.teste_lote_nulos where texto is null and valor is null")
                  .rows[0][0].asDouble(),
              3);
}

// A row of the wrong size, or a column given a number in one row and a text in another, is refused.
TEST_P(InsercaoEmLoteTest, RefusesRowsThatDoNotFitTheColumns) {
    reinf::InsercaoEmLote lote(db(), "kalvo_fis.reinf_servicos_tomados",
                               {"id_reinf_apuracao", "id_reinf_evento", "sequencial_item_entrada"});
    EXPECT_THROW(lote.adicionar({Value(1), Value(2)}), std::invalid_argument);
    lote.adicionar({Value(1), Value::null(), Value(3)});
    lote.adicionar({Value(1), Value(2), Value(4)});
    EXPECT_THROW(lote.adicionar({Value(1), Value("2"), Value(5)}), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Backends, InsercaoEmLoteTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
