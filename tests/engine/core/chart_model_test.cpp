// Charts without an output: the value axis' ticks, how values read as
// points, range texts, and the layout's promises that hold for any chart and
// box (nothing outside the box, nothing that is not a number).
#include "engine/objects/chart_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "fixed_measurer.h"

namespace tarvex::engine {
namespace {

// One row of the tick table. The data's min and max, the wished-for tick count and the chart's
// optional fixed low end, high end and step go in. The axis ends, step, decimals shown and number
// of ticks are expected out.
struct TickCase {
    const char* what;
    double min, max;
    int target;
    std::optional<double> fixed_min, fixed_max, fixed_step;
    double lo, hi, step;
    int decimals;
    std::size_t count;
};

TEST(ChartTicks, ReadableStepsAndEnds) {
    const std::optional<double> none;
    // Traced from the rows: 0 to 32.5 with five ticks wanted rounds out to 0, 10, 20, 30, 40. A
    // fixed step of 0.001 over 0 to 100 would give 100001 ticks and is replaced by 20. A target of
    // 0 still yields 0, 50, 100. A NaN minimum falls back to the same 0 to 1 axis as all-zero
    // data. The decimals follow the step, so 0.05 shows two places and 0.2 one.
    const TickCase cases[] = {
        {"results to 32.5", 0, 32.5, 5, none, none, none, 0, 40, 10, 0, 5},
        {"a wide spread", 0.02, 317, 5, none, none, none, 0, 400, 100, 0, 5},
        {"room for more ticks", 0, 32.5, 10, none, none, none, 0, 35, 5, 0, 8},
        {"below and above zero", -3, 7, 5, none, none, none, -4, 8, 2, 0, 7},
        {"small values", 0.02, 0.52, 5, none, none, none, 0, 0.6, 0.1, 1, 7},
        {"tiny steps", 0.108, 0.282, 4, none, none, none, 0.1, 0.3, 0.05, 2, 5},
        {"one value", 5, 5, 5, none, none, none, 4.4, 5.6, 0.2, 1, 7},
        {"one negative value", -5, -5, 5, none, none, none, -5.6, -4.4, 0.2, 1, 7},
        {"all zero", 0, 0, 5, none, none, none, 0, 1, 0.2, 1, 6},
        {"both ends fixed", 3, 7, 5, 0.0, 10.0, none, 0, 10, 2, 0, 6},
        {"fixed ends off the steps", 3, 7, 5, 1.0, 9.5, none, 1, 9.5, 2, 0, 4},
        {"fixed step", 0, 1, 5, none, none, 0.25, 0, 1, 0.25, 2, 5},
        {"fixed low end above the values", 20, 50, 5, 100.0, none, none, 100, 110, 2, 0, 6},
        {"fixed high end below the values", 20, 50, 5, none, 10.0, none, 9, 10, 0.2, 1, 6},
        {"a step too fine for the range", 0, 100, 5, none, none, 0.001, 0, 100, 20, 0, 6},
        {"values that are no numbers", std::nan(""), 4, 5, none, none, none, 0, 1, 0.2, 1, 6},
        {"a target out of range", 0, 100, 0, none, none, none, 0, 100, 50, 0, 3},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Chart per row, so a fixed end or step set for one row never carries into the
        // next.
        Chart chart;
        chart.value_min = c.fixed_min;
        chart.value_max = c.fixed_max;
        chart.value_step = c.fixed_step;
        const ChartTicks t = chart_ticks(c.min, c.max, c.target, chart);
        EXPECT_NEAR(t.lo, c.lo, 1e-9);
        EXPECT_NEAR(t.hi, c.hi, 1e-9);
        EXPECT_NEAR(t.step, c.step, 1e-12);
        EXPECT_EQ(t.decimals, c.decimals);
        ASSERT_EQ(t.values.size(), c.count);
        // Adjacent ticks must differ by the step, so the values are evenly spaced even when the
        // axis ends are fixed off the step grid.
        for (std::size_t k = 1; k < t.values.size(); ++k) EXPECT_NEAR(t.values[k] - t.values[k - 1], t.step, 1e-9);
        // Ticks only need to lie within lo and hi, not on them. With fixed ends 1 and 9.5 and step
        // 2 the row expects 4 ticks, fewer than the 5 a grid starting at 1 would give.
        EXPECT_GE(t.values.front(), t.lo - 1e-9);
        EXPECT_LE(t.values.back(), t.hi + 1e-9);
    }
}

// Values so large that a step is below their precision still end in a few
// ticks, and a zero tick never reads "-0".
TEST(ChartTicks, ExtremeValuesEndAndZeroHasNoSign) {
    Chart chart;
    // Near 1e20 one unit of double precision is far larger than 1, so adding a step of about 1e4
    // may not move the value. The call must still return, with at least one and at most 13 ticks.
    const ChartTicks far = chart_ticks(1e20, 1e20 + 1e5, 5, chart);
    EXPECT_FALSE(far.values.empty());
    EXPECT_LE(far.values.size(), 13u);
    // Rounding the ends of -1e300 to 1e300 outward must not reach infinity, so the span stays
    // finite.
    const ChartTicks wide = chart_ticks(-1e300, 1e300, 5, chart);
    EXPECT_TRUE(std::isfinite(wide.hi - wide.lo));
    EXPECT_FALSE(wide.values.empty());
    // Counting from -0.3 by a step can land on a tiny or negative zero. Only ticks within 1e-12 of
    // zero are checked for a set sign bit, which would print as "-0".
    const ChartTicks around = chart_ticks(-0.3, 0.3, 6, chart);
    for (double v : around.values) {
        if (std::fabs(v) < 1e-12) {
            EXPECT_FALSE(std::signbit(v));
        }
    }
}

TEST(ChartValues, NumbersBecomePointsTextsAreCounted) {
    using data::Value;
    // One input value and the number it should chart as, or nullopt when it draws no point.
    struct Case {
        Value value;
        std::optional<double> number;
    };
    // Texts are trimmed and read as plain numbers with an optional sign and exponent. Units,
    // thousands commas, comparison signs, doubled signs, inf and nan spellings, overflow such as
    // 1e400, infinite floats and a finite but huge 2e300 all yield no point. So do null, empty
    // text and date values.
    const Case cases[] = {
        {Value::integer(18), 18},
        {Value::floating(0.02), 0.02},
        {Value::decimal(*data::Decimal::parse("5.92")), 5.92},
        {Value::text("32.50"), 32.5},
        {Value::text(" 7 "), 7},
        {Value::text("+1.5"), 1.5},
        {Value::text("-0.5"), -0.5},
        {Value::text("2e3"), 2000},
        {Value::text("0.00012"), 0.00012},  // not rounded to four places
        {Value::text("阴性"), std::nullopt},
        {Value::text("<0.1"), std::nullopt},
        {Value::text("12 g/L"), std::nullopt},
        {Value::text("1,200"), std::nullopt},
        {Value::text("+-1"), std::nullopt},
        {Value::text("inf"), std::nullopt},
        {Value::text("nan"), std::nullopt},
        {Value::text("1e400"), std::nullopt},
        {Value::floating(std::numeric_limits<double>::infinity()), std::nullopt},
        {Value::floating(2e300), std::nullopt},
        {Value::null(), std::nullopt},
        {Value::text(""), std::nullopt},
        {Value::date_time({2026, 12, 1}), std::nullopt},
    };
    for (const Case& c : cases) {
        // Traced by the value's own text, so a failing row names its input.
        SCOPED_TRACE(c.value.to_text());
        const std::optional<double> v = chart_value(c.value);
        // Presence is asserted first, so the dereference below never reads an empty optional.
        ASSERT_EQ(v.has_value(), c.number.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.number);
        }
    }

    // add takes a series index, a label and a value. Only values that chart as numbers become
    // points; the rest are counted as skipped (not numbers) or empty.
    ChartData data;
    data.add(0, "WBC", Value::decimal(*data::Decimal::parse("32.5")));
    data.add(0, "BLAST", Value::text("查见(35%)"));
    data.add(0, "ALY", Value::text("阴性"));
    data.add(0, "SMEAR", Value::null());  // a text result's numeric field
    // A text of blanks only counts as empty, not skipped, which brings the empty count to 2 with
    // the null above.
    data.add(0, "NOTE", Value::text("  "));
    data.add(1, "PLT", Value::text("18"));
    data.add(1, "CRP", Value::text("<0.1"));
    data.add(1, "HBsAg", Value::text("阴性"));
    ASSERT_EQ(data.series.size(), 2u);
    ASSERT_EQ(data.series[0].points.size(), 1u);
    EXPECT_EQ(data.series[0].points[0].label, "WBC");
    EXPECT_EQ(data.series[0].points[0].value, 32.5);
    ASSERT_EQ(data.series[1].points.size(), 1u);
    EXPECT_EQ(data.series[1].points[0].value, 18);
    // The four skipped values are the non-numeric texts, the repeated negative result included.
    EXPECT_EQ(data.skipped, 4);
    EXPECT_EQ(data.empty, 2);
    // The note quotes at most three skipped texts before the ellipsis and joins a skipped part and
    // an empty part. Each part is left out when its count is zero.
    EXPECT_EQ(data.skipped_note(), "4 个不是数字的值(\"查见(35%)\", \"阴性\", \"<0.1\", ...)和 2 个空值未画出");

    ChartData texts, blanks, none;
    texts.add(0, "a", Value::text("阴性"));
    // A blob is counted as skipped but not quoted: of the two skipped values only the text appears
    // before the ellipsis.
    texts.add(0, "b", Value::blob({1, 2}));
    EXPECT_EQ(texts.skipped_note(), "2 个不是数字的值(\"阴性\", ...)未画出");
    blanks.add(0, "a", Value::null());
    EXPECT_EQ(blanks.skipped_note(), "1 个空值未画出");
    none.add(0, "a", Value::integer(1));
    // With nothing skipped and nothing empty the note is empty.
    EXPECT_EQ(none.skipped_note(), "");
}

TEST(ChartValues, RangeTexts) {
    struct Case {
        const char* text;
        std::optional<std::pair<double, double>> range;
    };
    // A range is two numbers joined by a hyphen, tilde, full-width tilde or dash, with blanks
    // allowed around them. A minus right after the separator or inside an exponent belongs to the
    // number, as in -2.0--0.5 and 1e-3-2e-3. Ranges split by sex, one-sided limits, a lone number,
    // a missing high end and empty text give no range.
    const Case cases[] = {
        {"3.5-9.5", std::pair{3.5, 9.5}},
        {" 3.5 - 9.5 ", std::pair{3.5, 9.5}},
        {"0-0.06", std::pair{0.0, 0.06}},
        {"3.5~9.5", std::pair{3.5, 9.5}},
        {"3.5～9.5", std::pair{3.5, 9.5}},
        {"3.5—9.5", std::pair{3.5, 9.5}},
        {"3.5–9.5", std::pair{3.5, 9.5}},
        {"-2.0--0.5", std::pair{-2.0, -0.5}},
        {"-1-1", std::pair{-1.0, 1.0}},
        {"1e-3-2e-3", std::pair{0.001, 0.002}},
        {"男:4.3-5.8|女:3.8-5.1", std::nullopt},
        {"<10", std::nullopt},
        {"未查见", std::nullopt},
        {"3.5-", std::nullopt},
        {"-9.5", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The whole optional pair is compared, so a range found where none is expected fails too.
        EXPECT_EQ(chart_range(c.text), c.range);
    }
}

// --- promises of the layout for every chart ---------------------------------------

// The corners of an item's drawn box, turned boxes turned.
std::vector<std::pair<double, double>> corners(const Item& item) {
    // Rotates each corner's offset from the box centre by angle degrees about that centre; c and s
    // are the cosine and sine of the angle in radians.
    const auto of_box = [](const Rect& b, double angle) {
        const double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
        const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
        std::vector<std::pair<double, double>> out;
        for (auto [dx, dy] :
             {std::pair{-b.w / 2, -b.h / 2}, {b.w / 2, -b.h / 2}, {b.w / 2, b.h / 2}, {-b.w / 2, b.h / 2}})
            out.push_back({cx + c * dx + s * dy, cy - s * dx + c * dy});
        return out;
    };
    // Text is the only kind drawn with an angle here. Rectangles pass 0, and lines give their two
    // ends.
    if (const auto* t = std::get_if<TextItem>(&item)) return of_box(t->box, t->angle);
    if (const auto* r = std::get_if<RectItem>(&item)) return of_box(r->box, 0);
    if (const auto* l = std::get_if<LineItem>(&item)) return {{l->x1, l->y1}, {l->x2, l->y2}};
    if (const auto* p = std::get_if<PathItem>(&item)) {
        std::vector<std::pair<double, double>> out;
        for (const PathSegment& s : p->segments) {
            // An arc adds the corners of the square of its radius around its point, and any other
            // segment adds its point twice. Segment points are offsets from the path box's corner.
            const double r = s.kind == PathSegment::Kind::Arc ? s.radius : 0;
            out.push_back({p->box.x + s.x - r, p->box.y + s.y - r});
            out.push_back({p->box.x + s.x + r, p->box.y + s.y + r});
        }
        return out;
    }
    // Any other item kind gives no corners and so is not checked below.
    return {};
}

TEST(ChartLayout, EverythingInsideTheBoxAndFinite) {
    // Points are pushed by hand, so negative, zero and 1e6 values reach the layout directly. The
    // third series is left with no points.
    ChartData data;
    const char* labels[] = {"白细胞计数", "RBC", "血红蛋白", "PLT", "中性粒细胞百分比", "CRP"};
    const double values[] = {32.5, -5.92, 0, 2.6, 1e6, 0.02};
    data.series.resize(3);
    for (int k = 0; k < 6; ++k) {
        data.series[0].points.push_back({labels[k], values[k]});
        // The second series walks the labels backwards at half the values, so the two series
        // disagree on label order.
        data.series[1].points.push_back({labels[5 - k], values[k] / 2});
    }
    data.series[0].title = "本次结果";
    data.series[1].title = "上次";
    data.title = "一个相当长的图表标题, 在窄的框里要折行";
    data.category_title = "项目";
    data.value_title = "结果";
    // Two marks: one spanning 3.5 to 9.5 and one at 20 alone.
    data.marks = {{3.5, 9.5, true, "参考范围"}, {20, 20, false, "危急值"}};

    // Five types, with and without stacking, times three legend places make 30 charts. The stacked
    // ones are also horizontal and show values instead of percents.
    std::vector<Chart> charts;
    for (ChartType type : {ChartType::Line, ChartType::Bar, ChartType::Area, ChartType::Point, ChartType::Pie})
        for (bool stacked : {false, true})
            for (ChartLegend legend : {ChartLegend::Bottom, ChartLegend::Right, ChartLegend::Top}) {
                Chart c;
                c.type = type;
                c.stacked = stacked;
                c.horizontal = stacked;
                c.legend = legend;
                c.value_labels = stacked ? ChartValueLabels::Value : ChartValueLabels::Percent;
                c.category_labels = ChartCategoryLabels(int(legend) % 4);
                // With the top legend the value axis is fixed to 0 to 10, so 32.5 and 1e6 fall
                // outside it.
                if (legend == ChartLegend::Top) c.value_min = 0, c.value_max = 10;
                charts.push_back(c);
            }
    // Every chart is laid out in six boxes, from a roomy one down to 3 by 3 and long thin strips.
    test::FixedMeasurer measurer;
    for (const Chart& chart : charts)
        for (const Rect& box : {Rect{10, 10, 400, 250}, Rect{0, 0, 120, 80}, Rect{5, 5, 30, 20}, Rect{0, 0, 3, 3},
                                Rect{0, 0, 800, 12}, Rect{0, 0, 12, 600}}) {
            SCOPED_TRACE(testing::Message() << "type " << int(chart.type) << " stacked " << chart.stacked << " legend "
                                            << int(chart.legend) << " box " << box.w << "x" << box.h);
            std::vector<Item> items;
            const ChartGeometry g = layout_chart(chart, data, box, measurer, items);
            // Every corner of every item must be finite and lie within 6 points of the box.
            for (std::size_t k = 0; k < items.size(); ++k)
                for (auto [x, y] : corners(items[k])) {
                    ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << "item " << k;
                    // Strokes and markers may reach a few points past the plot's edge.
                    ASSERT_TRUE(x >= box.x - 6 && x <= box.x + box.w + 6 && y >= box.y - 6 && y <= box.y + box.h + 6)
                        << "item " << k << " of kind " << items[k].index() << " reaches (" << x << ", " << y << ")";
                }
            // When the layout reports nothing to plot, the plot rectangle is not checked;
            // otherwise its left and right edges must stay inside the box.
            if (!g.empty) {
                EXPECT_GE(g.plot.x, box.x);
                EXPECT_LE(g.plot.x + g.plot.w, box.x + box.w + 1e-9);
            }
        }
}

}  // namespace
}  // namespace tarvex::engine
