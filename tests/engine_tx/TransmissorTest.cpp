// The transmitter's settings per apuração (company, NF-e parameters, layout by the server's date, settings
// table), its refusals, and the two code conversions.
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Value.h"
#include "reinf/engine/ReinfSettings.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"
#include "reinf/server/ServerPackage.h"
#include "tests/pki/PkiFixture.h"
#include "tests/support/TestDatabase.h"

using kalvo::db::Value;
using namespace kalvo::reinf;

namespace {

// Gives each test a company 7 with apuração 70, and points the TGenericReinf singleton at the
// test's database. The NF-e parameters are left out on purpose, because their absence is itself a
// case, so tests that need them call parametros().
class TransmissorTest : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        registerServerPackage();
        BackendParam::SetUp();
        // GTEST_SKIP in the base SetUp only returns from that function, so the skip has to be
        // checked here before db() is used.
        if (IsSkipped())
            return;
        TGenericReinf::getInstance().useDatabase(&db());
        // The cgc is stored with punctuation so that the configuration test can show it reduced to
        // digits: 12.345.678/0001-90 becomes 12345678000190.
        db().execute("INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc, uf) "
                     "VALUES (7, 'Laticínios Teste', '12.345.678/0001-90', 'PR')");
        // The value 1 in ambiente is what the configuration test expects to come out as
        // taHomologacao.
        db().execute("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, "
                     "situacao, ambiente) VALUES (70, 7, :d, 'AB', 1)",
                     {{"d", Value(kalvo::db::DateTime::fromString("2026-08-01"))}});
    }
    void TearDown() override
    {
        // The singleton outlives the test, so its pointer is cleared before the base class takes
        // the fixture down.
        TGenericReinf::getInstance().useDatabase(nullptr);
        BackendParam::TearDown();
    }
    void parametros(const std::string& caminho, const std::string& senha)
    {
        db().execute("INSERT INTO kalvo_nfe.parametros (codigo_empresa, dfe_caminho_certificado, "
                     "dfe_senha_certificado) VALUES (7, :c, :s)",
                     {{"c", Value(caminho)}, {"s", Value(senha)}});
    }
    // Returns the refusal's message, or an empty string when configuring succeeded. A test that
    // looks for the absence of some text must therefore check first that the result is not empty.
    std::string erroAoConfigurar()
    {
        try {
            TTransmissor::getInstance().configurarTransmissor(70);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_P(TransmissorTest, RefusesWithoutNfeParametersOrCertificateFile)
{
    // The two refusals are reached in turn on the same apuração: first with no parameters row at
    // all, then with a row whose certificate path does not exist.
    EXPECT_EQ(erroAoConfigurar(),
              "Não foi possivel localizar parametros NFe para a empresa correspondente! Verifique!");
    parametros("/nao/existe/cliente.pfx", "x");
    EXPECT_EQ(erroAoConfigurar(), "Certificado não encontrado (/nao/existe/cliente.pfx)! Verifique!");
}

TEST_P(TransmissorTest, WrongPasswordIsReportedWithoutRevealingIt)
{
    const auto& pki = kalvo::testpki::PkiFixture::shared();
    // The file is the fixture's signer PFX, also used by the successful test, so the password is
    // the only thing wrong here.
    parametros(pki.signerPfx(), "senha-errada-secreta");
    const std::string erro = erroAoConfigurar();
    // Without this check a configuration that wrongly succeeded would give an empty text, and the
    // search below would pass for nothing.
    EXPECT_FALSE(erro.empty());
    EXPECT_EQ(erro.find("senha-errada-secreta"), std::string::npos) << erro;
}

TEST_P(TransmissorTest, ConfiguresFromApuracaoCompanyAndSettings)
{
    const auto& pki = kalvo::testpki::PkiFixture::shared();
    parametros(pki.signerPfx(), kalvo::testpki::PkiFixture::password());
    // The settings are stored before configurarTransmissor runs, and the checks below read them
    // back from the transmitter, not from the table.
    ReinfSettings::gravar(db(), "ws.homologacao.host", "https://127.0.0.1:9");
    ReinfSettings::gravar(db(), "ws.ca_bundle", pki.caPem());
    ReinfSettings::gravar(db(), "xml.pasta_schemas", "/opt/esquemas");
    auto& t = TTransmissor::getInstance();
    t.configurarTransmissor(70);
    // The batch carries the 14 digits even though the company's cgc is stored punctuated.
    EXPECT_EQ(t.idContribuinte(), "12345678000190");
    // Layout in force today (the table starts 2.01.02 in September 2023), homologation from the apuração.
    EXPECT_EQ(t.configuracao().VersaoDF, TVersaoReinf::v2_01_02);
    EXPECT_EQ(t.configuracao().Ambiente, TtpAmb::taHomologacao);
    EXPECT_EQ(t.configuracao().PathSchemas, "/opt/esquemas");
    ASSERT_TRUE(t.configuracao().Certificado);
    EXPECT_EQ(t.webServiceSettings().hostProducaoRestrita, "https://127.0.0.1:9");
    EXPECT_EQ(t.webServiceSettings().caBundle, pki.caPem());
    // This test stores no key for the validity check or the connection timeout, so true and 5000
    // are what results without a stored value.
    EXPECT_TRUE(t.webServiceSettings().verificarValidadeCertificado);
    EXPECT_EQ(t.webServiceSettings().timeoutConexaoMs, 5000);
    // Keys left empty keep the published defaults.
    EXPECT_EQ(t.webServiceSettings().hostProducao, ReinfWebServiceSettings{}.hostProducao);
}

TEST_P(TransmissorTest, SettingsAcceptOnlyKnownKeysAndBindValues)
{
    // A key outside the known set is refused with an exception instead of being stored under a
    // name nobody reads.
    EXPECT_THROW(ReinfSettings::gravar(db(), "ws.senha", "x"), std::runtime_error);
    // The quote would end an SQL literal if the value were pasted into the statement. Reading back
    // the identical text shows it travelled as data.
    const std::string esquisito = "a'; DROP TABLE kalvo_fis.reinf_configuracao; --";
    ReinfSettings::gravar(db(), "softhouse.contato", esquisito);
    EXPECT_EQ(ReinfSettings::valor(db(), "softhouse.contato"), esquisito);
    // Writing a key a second time replaces its value, so a single current value is read back.
    ReinfSettings::gravar(db(), "softhouse.contato", "Outro");
    EXPECT_EQ(ReinfSettings::valor(db(), "softhouse.contato"), "Outro");
}

INSTANTIATE_TEST_SUITE_P(Backends, TransmissorTest, kalvo::test::allBackends(), kalvo::test::backendName);

TEST(TransmissorCodigos, ClassificacaoTributariaByNumber)
{
    // The number and the enumerator's two digits correspond, so 9 gives ct09 and 0 gives ct00.
    const std::pair<int, TClassTrib> casos[] = {{0, TClassTrib::ct00}, {9, TClassTrib::ct09},
                                                {22, TClassTrib::ct22}, {60, TClassTrib::ct60},
                                                {85, TClassTrib::ct85}, {99, TClassTrib::ct99}};
    for (const auto& [codigo, esperado] : casos)
        EXPECT_EQ(TTransmissor::tipoClassificacaoTributaria(codigo), esperado) << codigo;
    // 5, 12 and 23 are numbers with no class although they lie among valid ones, so a plain range
    // check would not do. 100 and -1 lie outside the two digits. Each must throw instead of
    // falling back to some class.
    for (int fora : {5, 12, 23, 100, -1})
        EXPECT_THROW(TTransmissor::tipoClassificacaoTributaria(fora), std::runtime_error) << fora;
}

TEST(TransmissorCodigos, IndicativoDeSuspensaoByNumber)
{
    // The codes are not consecutive, with 3 and 8 or 90 and 92 among them, so the enumerator
    // cannot be obtained by casting the number.
    const std::pair<int, TindSusp> casos[] = {{1, TindSusp::siLiminarMandadoSeguranca},
                                              {2, TindSusp::siDepositoJudicial},
                                              {3, TindSusp::siDepositoAdministrativo},
                                              {8, TindSusp::siSentencaMandadoSegurancaFavoravel},
                                              {90, TindSusp::siDecisaoDefinitivaAFavorDoContribuinte},
                                              {92, TindSusp::siSemSuspensaoDaExigibilidade}};
    for (const auto& [codigo, esperado] : casos)
        EXPECT_EQ(TTransmissor::indicativoDeSuspencao(codigo), esperado) << codigo;
    // 0, 6, 7, 14 and 91 fall before, between or next to valid codes, and each must be refused.
    for (int fora : {0, 6, 7, 14, 91})
        EXPECT_THROW(TTransmissor::indicativoDeSuspencao(fora), std::runtime_error) << fora;
}

}  // namespace
