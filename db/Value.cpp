/*
 * Converts a database value between its stored type and the number, text or date-time a caller
 * asks for. The conversions switch on type(), which follows the alternative held in v_. Null gives
 * a zero or empty result, whereas text that cannot be read as the requested type throws
 * DatabaseError.
 */
#include "db/Value.h"

#include "db/DatabaseError.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kalvo::db {

namespace {

// Days from 1899-12-30 to the given civil date (proleptic Gregorian).
long daysFromCivil(int y, int m, int d)
{
    // January and February count as months of the previous year, which puts the leap day at the
    // end of the year. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and doe 135080,
    // so the result is 584388 + 135080 - 719468 + 25569 = 25569.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569; // 1970-01-01 is serial 25569
}

bool parseNumber(const std::string& raw, double& out)
{
    std::size_t b = raw.find_first_not_of(" \t\r\n");
    std::size_t e = raw.find_last_not_of(" \t\r\n");
    if (b == std::string::npos)
        return false;
    std::string s = raw.substr(b, e - b + 1);
    if (s.find(',') != std::string::npos) {
        // With both marks present the text is rejected rather than read as grouped digits:
        // "1.234,50" fails, while "1,5" becomes 1.5.
        if (s.find('.') != std::string::npos)
            return false;
        // Just the first comma is replaced, so a second one stops strtod early and the end check
        // below rejects the text.
        s[s.find(',')] = '.';
    }
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace

Value::Value(double v) : v_(v) {}
Value::Value(int v) : v_(static_cast<double>(v)) {}
// Whole numbers beyond 2^53 in magnitude may lose their last digits, because numbers are held as
// double.
Value::Value(std::int64_t v) : v_(static_cast<double>(v)) {}
Value::Value(const std::string& v) : v_(v) {}
Value::Value(std::string&& v) : v_(std::move(v)) {}
Value::Value(const char* v)
{
    if (v)
        v_ = std::string(v);
}
Value::Value(const DateTime& v) : v_(v) {}

Value Value::memo(std::string text)
{
    Value v;
    v.setMemo(std::move(text));
    return v;
}

void Value::setNull() { v_ = std::monostate{}; }

void Value::setMemo(std::string text) { v_ = MemoText{std::move(text)}; }

void Value::setText(std::string_view text)
{
    // The text must not be a view of this value's own memo, since emplace destroys the memo before
    // copying.
    if (auto* s = std::get_if<std::string>(&v_))
        s->assign(text);
    else
        v_.emplace<std::string>(text);
}

double Value::convertToDouble() const
{
    switch (type()) {
    case Type::Null: return 0.0;
    case Type::Number: return std::get<double>(v_);
    case Type::DateTime: {
        const DateTime& d = std::get<DateTime>(v_);
        // 1900-01-01 12:00:00 gives day 2 plus 43200 / 86400, that is 2.5.
        return static_cast<double>(daysFromCivil(d.year, d.month, d.day))
               + (d.hour * 3600 + d.minute * 60 + d.second) / 86400.0;
    }
    case Type::Text:
    case Type::Memo: {
        const std::string& s = type() == Type::Text ? std::get<std::string>(v_) : std::get<MemoText>(v_).text;
        double out = 0;
        if (!parseNumber(s, out))
            throw DatabaseError("Valor '" + s + "' não é um número válido");
        return out;
    }
    }
    return 0.0;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t Value::asInt64() const { return static_cast<std::int64_t>(std::llround(asDouble())); }

std::string Value::asString() const
{
    switch (type()) {
    case Type::Null: return {};
    case Type::Number: {
        const double d = std::get<double>(v_);
        char buf[64];
        // Whole numbers from 1e15 upwards take the other branch and come out with an exponent,
        // "1e+15".
        if (std::nearbyint(d) == d && std::fabs(d) < 1e15)
            std::snprintf(buf, sizeof buf, "%.0f", d);
        else
            std::snprintf(buf, sizeof buf, "%.15g", d);
        return buf;
    }
    case Type::Text: return std::get<std::string>(v_);
    case Type::Memo: return std::get<MemoText>(v_).text;
    case Type::DateTime: return std::get<DateTime>(v_).toString();
    }
    return {};
}

DateTime Value::asDateTime() const
{
    switch (type()) {
    case Type::Null: return {};
    case Type::DateTime: return std::get<DateTime>(v_);
    case Type::Text:
    case Type::Memo: {
        DateTime d;
        const std::string s = asString();
        if (!DateTime::tryParse(s, d))
            throw DatabaseError("Valor '" + s + "' não é uma data válida");
        return d;
    }
    // A number is not read back as a day count, although asDouble() turns a date-time into one.
    case Type::Number: throw DatabaseError("Valor '" + asString() + "' não é uma data válida");
    }
    return {};
}

const std::string& Value::textRef() const
{
    // Static, so the returned reference stays valid for types without text.
    static const std::string empty;
    if (const auto* s = std::get_if<std::string>(&v_))
        return *s;
    if (const auto* m = std::get_if<MemoText>(&v_))
        return m->text;
    return empty;
}

// The variant compares the alternative first, so the number 1 differs from the text "1", and a
// memo differs from a text with the same characters.
bool Value::operator==(const Value& other) const { return v_ == other.v_; }

} // namespace kalvo::db
