#pragma once
#include <memory>
#include <string>

#include <libxml/tree.h>

namespace kalvo::reinf {

struct XmlDocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;

// Parsing of XML that comes from outside the process (documents to sign or validate, the tax
// authority's answers, files given on the command line).
// The parser never touches the network, never loads an external DTD and never substitutes
// entities: an external entity reference stays an unexpanded reference node, so no local file or
// URL can leak into the document. Whitespace is kept as it stands (signed content must not move).
class XmlInput {
public:
    // The libxml2 parser options used for every outside document.
    static int parseOptions();

    // Parses `xml` (with or without an XML declaration; UTF-8 when none is declared).
    // Returns the owned document; throws std::runtime_error with a Portuguese message naming
    // `sourceName` (a file name, or a description such as "retorno do lote") and the parser's
    // first error when the text is not well-formed XML.
    static XmlDocPtr parse(const std::string& xml, const std::string& sourceName = "documento XML");

    // A new document whose root is a deep copy of `element` (a document carried inside another:
    // an event in a batch, a return in a batch answer). Namespaces declared above `element` and
    // used inside it are declared on the new root. Throws std::runtime_error when out of memory.
    static XmlDocPtr copyElement(const xmlNode* element);
};

}  // namespace kalvo::reinf
