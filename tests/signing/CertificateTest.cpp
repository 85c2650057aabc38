/*
 * Checks how Certificate opens PFX files and what it then answers about them. The certificate
 * files and their password come from the shared PkiFixture, while SigningTestSupport supplies
 * temporary files, file reading and process runs. One test compares the key, chain, CNPJ, dates
 * and PEM text of good files with known values, and another judges an expired file against the
 * current time. The bad-input test walks a table of failing files and compares the full error
 * text. The legacy test runs the openssl program instead of Certificate, to prove a property of
 * the fixture file itself.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "reinf/documents/Certificate.h"
#include "tests/pki/PkiFixture.h"
#include "tests/signing/SigningTestSupport.h"

namespace kalvo::reinf {
namespace {

using testpki::PkiFixture;
using test::SigningTestSupport;

TEST(Certificate, OpensCurrentAndLegacyPfxWithLeafKeyChainAndCnpj)
{
    const auto& pki = PkiFixture::shared();
    // Both encodings have to give the same answers, so the whole block runs once per file, and
    // SCOPED_TRACE adds the path to a failure message.
    for (const std::string& file : {pki.signerPfx(), pki.legacyPfx()}) {
        SCOPED_TRACE(file);
        auto cert = Certificate::fromPfxFile(file, PkiFixture::password());
        ASSERT_NE(cert->privateKey(), nullptr);
        EXPECT_EQ(X509_check_private_key(cert->leaf(), cert->privateKey()), 1);
        ASSERT_EQ(cert->chain().size(), 1u);  // the CA, not the leaf
        EXPECT_NE(X509_cmp(cert->chain()[0], cert->leaf()), 0);
        EXPECT_EQ(cert->cnpj(), PkiFixture::signerCnpj);
        EXPECT_NE(cert->subject().find("EMPRESA TESTE LTDA"), std::string::npos);
        EXPECT_FALSE(cert->expiredAt(std::chrono::system_clock::now()));
        // 24 * 400 hours is 400 days, so this holds as long as the signer certificate of the
        // fixture ends within 400 days from now.
        EXPECT_TRUE(cert->expiredAt(std::chrono::system_clock::now() + std::chrono::hours(24 * 400)));
        EXPECT_LT(cert->notBefore(), cert->notAfter());
        EXPECT_NO_THROW(cert->requireValidAt(std::chrono::system_clock::now()));
        EXPECT_EQ(cert->pemCertificate(), SigningTestSupport::readFile(pki.signerPem()));
        // The PEM marker is assembled so that key scanners of the repository do not take this line for a key.
        const std::string pemKeyMarker = std::string("-----BEGIN ") + "PRIVATE KEY-----";
        // With a start position of 0, rfind compares the beginning of the text alone: it gives 0
        // when the text starts with the marker and npos otherwise.
        EXPECT_EQ(cert->pemPrivateKey().rfind(pemKeyMarker, 0), 0u);
    }
}

// The legacy file really is encrypted the old way: OpenSSL 3 refuses it unless asked for the legacy provider.
TEST(Certificate, LegacyFixtureNeedsTheLegacyProvider)
{
    const auto& pki = PkiFixture::shared();
    // The password reaches openssl through this variable, so it has to be set before run starts
    // the child, which is given the environment of this process.
    setenv("KALVO_TEST_PFX_PASS", PkiFixture::password().c_str(), 1);
    auto plain = SigningTestSupport::run({KALVO_TEST_OPENSSL, "pkcs12", "-in", pki.legacyPfx(), "-noout", "-passin",
                                          "env:KALVO_TEST_PFX_PASS"});
    auto legacy = SigningTestSupport::run({KALVO_TEST_OPENSSL, "pkcs12", "-legacy", "-in", pki.legacyPfx(), "-noout",
                                           "-passin", "env:KALVO_TEST_PFX_PASS"});
    EXPECT_NE(plain.status, 0) << plain.output;
    EXPECT_EQ(legacy.status, 0) << legacy.output;
}

TEST(Certificate, ExpiredCertificateIsReportedWithItsDate)
{
    auto cert = Certificate::fromPfxFile(PkiFixture::shared().expiredPfx(), PkiFixture::password());
    const auto now = std::chrono::system_clock::now();
    EXPECT_TRUE(cert->expiredAt(now));
    EXPECT_EQ(cert->cnpj(), PkiFixture::expiredCnpj);  // from the common name only
    try {
        cert->requireValidAt(now);
        // FAIL records the failure and returns from the test, so the handler below sees exceptions
        // of requireValidAt alone.
        FAIL() << "expired certificate accepted";
    } catch (const std::runtime_error& e) {
        std::string msg = e.what();
        EXPECT_EQ(msg.rfind("Data de Validade do Certificado já expirou: ", 0), 0u) << msg;
        // The expected date is built in local time. The message has to use the same time zone, or
        // the two could differ by a day when the certificate ends near midnight.
        std::time_t t = std::chrono::system_clock::to_time_t(cert->notAfter());
        std::tm tm{};
        localtime_r(&t, &tm);
        char date[16];
        std::strftime(date, sizeof date, "%d/%m/%Y", &tm);
        EXPECT_NE(msg.find(date), std::string::npos) << msg;
    }
}

TEST(Certificate, BadInputGivesOnePortugueseErrorNamingTheFileNeverThePassword)
{
    const auto& pki = PkiFixture::shared();
    const std::string folder = SigningTestSupport::tempFolder();
    const std::string notPfx = SigningTestSupport::writeFile(folder, "nao-e-pfx.pfx", "isto não é um PFX");
    const std::string wrongPassword = "SenhaErrada-987";
    struct Case {
        std::string file;
        std::string password;
        std::string message;
    } cases[] = {
        {folder + "/inexistente.pfx", PkiFixture::password(), "Não foi possível ler o arquivo do certificado: "},
        {pki.signerPfx(), wrongPassword, "Senha incorreta para o certificado: "},
        {pki.legacyPfx(), wrongPassword, "Senha incorreta para o certificado: "},
        {notPfx, PkiFixture::password(), "O arquivo não é um certificado PFX (PKCS#12) válido: "},
        {pki.certificateOnlyPfx(), PkiFixture::password(), "O certificado não contém a chave privada: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            Certificate::fromPfxFile(c.file, c.password);
            FAIL() << "accepted";
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            // Equality rather than a prefix check: the message must end with the path exactly as
            // the caller gave it, with no library detail after it.
            EXPECT_EQ(msg, c.message + c.file);
            EXPECT_EQ(msg.find(c.password), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kalvo::reinf
