// Letter case and UTF-8 stepping: the rules every layer uses for names and
// for counting characters.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/codepage.h"
#include "platform/utf8.h"
#include "support/latin1_locale.h"
#include "support/scoped_env.h"

namespace tarvex::platform {
namespace {

// Each character as (code point, bytes).
std::vector<std::pair<char32_t, std::size_t>> characters(std::string_view text) {
    std::vector<std::pair<char32_t, std::size_t>> out;
    // The loop moves on by each character's length; every case below shows that even a bad byte
    // advances by one.
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = utf8_char_at(text, at);
        out.emplace_back(c.code, c.length);
        at += c.length;
    }
    return out;
}

// A bad sequence is never taken as a whole. Each of its bytes is its own replacement character of
// length 1, so the byte after a bad lead byte, such as 'A' after \xE5, is still read normally.
TEST(Utf8, AByteThatStartsNoCharacterIsOneCharacterReadAsReplacement) {
    using Chars = std::vector<std::pair<char32_t, std::size_t>>;
    const char32_t r = kReplacementCharacter;
    const struct {
        const char* name;
        std::string text;
        Chars want;
    } cases[] = {
        {"ASCII and Chinese", "a名b", {{'a', 1}, {0x540D, 3}, {'b', 1}}},
        {"four bytes", "\xF0\x9F\x98\x80", {{0x1F600, 4}}},
        {"a NUL is a character", std::string("a\0b", 3), {{'a', 1}, {0, 1}, {'b', 1}}},
        {"lead byte before ASCII", "\xE5" "AB", {{r, 1}, {'A', 1}, {'B', 1}}},
        {"character cut at the end", "a\xE4\xB8", {{'a', 1}, {r, 1}, {r, 1}}},
        {"lone continuation bytes", "\x80\xBF", {{r, 1}, {r, 1}}},
        {"overlong form", "\xC0\xAF", {{r, 1}, {r, 1}}},
        {"overlong three bytes", "\xE0\x80\xAF", {{r, 1}, {r, 1}, {r, 1}}},
        {"surrogate", "\xED\xA0\x80", {{r, 1}, {r, 1}, {r, 1}}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {{r, 1}, {r, 1}, {r, 1}, {r, 1}}},
        {"GBK bytes", "\xD6\xD0\xCE\xC4", {{r, 1}, {r, 1}, {r, 1}, {r, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(characters(c.text), c.want);
        // utf8_count must agree with the stepping, counting one character for each bad byte.
        EXPECT_EQ(utf8_count(c.text), c.want.size());
        std::string valid;
        // The expected text is rebuilt from the code points. So utf8_valid must write one
        // replacement character per stray byte and copy valid characters unchanged.
        for (const auto& [code, length] : c.want) append_utf8(valid, code);
        EXPECT_EQ(utf8_valid(c.text), valid);
    }
}

TEST(Utf8, CutsFallBetweenCharacters) {
    // a | 名 (3 bytes) | stray continuation byte | b
    const std::string text = "a\xE5\x90\x8D\x80" "b";
    const struct {
        std::size_t at, floor, ceil;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 4}, {3, 1, 4}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {9, 6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(utf8_floor(text, c.at), c.floor);
        EXPECT_EQ(utf8_ceil(text, c.at), c.ceil);
    }
}

TEST(Utf8, WritesCodePointsAndReplacesWhatUtf8CannotHold) {
    // Surrogates and values above U+10FFFF cannot be held in UTF-8, and both come out as the same
    // replacement sequence.
    const struct {
        char32_t code;
        const char* bytes;
    } cases[] = {{'A', "A"},          {0xE9, "\xC3\xA9"},     {0x540D, "\xE5\x90\x8D"}, {0x1F600, "\xF0\x9F\x98\x80"},
                 {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"}};
    for (const auto& c : cases) {
        std::string out;
        append_utf8(out, c.code);
        EXPECT_EQ(out, c.bytes) << std::hex << std::uint32_t(c.code);
    }
}

// A stray byte in a text to be converted stands for itself only: the text
// after it is kept, and the code-page length counts what is written.
TEST(Utf8, CodePageConversionReplacesOnlyTheStrayByte) {
    // Selects code page 936 through the environment, for this test only.
    test::ScopedEnv cp("TARVEX_CODEPAGE", "936");
    const struct {
        std::string utf8, gbk;
    } cases[] = {
        {"\xE5" "AB", "?AB"},
        {"中\xE6文", "\xD6\xD0?\xCE\xC4"},
        {"x\xF0\x9F" "y", "x??y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_utf8(c.utf8), c.gbk) << c.utf8;
        // codepage_length counts the bytes from_utf8 writes, each '?' included. A four-byte
        // character cut to two bytes therefore counts 2.
        EXPECT_EQ(codepage_length(c.utf8), c.gbk.size()) << c.utf8;
    }
}

// Only A to Z and a to z fold; every other byte, whether part of UTF-8 or Latin-1, must match
// exactly.
TEST(AsciiCase, OnlyLatinLettersFold) {
    EXPECT_TRUE(ascii_iequals("Provider", "PROVIDER"));
    EXPECT_TRUE(ascii_iequals("db_Detail.名称", "DB_DETAIL.名称"));
    EXPECT_FALSE(ascii_iequals("名称", "名杯"));
    EXPECT_FALSE(ascii_iequals("\xC9", "\xE9"));  // É and é of Latin-1 are no letters here
    EXPECT_FALSE(ascii_iequals("ab", "abc"));
    EXPECT_EQ(ascii_lowercase("TotalPages 名称 É"), "totalpages 名称 É");
    EXPECT_EQ(ascii_uppercase("glu 名称"), "GLU 名称");
    EXPECT_EQ(ascii_ifind("[TotalPages]", "totalpages"), 1u);
    EXPECT_EQ(ascii_ifind("Driver=FreeTDS", "FREETDS"), 7u);
    EXPECT_EQ(ascii_ifind("abc", "abcd"), std::string_view::npos);
    // An empty needle is found at the start position while that position is within the text.
    // Position 3 equals the size and matches; position 4 is past it and answers npos.
    EXPECT_EQ(ascii_ifind("abc", "", 3), 3u);
    EXPECT_EQ(ascii_ifind("abc", "", 4), std::string_view::npos);
    EXPECT_TRUE(ascii_istarts_with("SQLOLEDB.1", "sqloledb"));
    EXPECT_TRUE(ascii_iends_with("page.JPEG", ".jpeg"));
    EXPECT_FALSE(ascii_iends_with("g", ".jpeg"));
    EXPECT_LT(ascii_icompare("abc", "ABD"), 0);
    EXPECT_EQ(ascii_icompare("ABC", "abc"), 0);
    EXPECT_GT(ascii_icompare("\xE5", "z"), 0);  // bytes above 0x7F order after ASCII
    // A proper prefix orders before the longer text.
    EXPECT_LT(ascii_icompare("ab", "abc"), 0);
}

// The rules hold in a host whose locale folds more than the Latin letters.
TEST(AsciiCase, TheLocaleOfTheHostChangesNothing) {
    // Kept for the whole test, so every call below runs under a locale that folds Latin-1 letters.
    test::Latin1Locale latin1;
    ASSERT_TRUE(latin1.active()) << "localedef (Debian's locales) is needed";
    ASSERT_EQ(std::tolower(0xC9), 0xE9);  // the locale is in force
    EXPECT_FALSE(ascii_iequals("\xC9", "\xE9"));
    // The bytes of a UTF-8 character stay as they are, even where the locale would lower one of
    // them.
    EXPECT_EQ(ascii_lowercase("\xC3\x89"), "\xC3\x89");
    EXPECT_EQ(ascii_ifind("\xE3\xA9\x81", "\xC3\xA9"), std::string_view::npos);
}

}  // namespace
}  // namespace tarvex::platform
