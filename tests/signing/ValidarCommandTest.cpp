/*
 * Runs the kalvo-reinf program's validar command as a separate process and checks its exit status
 * and its text and JSON output. The suite signs and writes one set of sample files before its
 * first test; the tests then look up paths by key and only read those files. Most runs go through
 * a helper that names the schema folder of the source tree, while the tests about the folder
 * itself call the program directly. The last test builds a small installed tree of its own to
 * check the default folder.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reinf/documents/Certificate.h"
#include "reinf/documents/XmlSigner.h"
#include "tests/pki/PkiFixture.h"
#include "tests/signing/SigningTestSupport.h"

namespace kalvo::reinf {
namespace {

using testpki::PkiFixture;
using test::SigningTestSupport;

// Takes the arguments by value so that the fixed ones can be put in front: validar({"--json",
// path}) runs program, validar, --esquemas, folder, --json, path. A test that needs another schema
// folder, or none, has to call SigningTestSupport::run itself.
SigningTestSupport::Run validar(std::vector<std::string> args)
{
    args.insert(args.begin(), {KALVO_TEST_REINF_EXE, "validar", "--esquemas", SigningTestSupport::schemaDir()});
    return SigningTestSupport::run(args);
}

class ValidarCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto& pki = PkiFixture::shared();
        auto cert = Certificate::fromPfxFile(pki.signerPfx(), PkiFixture::password());
        XmlSigner signer(cert);
        const std::string event = signer.sign(SigningTestSupport::infoContri(), "evtInfoContri");
        // Must be set before the first write: the lambda below captures nothing and reads this
        // static member.
        folder = SigningTestSupport::tempFolder();
        auto write = [](const std::string& name, const std::string& xml) {
            return SigningTestSupport::writeFile(folder, name, xml);
        };
        // The order of changing and signing decides what each sample tests. The invalid event
        // loses verProc before it is signed, so its signature holds and only the schema check
        // fails. The tampered one goes from 1.0 to 1.1 after signing, so it still fits the schema
        // and only the signature fails.
        files = {
            {"valid", write("valido.xml", event)},
            {"invalid", write("sem-verproc.xml", signer.sign(SigningTestSupport::infoContri(""), "evtInfoContri"))},
            {"tampered", write("adulterado.xml", SigningTestSupport::replaced(event, "Kalvo 1.0", "Kalvo 1.1"))},
            {"malformed", write("malformado.xml", "<Reinf><evtInfoContri>")},
            {"unknown", write("outro.xml", "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtX/v9_99_99\"/>")},
            {"batch", write("lote.xml", SigningTestSupport::batch(event))},
            {"answer", write("retorno.xml", SigningTestSupport::batchAnswer(
                                                {event, SigningTestSupport::authoritySignedReturn(
                                                            pki.authorityPfx(), PkiFixture::password())}))},
            {"batch of an invalid event",
             write("lote-invalido.xml",
                   SigningTestSupport::batch(signer.sign(SigningTestSupport::infoContri(""), "evtInfoContri")))},
        };
    }
    static std::string folder;
    static std::vector<std::pair<std::string, std::string>> files;
    // Linear search by key. An unknown key gives an empty path, which would reach the program as
    // an empty argument, so a misspelt key shows up as a wrong verdict and not as a lookup error.
    static std::string file(const std::string& key)
    {
        for (const auto& [k, path] : files)
            if (k == key)
                return path;
        return {};
    }
};
std::string ValidarCommandTest::folder;
std::vector<std::pair<std::string, std::string>> ValidarCommandTest::files;

TEST_F(ValidarCommandTest, EachFileGetsItsVerdictInTextAndJson)
{
    // Schema and signature are judged apart, and a file is valid only when both hold: the tampered
    // event has schema true and signature "invalida", the invalid one the reverse. A file that is
    // not well-formed or has no known namespace reports its signature as "ausente".
    struct Case {
        std::string key;
        bool valid;
        bool schema;
        std::string signature;     // JSON value
        std::string textFragment;  // in the text line
    } cases[] = {
        {"valid", true, true, "valida",
         ": válido (esquema evtInfoContribuinte-v2_01_02.xsd; assinatura válida)"},
        {"invalid", false, false, "valida", "verProc"},
        {"tampered", false, true, "invalida", "Assinatura inválida: "},
        {"malformed", false, false, "ausente", "XML malformado em "},
        {"unknown", false, false, "ausente",
         "Nenhum esquema da pasta " + SigningTestSupport::schemaDir() +
             " corresponde ao namespace http://www.reinf.esocial.gov.br/schemas/evtX/v9_99_99"},
        {"batch", true, true, "valida", ": válido (esquema envioLoteEventosAssincrono-v1_00_00.xsd; assinatura válida)"},
        {"answer", true, true, "valida",
         ": válido (esquema retornoLoteEventosAssincrono-v1_00_00.xsd; 2 assinaturas válidas)"},
        {"batch of an invalid event", false, false, "valida", "documento interno 1: linha 1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string path = file(c.key);
        auto text = validar({path});
        EXPECT_EQ(text.status, c.valid ? 0 : 1) << text.output;
        // rfind with position 0 can match only at the start, so this asks that the line begin with
        // the path and the verdict.
        EXPECT_EQ(text.output.rfind(path + (c.valid ? ": válido" : ": inválido"), 0), 0u) << text.output;
        EXPECT_NE(text.output.find(c.textFragment), std::string::npos) << text.output;
        // A verdict takes one line per file, however much there is to say about it.
        EXPECT_EQ(std::count(text.output.begin(), text.output.end(), '\n'), 1) << text.output;

        auto json = validar({"--json", path});
        EXPECT_EQ(json.status, c.valid ? 0 : 1) << json.output;
        EXPECT_EQ(json.output.rfind("[\n {\"arquivo\": \"" + path + "\", \"esquema\": " +
                                        (c.schema ? "true" : "false") + ", \"erros\": [",
                                    0),
                  0u)
            << json.output;
        // The errors list also carries signature errors: the tampered file has schema true and
        // still a non-empty list.
        EXPECT_NE(json.output.find(c.valid ? "\"erros\": [], " : "\"erros\": [\""), std::string::npos)
            << json.output;
        EXPECT_NE(json.output.find("\"assinatura\": \"" + c.signature + "\"}\n]\n"), std::string::npos)
            << json.output;
    }
}

TEST_F(ValidarCommandTest, ExitStatusIsZeroOnlyWhenEveryFileIsValid)
{
    EXPECT_EQ(validar({file("valid"), file("batch"), file("answer")}).status, 0);
    auto mixed = validar({"--json", file("valid"), file("tampered")});
    EXPECT_EQ(mixed.status, 1);
    // Each file gives one JSON object, so two braces show that both files were reported, not just
    // the first or the failing one.
    EXPECT_EQ(std::count(mixed.output.begin(), mixed.output.end(), '{'), 2) << mixed.output;
}

TEST_F(ValidarCommandTest, BadSchemaFolderOrNoFileIsOneClearError)
{
    auto noFolder = SigningTestSupport::run(
        {KALVO_TEST_REINF_EXE, "validar", "--esquemas", folder + "/sem-esquemas", file("valid")});
    EXPECT_EQ(noFolder.status, 1);
    // Compares the whole output, so no verdict on the valid file may appear beside the error.
    EXPECT_EQ(noFolder.output, "Pasta de esquemas não encontrada: " + folder + "/sem-esquemas\n");
    auto noFile = SigningTestSupport::run({KALVO_TEST_REINF_EXE, "validar"});
    EXPECT_EQ(noFile.status, 1);
    EXPECT_EQ(noFile.output, "Informe ao menos um arquivo XML a validar.\n");
}

// Without --esquemas an installed program uses the folder installed beside it.
TEST_F(ValidarCommandTest, InstalledProgramFindsTheSchemasBesideIt)
{
    namespace fs = std::filesystem;
    const fs::path prefix = SigningTestSupport::tempFolder();
    fs::create_directories(prefix / "bin");
    const fs::path schemas = prefix / "share" / "kalvo" / "schemas" / "reinf" / "v2_01_02";
    fs::create_directories(schemas);
    // The batch schema is left out on purpose: the batch run below can then fail only if the
    // program looks in this folder and not in the source tree.
    for (const char* f : {"evtInfoContribuinte-v2_01_02.xsd", "xmldsig-core-schema.xsd"})
        fs::copy_file(SigningTestSupport::schemaFile(std::string("v2_01_02/") + f), schemas / f);
    // The program is copied because the default folder is found from where the running executable
    // sits.
    fs::copy_file(KALVO_TEST_REINF_EXE, prefix / "bin" / "kalvo-reinf");

    const std::string exe = (prefix / "bin" / "kalvo-reinf").string();
    auto valid = SigningTestSupport::run({exe, "validar", file("valid")});
    EXPECT_EQ(valid.status, 0) << valid.output;
    auto batch = SigningTestSupport::run({exe, "validar", file("batch")});
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.output.find("Nenhum esquema da pasta " + (prefix / "share" / "kalvo" / "schemas" / "reinf").string()),
              std::string::npos)
        << batch.output;
}

}  // namespace
}  // namespace kalvo::reinf
