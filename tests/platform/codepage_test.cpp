#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <cstdlib>

using namespace tarvex::platform;

namespace {
// 中 in GBK is D6 D0; 文 is CE C4.
const std::string kGbkZhongWen = "\xD6\xD0\xCE\xC4";
const std::string kUtf8ZhongWen = "中文";

class CodepageTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("TARVEX_CODEPAGE"); }
    void TearDown() override { unsetenv("TARVEX_CODEPAGE"); }
};
}  // namespace

TEST_F(CodepageTest, DefaultIsGbkRoundTrip) {
    EXPECT_EQ(codepage(), 936);
    EXPECT_EQ(to_utf8(kGbkZhongWen), kUtf8ZhongWen);
    EXPECT_EQ(from_utf8(kUtf8ZhongWen), kGbkZhongWen);
    EXPECT_EQ(to_utf8("abc"), "abc");
    EXPECT_EQ(to_utf8(""), "");
}

TEST_F(CodepageTest, InvalidBytesNeverCrash) {
    // A lone lead byte at the end, and an invalid pair in the middle.
    EXPECT_EQ(to_utf8("a\xD6"), "a\xEF\xBF\xBD");
    EXPECT_EQ(to_utf8("\xFF" "b"), "\xEF\xBF\xBD" "b");
    // UTF-8 that GBK cannot carry and broken UTF-8 become '?'.
    EXPECT_EQ(from_utf8("x\xF0\x9F\x98\x80y"), "x?y");
    EXPECT_EQ(from_utf8("x\xC3"), "x?");
}

TEST_F(CodepageTest, SettingSelectsCodepage) {
    setenv("TARVEX_CODEPAGE", "65001", 1);
    EXPECT_EQ(from_utf8(kUtf8ZhongWen), kUtf8ZhongWen);
    EXPECT_EQ(codepage_length(kUtf8ZhongWen), 6u);
    // Bytes that are no UTF-8 become U+FFFD, one for each byte: code points
    // above U+10FFFF, surrogates, overlong forms, a cut sequence.
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<const char*, std::string> broken[] = {
        {"a\xF4\x90\x80\x80", "a" + r + r + r + r},
        {"\xF5\x81\x81\x81", r + r + r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xC0\xAF", r + r},
        {"\xE4\xB8", r + r},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [in, out] : broken) {
        EXPECT_EQ(to_utf8(in), out) << in;
        EXPECT_EQ(from_utf8(in), out) << in;
    }
    setenv("TARVEX_CODEPAGE", "1252", 1);
    EXPECT_EQ(to_utf8("\xE9"), "é");
}

TEST_F(CodepageTest, ByteCountsFollowCodepage) {
    EXPECT_EQ(codepage_length("a中b"), 4u);
    EXPECT_EQ(codepage_prefix("a中b", 2), "a");  // never splits 中
    EXPECT_EQ(codepage_prefix("a中b", 3), "a中");
    EXPECT_EQ(codepage_substr("ab中文cd", 2, 4), "中文");
    EXPECT_EQ(codepage_substr("ab中文cd", 3, 4), "文c");  // 中 cut at its start: dropped
}

TEST_F(CodepageTest, Utf16RoundTrip) {
    const std::string s = "A中😀";
    std::u16string w = utf8_to_utf16(s);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[1], u'中');
    EXPECT_EQ(utf16_to_utf8(w), s);
    EXPECT_EQ(utf8_to_utf16("\xC3"), u"\xFFFD");
}
