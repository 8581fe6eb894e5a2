// Chart objects of a template printed by a report: their values taken from
// fixed numbers, report variables and the rows of a dataset, then read back
// from the PDF's words (pdftotext -bbox) and from the pixels of the PDF as
// poppler draws it and of the JPEG page. Where a value lies is taken from
// the tick labels read back, as a reader of the page would.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../core/vector_dataset.h"
#include "engine/objects/chart.h"
#include "engine/render.h"
#include "engine/report.h"
#include "output_test_support.h"

namespace tarvex::engine {
namespace {

using test::PageImage;
using test::PdfWord;

constexpr Color kGreen = 0x00A000, kRed = 0x0000C0, kBlue = 0xC00000, kPink = 0xE0C0FF;

struct Printed : test::PageReadBack {
    std::vector<std::string> notes;
};

// The chart in the report title of an A4 page, db_detail holding `rows`.
std::unique_ptr<Printed> print_chart(const TemplateObject& chart, tarvex::test::VectorDataset& rows) {
    auto p = std::make_unique<Printed>();
    Report report;
    report.new_report();
    Band band;
    band.kind = BandKind::ReportTitle;
    band.height = 120;
    band.objects = {chart};
    report.templ().pages[0].bands = {band};
    report.add_dataset("db_detail", &rows);
    report.on_note = [&](const std::string& note) { p->notes.push_back(note); };
    EXPECT_EQ(report.prepare(), 1);
    p->read(report.prepared());
    return p;
}

TemplateObject chart_object(const std::function<void(Chart&)>& define) {
    TemplateObject o = make_object("chart");
    o.name = "结果图";
    o.x = 10;
    o.y = 5;
    o.w = 160;
    o.h = 100;
    Chart& c = o.as<ChartObject>().chart;
    c.legend = ChartLegend::None;
    define(c);
    return o;
}

ChartSeries fixed_series(Color colour, std::vector<ChartNumber> values, std::vector<std::string> labels) {
    ChartSeries s;
    s.color = colour;
    s.values = std::move(values);
    s.labels = std::move(labels);
    return s;
}

ChartSeries result_series(Color colour) {
    ChartSeries s;
    s.color = colour;
    s.dataset = "db_detail";
    s.value_field = "数值结果";
    s.label_field = "名称";
    return s;
}

void fixed_axis(Chart& c, double lo, double hi, double step) {
    c.value_min = lo;
    c.value_max = hi;
    c.value_step = step;
}

// Results of a report: numbers, a text that reads as one, texts that are
// none and an empty value, each with the same reference range.
tarvex::test::VectorDataset results() {
    using data::Value;
    const auto row = [](const char* name, Value v) { return std::vector<Value>{Value::text(name), v, Value::text("3.5-9.5")}; };
    return tarvex::test::VectorDataset({"名称", "数值结果", "参考范围"},
                               {row("白细胞", Value::floating(6.5)), row("乙肝", Value::text("阴性")),
                                row("红细胞", Value::floating(4.5)), row("尿蛋白", Value::text("<0.1")),
                                row("备注", Value()), row("血小板", Value::text(" 8 "))});
}

using Axis = test::TickAxis;

struct Bar {
    std::string label;
    double value;
};

struct ObjectCase {
    const char* what;
    std::function<void(Chart&)> define;
    std::string title;
    std::vector<std::string> ticks;       // low to high, up the left
    std::vector<Bar> bars;                // measured up from 0 at their labels, in `colour`
    std::vector<Bar> points;              // a line's points: `colour` at the value over the label
    std::vector<std::string> absent;      // words that must not print
    Color colour = kNoColor;
    std::vector<std::pair<double, bool>> band;  // values between two labels: inside the band or not
    std::vector<std::string> notes;
};

std::vector<ObjectCase> object_cases() {
    std::vector<ObjectCase> cases;
    cases.push_back({"fixed numbers and a report variable",
                     [](Chart& c) {
                         c.title = "固定值";
                         fixed_axis(c, 0, 50, 10);
                         c.series = {fixed_series(kGreen, {{10, ""}, {25, ""}, {0, "第三值"}}, {"甲", "乙", "丙"})};
                     },
                     "固定值",
                     {"0", "10", "20", "30", "40", "50"},
                     {{"甲", 10}, {"乙", 25}, {"丙", 40}},
                     {},
                     {},
                     kGreen,
                     {},
                     {}});
    cases.push_back({"a dataset's results, texts skipped, the reference range from a field",
                     [](Chart& c) {
                         c.title = "[db_pat_title]";
                         fixed_axis(c, 0, 10, 2);
                         c.series = {result_series(kGreen)};
                         ChartMark band;
                         band.range = "[db_detail.\"参考范围\"]";
                         band.color = kPink;
                         c.marks = {band};
                     },
                     "本次结果",
                     {"0", "2", "4", "6", "8", "10"},
                     {{"白细胞", 6.5}, {"红细胞", 4.5}, {"血小板", 8}},
                     {},
                     {"乙肝", "尿蛋白", "备注"},
                     kGreen,
                     {{5, true}, {9, true}, {3, false}, {1, false}},
                     {"object 结果图: 2 个不是数字的值(\"阴性\", \"<0.1\")和 1 个空值未画出"}});
    cases.push_back({"a dataset's results as a line with a mark at a value, in a number format",
                     [](Chart& c) {
                         c.type = ChartType::Line;
                         c.title = "趋势";
                         c.number_format = "0.0";
                         fixed_axis(c, 0, 10, 2);
                         c.series = {result_series(kRed)};
                         ChartMark line;
                         line.value = {0, "上限"};
                         line.color = kBlue;
                         line.dashed = false;
                         line.width = 2;
                         c.marks = {line};
                     },
                     "趋势",
                     {"0.0", "2.0", "4.0", "6.0", "8.0", "10.0"},
                     {},
                     {{"白细胞", 6.5}, {"红细胞", 4.5}, {"血小板", 8}},
                     {},
                     kRed,
                     {},
                     {"object 结果图: 2 个不是数字的值(\"阴性\", \"<0.1\")和 1 个空值未画出"}});
    return cases;
}

void expect_ticks(const Printed& p, const std::vector<std::string>& ticks) {
    const PdfWord* below = nullptr;
    for (const std::string& t : ticks) {
        const PdfWord* w = p.word(t);
        ASSERT_NE(w, nullptr) << t << " in " << p.all_words();
        if (below) {
            EXPECT_LT(w->cy(), below->cy() - 5) << t;
            EXPECT_NEAR(w->x2, below->x2, 1.5) << t;  // right-aligned at the axis
        }
        below = w;
    }
}

// The top of the run of `colour` going up from `from_y` at x.
double run_top(const PageImage& image, double x, double from_y, Color colour) {
    double y = from_y;
    while (y > 0 && image.near(x, y - 0.25, colour, 40)) y -= 0.25;
    return y;
}

TEST(ChartObjects, PrintedFromFixedNumbersVariablesAndRows) {
    SetReportVariable("第三值", std::string("40"));
    SetReportVariable("db_pat_title", std::string("本次结果"));
    SetReportVariable("上限", std::string("7"));
    for (const ObjectCase& c : object_cases()) {
        SCOPED_TRACE(c.what);
        tarvex::test::VectorDataset rows = results();
        const auto p = print_chart(chart_object(c.define), rows);
        EXPECT_EQ(p->notes, c.notes);
        const PdfWord* title = p->word(c.title);
        ASSERT_NE(title, nullptr) << p->all_words();
        expect_ticks(*p, c.ticks);
        for (const std::string& w : c.absent) EXPECT_EQ(p->word(w), nullptr) << w;
        const PdfWord *low = p->word(c.ticks.front()), *high = p->word(c.ticks.back());
        ASSERT_TRUE(low && high);
        const Axis axis{low->cy(), high->cy(), std::stod(c.ticks.front()), std::stod(c.ticks.back())};
        EXPECT_LT(title->cy(), high->cy());  // the title above the plot
        for (const PageImage* image : p->images()) {
            for (const Bar& bar : c.bars) {
                const PdfWord* label = p->word(bar.label);
                ASSERT_NE(label, nullptr) << bar.label;
                const double zero = axis.position(0);
                const double top = run_top(*image, label->cx(), zero - 1, c.colour);
                EXPECT_NEAR((zero - top) / axis.per_unit(), bar.value, 1.5 / axis.per_unit()) << bar.label;
            }
            for (const Bar& point : c.points) {
                const PdfWord* label = p->word(point.label);
                ASSERT_NE(label, nullptr) << point.label;
                EXPECT_TRUE(image->near(label->cx(), axis.position(point.value), c.colour, 60)) << point.label;
                EXPECT_FALSE(image->near(label->cx(), axis.position(point.value) + 12, c.colour, 60)) << point.label;
            }
            if (!c.band.empty()) {
                const double between = (p->word(c.bars[0].label)->cx() + p->word(c.bars[1].label)->cx()) / 2;
                for (const auto& [value, inside] : c.band)
                    EXPECT_EQ(image->near(between, axis.position(value), kPink, 24), inside) << value;
            }
            if (c.points.size() >= 2) {
                // The mark at the variable's value, left of the first point
                // where the series' line does not go.
                const double first = p->word(c.points[0].label)->cx(), next = p->word(c.points[1].label)->cx();
                const double x = first - (next - first) * 0.3;
                EXPECT_TRUE(image->near(x, axis.position(7), kBlue, 60));
                EXPECT_FALSE(image->near(x, axis.position(7) + 4, kBlue, 60));
            }
        }
    }
}

// A pie of a dataset's values: slices clockwise from twelve o'clock in the
// palette's colours, each as wide as its share.
TEST(ChartObjects, PieSlicesOfADatasetFollowTheirShares) {
    using data::Value;
    tarvex::test::VectorDataset rows({"名称", "数值结果", "参考范围"}, {{Value::text("甲"), Value::integer(50), Value()},
                                                             {Value::text("乙"), Value::text("阴性"), Value()},
                                                             {Value::text("丙"), Value::floating(30), Value()},
                                                             {Value::text("丁"), Value::text("20"), Value()},
                                                             {Value::text("负"), Value::floating(-5), Value()}});
    const auto p = print_chart(chart_object([](Chart& c) {
                                   c.type = ChartType::Pie;
                                   c.title = "构成";
                                   c.series = {result_series(kNoColor)};
                               }),
                               rows);
    ASSERT_NE(p->word("构成"), nullptr);
    EXPECT_EQ(p->notes, (std::vector<std::string>{"object 结果图: 1 个不是数字的值(\"阴性\")未画出",
                                                  "object 结果图: 1 个负值在饼图中没有扇区, 未画出"}));
    for (const PageImage* image : p->images()) {
        // The disc: the extent of the slices' colours.
        double left = 1e9, right = 0, top = 1e9, bottom = 0;
        for (double y = 0; y < 842; y += 1)
            for (double x = 0; x < 595; x += 1)
                if (image->near(x, y, chart_palette(0), 30) || image->near(x, y, chart_palette(1), 30) ||
                    image->near(x, y, chart_palette(2), 30)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_LT(left, right);
        const double cx = (left + right) / 2, cy = (top + bottom) / 2, r = (right - left) / 2;
        EXPECT_NEAR(bottom - top, right - left, 3);
        // Clockwise from twelve: 50 % to 180 degrees, 30 % to 288, 20 % to 360.
        const std::vector<std::pair<double, std::size_t>> at = {{10, 0}, {170, 0}, {190, 1}, {280, 1}, {296, 2}, {350, 2}};
        for (const auto& [degrees, slice] : at) {
            const double a = degrees * std::numbers::pi / 180;
            EXPECT_TRUE(image->near(cx + 0.8 * r * std::sin(a), cy - 0.8 * r * std::cos(a), chart_palette(slice), 40))
                << degrees;
        }
    }
}

// No value to draw: the frame and title print, nothing else, no error.
TEST(ChartObjects, WithoutValuesTheTitleAndAnEmptyFrame) {
    using data::Value;
    tarvex::test::VectorDataset none({"名称", "数值结果", "参考范围"}, {});
    tarvex::test::VectorDataset texts({"名称", "数值结果", "参考范围"}, {{Value::text("乙肝"), Value::text("阴性"), Value()}});
    for (tarvex::test::VectorDataset* rows : {&none, &texts}) {
        const auto p = print_chart(chart_object([](Chart& c) {
                                       c.title = "无数据";
                                       c.value_title = "数值";
                                       c.frame = {true, true, true, true, 1, kBlack};
                                       c.series = {result_series(kGreen)};
                                   }),
                                   *rows);
        EXPECT_EQ(p->all_words(), "无数据 ");
        EXPECT_EQ(p->notes, rows == &none ? std::vector<std::string>{}
                                          : std::vector<std::string>{"object 结果图: 1 个不是数字的值(\"阴性\")未画出"});
        const PdfWord* title = p->word("无数据");
        ASSERT_NE(title, nullptr);
        // Below the title: the empty plot's frame (its lower side), no bar.
        for (const PageImage* image : p->images()) {
            int dark = 0;
            for (double y = title->y2 + 5; y < title->y2 + 300; y += 0.25) {
                dark += !image->near(title->cx(), y, kWhite, 60);
                EXPECT_FALSE(image->near(title->cx(), y, kGreen, 40));
            }
            EXPECT_GT(dark, 0) << "the empty plot's frame below the title";
        }
    }
}

}  // namespace
}  // namespace tarvex::engine
