// Prints how long signing, verifying and validating one R-1000 document take, and what the
// compiled-schema cache saves against the first validation (which compiles the schema).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/SchemaCatalog.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/SignatureVerifier.h"
#include "reinf/documents/XmlSigner.h"
#include "tests/pki/PkiFixture.h"

using namespace kalvo::reinf;
using Clock = std::chrono::steady_clock;

namespace {

// The namespace version v2_01_02 must match the schema version main asks the catalog for, and
// evtInfoContri is the element name given to the signer. The content has to satisfy the schema,
// because a single validation error makes the program exit with 1.
const std::string document =
    "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtInfoContribuinte/v2_01_02\">"
    "<evtInfoContri id=\"ID1123456780000002024030514070900042\">"
    "<ideEvento><tpAmb>2</tpAmb><procEmi>1</procEmi><verProc>Kalvo 1.0</verProc></ideEvento>"
    "<ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
    "<infoContri><inclusao><idePeriodo><iniValid>2024-03</iniValid></idePeriodo>"
    "<infoCadastro><classTrib>99</classTrib><indEscrituracao>1</indEscrituracao>"
    "<indDesoneracao>0</indDesoneracao><indAcordoIsenMulta>0</indAcordoIsenMulta>"
    "<contato><nmCtt>MARIA DA SILVA</nmCtt><cpfCtt>12345678909</cpfCtt></contato>"
    "</infoCadastro></inclusao></infoContri></evtInfoContri></Reinf>";

// A floating-point duration keeps the fractions of a millisecond that a cast to whole milliseconds
// would drop. The steady clock is unaffected by changes to the system time.
double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    // The test PKI, the PFX and the schema lookup are all ready before the first clock reading, so
    // none of their cost enters the results.
    kalvo::testpki::PkiFixture pki;
    auto certificate = Certificate::fromPfxFile(pki.signerPfx(), kalvo::testpki::PkiFixture::password());
    XmlSigner signer(certificate);
    SchemaCatalog catalog(KALVO_BENCH_SCHEMA_DIR);
    const std::string xsd = catalog.schemaFile("evtInfoContribuinte", "2_01_02");

    std::string signedXml;
    auto start = Clock::now();
    // The same text is signed each round and only the last result is kept; it is the input of both
    // phases below.
    for (int i = 0; i < rounds; ++i)
        signedXml = signer.sign(document, "evtInfoContri");
    const double sign = millisSince(start) / rounds;

    start = Clock::now();
    // This must remain the first validation in the process: an earlier one would fill the cache
    // and hide the compile cost. It is left out of the average below, so 200 rounds make 201
    // validations.
    std::size_t errors = SchemaValidator::validate(signedXml, xsd).size();
    const double firstValidation = millisSince(start);
    start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        errors += SchemaValidator::validate(signedXml, xsd).size();
    const double validation = millisSince(start) / rounds;

    int valid = 0;
    start = Clock::now();
    // A new verifier is built each round, so its construction is part of the measured time. It is
    // given no CAs. The comparison adds 1 for each valid signature.
    for (int i = 0; i < rounds; ++i)
        valid += SignatureVerifier().verify(signedXml).status == SignatureStatus::Valid;
    const double verify = millisSince(start) / rounds;

    std::printf("rounds: %d\n", rounds);
    std::printf("sign:                      %.3f ms/document\n", sign);
    std::printf("first validation (compile): %.3f ms\n", firstValidation);
    std::printf("validation (cached schema): %.3f ms/document\n", validation);
    std::printf("verify:                    %.3f ms/document\n", verify);
    std::printf("schema errors: %zu, valid signatures: %d of %d\n", errors, valid, rounds);
    // Timings count only if the work succeeded: success needs zero errors over all validations,
    // the first included, and a valid signature in every round.
    return errors == 0 && valid == rounds ? 0 : 1;
}
