/*
 * Checks what SignatureVerifier reports for unsigned, signed, nested and altered documents. The
 * fixture signs one event with XmlSigner and one return document with the xmlsec1 program, so the
 * verifier meets signatures from two implementations. The tests wrap these texts in batches or
 * change copies of them, then compare the status, the number of signatures and the detail text.
 * Some results are also run through the schema validator or xmlsec1, to show that the test
 * documents are themselves what they claim to be.
 */
#include <string>

#include <gtest/gtest.h>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/SignatureVerifier.h"
#include "reinf/documents/XmlSigner.h"
#include "tests/pki/PkiFixture.h"
#include "tests/signing/SigningTestSupport.h"

namespace kalvo::reinf {
namespace {

using testpki::PkiFixture;
using test::SigningTestSupport;

class SignatureVerifierTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since opening certificates and starting
    // xmlsec1 for each test would be repeated work. The two strings are shared, so tests change
    // copies and leave the originals as they are.
    static void SetUpTestSuite()
    {
        const auto& pki = PkiFixture::shared();
        auto cert = Certificate::fromPfxFile(pki.signerPfx(), PkiFixture::password());
        ownEvent = XmlSigner(cert).sign(SigningTestSupport::infoContri(), "evtInfoContri");
        // The return carries its identifier in an attribute spelled Id, while our event uses id;
        // the verifier has to resolve references to both.
        authorityReturn = SigningTestSupport::authoritySignedReturn(pki.authorityPfx(), PkiFixture::password(), "Id");
    }
    static std::string ownEvent;
    static std::string authorityReturn;
};
std::string SignatureVerifierTest::ownEvent;
std::string SignatureVerifierTest::authorityReturn;

TEST_F(SignatureVerifierTest, DocumentWithoutSignatureIsAbsent)
{
    auto check = SignatureVerifier().verify(SigningTestSupport::infoContri());
    EXPECT_EQ(check.status, SignatureStatus::Absent);
    EXPECT_EQ(check.signatures, 0);
}

// Another signer's return document ("Id" attribute), alone and nested with ours in a batch answer;
// and our event inside the batch to send, whose evento Id repeats the event's id.
TEST_F(SignatureVerifierTest, SignaturesOfOtherSignersAndNestedDocumentsVerify)
{
    struct Case {
        const char* what;
        std::string xml;
        int signatures;
    } cases[] = {
        {"authority's return alone", authorityReturn, 1},
        {"batch answer with both", SigningTestSupport::batchAnswer({ownEvent, authorityReturn}), 2},
        {"batch to send", SigningTestSupport::batch(ownEvent), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto check = SignatureVerifier().verify(c.xml);
        EXPECT_EQ(check.status, SignatureStatus::Valid) << check.detail;
        EXPECT_EQ(check.signatures, c.signatures);
    }
    EXPECT_TRUE(SchemaValidator::validate(
                    SigningTestSupport::batch(ownEvent),
                    SigningTestSupport::schemaFile("v2_01_02/envioLoteEventosAssincrono-v1_00_00.xsd"))
                    .empty());
    EXPECT_TRUE(SchemaValidator::validate(
                    SigningTestSupport::batchAnswer({ownEvent, authorityReturn}),
                    SigningTestSupport::schemaFile("v2_01_02/retornoLoteEventosAssincrono-v1_00_00.xsd"))
                    .empty());
}

TEST_F(SignatureVerifierTest, TamperedNestedDocumentIsNamed)
{
    const std::string answer = SigningTestSupport::batchAnswer({ownEvent, authorityReturn});
    // Our event contains no cdRetorno, so the first match lies in the authority's return. That is
    // the second document of the answer, hence the expected 2 de 2 in the detail.
    const std::string tampered =
        SigningTestSupport::replaced(answer, "<cdRetorno>0</cdRetorno>", "<cdRetorno>1</cdRetorno>");
    auto check = SignatureVerifier().verify(tampered);
    EXPECT_EQ(check.status, SignatureStatus::Invalid);
    EXPECT_EQ(check.detail.rfind("Assinatura 2 de 2 inválida: ", 0), 0u) << check.detail;
}

// Cryptographically sound (xmlsec1 accepts it) but signing a part of the event only.
TEST_F(SignatureVerifierTest, SignatureOverAnotherElementDoesNotVouchForTheEvent)
{
    std::string xml = SigningTestSupport::replaced(SigningTestSupport::infoContri("Kalvo 1.0", false), "<ideContri>",
                                                   "<ideContri Id=\"parte\">");
    // The signature sits where the event's own would be, directly before the closing Reinf tag,
    // but its reference names the inner ideContri element.
    xml = SigningTestSupport::replaced(xml, "</Reinf>", SigningTestSupport::signatureTemplate("#parte") + "</Reinf>");
    const auto& pki = PkiFixture::shared();
    const std::string partial =
        SigningTestSupport::xmlsecSign(xml, pki.signerPfx(), PkiFixture::password(), "Id", "ideContri");
    const std::string file = SigningTestSupport::writeFile(SigningTestSupport::tempFolder(), "parcial.xml", partial);
    // Exit status 0 shows that the signature itself is sound, so the refusal below can come from
    // nothing but what it refers to.
    EXPECT_EQ(SigningTestSupport::xmlsecVerify(file, "ideContri", "Id").status, 0);
    auto check = SignatureVerifier().verify(partial);
    EXPECT_EQ(check.status, SignatureStatus::Invalid);
    EXPECT_EQ(check.detail, "Assinatura inválida: a assinatura não se refere ao evento do documento (URI #parte)");
}

TEST_F(SignatureVerifierTest, ReferenceOutsideTheDocumentIsRefused)
{
    // A reference to a file would make the verifier read it; only same-document references count.
    const std::string external = SigningTestSupport::replaced(
        ownEvent, std::string("URI=\"#") + SigningTestSupport::eventId + "\"", "URI=\"file:///etc/hostname\"");
    auto check = SignatureVerifier().verify(external);
    EXPECT_EQ(check.status, SignatureStatus::Invalid);
}

}  // namespace
}  // namespace kalvo::reinf
