#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvo::db {

// A statement with named parameters (":codigo_empresa", ":1"), parsed once. The same name used several
// times is one parameter. "::" casts, ":=" assignments, text in single quotes, quoted identifiers,
// dollar-quoted bodies ($$...$$, $tag$...$tag$) and comments (-- and /* */) are left untouched.
// Parameter names are matched without regard to case; `names()` keeps the spelling of the first occurrence.
class NamedSql {
public:
    enum class Style { QuestionNumber /* ?1, ?2 (SQLite) */, DollarNumber /* $1, $2 (PostgreSQL) */ };

    NamedSql() = default;
    NamedSql(const std::string& text, Style style);

    const std::string& text() const { return text_; }
    // The statement with every parameter replaced by its positional placeholder (1-based, in the order of
    // first occurrence).
    const std::string& native() const { return native_; }
    // Unique parameter names in order of first occurrence; position i is placeholder i+1.
    const std::vector<std::string>& names() const { return names_; }
    // Index into names() of a parameter, or -1.
    int indexOf(std::string_view name) const;

    // Whether two names (of parameters, or of fields) are the same without regard to case: ASCII letters
    // compare as strcasecmp compares them, any other byte exactly.
    static bool sameName(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z'))
                return false;
        }
        return true;
    }

private:
    std::string text_;
    std::string native_;
    std::vector<std::string> names_;
};

} // namespace kalvo::db
