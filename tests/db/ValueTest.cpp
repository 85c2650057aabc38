/*
 * Covers the value types that need no database: conversions between text, numbers and dates, and
 * the rewriting of named SQL parameters. Each test is a table of inputs with expected results,
 * followed by single checks for rejected input or alternative forms.
 */
#include "db/DatabaseError.h"
#include "db/DateTime.h"
#include "db/NamedSql.h"
#include "db/Value.h"

#include <gtest/gtest.h>

using kalvo::db::DatabaseError;
using kalvo::db::DateTime;
using kalvo::db::NamedSql;
using kalvo::db::Value;

TEST(ValueTest, NumbersPrintWithoutTrailingZeroAndTextConverts)
{
    // 0.1 + 0.2 prints as "0.3" while the stored double keeps its full value. Text keeps its
    // spaces as text, but they are ignored when it is read as a number, and a decimal comma is
    // accepted. Null reads as "" and 0. Dates count days from 1899-12-30, so noon on 1899-12-31 is
    // 1.5.
    const struct {
        Value value;
        std::string text;
        double number;
    } cases[] = {
        {Value(12.0), "12", 12.0},
        {Value(-3), "-3", -3.0},
        {Value(2.675), "2.675", 2.675},
        {Value(0.1 + 0.2), "0.3", 0.1 + 0.2},
        {Value("  42 "), "  42 ", 42.0},
        {Value("1,5"), "1,5", 1.5},
        {Value(), "", 0.0},
        {Value(DateTime{1899, 12, 31, 12, 0, 0}), "1899-12-31 12:00:00", 1.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asString(), c.text);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.number) << c.text;
    }
    // Conversion rounds to the nearest whole number; truncation would give 7.
    EXPECT_EQ(Value(7.6).asInt64(), 8);
    EXPECT_THROW(Value("12abc").asDouble(), DatabaseError);
    // A thousands separator next to a decimal comma is refused rather than guessed at.
    EXPECT_THROW(Value("1.000,5").asDouble(), DatabaseError);
}

TEST(ValueTest, DateTimeParsesServerFormatsAndRejectsImpossibleDates)
{
    // Fractions of a second are dropped, and an offset such as -03 is accepted without shifting
    // the hour. 2023-02-29 fails because 2023 is not a leap year.
    const struct {
        const char* text;
        bool ok;
        DateTime expected;
    } cases[] = {
        {"2024-02-29", true, {2024, 2, 29, 0, 0, 0}},
        {"2024-03-05 07:08:09", true, {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05T07:08", true, {2024, 3, 5, 7, 8, 0}},
        {"2024-03-05 07:08:09.123456", true, {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05 07:08:09-03", true, {2024, 3, 5, 7, 8, 9}},
        {"2023-02-29", false, {}},
        {"2024-13-01", false, {}},
        {"05/03/2024", false, {}},
        {"2024-03-05 25:00:00", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        DateTime d;
        EXPECT_EQ(DateTime::tryParse(c.text, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, c.expected) << c.text;
        }
    }
    EXPECT_EQ(DateTime::fromString("2024-03-05 07:08:09").toString(), "2024-03-05 07:08:09");
    EXPECT_EQ((DateTime{2024, 3, 5, 7, 8, 9}.toDateString()), "2024-03-05");
    EXPECT_LT((DateTime{2024, 3, 5, 7, 8, 9}), (DateTime{2024, 3, 5, 7, 8, 10}));
    EXPECT_TRUE(DateTime{}.isZero());
    EXPECT_THROW(Value("amanhã").asDateTime(), DatabaseError);
}

TEST(NamedSqlTest, ParametersAreFoundOnlyOutsideQuotesCommentsAndCasts)
{
    // Numbers follow first appearance, and a repeated name reuses its number whatever its case:
    // ":a, :b, :A" becomes "$1, $2, $1". Casts (::), assignments (:=), quoted text, comments and
    // $$ bodies pass through untouched. A doubled quote does not end a literal, so :x stays text
    // in "'it''s :x'".
    const struct {
        const char* sql;
        const char* native;
        std::vector<std::string> names;
    } cases[] = {
        {"select :a, :b, :A", "select $1, $2, $1", {"a", "b"}},
        {"where x = :1", "where x = $1", {"1"}},
        {"select x::text from t where y = :y", "select x::text from t where y = $1", {"y"}},
        {"select ':no', \"a:b\" from t -- :c\nwhere d = :d /* :e */",
         "select ':no', \"a:b\" from t -- :c\nwhere d = $1 /* :e */",
         {"d"}},
        {"select 'it''s :x' , :v", "select 'it''s :x' , $1", {"v"}},
        {"do $$ begin x := :z; end $$; select :w", "do $$ begin x := :z; end $$; select $1", {"w"}},
        {"x := 1", "x := 1", {}},
        {"decode(:numero_protocolo, '', numero_protocolo, :numero_protocolo)", "decode($1, '', numero_protocolo, $1)",
         {"numero_protocolo"}},
    };
    for (const auto& c : cases) {
        const NamedSql parsed(c.sql, NamedSql::Style::DollarNumber);
        EXPECT_EQ(parsed.native(), c.native) << c.sql;
        EXPECT_EQ(parsed.names(), c.names) << c.sql;
    }
    EXPECT_EQ(NamedSql("a = :a or b = :a", NamedSql::Style::QuestionNumber).native(), "a = ?1 or b = ?1");
}
