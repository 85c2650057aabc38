// "kalvo-reinf validar": checks EFD-Reinf XML files against the schema of their namespace and
// verifies the signatures they hold, naming each signer.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "reinf/documents/AcsConfiaveis.h"
#include "reinf/documents/AssinanteDocumento.h"
#include "reinf/documents/ReinfNamespaces.h"
#include "reinf/documents/SchemaCatalog.h"
#include "reinf/documents/SchemaValidator.h"
#include "reinf/documents/SignatureVerifier.h"
#include "reinf/documents/XmlInput.h"
#include "tools/kalvo-reinf/ArquivoDeEntrada.h"
#include "tools/kalvo-reinf/CommandLine.h"
#include "tools/kalvo-reinf/CommandRegistry.h"
#include "tools/kalvo-reinf/TextoJson.h"

namespace {

using kalvo::cli::textoJson;

namespace fs = std::filesystem;
using namespace kalvo::reinf;

// checkFile fills one of these per file, and the printers and the exit status only read it.
// schemaValid starts false, so a file that cannot be parsed counts as invalid without further
// marking.
struct FileReport {
    std::string file;
    std::string schema;  // file name of the schema used, when one was found
    bool schemaValid = false;
    std::vector<std::string> errors;
    SignatureCheck signature;
    std::vector<AssinanteDocumento> signers;  // the distinct signers of the valid signatures, in order
    std::vector<std::string> warnings;        // signers that may not be the taxpayer

    // An absent signature does not fail a file: an unsigned document that fits its schema is
    // valid, while a signature that was found and rejected makes it invalid.
    bool valid() const { return schemaValid && signature.status != SignatureStatus::Invalid; }
};

// --esquemas, else the folder installed beside the program, else the folder of the build.
std::string schemaFolder(const kalvo::cli::CommandLine& args)
{
    if (auto v = args.value("esquemas"))
        return *v;
    // The calls that take ec report failure through it instead of throwing, so an unreadable link
    // or a missing folder just leads on to the build's folder.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A program at /opt/kalvo/bin/kalvo-reinf looks in
        // /opt/kalvo/bin/../share/kalvo/schemas/reinf, which weakly_canonical shortens to
        // /opt/kalvo/share/kalvo/schemas/reinf.
        fs::path installed = exe.parent_path() / ".." / "share" / "kalvo" / "schemas" / "reinf";
        if (fs::is_directory(installed, ec))
            return fs::weakly_canonical(installed, ec).string();
    }
    return KALVO_DEFAULT_SCHEMA_DIR;
}

// The element itself must not be null. One without a namespace gives an empty string, which
// validateAgainstItsSchema reports with its own message.
std::string namespaceOf(const xmlNode* element)
{
    return element->ns && element->ns->href ? reinterpret_cast<const char*>(element->ns->href) : "";
}

// Validates `doc` against the schema of its root's namespace; `label` prefixes the errors of a
// document carried inside another one.
bool validateAgainstItsSchema(xmlDoc* doc, const SchemaCatalog& catalog, const std::string& label,
                              FileReport& report)
{
    const std::string ns = namespaceOf(xmlDocGetRootElement(doc));
    auto xsd = catalog.fileForNamespace(ns);
    if (!xsd) {
        report.errors.push_back(label + (ns.empty() ? "O documento não declara namespace; nenhum esquema corresponde a ele"
                                                    : "Nenhum esquema da pasta " + catalog.root() +
                                                          " corresponde ao namespace " + ns));
        return false;
    }
    // Only the outer document comes with an empty label, so the documents inside it do not replace
    // the schema name shown for the file.
    if (label.empty())
        report.schema = fs::path(*xsd).filename().string();
    try {
        auto errors = SchemaValidator::validate(doc, *xsd);
        for (const auto& e : errors)
            report.errors.push_back(label + e);
        return errors.empty();
    } catch (const std::exception& e) {
        // A validator that throws is recorded as an error of this document, so the remaining
        // documents and files are still checked.
        report.errors.push_back(label + e.what());
        return false;
    }
}

// The EFD-Reinf documents carried inside this one (the events of a batch, the returns of a batch
// answer): elements named Reinf below the root.
void findNested(xmlNode* node, std::vector<xmlNode*>& out)
{
    // Siblings are walked by the loop and children by recursion, so the results come in document
    // order and the call depth follows the nesting of the XML, not its length.
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        // The rfind at position 0 tests for a prefix: any namespace that begins with the common
        // base counts, whatever event or version follows it.
        if (std::string(reinterpret_cast<const char*>(node->name)) == "Reinf" &&
            namespaceOf(node).rfind(ReinfNamespaces::base, 0) == 0) {
            out.push_back(node);
            // The search does not enter a document it has found, so a Reinf element deeper inside
            // that one gets no entry of its own.
            continue;
        }
        findNested(node->children, out);
    }
}

// The documents the tax authority signs (its answers): their signer is never the taxpayer.
bool signedByTheAuthority(const VerifiedSignature& s)
{
    static const std::set<std::string> answers{"evtTotal", "evtTotalContrib", "evtRet", "evtRetCons"};
    return answers.count(s.element) > 0;
}

// Who signed, once each, and a warning for every taxpayer's event whose signer's CNPJ root is not the
// taxpayer's (a proxy may sign, so this is no error).
void describeSigners(FileReport& report)
{
    // Warnings are made unique by their text and signers by equality, both keeping the order of
    // first appearance. A batch signed by A, B and A lists A, B.
    std::set<std::string> seen;
    for (const auto& s : report.signature.verified) {
        if (std::find(report.signers.begin(), report.signers.end(), s.signer) == report.signers.end())
            report.signers.push_back(s.signer);
        // This test comes after the signer is recorded, so the authority still appears among the
        // signers but is never compared with the taxpayer.
        if (signedByTheAuthority(s))
            continue;
        // An empty text means there is no divergence to report.
        const std::string warning = s.signer.divergenciaDoContribuinte(s.taxpayerType, s.taxpayer);
        if (!warning.empty() && seen.insert(warning).second)
            report.warnings.push_back(warning);
    }
}

// Parsing, schema and signature failures end up in the report instead of escaping, so one bad file
// does not keep the others from being checked.
FileReport checkFile(const std::string& path, const SchemaCatalog& catalog, const SignatureVerifier& verifier)
{
    FileReport report;
    report.file = path;
    XmlDocPtr doc;
    try {
        doc = XmlInput::parse(kalvo::cli::ArquivoDeEntrada::ler(path), path);
    } catch (const std::exception& e) {
        report.errors.push_back(e.what());
        return report;
    }
    // Validation first: it registers the ids the schema types as such, which the verifier then reuses.
    report.schemaValid = validateAgainstItsSchema(doc.get(), catalog, "", report);
    std::vector<xmlNode*> nested;
    // Starting at the root's children keeps the root, already validated above, out of the nested
    // list.
    findNested(xmlDocGetRootElement(doc.get())->children, nested);
    for (std::size_t i = 0; i < nested.size(); ++i) {
        // The schema is chosen by a document's root, so each nested element is copied into a
        // document where it is the root. The verifier below still receives the original.
        XmlDocPtr inner = XmlInput::copyElement(nested[i]);
        const std::string label = "documento interno " + std::to_string(i + 1) + ": ";
        // A nested document can only turn the result to false; a good one never restores a file
        // whose outer document failed.
        if (!validateAgainstItsSchema(inner.get(), catalog, label, report))
            report.schemaValid = false;
    }
    try {
        report.signature = verifier.verify(doc.get());
        describeSigners(report);
    } catch (const std::exception& e) {
        // An exception from the verifier or from describeSigners counts as an invalid signature,
        // so valid() cannot return true for a file whose check was cut short.
        report.signature.status = SignatureStatus::Invalid;
        report.signature.detail = e.what();
    }
    return report;
}

// These unaccented words are values of the JSON output and are listed in the usage text, so
// scripts may depend on them. Absent leaves the switch for the final return, which also serves any
// value outside the cases.
const char* signatureWord(SignatureStatus status)
{
    switch (status) {
    case SignatureStatus::Valid:
        return "valida";
    case SignatureStatus::Invalid:
        return "invalida";
    case SignatureStatus::Absent:
        break;
    }
    return "ausente";
}

// Works on its own copy and replaces character by character, so "\r\n" becomes two spaces. The
// text output relies on it to keep one line per file.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// "SUBJECT (CNPJ 12.345.678/0001-95, validade 01/01/2025 a 01/01/2026, cadeia: não avaliada)"
std::string signerText(const AssinanteDocumento& s)
{
    return oneLine(s.titular()) + " (CNPJ " + s.cnpjLegivel() + ", validade " +
           AssinanteDocumento::data(s.validoDesde()) + " a " + AssinanteDocumento::data(s.validoAte()) +
           ", cadeia: " + s.cadeia() + ")";
}

// "; assinante: ..." (or "; assinantes: A | B") and "; aviso: ..." for each warning; empty when no
// signature verified.
std::string signersText(const FileReport& r)
{
    std::string out;
    for (std::size_t i = 0; i < r.signers.size(); ++i)
        out += (i ? " | " : (r.signers.size() == 1 ? "; assinante: " : "; assinantes: ")) + signerText(r.signers[i]);
    for (const auto& w : r.warnings)
        out += "; aviso: " + w;
    return out;
}

void printText(const FileReport& r)
{
    // "assinatura válida", "2 assinaturas válidas", or why one is not valid
    std::string signature =
        r.signature.status == SignatureStatus::Absent ? "sem assinatura" : oneLine(r.signature.detail);
    // The schema name is printed only here, where it must have been found: schemaValid cannot be
    // true without it.
    if (r.valid()) {
        std::cout << r.file << ": válido (esquema " << r.schema << "; " << signature << ")" << signersText(r) << "\n";
        return;
    }
    std::string errors;
    for (const auto& e : r.errors)
        errors += (errors.empty() ? "" : " | ") + oneLine(e);
    // A file can be invalid with no errors listed when only its signature failed. The line then
    // says "esquema válido", followed by the signature's detail.
    std::cout << r.file << ": inválido - " << (errors.empty() ? std::string("esquema válido") : errors) << "; "
              << signature << signersText(r) << "\n";
}

void printJson(const std::vector<FileReport>& reports)
{
    std::cout << "[";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const auto& r = reports[i];
        // The separator precedes each object: a line break before the first, a comma and a line
        // break before the others, so no comma trails the last one. Here "esquema" is a boolean,
        // not the schema's name.
        std::cout << (i ? ",\n " : "\n ") << "{\"arquivo\": " << textoJson(r.file)
                  << ", \"esquema\": " << (r.schemaValid ? "true" : "false") << ", \"erros\": [";
        // The signature's reason is added to a copy, since the report is read-only here. "esquema"
        // can therefore be true while "erros" is not empty.
        std::vector<std::string> errors = r.errors;
        if (r.signature.status == SignatureStatus::Invalid)
            errors.push_back(r.signature.detail);
        for (std::size_t j = 0; j < errors.size(); ++j)
            std::cout << (j ? ", " : "") << textoJson(errors[j]);
        std::cout << "], \"assinantes\": [";
        for (std::size_t j = 0; j < r.signers.size(); ++j)
            std::cout << (j ? ", " : "") << textoJson(signerText(r.signers[j]));
        std::cout << "], \"avisos\": [";
        for (std::size_t j = 0; j < r.warnings.size(); ++j)
            std::cout << (j ? ", " : "") << textoJson(r.warnings[j]);
        // The word needs no textoJson because signatureWord returns only fixed plain ASCII words.
        std::cout << "], \"assinatura\": \"" << signatureWord(r.signature.status) << "\"}";
    }
    std::cout << "\n]\n";
}

int validar(kalvo::cli::CommandLine& args)
{
    args.rejectUnknown({"json", "esquemas", "ac"});
    if (args.positional().empty())
        throw std::runtime_error("Informe ao menos um arquivo XML a validar.");
    SchemaCatalog catalog(schemaFolder(args));
    const auto ac = args.value("ac");
    // The PEM file is read once, before any document. If that fails, the exception ends the
    // command with no report printed.
    const SignatureVerifier verifier =
        ac ? SignatureVerifier(AcsConfiaveis::lerPem(kalvo::cli::ArquivoDeEntrada::ler(*ac), *ac)) : SignatureVerifier();
    // All files are checked before anything is printed, and the reports keep the order of the
    // arguments.
    std::vector<FileReport> reports;
    for (const auto& file : args.positional())
        reports.push_back(checkFile(file, catalog, verifier));
    if (args.has("json"))
        printJson(reports);
    else
        for (const auto& r : reports)
            printText(r);
    // The status is decided after every report is out, so one invalid file gives 1 without hiding
    // the results of the rest.
    for (const auto& r : reports)
        if (!r.valid())
            return 1;
    return 0;
}

// "json" is a flag and so is not among the options with a value. "db" is missing too, which makes
// main refuse a --db given before this command.
const kalvo::cli::CommandRegistry::Registration reg{
    "validar", "valida arquivos XML do EFD-Reinf (esquema e assinatura)",
    "Uso: kalvo-reinf validar ARQUIVO... [--json] [--esquemas PASTA] [--ac PEM]\n\n"
    "Valida cada arquivo XML do EFD-Reinf (evento, lote ou documento de retorno) contra o esquema\n"
    "XSD do seu namespace, inclusive os documentos contidos em lotes e retornos, e confere as\n"
    "assinaturas digitais que ele contém. Só é aceita a assinatura que o manual do EFD-Reinf prevê:\n"
    "envelopada, RSA-SHA256, resumo SHA-256, transformações enveloped-signature e C14N, uma única\n"
    "referência ao Id do evento, uma só assinatura por documento assinado e nenhum outro elemento\n"
    "com o Id assinado; SHA-1, MD5, XPath e outras transformações são recusados.\n"
    "Para cada arquivo, uma linha: o veredito e, para as assinaturas válidas, o assinante (titular,\n"
    "CNPJ e validade do certificado) e a cadeia do certificado: \"verificada contra PEM\" com --ac,\n"
    "ou \"não avaliada\". Um aviso (não um erro) aponta o evento cujo assinante não tem a raiz do CNPJ\n"
    "do contribuinte (ideContri/nrInsc; um contribuinte CPF não é comparado), como quando assina um\n"
    "procurador.\n"
    "Sai com status 0 somente quando todos os arquivos são válidos.\n"
    "Cada arquivo deve ser um arquivo comum de até 64 MiB; dispositivos, FIFOs e pastas são recusados\n"
    "sem leitura.\n\n"
    "Opções:\n"
    "  --json            saída em JSON: um objeto por arquivo com \"arquivo\", \"esquema\", \"erros\",\n"
    "                    \"assinantes\" (cada um como na linha de texto), \"avisos\" e \"assinatura\"\n"
    "                    (\"valida\", \"invalida\" ou \"ausente\")\n"
    "  --esquemas PASTA  pasta dos esquemas XSD (padrão: a pasta instalada com o programa)\n"
    "  --ac PEM          arquivo PEM com os certificados das ACs confiáveis (um ou mais; cada um vale\n"
    "                    como âncora): o certificado de cada assinante deve ter cadeia válida até uma\n"
    "                    delas na data de hoje; vencido, autoassinado ou de outra AC torna a assinatura\n"
    "                    inválida. Sem --ac a cadeia e as datas não são avaliadas\n",
    validar,
    {"esquemas", "ac"}};

}  // namespace
