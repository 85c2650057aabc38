#include "tests/server/ServerFixture.h"

#include "db/DatabaseError.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using kalvo::db::Value;

namespace kalvo::test {
namespace {

class PagamentosRetidosTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        empresa(1, "11111111000191");
        empresa(2, "11111111000272");
        empresa(3, "22222222000191");
        fornecedor(20, "123.456.789-09", "F");   // individual
        fornecedor(21, "98765432100", "F");
        fornecedor(30, "30.000.000/0001-30", "J");
        fornecedor(31, "31.000.000/0001-31", "J");
        tipoImposto(1, "IRRF");
        tipoImposto(2, "CSRF - CSLL/COFINS/PIS");
        tipoImposto(3, "CSLL Retido");
        tipoImposto(4, "ISS", 0); // not withheld at source for the federal events
        natureza("13002", "PF", 1); // the only nature of IRRF, for individuals only
        natureza("17001", "PJ", 2); // the only nature of the combined withholding, which it lists as aggregate
        db().execute("update kalvo_fis.natureza_rendimentos set tributo = 'Agreg' where codigo_natureza_rendimento = '17001'");
        natureza("17002", "PJ", 3);
        natureza("17003", "PJ", 3); // CSLL admits two natures: left to the user
        apuracao(1, 1, "2026-09-01");
    }
    // (supplier, company) -> number of lines, per event, for the lines of a table
    std::map<std::pair<int, int>, double> eventosPorBeneficiario(const std::string& tabela) {
        std::map<std::pair<int, int>, double> m;
        for (const auto& r : db().execute("select codigo_fornecedor, codigo_empresa, count(distinct id_reinf_evento)\n"
                                          "  from " + tabela + " where id_reinf_apuracao = 1\n"
                                          " group by codigo_fornecedor, codigo_empresa")
                                 .rows)
            m[{static_cast<int>(r[0].asInt64()), static_cast<int>(r[1].asInt64())}] = r[2].asDouble();
        return m;
    }
};

// Individuals go to R-4010 (income tax only), legal entities to R-4020; one event per beneficiary and
// establishment; invoices outside the competência or the CNPJ root are not taken.
TEST_P(PagamentosRetidosTest, GroupsByBeneficiaryAndEstablishment) {
    nota(1, 1, 20, "2026-09-02", 1000);
    tributo(1, 1, 1000, 150);
    nota(2, 1, 20, "2026-09-30", 500);
    tributo(2, 1, 500, 75);
    nota(3, 2, 20, "2026-09-10", 300);
    tributo(3, 1, 300, 45);
    nota(4, 1, 21, "2026-09-11", 200);
    tributo(4, 1, 200, 30);
    tributo(4, 3, 200, 2); // CSLL on an individual: not an R-4010 line
    nota(5, 1, 30, "2026-09-12", 10000);
    tributo(5, 1, 10000, 150);
    tributo(5, 2, 10000, 465);
    tributo(5, 4, 10000, 500); // not withheld at source
    nota(6, 3, 30, "2026-09-12", 100); // another root
    tributo(6, 1, 100, 1.5);
    nota(7, 1, 31, "2026-10-01", 100); // next competência
    tributo(7, 1, 100, 1.5);
    executar("APURARCREDITOPESSOAFISICA", 1);
    executar("APURARCREDITOPESSOAJURIDICA", 1);

    using M = std::map<std::pair<int, int>, double>;
    EXPECT_EQ(eventosPorBeneficiario("kalvo_fis.reinf_4010"), (M{{{20, 1}, 1}, {{20, 2}, 1}, {{21, 1}, 1}}));
    EXPECT_EQ(eventosPorBeneficiario("kalvo_fis.reinf_4020"), (M{{{30, 1}, 1}}));
    EXPECT_EQ(eventos(1, "R4010", "NE"), 3);
    EXPECT_EQ(eventos(1, "R4020", "NE"), 1);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_4010"), 4);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_4020"), 2);
}

// Values of each line and the nature filled in only when the tax type admits exactly one.
TEST_P(PagamentosRetidosTest, LineValuesAndNaturePrefill) {
    nota(1, 1, 20, "2026-09-02", 1000);
    tributo(1, 1, 800, 120);
    nota(2, 1, 30, "2026-09-03", 10000);
    tributo(2, 1, 10000, 150);
    tributo(2, 2, 10000, 465);
    tributo(2, 3, 10000, 100);
    executar("APURARCREDITOPESSOAFISICA", 1);
    executar("APURARCREDITOPESSOAJURIDICA", 1);

    auto pf = db().execute("select codigo_natureza_rendimento, valor_bruto, rendimento_tributavel, valor_ir, data\n"
                           "  from kalvo_fis.reinf_4010");
    ASSERT_EQ(pf.rows.size(), 1u);
    EXPECT_EQ(pf.rows[0][0].asString(), "13002");
    EXPECT_DOUBLE_EQ(pf.rows[0][1].asDouble(), 1000);
    EXPECT_DOUBLE_EQ(pf.rows[0][2].asDouble(), 800);
    EXPECT_DOUBLE_EQ(pf.rows[0][3].asDouble(), 120);
    EXPECT_EQ(pf.rows[0][4].asDateTime().toDateString(), "2026-09-02");

    struct Esperado {
        const char* natureza; // "" = left to the user
        double ir, agregado, csll;
    };
    const std::map<int, Esperado> esperado = {
        {1, {"", 150, 0, 0}},          // IRRF admits natures only for individuals here
        {2, {"17001", 0, 465, 0}},     // combined CSLL/Cofins/PIS: the aggregate pair
        {3, {"", 0, 0, 100}},          // CSLL admits two natures
    };
    auto pj = db().execute("select codigo_tipo_imposto, coalesce(codigo_natureza_rendimento, ''), valor_ir,\n"
                           "       valor_agregado, valor_csll, valor_cofins, valor_pis_pasep, base_agregado, valor_bruto\n"
                           "  from kalvo_fis.reinf_4020 order by codigo_tipo_imposto");
    ASSERT_EQ(pj.rows.size(), 3u);
    for (const auto& r : pj.rows) {
        const auto& e = esperado.at(static_cast<int>(r[0].asInt64()));
        SCOPED_TRACE(r[0].asString());
        EXPECT_EQ(r[1].asString(), e.natureza);
        EXPECT_DOUBLE_EQ(r[2].asDouble(), e.ir);
        EXPECT_DOUBLE_EQ(r[3].asDouble(), e.agregado);
        EXPECT_DOUBLE_EQ(r[4].asDouble(), e.csll);
        EXPECT_DOUBLE_EQ(r[5].asDouble(), 0);
        EXPECT_DOUBLE_EQ(r[6].asDouble(), 0);
        EXPECT_DOUBLE_EQ(r[7].asDouble(), e.agregado > 0 ? 10000 : 0);
        EXPECT_DOUBLE_EQ(r[8].asDouble(), 10000);
    }
}

// Recomputation keeps the nature the user chose on an unsent line, never touches lines of authorised events and
// does not take their invoice taxes again; the exclusion of one authorised event creates its R-9000 and the
// release frees its lines for the next computation.
TEST_P(PagamentosRetidosTest, RecomputationExclusionAndRelease) {
    nota(1, 1, 30, "2026-09-02", 1000);
    tributo(1, 3, 1000, 10);
    nota(2, 1, 31, "2026-09-03", 2000);
    tributo(2, 3, 2000, 20);
    executar("APURARCREDITOPESSOAJURIDICA", 1);
    db().execute("update kalvo_fis.reinf_4020 set codigo_natureza_rendimento = '17003', observacao = 'revisado'\n"
                 " where codigo_fornecedor = 30");
    const double eventoAutorizado =
        numero("select id_reinf_evento from kalvo_fis.reinf_4020 where codigo_fornecedor = 31");
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e",
                 {{"e", eventoAutorizado}});
    const double linhaAutorizada = numero("select id_reinf_4020 from kalvo_fis.reinf_4020 where codigo_fornecedor = 31");

    executar("APURARCREDITOPESSOAJURIDICA", 1);
    executar("APURARCREDITOPESSOAJURIDICA", 1);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_4020"), 2);
    EXPECT_EQ(texto("select codigo_natureza_rendimento || '/' || observacao from kalvo_fis.reinf_4020\n"
                    " where codigo_fornecedor = 30"),
              "17003/revisado");
    EXPECT_EQ(numero("select id_reinf_4020 from kalvo_fis.reinf_4020 where codigo_fornecedor = 31"), linhaAutorizada);
    EXPECT_EQ(eventos(1, "R4020", "A"), 1);
    EXPECT_EQ(eventos(1, "R4020", "NE"), 1);

    // An unsent event has nothing to withdraw; one in processing, or of another family, is refused.
    const double eventoPendente = numero("select id_reinf_evento from kalvo_fis.reinf_4020 where codigo_fornecedor = 30");
    executar("GERAREVENTOEXCLUSAOR4020", 1, eventoPendente);
    EXPECT_EQ(eventos(1, "R9000"), 0);
    evento(9001, 1, "R4020", "P");
    struct Recusa {
        const char* procedimento;
        double evento;
        std::string mensagem;
    };
    const Recusa recusas[] = {
        {"GERAREVENTOEXCLUSAOR4020", 9001,
         "O evento 9001 está em processamento na Receita: aguarde o retorno antes de excluí-lo."},
        {"GERAREVENTOEXCLUSAOR4010", eventoAutorizado,
         "O evento " + Value(eventoAutorizado).asString() + " não é um evento R-4010."},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.procedimento);
        try {
            executar(r.procedimento, 1, r.evento);
            ADD_FAILURE() << "aceitou";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), r.mensagem);
        }
    }

    executar("GERAREVENTOEXCLUSAOR4020", 1, eventoAutorizado);
    const double exclusao = numero("select id_reinf_evento from kalvo_fis.reinf_evento\n"
                                   " where tipo_evento = 'R9000' and id_reinf_evento_referencia = :e",
                                   {{"e", eventoAutorizado}});
    ASSERT_GT(exclusao, 0);
    db().execute("update kalvo_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = :e", {{"e", exclusao}});
    executarEvento("LIBERARR4020EXCLUIDO", exclusao);
    EXPECT_TRUE(db().execute("select id_reinf_evento from kalvo_fis.reinf_4020 where id_reinf_4020 = :l",
                             {{"l", linhaAutorizada}}).rows[0][0].isNull());
    executar("APURARCREDITOPESSOAJURIDICA", 1);
    EXPECT_EQ(eventos(1, "R4020", "NE"), 2);
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_4020 l join kalvo_fis.reinf_evento e\n"
                     "    on e.id_reinf_evento = l.id_reinf_evento where e.situacao_rfb = 'NE'"),
              2);
}

TEST_P(PagamentosRetidosTest, ABeneficiaryWithoutRegistrationStopsTheComputation) {
    fornecedor(22, "111.222.333-96", ""); // an individual by its CPF, without registration
    nota(1, 1, 20, "2026-09-02", 1000);
    tributo(1, 1, 1000, 150);
    nota(2, 1, 22, "2026-09-03", 100);
    tributo(2, 1, 100, 1.5);
    try {
        executar("APURARCREDITOPESSOAFISICA", 1);
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "O fornecedor 22 não tem cadastro de entidade com CPF/CNPJ: cadastre-o antes de "
                               "apurar o R-4010.");
    }
    EXPECT_EQ(numero("select count(*) from kalvo_fis.reinf_4010"), 0);
    EXPECT_EQ(eventos(1, "R4010"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, PagamentosRetidosTest, allBackends(), backendName);

} // namespace
} // namespace kalvo::test
