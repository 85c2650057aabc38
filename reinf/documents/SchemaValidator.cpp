/*
 * Validates documents with libxml2 against XSD files that are compiled once and shared. Both
 * validate() forms obtain the schema from compiledSchema(), which looks first for the path as
 * given, then for its canonical form, and compiles only when both fail. The cache's mutex guards
 * the two maps, while validation itself runs outside it with a context of its own. Parser and
 * validator errors both arrive through collect().
 */
#include "reinf/documents/SchemaValidator.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <libxml/parser.h>

#include "reinf/documents/XmlInput.h"

namespace kalvo::reinf {

namespace {

namespace fs = std::filesystem;

// The deleters let unique_ptr free the libxml2 objects on every way out, including the throws in
// compiledSchema().
struct SchemaDeleter {
    void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};
struct ParserCtxtDeleter {
    void operator()(xmlSchemaParserCtxt* c) const { xmlSchemaFreeParserCtxt(c); }
};
struct XmlParserCtxtDeleter {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
struct ValidCtxtDeleter {
    void operator()(xmlSchemaValidCtxt* c) const { xmlSchemaFreeValidCtxt(c); }
};

// The compiled schema may point into its source document (annotations), so both are kept.
struct CompiledSchema {
    // Members are destroyed in reverse order, so the schema goes before the document it may point
    // into. Keep source declared first.
    XmlDocPtr source;
    std::unique_ptr<xmlSchema, SchemaDeleter> schema;
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, CompiledSchema> schemas;        // by canonical path
    // Borrowed pointers, owned by the entries of schemas: removing an entry there would leave
    // these dangling, as well as those already handed to callers.
    std::map<std::string, xmlSchemaPtr> byGivenPath;      // the paths callers used, found without the filesystem
};

Cache& cache()
{
    static Cache* instance = new Cache();  // lives until the process ends, as the schemas do
    return *instance;
}

std::string trimmed(const char* message)
{
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// libxml2 calls this once per error, with the vector passed as user data. After 200 lines the rest
// are dropped, which bounds the result for a document with errors throughout. An error without a
// line number gets no "linha" prefix.
void collect(void* userData, xmlErrorPtr error)
{
    auto* lines = static_cast<std::vector<std::string>*>(userData);
    if (!error || lines->size() >= 200)
        return;
    std::string line = trimmed(error->message);
    if (error->line > 0)
        line = "linha " + std::to_string(error->line) + ": " + line;
    lines->push_back(line);
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += "\n" + l;
    return out;
}

}  // namespace

xmlSchemaPtr SchemaValidator::compiledSchema(const std::string& xsdPath)
{
    Cache& c = cache();
    {
        // Every document of a send asks for its schema: a path already seen costs no filesystem call.
        std::lock_guard lock(c.mutex);
        if (auto seen = c.byGivenPath.find(xsdPath); seen != c.byGivenPath.end())
            return seen->second;
    }
    fs::path path(xsdPath);
    std::error_code ec;
    // A bare file name has an empty parent path, which stands for the current folder.
    if (!fs::is_directory(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec))
        throw std::runtime_error("Pasta de esquemas não encontrada: " + path.parent_path().string());
    if (!fs::is_regular_file(path, ec))
        throw std::runtime_error("Arquivo de esquema não encontrado: " + xsdPath);
    // Different spellings of one file, such as "a/../x.xsd" and "x.xsd", normally reduce to the
    // same key and so share one compiled schema.
    std::string key = fs::weakly_canonical(path, ec).string();
    if (ec)
        key = fs::absolute(path).string();

    // The lock was released during the file checks, so another thread may have compiled this
    // schema meanwhile; hence the second lookup. It is now held through the compilation, so two
    // threads cannot compile the same file, though other callers wait.
    std::lock_guard lock(c.mutex);
    auto found = c.schemas.find(key);
    if (found != c.schemas.end()) {
        // Records this spelling as well, so its next use is answered by the first lookup without
        // touching the disk.
        c.byGivenPath.emplace(xsdPath, found->second.schema.get());
        return found->second.schema.get();
    }

    // The schema file is read like any outside XML, so its own syntax errors land in the message.
    std::unique_ptr<xmlParserCtxt, XmlParserCtxtDeleter> reader(xmlNewParserCtxt());
    XmlDocPtr source(reader ? xmlCtxtReadFile(reader.get(), key.c_str(), nullptr, XmlInput::parseOptions()) : nullptr);
    if (!source) {
        const xmlError* err = reader ? xmlCtxtGetLastError(reader.get()) : nullptr;
        std::string detail = err ? trimmed(err->message) : std::string();
        if (err && err->line > 0)
            detail = "linha " + std::to_string(err->line) + ": " + detail;
        throw std::runtime_error("O arquivo de esquema não pôde ser compilado: " + xsdPath +
                                 (detail.empty() ? std::string() : "\n" + detail));
    }
    std::vector<std::string> errors;
    std::unique_ptr<xmlSchemaParserCtxt, ParserCtxtDeleter> parser(xmlSchemaNewDocParserCtxt(source.get()));
    if (!parser)
        throw std::runtime_error("Não foi possível ler o arquivo de esquema: " + xsdPath);
    xmlSchemaSetParserStructuredErrors(parser.get(), collect, &errors);
    std::unique_ptr<xmlSchema, SchemaDeleter> schema(xmlSchemaParse(parser.get()));
    if (!schema)
        throw std::runtime_error("O arquivo de esquema não pôde ser compilado: " + xsdPath + joined(errors));
    // Taken before the unique_ptr is moved from. The move changes the owner, not the address, so
    // the pointer stays good once the cache holds the schema.
    xmlSchemaPtr result = schema.get();
    c.schemas.emplace(key, CompiledSchema{std::move(source), std::move(schema)});
    c.byGivenPath.emplace(xsdPath, result);
    return result;
}

std::size_t SchemaValidator::compiledCount()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.schemas.size();
}

std::vector<std::string> SchemaValidator::validate(const std::string& xml, const std::string& xsdPath)
{
    // The result is not needed here; the call is made for its exceptions, which would otherwise
    // come only after the document had been parsed. The second call, in the other overload, finds
    // the path in the cache.
    compiledSchema(xsdPath);  // a missing or broken schema is reported before the document
    XmlDocPtr doc;
    try {
        doc = XmlInput::parse(xml);
    } catch (const std::exception& e) {
        return {e.what()};
    }
    return validate(doc.get(), xsdPath);
}

std::vector<std::string> SchemaValidator::validate(xmlDoc* doc, const std::string& xsdPath)
{
    xmlSchemaPtr schema = compiledSchema(xsdPath);
    std::vector<std::string> errors;
    // The compiled schema is shared between threads, but a validation context carries the state of
    // one run and is created for each call.
    std::unique_ptr<xmlSchemaValidCtxt, ValidCtxtDeleter> ctxt(xmlSchemaNewValidCtxt(schema));
    if (!ctxt)
        throw std::runtime_error("Memória insuficiente para validar com o esquema " + xsdPath);
    xmlSchemaSetValidStructuredErrors(ctxt.get(), collect, &errors);
    int rc = xmlSchemaValidateDoc(ctxt.get(), doc);
    // Callers take an empty list as valid, so a nonzero result for which no error was reported
    // must still add a line.
    if (rc != 0 && errors.empty())
        errors.push_back("O documento não pôde ser validado com o esquema " + xsdPath);
    return errors;
}

}  // namespace kalvo::reinf
