/*
 * Turns outside text into an owned libxml2 tree, or copies one element of a tree into a document
 * of its own. Both functions throw instead of returning null, so callers can use the result
 * directly. Smart pointers hold the parser context and the documents, which frees them on every
 * throwing path.
 */
#include "reinf/documents/XmlInput.h"

#include <limits>
#include <stdexcept>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace kalvo::reinf {

namespace {

struct ParserCtxtDeleter {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// Trims only the end, where libxml2 puts a newline, so the text fits inside parentheses. Breaks in
// the middle stay, and null gives an empty string.
std::string firstLine(const char* message)
{
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

// NOERROR/NOWARNING: diagnostics stay in the context's last error instead of going to stderr.
int XmlInput::parseOptions()
{
    // NOCDATA turns CDATA sections into ordinary text nodes.
    return XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
}

XmlDocPtr XmlInput::parse(const std::string& xml, const std::string& sourceName)
{
    std::unique_ptr<xmlParserCtxt, ParserCtxtDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw std::runtime_error("Memória insuficiente para ler " + sourceName);
    // libxml2 takes the length as an int; without this test a larger size would be narrowed to a
    // wrong length.
    if (xml.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("Documento XML grande demais: " + sourceName);
    XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                    parseOptions()));
    if (!doc || !ctxt->wellFormed) {
        // The error belongs to the context, so its text is copied into detail while ctxt is still
        // alive.
        const xmlError* err = xmlCtxtGetLastError(ctxt.get());
        std::string detail = err ? firstLine(err->message) : std::string("documento vazio");
        if (err && err->line > 0)
            detail = "linha " + std::to_string(err->line) + ": " + detail;
        throw std::runtime_error("XML malformado em " + sourceName + " (" + detail + ")");
    }
    if (!xmlDocGetRootElement(doc.get()))
        throw std::runtime_error("XML malformado em " + sourceName + " (documento sem elemento raiz)");
    return doc;
}

XmlDocPtr XmlInput::copyElement(const xmlNode* element)
{
    XmlDocPtr copy(xmlNewDoc(BAD_CAST "1.0"));
    // The 1 asks for a recursive copy. The cast only satisfies the C signature; the source element
    // is not changed.
    xmlNode* root = copy ? xmlDocCopyNode(const_cast<xmlNode*>(element), copy.get(), 1) : nullptr;
    if (!root)
        throw std::runtime_error("Memória insuficiente para separar o documento XML");
    xmlDocSetRootElement(copy.get(), root);
    return copy;
}

}  // namespace kalvo::reinf
