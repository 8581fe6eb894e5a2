/*
 * Checks how a value is converted to a column's declared type before storing. Integers, decimals
 * with scale, floats, code-page-sized text, blobs and date-times are covered. Failures must name
 * the field. Field lookup is checked to ignore ASCII case only. Doubles are checked to render as
 * text with 15 significant digits.
 */
#include <gtest/gtest.h>

#include "data/field.h"
#include "platform/error.h"
#include "../support/expect_error.h"

using namespace tarvex::data;

namespace {

TEST(ConvertForField, TableOfCases) {
    struct Case {
        FieldDef field;
        Value in;
        Value out;
    };
    // Decimals carry four implied places, so Decimal{31416} is 3.1416. "3.14159" at scale 4 rounds
    // to 31416. 12.5 at scale 0 rounds to 13, which is Decimal{130000}. -1.2345 at scale 2 becomes
    // -1.23, which is Decimal{-12300}. Decimal{70000} is a whole 7, so it fits an integer field. A
    // text size of 0 means no cut. Size 5 holds only two two-byte characters, because a third
    // would split.
    const Case cases[] = {
        {FieldDef::integer("i"), Value::integer(5), Value::integer(5)},
        {FieldDef::integer("i"), Value::text("42"), Value::integer(42)},
        {FieldDef::integer("i"), Value::decimal(Decimal{70000}), Value::integer(7)},
        {FieldDef::integer("i"), Value(), Value()},
        {FieldDef::decimal("d", 15, 4), Value::text("3.14159"), Value::decimal(Decimal{31416})},
        {FieldDef::decimal("d", 15, 0), Value::floating(12.5), Value::decimal(Decimal{130000})},
        {FieldDef::decimal("d", 15, 0), Value::integer(1001), Value::decimal(Decimal{10010000})},
        {FieldDef::decimal("d", 15, 2), Value::decimal(Decimal{-12345}), Value::decimal(Decimal{-12300})},
        {FieldDef::floating("f"), Value::text("2.5"), Value::floating(2.5)},
        // text is cut to its size in code-page bytes (GBK: two bytes a character)
        {FieldDef::text("t", 2), Value::text("HHH"), Value::text("HH")},
        {FieldDef::text("t", 5), Value::text("偏高偏高"), Value::text("偏高")},
        {FieldDef::text("t", 20), Value::text("10^9/L"), Value::text("10^9/L")},
        {FieldDef::fixed_text("t", 1), Value::text("1"), Value::text("1")},
        {FieldDef::text("t", 10), Value::integer(12), Value::text("12")},
        {FieldDef::text("t", 0), Value::text(std::string(9000, 'x')), Value::text(std::string(9000, 'x'))},
        {FieldDef::blob("b"), Value::blob({1, 0, 2}), Value::blob({1, 0, 2})},
        {FieldDef::blob("b"), Value::text("ab"), Value::blob({'a', 'b'})},
        {FieldDef::date_time("dt"), Value::text("2024-05-01 08:30:00"), Value::date_time(DateTime{2024, 5, 1, 8, 30, 0, 0})},
    };
    // The field name and the input text label each failing row.
    for (const auto& c : cases) EXPECT_EQ(convert_for_field(c.field, c.in), c.out) << c.field.name << " " << c.in.to_text();
}

TEST(ConvertForField, IncompatibleValuesFailNamingTheField) {
    struct Case {
        FieldDef field;
        Value in;
    };
    // Precision 3 allows at most three integer digits, so 1000 fails. A float 1.5 has a fraction,
    // so it cannot become an integer, unlike the whole decimal above.
    const Case cases[] = {
        {FieldDef::integer("项目ID"), Value::text("abc")},
        {FieldDef::integer("项目ID"), Value::floating(1.5)},
        {FieldDef::integer("项目ID"), Value::blob({1})},
        {FieldDef::decimal("数值结果", 15, 4), Value::text("n/a")},
        {FieldDef::decimal("数值结果", 3, 0), Value::integer(1000)},
        {FieldDef::text("名称", 10), Value::blob({1})},
        {FieldDef::blob("图片"), Value::integer(1)},
        {FieldDef::date_time("时间"), Value::text("yesterday")},
    };
    for (const auto& c : cases) {
        // Field names here are non-ASCII, so the check also shows they reach the message intact.
        EXPECT_ERROR(convert_for_field(c.field, c.in), tarvex::test::MessageHas(c.field.name)) << c.field.name;
    }
}

// Lookup returns the index or -1. Only ASCII letters fold case, and a prefix of a name does not
// match.
TEST(FieldNames, CaseInsensitiveForAsciiOnly) {
    std::vector<FieldDef> fields = {FieldDef::integer("结果ID"), FieldDef::text("Name", 5)};
    EXPECT_EQ(find_field(fields, "结果id"), 0);
    EXPECT_EQ(find_field(fields, "NAME"), 1);
    EXPECT_EQ(find_field(fields, "结果"), -1);
}

}  // namespace

namespace {

// Hosts show these texts; they write doubles with 15 significant digits.
TEST(FloatText, FifteenSignificantDigitsWithoutTrailingZeros) {
    // Rounding to 15 digits hides binary error, so 0.1+0.2 gives "0.3". Exponent form starts at
    // 1E15 and below 1E-4, while 123456789012345 and 0.0001 stay plain. -0.0 prints as "0".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {-1.0 / 3, "-0.333333333333333"},
        {12.0, "12"},
        {12.5, "12.5"},
        {-0.0, "0"},
        {0.0, "0"},
        {1.1 * 1.1, "1.21"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {1.5e300, "1.5E300"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1.5E-7"},
        {5e-324, "4.94065645841247E-324"},
    };
    // Both the free function and Value::to_text must give the same text.
    for (const auto& c : cases) {
        EXPECT_EQ(float_text(c.value), c.text) << c.text;
        EXPECT_EQ(Value::floating(c.value).to_text(), c.text) << c.text;
    }
}

}  // namespace
