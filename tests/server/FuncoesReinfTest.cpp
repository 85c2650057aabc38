#include "tests/server/ServerFixture.h"

#include <gtest/gtest.h>

#include <optional>

using kalvo::db::Value;

namespace kalvo::test {
namespace {

class FuncoesReinfTest : public ServerFixture {};

// The layout in force comes from the version table by competência: the whole month of August 2023 is still
// 2.01.01, September 2023 on is 2.01.02; before the obligation there is none.
TEST_P(FuncoesReinfTest, LayoutVersionByCompetenciaInsideSelect) {
    struct Caso {
        const char* data;
        const char* versao; // nullptr: no layout
        double codigo;
    };
    const Caso casos[] = {{"2023-08-01", "2.01.01", 5}, {"2023-08-31 23:59:59", "2.01.01", 5},
                          {"2023-09-01", "2.01.02", 6}, {"2026-10-15", "2.01.02", 6},
                          {"2021-05-01", "1.05.01", 4}, {"2017-12-31", nullptr, 0}};
    for (const auto& c : casos) {
        auto rs = db().execute("select buscaversaoreinf(:d) v, BuscaCodigoVersaoREINF(:d) c",
                               {{"d", data(c.data)}});
        SCOPED_TRACE(c.data);
        if (!c.versao) {
            EXPECT_TRUE(rs.rows[0][0].isNull());
            EXPECT_TRUE(rs.rows[0][1].isNull());
            continue;
        }
        EXPECT_EQ(rs.rows[0][0].asString(), c.versao);
        EXPECT_DOUBLE_EQ(rs.rows[0][1].asDouble(), c.codigo);
    }
    // Over a date column, as the apuração list reads it.
    empresa(1, "11.111.111/0001-91");
    apuracao(1, 1, "2023-08-01");
    apuracao(2, 1, "2023-09-01");
    auto rs = db().execute("select buscaversaoreinf(a.data_inicial) from kalvo_fis.reinf_apuracao a\n"
                           " order by a.data_inicial");
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(rs.rows[0][0].asString(), "2.01.01");
    EXPECT_EQ(rs.rows[1][0].asString(), "2.01.02");
}

TEST_P(FuncoesReinfTest, DigitsAndCnpjFormatting) {
    struct Caso {
        const char* entrada;
        const char* digitos;
        const char* cnpj; // so_cnpj
        const char* formatado;
    };
    const Caso casos[] = {
        {"12.345.678/0001-95", "12345678000195", "12345678000195", "12.345.678/0001-95"},
        {"123.456.789-09", "12345678909", "12345678909", "123.456.789-09"},
        {"345678000195", "345678000195", "345678000195", "00.345.678/0001-95"},
        {"sem número", "", "SEMNMERO", ""},
        // The alphanumeric CNPJ keeps its letters in so_cnpj and in the formatted form; so_numero keeps its
        // meaning (digits only), and an invalid alphanumeric text is formatted from its digits as always.
        {"12.abc.345/0001-88", "12345000188", "12ABC345000188", "12.ABC.345/0001-88"},
        {"12ABC34501DE35", "123450135", "12ABC34501DE35", "12.ABC.345/01DE-35"},
        {"12.ABC.345/0001-89", "12345000189", "12ABC345000189", "123.450.001-89"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        auto rs = db().execute("select so_numero(:t), so_cnpj(:t), formata_cnpj(:t)", {{"t", Value(c.entrada)}});
        EXPECT_EQ(rs.rows[0][0].asString(), c.digitos);
        EXPECT_EQ(rs.rows[0][1].asString(), c.cnpj);
        EXPECT_EQ(rs.rows[0][2].asString(), c.formatado);
    }
    fornecedor(1, "", "");
    db().execute("update kalvo_mat.fornecedor set cgc = null");
    auto rs = db().execute("select so_numero(f.cgc), so_cnpj(f.cgc), formata_cnpj(f.cgc) from kalvo_mat.fornecedor f");
    EXPECT_TRUE(rs.rows[0][0].isNull());
    EXPECT_TRUE(rs.rows[0][1].isNull());
    EXPECT_TRUE(rs.rows[0][2].isNull());
}

TEST_P(FuncoesReinfTest, ErrorWordingIsTheSameOnBothBackends) {
    struct Caso {
        const char* tecnica;
        const char* usuario;
    };
    const Caso casos[] = {
        {"ORA-20001: Informe a natureza do rendimento\nORA-06512: at line 12", "Informe a natureza do rendimento"},
        {"ERROR:  duplicate key value violates unique constraint \"empresa_pkey\"\nDETAIL:  Key (codigo_empresa)=(1)",
         "Registro já cadastrado: a chave informada já existe."},
        {"UNIQUE constraint failed: empresa.codigo_empresa", "Registro já cadastrado: a chave informada já existe."},
        {"FOREIGN KEY constraint failed", "Registro vinculado a outro cadastro: a operação não é permitida."},
        {"ERROR: update or delete on table \"empresa\" violates foreign key constraint \"fk\"",
         "Registro vinculado a outro cadastro: a operação não é permitida."},
        {"null value in column \"cgc\" of relation \"empresa\" violates not-null constraint",
         "Campo obrigatório não informado."},
        {"  Apuração REINF 7 não encontrada.\nCONTEXT: PL/pgSQL", "Apuração REINF 7 não encontrada."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecnica);
        EXPECT_EQ(texto("select pkg_erro_mensagem_erro(:m) mensagem", {{"m", Value(c.tecnica)}}), c.usuario);
    }
}

// The no-movement period starts at the first apuração of the run without authorised R-2000 events that ends at
// the given one; an R-2010 withdrawn by an R-9000 is no movement.
TEST_P(FuncoesReinfTest, FirstApuracaoWithoutMovement) {
    empresa(1, "11111111000191");
    empresa(2, "22222222000191");
    apuracao(1, 1, "2026-05-01");
    apuracao(2, 1, "2026-06-01");
    apuracao(3, 1, "2026-07-01");
    apuracao(4, 1, "2026-08-01");
    apuracao(5, 1, "2026-09-01");
    apuracao(6, 2, "2026-08-01");
    evento(9001, 2, "R2010", "A");
    evento(9002, 4, "R2010", "A");
    evento(9003, 4, "R9000", "A", 9002);
    evento(9004, 6, "R2060", "A");
    evento(9005, 3, "R4010", "A"); // R-4000 series: not movement of the R-2000 closing
    struct Caso {
        int apuracao;
        const char* periodo;
    };
    const Caso casos[] = {{5, "2026-07"}, {3, "2026-07"}, {2, "2026-06"}, {1, "2026-05"}, {6, "2026-08"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.apuracao);
        EXPECT_EQ(texto("select primeiraApuracaoSemMovto(:id) data", {{"id", c.apuracao}}), c.periodo);
    }
    EXPECT_TRUE(db().execute("select primeiraapuracaosemmovto(:id)", {{"id", 99}}).rows[0][0].isNull());
}

// What the taxpayer tab may edit: a pending R-1000 locks the data, an authorised R-1000 of a later apuração of
// the same CNPJ root too; an authorised R-1000 of the apuração itself locks only the validity.
TEST_P(FuncoesReinfTest, TaxpayerEditingRules) {
    empresa(1, "11111111000191");
    empresa(2, "11111111000272"); // same root
    empresa(3, "33333333000191");
    apuracao(1, 1, "2026-07-01");
    apuracao(2, 1, "2026-08-01");
    apuracao(3, 2, "2026-09-01");
    apuracao(4, 3, "2026-09-01");
    auto consulta = [&](int empresa, int id) {
        auto rs = db().execute("select primeiratransmissaor1000(:e, :a), habilitardadoscontribuinte(:e, :a),\n"
                               "       habilitarvalidadecontribuinte(:e, :a)",
                               {{"e", empresa}, {"a", id}});
        return std::vector<double>{rs.rows[0][0].asDouble(), rs.rows[0][1].asDouble(), rs.rows[0][2].asDouble()};
    };
    using V = std::vector<double>;
    EXPECT_EQ(consulta(1, 1), (V{1, 1, 1})); // nothing sent yet
    evento(9001, 2, "R1000", "P");
    EXPECT_EQ(consulta(1, 2), (V{0, 0, 0})); // awaiting the answer
    EXPECT_EQ(consulta(3, 4), (V{1, 1, 1})); // another root is not concerned
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = 9001");
    EXPECT_EQ(consulta(1, 2), (V{0, 1, 0})); // accepted: data editable, validity fixed
    EXPECT_EQ(consulta(1, 1), (V{0, 0, 0})); // older than what the tax authority holds
    EXPECT_EQ(consulta(2, 3), (V{0, 1, 1})); // sibling company, later month
    EXPECT_EQ(consulta(1, 99), (V{0, 0, 0})); // unknown apuração
}

INSTANTIATE_TEST_SUITE_P(Backends, FuncoesReinfTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
