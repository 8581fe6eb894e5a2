// Angled labels, check boxes and diagonal header cells printed for real and
// read back from the outputs: pdftotext's word boxes for the texts, the
// pixels of the JPEG export and of the PDF as poppler draws it for the
// figures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/core/vector_dataset.h"
#include "../../support/expect_error.h"
#include "kind_output.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

using test::box_mm;
using test::page_of;
using test::PageImage;
using test::find_word;
using test::PdfWord;
using test::print_template;
using test::TempDir;
using test::words_of;

bool inside(const PdfWord& w, const Rect& box, double slack = 1) {
    return w.x1 >= box.x - slack && w.x2 <= box.x + box.w + slack && w.y1 >= box.y - slack &&
           w.y2 <= box.y + box.h + slack;
}

// The first page as the JPEG export draws it (384 dpi) and as poppler draws
// the PDF export (300 dpi), decoded: the figures must show in both.
std::vector<std::unique_ptr<PageImage>> images_of(const PreparedReport& pages, const TempDir& dir) {
    std::vector<std::unique_ptr<PageImage>> images;
    const double scale = 4;
    const auto files = export_jpeg(pages, dir.file("page.jpg"), scale, 95);
    images.push_back(std::make_unique<PageImage>(files.at(0), scale * 96.0 / 72));
    PdfOptions options;
    options.fixed_date = true;
    export_pdf(pages, dir.file("page.pdf"), options);
    images.push_back(std::make_unique<PageImage>(test::pdf_page_png(dir.file("page.pdf"), 1, 300, dir.file("pdf")),
                                                 300.0 / 72));
    return images;
}

// --- angled label -----------------------------------------------------------

// pdftotext cuts text turned by other than a right angle into pieces of a
// few letters; the label's text is "A...Z" with A and Z nowhere else, so the
// piece holding A starts it and the piece holding Z ends it, whatever cuts.
struct LabelRead {
    const PdfWord* first = nullptr;
    const PdfWord* last = nullptr;
    Rect ink;  // the union of the pieces' boxes
};

LabelRead read_label(const std::vector<PdfWord>& words, const Rect& box) {
    LabelRead r;
    double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    for (const PdfWord& w : words) {
        if (w.cx() < box.x || w.cx() > box.x + box.w || w.cy() < box.y || w.cy() > box.y + box.h) continue;
        if (w.text.find('A') != std::string::npos) r.first = &w;
        if (w.text.find('Z') != std::string::npos) r.last = &w;
        x1 = std::min(x1, w.x1), y1 = std::min(y1, w.y1), x2 = std::max(x2, w.x2), y2 = std::max(y2, w.y2);
    }
    r.ink = {x1, y1, x2 - x1, y2 - y1};
    return r;
}

// The angle of the line from the first piece's centre to the last one's,
// counter-clockwise on the page: the direction the text reads in.
double reading_angle(const PdfWord& first, const PdfWord& last) {
    return std::atan2(-(last.cy() - first.cy()), last.cx() - first.cx()) * 180 / M_PI;
}

double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d);
}

TEST(AngledLabel, TextReadsAtItsAngleWhereItsAlignmentPutsIt) {
    struct Case {
        double angle;
        double w, h;  // mm
        std::string halign, valign;
    };
    const std::vector<Case> cases = {
        {0, 60, 12, "center", "center"},   {90, 12, 60, "center", "center"}, {-90, 12, 60, "center", "center"},
        {45, 45, 45, "center", "center"},  {30, 55, 40, "center", "center"}, {180, 60, 12, "center", "center"},
        {135, 45, 45, "center", "center"}, {270, 12, 60, "center", "center"}, {90, 30, 60, "left", "top"},
        {-60, 50, 60, "right", "bottom"},
    };
    std::string objects = "[";
    std::vector<Rect> boxes;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const double x = double(k % 3) * 62, y = double(k / 3) * 62;
        boxes.push_back(box_mm(x, y, c.w, c.h));
        objects += std::string(k ? "," : "") + R"({"kind": "angled_label", "name": "a)" + std::to_string(k) +
                   R"(", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "w": )" +
                   std::to_string(c.w) + R"(, "h": )" + std::to_string(c.h) + R"(, "angle": )" +
                   std::to_string(c.angle) + R"(, "halign": ")" + c.halign + R"(", "valign": ")" + c.valign +
                   R"(", "text": "Alpha bet omegZ", "font": {"family": "Arial", "size": 14}})";
    }
    objects += "]";
    TempDir dir;
    const auto words = words_of(print_template(page_of(objects, "report_title", "", 270)), dir);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const Rect& b = boxes[k];
        SCOPED_TRACE("angle " + std::to_string(c.angle) + " " + c.halign + "/" + c.valign);
        const LabelRead r = read_label(words, b);
        ASSERT_TRUE(r.first && r.last && r.first != r.last);
        EXPECT_LT(angle_difference(reading_angle(*r.first, *r.last), c.angle), 5);
        EXPECT_GE(r.ink.x, b.x - 1);
        EXPECT_GE(r.ink.y, b.y - 1);
        EXPECT_LE(r.ink.x + r.ink.w, b.x + b.w + 1);
        EXPECT_LE(r.ink.y + r.ink.h, b.y + b.h + 1);
        // The pieces' boxes are upright boxes of slanted letters: their
        // union is centred less exactly than a word's box at a right angle.
        const double slack = std::fmod(c.angle, 90) == 0 ? 3 : 6;
        const double cx = r.ink.x + r.ink.w / 2, cy = r.ink.y + r.ink.h / 2;
        if (c.halign == "center") {
            EXPECT_NEAR(cx, b.x + b.w / 2, slack);
        } else if (c.halign == "left") {
            EXPECT_LT(r.ink.x - b.x, 5);
        } else {
            EXPECT_LT(b.x + b.w - (r.ink.x + r.ink.w), 5);
        }
        if (c.valign == "center") {
            EXPECT_NEAR(cy, b.y + b.h / 2, slack);
        } else if (c.valign == "top") {
            EXPECT_LT(r.ink.y - b.y, 5);
        } else {
            EXPECT_LT(b.y + b.h - (r.ink.y + r.ink.h), 5);
        }
    }
}

TEST(AngledLabel, ShrinksToItsBoxOrIsLeftOutWithANote) {
    // A text far longer than the box: made smaller until the turned block
    // fits; a box too small for 1 pt: left out, and the log says so.
    const std::string objects = R"([
        {"kind": "angled_label", "name": "long", "x": 0, "y": 0, "w": 10, "h": 40, "angle": 90,
         "text": "Beginning of a rather long heading End", "font": {"family": "Arial", "size": 20}},
        {"kind": "angled_label", "name": "tiny", "x": 50, "y": 0, "w": 0.2, "h": 0.2, "angle": 45,
         "text": "Unreadable", "font": {"size": 20}},
        {"kind": "angled_label", "name": "data", "x": 80, "y": 0, "w": 20, "h": 20, "angle": 0,
         "text": "[db.\"name\"]", "font": {"family": "Arial", "size": 10}}])";
    auto ds = tarvex::test::VectorDataset::texts({"name"}, {{"Value"}});
    std::vector<std::string> notes;
    TempDir dir;
    const auto words = words_of(print_template(page_of(objects, "report_title", "db"), {{"db", &ds}}, &notes), dir);
    const PdfWord* begin = find_word(words, "Beginning");
    const PdfWord* end = find_word(words, "End");
    ASSERT_TRUE(begin && end);
    EXPECT_TRUE(inside(*begin, box_mm(0, 0, 10, 40)) && inside(*end, box_mm(0, 0, 10, 40)));
    EXPECT_GT(begin->cy(), end->cy());  // reads from the bottom up
    EXPECT_EQ(find_word(words, "Unreadable"), nullptr);
    ASSERT_NE(find_word(words, "Value"), nullptr);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("tiny"), std::string::npos);
    EXPECT_NE(notes[0].find("left out"), std::string::npos);
}

// --- check box ----------------------------------------------------------------

enum class Shows { Nothing, Tick, Cross, Both };

// What the square at `box` shows: the tick passes through its point
// (0.42, 0.74), the cross through its centre; neither touches the other's.
Shows shown_in(const PageImage& page, const Rect& box) {
    const double side = std::min(box.w, box.h);
    const double x = box.x + (box.w - side) / 2, y = box.y + (box.h - side) / 2;
    const bool tick = !page.near(x + 0.42 * side, y + 0.74 * side, kWhite);
    const bool centre = !page.near(x + 0.5 * side, y + 0.5 * side, kWhite);
    if (tick && !centre) return Shows::Tick;
    if (centre && !tick) return Shows::Cross;
    return tick ? Shows::Both : Shows::Nothing;
}

TEST(CheckBox, CheckedByExactlyTheValuesThatCountAsYes) {
    struct Case {
        std::string keys;  // the object's keys beyond name and box
        Shows shows;
    };
    const std::vector<Case> cases = {
        {R"("expr": "1")", Shows::Tick},
        {R"("expr": "0")", Shows::Nothing},
        {R"("expr": "-2.5")", Shows::Tick},
        {R"("expr": "1 = 1")", Shows::Tick},
        {R"("expr": "1 = 2")", Shows::Nothing},
        {R"("expr": "true")", Shows::Tick},
        {R"("expr": "False")", Shows::Nothing},
        {R"("expr": "'1'")", Shows::Tick},
        {R"("expr": "'是'")", Shows::Tick},
        {R"("expr": "'Y'")", Shows::Tick},
        {R"("expr": "'y'")", Shows::Tick},
        {R"("expr": "'T'")", Shows::Tick},
        {R"("expr": "'t'")", Shows::Tick},
        {R"("expr": "'true'")", Shows::Tick},
        {R"("expr": "'TRUE'")", Shows::Tick},
        {R"("expr": "' True '")", Shows::Tick},
        {R"("expr": "'否'")", Shows::Nothing},
        {R"("expr": "'N'")", Shows::Nothing},
        {R"("expr": "'false'")", Shows::Nothing},
        {R"("expr": "'yes'")", Shows::Nothing},
        {R"("expr": "'2'")", Shows::Nothing},
        {R"("expr": "''")", Shows::Nothing},
        {R"("expr": "db.\"flag\"")", Shows::Tick},
        {R"("dataset": "db", "field": "count")", Shows::Tick},
        {R"("dataset": "db", "field": "zero")", Shows::Nothing},
        {R"("dataset": "db", "field": "amount")", Shows::Tick},
        {R"("dataset": "db", "field": "empty")", Shows::Nothing},
        {R"("dataset": "db", "field": "flag", "mark": "cross")", Shows::Cross},
        {R"("dataset": "absent", "field": "flag")", Shows::Nothing},
        {R"("checked": true)", Shows::Tick},
        {R"("checked": true, "mark": "cross")", Shows::Cross},
        {R"("checked": false)", Shows::Nothing},
        {R"("checked": true, "expr": "0")", Shows::Nothing},
    };
    std::string objects = "[";
    std::vector<Rect> boxes;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const double x = double(k % 8) * 20, y = double(k / 8) * 20;
        boxes.push_back(box_mm(x, y, 10, 10));
        objects += std::string(k ? "," : "") + R"({"kind": "check_box", "name": "c)" + std::to_string(k) +
                   R"(", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "w": 10, "h": 10, )" +
                   cases[k].keys + "}";
    }
    objects += "]";
    tarvex::test::VectorDataset ds({"flag", "count", "zero", "amount", "empty"},
                                   {{data::Value::text("是"), data::Value::integer(2), data::Value::integer(0),
                                     data::Value::decimal(*data::Decimal::parse("0.01")), data::Value::null()}});
    TempDir dir;
    for (const auto& page : images_of(print_template(page_of(objects, "report_title", "db"), {{"db", &ds}}), dir))
        for (std::size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE(cases[k].keys);
            EXPECT_EQ(shown_in(*page, boxes[k]), cases[k].shows);
            const Rect& b = boxes[k];
            EXPECT_FALSE(page->near(b.x + 0.1, b.y + b.h / 2, kWhite));  // the square's frame
        }
}

TEST(CheckBox, SizeFrameAndColours) {
    const std::string objects = R"([
        {"kind": "check_box", "name": "c", "x": 0, "y": 0, "w": 20, "h": 10, "checked": true, "size": 6,
         "mark": "cross", "frame_width": 1, "frame_color": 16711680, "mark_color": 255, "fill": 65535}])";
    TempDir dir;
    const Rect square = box_mm(7, 2, 6, 6);  // 6 mm centred in 20 x 10
    for (const auto& page : images_of(print_template(page_of(objects)), dir)) {
        EXPECT_TRUE(page->near(square.x + square.w / 2, square.y + square.h / 2, 0x0000FF));     // red cross
        EXPECT_TRUE(page->near(square.x, square.y + square.h / 3, 0xFF0000));                   // blue frame
        EXPECT_TRUE(page->near(square.x + square.w * 0.5, square.y + square.h * 0.2, 0x00FFFF));  // yellow inside
        EXPECT_TRUE(page->near(square.x - 3, square.y + square.h / 2, kWhite));                   // outside it
    }
}

TEST(CheckBox, AFieldWithoutItsDatasetStopsTheReport) {
    const std::string objects = R"([{"kind": "check_box", "name": "half", "x": 0, "y": 0, "w": 5, "h": 5,
                                     "field": "flag"}])";
    EXPECT_ERROR(print_template(page_of(objects)),
                 ::testing::AllOf(tarvex::test::MessageHas("half"),
                                  tarvex::test::MessageHas("needs both \"dataset\" and \"field\"")));
}

// --- diagonal line -----------------------------------------------------------

// Whether the pixels along the segment's middle part all have colour `c`.
bool drawn_along(const PageImage& page, double x1, double y1, double x2, double y2, Color c) {
    for (double t = 0.3; t <= 0.7; t += 0.05)
        if (!page.near(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, c)) return false;
    return true;
}

// Which side of the line from (x1, y1) to (x2, y2) a word's centre lies on.
double side_of(const PdfWord& w, double x1, double y1, double x2, double y2) {
    return (x2 - x1) * (w.cy() - y1) - (y2 - y1) * (w.cx() - x1);
}

TEST(DiagonalLine, DiagonalsFromTheCornerAndATextInEachPart) {
    struct Case {
        std::string corner;
        int diagonals;
        // The diagonals' ends in fractions of the box, from the corner.
        std::vector<std::array<double, 4>> lines;
    };
    const std::vector<Case> cases = {
        {"top_left", 1, {{0, 0, 1, 1}}},
        {"top_right", 1, {{1, 0, 0, 1}}},
        {"bottom_left", 2, {{0, 1, 1, 0.5}, {0, 1, 0.5, 0}}},
        {"top_left", 2, {{0, 0, 1, 0.5}, {0, 0, 0.5, 1}}},
        {"bottom_right", 2, {{1, 1, 0, 0.5}, {1, 1, 0.5, 0}}},
    };
    std::string objects = "[";
    std::vector<Rect> boxes;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const double y = double(k) * 35;
        boxes.push_back(box_mm(0, y, 60, 30));
        const std::string n = std::to_string(k);
        objects += std::string(k ? "," : "") + R"({"kind": "diagonal_line", "name": "d)" + n + R"(", "x": 0, "y": )" +
                   std::to_string(y) + R"(, "w": 60, "h": 30, "corner": ")" + cases[k].corner +
                   R"(", "diagonals": )" + std::to_string(cases[k].diagonals) + R"(, "line_width": 1.5,
                   "color": 255, "font": {"size": 12}, "text1": "日期)" + n + R"(", "text2": "结果)" + n +
                   R"(", "text3": "项目)" + n + R"("})";
    }
    objects += "]";
    std::vector<std::string> notes;
    TempDir dir;
    const PreparedReport pages = print_template(page_of(objects, "report_title", "", 180), {}, &notes);
    const auto words = words_of(pages, dir);
    const auto images = images_of(pages, dir);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const Rect& b = boxes[k];
        const std::string n = std::to_string(k);
        SCOPED_TRACE(c.corner + " " + std::to_string(c.diagonals));
        std::vector<std::array<double, 4>> on_page;
        for (const auto& l : c.lines) {
            on_page.push_back({b.x + l[0] * b.w, b.y + l[1] * b.h, b.x + l[2] * b.w, b.y + l[3] * b.h});
            const auto& p = on_page.back();
            for (const auto& page : images) EXPECT_TRUE(drawn_along(*page, p[0], p[1], p[2], p[3], 0x0000FF));
        }
        if (c.diagonals == 1) {
            // Beside the diagonal, away from the texts, the cell is white.
            const double below = c.lines[0][1] == 0 ? 0.75 : 0.25;
            for (const auto& page : images) EXPECT_TRUE(page->near(b.x + b.w * 0.5, b.y + b.h * below, kWhite));
        }
        const PdfWord* t1 = find_word(words, "日期" + n);
        const PdfWord* t2 = find_word(words, "结果" + n);
        const PdfWord* t3 = find_word(words, "项目" + n);
        ASSERT_TRUE(t1 && t2);
        EXPECT_TRUE(inside(*t1, b) && inside(*t2, b));
        const auto& first = on_page[0];
        const bool corner_top = c.corner.rfind("top", 0) == 0;
        // text1 lies along the corner's top or bottom side: on the far side
        // of the first diagonal from the corner's left or right side.
        const double s1 = side_of(*t1, first[0], first[1], first[2], first[3]);
        const double s2 = side_of(*t2, first[0], first[1], first[2], first[3]);
        EXPECT_LT(s1 * s2, 0) << "text1 and text2 are on two sides of the first diagonal";
        EXPECT_LT(std::fabs(t1->cy() - (corner_top ? b.y : b.y + b.h)), b.h / 2);
        if (c.diagonals == 1) {
            EXPECT_EQ(t3, nullptr);
            continue;
        }
        ASSERT_TRUE(t3);
        EXPECT_TRUE(inside(*t3, b));
        const auto& second = on_page[1];
        EXPECT_LT(side_of(*t2, second[0], second[1], second[2], second[3]) *
                      side_of(*t3, second[0], second[1], second[2], second[3]),
                  0)
            << "text2 and text3 are on two sides of the second diagonal";
        EXPECT_GT(s2 * side_of(*t3, first[0], first[1], first[2], first[3]), 0);
    }
    // One diagonal has two parts: its text3 is left out, and the log says so.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("text3"), std::string::npos);
}

TEST(DrawnKinds, AWholeObjectMovesToTheNextPageRatherThanBeingCut) {
    // A stretching text above pushes each kind across the page's end (the
    // text itself still fits page 1): each prints whole at the top of page 2.
    std::string long_text;
    for (int i = 0; i < 48; ++i) long_text += "line\\n";
    const std::string objects = R"([
        {"kind": "text", "name": "t", "x": 0, "y": 0, "w": 50, "h": 5, "stretch": true, "text": ")" + long_text +
                                R"(", "font": {"size": 12}},
        {"kind": "diagonal_line", "name": "d", "x": 0, "y": 6, "w": 40, "h": 20, "text1": "Dates", "text2": "Items"},
        {"kind": "angled_label", "name": "a", "x": 50, "y": 6, "w": 10, "h": 30, "text": "Turned Words"},
        {"kind": "check_box", "name": "c", "x": 70, "y": 6, "w": 10, "h": 15, "checked": true}])";
    Template t = page_of(objects, "master_data", "db", 30);
    t.pages[0].bands[0].stretch = true;
    auto ds = tarvex::test::VectorDataset::texts({"n"}, {{"1"}});
    const PreparedReport pages = print_template(t, {{"db", &ds}});
    ASSERT_EQ(pages.pages.size(), 2u);
    TempDir dir;
    const auto words = words_of(pages, dir);
    ASSERT_NE(find_word(words, "line"), nullptr);
    EXPECT_EQ(find_word(words, "line")->page, 1);
    for (const std::string w : {"Dates", "Items", "Turned", "Words"}) {
        const PdfWord* found = find_word(words, w);
        ASSERT_TRUE(found) << w;
        EXPECT_EQ(found->page, 2) << w;
        EXPECT_LT(found->y2, 200) << w;
    }
    const auto& first = pages.pages[0].items;
    const auto& second = pages.pages[1].items;
    auto count_of = [](const std::vector<Item>& items, auto* kind) {
        using K = std::remove_pointer_t<decltype(kind)>;
        return std::count_if(items.begin(), items.end(), [](const Item& i) { return std::holds_alternative<K>(i); });
    };
    EXPECT_EQ(count_of(first, (LineItem*)nullptr) + count_of(first, (PathItem*)nullptr), 0);
    EXPECT_EQ(count_of(second, (LineItem*)nullptr), 1);  // the diagonal, whole
    EXPECT_EQ(count_of(second, (PathItem*)nullptr), 1);  // the tick
}

TEST(DrawnKinds, AnObjectTallerThanAPageIsCutRatherThanMovedOnForEver) {
    for (const std::string kind : {"diagonal_line", "angled_label", "check_box"}) {
        SCOPED_TRACE(kind);
        const std::string objects = R"([{"kind": ")" + kind +
                                    R"(", "name": "tall", "x": 0, "y": 0, "w": 100, "h": 400, "checked": true}])";
        auto ds = tarvex::test::VectorDataset::texts({"n"}, {{"1"}, {"2"}});
        const PreparedReport pages = print_template(page_of(objects, "master_data", "db", 400), {{"db", &ds}});
        EXPECT_GE(pages.pages.size(), 2u);
        EXPECT_LE(pages.pages.size(), 6u);
    }
}

}  // namespace
}  // namespace tarvex::engine
