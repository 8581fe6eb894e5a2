/*
 * Checks EncodeCode128C and EncodeCode128B against exact code units: a start character, the data
 * characters, a check character and a stop character. Expected checks are recomputed here with
 * check_value and font_char. The cases cover worked examples, the fallback from set C to set B,
 * and pairs and checks that land in the upper font range. They also cover control characters and
 * code-page bytes in set B.
 */
#include <gtest/gtest.h>
#include <cstdlib>

#include "common/public.h"

using namespace tarvex::common;

namespace {
// Turns the UTF-16 result into ints so that mismatches print as numbers.
std::vector<int> codes(const std::u16string& s) { return std::vector<int>(s.begin(), s.end()); }

// The check of a symbol, computed independently: start value plus position
// times value, modulo 103.
int check_value(int start, const std::vector<int>& values) {
    // Worked case: start 104 with values 33, 34, 35 gives 104 + 33 + 68 + 105 = 310, and 310 mod
    // 103 = 1.
    long sum = start;
    for (std::size_t i = 0; i < values.size(); ++i) sum += static_cast<long>(i + 1) * values[i];
    return static_cast<int>(sum % 103);
}
// Values 0..94 shift by 32 and higher values by 100, so 94 gives 126 and 95 gives 195.
int font_char(int v) { return v <= 94 ? v + 32 : v + 100; }
}  // namespace

TEST(Code128, WorkedExamples) {
    unsetenv("TARVEX_CODEPAGE");
    using V = std::vector<int>;
    struct Case { std::u16string got; V want; const char* what; } cases[] = {
        {EncodeCode128C("1234"), {205, 44, 66, 114, 206}, "C 1234"},
        {EncodeCode128C("123"), {205, 33, 55, 81, 206}, "C 123 (leading 0)"},
        {EncodeCode128C("99"), {205, 199, 201, 206}, "C 99"},
        {EncodeCode128C(""), {205, 34, 206}, "C empty"},
        {EncodeCode128C("12A4"), {204, 49, 50, 65, 52, 59, 206}, "C falls back to B"},
        {EncodeCode128B("abc"), {204, 97, 98, 99, 122, 206}, "B abc"},
        {EncodeCode128B(""), {204, 33, 206}, "B empty"},
        {EncodeCode128C("00"), {205, 32, 34, 206}, "pair 00 is the blank"},
        {EncodeCode128C("ABC"), {204, 65, 66, 67, check_value(104, {33, 34, 35}) + 32, 206},
         "odd non-numeric text: B without a leading 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(codes(c.got), c.want) << c.what;
}

TEST(Code128, NotDigitPairsGoWholeToSetB) {
    // Any text that is not all ASCII digits, whether it has a sign, a blank, a point or full-width
    // digits, must encode exactly as set B does.
    for (const char* text : {"12A4", "12-5", "-1", "+5", "5 ", " 5", "1.5", "１２"})
        EXPECT_EQ(EncodeCode128C(text), EncodeCode128B(text)) << text;
}

TEST(Code128, HighPairsAndHighChecks) {
    // Pairs 95..99 use the upper characters.
    for (int v = 95; v <= 99; ++v) {
        const std::string text = std::to_string(v);
        auto got = codes(EncodeCode128C(text));
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[1], v + 100);
    }
    // Search two-pair numbers whose checks are 95..102 and compare.
    int seen = 0;
    // Tries all 10,000 four-digit texts and checks every one whose check with start 105 is 95 or
    // more.
    for (int a = 0; a < 100; ++a) {
        for (int b = 0; b < 100; ++b) {
            const int check = check_value(105, {a, b});
            if (check < 95) continue;
            char text[5];
            std::snprintf(text, sizeof text, "%02d%02d", a, b);
            const std::vector<int> want = {205, font_char(a), font_char(b), check + 100, 206};
            ASSERT_EQ(codes(EncodeCode128C(text)), want) << text;
            ++seen;
        }
    }
    // Fails if the search met no such check at all.
    EXPECT_GT(seen, 0);
}

TEST(Code128, ControlAndCodePageBytesInSetB) {
    unsetenv("TARVEX_CODEPAGE");
    // A control character counts with its set A value (code + 64).
    EXPECT_EQ(codes(EncodeCode128B("\t")), (std::vector<int>{204, 9, check_value(104, {73}) + 32, 206}));
    // 中 is D6 D0 in GBK: the check counts both bytes, the text keeps the
    // character itself.
    const int check = check_value(104, {0xD6 - 32, 0xD0 - 32});
    EXPECT_EQ(codes(EncodeCode128B("中")),
              (std::vector<int>{204, 0x4E2D, font_char(check), 206}));
}
