/*
 * Signs sample events with XmlSigner and checks the result in three independent ways: the xmlsec1
 * command line, SignatureVerifier and the schema. The certificate is loaded once for the suite and
 * shared by the signers, while each signed text belongs to its own test. Further tests pin the
 * exact shape of the signature, show that changed documents are refused, and check the errors for
 * documents that cannot be signed. The last one runs a single signer from several threads.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/SignatureVerifier.h"
#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlSigner.h"
#include "tests/pki/PkiFixture.h"
#include "tests/signing/SigningTestSupport.h"

namespace kalvo::reinf {
namespace {

using testpki::PkiFixture;
using test::SigningTestSupport;

class XmlSignerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        certificate = Certificate::fromPfxFile(PkiFixture::shared().signerPfx(), PkiFixture::password());
    }
    static std::shared_ptr<const Certificate> certificate;

    // The default is an unsigned sample. Passing text that is already signed makes this a second
    // signing, which the re-signing test relies on.
    std::string signSample(const std::string& xml = SigningTestSupport::infoContri())
    {
        return XmlSigner(certificate).sign(xml, "evtInfoContri");
    }
    // Each call writes to a new folder, so the fixed file name never overwrites an earlier
    // document. The CA is passed as trusted, which makes xmlsec1 judge the certificate as well as
    // the signature value.
    SigningTestSupport::Run cliVerify(const std::string& signedXml)
    {
        std::string file = SigningTestSupport::writeFile(SigningTestSupport::tempFolder(), "r1000.xml", signedXml);
        return SigningTestSupport::xmlsecVerify(file, "evtInfoContri", "id", PkiFixture::shared().caPem());
    }
};
std::shared_ptr<const Certificate> XmlSignerTest::certificate;

TEST_F(XmlSignerTest, SignedEventVerifiesWithXmlsecCliAndVerifierAndStaysSchemaValid)
{
    // The signer accepts input with or without an XML declaration, and both forms must give a
    // signature that verifies.
    for (bool declaration : {true, false}) {
        SCOPED_TRACE(declaration ? "with declaration" : "without declaration");
        const std::string signedXml = signSample(SigningTestSupport::infoContri("Kalvo 1.0", declaration));
        auto cli = cliVerify(signedXml);
        EXPECT_EQ(cli.status, 0) << cli.output;
        EXPECT_NE(cli.output.find("OK"), std::string::npos) << cli.output;
        auto check = SignatureVerifier().verify(signedXml);
        EXPECT_EQ(check.status, SignatureStatus::Valid) << check.detail;
        EXPECT_EQ(check.signatures, 1);
        // Validates the signed text and not the input, because the added Signature element must
        // also fit the event's schema.
        EXPECT_TRUE(SchemaValidator::validate(
                        signedXml, SigningTestSupport::schemaFile("v2_01_02/evtInfoContribuinte-v2_01_02.xsd"))
                        .empty());
    }
}

TEST_F(XmlSignerTest, SignatureHasTheAgreedShape)
{
    const std::string signedXml = signSample();
    // The sample has a declaration by default, so this shows that the signer drops it; the next
    // check puts the root element at the very first character.
    EXPECT_EQ(signedXml.find("<?xml"), std::string::npos);
    EXPECT_EQ(signedXml.rfind("<Reinf", 0), 0u);

    // Only the leaf, whole, on one line; no line break inside any base64 value.
    auto certs = SigningTestSupport::elementTexts(signedXml, "X509Certificate");
    ASSERT_EQ(certs.size(), 1u);
    EXPECT_EQ(certs[0], certificate->base64Der());
    for (const char* name : {"X509Certificate", "SignatureValue", "DigestValue"}) {
        auto values = SigningTestSupport::elementTexts(signedXml, name);
        ASSERT_EQ(values.size(), 1u) << name;
        // The shortest of the three is the digest: 32 bytes of SHA-256 become 44 base64
        // characters, so a bound of 40 holds for each and still catches an empty or cut value.
        EXPECT_GT(values[0].size(), 40u) << name;
        EXPECT_EQ(values[0].find_first_of("\r\n \t"), std::string::npos) << name;
    }

    // Reinf holds the event, then the signature; algorithms as agreed.
    XmlDocPtr doc = XmlInput::parse(signedXml);
    // Collects only the element children of the root, since line breaks between them would appear
    // as text nodes.
    std::vector<std::string> children;
    for (xmlNode* n = xmlDocGetRootElement(doc.get())->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            children.emplace_back(reinterpret_cast<const char*>(n->name));
    EXPECT_EQ(children, (std::vector<std::string>{"evtInfoContri", "Signature"}));
    // These are compared as text, not as parsed XML, so the attribute layout and the line break
    // between the two Transform elements are part of what is fixed. Changing the whitespace of the
    // signature template breaks this test even when the signature still verifies.
    for (const std::string& expected :
         {std::string("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"),
          std::string("<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"),
          std::string("<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"),
          "<Reference URI=\"#" + std::string(SigningTestSupport::eventId) + "\">",
          std::string("<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                      "\n<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"),
          std::string("<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>")})
        EXPECT_NE(signedXml.find(expected), std::string::npos) << expected;
}

TEST_F(XmlSignerTest, TamperedDocumentIsInvalidForVerifierAndXmlsecCli)
{
    const std::string signedXml = signSample();
    const std::string signatureValue = SigningTestSupport::elementTexts(signedXml, "SignatureValue")[0];
    std::string flipped = signatureValue;
    // Swaps one character inside the value for another base64 letter: an A becomes B, anything
    // else becomes A. The result always differs, keeps its length and stays decodable, so the
    // failure comes from the signature check and not from parsing.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // The first two cases alter the signed content, so the digest no longer matches. The third
    // leaves the content alone and alters only the signature over it.
    struct Case {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"signed value", "<verProc>Kalvo 1.0</verProc>", "<verProc>Kalvo 1.1</verProc>"},
        {"signed attribute", "<nrInsc>12345678</nrInsc>", "<nrInsc>12345679</nrInsc>"},
        {"signature value", signatureValue, flipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // replaced() fails the test when the text is absent, so a change to the sample cannot
        // leave a document untouched here.
        const std::string tampered = SigningTestSupport::replaced(signedXml, c.from, c.to);
        auto check = SignatureVerifier().verify(tampered);
        EXPECT_EQ(check.status, SignatureStatus::Invalid);
        EXPECT_EQ(check.detail.rfind("Assinatura inválida: ", 0), 0u) << check.detail;
        auto cli = cliVerify(tampered);
        EXPECT_NE(cli.status, 0) << cli.output;
    }
}

TEST_F(XmlSignerTest, SigningAgainReplacesTheSignature)
{
    // The inner call produces a signed document and the outer one signs it again. A signature left
    // from the first pass would show as a count of two.
    const std::string twice = signSample(signSample());
    EXPECT_EQ(SigningTestSupport::elementTexts(twice, "Signature").size(), 1u);
    EXPECT_EQ(SignatureVerifier().verify(twice).status, SignatureStatus::Valid);
    EXPECT_EQ(cliVerify(twice).status, 0);
}

TEST_F(XmlSignerTest, LegacyPfxSignsAsWell)
{
    auto legacy = Certificate::fromPfxFile(PkiFixture::shared().legacyPfx(), PkiFixture::password());
    const std::string signedXml = XmlSigner(legacy).sign(SigningTestSupport::infoContri(), "evtInfoContri");
    EXPECT_EQ(cliVerify(signedXml).status, 0);
}

// Each case passes the checks before its own: the first does not parse, the second parses but has
// the wrong root, the third lacks the named element, and the fourth has the element without its
// id.
TEST_F(XmlSignerTest, DocumentsItCannotSignGiveAPortugueseError)
{
    const std::string good = SigningTestSupport::infoContri();
    struct Case {
        std::string xml, element, message;
    } cases[] = {
        {"<Reinf><evtInfoContri id=\"x\">", "evtInfoContri", "XML malformado em documento a assinar (evtInfoContri)"},
        {"<Outro><evtInfoContri id=\"x\"/></Outro>", "evtInfoContri",
         "O documento a assinar não tem o elemento Reinf como raiz (evtInfoContri)"},
        {good, "evtServTom", "O elemento evtServTom não foi encontrado no documento a assinar"},
        {SigningTestSupport::replaced(good, std::string("id=\"") + SigningTestSupport::eventId + "\"", ""),
         "evtInfoContri", "O elemento evtInfoContri não tem o atributo id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            XmlSigner(certificate).sign(c.xml, c.element);
            // FAIL() returns from the test function, so the first document that is wrongly signed
            // ends the loop.
            FAIL() << "signed";
        } catch (const std::runtime_error& e) {
            // Only the beginning is compared, because details such as the parser's own message may
            // follow it.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// One signer, one verifier and one cached schema serve several threads at once.
TEST_F(XmlSignerTest, OneSignerServesSeveralThreads)
{
    XmlSigner signer(certificate);
    const std::string xsd = SigningTestSupport::schemaFile("v2_01_02/evtInfoContribuinte-v2_01_02.xsd");
    // The initial values are failing ones, so a thread that never fills its slot cannot pass for a
    // success.
    struct Outcome {
        std::string xml;
        SignatureStatus status = SignatureStatus::Absent;
        std::size_t schemaErrors = 99;
    };
    // Sized before the threads start and never resized, so the reference each thread takes to its
    // slot stays valid. No lock is needed, as each thread writes only its own element.
    std::vector<Outcome> results(6);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it; the signer, the schema
    // path and the results are shared by reference.
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            auto& r = results[i];
            r.xml = signer.sign(SigningTestSupport::infoContri("Kalvo " + std::to_string(i)), "evtInfoContri");
            r.status = SignatureVerifier().verify(r.xml).status;
            r.schemaErrors = SchemaValidator::validate(r.xml, xsd).size();
        });
    // All threads must be joined before the results are read and before the locals they refer to
    // go away.
    for (auto& t : threads)
        t.join();
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        // Each thread signs its own verProc, from "Kalvo 0" to "Kalvo 5", so output mixed up
        // between threads is noticed even if it is validly signed.
        EXPECT_NE(results[i].xml.find("<verProc>Kalvo " + std::to_string(i) + "</verProc>"), std::string::npos);
        EXPECT_EQ(results[i].status, SignatureStatus::Valid);
        EXPECT_EQ(results[i].schemaErrors, 0u);
    }
}

}  // namespace
}  // namespace kalvo::reinf
