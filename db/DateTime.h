#pragma once

#include <compare>
#include <string>

namespace kalvo::db {

// A calendar date and wall-clock time without time zone (the database server's local time).
// A zero DateTime (all fields 0) stands for "no date".
struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    // Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]" or the ISO form with 'T'; fractions of a second and a
    // trailing time-zone offset are ignored. Throws std::invalid_argument with a Portuguese message on
    // anything else or on an impossible date.
    static DateTime fromString(const std::string& text);
    // Same parse, but returns false instead of throwing.
    static bool tryParse(const std::string& text, DateTime& out);

    static DateTime now();   // local time, to the second
    static DateTime today(); // local date, time 00:00:00

    std::string toString() const;     // "YYYY-MM-DD HH:MM:SS"
    std::string toDateString() const; // "YYYY-MM-DD"
    bool isZero() const;
    DateTime date() const; // same day at 00:00:00

    auto operator<=>(const DateTime&) const = default;
    bool operator==(const DateTime&) const = default;
};

} // namespace kalvo::db
