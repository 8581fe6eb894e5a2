// The layout of a chart into display items. The box is cut from the outside
// in: the title on top, the legend on its side, the axis titles and tick
// labels, and what is left is the plot. Text sizes come from the measurer,
// so what is reserved for a label is what the label takes on the page.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>

#include "engine/objects/chart_model.h"
#include "engine/template_expr.h"

namespace tarvex::engine {
namespace {

// Padding on every text item this file makes, including the ones only measured.
constexpr double kTextPadding = 0.5;
constexpr double kTick = 3;  // tick marks' length, and the gap between a tick and its label
constexpr Color kAxisColor = 0x404040;
constexpr Color kGridColor = 0xDDDDDD;
constexpr Color kFrameColor = 0x808080;
constexpr Color kMarkLineColor = 0x2020B0;
constexpr Color kMarkBandColor = 0xD8F0D8;
// sin 45° (about 0.707), used to project slanted labels onto the axes.
const double kSin45 = std::sqrt(0.5);

struct Pt {
    double x = 0, y = 0;
};

double right(const Rect& r) { return r.x + r.w; }
double bottom(const Rect& r) { return r.y + r.h; }
// Grows r by d on every side, so a negative d shrinks it: grown(box, -3) insets a 100-wide box to
// 94.
Rect grown(const Rect& r, double d) { return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d}; }
// `r` moved (not resized) into `bounds` as far as it fits, the left and top
// edges first.
Rect moved_into(Rect r, const Rect& bounds) {
    // When r is wider than bounds, the outer max wins and r's left edge sits at bounds.x,
    // overhanging on the right. Example: with bounds from 0 to 100 and r at 95, 10 wide, min(95,
    // 90) gives x = 90.
    r.x = std::max(bounds.x, std::min(r.x, right(bounds) - r.w));
    r.y = std::max(bounds.y, std::min(r.y, bottom(bounds) - r.h));
    return r;
}

// The series' values by category. Categories are the labels in the order they
// first appear over the series; a label a series repeats is a category for
// each time it appears. Series line up by label, so a value one series skips
// leaves its place empty there instead of moving the rest.
struct Table {
    std::vector<std::string> labels;
    std::vector<std::vector<std::optional<double>>> values;  // [series][category]
    std::size_t size() const { return labels.size(); }
    // True once any series has any value; run() uses it to choose between the plot and the empty
    // frame.
    bool any() const {
        for (const auto& s : values)
            for (const auto& v : s)
                if (v) return true;
        return false;
    }
};

// A label on one line: a field's line breaks become blanks.
std::string one_line(std::string text) {
    // Only LF, CR and tab become blanks, so a label is then measured and drawn as one line.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return text;
}

// A point's category key is its label together with how many times this series has already used
// that label. Example: series A labelled Jan, Feb, Jan and series B labelled Feb, Mar give the
// categories Jan, Feb, Jan, Mar. A fills slots 0 to 2 and B fills slots 1 and 3. Keys use the raw
// label while the shown label goes through one_line, so "a\nb" and "a b" become two categories
// showing the same text.
Table tabulate(const ChartData& data) {
    Table t;
    std::map<std::pair<std::string, int>, std::size_t> index;
    std::vector<std::vector<std::pair<std::size_t, double>>> placed(data.series.size());
    for (std::size_t s = 0; s < data.series.size(); ++s) {
        std::map<std::string, int> seen;
        for (const ChartPoint& p : data.series[s].points) {
            const auto [it, added] = index.emplace(std::pair{p.label, seen[p.label]++}, t.labels.size());
            if (added) t.labels.push_back(one_line(p.label));
            placed[s].emplace_back(it->second, p.value);
        }
    }
    t.values.resize(placed.size());
    for (std::size_t s = 0; s < placed.size(); ++s) {
        // Every slot starts empty; each (label, occurrence) key appears at most once per series,
        // so no slot is written twice.
        t.values[s].assign(t.size(), std::nullopt);
        for (const auto& [c, v] : placed[s]) t.values[s][c] = v;
    }
    return t;
}

struct Extent {
    // An empty extent has min above max. value_extent() adds a value whenever the table holds one,
    // and adds 0 for bars and areas.
    double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    void add(double v) {
        min = std::min(min, v);
        max = std::max(max, v);
    }
};

// Liang-Barsky on the y range only (a chart's points never leave the plot
// sideways): the part of a-b within y0..y1 as path steps. `pen` says whether
// the path stands at a; afterwards, whether it stands at b.
void clip_segment(Pt a, Pt b, double y0, double y1, std::vector<PathSegment>& out, bool& pen) {
    // t0 and t1 bound the part of a-b still inside, running from 0 at a to 1 at b. Each limit()
    // call narrows them for one edge and fails when the segment lies wholly outside. Example: a.y
    // = -10, b.y = 10, y0 = 0, y1 = 100. The top edge gives t0 = 0.5 and the bottom leaves t1 = 1.
    // The part from the midpoint to b is kept, starting with a Move because t0 > 0, and the pen
    // stays at b.
    double t0 = 0, t1 = 1;
    const auto limit = [&](double p, double q) {
        // p = 0: the segment runs parallel to this edge and lies inside it wholly or not at all,
        // as the sign of q says.
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    const double dy = b.y - a.y;
    if (!limit(-dy, a.y - y0) || !limit(dy, y1 - a.y)) {
        pen = false;
        return;
    }
    const Pt s{a.x + t0 * (b.x - a.x), a.y + t0 * dy}, e{a.x + t1 * (b.x - a.x), a.y + t1 * dy};
    // A Move only where the path does not already stand at the start, so consecutive uncut
    // segments of one run form a single polyline.
    if (!pen || t0 > 0) out.push_back({PathSegment::Kind::Move, s.x, s.y});
    out.push_back({PathSegment::Kind::Line, e.x, e.y});
    // The pen stays at b only when the end was not cut; after a cut, the next segment must start
    // with a Move.
    pen = t1 >= 1;
}

// Sutherland-Hodgman against y >= y0 and y <= y1.
std::vector<Pt> clip_polygon(const std::vector<Pt>& polygon, double y0, double y1) {
    // One Sutherland-Hodgman pass. inside() is a signed distance that is 0 or more inside. Each
    // edge keeps its start point when that point is inside, and adds the crossing at t = da / (da
    // - db) where the sign changes.
    const auto clip = [](const std::vector<Pt>& in, const std::function<double(const Pt&)>& inside) {
        std::vector<Pt> out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Pt& a = in[i];
            const Pt& b = in[(i + 1) % in.size()];
            const double da = inside(a), db = inside(b);
            if (da >= 0) out.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        return out;
    };
    std::vector<Pt> p = clip(polygon, [y0](const Pt& q) { return q.y - y0; });
    // A polygon wholly outside comes back with fewer than three points, and areas() draws nothing
    // for it.
    return clip(p, [y1](const Pt& q) { return y1 - q.y; });
}

// A marker's figure around c, `size` across: circle, square, diamond and
// triangle, by series, so series stay apart on a page printed in grey.
void add_marker(std::vector<PathSegment>& out, Pt c, double size, std::size_t shape) {
    const double r = size / 2;
    using K = PathSegment::Kind;
    const auto polygon = [&](std::initializer_list<Pt> corners) {
        bool first = true;
        for (const Pt& p : corners) {
            out.push_back({first ? K::Move : K::Line, c.x + p.x, c.y + p.y});
            first = false;
        }
    };
    // Shape by index modulo 4, so the fifth series repeats the first series' circle.
    switch (shape % 4) {
        case 0:
            out.push_back({K::Move, c.x + r, c.y});
            out.push_back({K::Arc, c.x, c.y, r, 0, 360});
            break;
        case 1:
            polygon({{-r * 0.85, -r * 0.85}, {r * 0.85, -r * 0.85}, {r * 0.85, r * 0.85}, {-r * 0.85, r * 0.85}});
            break;
        case 2: polygon({{0, -r * 1.15}, {r * 1.15, 0}, {0, r * 1.15}, {-r * 1.15, 0}}); break;
        default: polygon({{0, -r * 1.1}, {r * 1.05, r * 0.75}, {-r * 1.05, r * 0.75}}); break;
    }
}

// A path of figures given in page positions, placed in `box`.
PathItem path_in(const Rect& box, std::vector<PathSegment> segments) {
    // Only each segment's x and y are made relative to box; other fields are kept as given.
    PathItem p;
    p.box = box;
    for (PathSegment& s : segments) {
        s.x -= box.x;
        s.y -= box.y;
    }
    p.segments = std::move(segments);
    return p;
}

// Wraps the measurer: every text item this file makes comes from item(), with centred vertical
// alignment, no wrapping and kTextPadding. A width measured here is therefore the width of the
// same text as drawn.
class Texts {
public:
    explicit Texts(TextMeasurer& measurer) : m_(measurer) {}
    static TextItem item(const std::string& text, const Font& font, const Rect& box, HAlign h = HAlign::Left) {
        TextItem t;
        t.box = box;
        t.text = text;
        t.font = font;
        t.halign = h;
        t.valign = VAlign::Center;
        t.word_wrap = false;
        t.padding = kTextPadding;
        return t;
    }
    double width(const std::string& text, const Font& font) {
        // An empty text is 0 wide without asking the measurer; others are measured in a 1e5 by 1e3
        // box.
        return text.empty() ? 0 : m_.text_width(item(text, font, {0, 0, 1e5, 1e3}));
    }
    // One line's height, measured on a sample holding a digit and a CJK character, so labels of
    // either kind fit a line.
    double line(const Font& font) { return m_.text_height(item("0汉", font, {0, 0, 1e5, 1e3})); }
    TextMeasurer& measurer() { return m_; }

private:
    // A reference: the measurer must outlive this object, which layout_chart() ensures by keeping
    // both within one call.
    TextMeasurer& m_;
};

struct LegendEntry {
    std::string text;
    Color color = kBlack;
    // Picks the marker shape in the legend; for a pie it is 0.
    std::size_t series = 0;
};

// How the category labels are set: which of them, how long their boxes are
// and how much room they take across the axis.
struct LabelPlan {
    ChartCategoryLabels mode = ChartCategoryLabels::Horizontal;
    // every: draw each every-th label. length: a label box's length along its text. extent: the
    // room the labels take across the axis, below the plot or left of it.
    std::size_t every = 1;
    double length = 0;
    double extent = 0;
};

struct AxisPlan {
    Rect plot;
    ChartTicks ticks;
    // The widest tick label's width, the column reserved to the left of an upright plot.
    double tick_width = 0;
    LabelPlan labels;
};

// Where a value label sits relative to its point.
enum class Side { Above, Below, Right, Left, Centre };

class Layouter {
public:
    // Members are initialised in declaration order, so texts_ exists when line_ is measured with
    // it. A pie's slices are found here because run() needs them to decide whether anything can be
    // drawn.
    Layouter(const Chart& chart, const ChartData& data, TextMeasurer& measurer, std::vector<Item>& out)
        : chart_(chart),
          data_(data),
          texts_(measurer),
          out_(out),
          table_(tabulate(data)),
          line_(texts_.line(chart.font)),
          horizontal_(chart.type == ChartType::Bar && chart.horizontal) {
        if (chart.type == ChartType::Pie) find_pie();
    }
    ChartGeometry run(const Rect& box);

private:
    Rect title(Rect area);
    Rect legend(Rect area);
    std::vector<LegendEntry> legend_entries() const;
    void legend_entry(double x, double y, double width, const LegendEntry& entry);
    double swatch_width() const;
    void empty(const Rect& area);
    void find_pie();
    void pie(const Rect& area);
    void axes(const Rect& area);
    Extent value_extent() const;
    AxisPlan plan_upright(const Rect& area, const Extent& extent);
    AxisPlan plan_sideways(const Rect& area, const Extent& extent);
    LabelPlan plan_labels(double along, double room);
    double widest_tick(const ChartTicks& ticks);
    double widest_label();
    void grid();
    void marks(bool bands);
    void axis_lines();
    void tick_labels();
    void category_labels();
    void axis_titles();
    void bars();
    void lines(bool draw_lines, bool draw_markers);
    void areas();
    // A point of a line or area: where it is drawn, the value its label
    // shows (none for the gap a stacked area fills with zero) and the level
    // it stands at on the value axis.
    struct Node {
        Pt at;
        std::optional<double> value;
        double level = 0;
    };
    void markers(std::size_t series, const std::vector<std::vector<Node>>& runs, bool every);
    void value_label(double value, double share, Pt at, Side side,
                     double max_width = std::numeric_limits<double>::infinity(),
                     double max_height = std::numeric_limits<double>::infinity());

    Color series_color(std::size_t s) const {
        // The palette also colours a data series beyond the template's series list, and a template
        // series left at kNoColor.
        return s < chart_.series.size() && chart_.series[s].color != kNoColor ? chart_.series[s].color
                                                                              : chart_palette(s);
    }
    std::string tick_text(double v) const {
        // Without a number_format, ticks get geo_.ticks.decimals places: 2 gives the pattern
        // "0.00" and 0 gives "0". This reads geo_.ticks, which is why widest_tick() swaps
        // candidate ticks in to measure them.
        if (!chart_.number_format.empty()) return format_float(chart_.number_format, v);
        return format_float(geo_.ticks.decimals ? "0." + std::string(geo_.ticks.decimals, '0') : "0", v);
    }
    // Position along the value axis (outside the plot for a value beyond it).
    double vpos(double v) const {
        const ChartTicks& t = geo_.ticks;
        // Example: with ticks 0 to 10 and a plot at y 20, 100 high, v = 2.5 gives f = 0.25 and,
        // upright, 120 - 25 = 95. Values grow upwards while page y grows downwards.
        const double f = (v - t.lo) / (t.hi - t.lo);
        return horizontal_ ? geo_.plot.x + geo_.plot.w * f : bottom(geo_.plot) - geo_.plot.h * f;
    }
    // Position along the category axis, in slots from the first (c + 0.5 is
    // the middle of category c).
    double cpos(double c) const {
        const double n = double(table_.size());
        // Example: four categories over a plot at x 10, 200 wide: c = 1.5 gives 10 + 200 * 1.5 / 4
        // = 85, the middle of the second slot.
        return horizontal_ ? geo_.plot.y + geo_.plot.h * c / n : geo_.plot.x + geo_.plot.w * c / n;
    }
    double vclamp(double v) const { return std::clamp(v, geo_.ticks.lo, geo_.ticks.hi); }
    bool in_range(double v) const {
        // A billionth of the axis span either way, so a value that lands on an end after rounding
        // still counts as in range.
        const double tolerance = (geo_.ticks.hi - geo_.ticks.lo) * 1e-9;
        return v >= geo_.ticks.lo - tolerance && v <= geo_.ticks.hi + tolerance;
    }
    // The rectangle between two category positions and two value positions.
    Rect span(double c0, double c1, double p0, double p1) const {
        // Callers pass c0 <= c1, so the category side's length is never negative. The value side
        // uses min and fabs, so p0 and p1 may come in either order.
        const double a = cpos(c0), b = cpos(c1);
        if (horizontal_) return {std::min(p0, p1), a, std::fabs(p1 - p0), b - a};
        return {a, std::min(p0, p1), b - a, std::fabs(p1 - p0)};
    }

    const Chart& chart_;
    const ChartData& data_;
    Texts texts_;
    std::vector<Item>& out_;
    Table table_;
    double line_;  // height of a line of the chart's font
    std::optional<double> widest_label_;
    bool horizontal_;
    Rect box_, area_;
    AxisPlan plan_;
    ChartGeometry geo_;
    // Filled by find_pie() in the constructor; it stays empty when no series has a positive total.
    std::vector<ChartPoint> slices_;  // a pie's
    std::vector<TextItem> labels_;    // values and marks' labels: drawn last, over everything
};

// Order matters. The fill and frame take the whole box, then a 3-point inset is cut by the title,
// the legend and finally the plot. If the area is under 4 points after the inset or after the
// legend, run() returns geo_ as default-constructed. A chart with nothing to draw still gets its
// title and an empty frame, but no legend.
ChartGeometry Layouter::run(const Rect& box) {
    box_ = box;
    if (chart_.fill != kNoColor || chart_.frame.any()) out_.push_back(RectItem{box, chart_.fill, chart_.frame});
    Rect area = grown(box, -3);
    if (area.w < 4 || area.h < 4) return geo_;
    area = title(area);
    const bool drawable = chart_.type == ChartType::Pie ? !slices_.empty() : table_.any();
    if (!drawable) {
        empty(area);
        return geo_;
    }
    area = legend(area);
    if (area.w < 4 || area.h < 4) return geo_;
    if (chart_.type == ChartType::Pie) {
        pie(area);
    } else {
        axes(area);
    }
    // Value and mark labels are held back until now, so they are drawn over bars, lines and
    // markers.
    for (TextItem& t : labels_) out_.push_back(std::move(t));
    return geo_;
}

// The title wraps to whole lines within two fifths of the area, and the last of line_bounds plus
// padding gives its height. Example: an area 100 high allows 40. If the fitting lines end at 24,
// the box is 25 high and the area below starts 27 lower. When not one line fits, the title is
// dropped and the area stays whole.
Rect Layouter::title(Rect area) {
    if (data_.title.empty()) return area;
    TextItem t = Texts::item(data_.title, chart_.title_font, area, HAlign::Center);
    t.word_wrap = true;
    t.valign = VAlign::Top;
    // At most two fifths of the box; whole lines only.
    const int lines = texts_.measurer().lines_fitting(t, area.h * 0.4);
    if (lines == 0) return area;
    t.end_line = lines;
    const std::vector<double> bounds = texts_.measurer().line_bounds(t);
    t.box.h = bounds.back() + 2 * t.padding;
    out_.push_back(t);
    area.y += t.box.h + 2;
    area.h -= t.box.h + 2;
    return area;
}

void Layouter::empty(const Rect& area) {
    // Records the area as the plot and marks geo_ empty; the grey frame is drawn only when the
    // area has size.
    geo_.plot = area;
    geo_.empty = true;
    if (area.w <= 0 || area.h <= 0) return;
    out_.push_back(RectItem{area, kNoColor, Frame{true, true, true, true, 0.5, kFrameColor}});
}

// --- legend ---------------------------------------------------------------------

std::vector<LegendEntry> Layouter::legend_entries() const {
    // A pie lists its slices with the palette colour of each slice's place, matching how pie()
    // fills them. Other charts list only titled series. Each entry keeps its series index, so
    // colour and marker shape match the plot even when an untitled series before it is left out.
    std::vector<LegendEntry> entries;
    if (chart_.type == ChartType::Pie) {
        for (std::size_t k = 0; k < slices_.size(); ++k)
            entries.push_back({one_line(slices_[k].label), chart_palette(k), 0});
        return entries;
    }
    for (std::size_t s = 0; s < data_.series.size(); ++s)
        if (!data_.series[s].title.empty()) entries.push_back({one_line(data_.series[s].title), series_color(s), s});
    return entries;
}

double Layouter::swatch_width() const {
    // Line and point swatches are wider, to hold a short line or a marker: with an 8-point font
    // they are 14.4 wide, and the others 6.4.
    const bool drawn_line = chart_.type == ChartType::Line || chart_.type == ChartType::Point;
    return chart_.font.size * (drawn_line ? 1.8 : 0.8);
}

Rect Layouter::legend(Rect area) {
    // Right: a single vertically centred column, as wide as the widest entry but at most 35% of
    // the area, holding as many entries as whole lines fit; the rest are left out. Top and bottom:
    // the entries flow into centred rows. The returned area is what the legend leaves, less a gap.
    const std::vector<LegendEntry> entries = legend_entries();
    // A legend needs room for a swatch and a few letters.
    if (chart_.legend == ChartLegend::None || entries.empty() || area.w < swatch_width() + 3 + 2 * chart_.font.size)
        return area;
    constexpr double kGap = 8;  // between entries in a row
    std::vector<double> widths;
    for (const LegendEntry& e : entries)
        widths.push_back(std::min(swatch_width() + 3 + texts_.width(e.text, chart_.font), area.w));
    if (chart_.legend == ChartLegend::Right) {
        const double column = std::min(*std::max_element(widths.begin(), widths.end()), area.w * 0.35);
        // Truncates: 35 points of height with 10-point lines hold 3 rows.
        const std::size_t rows = std::min(entries.size(), std::size_t(std::max(0.0, area.h / line_)));
        const double y0 = area.y + (area.h - double(rows) * line_) / 2;
        for (std::size_t k = 0; k < rows; ++k)
            legend_entry(right(area) - column, y0 + double(k) * line_, column, entries[k]);
        area.w -= column + 6;
        return area;
    }
    std::vector<std::vector<std::size_t>> rows(1);
    double used = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // Greedy rows: a new row starts when the next entry and its gap would pass the width.
        // Example: width 100, entries 40 wide, gap 8. The first two take 88, the third would reach
        // 136, so it starts row two.
        if (!rows.back().empty() && used + kGap + widths[k] > area.w) rows.emplace_back(), used = 0;
        used += (rows.back().empty() ? 0 : kGap) + widths[k];
        rows.back().push_back(k);
    }
    // At most three tenths of the area; one row where the area holds two.
    const double most = area.h >= 2 * line_ ? std::max(1.0, area.h * 0.3 / line_) : 0;
    // most is truncated: area.h 100 and line_ 10 allow max(1, 3) = 3 rows. An area under two lines
    // high gives 0 rows, and the legend is dropped.
    rows.resize(std::min(rows.size(), std::size_t(most)));
    if (rows.empty()) return area;
    const double height = double(rows.size()) * line_;
    double y = chart_.legend == ChartLegend::Top ? area.y : bottom(area) - height;
    for (const auto& row : rows) {
        // No row is ever empty, so row.size() - 1 cannot wrap around.
        double total = kGap * double(row.size() - 1);
        for (std::size_t k : row) total += widths[k];
        double x = area.x + (area.w - total) / 2;
        for (std::size_t k : row) {
            legend_entry(x, y, widths[k], entries[k]);
            x += widths[k] + kGap;
        }
        y += line_;
    }
    // Top moves the area down; both top and bottom shorten it by the legend and a 3-point gap.
    if (chart_.legend == ChartLegend::Top) area.y += height + 3;
    area.h -= height + 3;
    return area;
}

// Line charts draw a line swatch and, with markers on, a marker; point charts draw a marker only.
// Bars, areas and pies draw a filled square 0.8 font sizes wide. The marker is capped at that same
// size so it fits the row.
void Layouter::legend_entry(double x, double y, double width, const LegendEntry& e) {
    const double size = chart_.font.size * 0.8, cy = y + line_ / 2, swatch = swatch_width();
    if (chart_.type == ChartType::Line || chart_.type == ChartType::Point) {
        if (chart_.type == ChartType::Line)
            out_.push_back(LineItem{x, cy, x + swatch, cy, chart_.line_width, e.color, {}});
        std::vector<PathSegment> figure;
        if (chart_.type == ChartType::Point || chart_.markers)
            add_marker(figure, {x + swatch / 2, cy}, std::min(chart_.marker_size, size), e.series);
        if (!figure.empty()) {
            PathItem p = path_in(grown({x, y, swatch, line_}, 2), std::move(figure));
            p.fill = p.stroke = e.color;
            out_.push_back(std::move(p));
        }
    } else {
        out_.push_back(RectItem{{x, cy - size / 2, size, size}, e.color, {}});
    }
    const double text_x = x + swatch + 3;
    // max keeps the text box's width at 0 or more when the swatch already fills the entry's width.
    out_.push_back(Texts::item(e.text, chart_.font, {text_x, y, std::max(0.0, x + width - text_x), line_}));
}

// --- pie -------------------------------------------------------------------------

void Layouter::find_pie() {
    // Takes the first series whose positive values add up to a finite total above 0, and ignores
    // every later series. Example: values 3, -1, 0, 2 give slices 3 and 2 and one value left out;
    // the 0 counts as neither. A series whose values are all 0 or below is skipped.
    for (const ChartSeriesData& s : data_.series) {
        double total = 0;
        for (const ChartPoint& p : s.points) total += std::max(0.0, p.value);
        if (!(total > 0) || !std::isfinite(total)) continue;
        for (const ChartPoint& p : s.points) {
            if (p.value > 0) slices_.push_back(p);
            if (p.value < 0) ++geo_.left_out;
        }
        return;
    }
}

void Layouter::pie(const Rect& area) {
    const double side = std::min(area.w, area.h);
    // One point inside half the shorter side; a radius of 1 or less draws nothing and leaves geo_
    // as it was.
    const double r = side / 2 - 1;
    if (r <= 1) return;
    const Pt c{area.x + area.w / 2, area.y + area.h / 2};
    geo_.plot = {c.x - r, c.y - r, 2 * r, 2 * r};
    geo_.empty = false;
    double total = 0;
    for (const ChartPoint& p : slices_) total += p.value;
    double angle = 90;  // from twelve o'clock, clockwise
    using K = PathSegment::Kind;
    for (std::size_t k = 0; k < slices_.size(); ++k) {
        // Negative sweeps turn clockwise from 90. Example: slices 3 and 1 give sweeps of -270 and
        // -90.
        const double sweep = -360 * slices_[k].value / total;
        std::vector<PathSegment> figure;
        // A single slice starts at the circle's top instead of its centre, so it is a whole disc
        // without a radius line, and it gets no white outline.
        if (slices_.size() == 1) {
            figure.push_back({K::Move, c.x, c.y - r});
        } else {
            figure.push_back({K::Move, c.x, c.y});
        }
        figure.push_back({K::Arc, c.x, c.y, r, angle, sweep});
        PathItem p = path_in(grown(geo_.plot, 2), std::move(figure));
        p.closed = true;
        p.fill = chart_palette(k);
        p.stroke = slices_.size() == 1 ? kNoColor : kWhite;
        p.width = 0.75;
        p.join = LineJoin::Round;
        out_.push_back(std::move(p));
        // The label in the slice, where its chord leaves room for it.
        const double mid = (angle + sweep / 2) * std::numbers::pi / 180;
        // half is capped at 90 degrees, so a slice over half the pie gets the full width instead
        // of a shrinking chord. Example: a quarter slice has half = 45 degrees and room 2 * 0.62 *
        // r * 0.707, about 0.88 r.
        const double half = std::min(std::fabs(sweep), 180.0) / 2 * std::numbers::pi / 180;
        const double room = slices_.size() == 1 ? r : 2 * 0.62 * r * std::sin(half);
        // The label sits at 0.62 of the radius on the slice's middle angle; y subtracts the sine
        // because page y grows downwards.
        value_label(slices_[k].value, slices_[k].value / total,
                    {c.x + 0.62 * r * std::cos(mid), c.y - 0.62 * r * std::sin(mid)}, Side::Centre, room, r / 2);
        angle += sweep;
    }
}

// --- axes ------------------------------------------------------------------------

Extent Layouter::value_extent() const {
    // The extent the axis must show. Stacked areas add every value, negative ones too, to one
    // running sum, as areas() stacks them. Stacked bars keep positive and negative sums apart, as
    // bars() does: 5, -2, 3 in one category add 5, -2 and 8. Marks' ends are added so a mark
    // outside the data stays visible. Bars and areas add 0 so they rise from zero.
    Extent e;
    const bool stack = chart_.stacked && (chart_.type == ChartType::Bar || chart_.type == ChartType::Area);
    for (std::size_t c = 0; c < table_.size(); ++c) {
        double up = 0, down = 0;
        for (const auto& series : table_.values) {
            const std::optional<double>& v = series[c];
            if (!v) continue;
            if (!stack) {
                e.add(*v);
            } else if (chart_.type == ChartType::Area) {
                e.add(up += *v);
            } else {
                e.add(*v >= 0 ? up += * v : down += *v);
            }
        }
    }
    for (const ChartMarkData& m : data_.marks) {
        e.add(m.from);
        e.add(m.to);
    }
    if (chart_.type == ChartType::Bar || chart_.type == ChartType::Area) e.add(0);
    return e;
}

double Layouter::widest_tick(const ChartTicks& ticks) {
    // tick_text() reads geo_.ticks, so the candidate ticks are swapped in for measuring and the
    // kept ones restored afterwards.
    const ChartTicks kept = geo_.ticks;
    geo_.ticks = ticks;
    double w = 0;
    for (double v : ticks.values) w = std::max(w, texts_.width(tick_text(v), chart_.font));
    geo_.ticks = kept;
    return w;
}

double Layouter::widest_label() {
    // Measured once per layout and cached, since the labels do not change during one.
    if (!widest_label_) {
        double w = 0;
        for (const std::string& l : table_.labels) w = std::max(w, texts_.width(l, chart_.font));
        widest_label_ = w;
    }
    return *widest_label_;
}

LabelPlan Layouter::plan_labels(double along, double room) {
    // along is the axis length, and room the height shared by the plot and its labels. A label may
    // take at most two fifths of room, but never less than a line. Auto chooses across when the
    // widest label fits its slot, else upright; it never chooses slanted.
    LabelPlan p;
    const std::size_t n = table_.size();
    if (n == 0 || along <= 0) return p;
    const double slot = along / double(n), widest = widest_label(), cap = std::max(room * 0.4, line_);
    const auto every = [&](double needed) {
        // How many slots a label of this size needs, at least 1; the 1e-9 keeps an exact fit from
        // rounding up. Example: slot 20 and needed 55 give 3, so every third label is drawn.
        return std::max<std::size_t>(1, std::size_t(std::ceil(needed / slot - 1e-9)));
    };
    p.mode = chart_.category_labels;
    if (p.mode == ChartCategoryLabels::Auto)
        p.mode = widest <= slot ? ChartCategoryLabels::Horizontal : ChartCategoryLabels::Vertical;
    switch (p.mode) {
        case ChartCategoryLabels::Vertical:
            // Upright labels: their length stands across the axis, and one line's height along the
            // axis decides how many are skipped.
            p.length = std::min(widest, cap);
            p.extent = p.length;
            p.every = every(line_);
            break;
        case ChartCategoryLabels::Slanted:
            // Slanted: a length up to cap / sin 45 reaches cap across the axis, plus a line for
            // the text's own height.
            p.length = std::min(widest, cap / kSin45);
            p.extent = p.length * kSin45 + line_;
            p.every = every(line_ / kSin45);
            break;
        default:
            p.every = widest <= slot ? 1 : every(widest + line_ / 2);
            p.length = std::min(widest, slot * double(p.every));
            p.extent = line_;
            break;
    }
    return p;
}

// Categories across, values upwards: line, area, point and upright bars.
AxisPlan Layouter::plan_upright(const Rect& area, const Extent& extent) {
    AxisPlan p;
    const double left = area.x + (data_.value_title.empty() ? 0 : line_ + 2);
    const double base = bottom(area) - (data_.category_title.empty() ? 0 : line_ + 2);
    const double top = area.y + line_ / 2;  // the top tick label's upper half
    const auto target = [&](double height) { return int(height / (line_ * 2.5)); };
    p.ticks = chart_ticks(extent.min, extent.max, target(base - top - line_ - kTick), chart_);
    for (int pass = 0;; ++pass) {
        p.tick_width = widest_tick(p.ticks);
        p.plot.x = left + p.tick_width + kTick;
        p.plot.w = std::max(0.0, right(area) - line_ / 2 - p.plot.x);
        p.labels = plan_labels(p.plot.w, base - top);
        p.plot.y = top;
        p.plot.h = std::max(0.0, base - p.labels.extent - kTick - top);
        const ChartTicks next = chart_ticks(extent.min, extent.max, target(p.plot.h), chart_);
        if (next.values == p.ticks.values || pass == 2) break;
        p.ticks = next;
    }
    return p;
}

// Categories down the left, values across: horizontal bars.
AxisPlan Layouter::plan_sideways(const Rect& area, const Extent& extent) {
    // The labels' column comes first, at most 35% of the width, and the tick labels go below the
    // plot, where base makes room for them. The first tick guess assumes labels 4 lines wide;
    // later passes use the measured widest tick. The plot leaves half of that width free at the
    // right.
    AxisPlan p;
    const double left = area.x + (data_.category_title.empty() ? 0 : line_ + 2);
    const double base = bottom(area) - (data_.value_title.empty() ? 0 : line_ + 2) - line_ - kTick;
    p.labels.length = p.labels.extent = std::min(widest_label(), area.w * 0.35);
    p.plot.x = left + p.labels.extent + kTick;
    p.plot.y = area.y + 2;
    p.plot.h = std::max(0.0, base - p.plot.y);
    const double slot = table_.size() ? p.plot.h / double(table_.size()) : p.plot.h;
    p.labels.every = slot > 0 ? std::max<std::size_t>(1, std::size_t(std::ceil(line_ / slot - 1e-9))) : 1;
    const auto target = [&](double width, double label) { return int(width / (label + 2 * line_)); };
    p.ticks = chart_ticks(extent.min, extent.max, target(right(area) - p.plot.x, 4 * line_), chart_);
    for (int pass = 0;; ++pass) {
        p.tick_width = widest_tick(p.ticks);
        p.plot.w = std::max(0.0, right(area) - p.tick_width / 2 - p.plot.x);
        const ChartTicks next = chart_ticks(extent.min, extent.max, target(p.plot.w, p.tick_width), chart_);
        if (next.values == p.ticks.values || pass == 2) break;
        p.ticks = next;
    }
    return p;
}

void Layouter::axes(const Rect& area) {
    // The drawing order sets the layering: grid, bands, series and mark lines, then axes and texts
    // on top. A plot under 2 points either way gives the empty frame, though geo_.ticks keeps the
    // planned ticks.
    area_ = area;
    const Extent extent = value_extent();
    plan_ = horizontal_ ? plan_sideways(area, extent) : plan_upright(area, extent);
    geo_.plot = plan_.plot;
    geo_.ticks = plan_.ticks;
    if (plan_.plot.w < 2 || plan_.plot.h < 2) {
        empty(area);
        return;
    }
    geo_.empty = false;
    if (chart_.grid) grid();
    marks(true);
    switch (chart_.type) {
        case ChartType::Bar: bars(); break;
        case ChartType::Area: areas(); break;
        case ChartType::Line: lines(true, chart_.markers); break;
        default: lines(false, true); break;
    }
    marks(false);
    axis_lines();
    tick_labels();
    category_labels();
    axis_titles();
}

void Layouter::grid() {
    const Rect& p = geo_.plot;
    for (double v : geo_.ticks.values) {
        const double at = vpos(v);
        if (horizontal_) {
            out_.push_back(LineItem{at, p.y, at, bottom(p), 0.5, kGridColor, {}});
        } else {
            out_.push_back(LineItem{p.x, at, right(p), at, 0.5, kGridColor, {}});
        }
    }
}

// Bands behind the series, lines over them; each with its label inside the
// plot at the far end.
void Layouter::marks(bool bands) {
    const Rect& p = geo_.plot;
    for (const ChartMarkData& m : data_.marks) {
        if (m.band != bands) continue;
        const double lo = std::min(m.from, m.to), hi = std::max(m.from, m.to);
        if (hi < geo_.ticks.lo || lo > geo_.ticks.hi) continue;
        const double a = vpos(vclamp(lo)), b = vpos(vclamp(hi));
        const ChartMark* own = nullptr;
        // The mark's position in data_.marks, found by pointer difference because the loop runs
        // over references.
        const std::size_t index = std::size_t(&m - data_.marks.data());
        if (index < chart_.marks.size()) own = &chart_.marks[index];
        const Color set = own ? own->color : kNoColor;
        if (bands) {
            out_.push_back(RectItem{span(0, double(table_.size()), a, b), set == kNoColor ? kMarkBandColor : set, {}});
        } else {
            const double width = own ? own->width : 1;
            DashPattern dash;
            // Dashes scale with the width, floored at 0.5: width 1 gives 4 on and 2 off, and width
            // 0.25 gives 2 and 1.
            if (!own || own->dashed) dash = {4 * std::max(width, 0.5), 2 * std::max(width, 0.5)};
            const Color color = set == kNoColor ? kMarkLineColor : set;
            if (horizontal_) {
                out_.push_back(LineItem{a, p.y, a, bottom(p), width, color, dash});
            } else {
                out_.push_back(LineItem{p.x, a, right(p), a, width, color, dash});
            }
        }
        if (m.label.empty()) continue;
        const double w = std::min(texts_.width(m.label, chart_.font), horizontal_ ? p.h : p.w);
        // Upright: at the right, above a line (below it at the plot's top)
        // or inside a band's top; sideways: at the top, right of a line or
        // inside a band's left end. Drawn over the series, with the values.
        Rect box{bands ? std::min(a, b) + 1 : a + 1, p.y, w, line_};
        if (!horizontal_) {
            const double top = std::min(a, b);
            // min(a, b) is the mark's upper edge on the page. A line too near the plot's top gets
            // its label below it instead of above.
            box = {right(p) - w - 1, bands || top - line_ < p.y ? top : top - line_, w, line_};
        }
        labels_.push_back(Texts::item(m.label, chart_.font, box, HAlign::Right));
    }
}

void Layouter::axis_lines() {
    const Rect& p = geo_.plot;
    // When 0 is off the axis, the zero line sits at the nearer end: ticks 10 to 50 put it on the
    // plot's bottom edge.
    const double zero = vpos(vclamp(0));
    if (horizontal_) {
        out_.push_back(LineItem{p.x, bottom(p), right(p), bottom(p), 0.75, kAxisColor, {}});
        for (double v : geo_.ticks.values)
            out_.push_back(LineItem{vpos(v), bottom(p), vpos(v), bottom(p) + kTick, 0.75, kAxisColor, {}});
        out_.push_back(LineItem{zero, p.y, zero, bottom(p), 0.75, kAxisColor, {}});
        return;
    }
    out_.push_back(LineItem{p.x, p.y, p.x, bottom(p), 0.75, kAxisColor, {}});
    for (double v : geo_.ticks.values)
        out_.push_back(LineItem{p.x - kTick, vpos(v), p.x, vpos(v), 0.75, kAxisColor, {}});
    out_.push_back(LineItem{p.x, zero, right(p), zero, 0.75, kAxisColor, {}});
}

void Layouter::tick_labels() {
    const Rect& p = geo_.plot;
    for (double v : geo_.ticks.values) {
        const std::string text = tick_text(v);
        const double at = vpos(v);
        if (horizontal_) {
            const double w = texts_.width(text, chart_.font);
            // Centred under its tick and kept inside the area, so the end labels do not stick out.
            const Rect box{at - w / 2, bottom(p) + kTick, w, line_};
            out_.push_back(Texts::item(text, chart_.font, moved_into(box, area_), HAlign::Center));
        } else {
            // Right-aligned in the tick_width column that planning reserved left of the plot.
            const Rect box{p.x - kTick - plan_.tick_width, at - line_ / 2, plan_.tick_width, line_};
            out_.push_back(Texts::item(text, chart_.font, box, HAlign::Right));
        }
    }
}

// Turned labels end at their tick: upright ones read upwards, slanted ones
// rise to the right.
void Layouter::category_labels() {
    const LabelPlan& lp = plan_.labels;
    // No labels when planning found no length, such as for an empty table or an axis of no length.
    if (lp.length <= 0) return;
    for (std::size_t c = 0; c < table_.size(); c += lp.every) {
        const std::string& text = table_.labels[c];
        const double mid = cpos(double(c) + 0.5);
        if (horizontal_) {
            const Rect box{geo_.plot.x - kTick - lp.length, mid - line_ / 2, lp.length, line_};
            out_.push_back(Texts::item(text, chart_.font, moved_into(box, area_), HAlign::Right));
            continue;
        }
        const double top = bottom(geo_.plot) + kTick;
        TextItem t;
        if (lp.mode == ChartCategoryLabels::Vertical) {
            const double length = lp.length;
            // The box is centred at mid, half its length below the axis, so turned about its
            // centre it spans from top to top + length.
            t = Texts::item(text, chart_.font, {mid - length / 2, top + length / 2 - line_ / 2, length, line_},
                            HAlign::Right);
            t.angle = 90;
        } else if (lp.mode == ChartCategoryLabels::Slanted) {
            // A label near the left edge is shortened there (its start cut).
            const double length = std::min(lp.length, std::max(0.0, (mid - area_.x) / kSin45 - line_ / 2));
            const Pt centre{mid - length / 2 * kSin45, top + line_ / 2 + length / 2 * kSin45};
            t = Texts::item(text, chart_.font, {centre.x - length / 2, centre.y - line_ / 2, length, line_},
                            HAlign::Right);
            t.angle = 45;
        } else {
            const Rect box{mid - lp.length / 2, top, lp.length, line_};
            t = Texts::item(text, chart_.font, moved_into(box, area_), HAlign::Center);
        }
        out_.push_back(std::move(t));
    }
}

void Layouter::axis_titles() {
    const Rect& p = geo_.plot;
    const std::string& side_title = horizontal_ ? data_.category_title : data_.value_title;
    const std::string& foot_title = horizontal_ ? data_.value_title : data_.category_title;
    if (!side_title.empty()) {
        // The side title stands turned at the area's left edge, centred on the plot's height. The
        // foot title runs along the area's bottom under the plot. Both use the line that planning
        // reserved for them.
        const Pt c{area_.x + line_ / 2, p.y + p.h / 2};
        TextItem t = Texts::item(side_title, chart_.font, {c.x - p.h / 2, c.y - line_ / 2, p.h, line_}, HAlign::Center);
        t.angle = 90;
        out_.push_back(std::move(t));
    }
    if (!foot_title.empty())
        out_.push_back(Texts::item(foot_title, chart_.font, {p.x, bottom(area_) - line_, p.w, line_}, HAlign::Center));
}

// --- series ----------------------------------------------------------------------

void Layouter::bars() {
    // Stacked bars fill 0.2 to 0.8 of their slot and grow from each category's positive or
    // negative sum. Side by side, 0.7 of the slot is split among all series, including series
    // without values, starting 0.15 in. With two series, the second bar spans c + 0.5 to c + 0.85.
    const std::size_t n = table_.size(), count = table_.values.size();
    std::vector<double> up(n, 0), down(n, 0);
    for (std::size_t s = 0; s < count; ++s) {
        for (std::size_t c = 0; c < n; ++c) {
            const std::optional<double>& v = table_.values[s][c];
            if (!v) continue;
            double c0, c1, v0 = 0, v1 = *v;
            if (chart_.stacked) {
                c0 = double(c) + 0.2;
                c1 = double(c) + 0.8;
                double& sum = *v >= 0 ? up[c] : down[c];
                v0 = sum;
                v1 = sum += *v;
            } else {
                const double width = 0.7 / double(count);
                c0 = double(c) + 0.15 + double(s) * width;
                c1 = c0 + width;
            }
            const double a = vpos(vclamp(v0)), b = vpos(vclamp(v1));
            const Rect bar = span(c0, c1, a, b);
            // A bar of no height is not drawn, but its value label still is.
            if (std::fabs(a - b) > 1e-9) out_.push_back(RectItem{bar, series_color(s), {}});
            const double across = cpos((c0 + c1) / 2);
            if (chart_.stacked) {
                const Pt centre = horizontal_ ? Pt{(a + b) / 2, across} : Pt{across, (a + b) / 2};
                // Stacked labels go inside their bar and are dropped when they do not fit it. The
                // others stand past the bar's end, on the side its sign points to.
                value_label(*v, 0, centre, Side::Centre, bar.w, bar.h);
            } else if (horizontal_) {
                value_label(*v, 0, {b, across}, *v >= 0 ? Side::Right : Side::Left);
            } else {
                value_label(*v, 0, {across, b}, *v >= 0 ? Side::Above : Side::Below);
            }
        }
    }
}

void Layouter::lines(bool draw_lines, bool draw_markers) {
    // A missing value ends the current run, so a gap breaks the line instead of bridging it, and
    // each run starts with the pen lifted. Lines are cut at the plot's top and bottom. markers()
    // then marks every point, or with draw_markers off only the points that stand alone.
    const Rect& p = geo_.plot;
    for (std::size_t s = 0; s < table_.values.size(); ++s) {
        std::vector<std::vector<Node>> runs(1);
        for (std::size_t c = 0; c < table_.size(); ++c) {
            const std::optional<double>& v = table_.values[s][c];
            if (!v) {
                if (!runs.back().empty()) runs.emplace_back();
                continue;
            }
            runs.back().push_back({{cpos(double(c) + 0.5), vpos(*v)}, *v, *v});
        }
        if (draw_lines) {
            std::vector<PathSegment> segments;
            for (const auto& run : runs) {
                bool pen = false;
                for (std::size_t k = 1; k < run.size(); ++k)
                    clip_segment(run[k - 1].at, run[k].at, p.y, bottom(p), segments, pen);
            }
            if (!segments.empty()) {
                PathItem path = path_in(p, std::move(segments));
                path.stroke = series_color(s);
                path.width = chart_.line_width;
                path.join = LineJoin::Round;
                path.cap = LineCap::Round;
                out_.push_back(std::move(path));
            }
        }
        markers(s, runs, draw_markers);
    }
}

void Layouter::areas() {
    // Unstacked, a missing value ends a run, and each run becomes its own polygon. Stacked, a
    // missing value counts as 0 so the band goes on, with no value label at that point. Each
    // polygon takes the run's tops left to right, then its baseline right to left, clamped to the
    // axis, and is then cut to the plot. A series with no value at all is skipped and leaves lower
    // as it was.
    const Rect& p = geo_.plot;
    const std::size_t n = table_.size();
    std::vector<double> lower(n, 0);
    for (std::size_t s = 0; s < table_.values.size(); ++s) {
        const auto& values = table_.values[s];
        const bool any = std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
        if (!any) continue;
        std::vector<double> upper(n);
        for (std::size_t c = 0; c < n; ++c) upper[c] = (chart_.stacked ? lower[c] : 0) + values[c].value_or(0);
        std::vector<std::vector<Node>> runs(1);
        std::vector<PathSegment> segments;
        // c runs up to n, so the last run is closed too.
        for (std::size_t c = 0; c <= n; ++c) {
            const bool here = c < n && (chart_.stacked || values[c]);
            if (here) {
                runs.back().push_back({{cpos(double(c) + 0.5), vpos(upper[c])}, values[c], upper[c]});
                continue;
            }
            std::vector<Node>& run = runs.back();
            if (run.empty()) continue;
            std::vector<Pt> polygon;
            for (const Node& node : run) polygon.push_back(node.at);
            // The run ended just before c. Example: n = 5 with values at 1 to 3 and none at 4
            // closes at c = 4 with first = 1, and the baseline runs over k = 3, 2, 1.
            const std::size_t first = c - run.size();
            for (std::size_t k = c; k-- > first;)
                polygon.push_back({cpos(double(k) + 0.5), vpos(vclamp(chart_.stacked ? lower[k] : 0))});
            polygon = clip_polygon(polygon, p.y, bottom(p));
            // A one-point run gives a two-point polygon, which draws nothing here; markers() marks
            // such a point instead.
            for (std::size_t k = 0; polygon.size() >= 3 && k < polygon.size(); ++k)
                segments.push_back({k ? PathSegment::Kind::Line : PathSegment::Kind::Move, polygon[k].x, polygon[k].y});
            runs.emplace_back();
        }
        if (!segments.empty()) {
            PathItem area = path_in(p, std::move(segments));
            area.closed = true;
            area.fill = area.stroke = series_color(s);
            area.width = 1;
            area.join = LineJoin::Round;
            out_.push_back(std::move(area));
        }
        markers(s, runs, false);
        if (chart_.stacked) lower = upper;
    }
}

// Markers at the points within the value axis: every point, or the points
// that stand alone (a line of one point would not show).
void Layouter::markers(std::size_t s, const std::vector<std::vector<Node>>& runs, bool every) {
    // A node whose level lies off the axis is skipped. Markers are at least 1 across, and a value
    // label rises half a marker above a marked point.
    std::vector<PathSegment> figures;
    const double size = std::max(chart_.marker_size, 1.0);
    for (const auto& run : runs) {
        for (const Node& node : run) {
            if (!in_range(node.level)) continue;
            const bool marked = every || run.size() == 1;
            if (marked) add_marker(figures, node.at, size, s);
            if (node.value) value_label(*node.value, 0, {node.at.x, node.at.y - (marked ? size / 2 : 0)}, Side::Above);
        }
    }
    if (figures.empty()) return;
    // The path's box is the plot grown by a marker's size, so figures at the plot's edge lie
    // inside it.
    PathItem path = path_in(grown(geo_.plot, size), std::move(figures));
    path.fill = path.stroke = series_color(s);
    path.width = 0.5;
    out_.push_back(std::move(path));
}

void Layouter::value_label(double value, double share, Pt at, Side side, double max_width, double max_height) {
    // Percent applies only to pies; elsewhere the value is shown with number_format, or with
    // data::float_text when there is none. A pie uses its own number_format for shares only when
    // it holds a '%'. A label wider or taller than its limits or the chart box is dropped, and a
    // kept one is moved inside the chart box.
    if (chart_.value_labels == ChartValueLabels::None) return;
    std::string text;
    if (chart_.value_labels == ChartValueLabels::Percent && chart_.type == ChartType::Pie) {
        const bool own = chart_.number_format.find('%') != std::string::npos;
        text = format_float(own ? chart_.number_format : "0.0%", share);
    } else {
        text = chart_.number_format.empty() ? data::float_text(value) : format_float(chart_.number_format, value);
    }
    const double w = texts_.width(text, chart_.font), h = line_, gap = 1;
    if (w > std::min(max_width, box_.w) || h > std::min(max_height, box_.h)) return;
    Rect box{at.x - w / 2, at.y - h / 2, w, h};
    switch (side) {
        case Side::Above: box.y = at.y - gap - h; break;
        case Side::Below: box.y = at.y + gap; break;
        case Side::Right: box.x = at.x + gap; break;
        case Side::Left: box.x = at.x - gap - w; break;
        case Side::Centre: break;
    }
    // The max keeps clamp's upper bound at or above its lower bound, as std::clamp requires.
    box.x = std::clamp(box.x, box_.x, std::max(box_.x, right(box_) - w));
    box.y = std::clamp(box.y, box_.y, std::max(box_.y, bottom(box_) - h));
    labels_.push_back(Texts::item(text, chart_.font, box, HAlign::Center));
}

}  // namespace

ChartGeometry layout_chart(const Chart& chart, const ChartData& data, const Rect& box, TextMeasurer& measurer,
                           std::vector<Item>& out) {
    // A box with any non-finite coordinate returns a default ChartGeometry and adds nothing to
    // out.
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.w) || !std::isfinite(box.h)) return {};
    Layouter layouter(chart, data, measurer, out);
    return layouter.run(box);
}

}  // namespace tarvex::engine
