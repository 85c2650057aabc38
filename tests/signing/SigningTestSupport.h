#pragma once
#include <string>
#include <vector>

namespace kalvo::reinf::test {

// Shared pieces of the signing and validation tests: sample documents, files in a temporary
// folder, and running a program to see its output and exit status.
class SigningTestSupport {
public:
    static constexpr const char* eventId = "ID1123456780000002024030514070900042";
    static constexpr const char* infoContriNs = "http://www.reinf.esocial.gov.br/schemas/evtInfoContribuinte/v2_01_02";

    // A complete, schema-valid R-1000 (evtInfoContri, layout 2_01_02) without signature.
    // `verProc` lets a test change a signed value; an empty `verProc` leaves the required tag out.
    static std::string infoContri(const std::string& verProc = "Kalvo 1.0", bool withDeclaration = true);

    // A batch to send (envioLoteEventosAssincrono) holding `signedEvent` in an evento whose Id is
    // the event's id, as the system sends it.
    static std::string batch(const std::string& signedEvent);
    // A batch answer (retornoLoteEventosAssincrono) with one evento per signed return document.
    // The wrapper declares an extra namespace prefix, as real answers may.
    static std::string batchAnswer(const std::vector<std::string>& signedReturns);
    // A return document (evtTotal, layout 2_01_02) signed by another tool, the xmlsec1 command
    // line, with the authority's certificate, over its id attribute spelled `idAttr` ("id" keeps
    // it schema-valid, "Id" is the other spelling found in the wild).
    static std::string authoritySignedReturn(const std::string& pfx, const std::string& password,
                                             const std::string& idAttr = "id");

    // The enveloped signature template (RSA-SHA256, C14N, SHA-256) with a Reference to `uri`.
    static std::string signatureTemplate(const std::string& uri);
    // Signs `templateXml` (holding a signature template) with the xmlsec1 command line, the ids
    // being the attribute `idAttr` of the elements `element`.
    static std::string xmlsecSign(const std::string& templateXml, const std::string& pfx, const std::string& password,
                                  const std::string& idAttr, const std::string& element);

    static std::string schemaDir();
    static std::string schemaFile(const std::string& relative);  // e.g. "v2_01_02/evtTotal-v2_01_02.xsd"

    // A fresh temporary folder, removed when the test process ends.
    static std::string tempFolder();
    static std::string writeFile(const std::string& folder, const std::string& name, const std::string& content);
    static std::string readFile(const std::string& path);

    struct Run {
        int status = -1;
        std::string output;  // stdout and stderr together
    };
    // Runs argv[0] with the arguments (no shell), capturing its output.
    static Run run(const std::vector<std::string>& argv);

    // xmlsec1 --verify of a file signed over the attribute `idAttr` of `element` (any namespace),
    // trusting `trustedPem` when given, else not judging the certificate.
    static Run xmlsecVerify(const std::string& file, const std::string& element, const std::string& idAttr = "id",
                            const std::string& trustedPem = {});

    // The text content of every element named `name`, in document order.
    static std::vector<std::string> elementTexts(const std::string& xml, const std::string& name);
    // `xml` with the first occurrence of `from` replaced by `to` (the test fails if absent).
    static std::string replaced(const std::string& xml, const std::string& from, const std::string& to);
};

}  // namespace kalvo::reinf::test
