/*
 * Turns the text of a webservice answer into a libxml2 tree and offers lookups on it by local
 * element name. The constructor strips what may stand only at the start of an XML text, wraps the
 * rest in a private root, parses it and checks that the top level is made of elements. Readers
 * then start at root() and walk down with the static lookups, which return node pointers into the
 * tree owned by doc_. The conversions work on the strings read that way and throw with the tag's
 * name when a value does not fit.
 */
#include "reinf/documents/RetornoXml.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <stdexcept>


namespace kalvo::reinf {

namespace {

const char* const kWrapper = "kalvoRetorno";

// XML allows a declaration only at the very start of a document, so one left in place would be an
// error inside the wrapper element. A byte order mark and blanks before it are skipped too, and
// are dropped even when no declaration follows.
std::string stripDeclaration(const std::string& text)
{
    std::size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (text.compare(pos, 5, "<?xml") == 0) {
        const auto end = text.find("?>", pos);
        if (end == std::string::npos)
            throw std::runtime_error("Resposta do webservice inválida: declaração XML incompleta.");
        pos = end + 2;
    }
    return text.substr(pos);
}

// ISO 8601 as the service writes it, with blanks around: YYYY-MM-DD[Thh:mm[:ss[.f{1,9}]]][Z|±hh:mm].
// Read by hand, in one pass: a long value costs time in proportion, never depth of stack.
bool dataHoraIso(const std::string& v)
{
    std::size_t i = 0, e = v.size();
    while (i < e && std::isspace(static_cast<unsigned char>(v[i])))
        ++i;
    while (e > i && std::isspace(static_cast<unsigned char>(v[e - 1])))
        --e;
    // Advances i past the digits it accepts, also when it then fails, so a caller must give up on
    // false. sinal moves only on a match, which lets the optional parts be tried one after
    // another.
    const auto digitos = [&](std::size_t n) {
        for (; n > 0; --n, ++i)
            if (i >= e || !std::isdigit(static_cast<unsigned char>(v[i])))
                return false;
        return true;
    };
    const auto sinal = [&](char c) {
        if (i >= e || v[i] != c)
            return false;
        ++i;
        return true;
    };
    if (!(digitos(4) && sinal('-') && digitos(2) && sinal('-') && digitos(2)))
        return false;
    if (sinal('T')) {
        if (!(digitos(2) && sinal(':') && digitos(2)))
            return false;
        if (sinal(':')) {
            if (!digitos(2))
                return false;
            if (sinal('.')) {
                // At most nine digits are taken. With ten, the last one stays unread, matches no
                // zone sign and makes the final i == e fail.
                std::size_t fracao = 0;
                while (fracao < 9 && i < e && std::isdigit(static_cast<unsigned char>(v[i])))
                    ++fracao, ++i;
                if (fracao == 0)
                    return false;
            }
        }
    }
    // The zone is optional: with no Z, + or - nothing is consumed and the value may end here.
    // After a sign, the full hh:mm is required.
    if (!sinal('Z') && (sinal('+') || sinal('-')) && !(digitos(2) && sinal(':') && digitos(2)))
        return false;
    // Anything left over refuses the value. Digit counts and separators are what is checked, not
    // calendar ranges.
    return i == e;
}

// A value as quoted in a message: a hostile answer's long value is cut, not copied whole.
std::string citado(const std::string& value)
{
    const std::size_t limite = 80;
    if (value.size() <= limite)
        return "\"" + value + "\"";
    // value[corte] is the first byte left out, and it exists because the value is longer than the
    // limit. If a two-byte character fills bytes 79 and 80, byte 80 is a continuation byte, so
    // corte drops to 79 and the whole character is left out.
    std::size_t corte = limite;
    while (corte > 0 && (static_cast<unsigned char>(value[corte]) & 0xC0) == 0x80)
        --corte;  // not inside a UTF-8 character
    return "\"" + value.substr(0, corte) + "\"... (" + std::to_string(value.size()) + " bytes)";
}

// libxml2 keeps the prefix apart from the name, in the node's ns, so comparing the name alone is
// what makes prefixes and namespaces irrelevant to every lookup here.
bool named(const xmlNode* n, const char* name)
{
    return n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

}  // namespace

RetornoXml::RetornoXml(const std::string& text)
{
    doc_ = XmlInput::parse(std::string("<") + kWrapper + ">" + stripDeclaration(text) + "</" + kWrapper + ">",
                           "resposta do webservice");
    // A document is elements: text outside of them, or no element at all, is not an answer.
    bool elemento = false;
    // Only the wrapper's direct children are examined. Blanks, comments and processing
    // instructions are accepted between elements but do not count as content.
    for (const xmlNode* c = root()->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            elemento = true;
        else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || c->type == XML_ENTITY_REF_NODE) {
            for (const xmlChar* t = c->content; t && *t; ++t)
                if (!std::isspace(*t))
                    throw std::runtime_error("XML malformado em resposta do webservice (texto fora de um elemento).");
            // A reference counts as text even when its content is null or blank, cases the loop
            // above lets through.
            if (c->type == XML_ENTITY_REF_NODE)
                throw std::runtime_error("XML malformado em resposta do webservice (texto fora de um elemento).");
        }
    }
    if (!elemento)
        throw std::runtime_error("Resposta do webservice vazia: nenhum elemento XML encontrado.");
}

xmlNode* RetornoXml::root() const
{
    return xmlDocGetRootElement(doc_.get());
}

// Depth-first: a child's whole subtree is searched before its next sibling, so a deep match in an
// earlier branch wins over a shallow one in a later branch. The parent itself is not tested.
xmlNode* RetornoXml::find(const xmlNode* parent, const char* name)
{
    if (!parent)
        return nullptr;
    for (xmlNode* c = parent->children; c; c = c->next) {
        if (named(c, name))
            return c;
        if (c->type == XML_ELEMENT_NODE)
            if (xmlNode* found = find(c, name))
                return found;
    }
    return nullptr;
}

std::vector<xmlNode*> RetornoXml::children(const xmlNode* parent, const char* name)
{
    std::vector<xmlNode*> out;
    if (parent)
        for (xmlNode* c = parent->children; c; c = c->next)
            if (named(c, name))
                out.push_back(c);
    return out;
}

// A match is taken whole: one with the same name nested inside it is not listed, and has to be
// looked up from the match itself.
std::vector<xmlNode*> RetornoXml::findAll(const xmlNode* parent, const char* name)
{
    std::vector<xmlNode*> out;
    if (!parent)
        return out;
    for (xmlNode* c = parent->children; c; c = c->next) {
        if (named(c, name)) {
            out.push_back(c);
        } else if (c->type == XML_ELEMENT_NODE) {
            auto inner = findAll(c, name);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

// Joins the text of all descendants, not just the node's own. libxml2 hands over an allocated
// copy, which is freed once it is in the string.
std::string RetornoXml::content(const xmlNode* node)
{
    if (!node)
        return {};
    xmlChar* c = xmlNodeGetContent(node);
    std::string out = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return out;
}

// An absent element and an empty one both give an empty string; use find() where the difference
// matters.
std::string RetornoXml::text(const xmlNode* parent, const char* name)
{
    return content(find(parent, name));
}

std::string RetornoXml::idAttribute(const xmlNode* node)
{
    if (!node)
        return {};
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        const char* n = reinterpret_cast<const char*>(a->name);
        // The tests run left to right and stop at the terminator, so a one-letter name is not read
        // past its end. The first matching attribute in document order wins.
        if ((n[0] == 'i' || n[0] == 'I') && (n[1] == 'd' || n[1] == 'D') && n[2] == '\0') {
            xmlChar* v = xmlNodeListGetString(node->doc, a->children, 1);
            std::string out = v ? reinterpret_cast<const char*>(v) : "";
            xmlFree(v);
            return out;
        }
    }
    return {};
}

std::string RetornoXml::innerXml(const xmlNode* node)
{
    std::string out;
    if (!node)
        return out;
    struct BufFree {
        void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
    };
    std::unique_ptr<xmlBuffer, BufFree> buf(xmlBufferCreate());
    for (xmlNode* c = node->children; c; c = c->next) {
        // xmlNodeDump appends, so without emptying the buffer each child would be written again
        // along with the next ones.
        xmlBufferEmpty(buf.get());
        if (xmlNodeDump(buf.get(), node->doc, c, 0, 0) >= 0)
            out.append(reinterpret_cast<const char*>(xmlBufferContent(buf.get())),
                       static_cast<std::size_t>(xmlBufferLength(buf.get())));
    }
    return out;
}

int RetornoXml::toInt(const std::string& value, const char* tag)
{
    std::size_t b = 0, e = value.size();
    while (b < e && std::isspace(static_cast<unsigned char>(value[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(value[e - 1])))
        --e;
    // A blank value, which is also what text() gives for an absent element, reads as zero and not
    // as an error.
    if (b == e)
        return 0;
    int out = 0;
    // from_chars skips no blanks and takes no plus sign, hence the trimming above. "12a" stops
    // before the end and a number too large for int sets ec; both are refused.
    const auto [p, ec] = std::from_chars(value.data() + b, value.data() + e, out);
    if (ec != std::errc() || p != value.data() + e)
        throw std::runtime_error(std::string("Resposta do webservice inválida: valor numérico inválido em ") + tag +
                                 ": " + citado(value) + ".");
    return out;
}

// Empty passes, so an optional date needs no test by the caller. The result is the argument
// itself, blanks included, and must not outlive it.
const std::string& RetornoXml::checkDateTime(const std::string& value, const char* tag)
{
    if (!value.empty() && !dataHoraIso(value))
        throw std::runtime_error(std::string("Resposta do webservice inválida: data e hora inválida em ") + tag +
                                 ": " + citado(value) + ".");
    return value;
}

}  // namespace kalvo::reinf
