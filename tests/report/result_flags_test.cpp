// Result flags, split reference ranges, colours and units.
#include "report/result_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/memory_dataset.h"

namespace tarvex::report {
namespace {

using data::FieldDef;
using data::Value;

// The stored and calculated fields the row handler reads and writes, with
// the sizes the result query declares.
std::vector<FieldDef> row_fields() {
    // The first three fields are stored and the handler reads them; 分割线 and every field after it
    // are calculated and the handler writes them. Row fills values by position, so the flag must
    // stay at 0, the range at 1 and the unit at 2.
    std::vector<FieldDef> f = {FieldDef::text("标志", 2), FieldDef::text("参考范围", 512),
                               FieldDef::text("单位", 20), FieldDef::text("分割线", 20).calc()};
    // These are the fifteen part fields 参考值1 to 参考值15. Each is 50 wide except 参考值4, which is 20,
    // so a long fourth part is cut there.
    for (int i = 1; i <= 15; ++i)
        f.push_back(FieldDef::text("参考值" + std::to_string(i), i == 4 ? 20 : 50).calc());
    f.push_back(FieldDef::integer("结果颜色").calc());
    f.push_back(FieldDef::text("单位1", 20).calc());
    return f;
}

struct Row {
    std::vector<FieldDef> fields = row_fields();
    // There is one default value per field, so any calculated field the handler does not write
    // stays null, which is_null detects.
    std::vector<Value> values = std::vector<Value>(fields.size());

    // The constructor writes the three stored fields, then runs CalcResultRowFields once over a
    // calc record on these fields and values. Every accessor below reads what that single run
    // wrote.
    Row(const std::string& range, const std::string& flag = "", const std::string& unit = "") {
        values[0] = Value::text(flag);
        values[1] = Value::text(range);
        values[2] = Value::text(unit);
        data::CalcRecord record(fields, values, 1);
        CalcResultRowFields(record);
    }
    std::string text(const std::string& name) const {
        return values[data::find_field(fields, name)].to_text();
    }
    bool is_null(const std::string& name) const {
        return values[data::find_field(fields, name)].is_null();
    }
    std::int64_t colour() const { return values[data::find_field(fields, "结果颜色")].to_int(); }
};

TEST(ReferenceRangeParts, SingleRangeIsCopiedUntrimmedWithoutLines) {
    Row plain("3.5-5.5");
    EXPECT_EQ(plain.text("参考值1"), "3.5-5.5");
    // With no bar in the range, 分割线 stays empty. A range split into n parts writes n line groups
    // instead, as SplitAtBars checks.
    EXPECT_EQ(plain.text("分割线"), "");
    EXPECT_TRUE(plain.is_null("参考值2"));

    // Leading and trailing spaces survive in 参考值1, so a range without a bar is copied exactly as
    // stored.
    Row padded("  3.5-5.5 ");
    EXPECT_EQ(padded.text("参考值1"), "  3.5-5.5 ");
}

TEST(ReferenceRangeParts, SplitAtBars) {
    struct Case {
        std::string range;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"M:3.5-5.5|F:3.0-5.0", {"M:3.5-5.5", "F:3.0-5.0"}},
        {"a|", {"a", ""}},
        {"a||b", {"a", "", "b"}},
        {" x | y ", {"x ", " y"}},  // the range is trimmed as a whole, parts are not
        {"男:120-160|女:110-150", {"男:120-160", "女:110-150"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        Row row(c.range);
        for (std::size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(row.text("参考值" + std::to_string(i + 1)), c.parts[i]) << "part " << i + 1;
        // The field after the last expected part stays null, so the handler writes only as many
        // parts as the range has.
        EXPECT_TRUE(row.is_null("参考值" + std::to_string(c.parts.size() + 1)));
        std::string lines;
        // Each part adds one "\r\n " group. For example, "a||b" has three parts and gives "\r\n
        // \r\n \r\n ".
        for (std::size_t i = 0; i < c.parts.size(); ++i) lines += "\r\n ";
        EXPECT_EQ(row.text("分割线"), lines);
    }
}

TEST(ReferenceRangeParts, SeventeenPartsKeepFifteenAndCutTheLines) {
    std::string range;
    // This builds "p1|p2|...|p17", which is seventeen parts, two more than there are part fields.
    for (int i = 1; i <= 17; ++i) range += (i > 1 ? "|" : "") + std::string("p") + std::to_string(i);
    // Parts 16 and 17 are dropped. 分割线 is 20 wide, so six three-character groups take 18
    // characters and "\r\n" fills the last two.
    Row row(range);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(row.text("参考值" + std::to_string(i)), "p" + std::to_string(i));
    // Fifteen line-and-blank groups do not fit: six groups and one more line break.
    EXPECT_EQ(row.text("分割线"), "\r\n \r\n \r\n \r\n \r\n \r\n \r\n");
}

TEST(ReferenceRangeParts, FourthPartIsNarrower) {
    const std::string long_part(30, 'x');
    // Parts 4 and 5 are both 30 x's. Only 参考值4, which is 20 wide, cuts its part to 20; 参考值5, which
    // is 50 wide, keeps all 30.
    Row row("a|b|c|" + long_part + "|" + long_part);
    EXPECT_EQ(row.text("参考值4"), std::string(20, 'x'));
    EXPECT_EQ(row.text("参考值5"), long_part);
}

TEST(ResultColourOfFlag, OnlyExactUpperCaseCodesColour) {
    // Exactly H, HH and P give red, and exactly L and LL give blue. Lower case, a trailing space,
    // empty input, N and a combined code like HL all fall through to black.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"H", kColourRed},   {"HH", kColourRed},  {"P", kColourRed},  {"L", kColourBlue},
        {"LL", kColourBlue}, {"M", kColourBlack}, {"h", kColourBlack}, {"H ", kColourBlack},
        {"", kColourBlack},  {"N", kColourBlack}, {"HL", kColourBlack},
    };
    for (const auto& [flag, colour] : cases) {
        EXPECT_EQ(ResultColour(flag), colour) << '"' << flag << '"';
        // Each flag is checked twice: directly through ResultColour, and through the row handler
        // writing 结果颜色 from 标志.
        EXPECT_EQ(Row("1-2", flag).colour(), colour) << '"' << flag << '"';
    }
}

TEST(UnitMarkup, CaretAndSlashBecomeSuperscript) {
    // Markup is added only when the trimmed unit has both "^" and "/". Then "^" becomes "<sup>"
    // and "/" becomes "</sup>/", wherever each sits. That is why "/L^2" gives "</sup>/L<sup>2",
    // while "10^9" and "mmol/L" stay plain.
    const std::pair<const char*, const char*> cases[] = {
        {"10^9/L", "10<sup>9</sup>/L"}, {"10^12/L", "10<sup>12</sup>/L"},
        {"10^9", "10^9"},               {"mmol/L", "mmol/L"},
        {"  10^9/L ", "10<sup>9</sup>/L"}, {"/L^2", "</sup>/L<sup>2"},
        {"", ""},
    };
    for (const auto& [unit, shown] : cases) {
        EXPECT_EQ(UnitWithSuperscript(unit), shown) << unit;
        // The row handler writes the same marked-up text into the calculated 单位1 field.
        EXPECT_EQ(Row("", "", unit).text("单位1"), shown) << unit;
    }
}

TEST(BuiltinFlags, SymbolsAndWords) {
    struct Case {
        const char* code;
        const char* symbol;
        const char* word;
    };
    // Each code maps to a symbol when the word argument is false and to a Chinese word when it is
    // true. M and N have no symbol.
    const Case cases[] = {
        {"H", "↑", "偏高"},   {"L", "↓", "偏低"},    {"M", "", "正常"},   {"P", "＋", "阳性"},
        {"HH", "*↑", "危急高"}, {"LL", "*↓", "危急低"}, {"S", "S", "敏感"},  {"R", "R", "耐药"},
        {"I", "I", "中介"},   {"N", "", "阴性"},     {"Q", "±", "弱阳性"}, {"W", "★", "危"},
        {" H", "↑", "偏高"},  // trimmed before the lookup
        {"h", "h", "h"},      // letter case counts: unknown, shown as stored
        {"X ", "X ", "X "},   // unknown codes come back untrimmed
    };
    for (const Case& c : cases) {
        // With a null dataset there are no unit sign rows, so the built-in table answers.
        EXPECT_EQ(TranslateFlag(nullptr, c.code, false), c.symbol) << c.code;
        EXPECT_EQ(TranslateFlag(nullptr, c.code, true), c.word) << c.code;
    }
}

// The sign rows of a report unit, as the flag query reads them.
struct UnitSigns : data::MemoryDataset {
    // This builds an open dataset named aq_resultflag holding one posted row per (flag, sign)
    // pair, in the order given.
    explicit UnitSigns(const std::vector<std::pair<std::string, std::string>>& rows)
        : data::MemoryDataset("aq_resultflag",
                              {FieldDef::text("printsign", 20), FieldDef::text("resultflag", 4)}) {
        create();
        for (const auto& [flag, sign] : rows) {
            append();
            set_value("resultflag", Value::text(flag));
            set_value("printsign", Value::text(sign));
            post();
        }
    }
};


TEST(UnitFlags, UnitSignsReplaceTheBuiltinTable) {
    // Unit rows are matched against the flag untrimmed but case-insensitively, and the first
    // matching row wins. Its sign comes back exactly as stored, except that a blank sign comes
    // back empty.
    UnitSigns signs({{"H", "高 "}, {"P", "  "}, {"h", "second"}});
    EXPECT_EQ(TranslateFlag(&signs, "H", false), "高 ");   // untrimmed
    EXPECT_EQ(TranslateFlag(&signs, "h", true), "高 ");    // letter case ignored, first row wins
    EXPECT_EQ(TranslateFlag(&signs, "P", false), "");      // a blank sign shows nothing
    EXPECT_EQ(TranslateFlag(&signs, "L", false), "");      // undefined: nothing, no built-in
    EXPECT_EQ(TranslateFlag(&signs, " H", false), "");     // compared untrimmed
}

TEST(UnitFlags, ClosedOrEmptySignsFallBackToTheBuiltinTable) {
    // The built-in table answers only when the unit dataset has no rows or is closed. An open
    // dataset with rows replaces it entirely.
    UnitSigns empty({});
    EXPECT_EQ(TranslateFlag(&empty, "H", false), "↑");
    UnitSigns closed({std::pair<std::string, std::string>("H", "x")});
    closed.close();
    EXPECT_EQ(TranslateFlag(&closed, "H", false), "↑");
}

TEST(DisplayTexts, RangesDrugNamesAndEmergency) {
    // Each bar becomes CRLF, and a range without a bar passes through unchanged.
    EXPECT_EQ(ReferenceRangeLines("M:3.5-5.5|F:3.0-5.0"), "M:3.5-5.5\r\nF:3.0-5.0");
    EXPECT_EQ(ReferenceRangeLines("3.5-5.5"), "3.5-5.5");
    // Only the exact text "$$$" is hidden; "$$" and real drug names pass through. EmergencyText
    // gives 急 for "1", and empty text for "0" and for null.
    EXPECT_EQ(DrugNameText(Value::text("$$$")), "");
    EXPECT_EQ(DrugNameText(Value::text("$$")), "$$");
    EXPECT_EQ(DrugNameText(Value::text("阿莫西林")), "阿莫西林");
    EXPECT_EQ(EmergencyText(Value::text("1")), "急");
    EXPECT_EQ(EmergencyText(Value::text("0")), "");
    EXPECT_EQ(EmergencyText(Value()), "");
}

}  // namespace
}  // namespace tarvex::report
