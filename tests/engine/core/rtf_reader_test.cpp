#include "engine/objects/rtf_reader.h"

#include "engine/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex::engine {
namespace {

std::vector<std::string> markups(const std::vector<RichParagraph>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) out.push_back(p.markup);
    return out;
}

// What a rich-edit control on a Chinese desktop writes: GBK bytes under a
// font of charset 134, a colour table, superscript, bold.
TEST(RtfReader, RichEditCommentInGbk) {
    const char* rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\lang2052\\f0\\fs20 \\'d1\\'aa\\'ba\\'ec\\'b5\\'b0\\'b0\\'d7\\b 120\\b0  g/L\\par\r\n"
        "\\cf1\\f1 WBC 10\\super 9\\nosupersub /L\\cf0\\par\r\n}";
    auto ps = read_rtf(rtf, 65001);
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[0].markup,
              "<span font_family=\"宋体\" size=\"10240\">血红蛋白</span>"
              "<span font_family=\"宋体\" size=\"10240\" weight=\"bold\">120</span>"
              "<span font_family=\"宋体\" size=\"10240\"> g/L</span>");
    EXPECT_EQ(ps[1].markup,
              "<span font_family=\"Arial\" size=\"10240\" foreground=\"#FF0000\">WBC 10</span>"
              "<span font_family=\"Arial\" size=\"10240\" foreground=\"#FF0000\"><sup>9</sup></span>"
              "<span font_family=\"Arial\" size=\"10240\" foreground=\"#FF0000\">/L</span>");
}

TEST(RtfReader, CharactersAndFormats) {
    struct Case {
        const char* rtf;
        std::vector<std::string> paragraphs;
    };
    const Case cases[] = {
        // \uN with its fallback character passed over; negative values;
        // a surrogate pair; \ucN fallbacks of two bytes.
        {"{\\rtf1\\uc1 \\u27979?\\u35797?}", {"测试"}},
        {"{\\rtf1 \\u-24000?x}", {"\xEA\x89\x80x"}},
        {"{\\rtf1 \\u-10179?\\u-8704?}", {"\xF0\x9F\x98\x80"}},
        {"{\\rtf1\\ansicpg936\\uc2 \\u27979\\'b2\\'e2ok}", {"测ok"}},
        // \'hh in the document's code page; a second byte written plainly.
        {"{\\rtf1\\ansicpg936 \\'b2\\'e2\\'81@}", {"测丂"}},
        // Without a code page of its own the caller's decides.
        {"{\\rtf1 \\'e9}", {"\xC3\xA9"}},
        // Escaped braces and backslash; markup characters escaped.
        {"{\\rtf1 a\\{b\\}c\\\\d <&> \"'}", {"a{b}c\\d &lt;&amp;&gt; &quot;&apos;"}},
        // Tabs, line breaks inside a paragraph, special characters.
        {"{\\rtf1 a\\tab b\\line c\\~d\\emdash e\\ldblquote f\\rdblquote}", {"a\tb\nc\xC2\xA0" "d\xE2\x80\x94" "e\xE2\x80\x9C" "f\xE2\x80\x9D"}},
        // Italic, underline, strike-out, subscript; \plain resets.
        {"{\\rtf1 \\i x\\i0\\ul y\\ulnone\\strike z\\strike0 H\\sub 2\\nosupersub O\\b\\plain n}",
         {"<span style=\"italic\">x</span><span underline=\"single\">y</span>"
          "<span strikethrough=\"true\">z</span>H<sub>2</sub>On"}},
        // Group scope: a closing brace gives back the outer formatting.
        {"{\\rtf1 a{\\b b}c}", {"a<span weight=\"bold\">b</span>c"}},
        // Empty paragraphs in the middle stay; a last \par adds none.
        {"{\\rtf1 a\\par\\par b\\par}", {"a", "", "b"}},
        // Destinations that are no text: pictures, fields' instructions,
        // ignorable groups, document info, binary data.
        {"{\\rtf1 A{\\pict\\pngblip 89504e47}B{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}"
         "{\\info{\\title T}}{\\*\\unknown stuff}C\\bin3 {}}D}",
         {"ABlinkCD"}},
        // A font table of entries one after another.
        {"{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1 Courier;}\\f1 x}", {"<span font_family=\"Courier\">x</span>"}},
    };
    for (const auto& c : cases) {
        auto ps = read_rtf(c.rtf, 1252);
        EXPECT_EQ(markups(ps), c.paragraphs) << c.rtf;
        // What the reader writes is markup the outputs take as it is.
        for (const auto& p : ps) EXPECT_TRUE(check_markup(p.markup).valid) << p.markup;
    }
}

TEST(RtfReader, ParagraphAlignment) {
    auto ps = read_rtf("{\\rtf1\\pard\\qc centre\\par\\qr right\\par\\pard left\\par\\qj just}", 936);
    ASSERT_EQ(ps.size(), 4u);
    EXPECT_EQ(ps[0].align, HAlign::Center);
    EXPECT_EQ(ps[1].align, HAlign::Right);
    EXPECT_EQ(ps[2].align, HAlign::Left);
    EXPECT_EQ(ps[3].align, HAlign::Justify);
    EXPECT_EQ(ps[3].markup, "just");
}

// Damaged documents give what could be read and never more than the input.
TEST(RtfReader, DamagedInput) {
    const char* cases[] = {"",        "{",          "{\\",          "{\\rtf1 abc",     "{\\rtf1 \\'e",
                           "{\\rtf1 \\u",  "}}}{\\rtf1 x}", "{\\rtf1 \\bin999999 x}", "{\\rtf1 \\fs99999999999999 x}",
                           "{\\rtf1 {\\*}x}", "{\\rtf1 \\u-99999999999?y}"};
    for (const char* c : cases) EXPECT_NO_THROW(read_rtf(c, 936)) << c;
    EXPECT_EQ(markups(read_rtf("{\\rtf1 abc", 936)), std::vector<std::string>{"abc"});
    std::string deep = "{\\rtf1 a";
    for (int i = 0; i < 100000; ++i) deep += "{";
    deep += "x";
    for (int i = 0; i < 100000; ++i) deep += "}";
    deep += "b}";
    EXPECT_EQ(markups(read_rtf(deep, 936)), std::vector<std::string>{"ab"});
}

TEST(RtfReader, RecognisesRtf) {
    EXPECT_TRUE(looks_like_rtf("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(looks_like_rtf("  \r\n{\\rtf1 x}"));
    EXPECT_FALSE(looks_like_rtf("<b>x</b>"));
    EXPECT_FALSE(looks_like_rtf("{\\rt"));
}

}  // namespace
}  // namespace tarvex::engine
