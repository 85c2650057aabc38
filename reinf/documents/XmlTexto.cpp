/*
 * Handles XML as plain strings, without building a tree: it escapes values to be written and cuts
 * an element's content out of received text. conteudo() relies on findTag() for both the start and
 * the end tag, matching the local name whatever its prefix. The functions keep no state and return
 * new strings.
 */
#include "reinf/documents/XmlTexto.h"

#include <cctype>

namespace kalvo::reinf {

std::string XmlTexto::escapar(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string XmlTexto::trim(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string XmlTexto::semDeclaracao(const std::string& text)
{
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (text.compare(pos, 5, "<?xml") == 0) {
        const auto end = text.find("?>", pos);
        // A declaration that is never closed is left in the text.
        if (end != std::string::npos) {
            pos = end + 2;
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
                ++pos;
        }
    }
    return text.substr(pos);
}

namespace {

bool nameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// Position of a tag named `tag` (optionally prefixed) starting at `from`; `closing` looks for "</".
// Returns npos when absent; `tagStart` is the position of '<'.
std::size_t findTag(const std::string& text, const std::string& tag, std::size_t from, bool closing)
{
    // Finds the name first and then looks backwards for what precedes it. In `<ns2:evt>` the name
    // is at 5, the walk over the prefix stops at 1, and 0 is returned.
    for (std::size_t p = text.find(tag, from); p != std::string::npos; p = text.find(tag, p + 1)) {
        const std::size_t after = p + tag.size();
        // The match is only the start of a longer name, such as `idade` when looking for `id`.
        if (after < text.size() && nameChar(text[after]))
            continue;
        std::size_t q = p;
        if (q > 0 && text[q - 1] == ':') {  // prefix
            --q;
            while (q > 0 && nameChar(text[q - 1]))
                --q;
        }
        if (closing) {
            if (q >= 2 && text[q - 1] == '/' && text[q - 2] == '<')
                return q - 2;
        } else if (q >= 1 && text[q - 1] == '<') {
            return q - 1;
        }
    }
    return std::string::npos;
}

}  // namespace

std::string XmlTexto::conteudo(const std::string& text, const std::string& tag, bool* found)
{
    if (found)
        *found = false;
    const std::size_t start = findTag(text, tag, 0, false);
    if (start == std::string::npos)
        return {};
    const std::size_t gt = text.find('>', start);
    if (gt == std::string::npos)
        return {};
    // A self-closing element counts as found, with empty content.
    if (text[gt - 1] == '/') {
        if (found)
            *found = true;
        return {};
    }
    std::size_t end = std::string::npos;
    // Goes on to the last end tag so that a nested element of the same name stays inside:
    // `<a><a>1</a></a>` gives `<a>1</a>`.
    for (std::size_t p = findTag(text, tag, gt, true); p != std::string::npos;) {
        end = p;
        const std::size_t fimTag = text.find('>', p);
        if (fimTag == std::string::npos)
            break;
        p = findTag(text, tag, fimTag, true);
    }
    // A start tag without its end tag is reported as not found.
    if (end == std::string::npos)
        return {};
    if (found)
        *found = true;
    return text.substr(gt + 1, end - gt - 1);
}

}  // namespace kalvo::reinf
