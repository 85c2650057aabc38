/*
 * Rewrites a statement with named parameters into one with numbered placeholders, in a single
 * left-to-right pass made by the constructor. Quoted text, comments, dollar-quoted bodies and
 * double colons are tested first and copied whole, so that a colon inside them is not taken for a
 * parameter. A name already met keeps the number of its first occurrence.
 */
#include "db/NamedSql.h"

#include <cctype>

namespace kalvo::db {

namespace {

// A digit may begin a name, so ":1" is a parameter; '$' and '#' may only continue one.
bool nameStart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; }

// If a dollar quote ("$$" or "$tag$") starts at i, returns its length, else 0.
std::size_t dollarTag(const std::string& s, std::size_t i)
{
    if (s[i] != '$')
        return 0;
    std::size_t j = i + 1;
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
        return 0; // $1 is a placeholder, not a quote
    while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
        ++j;
    if (j < s.size() && s[j] == '$')
        return j - i + 1;
    return 0;
}

} // namespace

NamedSql::NamedSql(const std::string& text, Style style) : text_(text)
{
    const std::string& s = text_;
    std::string& out = native_;
    out.reserve(s.size() + 8);
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto copyUntil = [&](std::size_t end) {
        out.append(s, i, end - i);
        i = end;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote does not close the text: 'it''s' is copied as one piece.
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            copyUntil(j < n ? j + 1 : n);
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            std::size_t j = s.find('\n', i);
            copyUntil(j == std::string::npos ? n : j);
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            std::size_t j = s.find("*/", i + 2);
            copyUntil(j == std::string::npos ? n : j + 2);
        } else if (std::size_t tag = dollarTag(s, i)) {
            const std::string delim = s.substr(i, tag);
            std::size_t j = s.find(delim, i + tag);
            copyUntil(j == std::string::npos ? n : j + tag);
        } else if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            // Both colons go together; otherwise the second one of "x::int" would start a
            // parameter named int.
            copyUntil(i + 2);
        } else if (c == ':' && i + 1 < n && nameStart(s[i + 1]) && (i == 0 || !nameChar(s[i - 1]))) {
            std::size_t j = i + 1;
            while (j < n && nameChar(s[j]))
                ++j;
            const std::string name = s.substr(i + 1, j - i - 1);
            // With DollarNumber, ":a + :b + :A" becomes "$1 + $2 + $1", and names_ holds a and b.
            int idx = indexOf(name);
            if (idx < 0) {
                names_.push_back(name);
                idx = static_cast<int>(names_.size()) - 1;
            }
            out += style == Style::QuestionNumber ? '?' : '$';
            out += std::to_string(idx + 1);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
}

int NamedSql::indexOf(std::string_view name) const
{
    for (std::size_t k = 0; k < names_.size(); ++k)
        if (sameName(names_[k], name))
            return static_cast<int>(k);
    return -1;
}

} // namespace kalvo::db
