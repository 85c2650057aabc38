#pragma once

#include "db/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kalvo::db {

// One value travelling to or from the database: null, a number (always double), a text (UTF-8), a date-time
// or a memo (long text, bound as text). Copyable, no sharing.
class Value {
public:
    enum class Type { Null, Number, Text, DateTime, Memo };

    Value() = default;
    Value(double v);
    Value(int v);
    Value(std::int64_t v);
    Value(const std::string& v);
    Value(std::string&& v);
    Value(const char* v); // nullptr gives null
    Value(const DateTime& v);

    static Value null() { return Value(); }
    static Value memo(std::string text);

    // Read on every bind and every field access: kept inline.
    Type type() const
    {
        // The alternatives of v_ are in the order of Type; a variant left valueless by a failed assignment is null.
        const std::size_t i = v_.index();
        return i <= static_cast<std::size_t>(Type::Memo) ? static_cast<Type>(i) : Type::Null;
    }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Number; }
    bool isText() const { return type() == Type::Text || type() == Type::Memo; }
    bool isDateTime() const { return type() == Type::DateTime; }

    void setNull();
    void setMemo(std::string text);
    // Makes this a Text value holding a copy of `text`, in the text storage this value already has when it
    // holds a text (a row read again into the same values allocates nothing for texts that fit).
    void setText(std::string_view text);

    // null -> 0; number as is; text holding a number (blanks around allowed, '.' or ',' as decimal mark)
    // converts; a date-time gives its day count like a spreadsheet serial (days since 1899-12-30, with the
    // time as fraction). Anything else throws DatabaseError "Valor '<text>' não é um número válido".
    double asDouble() const
    {
        if (const auto* d = std::get_if<double>(&v_))
            return *d;
        return convertToDouble();
    }
    // asDouble() rounded to the nearest whole number.
    std::int64_t asInt64() const;
    // null -> ""; whole numbers without ".0" ("12"), others with up to 15 significant digits ("2.675");
    // date-time as "YYYY-MM-DD HH:MM:SS".
    std::string asString() const;
    // null -> zero DateTime; a date-time as is; text parsed with DateTime::fromString (throws DatabaseError
    // when it is not a date).
    DateTime asDateTime() const;

    // The text of a Text or Memo value without copying it (empty text for the other types).
    const std::string& textRef() const;

    // Same type and same content (null equals null).
    bool operator==(const Value& other) const;

private:
    double convertToDouble() const; // the whole of asDouble(), which reads a number in place itself
    struct MemoText {
        std::string text;
        bool operator==(const MemoText&) const = default;
    };
    std::variant<std::monostate, double, std::string, DateTime, MemoText> v_;
};

} // namespace kalvo::db
