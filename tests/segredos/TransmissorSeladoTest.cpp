// The transmitter opens the company's certificate with the password kept sealed, still reads one the ERP wrote in
// clear, and refuses a seal it cannot open with a clear message that never carries the password; on both backends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "db/Database.h"
#include "db/Value.h"
#include "reinf/documents/Certificate.h"
#include "reinf/engine/ErroReinf.h"
#include "reinf/engine/SegredoSelado.h"
#include "reinf/engine/TGenericReinf.h"
#include "reinf/engine/TTransmissor.h"
#include "reinf/server/ServerPackage.h"
#include "tests/pki/PkiFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using kalvo::db::Value;
using kalvo::testpki::PkiFixture;
using namespace kalvo::reinf;

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Prepares one company (7) with an open apuração (70) and the path of a certificate, but no
// password. Each test stores the password form it wants with guardar() and then configures the
// transmitter.
class TransmissorSeladoTest : public kalvo::test::BackendParam {
protected:
    void SetUp() override
    {
        registerServerPackage();
        BackendParam::SetUp();
        // A return from the base SetUp does not end this one, so a skipped backend must be checked
        // for before db() is used.
        if (IsSkipped())
            return;
        pasta_ = kalvo::test::TestDatabase::tempFolder("kalvo-tx-selado-");
        // TGenericReinf is a single instance shared by the whole program, so it must be pointed to
        // this test's database.
        TGenericReinf::getInstance().useDatabase(&db());
        db().execute("INSERT INTO kalvo_fis.empresa (codigo_empresa, razao_social, cgc, uf) "
                     "VALUES (7, 'Laticínios Teste', '12.345.678/0001-90', 'PR')");
        db().execute("INSERT INTO kalvo_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, "
                     "situacao, ambiente) VALUES (70, 7, :d, 'AB', 1)",
                     {{"d", Value(kalvo::db::DateTime::fromString("2026-08-01"))}});
        db().execute("INSERT INTO kalvo_nfe.parametros (codigo_empresa, dfe_caminho_certificado) VALUES (7, :c)",
                     {{"c", Value(PkiFixture::shared().signerPfx())}});
    }
    void TearDown() override
    {
        // That shared instance outlives the test; its pointer is cleared before the base class
        // takes the database down.
        TGenericReinf::getInstance().useDatabase(nullptr);
        std::error_code ec;
        if (!pasta_.empty())
            fs::remove_all(pasta_, ec);
        BackendParam::TearDown();
    }

    void guardar(const std::string& senha)
    {
        db().execute("UPDATE kalvo_nfe.parametros SET dfe_senha_certificado = :s WHERE codigo_empresa = 7",
                     {{"s", Value(senha)}});
    }
    // The error of configuring the apuração's transmitter, or nullopt when it configured.
    std::optional<ErroReinf> erroAoConfigurar()
    {
        // Only ErroReinf is turned into a result. Any other exception goes on to the test and
        // fails it, so an unexpected kind of error is not mistaken for the refusal under test.
        try {
            TTransmissor::getInstance().configurarTransmissor(70);
        } catch (const ErroReinf& e) {
            return e;
        }
        return std::nullopt;
    }

    fs::path pasta_;
};

TEST_P(TransmissorSeladoTest, OpensTheCertificateWithTheSealedOrClearPassword)
{
    const std::string senha = PkiFixture::password();
    const SegredoSelado selo;  // the key file of the environment (see CommandRunner)
    const std::string selada = selo.selar(senha);
    std::string alterada = selada;
    // The fifth character from the end is never padding, since base64 ends in at most two '='. The
    // change therefore hits the encoded data itself.
    alterada[alterada.size() - 5] = alterada[alterada.size() - 5] == 'A' ? 'B' : 'A';
    // The key of the third case lives in the test's folder, apart from the environment's. The last
    // case opens its seal correctly and gets a wrong password from it, so the failure comes from
    // the certificate and has another message.
    const struct {
        const char* caso;
        std::string guardada;
        std::optional<ErroReinf::Codigo> codigo;  // nullopt: configures
        const char* mensagem;
    } casos[] = {
        {"sealed", selada, std::nullopt, ""},
        {"in clear, as the ERP writes it", senha, std::nullopt, ""},
        {"sealed under another key", SegredoSelado(pasta_ / "outra.chave").selar(senha),
         ErroReinf::Codigo::SenhaCertificado, "selado com outra chave"},
        {"altered seal", alterada, ErroReinf::Codigo::SenhaCertificado, "foi alterado ou está incompleto"},
        {"sealed wrong password", selo.selar("nao-e-esta"), ErroReinf::Codigo::SenhaCertificado,
         "Senha incorreta para o certificado"},
    };
    // The transmitter is also a single instance. The two cases that succeed run first, so the
    // refusals that follow are raised even though a certificate was configured before.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        guardar(c.guardada);
        const auto erro = erroAoConfigurar();
        if (!c.codigo) {
            EXPECT_FALSE(erro) << erro->what();
            ASSERT_TRUE(TTransmissor::getInstance().configuracao().Certificado);
            // The CNPJ read from the certificate shows that it was really opened, not just that no
            // error was raised.
            EXPECT_EQ(TTransmissor::getInstance().configuracao().Certificado->cnpj(), PkiFixture::signerCnpj);
            continue;
        }
        ASSERT_TRUE(erro);
        EXPECT_EQ(erro->codigo(), *c.codigo);
        EXPECT_TRUE(contem(erro->what(), c.mensagem)) << erro->what();
        EXPECT_FALSE(contem(erro->what(), senha)) << erro->what();
        // The cause is checked apart from the message, since it could carry the password even
        // where the message does not.
        EXPECT_FALSE(contem(erro->causa(), senha)) << erro->causa();
    }
}

TEST_P(TransmissorSeladoTest, ASealedPasswordWithoutItsKeyFileSaysWhereTheKeyWasLookedFor)
{
    const std::string selada = SegredoSelado().selar(PkiFixture::password());
    guardar(selada);
    // A copy, because the next setenv changes the variable this text comes from.
    const std::string antes = std::getenv("KALVO_CHAVE_SEGREDOS");
    const fs::path ausente = pasta_ / "sem-chave" / "segredos.chave";
    ::setenv("KALVO_CHAVE_SEGREDOS", ausente.c_str(), 1);
    // The variable is changed only around this call, and the checks wait until it is restored, so
    // a failed ASSERT cannot leave the later tests with a missing key. The seal was made earlier,
    // under the real key.
    const auto erro = erroAoConfigurar();
    ::setenv("KALVO_CHAVE_SEGREDOS", antes.c_str(), 1);
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->codigo(), ErroReinf::Codigo::SenhaCertificado);
    EXPECT_TRUE(contem(erro->what(), "A senha do certificado guardada para a empresa não pôde ser lida.")) << erro->what();
    EXPECT_TRUE(contem(erro->what(), ausente.string() + ": o arquivo não existe")) << erro->what();
    // Reading must not create the key or its folder: a new key would not open the stored seal.
    EXPECT_FALSE(fs::exists(ausente.parent_path()));
}

INSTANTIATE_TEST_SUITE_P(Backends, TransmissorSeladoTest, kalvo::test::allBackends(), kalvo::test::backendName);

} // namespace
