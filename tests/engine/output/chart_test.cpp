// Charts read back from what the outputs make of them: the words of the PDF
// with their boxes (pdftotext -bbox), and the pixels of the PDF as poppler
// draws it and of the JPEG page. Where a value lies on the page is taken
// from the tick labels read back, never from the layout's own numbers, so a
// bar is checked against the axis a reader sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/objects/chart_model.h"
#include "engine/render.h"
#include "engine/text_layout.h"
#include "output_test_support.h"

namespace tarvex::engine {
namespace {

using test::PageImage;
using test::PdfWord;

using Points = std::vector<std::pair<std::string, double>>;

// A bare page position, used for one probe point between two plotted values.
struct Pt {
    double x = 0, y = 0;
};

// Moves every edge out by d, so a negative d shrinks the rectangle: grown_by({10, 10, 100, 50},
// -2) gives {12, 12, 96, 46}.
Rect grown_by(const Rect& r, double d) { return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d}; }

// Builds one series per Points list, keeping the points in order; only the first names.size()
// series get a title, and the rest keep the default one.
ChartData values_of(const std::string& title, std::vector<Points> series, std::vector<std::string> names = {}) {
    ChartData d;
    d.title = title;
    d.series.resize(series.size());
    for (std::size_t s = 0; s < series.size(); ++s) {
        if (s < names.size()) d.series[s].title = names[s];
        for (auto& [label, value] : series[s]) d.series[s].points.push_back({label, value});
    }
    return d;
}

// Four categories whose largest value, 32.5, is what the cases below expect to give an automatic
// axis of 0 to 35 by 5.
const Points kNow = {{"白细胞", 32.5}, {"红细胞", 5.92}, {"血红蛋白", 23.5}, {"PLT", 2.6}};
const Points kBefore = {{"白细胞", 10}, {"红细胞", 7}, {"PLT", 4}};  // no 血红蛋白: its place stays empty

// One chart on a page, exported to PDF and to JPEG (both at two pixels per
// point), read back.
struct Drawn : test::PageReadBack {
    Rect box;
    ChartGeometry geometry;
};

// The page is the box plus equal margins: the default box gives a 500 by 360 page with 40 points
// on each side. layout_chart writes the drawn items into page.items before the page is copied into
// the report, so the copy carries them.
std::unique_ptr<Drawn> draw(const Chart& chart, const ChartData& data, Rect box = {40, 40, 420, 280}) {
    auto d = std::make_unique<Drawn>();
    d->box = box;
    Page page{box.x * 2 + box.w, box.y * 2 + box.h, {}};
    d->geometry = layout_chart(chart, data, box, default_text_measurer(), page.items);
    PreparedReport report;
    report.pages.push_back(page);
    d->read(report);
    return d;
}

// Compares the three 8-bit channels (bits 0-7, 8-15 and 16-23) on their own; one channel further
// apart than tolerance fails. For example, 0x10A000 is near 0x00A000 at tolerance 24, because only
// one channel differs and only by 16.
bool near_colour(Color a, Color b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// How many points of `area`, sampled every half point, have colour `c`.
int count_colour(const PageImage& image, const Rect& area, Color c) {
    // Sampling every half point gives four samples per square point, so the count grows with area.
    int n = 0;
    for (double y = area.y; y < area.y + area.h; y += 0.5)
        for (double x = area.x; x < area.x + area.w; x += 0.5) n += image.near(x, y, c, 24);
    return n;
}

// The darkest grey (of the green channel) within a point of (x, y).
int darkest(const PageImage& image, double x, double y) {
    // Checks a 9 by 9 grid at quarter-point steps. Only bits 8-15 are read, and 0xFF means every
    // sample there is white in that channel.
    int least = 0xFF;
    for (double dy = -1; dy <= 1; dy += 0.25)
        for (double dx = -1; dx <= 1; dx += 0.25) least = std::min(least, int((image.at(x + dx, y + dy) >> 8) & 0xFF));
    return least;
}

using Axis = test::TickAxis;

// Builds the axis from the vertical centres of two tick labels. It uses EXPECT because gtest's
// ASSERT cannot be used in a function that returns a value; a missing label records a failure and
// yields a default-constructed Axis.
Axis upright_axis(const Drawn& d, const std::string& low, double low_value, const std::string& high,
                  double high_value) {
    const PdfWord *a = d.word(low), *b = d.word(high);
    EXPECT_TRUE(a && b) << d.all_words();
    if (!a || !b) return {};
    return {a->cy(), b->cy(), low_value, high_value};
}
// Like upright_axis but built from the labels' horizontal centres, for bars drawn across.
Axis sideways_axis(const Drawn& d, const std::string& low, double low_value, const std::string& high,
                   double high_value) {
    const PdfWord *a = d.word(low), *b = d.word(high);
    EXPECT_TRUE(a && b) << d.all_words();
    if (!a || !b) return {};
    return {a->cx(), b->cx(), low_value, high_value};
}

// --- the table of chart definitions ----------------------------------------------

struct ChartCase {
    const char* what;
    // A default Chart that each case changes only where the case needs to.
    Chart chart;
    ChartData data;
    std::vector<std::string> ticks;       // low to high
    std::vector<std::string> categories;  // in order along their axis
    std::vector<std::string> legend;
    std::vector<Color> colours;  // that show in the plot
};

// Includes `to` when the steps land on it: numbers(0, 35, 5, ".0") gives "0.0" up to "35.0", and
// numbers(-20, 20, 10) gives "-20", "-10", "0", "10", "20".
std::vector<std::string> numbers(int from, int to, int step, const std::string& tail = "") {
    std::vector<std::string> out;
    for (int v = from; v <= to; v += step) out.push_back(std::to_string(v) + tail);
    return out;
}

std::vector<ChartCase> chart_cases() {
    std::vector<ChartCase> cases;
    // The two series, with titles, that most cases share; the titles are the legend entries those
    // cases expect.
    const ChartData two = values_of("血常规结果", {kNow, kBefore}, {"本次", "上次"});
    const std::vector<std::string> four = {"白细胞", "红细胞", "血红蛋白", "PLT"};
    {
        ChartCase c{"upright bars side by side", {}, two, numbers(0, 35, 5), four, {"本次", "上次"}, {}};
        c.colours = {chart_palette(0), chart_palette(1)};
        cases.push_back(c);
    }
    {
        ChartCase c{"bars across, legend at the right", {}, two, numbers(0, 35, 5), four, {"本次", "上次"}, {}};
        c.chart.horizontal = true;
        c.chart.legend = ChartLegend::Right;
        c.colours = {chart_palette(0), chart_palette(1)};
        cases.push_back(c);
    }
    {
        // Stacked, the largest category sums to 32.5 + 10 = 42.5, so the expected axis runs to 50
        // by 10.
        ChartCase c{"stacked bars in own colours", {}, two, numbers(0, 50, 10), four, {"本次", "上次"}, {}};
        c.chart.stacked = true;
        c.chart.legend = ChartLegend::Top;
        // One series entry for each data series; the colours set here are the ones the case
        // expects to find in the plot.
        c.chart.series = {ChartSeries{}, ChartSeries{}};
        c.chart.series[0].color = 0x00A000;  // green
        c.chart.series[1].color = 0xA000A0;  // purple
        c.colours = {0x00A000, 0xA000A0};
        cases.push_back(c);
    }
    {
        // The number format "0.0" is expected to give the tick labels one decimal place.
        ChartCase c{"line with a number format", {}, two, numbers(0, 35, 5, ".0"), four, {"本次", "上次"}, {}};
        c.chart.type = ChartType::Line;
        c.chart.number_format = "0.0";
        c.colours = {chart_palette(0), chart_palette(1)};
        cases.push_back(c);
    }
    {
        ChartData below = values_of("偏差", {{{"一月", -12}, {"二月", 7}, {"三月", 16}, {"四月", -3}}}, {"偏差"});
        const std::vector<std::string> months = {"一月", "二月", "三月", "四月"};
        // The values run from -12 to 16 on an axis fixed from -20 to 20 by 10, so the ticks
        // include negatives.
        ChartCase c{"points on a fixed axis", {}, below, numbers(-20, 20, 10), months, {"偏差"}, {}};
        c.chart.type = ChartType::Point;
        c.chart.value_min = -20;
        c.chart.value_max = 20;
        c.chart.value_step = 10;
        c.colours = {chart_palette(0)};
        cases.push_back(c);
    }
    {
        ChartCase c{"stacked areas", {}, two, numbers(0, 50, 10), four, {"本次", "上次"}, {}};
        c.chart.type = ChartType::Area;
        c.chart.stacked = true;
        c.colours = {chart_palette(0), chart_palette(1)};
        cases.push_back(c);
    }
    {
        ChartData shares = values_of("构成", {{{"甲", 45}, {"乙", 30}, {"丙", 15}, {"丁", 10}}});
        // A pie has no value axis and no category axis, so ticks and categories stay empty and the
        // slices' labels appear as the legend.
        ChartCase c{"pie with shares", {}, shares, {}, {}, {"甲", "乙", "丙", "丁"}, {}};
        c.chart.type = ChartType::Pie;
        c.chart.value_labels = ChartValueLabels::Percent;
        c.chart.legend = ChartLegend::Right;
        c.colours = {chart_palette(0), chart_palette(1), chart_palette(2), chart_palette(3)};
        cases.push_back(c);
    }
    return cases;
}

// The title must be centred across the box within 2 points, start inside the box's top and end
// above the plot rectangle.
void expect_title(const Drawn& d, const std::string& title) {
    const PdfWord* w = d.word(title);
    ASSERT_TRUE(w) << d.all_words();
    EXPECT_NEAR(w->cx(), d.box.x + d.box.w / 2, 2);
    EXPECT_GE(w->y1, d.box.y);
    EXPECT_LE(w->y2, d.geometry.plot.y);
}

// Tick labels in order along the value axis, evenly spaced, each at a tick
// mark drawn on the axis.
void expect_ticks(const Drawn& d, const std::vector<std::string>& ticks, bool sideways) {
    // Upright charts put tick labels left of the plot; sideways charts put them below it.
    const Rect& plot = d.geometry.plot;
    std::vector<const PdfWord*> found;
    for (const std::string& t : ticks) {
        const PdfWord* w = d.word(t);
        ASSERT_TRUE(w) << t << " in " << d.all_words();
        found.push_back(w);
        if (sideways) {
            EXPECT_GE(w->y1, plot.y + plot.h) << t;
        } else {
            EXPECT_LE(w->x2, plot.x) << t;
        }
        for (const PageImage* image : d.images()) {
            // Probes 1.5 points outside the plot's edge, in line with the label's centre, for a
            // tick mark close to dark grey (within 90 per channel).
            const double x = sideways ? w->cx() : plot.x - 1.5, y = sideways ? plot.y + plot.h + 1.5 : w->cy();
            EXPECT_TRUE(image->near(x, y, 0x404040, 90)) << t << ": no tick mark at its label";
        }
    }
    // Compares every gap with the first, starting from the third label, so fewer than three ticks
    // check no spacing. The first gap must exceed 5 points, so labels piled on one spot don't pass
    // as evenly spaced.
    for (std::size_t k = 2; k < found.size(); ++k) {
        const double first = sideways ? found[1]->cx() - found[0]->cx() : found[0]->cy() - found[1]->cy();
        const double here = sideways ? found[k]->cx() - found[k - 1]->cx() : found[k - 1]->cy() - found[k]->cy();
        EXPECT_GT(first, 5);
        EXPECT_NEAR(here, first, 0.5) << ticks[k];
    }
}

// Each category label must be centred in an equal slot of the axis: with four labels across a
// 320-point plot, they lie at 40, 120, 200 and 280 points from plot.x.
void expect_categories(const Drawn& d, const std::vector<std::string>& labels, bool sideways) {
    const Rect& plot = d.geometry.plot;
    std::vector<double> at;
    for (const std::string& l : labels) {
        const PdfWord* w = d.word(l);
        ASSERT_TRUE(w) << l << " in " << d.all_words();
        if (sideways) {
            EXPECT_LE(w->x2, plot.x) << l;
        } else {
            EXPECT_GE(w->y1, plot.y + plot.h) << l;
        }
        at.push_back(sideways ? w->cy() : w->cx());
    }
    const double slot = (sideways ? plot.h : plot.w) / double(labels.size());
    for (std::size_t k = 0; k < at.size(); ++k)
        EXPECT_NEAR(at[k], (sideways ? plot.y : plot.x) + (double(k) + 0.5) * slot, 1) << labels[k];
}

TEST(ChartDefinitions, TitleTicksCategoriesLegendAndColoursReadBack) {
    for (const ChartCase& c : chart_cases()) {
        SCOPED_TRACE(c.what);
        const auto d = draw(c.chart, c.data);
        ASSERT_FALSE(d->geometry.empty);
        expect_title(*d, c.data.title);
        // Only bar charts turn sideways when horizontal is set; the other types keep an upright
        // value axis.
        const bool sideways = c.chart.type == ChartType::Bar && c.chart.horizontal;
        expect_ticks(*d, c.ticks, sideways);
        expect_categories(*d, c.categories, sideways);
        for (const std::string& entry : c.legend) {
            const PdfWord* w = d->word(entry);
            ASSERT_TRUE(w) << entry << " in " << d->all_words();
            // Legend entries must lie within the box's left, right and bottom edges; the top is
            // not checked.
            EXPECT_TRUE(w->x1 >= d->box.x && w->x2 <= d->box.x + d->box.w && w->y2 <= d->box.y + d->box.h);
        }
        for (const PageImage* image : d->images())
            for (Color colour : c.colours) EXPECT_GT(count_colour(*image, d->geometry.plot, colour), 40) << colour;
    }
}

// --- bars --------------------------------------------------------------------------

// The stretches of colour along a line of the page from `from`, one point
// at a time up to `length` points: (colour, points) for each stretch of one
// of `colours`, anything else ending the stretch.
struct Stretch {
    // colour is an index into the colours given to stretches(); start and length are in points
    // along the sampled line.
    std::size_t colour = 0;
    double start = 0, length = 0;
};
// Samples every 0.25 points from t = 0 to length. A sample near one of the colours (within 30)
// extends the current stretch when it has the same index, or else starts a new stretch one step
// long; when several colours match, the last one in the list wins. Any other colour ends the
// stretch, so the same colour resuming after a gap counts as a new stretch.
std::vector<Stretch> stretches(const PageImage& image, double x, double y, double dx, double dy, double length,
                               const std::vector<Color>& colours) {
    std::vector<Stretch> out;
    const double step = 0.25;
    std::optional<std::size_t> current;
    for (double t = 0; t <= length; t += step) {
        const Color c = image.at(x + dx * t, y + dy * t);
        std::optional<std::size_t> which;
        for (std::size_t k = 0; k < colours.size(); ++k)
            if (near_colour(c, colours[k], 30)) which = k;
        if (which && current == which) {
            out.back().length += step;
        } else if (which) {
            out.push_back({*which, t, step});
        }
        current = which;
    }
    return out;
}

// Bars measured from the pixels: along the category axis just off the zero
// line each bar is a stretch of its series' colour; from its middle along
// the value axis its length (stacked: its segments' lengths) is its value
// on the axis the tick labels make.
TEST(ChartBars, LengthsProportionalToTheValues) {
    // bars lists the bars in order along the category axis; stacked bars hold their segments from
    // zero outwards.
    struct BarCase {
        const char* what;
        bool horizontal, stacked;
        std::vector<std::vector<std::pair<std::size_t, double>>>
            bars;  // per bar along the axis: (series, value) from zero out
    };
    // Side by side, each category holds one bar per series that has a value there, so 血红蛋白's lone
    // bar makes seven bars. Stacked, there is one bar per category.
    const BarCase cases[] = {
        {"upright, side by side",
         false,
         false,
         {{{0, 32.5}}, {{1, 10}}, {{0, 5.92}}, {{1, 7}}, {{0, 23.5}}, {{0, 2.6}}, {{1, 4}}}},
        {"upright, stacked", false, true, {{{0, 32.5}, {1, 10}}, {{0, 5.92}, {1, 7}}, {{0, 23.5}}, {{0, 2.6}, {1, 4}}}},
        {"across, side by side",
         true,
         false,
         {{{0, 32.5}}, {{1, 10}}, {{0, 5.92}}, {{1, 7}}, {{0, 23.5}}, {{0, 2.6}}, {{1, 4}}}},
        {"across, stacked", true, true, {{{0, 32.5}, {1, 10}}, {{0, 5.92}, {1, 7}}, {{0, 23.5}}, {{0, 2.6}, {1, 4}}}},
    };
    const std::vector<Color> colours = {chart_palette(0), chart_palette(1)};
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.what);
        Chart chart;
        chart.horizontal = c.horizontal;
        chart.stacked = c.stacked;
        chart.grid = false;
        const auto d = draw(chart, values_of("柱", {kNow, kBefore}, {"本次", "上次"}));
        const Rect& plot = d->geometry.plot;
        const Axis axis = c.horizontal ? sideways_axis(*d, "0", 0, "30", 30) : upright_axis(*d, "0", 0, "30", 30);
        // Along the zero line, clear of its stroke and of the colours a JPEG
        // smears across it; then out along each bar.
        const double off = axis.position(0) + (c.horizontal ? 3 : -3);
        const double dx = c.horizontal ? 1 : 0, dy = c.horizontal ? 0 : -1;
        for (const PageImage* image : d->images()) {
            const std::vector<Stretch> across = c.horizontal ? stretches(*image, off, plot.y, 0, 1, plot.h, colours)
                                                             : stretches(*image, plot.x, off, 1, 0, plot.w, colours);
            // Adjacent bars must be split by some other colour, or they merge into one stretch and
            // the count no longer matches.
            ASSERT_EQ(across.size(), c.bars.size());
            for (std::size_t b = 0; b < across.size(); ++b) {
                SCOPED_TRACE(b);
                EXPECT_EQ(across[b].colour, c.bars[b][0].first);
                // The bar's middle across its width, measured from the start of the sampled line
                // at the plot's edge.
                const double middle = across[b].start + across[b].length / 2;
                const double x = c.horizontal ? axis.position(0) : plot.x + middle;
                const double y = c.horizontal ? plot.y + middle : axis.position(0);
                const std::vector<Stretch> along =
                    stretches(*image, x, y, dx, dy, c.horizontal ? plot.w : plot.h, colours);
                ASSERT_EQ(along.size(), c.bars[b].size());
                // Each segment ends where the sum of the values up to it lies
                // (the zero line's stroke covers the start of the first).
                double sum = 0;
                for (std::size_t k = 0; k < along.size(); ++k) {
                    EXPECT_EQ(along[k].colour, c.bars[b][k].first);
                    sum += c.bars[b][k].second;
                    // The sampling starts on the zero line, so segment k must end at the running
                    // sum times per_unit: 32.5 and then 42.5 units for the first stacked bar,
                    // within 0.75 points.
                    EXPECT_NEAR(along[k].start + along[k].length, sum * axis.per_unit(), 0.75);
                }
            }
        }
    }
}

// A value beyond a fixed end is cut there; a negative bar hangs below zero.
TEST(ChartBars, FixedEndCutsAndNegativeValuesHang) {
    Chart chart;
    chart.value_min = -10;
    chart.value_max = 20;
    chart.grid = false;
    // 32.5 lies above the fixed maximum of 20, and -6 lies below zero.
    const auto d = draw(chart, values_of("截断", {{{"高", 32.5}, {"负", -6}, {"中", 12}}}));
    // With the maximum fixed at 20, the ticks 30 and 40 must not appear even though a value
    // reaches 32.5.
    EXPECT_FALSE(d->word("30") || d->word("40")) << d->all_words();
    const Axis axis = upright_axis(*d, "-10", -10, "20", 20);
    const Rect& plot = d->geometry.plot;
    const std::vector<Color> blue = {chart_palette(0)};
    for (const PageImage* image : d->images()) {
        const std::vector<Stretch> across = stretches(*image, plot.x, axis.position(0) - 1, 1, 0, plot.w, blue);
        ASSERT_EQ(across.size(), 2u);  // the high and the middle bar above zero
        const double high_x = plot.x + across[0].start + across[0].length / 2;
        const std::vector<Stretch> high = stretches(*image, high_x, axis.position(0), 0, -1, plot.h, blue);
        ASSERT_EQ(high.size(), 1u);
        // The bar for 32.5 is cut at the axis's end, so its length is 20 units, not 32.5.
        EXPECT_NEAR(high[0].length, 20 * axis.per_unit(), 1.0);
        EXPECT_TRUE(image->near(high_x, plot.y - 2, kWhite, 12)) << "nothing above the plot";
        const std::vector<Stretch> below = stretches(*image, plot.x, axis.position(0) + 1, 1, 0, plot.w, blue);
        ASSERT_EQ(below.size(), 1u);
        const double low_x = plot.x + below[0].start + below[0].length / 2;
        // The negative value is the second category, so its bar lies right of the first one.
        EXPECT_GT(low_x, high_x);
        const std::vector<Stretch> low = stretches(*image, low_x, axis.position(0), 0, 1, plot.h, blue);
        ASSERT_EQ(low.size(), 1u);
        EXPECT_NEAR(low[0].length, 6 * axis.per_unit(), 1.0);
    }
}

// --- lines, points, areas -------------------------------------------------------------

struct Trend {
    // Five dates for the first series; the second series has values on only three of them.
    std::vector<std::string> dates = {"11-20", "11-23", "11-26", "11-29", "12-01"};
    std::vector<double> now = {6.1, 8.4, 12.9, 21.7, 32.5};
    ChartData data() const {
        Points a, b;
        for (std::size_t k = 0; k < dates.size(); ++k) a.push_back({dates[k], now[k]});
        b = {{"11-20", 10}, {"11-23", 7}, {"11-29", 4}};  // nothing on 11-26
        return values_of("WBC趋势", {a, b}, {"WBC", "对照"});
    }
};

TEST(ChartLines, PointsLinesAndAreasWhereTheValuesAre) {
    const Trend trend;
    const Color a = chart_palette(0), b = chart_palette(1);
    for (ChartType type : {ChartType::Line, ChartType::Point, ChartType::Area}) {
        SCOPED_TRACE(int(type));
        Chart chart;
        chart.type = type;
        chart.grid = false;
        chart.line_width = 2;
        ChartData data = trend.data();
        // Only the first series is kept for areas.
        if (type == ChartType::Area) data.series.resize(1);  // the second would cover the first
        const auto d = draw(chart, data);
        const Axis axis = upright_axis(*d, "0", 0, "35", 35);
        std::vector<double> x;
        for (const std::string& date : trend.dates) {
            const PdfWord* w = d->word(date);
            ASSERT_TRUE(w) << date;
            x.push_back(w->cx());
        }
        for (const PageImage* image : d->images()) {
            for (std::size_t k = 0; k < x.size(); ++k) {
                const double y = axis.position(trend.now[k]);
                if (type == ChartType::Area) {
                    // Filled from zero up to the value, not above it.
                    EXPECT_TRUE(image->near(x[k], (y + axis.position(0)) / 2, a, 30)) << k;
                    EXPECT_FALSE(image->near(x[k], y - 4, a, 30)) << k;
                } else {
                    EXPECT_TRUE(image->near(x[k], y, a, 30)) << k;  // marker or line
                }
            }
            // Between the first two points: on the joining line, or nothing.
            const Pt mid{(x[0] + x[1]) / 2, axis.position((trend.now[0] + trend.now[1]) / 2)};
            EXPECT_EQ(image->near(mid.x, mid.y, a, 30), type != ChartType::Point);
            // The second series has no 11-26: its line stops at 11-23 and
            // 11-29 stands alone.
            if (type == ChartType::Line) {
                // The second series goes from 10 to 7, so its line passes 8.5 halfway between
                // them.
                EXPECT_TRUE(image->near((x[0] + x[1]) / 2, axis.position(8.5), b, 30));
                // A line bridging 7 at 11-23 to 4 at 11-29 would pass 6.25 a quarter of the way
                // along, midway between 11-23 and 11-26; no colour there shows the gap is left
                // open.
                EXPECT_FALSE(image->near((x[1] + x[2]) / 2, axis.position(6.25), b, 40));
                EXPECT_TRUE(image->near(x[3], axis.position(4), b, 30));
            }
        }
    }
}

// --- marks -------------------------------------------------------------------------

TEST(ChartMarks, BandAndDashedLineAtTheirValuesWithLabels) {
    const Trend trend;
    ChartData data = trend.data();
    data.series.resize(1);
    // A mark from 3.5 to 9.5 with the flag true, checked below as a filled band, and one at 25
    // with the flag false, checked as a dashed line.
    data.marks.push_back({3.5, 9.5, true, "参考范围"});
    data.marks.push_back({25, 25, false, "危急值"});
    Chart chart;
    chart.type = ChartType::Line;
    chart.grid = false;
    const auto d = draw(chart, data);
    const Axis axis = upright_axis(*d, "0", 0, "35", 35);
    const Rect& plot = d->geometry.plot;
    for (const PageImage* image : d->images()) {
        // The band lies between its values across the plot (at the right,
        // where the trend is high above it).
        const double x = plot.x + plot.w - 30;
        EXPECT_TRUE(image->near(x, axis.position(6.5), 0xD8F0D8, 10));
        EXPECT_TRUE(image->near(x, axis.position(3.7), 0xD8F0D8, 10));
        // Just outside the band's values, a tighter tolerance makes sure no band colour is
        // present.
        EXPECT_FALSE(image->near(x, axis.position(3.2), 0xD8F0D8, 6));
        EXPECT_FALSE(image->near(x, axis.position(9.8), 0xD8F0D8, 6));
        // The line at 25 is dashed: its colour and gaps alternate along it.
        int on = 0, off = 0;
        // Samples the left third of the plot every half point along the value 25 and counts
        // matching and other samples; both counts must be large, so the line neither runs solid
        // nor is missing.
        for (double px = plot.x + 2; px < plot.x + plot.w / 3; px += 0.5)
            (image->near(px, axis.position(25), 0x2020B0, 60) ? on : off)++;
        EXPECT_GT(on, 20);
        EXPECT_GT(off, 10);
    }
    const PdfWord* band = d->word("参考范围");
    const PdfWord* line = d->word("危急值");
    ASSERT_TRUE(band && line) << d->all_words();
    // The band's label is right-aligned at the plot's right edge and lies between the band's
    // values; the line's label sits just above its line.
    EXPECT_NEAR(band->x2, plot.x + plot.w, 3);
    EXPECT_TRUE(band->y1 >= axis.position(9.5) - 1 && band->y2 <= axis.position(3.5) + 1);
    EXPECT_NEAR(line->y2, axis.position(25), 3);
    EXPECT_LT(line->cy(), axis.position(25));
}

// --- pie ----------------------------------------------------------------------------

// The colour met going round the pie clockwise from twelve o'clock, at
// `fraction` of the radius, every quarter degree: where it changes are the
// slices' edges.
std::vector<std::pair<double, std::size_t>> pie_edges(const PageImage& image, const Rect& pie, std::size_t slices,
                                                      double fraction) {
    // x = cx + r·sin, y = cy − r·cos puts 0 degrees straight up, and because page y grows downward
    // the angle runs clockwise. Starting at 0.125 degrees keeps each sample in the middle of its
    // quarter degree. An edge is recorded only when a palette colour differs from the last one
    // matched, so white strokes between slices don't reset it, and a single-coloured disc gives
    // one edge.
    const double r = pie.w / 2 * fraction, cx = pie.x + pie.w / 2, cy = pie.y + pie.h / 2;
    std::vector<std::pair<double, std::size_t>> edges;
    std::optional<std::size_t> last;
    for (double a = 0.125; a < 360; a += 0.25) {
        const double t = a * M_PI / 180;
        const Color c = image.at(cx + r * std::sin(t), cy - r * std::cos(t));
        for (std::size_t k = 0; k < slices; ++k) {
            if (!near_colour(c, chart_palette(k), 24) || last == k) continue;
            edges.push_back({a, k});
            last = k;
        }
    }
    return edges;
}

TEST(ChartPie, SliceAnglesFollowTheShares) {
    Chart chart;
    chart.type = ChartType::Pie;
    chart.legend = ChartLegend::None;
    const auto d = draw(chart, values_of("份额", {{{"甲", 45}, {"乙", 30}, {"负", -5}, {"丙", 15}, {"丁", 10}}}));
    // The negative value is left out of the pie.
    EXPECT_EQ(d->geometry.left_out, 1);
    const Rect& pie = d->geometry.plot;
    ASSERT_NEAR(pie.w, pie.h, 1e-9);
    // Clockwise from twelve: 45 % to 162 degrees, 30 % to 270, 15 % to 324.
    const double starts[] = {0, 162, 270, 324};
    for (const PageImage* image : d->images()) {
        for (double fraction : {0.4, 0.8}) {
            const auto edges = pie_edges(*image, pie, 4, fraction);
            ASSERT_EQ(edges.size(), 4u);
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_EQ(edges[k].second, k);
                // The white stroke between slices takes a little of each.
                EXPECT_NEAR(edges[k].first, starts[k], k == 0 ? 1.5 : 180 / M_PI * 1.5 / (pie.w / 2 * fraction))
                    << "slice " << k << " at " << fraction;
            }
        }
        // Round, of the plot's size.
        const double cx = pie.x + pie.w / 2, cy = pie.y + pie.h / 2, r = pie.w / 2;
        // Along the diagonal, 0.68·√2 ≈ 0.96 of the radius is inside the disc and 0.73·√2 ≈ 1.03
        // is outside, which a square would not pass. That corner point at 135 degrees lies in
        // slice 0 (0-162).
        EXPECT_TRUE(image->near(cx + r * 0.97, cy, chart_palette(0), 30));
        EXPECT_TRUE(image->near(cx + r * 1.05, cy, kWhite, 12));
        EXPECT_TRUE(image->near(cx + r * 0.68, cy + r * 0.68, chart_palette(0), 30));
        EXPECT_TRUE(image->near(cx + r * 0.73, cy + r * 0.73, kWhite, 12));  // outside at the corner
    }
    // One value: a whole disc without an edge.
    const auto one = draw(chart, values_of("整", {{{"只有", 3}}}));
    for (const PageImage* image : one->images()) EXPECT_TRUE(pie_edges(*image, one->geometry.plot, 1, 0.9).size() == 1);
}

// --- labels ----------------------------------------------------------------------------

TEST(ChartLabels, CrowdedLabelsTurnUprightOrThinOut) {
    const char* names[] = {"白细胞计数",   "中性粒细胞绝对值", "淋巴细胞绝对值", "单核细胞绝对值", "嗜酸性粒细胞",
                           "嗜碱性粒细胞", "红细胞计数",       "血红蛋白",       "红细胞压积",     "平均红细胞体积",
                           "血小板计数",   "平均血小板体积",   "血小板压积",     "C反应蛋白"};
    Points points;
    // The values cycle from 1 to 5, so every category has a bar and only the labels crowd.
    for (std::size_t k = 0; k < std::size(names); ++k) points.push_back({names[k], double(k % 5 + 1)});
    const ChartData data = values_of("项目", {points});
    {
        // By default, fourteen long names in a 300-point box are expected to turn upright: each
        // taller than wide, centred in its slot and starting about 3 points below the plot.
        const auto d = draw(Chart{}, data, {40, 40, 300, 240});
        const Rect& plot = d->geometry.plot;
        const double slot = plot.w / double(std::size(names));
        for (std::size_t k = 0; k < std::size(names); ++k) {
            const PdfWord* w = d->word(names[k]);
            ASSERT_TRUE(w) << names[k] << " in " << d->all_words();
            EXPECT_GT(w->y2 - w->y1, w->x2 - w->x1) << names[k] << " reads upwards";
            EXPECT_NEAR(w->cx(), plot.x + (double(k) + 0.5) * slot, 1.5) << names[k];
            EXPECT_NEAR(w->y1, plot.y + plot.h + 3, 2) << names[k] << " ends at the axis";
        }
    }
    {
        Chart across;
        // Horizontal labels are thinned instead of turned: the first is kept, some are dropped,
        // and the ones shown don't overlap from left to right.
        across.category_labels = ChartCategoryLabels::Horizontal;
        const auto d = draw(across, data, {40, 40, 300, 240});
        std::vector<const PdfWord*> shown;
        for (const char* name : names)
            if (const PdfWord* w = d->word(name)) shown.push_back(w);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_LT(shown.size(), std::size(names));
        EXPECT_EQ(shown[0]->text, names[0]);
        for (std::size_t k = 1; k < shown.size(); ++k) EXPECT_LT(shown[k - 1]->x2, shown[k]->x1);
    }
}

// --- value labels ------------------------------------------------------------------

TEST(ChartValueLabels, AtTheirBarsAndInTheirSlices) {
    Chart bars;
    bars.value_labels = ChartValueLabels::Value;
    const auto d = draw(bars, values_of("值", {kNow, kBefore}));
    const Axis axis = upright_axis(*d, "0", 0, "30", 30);
    const double slot = d->geometry.plot.w / 4;
    // Each label's text, with the category index and value of its bar; 10 and 7 belong to the
    // second series in the same categories.
    const std::vector<std::pair<std::string, std::pair<int, double>>> labels = {
        {"32.5", {0, 32.5}}, {"10", {0, 10}},   {"5.92", {1, 5.92}}, {"7", {1, 7}},
        {"23.5", {2, 23.5}}, {"2.6", {3, 2.6}}, {"4", {3, 4}}};
    for (const auto& [text, at] : labels) {
        const PdfWord* w = d->word(text);
        ASSERT_TRUE(w) << text << " in " << d->all_words();
        // A label's bottom edge must be within 3 points of its bar's top and not more than half a
        // point below it.
        EXPECT_NEAR(w->y2, axis.position(at.second), 3) << text << " stands on its bar";
        EXPECT_LT(w->y2, axis.position(at.second) + 0.5) << text;
        const double category_mid = d->geometry.plot.x + (at.first + 0.5) * slot;
        // Side-by-side bars stay within their category's slot, so the label must be less than half
        // a slot from the slot's centre.
        EXPECT_LT(std::fabs(w->cx() - category_mid), slot / 2) << text;
    }

    Chart pie;
    pie.type = ChartType::Pie;
    pie.value_labels = ChartValueLabels::Percent;
    pie.legend = ChartLegend::None;
    const auto p = draw(pie, values_of("份额", {{{"甲", 45}, {"乙", 30}, {"丙", 15}, {"丁", 10}}}));
    const Rect& circle = p->geometry.plot;
    // Each share in its slice: clockwise from twelve, 0-162, 162-270,
    // 270-324 and 324-360 degrees.
    const std::vector<std::tuple<std::string, double, double>> shares = {
        {"45.0%", 0, 162}, {"30.0%", 162, 270}, {"15.0%", 270, 324}, {"10.0%", 324, 360}};
    for (const auto& [text, from, to] : shares) {
        const PdfWord* w = p->word(text);
        ASSERT_TRUE(w) << text << " in " << p->all_words();
        const double dx = w->cx() - (circle.x + circle.w / 2), dy = w->cy() - (circle.y + circle.h / 2);
        // atan2(dx, -dy) measures clockwise from twelve o'clock: a label straight right of the
        // centre has dx > 0 and dy = 0, giving 90 degrees.
        double angle = std::atan2(dx, -dy) * 180 / M_PI;
        if (angle < 0) angle += 360;
        EXPECT_TRUE(angle > from && angle < to) << text << " at " << angle;
        EXPECT_LT(std::hypot(dx, dy), circle.w / 2) << text;
    }
}

// --- no values ------------------------------------------------------------------------

TEST(ChartEmpty, FrameAndTitleOnly) {
    ChartData none;
    none.title = "无数据";
    // A series with no points that then receives two text values, which are expected to be skipped
    // (counted at the end of the test).
    ChartData texts = values_of("文字结果", {{}});
    texts.add(0, "ALY", data::Value::text("阴性"));
    texts.add(0, "CRP", data::Value::text("<0.1"));
    // A pie whose only values are negative has no slice to draw.
    ChartData below_zero = values_of("负值", {{{"甲", -1}, {"乙", -2}}});
    struct Case {
        ChartType type;
        const ChartData* data;
    };
    for (const Case& c : {Case{ChartType::Bar, &none}, Case{ChartType::Line, &texts}, Case{ChartType::Pie, &none},
                          Case{ChartType::Pie, &below_zero}}) {
        SCOPED_TRACE(c.data->title);
        Chart chart;
        chart.type = c.type;
        const auto d = draw(chart, *c.data);
        EXPECT_TRUE(d->geometry.empty);
        // Only the title may print: no ticks, categories or legend.
        ASSERT_EQ(d->words.size(), 1u) << d->all_words();
        expect_title(*d, c.data->title);
        const Rect& frame = d->geometry.plot;
        EXPECT_GT(frame.w, d->box.w / 2);
        EXPECT_GT(frame.h, d->box.h / 2);
        for (const PageImage* image : d->images()) {
            // Dark pixels at the middles of the left and bottom edges show the frame is drawn. The
            // centre stays pure white, and nothing of palette colour 0 lies more than 2 points
            // inside the frame.
            EXPECT_LT(darkest(*image, frame.x, frame.y + frame.h / 2), 0xD0);
            EXPECT_LT(darkest(*image, frame.x + frame.w / 2, frame.y + frame.h), 0xD0);
            EXPECT_EQ(darkest(*image, frame.x + frame.w / 2, frame.y + frame.h / 2), 0xFF);
            EXPECT_EQ(count_colour(*image, grown_by(frame, -2), chart_palette(0)), 0);
        }
    }
    EXPECT_EQ(texts.skipped, 2);
}

}  // namespace
}  // namespace tarvex::engine
