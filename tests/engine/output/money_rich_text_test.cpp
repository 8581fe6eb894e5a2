// The amount and rich-text kinds printed through a whole report and read back
// from the PDF (pdftotext -bbox, pdffonts) and from page images.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../core/vector_dataset.h"
#include "engine/report.h"
#include "engine/template_stream.h"
#include "output_test_support.h"

namespace tarvex::engine {
namespace {

using data::Value;
using test::PageImage;
using test::find_word;
using test::PdfWord;
using test::quote;
using test::run;
using Rows = tarvex::test::VectorDataset;

// A page 100 mm wide and 254 mm (720 pt) high without margins, one master
// band over dataset "db" holding `objects`.
std::string one_band_page(const std::string& objects, double band_height = 20) {
    return R"({"document_name": "t", "pages": [{"paper": 256, "width": 100, "height": 254,
        "margins": {"left": 0, "top": 0, "right": 0, "bottom": 0}, "bands": [
        {"kind": "master_data", "dataset": "db", "stretch": true, "height": )" +
           std::to_string(band_height) + R"(, "objects": [)" + objects + "]}]}]}";
}

struct Printed {
    std::vector<PdfWord> words;
    std::vector<std::string> notes;
    std::string pdf;
    std::string jpeg;  //!< first page at 2x
};

// Prints `json` over `db` to PDF (and the first page to JPEG at scale 2).
Printed print(const std::string& json, Rows& db, const test::TempDir& dir) {
    Report report;
    report.load_from_blob(template_to_stream(template_from_json(json)));
    report.add_dataset("db", &db);
    report.set_main_dataset("db");
    Printed out;
    report.on_note = [&](const std::string& note) { out.notes.push_back(note); };
    report.prepare();
    out.pdf = dir.file("r.pdf");
    report.export_to(ExportFilter::Pdf, out.pdf);
    report.set_export_scale(2.0);
    out.jpeg = report.export_to(ExportFilter::Jpeg, dir.file("r.jpg")).at(0);
    out.words = test::pdf_words(out.pdf);
    return out;
}

std::string all_text(const std::vector<PdfWord>& words) {
    std::string s;
    for (const PdfWord& w : words) s += std::to_string(w.page) + ":" + w.text + " ";
    return s;
}

// --- amount in Chinese capitals ----------------------------------------------

// One row per value: a number, a whole number, a text that is no number and
// null. The words are read from the PDF; the text that is no number prints
// nothing and the log names the object and the value.
TEST(AmountObject, PrintsTheWordsOfAFieldAndNotesAValueThatIsNoNumber) {
    Rows db({"金额"}, {{Value::floating(12345.67)},
                                      {Value::integer(1002)},
                                      {Value::text("待定")},
                                      {Value::null()},
                                      {Value::floating(1.005)}});
    const std::string json = one_band_page(
        R"({"kind": "money", "name": "m_plain", "x": 0, "y": 0, "w": 100, "h": 6, "value": "db.\"金额\"",
            "font": {"family": "宋体", "size": 10}},
           {"kind": "money", "name": "m_cheque", "x": 0, "y": 7, "w": 100, "h": 6, "value": "db.\"金额\"",
            "prefix": "人民币", "yuan": "圆", "whole": "正", "font": {"family": "宋体", "size": 10}})",
        14);
    test::TempDir dir;
    const Printed p = print(json, db, dir);
    std::vector<std::string> texts;
    for (const PdfWord& w : p.words) texts.push_back(w.text);
    const std::vector<std::string> expected = {
        "壹万贰仟叁佰肆拾伍元陆角柒分", "人民币壹万贰仟叁佰肆拾伍圆陆角柒分", "壹仟零贰元整", "人民币壹仟零贰圆正",
        "壹元零壹分", "人民币壹圆零壹分"};
    EXPECT_EQ(texts, expected) << all_text(p.words);
    // Each amount in its own band: the null and the text print nothing.
    const PdfWord *first = find_word(p.words, expected[0]), *last = find_word(p.words, expected[4]);
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(last->y1 - first->y1, 4 * 14 * 72 / 25.4, 1.0);

    ASSERT_EQ(p.notes.size(), 2u) << ::testing::PrintToString(p.notes);
    for (const char* object : {"m_plain", "m_cheque"}) {
        const bool named = std::any_of(p.notes.begin(), p.notes.end(), [&](const std::string& n) {
            return n.find(object) != std::string::npos && n.find("\"待定\"") != std::string::npos;
        });
        EXPECT_TRUE(named) << object << ": " << ::testing::PrintToString(p.notes);
    }
}

// --- rich text ---------------------------------------------------------------

// What the rich-text tests print: a template's markup with an expression
// whose value holds markup characters, a field's markup, a field's RTF and a
// field's markup that does not parse.
std::string rich_objects() {
    return R"({"kind": "rich_text", "name": "r_template", "x": 0, "y": 0, "w": 100, "h": 20,
               "font": {"family": "Arial", "size": 12},
               "text": "<p align=\"center\"><b>Bold</b> <i>Italic</i></p>\nWBC 10<sup>9</sup>/L <span foreground=\"#FF0000\">RED</span> [db.\"v\"]"},
              {"kind": "rich_text", "name": "r_markup", "x": 0, "y": 22, "w": 100, "h": 8,
               "font": {"family": "Arial", "size": 12}, "value": "db.\"markup\""},
              {"kind": "rich_text", "name": "r_rtf", "x": 0, "y": 32, "w": 100, "h": 8,
               "font": {"family": "Arial", "size": 12}, "value": "db.\"rtf\"", "codepage": 936},
              {"kind": "rich_text", "name": "r_broken", "x": 0, "y": 42, "w": 100, "h": 8,
               "font": {"family": "Arial", "size": 12}, "value": "db.\"broken\""})";
}

Rows rich_rows() {
    return Rows::texts(
        {"v", "markup", "rtf", "broken"},
        {{"<b>x</b>&", "Plain <span foreground=\"#0000FF\">FieldBlue</span> CO<sub>2</sub>",
          "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green160\\blue0;}\\f0\\fs24 "
          "Rtf {\\b RtfBold} {\\cf1 GREEN} 10{\\super 12}/L \\'b0\\'d7\\par}",
          "<b>Open 5<0.5"}});
}

// A superscript's baseline is raised above the text's and its glyphs are
// smaller; a subscript's lowered. Poppler's boxes of Liberation Sans reach
// 0.905 of the size above the baseline and 0.212 below.
double baseline(const PdfWord& w) { return w.y1 + (w.y2 - w.y1) * 0.905 / 1.117; }

TEST(RichTextObject, SpansOfTheTemplateAndOfFieldsComeOutInPdfAndPixels) {
    Rows db = rich_rows();
    test::TempDir dir;
    const Printed p = print(one_band_page(rich_objects(), 52), db, dir);
    const auto& w = p.words;
    for (const char* expected : {"Bold", "Italic", "WBC", "RED", "<b>x</b>&", "Plain", "FieldBlue", "CO", "Rtf",
                                 "RtfBold", "GREEN", "12", "白", "Open", "5<0.5"})
        EXPECT_NE(find_word(w, expected), nullptr) << expected << " not in " << all_text(w);

    const std::string fonts = run("pdffonts " + quote(p.pdf)).output;
    for (const char* face : {"LiberationSans-Bold", "LiberationSans-Italic", "LiberationSans "})
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;

    // <p align="center">: the first paragraph is centred in the 100 mm box.
    const PdfWord *bold = find_word(w, "Bold"), *italic = find_word(w, "Italic"), *wbc = find_word(w, "WBC");
    ASSERT_TRUE(bold && italic && wbc);
    EXPECT_NEAR((bold->x1 + italic->x2) / 2, 50 * 72 / 25.4, 3);
    EXPECT_LT(wbc->x1, 5);

    // 10<sup>9</sup> from the template, 10{\super 12} from RTF, CO<sub>2</sub>.
    std::vector<const PdfWord*> tens, nines, twos, twelves;
    for (const PdfWord& x : w) {
        if (x.text == "10") tens.push_back(&x);
        if (x.text == "9") nines.push_back(&x);
        if (x.text == "2") twos.push_back(&x);
        if (x.text == "12") twelves.push_back(&x);
    }
    ASSERT_EQ(tens.size(), 2u) << all_text(w);
    ASSERT_EQ(nines.size(), 1u);
    ASSERT_EQ(twelves.size(), 1u);
    ASSERT_EQ(twos.size(), 1u);
    const PdfWord *co = find_word(w, "CO");
    ASSERT_NE(co, nullptr);
    for (const auto& [base, raised] : {std::pair{tens[0], nines[0]}, std::pair{tens[1], twelves[0]}}) {
        EXPECT_LT(baseline(*raised), baseline(*base) - 2) << raised->text;
        EXPECT_LT(raised->y2 - raised->y1, base->y2 - base->y1 - 1) << raised->text;
    }
    EXPECT_GT(baseline(*twos[0]), baseline(*co) + 1);

    // Colours of spans: red from the template, blue from a field's markup,
    // green from RTF's colour table; the bold word is dark.
    const PageImage page(p.jpeg, 2 * 96.0 / 72);
    const auto count = [&](const PdfWord& x, Color wanted) {
        int n = 0;
        for (double y = x.y1; y < x.y2; y += 0.25)
            for (double xx = x.x1; xx < x.x2; xx += 0.25) n += page.near(xx, y, wanted, 70);
        return n;
    };
    const std::map<std::string, Color> colours = {
        {"RED", 0x0000FF}, {"FieldBlue", 0xFF0000}, {"GREEN", 0x00A000}, {"Bold", 0x000000}};
    for (const auto& [text, colour] : colours) {
        const PdfWord* x = find_word(w, text);
        ASSERT_NE(x, nullptr) << text;
        EXPECT_GT(count(*x, colour), 60) << text;
        for (const auto& [other, other_colour] : colours) {
            if (other == text) continue;
            EXPECT_EQ(count(*x, other_colour), 0) << text << " has ink of " << other;
        }
    }

    // The markup that does not parse prints as its text without the tag and
    // is noted; the others are not.
    EXPECT_EQ(find_word(w, "<b>Open"), nullptr);
    ASSERT_EQ(p.notes.size(), 1u) << ::testing::PrintToString(p.notes);
    EXPECT_NE(p.notes[0].find("r_broken"), std::string::npos) << p.notes[0];
}

// A stretched rich text taller than a page breaks between its lines: every
// line printed once, in order, the formatting kept on the second page.
TEST(RichTextObject, ALongRichTextBreaksAcrossPagesBetweenLines) {
    std::string markup;
    const int kLines = 80;
    for (int i = 1; i <= kLines; ++i) markup += (i > 1 ? "\\n" : "") + std::string("<b>L") + std::to_string(i) +
                                                "</b> <i>line</i> 10<sup>9</sup>/L";
    const std::string json = one_band_page(
        R"({"kind": "rich_text", "name": "r_long", "x": 0, "y": 0, "w": 100, "h": 10, "stretch": true,
            "font": {"family": "Arial", "size": 12}, "text": ")" + markup + R"("})",
        12);
    Rows db = Rows::texts({"v"}, {{"1"}});
    test::TempDir dir;
    const Printed p = print(json, db, dir);

    std::vector<int> numbers, pages;
    double last_y = -1;
    int last_page = 0;
    for (const PdfWord& x : p.words) {
        if (x.text.size() < 2 || x.text[0] != 'L' || !std::isdigit(static_cast<unsigned char>(x.text[1]))) continue;
        numbers.push_back(std::stoi(x.text.substr(1)));
        pages.push_back(x.page);
        if (x.page == last_page) {
            EXPECT_GT(x.y1, last_y) << x.text;
        }
        last_page = x.page;
        last_y = x.y1;
    }
    std::vector<int> expected(kLines);
    for (int i = 0; i < kLines; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(numbers, expected) << all_text(p.words);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(pages.front(), 1);
    EXPECT_EQ(pages.back(), 2);
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
    // Page 1 is full: its last line ends within a line of the page's end.
    double first_page_bottom = 0;
    for (const PdfWord& x : p.words)
        if (x.page == 1) first_page_bottom = std::max(first_page_bottom, x.y2);
    EXPECT_GT(first_page_bottom, 720 - 20);

    const std::string second = run("pdffonts -f 2 -l 2 " + quote(p.pdf)).output;
    for (const char* face : {"LiberationSans-Bold", "LiberationSans-Italic"})
        EXPECT_NE(second.find(face), std::string::npos) << face << "\n" << second;
    EXPECT_TRUE(p.notes.empty()) << ::testing::PrintToString(p.notes);
}

}  // namespace
}  // namespace tarvex::engine
