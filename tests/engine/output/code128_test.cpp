#include "engine/code128.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/error.h"

namespace tarvex::engine {
namespace {

std::string chars(std::initializer_list<unsigned> codes) {
    // Barcode-font text as layout receives it: UTF-8 of the character codes.
    std::string s;
    for (unsigned c : codes) {
        if (c < 0x80) {
            s += char(c);
        } else {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return s;
}

int check_value(const std::vector<int>& v) {
    int sum = v[0];
    for (std::size_t i = 1; i + 2 < v.size(); ++i) sum += int(i) * v[i];
    return sum % 103;
}

TEST(Code128, PatternTableIsTheSymbology) {
    std::set<std::string_view> seen;
    for (int v = 0; v <= code128::kStop; ++v) {
        const std::string_view p = code128::pattern(v);
        int modules = 0;
        for (char c : p) {
            ASSERT_GE(c, '1');
            ASSERT_LE(c, '4');
            modules += c - '0';
        }
        EXPECT_EQ(modules, v == code128::kStop ? 13 : 11) << "value " << v;
        // Bars (odd elements) of a symbol character always add up to an even
        // number of modules: the parity check the symbology relies on.
        int bars = 0;
        for (std::size_t i = 0; i < 6; i += 2) bars += p[i] - '0';
        EXPECT_EQ(bars % 2, 0) << "value " << v;
        EXPECT_TRUE(seen.insert(p).second) << "duplicate pattern at " << v;
    }
    EXPECT_THROW(code128::pattern(107), Error);
    EXPECT_THROW(code128::pattern(-1), Error);
}

TEST(Code128, DecodesBarcodeFontText) {
    // Texts made for a Code 128 font: start, data, check, stop.
    struct Case {
        std::string text;
        std::vector<int> values;
    } cases[] = {
        {chars({205, 44, 66, 114, 206}), {105, 12, 34, 82, 106}},           // 1234 in set C
        {chars({205, 33, 55, 81, 206}), {105, 1, 23, 49, 106}},             // 123 -> 0123
        {chars({205, 199, 201, 206}), {105, 99, 101, 106}},                 // 99
        {chars({205, 34, 206}), {105, 2, 106}},                             // empty text
        {chars({204, 49, 50, 65, 52, 59, 206}), {104, 17, 18, 33, 20, 27, 106}},  // 12A4
        {chars({204, 97, 98, 99, 122, 206}), {104, 65, 66, 67, 90, 106}},   // abc
        {chars({205, 32, 32, 32, 206}), {105, 0, 0, 0, 106}},               // blank is value 0
    };
    for (const Case& c : cases) EXPECT_EQ(code128::decode_font_text(c.text), c.values);

    EXPECT_THROW(code128::decode_font_text(""), Error);
    EXPECT_THROW(code128::decode_font_text(chars({205, 150, 206})), Error);  // no pattern
    EXPECT_THROW(code128::decode_font_text("\x01"), Error);
    EXPECT_THROW(code128::decode_font_text("汉"), Error);
    EXPECT_THROW(code128::decode_font_text("\xC3"), Error);  // cut-off UTF-8
}

TEST(Code128, EncodesWithSetsBAndC) {
    struct Case {
        std::string data;
        std::vector<int> body;  // without check and stop
    } cases[] = {
        {"1234", {105, 12, 34}},
        {"12", {105, 12}},
        {"123", {104, 17, 18, 19}},                     // too short for set C
        {"12345", {105, 12, 34, 100, 21}},              // odd digit count ends in set B
        {"AB123456", {104, 33, 34, 99, 12, 34, 56}},    // switch to C for a long tail
        {"AB12345", {104, 33, 34, 17, 99, 23, 45}},     // odd run keeps one digit in B
        {"A12B", {104, 33, 17, 18, 34}},
        {"abc", {104, 65, 66, 67}},
        {"0000123456789012", {105, 0, 0, 12, 34, 56, 78, 90, 12}},
    };
    for (const Case& c : cases) {
        const std::vector<int> v = code128::encode(c.data);
        ASSERT_GE(v.size(), c.body.size() + 2) << c.data;
        EXPECT_EQ(std::vector<int>(v.begin(), v.end() - 2), c.body) << c.data;
        EXPECT_EQ(v[v.size() - 2], check_value(v)) << c.data;
        EXPECT_EQ(v.back(), code128::kStop);
    }
    EXPECT_THROW(code128::encode(""), Error);
    EXPECT_THROW(code128::encode("A\tB"), Error);
    EXPECT_THROW(code128::encode("标本"), Error);
}

TEST(Code128, ModulesCarryQuietZonesAndPatterns) {
    const std::vector<int> values = {104, 33, 34, 27, 106};  // hypothetical check value
    const std::vector<std::uint8_t> row = code128::modules(values, 10);
    ASSERT_EQ(row.size(), 10 + 4 * 11 + 13 + 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(row[i], 0);
        EXPECT_EQ(row[row.size() - 1 - i], 0);
    }
    // Start B is 211214: two dark, one light, one dark, two light, one dark, four light.
    const std::vector<std::uint8_t> start(row.begin() + 10, row.begin() + 21);
    EXPECT_EQ(start, (std::vector<std::uint8_t>{1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0}));
    // The stop pattern ends on its final two-module bar.
    EXPECT_EQ(row[row.size() - 11], 1);
    EXPECT_EQ(row[row.size() - 12], 1);

    const BarcodeItem item = code128::to_item(values, {0, 0, 100, 30}, "AB");
    EXPECT_EQ(item.kind, BarcodeItem::Kind::Code128);
    EXPECT_EQ(item.height, 1);
    EXPECT_EQ(item.width, int(row.size()));
    EXPECT_EQ(item.modules, row);
    EXPECT_THROW(code128::modules({104, 200, 106}), Error);
}

}  // namespace
}  // namespace tarvex::engine
