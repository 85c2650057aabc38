#pragma once

#include <string>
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
    int indexOf(const std::string& name) const;

private:
    std::string text_;
    std::string native_;
    std::vector<std::string> names_;
};

} // namespace kalvo::db
