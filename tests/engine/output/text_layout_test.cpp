#include "engine/text_layout.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/objects/text.h"
#include "engine/render.h"
#include "engine/report.h"
#include "engine/template.h"
#include "engine/template_expr.h"
#include "output_test_support.h"

namespace tarvex::engine {
namespace {

using test::quote;
using test::run;
using test::text;

TEST(Fonts, TemplateNamesFindInstalledFonts) {
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {
        {"宋体", "WenQuanYi Zen Hei"},      {"SimSun", "WenQuanYi Zen Hei"},
        {"楷体", "WenQuanYi Zen Hei"},      {"KaiTi", "WenQuanYi Zen Hei"},
        {"仿宋", "WenQuanYi Zen Hei"},      {"黑体", "WenQuanYi Micro Hei"},
        {"SimHei", "WenQuanYi Micro Hei"},  {"Arial", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},      {"MS Sans Serif", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolved_font_family(c.name), c.family) << c.name;
}

// The alias rules are the engine's own: the process's fontconfig
// configuration, which a host's toolkit shares, still resolves the Windows
// names as the system does after the engine has started.
TEST(Fonts, TheProcessConfigurationKeepsTheSystemAnswers) {
    const auto system_family = [](const char* name) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* family = nullptr;
        std::string out;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            out = reinterpret_cast<const char*>(family);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return out;
    };
    const char* names[] = {"宋体", "黑体", "Tahoma", "MS Sans Serif"};
    std::vector<std::string> before;
    for (const char* name : names) before.push_back(system_family(name));
    ensure_font_aliases();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(system_family(names[i]), before[i]) << names[i];
        EXPECT_NE(resolved_font_family(names[i]), before[i]) << names[i];
    }
}

TEST(TextMeasure, WrapsWithinTheBoxWidthLessPadding) {
    TextMeasurer& m = default_text_measurer();
    TextItem one = text(0, 0, 400, 20, "白细胞计数");
    one.padding = 2;
    const double line = m.text_height(one) - 4;
    EXPECT_GT(line, 10 * 0.9);
    EXPECT_LT(line, 10 * 1.6);

    // Eight characters of 10 pt need a box of 80 pt plus padding; one point
    // less and the last character moves to a second line.
    TextItem wrapped = one;
    wrapped.text = "检验报告检验报告";
    const double width = m.text_width(wrapped);
    EXPECT_NEAR(width, 80 + 4, 2.0);
    wrapped.box.w = width;
    EXPECT_DOUBLE_EQ(m.text_height(wrapped), m.text_height(one));
    wrapped.box.w = width - 1;
    EXPECT_NEAR(m.text_height(wrapped) - 4, 2 * line, 0.5);
    wrapped.word_wrap = false;
    EXPECT_DOUBLE_EQ(m.text_height(wrapped), m.text_height(one));

    TextItem lines = one;
    lines.text = "第一行\n第二行\n第三行";
    EXPECT_NEAR(m.text_height(lines) - 4, 3 * line, 0.5);

    // Bigger and bold text is wider; an empty text keeps one line.
    TextItem big = one;
    big.font.size = 20;
    EXPECT_NEAR(m.text_width(big) - 4, 2 * (m.text_width(one) - 4), 1.0);
    TextItem empty = one;
    empty.text.clear();
    EXPECT_DOUBLE_EQ(m.text_height(empty), m.text_height(one));
    EXPECT_DOUBLE_EQ(m.text_width(empty), 4);
}

TEST(TextMeasure, InvalidUtf8IsMeasuredNotDropped) {
    TextItem t = text(0, 0, 200, 20, "abc\xff\xfe def");
    EXPECT_GT(default_text_measurer().text_width(t), 10);
}

// One rule for bytes that are not UTF-8 in every layer: an expression counts
// the characters pango shows for a text, each stray byte one replacement mark.
TEST(TextMeasure, ExpressionsCountTheCharactersPangoShows) {
    struct NoNames : ExprContext {
        std::optional<data::Value> variable(const std::string&) override { return std::nullopt; }
        std::optional<data::Value> field(const std::string&, const std::string&) override { return std::nullopt; }
    } context;
    for (const std::string raw : {"a名b", "\xE5" "AB", "a\xE4\xB8", "\xC0\xAF名", "\xED\xA0\x80x", "\xF0\x9F\x98\x80",
                                  "\xF4\x90\x80\x80", "\xD6\xD0\xCE\xC4 GBK"}) {
        TextItem item = text(0, 0, 400, 20, raw);
        item.markup = true;  // shown as pango laid it out
        const std::string shown = shown_text(item);
        const auto count = evaluate_expression("Length('" + raw + "')", context).to_int();
        EXPECT_EQ(count, g_utf8_strlen(shown.c_str(), gssize(shown.size()))) << test::quote(raw);
    }
}

// Drawing breaks lines where measuring does: a box sized by the measurer
// shows every line in the PDF, with the last one at the box bottom.
TEST(TextDraw, PdfShowsTheMeasuredLinesAligned) {
    test::TempDir dir;
    TextItem t = text(100, 100, 86, 20, "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥");
    t.padding = 2;
    t.box.h = default_text_measurer().text_height(t);
    TextItem right = text(100, 300, 200, 20, "RIGHT", "Arial", 12);
    right.halign = HAlign::Right;
    right.word_wrap = false;
    TextItem centre = text(100, 400, 200, 20, "MIDDLE", "Arial", 12);
    centre.halign = HAlign::Center;
    PreparedReport report;
    report.pages.push_back(Page{595.28, 841.89, {t, right, centre}});
    export_pdf(report, dir.file("t.pdf"));

    const auto r = run("pdftotext -bbox " + quote(dir.file("t.pdf")) + " -");
    ASSERT_EQ(r.exit_code, 0);
    // Three lines of CJK text (eight characters of 10 pt fit in 82 pt).
    std::string all;
    for (const char* ch : {"甲乙丙丁戊己庚辛", "壬癸子丑寅卯辰巳", "午未申酉戌亥"}) {
        EXPECT_NE(r.output.find(ch), std::string::npos) << ch << "\n" << r.output;
    }
    const auto word_box = [&](const std::string& word) {
        const std::size_t at = r.output.find(">" + word + "<");
        EXPECT_NE(at, std::string::npos) << word;
        const std::size_t line = r.output.rfind("<word", at);
        double x1, y1, x2, y2;
        std::sscanf(r.output.c_str() + line, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x1,
                    &y1, &x2, &y2);
        return std::array<double, 4>{x1, y1, x2, y2};
    };
    const auto last = word_box("午未申酉戌亥");
    EXPECT_LE(last[3], t.box.y + t.box.h + 0.5);
    EXPECT_GT(last[3], t.box.y + t.box.h - 6);
    const auto r_box = word_box("RIGHT");
    EXPECT_NEAR(r_box[2], 300 - 1, 1.5);  // right edge at box right minus padding
    const auto c_box = word_box("MIDDLE");
    EXPECT_NEAR((c_box[0] + c_box[2]) / 2, 200, 1.5);
}

// A text taller than its box starts at the box top whatever its vertical
// alignment: centring or bottom-aligning it would move its first lines above
// the box, over the row drawn there.
TEST(TextDraw, TextTallerThanItsBoxStartsAtTheBoxTop) {
    for (VAlign valign : {VAlign::Top, VAlign::Center, VAlign::Bottom}) {
        SCOPED_TRACE(int(valign));
        test::TempDir dir;
        TextItem t = text(100, 100, 86, 18, "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥");
        t.padding = 2;
        t.valign = valign;
        ASSERT_GT(default_text_measurer().text_height(t), 2 * t.box.h);
        PreparedReport report;
        report.pages.push_back(Page{595.28, 841.89, {t}});
        export_pdf(report, dir.file("t.pdf"));

        const auto r = run("pdftotext -bbox " + quote(dir.file("t.pdf")) + " -");
        ASSERT_EQ(r.exit_code, 0);
        const std::size_t at = r.output.find(">甲乙丙丁戊己庚辛<");
        ASSERT_NE(at, std::string::npos) << r.output;
        double x1, y1, x2, y2;
        ASSERT_EQ(std::sscanf(r.output.c_str() + r.output.rfind("<word", at),
                              "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x1, &y1, &x2,
                              &y2),
                  4);
        EXPECT_GE(y1, t.box.y - 0.5);
        EXPECT_LE(y1, t.box.y + t.padding + 2);
        EXPECT_LE(y2, t.box.y + t.box.h + 0.5);
    }
}

// The sanitised build's test run records a stack for every allocation, and
// pango allocates for every line: there the text is a sixteenth as long, on
// the same roads.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kLongTextBytes = 64 * 1024;
#else
constexpr std::size_t kLongTextBytes = 1024 * 1024;
#endif

// A text of 1 MB in a stretched object lays out over as many pages as it
// needs, and every character of it is on a page, once and in order, in a
// box that holds it; read back from the PDF for the text without a single
// break point. (How its time grows with its length: bench_long_text.)
TEST(LongText, OneMegabyteInAStretchedObjectAppearsWhole) {
    const auto make = [](const char* kind) {
        std::string t;
        static const char* const kHan[] = {"检", "验", "报", "告", "结", "果", "描", "述"};
        for (std::size_t i = 0; t.size() < kLongTextBytes; ++i) {
            if (std::string(kind) == "letters") t += char('A' + i % 26);
            else if (std::string(kind) == "chinese") t += kHan[i % 8];
            else t += i % 97 == 96 ? "\n" : i % 7 == 6 ? " " : std::string(1, char('a' + i % 26));
        }
        return t;
    };
    const auto without_blanks = [](std::string t) {
        std::erase_if(t, [](char c) { return c == ' ' || c == '\n' || c == '\f' || c == '-'; });
        return t;
    };
    for (const char* kind : {"letters", "chinese", "paragraphs"}) {
        SCOPED_TRACE(kind);
        const std::string whole = make(kind);
        Report report;
        report.new_report();
        Band band;
        band.kind = BandKind::MasterData;
        band.height = 10;
        band.stretch = true;
        TemplateObject o = make_object("text");
        o.name = "description";
        o.as<TextObject>().text = "[长文本]";
        o.w = 180;
        o.h = 10;
        o.as<TextObject>().stretch = true;
        band.objects.push_back(o);
        report.templ().pages[0].bands = {band};
        SetReportVariable("长文本", whole);
        ASSERT_GT(report.prepare(), int(kLongTextBytes / (20 * 1024)));

        std::string shown;
        for (const Page& page : report.prepared().pages) {
            for (const Item& item : page.items) {
                const auto* t = std::get_if<TextItem>(&item);
                if (!t) continue;
                EXPECT_LE(t->box.y + t->box.h, page.height);
                EXPECT_LE(default_text_measurer().text_height(*t), t->box.h + 0.5);
                shown += t->text;
            }
        }
        // Blanks and line ends where a page divides the text are not shown.
        EXPECT_TRUE(without_blanks(shown) == without_blanks(whole)) << shown.size() << " of " << whole.size();

        if (std::string(kind) == "letters") {
            test::TempDir dir;
            report.export_to(ExportFilter::Pdf, dir.file("long.pdf"));
            const auto r = run("pdftotext " + quote(dir.file("long.pdf")) + " -");
            ASSERT_EQ(r.exit_code, 0);
            EXPECT_TRUE(without_blanks(r.output) == whole) << without_blanks(r.output).size();
        }
    }
    SetReportVariable("长文本", std::string());
}

// A plain text over 4 KB drawn whole goes to pango in pieces; drawn between
// its first and its last line, or as markup, it is one layout. Both break it
// at the same places: every line ends as high, as many lines and bytes fit
// any height, and it is as wide. Measured in pieces first, so that the one
// layout is not answered from what the pieces left in the cache.
TEST(LongText, PiecesBreakWhereOneLayoutBreaks) {
    std::string words, chinese, letters, invalid;
    for (int i = 0; words.size() < 9000; ++i) words += "result" + std::to_string(i) + (i % 40 == 39 ? "\n" : " ");
    static const char* const kHan[] = {"检", "验", "报", "告", "结", "果", "描", "述"};
    for (int i = 0; chinese.size() < 6000; ++i) chinese += kHan[i % 8];
    for (int i = 0; letters.size() < 6000; ++i) letters += char('A' + i % 26);
    for (std::size_t i = 0; i < words.size(); ++i) invalid += i % 100 == 99 ? std::string("\xFF") : words.substr(i, 1);
    struct Case {
        const char* name;
        const std::string& text;
        bool as_markup;  // holds nothing markup would read otherwise
    } cases[] = {{"words", words, true}, {"chinese", chinese, true}, {"letters", letters, true},
                 {"invalid", invalid, false}};
    TextMeasurer& m = default_text_measurer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_text_layout_cache();
        TextItem pieced = text(50, 50, 180, 20, c.text, "宋体", 9);
        pieced.padding = 2;
        TextItem whole = pieced;
        whole.end_line = std::numeric_limits<int>::max();
        const std::vector<double> bounds = m.line_bounds(pieced);
        const double height = m.text_height(pieced), width = m.text_width(pieced);
        const std::vector<double> whole_bounds = m.line_bounds(whole);
        ASSERT_GT(bounds.size(), 20u);
        ASSERT_EQ(whole_bounds.size(), bounds.size());
        for (std::size_t k = 0; k < bounds.size(); ++k)
            ASSERT_NEAR(whole_bounds[k], bounds[k], 1e-6) << "line " << k;
        EXPECT_NEAR(height, bounds.back() + 4, 1e-9);
        EXPECT_NEAR(m.text_height(whole), height, 1e-6);
        EXPECT_NEAR(m.text_width(whole), width, 1e-6);
        const std::size_t n = bounds.size() - 1;
        for (std::size_t k : {std::size_t(1), n / 3, n - 1}) {
            SCOPED_TRACE(k);
            const double room = bounds[k] + 4;
            EXPECT_EQ(m.lines_fitting(pieced, room), int(k));
            EXPECT_EQ(m.lines_fitting(whole, room), int(k));
            EXPECT_EQ(m.fitting_bytes(pieced, room), m.fitting_bytes(whole, room));
        }
        if (c.as_markup) {
            TextItem rich = pieced;
            rich.markup = true;
            const std::vector<double> rich_bounds = m.line_bounds(rich);
            ASSERT_EQ(rich_bounds.size(), bounds.size());
            EXPECT_NEAR(rich_bounds.back(), bounds.back(), 1e-6);
        }
    }
}

}  // namespace
}  // namespace tarvex::engine
