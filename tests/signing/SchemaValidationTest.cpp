/*
 * Checks the schema side of document handling: finding the right XSD, compiling it once, and
 * reporting what is wrong with a document. SchemaCatalog turns an event name and version, or a
 * namespace, into a file path, and SchemaValidator takes such a path together with the XML text.
 * Problems in the document come back as a list of lines, while problems with the schema file or
 * folder are thrown as exceptions. Compiled schemas are shared through static calls, so the cache
 * test compares counts taken within itself and expects no fixed total. The last test follows an
 * external entity through the parser, the validator and the command line program.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "reinf/documents/SchemaCatalog.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/XmlInput.h"
#include "reinf/documents/XmlSecLibrary.h"
#include "tests/signing/SigningTestSupport.h"

namespace kalvo::reinf {
namespace {

using test::SigningTestSupport;
namespace fs = std::filesystem;

// Relative to the schema folder; schemaFile puts the folder in front. It serves both as the schema
// to validate with and as the expected result of a catalog lookup.
const std::string infoContriXsd = "v2_01_02/evtInfoContribuinte-v2_01_02.xsd";

TEST(SchemaValidator, CompilesEachSchemaOnceAndReusesIt)
{
    const std::string path = SigningTestSupport::schemaFile("v2_01_02/evtTabProcesso-v2_01_02.xsd");
    // The same file by another spelling: going up from v2_01_02 and down into it again. The cache
    // must recognise it and return the same pointer instead of compiling a second copy.
    const std::string samePath = SigningTestSupport::schemaFile("v2_01_02/../v2_01_02/evtTabProcesso-v2_01_02.xsd");
    xmlSchemaPtr first = SchemaValidator::compiledSchema(path);
    // Taken after the first compilation, because other tests in the same process may already have
    // added schemas. What matters is that the count stays the same from here to the check after
    // validate.
    const std::size_t count = SchemaValidator::compiledCount();
    EXPECT_EQ(SchemaValidator::compiledSchema(path), first);
    EXPECT_EQ(SchemaValidator::compiledSchema(samePath), first);
    SchemaValidator::validate(SigningTestSupport::infoContri(), path);
    EXPECT_EQ(SchemaValidator::compiledCount(), count);
    // A different file has to give a different schema, which rules out a cache that returns the
    // same entry for every path.
    EXPECT_NE(SchemaValidator::compiledSchema(SigningTestSupport::schemaFile(infoContriXsd)), first);
}

TEST(SchemaValidator, ReportsTheValidatorsErrorLines)
{
    const std::string xsd = SigningTestSupport::schemaFile(infoContriXsd);
    // The unsigned sample lacks only the signature.
    auto unsignedErrors = SchemaValidator::validate(SigningTestSupport::infoContri(), xsd);
    ASSERT_EQ(unsignedErrors.size(), 1u);
    EXPECT_NE(unsignedErrors[0].find("Signature"), std::string::npos) << unsignedErrors[0];

    // An empty argument makes infoContri leave out the verProc element altogether, so the document
    // is well formed but breaks the schema.
    auto missingVerProc = SchemaValidator::validate(SigningTestSupport::infoContri(""), xsd);
    ASSERT_FALSE(missingVerProc.empty());
    EXPECT_EQ(missingVerProc[0].rfind("linha 1: ", 0), 0u) << missingVerProc[0];
    EXPECT_NE(missingVerProc[0].find("verProc"), std::string::npos) << missingVerProc[0];

    // Neither element is closed, so parsing fails before the schema can be applied. The caller
    // still gets a list with one line, not an exception.
    auto malformed = SchemaValidator::validate("<Reinf><evtInfoContri>", xsd);
    ASSERT_EQ(malformed.size(), 1u);
    EXPECT_EQ(malformed[0].rfind("XML malformado em documento XML", 0), 0u) << malformed[0];
}

TEST(SchemaValidator, MissingOrBrokenSchemaIsAPortugueseErrorNamingTheFile)
{
    const std::string folder = SigningTestSupport::tempFolder();
    // This file exists but breaks off inside a tag, which separates the compile error from the two
    // cases of a missing file and a missing folder.
    const std::string broken = SigningTestSupport::writeFile(folder, "quebrado.xsd", "<xs:schema xmlns:xs=\"x\"><");
    struct Case {
        std::string path, message;
    } cases[] = {
        {folder + "/ausente-v2_01_02.xsd", "Arquivo de esquema não encontrado: " + folder + "/ausente-v2_01_02.xsd"},
        {folder + "/nao-existe/evt-v2_01_02.xsd", "Pasta de esquemas não encontrada: " + folder + "/nao-existe"},
        {broken, "O arquivo de esquema não pôde ser compilado: " + broken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            SchemaValidator::validate(SigningTestSupport::infoContri(), c.path);
            FAIL() << "validated";
        } catch (const std::runtime_error& e) {
            // A prefix check, so the message may go on with further detail after the path.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(SchemaCatalog, FindsSchemasByNameAndVersionOrByNamespace)
{
    SchemaCatalog catalog(SigningTestSupport::schemaDir());
    EXPECT_EQ(catalog.schemaFile("evtTomadorServicos", "2_01_02"),
              SigningTestSupport::schemaFile("v2_01_02/evtTomadorServicos-v2_01_02.xsd"));
    struct Case {
        std::string ns, file;
    } cases[] = {
        {SigningTestSupport::infoContriNs, infoContriXsd},
        // the name of the file and the name in the namespace differ for the 1.05.01 returns
        {"http://www.reinf.esocial.gov.br/schemas/evtTotal/v1_05_01", "v1_05_01/retornoTotalizadorEvento-v1_05_01.xsd"},
        {"http://www.reinf.esocial.gov.br/schemas/retornoLoteEventosAssincrono/v1_00_00",
         "v2_01_02/retornoLoteEventosAssincrono-v1_00_00.xsd"},
    };
    for (const auto& c : cases) {
        auto file = catalog.fileForNamespace(c.ns);
        // ASSERT ends the test on an empty result, because the next line dereferences the
        // optional.
        ASSERT_TRUE(file.has_value()) << c.ns;
        EXPECT_EQ(*file, SigningTestSupport::schemaFile(c.file));
    }
    // An unknown namespace gives an empty optional, whereas schemaFile below throws for a version
    // it cannot find. Callers have to handle the two lookups differently.
    EXPECT_FALSE(catalog.fileForNamespace("http://www.reinf.esocial.gov.br/schemas/evtInfoContribuinte/v9_99_99"));
    try {
        catalog.schemaFile("evtTomadorServicos", "1_03_00");
        FAIL() << "found a missing schema";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Arquivo de esquema não encontrado: evtTomadorServicos-v1_03_00.xsd", 0),
                  0u)
            << e.what();
    }
}

TEST(SchemaCatalog, FlatFolderWorksAndMissingFolderIsAnError)
{
    // Here the XSD files lie directly in the folder, without a version subfolder such as v2_01_02,
    // and both lookups must still find them.
    const std::string flat = SigningTestSupport::tempFolder();
    for (const char* f : {"evtInfoContribuinte-v2_01_02.xsd", "xmldsig-core-schema.xsd"})
        fs::copy_file(SigningTestSupport::schemaFile(std::string("v2_01_02/") + f), flat + "/" + f);
    SchemaCatalog catalog(flat);
    EXPECT_EQ(catalog.schemaFile("evtInfoContribuinte", "2_01_02"), flat + "/evtInfoContribuinte-v2_01_02.xsd");
    EXPECT_EQ(catalog.fileForNamespace(SigningTestSupport::infoContriNs).value_or(""),
              flat + "/evtInfoContribuinte-v2_01_02.xsd");
    EXPECT_THROW(
        {
            try {
                // The inner handler checks the text and rethrows, so that EXPECT_THROW can check
                // the type. If the constructor threw nothing, the handler would be skipped and
                // EXPECT_THROW would report it.
                SchemaCatalog(flat + "/nada");
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "Pasta de esquemas não encontrada: " + flat + "/nada");
                throw;
            }
        },
        std::runtime_error);
}

// An external entity must not pull a local file into the document.
TEST(XmlInput, ExternalEntitiesAreNotExpanded)
{
    const std::string folder = SigningTestSupport::tempFolder();
    const std::string secret = SigningTestSupport::writeFile(folder, "segredo.txt", "CONTEUDO-SECRETO");
    // The path of the temporary file becomes the target of the entity xxe, and verProc refers to
    // that entity. An expanding parser would put the file's text inside verProc, where the checks
    // below look for it.
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE Reinf [<!ENTITY xxe SYSTEM \"file://" + secret +
                            "\">]><Reinf xmlns=\"" + SigningTestSupport::infoContriNs +
                            "\"><verProc>&xxe;</verProc></Reinf>";
    XmlSecLibrary::ensureInitialized();  // the signing library's set-up must not turn expansion on
    XmlDocPtr doc = XmlInput::parse(xml);
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc.get()));
    std::string content = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    EXPECT_EQ(content.find("CONTEUDO-SECRETO"), std::string::npos);
    // The validator gets the raw text and parses it itself, so it is checked separately from the
    // parse above. The document has to fail, and its error lines must not quote the file either.
    auto errors = SchemaValidator::validate(xml, SigningTestSupport::schemaFile(infoContriXsd));
    EXPECT_FALSE(errors.empty());
    for (const auto& line : errors)
        EXPECT_EQ(line.find("CONTEUDO-SECRETO"), std::string::npos) << line;
    // The same document goes through the command line program, whose captured output covers
    // standard output and standard error.
    auto cli = SigningTestSupport::run({KALVO_TEST_REINF_EXE, "validar", SigningTestSupport::writeFile(folder, "xxe.xml", xml)});
    EXPECT_EQ(cli.status, 1);
    EXPECT_EQ(cli.output.find("CONTEUDO-SECRETO"), std::string::npos) << cli.output;
}

}  // namespace
}  // namespace kalvo::reinf
