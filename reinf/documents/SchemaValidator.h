#pragma once
#include <string>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

namespace kalvo::reinf {

// Validation of documents against the EFD-Reinf XSD files.
// Compiled schemas are kept in a process-wide cache keyed by the schema file's canonical path
// (mutex-protected): each file is parsed and compiled once for the life of the process and then
// shared by every validation, on any thread (each validation uses its own validation context).
class SchemaValidator {
public:
    // Validates `xml` against the schema file `xsdPath`. Returns the validator's error lines
    // ("linha N: message"), empty when the document is valid; a text that is not well-formed XML
    // gives the parser's error as its single line. Throws std::runtime_error (Portuguese, naming the
    // file) when the schema file or its folder does not exist or the schema does not compile.
    static std::vector<std::string> validate(const std::string& xml, const std::string& xsdPath);
    // The same for a document already parsed (by XmlInput::parse).
    static std::vector<std::string> validate(xmlDoc* doc, const std::string& xsdPath);

    // The compiled schema of `xsdPath` from the cache, compiling it on first use. Owned by the
    // cache, valid until the process ends: a path once compiled is not looked up on disk again (a schema
    // folder does not change under a running process). Throws as validate().
    static xmlSchemaPtr compiledSchema(const std::string& xsdPath);
    // How many schema files have been compiled so far in this process.
    static std::size_t compiledCount();
};

}  // namespace kalvo::reinf
