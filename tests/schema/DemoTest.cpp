// The demonstration data set loaded by "kalvo-reinf demo" on both backends: loaded once, consistent, and
// carrying the cases the computations need.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "reinf/engine/SegredoSelado.h"
#include "tests/pki/PkiFixture.h"
#include "tests/schema/CommandRunner.h"
#include "tests/support/TestDatabase.h"

using kalvo::db::DateTime;
using kalvo::db::Value;
using kalvo::test::CommandRunner;
using kalvo::testpki::PkiFixture;

namespace {

// The letters and digits of a CNPJ or CPF (a CNPJ may be alphanumeric), letters in capitals.
std::string digits(const std::string& s)
{
    std::string d;
    for (char c : s)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            d += c;
        else if (c >= 'a' && c <= 'z')
            d += static_cast<char>(c - 'a' + 'A');
    return d;
}

// Check digit of a CNPJ or CPF prefix: weights from `first` down to 2, wrapping to 9 (CNPJ) or not (CPF). Each
// character is worth its code minus 48, so letters of an alphanumeric CNPJ count from 17 ('A').
int checkDigit(const std::string& prefix, int first, bool wrap)
{
    // For "112223330001" with first 5 and wrap, the weights are 5 4 3 2 9 8 7 6 5 4 3 2 and the
    // sum is 102. 102 % 11 is 3 and 11 - 3 gives 8, the 13th character of 11222333000181.
    int sum = 0, w = first;
    for (char c : prefix) {
        sum += (c - '0') * w;
        // The CPF calls pass 9 characters from weight 10 and 10 characters from weight 11, so the
        // last weight is 2 in both and no wrap is needed.
        w = (w == 2 && wrap) ? 9 : w - 1;
    }
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both map to 0.
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// The length is tested first, which keeps substr and the indexes in range. The second digit is
// computed over 13 characters, including the first check digit, so its weights start at 6. A
// letter in a check position is worth 17 or more and can never match.
bool validCnpj(const std::string& d)
{
    return d.size() == 14 && checkDigit(d.substr(0, 12), 5, true) == d[12] - '0'
           && checkDigit(d.substr(0, 13), 6, true) == d[13] - '0';
}

// Same scheme over 9 and then 10 digits. For 11144477735 the first sum is 162, remainder 8, digit
// 3; the second is 204, remainder 6, digit 5.
bool validCpf(const std::string& d)
{
    return d.size() == 11 && checkDigit(d.substr(0, 9), 10, false) == d[9] - '0'
           && checkDigit(d.substr(0, 10), 11, false) == d[10] - '0';
}

// Tests the two validators themselves, because the data checks below rely on them. Each rejected
// number differs from an accepted one in its last digit only.
TEST(DocumentCheckDigits, KnownNumbers)
{
    EXPECT_TRUE(validCnpj("11222333000181"));
    EXPECT_FALSE(validCnpj("11222333000182"));
    EXPECT_TRUE(validCnpj("12ABC34501DE35"));  // the authority's alphanumeric example
    EXPECT_FALSE(validCnpj("12ABC34501DE36"));
    EXPECT_TRUE(validCpf("11144477735"));
    EXPECT_FALSE(validCpf("11144477736"));
}

// Runs the built demo command on the backend's test database before each test; the tests then read
// the loaded data through db(). Nothing is loaded in-process, so a failure here may come from the
// program as well as from the SQL.
class DemoTest : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        BackendParam::SetUp();
        // A skip raised in the base SetUp does not stop this function, so it has to return by
        // itself before running the command for a backend that is not available.
        if (IsSkipped())
            return;
        folder_ = kalvo::test::TestDatabase::tempFolder("kalvo-demo");
        // Kept as a string because the same text is passed to the command and later compared with
        // the path stored in the database.
        certificate_ = (folder_ / "cliente.pfx").string();
        std::filesystem::copy_file(PkiFixture::shared().signerPfx(), certificate_);
        const auto r = CommandRunner::run({"demo", "--db", testDatabase().url(), "--certificado", certificate_},
                                          {{"KALVO_CERTIFICADO_SENHA", PkiFixture::password()}});
        // A fatal failure in SetUp keeps the test body from running on an empty database; TearDown
        // still runs.
        ASSERT_EQ(r.status, 0) << r.err;
        firstOutput_ = r.out;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The path is still empty when SetUp returned early on a skip. The error_code overload
        // reports a failed removal instead of throwing, so the base TearDown below is reached.
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ec);
        BackendParam::TearDown();
    }

    // Reads the first column of the first row, so it serves for COUNT and also for the MAX queries
    // further down. at() throws if a query gives no row.
    std::int64_t count(const std::string& sql, const kalvo::db::Params& params = {})
    {
        return db().execute(sql, params).rows.at(0).at(0).asInt64();
    }

    std::filesystem::path folder_;
    std::string certificate_;
    // Output of the run made in SetUp, which is the one that received the password.
    std::string firstOutput_;
};

TEST_P(DemoTest, LoadsOnceAndKeepsThePasswordOutOfTheOutput)
{
    EXPECT_EQ(firstOutput_.find(PkiFixture::password()), std::string::npos);
    const auto invoices = count("SELECT COUNT(*) FROM kalvo_mat.nota_entrada");
    // Without this, two empty tables would pass the comparison after the second run.
    EXPECT_GT(invoices, 0);

    // Neither the certificate nor its password is given this time: a database that already holds
    // the data needs neither, and the values read below must still be those of the first run.
    const auto again = CommandRunner::run({"demo", "--db", testDatabase().url()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("já estão no banco"), std::string::npos) << again.out;
    EXPECT_EQ(count("SELECT COUNT(*) FROM kalvo_mat.nota_entrada"), invoices);

    const auto rows = db().execute("SELECT DISTINCT dfe_caminho_certificado, dfe_senha_certificado "
                                   "FROM kalvo_nfe.parametros").rows;
    // DISTINCT covers both columns, so a single row means that the companies share one path and
    // one identical sealed text.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].asString(), certificate_);
    // Kept sealed, never in clear.
    EXPECT_TRUE(kalvo::reinf::SegredoSelado::selado(rows[0][1].asString())) << rows[0][1].asString();
    EXPECT_EQ(kalvo::reinf::SegredoSelado().abrir(rows[0][1].asString()).texto(), PkiFixture::password());
}

TEST_P(DemoTest, CompaniesOfTheHeadOfficeRoot)
{
    std::string headRoot;
    std::set<std::int64_t> sameRoot, otherRoot;
    // The order matters: the first row, the lowest company code, sets the root the others are
    // compared with.
    for (const auto& row : db().execute("SELECT codigo_empresa, cgc FROM kalvo_fis.empresa ORDER BY codigo_empresa").rows) {
        const std::string cnpj = digits(row[1].asString());
        EXPECT_TRUE(validCnpj(cnpj)) << row[1].asString();
        if (headRoot.empty())
            headRoot = cnpj.substr(0, 8);
        (cnpj.substr(0, 8) == headRoot ? sameRoot : otherRoot).insert(row[0].asInt64());
    }
    // Companies 1 to 3 share the first eight characters of the CNPJ, which identify the legal
    // entity; 4 and 5 have another root.
    EXPECT_EQ(sameRoot, (std::set<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(otherRoot, (std::set<std::int64_t>{4, 5}));

    // The list screen offers head offices and associated companies, never branches.
    std::set<std::int64_t> offered;
    // Drops a company that some other company lists as its branch with coligada = 0. The <>
    // condition ignores a company listed under itself. Only 2 falls out; 3 stays although it
    // shares the root of 1.
    for (const auto& row : db().execute(
             "SELECT e.codigo_empresa FROM kalvo_fis.empresa e WHERE NOT EXISTS (SELECT 1 FROM kalvo_fis.filial f "
             "WHERE f.codigo_empresa_filial = e.codigo_empresa AND f.codigo_empresa <> f.codigo_empresa_filial "
             "AND f.coligada = 0)").rows)
        offered.insert(row[0].asInt64());
    EXPECT_EQ(offered, (std::set<std::int64_t>{1, 3, 4, 5}));
}

TEST_P(DemoTest, EveryCnpjAndCpfHasValidCheckDigits)
{
    for (const char* sql : {"SELECT cgc FROM kalvo_mat.fornecedor", "SELECT cpf_cnpj FROM kalvo_ven.entidade",
                            "SELECT valor FROM kalvo_fis.reinf_configuracao WHERE chave = 'softhouse.cnpj'",
                            "SELECT contato_cpf FROM kalvo_fis.reinf_apuracao"}) {
        for (const auto& row : db().execute(sql).rows) {
            const std::string d = digits(row[0].asString());
            // Anything that is not 14 characters long goes to validCpf, which rejects lengths
            // other than 11, so an empty or truncated number fails here.
            EXPECT_TRUE(d.size() == 14 ? validCnpj(d) : validCpf(d)) << sql << ": " << row[0].asString();
        }
    }
}

// Each month has the invoices the R-2010 computation selects: five with INSS retention in the head office's
// CNPJ root and one in the other root, with subcontracted and additional retention and suspended amounts.
TEST_P(DemoTest, ServiceInvoicesWithRetentionEveryMonth)
{
    // Each pair is the first day of the month and the first day of the next. The end is excluded
    // by the queries, so an invoice issued at any hour of 31 August counts in August and in no
    // other month.
    const char* months[][2] = {{"2026-08-01", "2026-09-01"}, {"2026-09-01", "2026-10-01"},
                               {"2026-10-01", "2026-11-01"}};
    for (const auto& m : months) {
        SCOPED_TRACE(m[0]);
        const kalvo::db::Params p{{"ini", Value(DateTime::fromString(m[0]))},
                                  {"fim", Value(DateTime::fromString(m[1]))}};
        // Shared tail of the queries below, ending in a space so that conditions can be appended.
        // It gives one row per item, so counting invoices takes COUNT(DISTINCT ...).
        const std::string inMonth =
            " FROM kalvo_mat.nota_entrada n JOIN kalvo_mat.item_entrada i ON i.sequencial_nota_entrada = "
            "n.sequencial_nota_entrada WHERE n.data_emissao >= :ini AND n.data_emissao < :fim ";
        EXPECT_EQ(count("SELECT COUNT(DISTINCT n.sequencial_nota_entrada)" + inMonth +
                        "AND i.prev_retencao_principal > 0 AND n.codigo_empresa IN (1, 2, 3)", p), 5);
        EXPECT_EQ(count("SELECT COUNT(DISTINCT n.sequencial_nota_entrada)" + inMonth +
                        "AND i.prev_retencao_principal > 0 AND n.codigo_empresa = 4", p), 1);
        EXPECT_GT(count("SELECT COUNT(*)" + inMonth + "AND i.prev_retencao_subcontratado > 0", p), 0);
        EXPECT_GT(count("SELECT COUNT(*)" + inMonth + "AND i.prev_base_15_anos > 0", p), 0);
        // Both bases must occur on the same item, which makes its additional retention a sum of
        // two parts.
        EXPECT_GT(count("SELECT COUNT(*)" + inMonth + "AND i.prev_base_20_anos > 0 AND i.prev_base_25_anos > 0", p), 0);
        EXPECT_GT(count("SELECT COUNT(*)" + inMonth + "AND i.prev_possui_contribuicao = 0", p), 0);
        // The extra JOIN has to stand before WHERE, so the shared text is cut at " WHERE" and the
        // date conditions are written again after the join. The result 2 means that both values of
        // tipo occur in the month.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT p.tipo)" + inMonth.substr(0, inMonth.find(" WHERE")) +
                        " JOIN kalvo_mat.item_entrada_processo p ON p.sequencial_item_entrada = "
                        "i.sequencial_item_entrada WHERE n.data_emissao >= :ini AND n.data_emissao < :fim", p), 2);
        // Payments with income tax and the federal contributions withheld, to individuals and legal entities.
        for (const char* tipo : {"'F'", "'J'"})
            EXPECT_GT(count(std::string("SELECT COUNT(*) FROM kalvo_mat.nota_entrada n JOIN kalvo_mat.tributacao_entrada t "
                                        "ON t.sequencial_nota_entrada = n.sequencial_nota_entrada JOIN kalvo_mat.fornecedor f "
                                        "ON f.codigo_fornecedor = n.codigo_fornecedor JOIN kalvo_ven.entidade e ON "
                                        "e.id_entidade = f.id_entidade WHERE t.codigo_tipo_imposto = 1 AND "
                                        "n.data_emissao >= :ini AND n.data_emissao < :fim AND e.tipo_entidade = ") + tipo,
                            p), 0) << tipo;
        // Three distinct values among 2, 3 and 4 means that none of these taxes is absent from the
        // month. Type 1 is covered by the loop above.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT t.codigo_tipo_imposto) FROM kalvo_mat.nota_entrada n JOIN "
                        "kalvo_mat.tributacao_entrada t ON t.sequencial_nota_entrada = n.sequencial_nota_entrada "
                        "WHERE t.codigo_tipo_imposto IN (2, 3, 4) AND n.data_emissao >= :ini AND n.data_emissao < :fim",
                        p), 3);
    }
}

// Figures agree with each other: invoice totals with their items, retentions with their bases and rates.
TEST_P(DemoTest, FiguresAgree)
{
    // Each query counts the rows that break one rule, so 0 is the only good answer. The tolerance
    // of 0.005 absorbs floating-point noise but not a cent: a base of 1000 at 11% must hold
    // 110.00, and 110.01 is counted as a mismatch.
    const char* mismatches[] = {
        "SELECT COUNT(*) FROM kalvo_mat.nota_entrada n WHERE n.valor_total <> (SELECT SUM(i.valor_total) FROM "
        "kalvo_mat.item_entrada i WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada)",
        "SELECT COUNT(*) FROM kalvo_mat.item_entrada WHERE ABS(prev_retencao_principal - "
        "ROUND(prev_base_calculo * prev_aliquota / 100, 2)) > 0.005",
        "SELECT COUNT(*) FROM kalvo_mat.item_entrada WHERE ABS(prev_retencao_adicional - "
        "(ROUND(prev_base_15_anos * prev_aliquota_15_anos / 100, 2) + ROUND(prev_base_20_anos * prev_aliquota_20_anos "
        "/ 100, 2) + ROUND(prev_base_25_anos * prev_aliquota_25_anos / 100, 2))) > 0.005",
        "SELECT COUNT(*) FROM kalvo_mat.item_entrada WHERE prev_possui_contribuicao = 1 AND codigo_tipo_servico NOT IN "
        "(SELECT codigo FROM kalvo_fis.v_reinf_classificacao_servicos)",
        "SELECT COUNT(*) FROM kalvo_mat.tributacao_entrada WHERE ABS(imposto_creditado - "
        "ROUND(base_calculo * aliquota / 100, 2)) > 0.005",
        "SELECT COUNT(*) FROM kalvo_fis.reinf_4040 r JOIN kalvo_fis.natureza_rendimentos n ON "
        "n.codigo_natureza_rendimento = r.codigo_natureza_rendimento WHERE n.grupo <> 19 AND "
        "r.codigo_natureza_rendimento <> '12052'",
        "SELECT COUNT(*) FROM kalvo_fis.reinf_4080 r JOIN kalvo_fis.natureza_rendimentos n ON "
        "n.codigo_natureza_rendimento = r.codigo_natureza_rendimento WHERE n.grupo <> 20",
        "SELECT COUNT(*) FROM kalvo_ven.entidade e LEFT JOIN kalvo_fis.pais p ON p.id_pais = e.id_pais "
        "WHERE e.uf = 'EX' AND (p.codigo_siscomex IS NULL OR p.codigo_siscomex = '105')",
    };
    for (const char* sql : mismatches) {
        // The query itself is the trace, since a bare count would not tell which rule was broken.
        SCOPED_TRACE(sql);
        EXPECT_EQ(count(sql), 0);
    }
}

// After the demonstration the sequences give keys the data does not use yet.
TEST_P(DemoTest, SequencesMovedPastTheData)
{
    const struct {
        const char* sequence;
        const char* maxKey;
    } cases[] = {
        {"kalvo_fis.sq_reinf_apuracao", "SELECT MAX(id_reinf_apuracao) FROM kalvo_fis.reinf_apuracao"},
        {"kalvo_fis.sq_reinf_2050", "SELECT MAX(id_reinf_2050) FROM kalvo_fis.reinf_2050"},
        {"kalvo_fis.sq_reinf_2060_ajuste", "SELECT MAX(id_reinf_2060_ajuste) FROM kalvo_fis.reinf_2060_ajuste"},
        {"kalvo_fis.sq_reinf_4040", "SELECT MAX(id_reinf_4040) FROM kalvo_fis.reinf_4040"},
        {"kalvo_mat.sq_nota_entrada", "SELECT MAX(sequencial_nota_entrada) FROM kalvo_mat.nota_entrada"},
        {"kalvo_mat.sq_item_entrada", "SELECT MAX(sequencial_item_entrada) FROM kalvo_mat.item_entrada"},
        {"kalvo_ven.sq_entidade", "SELECT MAX(id_entidade) FROM kalvo_ven.entidade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        const auto max = count(c.maxKey);
        // Shows that the table holds data; on an empty one the next check would say nothing about
        // moving the sequence.
        EXPECT_GT(max, 0);
        // Asks for exactly the next key, not just a free one: if the highest is 12, the sequence
        // must give 13. The cast is there because sequence values come as double.
        EXPECT_EQ(db().nextSequenceValue(c.sequence), static_cast<double>(max + 1));
    }
}

// Runs each TEST_P above once for every backend in allBackends(); backendName supplies the suffix
// that tells them apart in the results.
INSTANTIATE_TEST_SUITE_P(Backends, DemoTest, kalvo::test::allBackends(), kalvo::test::backendName);

}  // namespace
