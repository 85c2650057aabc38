/*
 * Converts between date text and DateTime fields, and reads the local clock. tryParse() is the one
 * parser: it walks the text from left to right with digits() and expect(), which share a position
 * and advance it only on a match, and then checks the ranges. fromString() turns its false into an
 * exception. The text toString() writes for a valid date reads back as the same value.
 */
#include "db/DateTime.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace kalvo::db {

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// Reads exactly `count` digits at `pos`.
bool digits(const std::string& s, std::size_t& pos, int count, int& out)
{
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        v = v * 10 + (c - '0');
    }
    pos += count;
    out = v;
    return true;
}

bool expect(const std::string& s, std::size_t& pos, char c)
{
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

DateTime fromTm(const std::tm& t)
{
    // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

} // namespace

bool DateTime::tryParse(const std::string& raw, DateTime& out)
{
    std::size_t b = raw.find_first_not_of(" \t");
    std::size_t e = raw.find_last_not_of(" \t");
    if (b == std::string::npos)
        return false;
    const std::string s = raw.substr(b, e - b + 1);
    std::size_t pos = 0;
    DateTime d;
    if (!digits(s, pos, 4, d.year) || !expect(s, pos, '-') || !digits(s, pos, 2, d.month) || !expect(s, pos, '-')
        || !digits(s, pos, 2, d.day))
        return false;
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T')
            return false;
        ++pos;
        if (!digits(s, pos, 2, d.hour) || !expect(s, pos, ':') || !digits(s, pos, 2, d.minute))
            return false;
        // Seconds are optional, but a ':' once read must be followed by two digits: "10:30" gives
        // second 0 and "10:30:" fails.
        if (expect(s, pos, ':') && !digits(s, pos, 2, d.second))
            return false;
        // The fraction is dropped, not rounded, so 23:59:59.9 stays on the same day.
        if (expect(s, pos, '.') || expect(s, pos, ',')) {
            while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])))
                ++pos;
        }
        // A time-zone suffix ("+00", "-03:00", "Z") is ignored: values are wall-clock times.
        if (pos < s.size()) {
            const char c = s[pos];
            if (c != '+' && c != '-' && c != 'Z')
                return false;
            ++pos;
            while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == ':'))
                ++pos;
            if (pos != s.size())
                return false;
        }
    }
    // The month is tested first because daysInMonth() uses it as a table index. A date of all
    // zeros fails here, so a parsed value never equals the zero DateTime; second 60 is refused
    // too.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month) || d.hour > 23
        || d.minute > 59 || d.second > 59)
        return false;
    // Written only now, so a failed parse leaves the caller's value as it was.
    out = d;
    return true;
}

DateTime DateTime::fromString(const std::string& text)
{
    DateTime d;
    if (!tryParse(text, d))
        throw std::invalid_argument("Data/hora inválida: '" + text + "'");
    return d;
}

DateTime DateTime::now()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return fromTm(local);
}

DateTime DateTime::today() { return now().date(); }

std::string DateTime::toString() const
{
    char buf[32];
    // Zero padding gives text of fixed width, which sorts in date order for years 0 to 9999.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::string DateTime::toDateString() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

bool DateTime::isZero() const { return *this == DateTime{}; }

DateTime DateTime::date() const { return {year, month, day, 0, 0, 0}; }

} // namespace kalvo::db
