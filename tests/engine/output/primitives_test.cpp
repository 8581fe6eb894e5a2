// The display-list primitives of the richer object kinds: turned text, rich
// text, text drawn between two of its lines, paths and dashed strokes, read
// back from the outputs with poppler and from decoded page images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/layout.h"
#include "engine/markup.h"
#include "engine/render.h"
#include "engine/text_layout.h"
#include "output_test_support.h"

namespace tarvex::engine {
namespace {

using test::PageImage;
using test::PdfWord;
using test::quote;
using test::run;
using test::text;

// Colours are in the display list's 0x00BBGGRR order, so red sits in the low byte and blue in the
// third. kBlue is therefore 0xFF0000, kMagenta sets both red and blue, and kGreen uses 0xC0 rather
// than full intensity.
constexpr Color kRed = 0x0000FF, kGreen = 0x00C000, kBlue = 0xFF0000, kMagenta = 0xFF00FF;

// Moves the pages into an otherwise default report. Every export and measurement below works from
// such a report.
PreparedReport report_of(std::vector<Page> pages) {
    PreparedReport r;
    r.pages = std::move(pages);
    return r;
}

// Keeps, in their original order, the words whose page number (counted from 1, as pdf_words gives
// it) equals `page`.
std::vector<PdfWord> on_page(const std::vector<PdfWord>& words, int page) {
    std::vector<PdfWord> out;
    for (const PdfWord& w : words)
        if (w.page == page) out.push_back(w);
    return out;
}

// Matches on a substring, unlike find_word, which needs the whole word. It returns the first match
// in the order pdftotext gave, or null if there is none. The pointer points into `words` and lives
// only as long as that vector.
const PdfWord* word_with(const std::vector<PdfWord>& words, const std::string& part) {
    for (const PdfWord& w : words)
        if (w.text.find(part) != std::string::npos) return &w;
    return nullptr;
}

// The words of a page in reading order: words whose heights overlap by half
// the smaller one share a line (raised, lowered and larger spans included).
std::string page_text(std::vector<PdfWord> words) {
    // Sorting by vertical centre means each word need only be compared with the last word taken
    // into the current line.
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.cy() < b.cy(); });
    std::vector<std::vector<PdfWord>> lines;
    for (const PdfWord& w : words) {
        if (!lines.empty()) {
            const PdfWord& last = lines.back().back();
            // Negative when the two boxes do not meet vertically. Such a word then never joins the
            // line.
            const double overlap = std::min(last.y2, w.y2) - std::max(last.y1, w.y1);
            // Example: the last word spans y 100 to 112 (12 high) and a superscript spans 97 to
            // 105 (8 high). The overlap is min(112,105) - max(100,97) = 5, which is more than 8 /
            // 2 = 4, so they share a line.
            if (overlap > std::min(last.y2 - last.y1, w.y2 - w.y1) / 2) {
                lines.back().push_back(w);
                continue;
            }
        }
        // Reached for the first word and for any word that overlaps too little, and it opens a new
        // line.
        lines.push_back({w});
    }
    std::string out;
    for (auto& l : lines) {
        // Within a line, words are ordered left to right and joined with no separator. Callers
        // must therefore compare against text without spaces or newlines.
        std::sort(l.begin(), l.end(), [](const PdfWord& a, const PdfWord& b) { return a.x1 < b.x1; });
        for (const PdfWord& w : l) out += w.text;
    }
    return out;
}

// Drops every character of `s` that occurs anywhere in `chars`, byte by byte. Here it strips "\n"
// before comparing.
std::string without(std::string s, const std::string& chars) {
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return chars.find(c) != std::string::npos; }),
            s.end());
    return s;
}

// --- turned text ---------------------------------------------------------------

// The ink of an item: its weight and centre, in points.
struct Ink {
    // weight sums the darkness. x and y hold darkness-weighted sums until ink_of divides them by
    // weight.
    double weight = 0, x = 0, y = 0;
};
// Visits every pixel of the page. The page must carry some ink, because the centre is a division
// by the total weight.
Ink ink_of(const PageImage& page) {
    Ink ink;
    for (int py = 0; py < page.height(); ++py)
        for (int px = 0; px < page.width(); ++px) {
            // Adding 0.5 takes the pixel's centre, and dividing by pixels_per_point turns it into
            // points, so at() reads back this same pixel.
            const double x = (px + 0.5) / page.pixels_per_point(), y = (py + 0.5) / page.pixels_per_point();
            // Only the red byte is read, giving 0 for white and 1 for black. This is enough for
            // the black text these tests draw.
            const double w = 1 - (page.at(x, y) & 0xFF) / 255.0;
            ink.weight += w;
            ink.x += w * x;
            ink.y += w * y;
        }
    ink.x /= ink.weight;
    ink.y /= ink.weight;
    return ink;
}

// In the PDF the letters stay text, and their run from the first letter to
// the last has the angle. On the page image the ink of the turned text is the
// ink of the upright text turned about the box centre (300, 320).
TEST(TurnedText, TextTurnedAsAWholeAboutTheBoxCentre) {
    // Angle 0 is the reference that the others are compared with. 150 and 200 test turns past a
    // half turn, and 200 only matches modulo 360.
    const double angles[] = {0, 30, -45, 150, 200};
    std::vector<Page> pages;
    for (double angle : angles) {
        TextItem t = text(180, 300, 240, 40, "ABCDEFGH", "Arial", 20);
        t.angle = angle;
        // The box is 180..420 by 300..340, so its centre is (300, 320), the point every angle
        // turns about.
        pages.push_back(Page{595.28, 641.89, {t}});
    }
    test::TempDir dir;
    const PreparedReport r = report_of(pages);
    export_pdf(r, dir.file("turned.pdf"));
    const std::vector<PdfWord> all = test::pdf_words(dir.file("turned.pdf"));
    // One image per page, in page order, so images[k] is the page drawn at angles[k].
    const std::vector<std::string> images = export_bmp(r, dir.file("turned.bmp"), 1.0);
    const Ink upright = ink_of(PageImage(images.at(0), 96.0 / 72));
    for (std::size_t k = 1; k < std::size(angles); ++k) {
        SCOPED_TRACE(angles[k]);
        // PDF pages count from 1, so angle k is on page k + 1.
        const std::vector<PdfWord> words = on_page(all, int(k) + 1);
        std::string letters;
        for (const PdfWord& w : words) letters += w.text;
        // Sorting the letters makes the check indifferent to how pdftotext splits the turned run
        // into words.
        std::sort(letters.begin(), letters.end());
        EXPECT_EQ(letters, "ABCDEFGH");
        const PdfWord* a = word_with(words, "A");
        const PdfWord* h = word_with(words, "H");
        ASSERT_TRUE(a && h);
        ASSERT_NE(a, h) << "the letters should come back as glyphs along a slope";
        // The y difference is taken as A minus H because page y grows downwards. This makes the
        // angle counter-clockwise, the way TextItem::angle is checked here. At 30 degrees, H lies
        // right of and above A.
        const double run_angle = std::atan2(a->cy() - h->cy(), h->cx() - a->cx()) * 180 / M_PI;
        // remainder folds the difference into [-180, 180]. For 200 degrees a measured -160 gives
        // -360, which folds to 0.
        EXPECT_NEAR(std::remainder(run_angle - angles[k], 360.0), 0, 2.0);

        const Ink turned = ink_of(PageImage(images.at(k), 96.0 / 72));
        // A counter-clockwise turn on a y-down page. At 90 degrees (c = 0, s = 1), a point 10 to
        // the right of the centre, dx = 10 and dy = 0, lands at (300, 310), which is above the
        // centre.
        const double c = std::cos(angles[k] * M_PI / 180), s = std::sin(angles[k] * M_PI / 180);
        const double dx = upright.x - 300, dy = upright.y - 320;
        EXPECT_NEAR(turned.x, 300 + c * dx + s * dy, 0.5);
        EXPECT_NEAR(turned.y, 320 - s * dx + c * dy, 0.5);
        // A 3% margin on the total ink, which antialiasing changes with the angle.
        EXPECT_NEAR(turned.weight, upright.weight, upright.weight * 0.03);
    }
}

// A quarter turn counter-clockwise: the first line of an upright box runs up
// its left side, from the bottom, and the fill and frame turn with it.
TEST(TurnedText, QuarterTurnInPdfAndPageImage) {
    // Box 100..300 by 300..340, centre (200, 320). Turned a quarter, it covers x 180..220 and y
    // 220..420.
    TextItem t = text(100, 300, 200, 40, "左右上下", "宋体", 20);
    t.angle = 90;
    // In 0x00BBGGRR order this is blue FF, green E0 and red C0.
    t.fill = 0xFFE0C0;  // light blue
    t.frame = Frame{true, true, true, true, 1, kBlack};
    test::TempDir dir;
    const PreparedReport r = report_of({Page{595.28, 841.89, {t}}});
    export_pdf(r, dir.file("q.pdf"));
    const std::vector<PdfWord> words = test::pdf_words(dir.file("q.pdf"));
    const PdfWord* w = word_with(words, "左右上下");
    ASSERT_TRUE(w);
    // Centre (200, 320): the text's top-left corner (101, 301) turns to (181, 419).
    EXPECT_NEAR(w->x1, 181, 2);
    EXPECT_NEAR(w->y2, 419, 2);
    EXPECT_NEAR(w->y2 - w->y1, 80, 2);  // four characters of 20 pt, upwards
    // The turned box ends at x 220, so the upright run of characters must stay inside it.
    EXPECT_LT(w->x2, 220);

    // JPEG at scale 1 is 96/72 pixels a point, the same as the BMP exports.
    const PageImage page(export_jpeg(r, dir.file("q.jpg"), 1.0).at(0), 96.0 / 72);
    // (215, 230) lies inside the turned box near its top-right corner. The tolerance allows for
    // JPEG noise.
    EXPECT_TRUE(page.near(215, 230, 0xFFE0C0, 24));  // filled where the turned box lies
    // (110, 320) and (290, 310) were inside the upright box but are outside the turned one.
    EXPECT_TRUE(page.near(110, 320, kWhite, 8));      // and not where the upright one did
    EXPECT_TRUE(page.near(290, 310, kWhite, 8));
    // The turned box's top edge is y 220. The wide tolerance accepts the antialiased, compressed
    // one-point frame.
    EXPECT_TRUE(page.near(200, 220.2, kBlack, 90));    // frame across the top of the turned box
}

// A plain text over 4 KB drawn whole goes to pango in pieces: its ink is the
// ink of the same text drawn as one layout (between its first and its last
// line), upright or turned, and it turns about the box centre (300, 350).
TEST(TurnedText, LongTextDrawsAndTurnsAsOneLayout) {
    std::string s;
    // Each "检验" is 6 bytes of UTF-8. The loop runs until the text passes 6000 bytes, well over the
    // 4 KB at which drawing goes in pieces.
    for (int i = 0; s.size() < 6000; ++i) s += "检验" + std::to_string(i) + " ";
    const double angles[] = {0, 90, 30};
    std::vector<Page> pages;
    for (double angle : angles) {
        TextItem pieced = text(150, 250, 300, 200, s, "宋体", 10);
        pieced.angle = angle;
        TextItem whole = pieced;
        // An end line gives the text a line range, so it is drawn as one layout. `pieced` keeps
        // the default and so takes the piecewise path.
        whole.end_line = std::numeric_limits<int>::max();
        // Pages alternate, so page 2k is pieced and page 2k + 1 is whole for angles[k].
        pages.push_back(Page{595.28, 700, {pieced}});
        pages.push_back(Page{595.28, 700, {whole}});
    }
    test::TempDir dir;
    const std::vector<std::string> images = export_bmp(report_of(pages), dir.file("long.bmp"), 1.0);
    ASSERT_EQ(images.size(), 2 * std::size(angles));
    // The upright pieced page is the reference that the turned pages' ink centres are predicted
    // from.
    const Ink upright = ink_of(PageImage(images.at(0), 96.0 / 72));
    for (std::size_t k = 0; k < std::size(angles); ++k) {
        SCOPED_TRACE(angles[k]);
        const Ink pieced = ink_of(PageImage(images.at(2 * k), 96.0 / 72));
        const Ink whole = ink_of(PageImage(images.at(2 * k + 1), 96.0 / 72));
        // Both renderings must agree to 0.2% of ink and 0.05 pt of centre, far tighter than the
        // turn check below.
        EXPECT_NEAR(pieced.weight, whole.weight, whole.weight * 0.002);
        EXPECT_NEAR(pieced.x, whole.x, 0.05);
        EXPECT_NEAR(pieced.y, whole.y, 0.05);
        const double c = std::cos(angles[k] * M_PI / 180), sn = std::sin(angles[k] * M_PI / 180);
        // Box 150..450 by 250..450, centre (300, 350).
        const double dx = upright.x - 300, dy = upright.y - 350;
        EXPECT_NEAR(pieced.x, 300 + c * dx + sn * dy, 0.5);
        EXPECT_NEAR(pieced.y, 350 - sn * dx + c * dy, 0.5);
    }
}

// --- rich text ---------------------------------------------------------------

TEST(RichText, SpansComeOutInPdfAndPageImage) {
    TextItem t = text(40, 100, 520, 40,
                      "Base <b>Bold</b> <i>Italic</i> 10<sup>9</sup>/L H<sub>2</sub>O "
                      "<span foreground=\"#FF0000\">RED</span> <span font_family=\"Courier New\" "
                      "size=\"16pt\">Mono</span> <u>under</u> <s>strike</s>",
                      "Arial", 12);
    t.markup = true;
    // Wrapping is off so every span stays on one line, where baselines and heights can be
    // compared.
    t.word_wrap = false;
    test::TempDir dir;
    const PreparedReport r = report_of({Page{595.28, 300, {t}}});
    export_pdf(r, dir.file("rich.pdf"));

    // pdffonts lists the fonts the PDF embeds. Arial and Courier New come out as Liberation faces.
    // The trailing space in "LiberationSans " matches only the regular face, not the -Bold or
    // -Italic names.
    const std::string fonts = run("pdffonts " + quote(dir.file("rich.pdf"))).output;
    for (const char* face : {"LiberationSans-Bold", "LiberationSans-Italic", "LiberationMono", "LiberationSans "})
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;

    const std::vector<PdfWord> words = test::pdf_words(dir.file("rich.pdf"));
    // Each string is chosen so that no earlier word contains it, so the substring match lands on
    // the intended span.
    const PdfWord *ten = word_with(words, "10"), *nine = word_with(words, "9"), *h = word_with(words, "H"),
                  *two = word_with(words, "2"), *mono = word_with(words, "Mono"), *base = word_with(words, "Base");
    ASSERT_TRUE(ten && nine && h && two && mono && base) << page_text(words);
    // A superscript's baseline is raised and its glyphs smaller; a
    // subscript's lowered. Poppler's glyph boxes of Liberation Sans reach
    // 0.905 of the size above the baseline and 0.212 below.
    const auto baseline = [](const PdfWord& w) { return w.y1 + (w.y2 - w.y1) * 0.905 / 1.117; };
    // A smaller y is higher on the page, so the superscript must sit at least 2 pt above the "10".
    EXPECT_LT(baseline(*nine), baseline(*ten) - 2);
    EXPECT_LT(nine->y2 - nine->y1, ten->y2 - ten->y1 - 1);
    EXPECT_GT(baseline(*two), baseline(*h) + 1);
    EXPECT_LT(two->y2 - two->y1, h->y2 - h->y1 - 1);
    EXPECT_GT(mono->y2 - mono->y1, base->y2 - base->y1 + 2);  // 16 pt against 12 pt

    // Scale 2 gives twice 96/72 pixels a point, so a quarter-point step samples each pixel more
    // than once.
    const PageImage page(export_jpeg(r, dir.file("rich.jpg"), 2.0).at(0), 2 * 96.0 / 72);
    // Counts quarter-point samples inside the word's box whose colour satisfies `wanted`.
    const auto count = [&](const PdfWord& w, auto&& wanted) {
        int n = 0;
        for (double y = w.y1; y < w.y2; y += 0.25)
            for (double x = w.x1; x < w.x2; x += 0.25) n += wanted(page.at(x, y));
        return n;
    };
    // The low byte is red and c >> 16 is blue, because the top byte is zero.
    const auto red = [](Color c) { return (c & 0xFF) > 180 && ((c >> 8) & 0xFF) < 90 && (c >> 16) < 90; };
    const auto dark = [](Color c) { return (c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && (c >> 16) < 100; };
    const PdfWord *red_word = word_with(words, "RED"), *italic = word_with(words, "Italic");
    ASSERT_TRUE(red_word && italic);
    EXPECT_GT(count(*red_word, red), 100);
    EXPECT_EQ(count(*red_word, dark), 0);
    EXPECT_EQ(count(*italic, red), 0);
    EXPECT_GT(count(*italic, dark), 100);

    // An underline or a stroke through is a row of ink across the whole word.
    const auto fullest_row = [&](const PdfWord& w, double from, double to) {
        double best = 0;
        // For each quarter-point row between the fractions `from` and `to` of the box height, this
        // takes the share of dark samples, staying half a point inside the ends. It returns the
        // fullest row.
        for (double y = w.y1 + from * (w.y2 - w.y1); y < w.y1 + to * (w.y2 - w.y1); y += 0.25) {
            int n = 0, all = 0;
            for (double x = w.x1 + 0.5; x < w.x2 - 0.5; x += 0.25, ++all) n += (page.at(x, y) & 0xFF) < 128;
            best = std::max(best, double(n) / all);
        }
        return best;
    };
    const PdfWord *under = word_with(words, "under"), *strike = word_with(words, "strike");
    ASSERT_TRUE(under && strike);
    // An underline fills a row in the lowest quarter of the box but no row in the middle band. A
    // strike-through does the reverse.
    EXPECT_GT(fullest_row(*under, 0.75, 1.0), 0.9);
    EXPECT_LT(fullest_row(*strike, 0.75, 1.0), 0.6);
    EXPECT_GT(fullest_row(*strike, 0.3, 0.7), 0.9);
    EXPECT_LT(fullest_row(*under, 0.3, 0.7), 0.6);
}

// Paragraphs take their own alignment; spans may run across them.
TEST(RichText, ParagraphsAlignedEachTheirOwnWay) {
    // Four paragraphs, with the bold span crossing the first newline.
    TextItem t = text(100, 100, 300, 80, "<b>Left\nMiddle</b>\nRight\nLast", "Arial", 12);
    t.markup = true;
    // Three alignments for four paragraphs, so "Last" falls back to the item's own halign.
    t.paragraph_halign = {HAlign::Left, HAlign::Center, HAlign::Right};
    t.halign = HAlign::Center;
    TextMeasurer& m = default_text_measurer();
    TextItem single = t;
    single.paragraph_halign.clear();
    // Alignment moves lines sideways only, so the height must match the single-alignment item.
    EXPECT_DOUBLE_EQ(m.text_height(t), m.text_height(single));
    // line_bounds gives one value more than there are lines, so 5 values means the 4 paragraphs
    // each took one line.
    EXPECT_EQ(m.line_bounds(t).size(), 5u);

    test::TempDir dir;
    export_pdf(report_of({Page{595.28, 300, {t}}}), dir.file("p.pdf"));
    const std::vector<PdfWord> words = test::pdf_words(dir.file("p.pdf"));
    const PdfWord *left = word_with(words, "Left"), *middle = word_with(words, "Middle"),
                  *right = word_with(words, "Right"), *last = word_with(words, "Last");
    ASSERT_TRUE(left && middle && right && last) << page_text(words);
    // The box spans x 100..400, so left text starts a point in, right text ends a point in, and
    // centred text centres on 250.
    EXPECT_NEAR(left->x1, 101, 1.5);
    EXPECT_NEAR(middle->cx(), 250, 1.5);
    EXPECT_NEAR(right->x2, 399, 1.5);
    EXPECT_NEAR(last->cx(), 250, 1.5);  // beyond the list: the item's alignment
    EXPECT_LT(left->y2, middle->y1 + 1);
    EXPECT_LT(middle->y2, right->y1 + 1);
    EXPECT_LT(right->y2, last->y1 + 1);
    EXPECT_NE(run("pdffonts " + quote(dir.file("p.pdf"))).output.find("LiberationSans-Bold"), std::string::npos);
}

TEST(RichText, MarkupThatDoesNotParseShowsItsTextAndSaysSo) {
    // Each case gives the markup, whether it should parse, and the text it must show either way.
    struct Case {
        const char* markup;
        bool valid;
        const char* shown;
    } cases[] = {
        {"H<sub>2</sub>O &amp; <b>x</b>", true, "H2O & x"},
        {"无标记", true, "无标记"},
        {"", true, ""},
        {"&#20013;&#x6587;<span size=\"14pt\" foreground=\"blue\">字</span>", true, "中文字"},
        {"结果<0.1 &amp; <b>偏高", false, "结果<0.1 & 偏高"},
        {"<span colour=\"red\">x</span> y", false, "x y"},
        {"<p>段落</p>", false, "段落"},
        {"a &bogus; b", false, "a &bogus; b"},
        {"&#20013;&#x6587; <b>x", false, "中文 x"},
        {"<b>open <i", false, "open <i"},
        {"A & B", false, "A & B"},
    };
    TextMeasurer& m = default_text_measurer();
    std::vector<Item> items;
    double y = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        // check_markup reports validity, the plain text and an error message, and the message is
        // empty exactly when the markup is valid.
        const MarkupCheck check = check_markup(c.markup);
        EXPECT_EQ(check.valid, c.valid);
        EXPECT_EQ(check.plain, c.shown);
        EXPECT_EQ(check.error.empty(), c.valid);
        TextItem rich = text(20, y, 300, 20, c.markup, "宋体", 10);
        rich.markup = true;
        TextItem plain = rich;
        plain.markup = false;
        plain.text = c.shown;
        // Markup that fails must measure exactly like its shown text drawn plain.
        if (!c.valid) {
            EXPECT_DOUBLE_EQ(m.text_height(rich), m.text_height(plain));
        }
        EXPECT_EQ(shown_text(rich), c.shown);
        items.push_back(rich);
        // Items are 20 pt tall and placed 24 pt apart, so they do not overlap on the page.
        y += 24;
    }
    test::TempDir dir;
    export_pdf(report_of({Page{595.28, 841.89, items}}), dir.file("bad.pdf"));
    // `-raw` keeps content-stream order, and "-" sends the text to stdout, where run() collects
    // it.
    const std::string all = run("pdftotext -raw " + quote(dir.file("bad.pdf")) + " -").output;
    for (const Case& c : cases) EXPECT_NE(all.find(c.shown), std::string::npos) << c.shown << "\n" << all;

    // Values put into markup show as they are.
    for (const char* value : {"<0.1 & \"阳性\" 'x' <b>", "a\nb", "\xff\xfe"}) {
        // escape_markup must make any value parse back to itself, including quotes, angle brackets
        // and newlines.
        const MarkupCheck check = check_markup(escape_markup(value));
        EXPECT_TRUE(check.valid) << value;
        // These bytes are not valid UTF-8, so only validity is checked for them, not the plain
        // text.
        if (std::string(value) != "\xff\xfe") {
            EXPECT_EQ(check.plain, value);
        }
    }
}

// A hostile text asking for sizes no template may have is held to the
// largest a template font may have (1000 points).
TEST(RichText, SizesBeyondAnyTemplateFontAreHeld) {
    std::string nested;
    // Sixty nested <big> spans each enlarge the size, compounding far past any template size.
    for (int k = 0; k < 60; ++k) nested += "<big>";
    nested += "大";
    for (int k = 0; k < 60; ++k) nested += "</big>";
    const char* cases[] = {
        "<span size=\"2000000000\">大</span>",
        "<span font=\"Sans 900000\">大</span>",
        "<span size=\"1000000pt\">x</span><span size=\"500%\">y</span>",
        "<span line_height=\"100000\">a\nb</span>",
        "<span rise=\"-2000000000\">大</span>",
        "<span letter_spacing=\"2000000000\">ab</span>",
    };
    std::vector<std::string> all(std::begin(cases), std::end(cases));
    all.push_back(nested);
    TextMeasurer& m = default_text_measurer();
    test::TempDir dir;
    for (const std::string& markup : all) {
        SCOPED_TRACE(markup);
        TextItem t = text(10, 10, 200, 20, markup, "宋体", 10);
        t.markup = true;
        // Height under 3000 and width under 1e6 show that every size was held to the 1000-point
        // cap rather than growing without bound.
        const double h = m.text_height(t);
        EXPECT_LT(h, 3000);
        EXPECT_LT(m.text_width(t), 1e6);
        // The box is capped at 400 so that it fits the 420-high page being exported.
        t.box.h = std::min(h, 400.0);
        EXPECT_NO_THROW(export_bmp(report_of({Page{300, 420, {t}}}), dir.file("big.bmp"), 1.0));
    }
}

// --- text between two of its lines ------------------------------------------------

TEST(TextLines, BoundsSayWhereLinesEndAndTwoPartsShowEveryLineOnce) {
    // A box 86 wide with padding 2 wraps these 34 characters into several lines.
    TextItem plain = text(100, 100, 86, 20, "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥甲乙丙丁戊己庚辛壬癸");
    plain.padding = 2;
    TextItem rich = plain;
    rich.markup = true;
    // The rich text mixes larger, bold and raised spans, so its lines have unequal heights.
    rich.text = "甲乙丙丁<big><b>戊己庚辛</b></big>壬癸子丑寅卯辰巳\n午未<sup>申</sup>酉戌亥\n甲乙<span size=\"20pt\">丙丁</span>";
    TextItem aligned = plain;
    aligned.text = "甲乙丙丁\n戊己庚辛壬癸子丑寅卯辰巳午\n未申酉戌亥";
    // Two alignments for three paragraphs.
    aligned.paragraph_halign = {HAlign::Right, HAlign::Center};
    TextMeasurer& m = default_text_measurer();
    for (const TextItem* item : {&plain, &rich, &aligned}) {
        SCOPED_TRACE(item->text);
        // bounds[k] is the top of line k below the text's start. The last value is the full text
        // height without padding.
        const std::vector<double> bounds = m.line_bounds(*item);
        const std::size_t n = bounds.size() - 1;
        ASSERT_GE(n, 3u);
        EXPECT_EQ(bounds[0], 0);
        // Lines are strictly increasing and each is more than 5 pt tall.
        for (std::size_t k = 0; k < n; ++k) EXPECT_GT(bounds[k + 1], bounds[k] + 5);
        EXPECT_NEAR(bounds[n] + 2 * item->padding, m.text_height(*item), 1e-9);
        for (std::size_t k = 1; k <= n; ++k) {
            // With bounds {0, 12, 24, 36} and padding 2, a height of 28 fits 2 lines and 27.5 fits
            // only 1. Exact bounds are the cut points.
            EXPECT_EQ(m.lines_fitting(*item, bounds[k] + 2 * item->padding), int(k));
            EXPECT_EQ(m.lines_fitting(*item, bounds[k] + 2 * item->padding - 0.5), int(k) - 1);
        }

        // Lines [0, k) at the foot of page 1, [k, n) at the top of page 2.
        const int k = int(n / 2);
        // head keeps lines [0, k) and rest keeps [k, n), so together they show every line once.
        TextItem head = *item, rest = *item;
        head.end_line = k;
        // head's box is exactly tall enough for its k lines plus padding.
        head.box.h = bounds[std::size_t(k)] + 2 * item->padding;
        head.box.y = 700;
        rest.first_line = k;
        rest.box.y = 50;
        // rest is measured after first_line is set, so it measures only its own lines.
        rest.box.h = m.text_height(rest);
        EXPECT_NEAR(m.text_height(head), head.box.h, 1e-9);
        // rest is as tall as the lines it holds, and its bounds start again from 0.
        EXPECT_NEAR(rest.box.h, bounds[n] - bounds[std::size_t(k)] + 2 * item->padding, 1e-9);
        const std::vector<double> rest_bounds = m.line_bounds(rest);
        ASSERT_EQ(rest_bounds.size(), n - std::size_t(k) + 1);
        EXPECT_NEAR(rest_bounds.back(), bounds[n] - bounds[std::size_t(k)], 1e-9);

        test::TempDir dir;
        export_pdf(report_of({Page{595.28, 841.89, {head}}, Page{595.28, 841.89, {rest}}}), dir.file("l.pdf"));
        const std::vector<PdfWord> words = test::pdf_words(dir.file("l.pdf"));
        const std::string shown = shown_text(*item);
        // page_text joins words without spaces, so the shown text is compared with its newlines
        // removed. These texts have no spaces.
        EXPECT_EQ(page_text(on_page(words, 1)) + page_text(on_page(words, 2)), without(shown, "\n"));
        EXPECT_EQ(without(shown_text(head) + shown_text(rest), "\n"), without(shown, "\n"));
        // No word on page 1 may reach below head's box, beyond half a point.
        for (const PdfWord& w : on_page(words, 1)) EXPECT_LE(w.y2, head.box.y + head.box.h + 0.5);
        double top = 1e9;
        for (const PdfWord& w : on_page(words, 2)) top = std::min(top, w.y1);
        // The first line on page 2 starts at the box top plus padding, within 3 pt of glyph box
        // slack.
        EXPECT_NEAR(top, rest.box.y + rest.padding, 3);
    }
}

TEST(TextLines, CsvTakesTheShownTextOfMarkupAndOfItsLines) {
    // Markup must reach the CSV as its shown text, with tags dropped and entities decoded.
    TextItem rich = text(10, 10, 200, 20, "H<sub>2</sub>O &amp; <b>CO</b><sub>2</sub>", "Arial", 10);
    rich.markup = true;
    TextItem lines = text(10, 40, 200, 20, "first\nsecond\nthird", "Arial", 10);
    // Lines [1, 2) hold only "second".
    lines.first_line = 1;
    lines.end_line = 2;
    test::TempDir dir;
    export_csv(report_of({Page{300, 100, {rich, lines}}}), dir.file("t.csv"));
    // The file starts with the UTF-8 byte-order mark and ends each row with CRLF, one row per text
    // item.
    EXPECT_EQ(test::read_text(dir.file("t.csv")), "\xEF\xBB\xBFH2O & CO2\r\nsecond\r\n");
}

// --- paths and dashes --------------------------------------------------------------

PathSegment move(double x, double y) { return {PathSegment::Kind::Move, x, y, 0, 0, 0}; }
// Segment coordinates are relative to the path's box.
PathSegment line(double x, double y) { return {PathSegment::Kind::Line, x, y, 0, 0, 0}; }
// An arc takes its centre, radius, start angle and sweep in degrees. A positive sweep turns
// counter-clockwise, as the pie slices below show.
PathSegment arc(double x, double y, double r, double start, double sweep) {
    return {PathSegment::Kind::Arc, x, y, r, start, sweep};
}

// Builds a path item. kNoColor turns fill or stroke off, and join, cap and dash keep their
// defaults.
PathItem path(Rect box, std::vector<PathSegment> segments, bool closed, Color fill, Color stroke, double width) {
    PathItem p;
    p.box = box;
    p.segments = std::move(segments);
    p.closed = closed;
    p.fill = fill;
    p.stroke = stroke;
    p.width = width;
    return p;
}

// A 300 by 240 page. Each shape occupies its own region so the pixel checks do not overlap.
Page paths_page() {
    Page page{300, 240, {}};
    // A triangle filled, not stroked.
    page.items.push_back(path({10, 10, 80, 80}, {move(0, 0), line(80, 0), line(0, 80)}, true, kRed, kNoColor, 0));
    // Pie slices: a quarter counter-clockwise from 3 o'clock, one clockwise.
    page.items.push_back(path({100, 10, 80, 80}, {move(40, 40), arc(40, 40, 40, 0, 90)}, true, kBlue, kBlack, 1));
    // A negative sweep turns clockwise from 3 o'clock, so this slice lies down and to the right.
    page.items.push_back(path({200, 10, 80, 80}, {move(40, 40), arc(40, 40, 40, 0, -90)}, true, kGreen, kNoColor, 0));
    // An open polyline, round joins.
    PathItem open =
        path({10, 100, 280, 80}, {move(0, 70), line(100, 10), line(200, 70)}, false, kNoColor, kMagenta, 6);
    // The polyline's corner at (110, 110) on the page is rounded.
    open.join = LineJoin::Round;
    page.items.push_back(open);
    // Dashed strokes: a line of 6 on, 4 off; a path of 3 on, 3 off.
    LineItem dashed{10, 200, 290, 200, 2, kBlack, {6, 4}};
    page.items.push_back(dashed);
    PathItem dashed_path = path({10, 210, 280, 10}, {move(0, 5), line(280, 5)}, false, kNoColor, kBlack, 2);
    // A single dash value serves as both the on and the off length.
    dashed_path.dash = {3};
    page.items.push_back(dashed_path);
    // Drawn only within its box grown by twice its width.
    page.items.push_back(path({150, 92, 10, 4}, {move(0, 2), line(140, 2)}, false, kNoColor, kBlack, 2));
    // Nothing a chart may compute by mistake stops the page: a dash cairo
    // would refuse draws solid, a point of 0/0 is left out.
    page.items.push_back(LineItem{10, 230, 90, 230, 2, kBlack, {-1, 2}});
    // An all-zero dash pattern.
    page.items.push_back(LineItem{100, 230, 180, 230, 2, kBlack, {0, 0}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The middle point is not a number, so only the two good points should be joined.
    page.items.push_back(
        path({200, 225, 80, 10}, {move(0, 5), line(nan, 5), line(80, 5)}, false, kNoColor, kBlack, 2));
    return page;
}

// Lengths of the dark and light runs along a row, in points.
struct Runs {
    // Runs in the order they occur along the row.
    std::vector<double> dark, light;
};
// Steps one pixel at a time from x0 to x1. Each time the pixel flips between dark and light it
// closes a run, and the last run is closed at x1.
Runs runs_along(const PageImage& page, double y, double x0, double x1) {
    Runs out;
    const double step = 1 / page.pixels_per_point();
    bool was_dark = false;
    double start = x0;
    for (double x = x0; x <= x1; x += step) {
        const bool is_dark = (page.at(x, y) & 0xFF) < 128;
        // x > x0 skips the first sample, because was_dark starts false and would otherwise record
        // a zero-length light run.
        if (x > x0 && is_dark != was_dark) {
            (was_dark ? out.dark : out.light).push_back(x - start);
            start = x;
        }
        was_dark = is_dark;
    }
    (was_dark ? out.dark : out.light).push_back(x1 - start);
    return out;
}

TEST(Paths, FillsStrokesArcsAndDashesInEveryOutput) {
    test::TempDir dir;
    const PreparedReport r = report_of({paths_page()});
    export_pdf(r, dir.file("paths.pdf"));
    struct Output {
        std::string name, file;
        double pixels_per_point;
        int tolerance;
    } outputs[] = {
        {"bmp", export_bmp(r, dir.file("paths.bmp"), 1.0).at(0), 96.0 / 72, 10},
        {"jpeg", export_jpeg(r, dir.file("paths.jpg"), 2.0).at(0), 2 * 96.0 / 72, 60},
        {"pdf", test::pdf_page_png(dir.file("paths.pdf"), 1, 144, dir.file("paths-pdf")), 2.0, 10},
    };
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.name);
        const PageImage page(o.file, o.pixels_per_point);
        const auto is = [&](double x, double y, Color c) { return page.near(x, y, c, o.tolerance); };
        EXPECT_TRUE(is(20, 20, kRed));
        EXPECT_TRUE(is(80, 80, kWhite));
        // About 17.7 pt along each axis, which is 25 pt from the centre along a diagonal, well
        // inside the radius of 40.
        const double d = 25 / std::sqrt(2.0);
        EXPECT_TRUE(is(140 + d, 50 - d, kBlue));  // up and right of the centre
        EXPECT_TRUE(is(140 + d, 50 + d, kWhite));
        EXPECT_TRUE(is(140 - d, 50 - d, kWhite));
        // The quarter arc ends straight above the centre, at (140, 10), where the stroke lies.
        EXPECT_TRUE(is(140, 10.2, kBlack));        // the slice's stroke where the arc ends
        EXPECT_TRUE(is(240 + d, 50 + d, kGreen));  // clockwise: down and right
        EXPECT_TRUE(is(240 + d, 50 - d, kWhite));
        // The first stroke runs from (10, 170) to (110, 110), so its middle is (60, 140).
        EXPECT_TRUE(is(60, 140, kMagenta));        // halfway along the first stroke
        EXPECT_TRUE(is(110, 110, kMagenta));       // the round join
        // Closing the path would have drawn back along y 170 through (110, 170).
        EXPECT_TRUE(is(110, 170, kWhite));         // open: no stroke back
        EXPECT_TRUE(is(110, 140, kWhite));

        // 280 pt at a period of 6 + 4 = 10 gives 28 dashes.
        const Runs dashes = runs_along(page, 200, 10, 290);
        EXPECT_EQ(dashes.dark.size(), 28u);
        // The last dash and the first and last gaps are not length-checked.
        for (std::size_t k = 0; k + 1 < dashes.dark.size(); ++k) EXPECT_NEAR(dashes.dark[k], 6, 1.0);
        for (std::size_t k = 1; k + 1 < dashes.light.size(); ++k) EXPECT_NEAR(dashes.light[k], 4, 1.0);
        const Runs short_dashes = runs_along(page, 215, 10, 290);
        // With 3 on and 3 off the period is 6, giving about 280 / 6, roughly 46.7, dashes.
        EXPECT_NEAR(double(short_dashes.dark.size()), 280 / 6.0, 1.0);

        // The line's box is x 150..160 and grows by 4 (twice the width 2), so ink reaches about
        // 164 and stops before 170.
        EXPECT_TRUE(is(155, 94, kBlack));
        EXPECT_TRUE(is(163, 94, kBlack));
        EXPECT_TRUE(is(170, 94, kWhite));
        // Each refused or zero dash pattern draws one solid run.
        EXPECT_EQ(runs_along(page, 230, 11, 89).dark.size(), 1u);
        EXPECT_EQ(runs_along(page, 230, 101, 179).dark.size(), 1u);
        // With the NaN point left out, the stroke still reaches the path's last point at x 280.
        EXPECT_TRUE(is(279, 230, kBlack));
    }
}

// --- golden dumps -------------------------------------------------------------------

TEST(DisplayListDump, NewPrimitivesOneLineEachDefaultsUnchanged) {
    TextItem turned = text(10, 20, 100, 30, "斜体", "宋体", 9);
    turned.angle = 30;
    TextItem rich = text(10, 60, 100, 30, "a<b>b</b>", "宋体", 9);
    rich.markup = true;
    rich.paragraph_halign = {HAlign::Left, HAlign::Center, HAlign::Right, HAlign::Justify};
    rich.first_line = 2;
    TextItem part = text(10, 90, 100, 30, "x", "宋体", 9);
    part.end_line = 3;
    // Numbers print with one decimal, so y 1.04 shows as 1.0 and the sweep -45.55 as -45.6.
    LineItem dashed{0, 1, 100, 1.04, 0.5, kBlack, {3, 1.25}};
    PathItem pie = path({50, 50, 40, 40}, {move(20, 20), arc(20, 20, 20, 90, -45.55)}, true, kRed, kNoColor, 0);
    // A path that starts with a line and no move.
    PathItem poly = path({0, 0, 10, 10}, {line(0, 0), line(5, 10)}, false, kNoColor, kBlue, 1.5);
    poly.dash = {2};
    poly.join = LineJoin::Bevel;
    poly.cap = LineCap::Round;
    // These two items keep every default, and their dump lines must show none of the new fields.
    const TextItem upright = text(0, 0, 10, 10, "plain");
    const LineItem solid{0, 0, 5, 5, 1, kBlack, {}};
    const PreparedReport r = report_of({Page{200, 100, {turned, rich, part, dashed, pie, poly, upright, solid}}});
    // Colours print as their raw 0x00BBGGRR value, so kRed shows as 0000FF. paragraphs lists one
    // letter per alignment. lines=2- has no end, and lines=0-3 is an end with the default start.
    EXPECT_EQ(dump_display_list(r),
              "page 1 200.0x100.0\n"
              "text 10.0,20.0 100.0x30.0 \"斜体\" font=宋体/9.0/000000 left/top angle=30.0\n"
              "text 10.0,60.0 100.0x30.0 \"a<b>b</b>\" font=宋体/9.0/000000 left/top markup paragraphs=LCRJ lines=2-\n"
              "text 10.0,90.0 100.0x30.0 \"x\" font=宋体/9.0/000000 left/top lines=0-3\n"
              "line 0.0,1.0 100.0,1.0 width=0.5 color=000000 dash=3.0,1.3\n"
              "path 50.0,50.0 40.0x40.0 fill=0000FF stroke=none width=0.0 : M20.0,20.0 A20.0,20.0,20.0,90.0,-45.6 Z\n"
              "path 0.0,0.0 10.0x10.0 stroke=FF0000 width=1.5 dash=2.0 join=bevel cap=round : L0.0,0.0 L5.0,10.0\n"
              "text 0.0,0.0 10.0x10.0 \"plain\" font=宋体/10.0/000000 left/top\n"
              "line 0.0,0.0 5.0,5.0 width=1.0 color=000000\n");
}

}  // namespace
}  // namespace tarvex::engine
