#pragma once
#include <memory>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "reinf/documents/XmlInput.h"

namespace kalvo::reinf {

// A parsed answer of the tax authority, read by element names (namespaces and prefixes ignored).
//
// The text is parsed as a fragment: an XML declaration at its start is dropped and the rest is placed
// inside a private root element, so an extracted content with several top-level elements reads too.
// Parsed by XmlInput (no network, no entity substitution, no DTD loading; a DOCTYPE is an error here).
// The constructor throws std::runtime_error with a Portuguese text when the text is not well-formed
// (truncated, garbage, ...), holds text outside of any element, or holds no element at all. The object owns its document; node pointers live as long as the object.
class RetornoXml {
public:
    explicit RetornoXml(const std::string& text);

    xmlNode* root() const;

    // First element named `name` below `parent` (any depth, document order), or nullptr.
    static xmlNode* find(const xmlNode* parent, const char* name);
    // Direct child elements named `name`, in order.
    static std::vector<xmlNode*> children(const xmlNode* parent, const char* name);
    // Elements named `name` below `parent`, in document order, not descending into a match.
    static std::vector<xmlNode*> findAll(const xmlNode* parent, const char* name);
    // Text content of the first element `name` below `parent`; empty when absent.
    static std::string text(const xmlNode* parent, const char* name);
    static std::string content(const xmlNode* node);
    // The attribute "id" of the element (any letter case: "Id", "id"); empty when absent.
    static std::string idAttribute(const xmlNode* node);
    // The serialised content of an element (its children), as text.
    static std::string innerXml(const xmlNode* node);

    // Conversions used by the readers; they throw the reader's Portuguese failure naming the tag.
    static int toInt(const std::string& value, const char* tag);
    static const std::string& checkDateTime(const std::string& value, const char* tag);

private:
    XmlDocPtr doc_;
};

}  // namespace kalvo::reinf
