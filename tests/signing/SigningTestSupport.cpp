/*
 * Builds the sample XML documents of the signing tests and runs the outside programs that sign and
 * check them. The text builders return plain strings, which batch and batchAnswer nest inside one
 * another. Signing fills a signature template by way of temporary files: xmlsecSign writes the
 * template, starts xmlsec1 through run and reads the result back. Every process goes through run,
 * which returns the exit status and the combined output. Temporary folders are recorded in one
 * static list and removed when the process ends.
 */
#include "tests/signing/SigningTestSupport.h"

#include <array>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libxml/tree.h>

#include "reinf/documents/XmlInput.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn lets a child see
// variables that a test has set with setenv.
extern char** environ;

namespace kalvo::reinf::test {

// Gives an unsigned event on a single line. An empty verProc drops the whole element, not just its
// text, which yields a document that breaks the schema. The values are inserted without escaping,
// so they must not contain markup characters.
std::string SigningTestSupport::infoContri(const std::string& verProc, bool withDeclaration)
{
    std::string xml = withDeclaration ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" : "";
    xml += std::string("<Reinf xmlns=\"") + infoContriNs + "\"><evtInfoContri id=\"" + eventId + "\">"
           "<ideEvento><tpAmb>2</tpAmb><procEmi>1</procEmi>" +
           (verProc.empty() ? std::string() : "<verProc>" + verProc + "</verProc>") +
           "</ideEvento>"
           "<ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
           "<infoContri><inclusao><idePeriodo><iniValid>2024-03</iniValid></idePeriodo>"
           "<infoCadastro><classTrib>99</classTrib><indEscrituracao>1</indEscrituracao>"
           "<indDesoneracao>0</indDesoneracao><indAcordoIsenMulta>0</indAcordoIsenMulta>"
           "<contato><nmCtt>MARIA DA SILVA</nmCtt><cpfCtt>12345678909</cpfCtt></contato>"
           "</infoCadastro></inclusao></infoContri></evtInfoContri></Reinf>";
    return xml;
}

namespace {

// An XML declaration may stand only at the very start of a document, so it has to go before a
// document is nested in another. The rest is kept byte for byte, because a change to the signed
// part would break its signature.
std::string withoutDeclaration(const std::string& xml)
{
    if (xml.rfind("<?xml", 0) != 0)
        return xml;
    return xml.substr(xml.find("?>") + 2);
}

}  // namespace

// The evento element repeats the event's identifier in its own Id attribute, so the same value
// occurs twice in the batch and a verifier has to pick the right element.
std::string SigningTestSupport::batch(const std::string& signedEvent)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/envioLoteEventosAssincrono/v1_00_00\">"
                       "<envioLoteEventos><ideContribuinte><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContribuinte>"
                       "<eventos><evento Id=\"") +
           eventId + "\">" + withoutDeclaration(signedEvent) + "</evento></eventos></envioLoteEventos></Reinf>";
}

// The root declares the xsi prefix, which is in scope for the nested returns too. Inclusive
// canonicalization would carry it into a signed event, so a return signed on its own matches its
// digest only if it is canonicalized without the namespaces of this envelope.
std::string SigningTestSupport::batchAnswer(const std::vector<std::string>& signedReturns)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/retornoLoteEventosAssincrono/v1_00_00\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><retornoLoteEventosAssincrono>"
        "<ideContribuinte><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContribuinte>"
        "<status><cdResposta>2</cdResposta><descResposta>Lote processado com sucesso.</descResposta></status>"
        "<dadosRecepcaoLote><dhRecepcao>2024-03-05T14:07:10</dhRecepcao>"
        "<versaoAplicativoRecepcao>1.0</versaoAplicativoRecepcao><protocoloEnvio>2.202403.123</protocoloEnvio>"
        "</dadosRecepcaoLote><retornoEventos>";
    int n = 0;
    for (const auto& r : signedReturns)
        xml += "<evento Id=\"ID112345678000000202403051407090000" + std::to_string(++n) + "\"><retornoEvento>" +
               withoutDeclaration(r) + "</retornoEvento></evento>";
    return xml + "</retornoEventos></retornoLoteEventosAssincrono></Reinf>";
}

// The empty DigestValue, SignatureValue and X509Certificate elements are places for xmlsec1 to
// fill. The uri must include its leading #, as in #parte. The enveloped-signature transform leaves
// the signature itself out of the digest, and canonicalization then fixes the bytes that are
// hashed.
std::string SigningTestSupport::signatureTemplate(const std::string& uri)
{
    const std::string c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
           "<CanonicalizationMethod Algorithm=\"" + c14n + "\"/>"
           "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
           "<Reference URI=\"" + uri + "\"><Transforms>"
           "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
           "<Transform Algorithm=\"" + c14n + "\"/></Transforms>"
           "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue/></Reference>"
           "</SignedInfo><SignatureValue/><KeyInfo><X509Data><X509Certificate/></X509Data></KeyInfo></Signature>";
}

std::string SigningTestSupport::xmlsecSign(const std::string& templateXml, const std::string& pfx,
                                           const std::string& password, const std::string& idAttr,
                                           const std::string& element)
{
    const std::string folder = tempFolder();
    const std::string in = writeFile(folder, "modelo.xml", templateXml);
    const std::string out = folder + "/assinado.xml";
    // There is no DTD to say which attribute is an identifier, so --id-attr names the attribute
    // and its element. Without it xmlsec1 could not resolve a reference such as #parte.
    Run r = run({KALVO_TEST_XMLSEC1, "--sign", "--pkcs12", pfx, "--pwd", password, "--id-attr:" + idAttr, element,
                 "--output", out, in});
    if (r.status != 0)
        throw std::runtime_error("xmlsec1 --sign failed: " + r.output);
    return readFile(out);
}

std::string SigningTestSupport::authoritySignedReturn(const std::string& pfx, const std::string& password,
                                                      const std::string& idAttr)
{
    const std::string ns = "http://www.reinf.esocial.gov.br/schemas/evtTotal/v2_01_02";
    const std::string id = "ID1123456780000002024030514071000001";
    const std::string tmpl =
        "<Reinf xmlns=\"" + ns + "\"><evtTotal " + idAttr + "=\"" + id + "\">"
        "<ideEvento><perApur>2024-03</perApur></ideEvento>"
        "<ideContri><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideContri>"
        "<ideRecRetorno><ideStatus><cdRetorno>0</cdRetorno><descRetorno>SUCESSO</descRetorno></ideStatus></ideRecRetorno>"
        "<infoRecEv><nrRecArqBase>12345-00-1234-1234-12345</nrRecArqBase>"
        "<dhRecepcao>2024-03-05T14:07:10</dhRecepcao><dhProcess>2024-03-05T14:07:12</dhProcess>"
        "<tpEv>R-1000</tpEv><idEv>" + std::string(eventId) + "</idEv>"
        "<hash>ZmFrZS1oYXNoLWZvci10ZXN0cw==</hash></infoRecEv></evtTotal>" +
        signatureTemplate("#" + id) + "</Reinf>";
    return xmlsecSign(tmpl, pfx, password, idAttr, "evtTotal");
}

std::string SigningTestSupport::schemaDir()
{
    return KALVO_TEST_SCHEMA_DIR;
}

std::string SigningTestSupport::schemaFile(const std::string& relative)
{
    return schemaDir() + "/" + relative;
}

namespace {

// The temporary folders of the test process, removed when it ends.
struct TempFolders {
    std::vector<std::string> paths;
    ~TempFolders()
    {
        // Taking an error code keeps remove_all from throwing out of the destructor, and a folder
        // that cannot be removed does not stop the others.
        std::error_code ec;
        for (const auto& p : paths)
            std::filesystem::remove_all(p, ec);
    }
};

}  // namespace

std::string SigningTestSupport::tempFolder()
{
    // Created on the first call and destroyed at normal process exit, so the folders outlive the
    // test that asked for them.
    static TempFolders folders;
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvo-sign-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and pattern
    // holds the real path afterwards. The folder is recorded only once it exists.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    folders.paths.push_back(pattern);
    return pattern;
}

// Replaces a file of the same name. Binary mode keeps the bytes exactly as given, which matters
// for signed text.
std::string SigningTestSupport::writeFile(const std::string& folder, const std::string& name,
                                          const std::string& content)
{
    std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

// A file that cannot be opened gives an empty string, not an exception.
std::string SigningTestSupport::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts the program directly, without a shell, so arguments need no quoting. posix_spawn does not
// search PATH, so argv[0] has to be a usable path, and the list must not be empty.
SigningTestSupport::Run SigningTestSupport::run(const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error share one pipe, so messages arrive together in output
    // whichever stream the program uses.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    // posix_spawn wants pointers to non-const characters. They point into argv, which outlives the
    // call, and the list has to end with a null pointer.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to close its own writing end before it reads; while that stayed open, read
    // would wait for more data and never report the end.
    close(fds[1]);
    Run result;
    // The program was not started, so there is no child to wait for. The status keeps the initial
    // value from Run, and output names the program.
    if (rc != 0) {
        close(fds[0]);
        result.output = "cannot start " + argv[0];
        return result;
    }
    std::array<char, 4096> buf;
    ssize_t n;
    // The pipe is emptied before waiting. In the other order, a child with more output than the
    // pipe holds would block on writing while the parent waited for it to exit.
    while ((n = read(fds[0], buf.data(), buf.size())) > 0)
        result.output.append(buf.data(), static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1, so it cannot be taken for
    // success.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

SigningTestSupport::Run SigningTestSupport::xmlsecVerify(const std::string& file, const std::string& element,
                                                         const std::string& idAttr, const std::string& trustedPem)
{
    std::vector<std::string> argv{KALVO_TEST_XMLSEC1, "--verify", "--id-attr:" + idAttr, element,
                                  "--enabled-key-data", "x509"};
    // Without a trusted certificate, --insecure skips the check of the certificate chain and
    // leaves the signature check itself. With one, the signer's certificate must also lead to it.
    if (trustedPem.empty()) {
        argv.push_back("--insecure");
    } else {
        argv.push_back("--trusted-pem");
        argv.push_back(trustedPem);
    }
    argv.push_back(file);
    return run(argv);
}

std::vector<std::string> SigningTestSupport::elementTexts(const std::string& xml, const std::string& name)
{
    XmlDocPtr doc = XmlInput::parse(xml);
    std::vector<std::string> out;
    // Visits a node, then its children, then its next sibling, so texts come out in document
    // order. The comparison uses the local name, so a namespace prefix makes no difference. When a
    // match lies inside another, both are added, and the outer text includes the inner one.
    std::function<void(xmlNode*)> walk = [&](xmlNode* node) {
        for (; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name)) {
                // xmlNodeGetContent hands over a new buffer that the caller must free, so the text
                // is copied into the result first.
                xmlChar* text = xmlNodeGetContent(node);
                out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
                xmlFree(text);
            }
            walk(node->children);
        }
    };
    walk(xmlDocGetRootElement(doc.get()));
    return out;
}

// Changes the first occurrence only. In <a>0</a>, replacing 0 by 1 finds position 3 and joins <a>,
// 1 and </a>. Text that is not found throws, so a test cannot go on with a document it believes it
// has changed.
std::string SigningTestSupport::replaced(const std::string& xml, const std::string& from, const std::string& to)
{
    auto pos = xml.find(from);
    if (pos == std::string::npos)
        throw std::runtime_error("text to replace not found: " + from);
    return xml.substr(0, pos) + to + xml.substr(pos + from.size());
}

}  // namespace kalvo::reinf::test
