#pragma once
#include <string>
#include <string_view>

namespace kalvo::reinf {

// Small text helpers for XML written and read as text by the batch and web-service code.
class XmlTexto {
public:
    // Escapes &, <, >, " and ' for element content and attribute values.
    static std::string escapar(std::string_view text);
    // Drops a leading BOM, whitespace and XML declaration.
    static std::string semDeclaracao(const std::string& text);
    // The content (between the start and end tags) of the first element named `tag` (any prefix) in `text`;
    // `found` tells whether the element was there. The last matching end tag closes it.
    static std::string conteudo(const std::string& text, const std::string& tag, bool* found = nullptr);
    static std::string trim(std::string_view text);
};

}  // namespace kalvo::reinf
