/*
 * Checks how a filter text is parsed into AND-joined conditions, how it is rejected when
 * malformed, and how conditions compare field values. The test order follows the call order the
 * class needs: `parse`, then `bind` to map field names to column indexes, then `matches` through
 * an index-to-value accessor.
 */
#include <gtest/gtest.h>

#include "data/filter.h"
#include "platform/error.h"

using namespace tarvex::data;

namespace {

// AND is matched in any case and may follow a closing quote with no space. Square brackets allow a
// name with spaces. Blank text gives no conditions.
TEST(FilterParse, FormsTheJobsBuild) {
    struct Case {
        const char* text;
        std::size_t conditions;
    };
    const Case cases[] = {
        {"分组序号 =3", 1},
        {"项目id ='12'", 1},
        {"药敏名称 <>'$$$'", 1},
        {"项目id ='12'AND 药敏名称 <>'$$$'", 2},
        {"分组序号 =3 and  报告单ID ='5'", 2},
        {"a>=1 AND b<=2 and c<3 And d>4 and e!=5", 5},
        {"[my field] = 'x'", 1},
        {"  ", 0},
        {"", 0},
        {"名称 ='it''s'", 1},
        {"v = -1.5", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Filter::parse(c.text).conditions().size(), c.conditions) << c.text;

    // A quoted operand stays text, even one that looks like a number.
    auto f = Filter::parse("项目id ='12'AND 药敏名称 <>'$$$'");
    EXPECT_EQ(f.conditions()[0].field, "项目id");
    EXPECT_EQ(f.conditions()[0].op, FilterOp::Eq);
    EXPECT_EQ(f.conditions()[0].operand, Value::text("12"));
    EXPECT_EQ(f.conditions()[1].field, "药敏名称");
    EXPECT_EQ(f.conditions()[1].op, FilterOp::Ne);
    EXPECT_EQ(f.conditions()[1].operand, Value::text("$$$"));
}

TEST(FilterParse, RejectsMalformedTexts) {
    // Rejected forms include OR, "==", a bare word as operand, a dangling AND, and an unclosed
    // bracket.
    for (const char* text : {"a", "a =", "a = 'x", "= 1", "a = 1 b = 2", "a = 1 or b = 2", "a == 1", "a = x",
                             "a = 1 and", "[a = 1"}) {
        EXPECT_THROW(Filter::parse(text), tarvex::Error) << text;
    }
}

TEST(FilterCompare, TableOfCases) {
    struct Case {
        Value value;
        const char* filter;
        bool match;
    };
    // A numeric-looking text operand compares numerically with a number, so '012' equals 12. Text
    // compares without case. A null value satisfies only "<>". A date-time compares against a
    // shorter date text.
    const Case cases[] = {
        {Value::integer(3), "x =3", true},
        {Value::integer(3), "x ='3'", true},
        {Value::integer(12), "x ='12'", true},
        {Value::integer(12), "x ='012'", true},
        {Value::integer(4), "x =3", false},
        {Value::decimal(Decimal{35000}), "x = 3.5", true},
        {Value::floating(2.5), "x > 2", true},
        {Value::text("12"), "x = 12", true},
        {Value::text("abc"), "x = 'ABC'", true},
        {Value::text("青霉素"), "x <>'$$$'", true},
        {Value::text("$$$"), "x <>'$$$'", false},
        {Value(), "x <>'$$$'", true},
        {Value(), "x ='$$$'", false},
        {Value(), "x = 0", false},
        {Value::text("b"), "x > 'A'", true},
        {Value::text("b"), "x <= 'a'", false},
        {Value::text("abc"), "x = 1", false},
        {Value::date_time(DateTime{2024, 5, 1, 8, 30, 0, 0}), "x >= '2024-05-01'", true},
        {Value::date_time(DateTime{2024, 5, 1, 8, 30, 0, 0}), "x < '2024-05-01 08:00'", false},
    };
    for (const auto& c : cases) {
        Filter f = Filter::parse(c.filter);
        // Every name binds to column 0, and matches reads that index back as the case value.
        f.bind([](std::string_view) { return 0; });
        EXPECT_EQ(f.matches([&](int) -> const Value& { return c.value; }), c.match)
            << c.filter << " on " << c.value.to_text();
    }
}

TEST(FilterBind, UnknownFieldIsAnError) {
    Filter f = Filter::parse("nope = 1");
    // A resolver returning -1 means the name is unknown, and bind throws at once rather than at
    // match time.
    EXPECT_THROW(f.bind([](std::string_view) { return -1; }), tarvex::Error);
}

}  // namespace
