/*
 * Reads a chart object from the template's JSON and writes it back in the same shape, lists the
 * expressions it uses, and gathers its values into ChartData when it prints. read checks as it
 * goes: numbers must be finite, and the series, marks, values and labels lists are capped. A
 * failing entry is named by its key's place with the list index appended in brackets. print
 * resolves the titles, each series (fixed values or dataset rows) and the marks through the
 * DrawContext, and reports what it left out as notes. It then hands everything to a ChartPrint,
 * which runs layout_chart in whatever box it is drawn in.
 */
#include "engine/objects/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/objects/field_io.h"
#include "engine/text_measure.h"

namespace tarvex::engine {

// These word tables are used by read and write, and are extern so other code can offer the same
// choices.
const Word<ChartType> kChartTypes[5] = {{ChartType::Bar, "bar"},
                                        {ChartType::Line, "line"},
                                        {ChartType::Area, "area"},
                                        {ChartType::Point, "point"},
                                        {ChartType::Pie, "pie"}};
const Word<ChartLegend> kChartLegends[4] = {
    {ChartLegend::Bottom, "bottom"}, {ChartLegend::Top, "top"}, {ChartLegend::Right, "right"}, {ChartLegend::None, "none"}};
const Word<ChartCategoryLabels> kChartCategoryLabels[4] = {{ChartCategoryLabels::Auto, "auto"},
                                                           {ChartCategoryLabels::Horizontal, "horizontal"},
                                                           {ChartCategoryLabels::Slanted, "slanted"},
                                                           {ChartCategoryLabels::Vertical, "vertical"}};
const Word<ChartValueLabels> kChartValueLabels[3] = {
    {ChartValueLabels::None, "none"}, {ChartValueLabels::Value, "value"}, {ChartValueLabels::Percent, "percent"}};

namespace {

using json = nlohmann::json;

// Beyond this a template is no chart a page can show; the limit keeps a
// hostile document from making the layout walk millions of points.
constexpr std::size_t kMostSeries = 64;
// kMostValues caps both the values and the labels of each series; kMostSeries also caps the marks
// list.
constexpr std::size_t kMostValues = 10000;

// An empty string counts as blank, since find_first_not_of then returns npos.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// A non-blank string is kept as the expression, untrimmed, with number 0. Infinite or NaN numbers
// are rejected, as are blank strings and every other JSON type.
ChartNumber number_at(const json& v, const std::string& where) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) fail_template(where, "a finite number is expected");
        return {d, ""};
    }
    if (v.is_string() && !blank(v.get<std::string>())) return {0, v.get<std::string>()};
    fail_template(where, "a number or an expression is expected");
}

// When the key is absent, out keeps its current value.
void read_number(const FieldReader& in, const char* key, ChartNumber& out) {
    if (const json* v = in.find(key)) out = number_at(*v, in.at(key));
}

// This is the inverse of number_at: an expression is written as a string, and a plain number as a
// JSON number.
json number_json(const ChartNumber& n) {
    if (n.expression.empty()) return n.number;
    return n.expression;
}

// An axis end or step: a number, or "auto" (from the values).
void read_axis(const FieldReader& in, const char* key, std::optional<double>& out) {
    // An absent key keeps the current setting, "auto" clears it, and any other string or
    // non-number fails.
    const json* v = in.find(key);
    if (!v) return;
    if (v->is_string() && v->get<std::string>() == "auto") {
        out.reset();
    } else if (v->is_number() && std::isfinite(v->get<double>())) {
        out = v->get<double>();
    } else {
        fail_template(in.at(key), "a number or \"auto\" is expected");
    }
}

// nullopt is written as "auto", which read_axis reads back as nullopt.
json axis_json(const std::optional<double>& v) { return v ? json(*v) : json("auto"); }

std::string place(const FieldReader& in, const char* key, std::size_t i) {
    return in.at(key) + "[" + std::to_string(i) + "]";
}

// The size is checked before any entry is read, so an oversized list fails before its entries are
// walked.
void check_size(const FieldReader& in, const char* key, const json& list, std::size_t most) {
    if (list.size() > most) fail_template(in.at(key), "at most " + std::to_string(most) + " entries are allowed");
}

// Values and labels are read even for a series with a dataset. A dataset series must name
// value_field, while label_field may stay empty. Labels must be strings.
ChartSeries read_series(const FieldReader& r) {
    ChartSeries s;
    r.text("title", s.title);
    r.color("color", s.color);
    if (const json* values = r.array("values")) {
        check_size(r, "values", *values, kMostValues);
        for (std::size_t i = 0; i < values->size(); ++i) s.values.push_back(number_at((*values)[i], place(r, "values", i)));
    }
    if (const json* labels = r.array("labels")) {
        check_size(r, "labels", *labels, kMostValues);
        for (std::size_t i = 0; i < labels->size(); ++i) {
            if (!(*labels)[i].is_string()) fail_template(place(r, "labels", i), "a text is expected");
            s.labels.push_back((*labels)[i].get<std::string>());
        }
    }
    r.text("dataset", s.dataset);
    r.text("value_field", s.value_field);
    r.text("label_field", s.label_field);
    if (!s.dataset.empty() && s.value_field.empty()) r.fail("a series of a dataset needs \"value_field\"");
    return s;
}

// Every key is written, with empty arrays and texts included, so read restores the series as it
// was.
json series_json(const ChartSeries& s) {
    json values = json::array(), labels = json::array();
    for (const auto& v : s.values) values.push_back(number_json(v));
    for (const auto& l : s.labels) labels.push_back(l);
    return {{"title", s.title},          {"color", color_json(s.color)},   {"values", values},
            {"labels", labels},          {"dataset", s.dataset},           {"value_field", s.value_field},
            {"label_field", s.label_field}};
}

// m.to is set only when the document has a "to" entry. That entry turns the mark into a band from
// value to to (see read_mark_values).
ChartMark read_mark(const FieldReader& r) {
    ChartMark m;
    read_number(r, "value", m.value);
    if (r.find("to")) {
        ChartNumber to;
        read_number(r, "to", to);
        m.to = to;
    }
    r.text("range", m.range);
    r.text("label", m.label);
    r.color("color", m.color);
    r.points("width", m.width);
    r.flag("dashed", m.dashed);
    return m;
}

// A mark without to writes "to" as JSON null.
json mark_json(const ChartMark& m) {
    return {{"value", number_json(m.value)},
            {"to", m.to ? number_json(*m.to) : json(nullptr)},
            {"range", m.range},
            {"label", m.label},
            {"color", color_json(m.color)},
            {"width", m.width},
            {"dashed", m.dashed}};
}

// The print owns copies of the chart and its gathered data. measurer_ is only a reference to the
// context's measurer, which must outlive the print.
class ChartPrint final : public ObjectPrint {
public:
    ChartPrint(Chart chart, ChartData data, TextMeasurer& measurer)
        : chart_(std::move(chart)), data_(std::move(data)), measurer_(measurer) {}

    void draw(const Rect& box, std::vector<Item>& out) override { layout_chart(chart_, data_, box, measurer_, out); }

private:
    Chart chart_;
    ChartData data_;
    TextMeasurer& measurer_;
};

// The number an author's value stands for: nullopt in the designer for an
// expression, and for an expression whose value is no number.
std::optional<double> number_of(const ChartNumber& n, DrawContext& context) {
    // chart_value decides whether an evaluated value counts as a number.
    if (n.expression.empty()) return n.number;
    const auto v = context.value(n.expression);
    if (!v) return std::nullopt;
    return chart_value(*v);
}

// A point's label is its evaluated label text when one is given and non-empty; otherwise it is its
// 1-based position, so the third value without a label is "3". An expression with no value is
// skipped and adds no point, so positions and points can differ in count.
void read_fixed(const ChartSeries& series, std::size_t index, DrawContext& context, ChartData& data) {
    for (std::size_t k = 0; k < series.values.size(); ++k) {
        const ChartNumber& n = series.values[k];
        std::string label = k < series.labels.size() && !series.labels[k].empty() ? context.text(series.labels[k])
                                                                                    : std::to_string(k + 1);
        if (n.expression.empty()) {
            data.add(index, std::move(label), data::Value::floating(n.number));
        } else if (auto v = context.value(n.expression)) {
            data.add(index, std::move(label), *v);
        }
    }
}

// Every row adds a point. Its label is the row number unless label_field gives a non-null value,
// and a missing value is added as a default data::Value. The callback returns true each time to
// keep walking. A false result from for_each_row is noted only outside the designer.
void read_rows(const ChartSeries& series, std::size_t index, DrawContext& context, ChartData& data) {
    int row = 0;
    const bool read = context.for_each_row(series.dataset, [&] {
        ++row;
        std::string label = std::to_string(row);
        if (!series.label_field.empty()) {
            const auto l = context.field_value(series.dataset, series.label_field);
            if (l && !l->is_null()) label = l->to_text();
        }
        const auto v = context.field_value(series.dataset, series.value_field);
        data.add(index, std::move(label), v.value_or(data::Value()));
        return true;
    });
    if (!read && !context.designing())
        context.note("数据集 " + series.dataset + " 不在报表中, 系列 \"" + series.title + "\" 没有值");
}

// A range mark is a band between the two numbers that chart_range reads from the evaluated text.
// An unreadable range is skipped, and noted only in a report run with non-blank text. A value mark
// without to gets to = from and band false; with to, for example 10 and 20, it becomes a band from
// 10 to 20. In the designer, marks whose expressions have no value are dropped without a note.
void read_mark_values(const Chart& chart, DrawContext& context, ChartData& data) {
    for (const ChartMark& m : chart.marks) {
        ChartMarkData d;
        d.label = context.text(m.label);
        if (!m.range.empty()) {
            const std::string text = context.text(m.range);
            const auto ends = chart_range(text);
            if (!ends) {
                if (!context.designing() && !blank(text))
                    context.note("范围 \"" + text + "\" 读不出两端的数, 未画出");
                continue;
            }
            d.from = ends->first;
            d.to = ends->second;
            d.band = true;
        } else {
            const auto from = number_of(m.value, context);
            const auto to = m.to ? number_of(*m.to, context) : from;
            if (!from || !to) {
                if (!context.designing()) context.note("标记 \"" + d.label + "\" 的值不是数字, 未画出");
                continue;
            }
            d.from = *from;
            d.to = *to;
            d.band = m.to.has_value();
        }
        data.marks.push_back(std::move(d));
    }
}

// Values below zero of the series a pie draws (the first with a value above
// zero): they have no slice.
int pie_left_out(const ChartData& data) {
    // Only the first series whose positive total is finite and above zero is counted. Series whose
    // values are all zero or below are passed over. For values {3, -1, 2, -4} the total is 5, so 2
    // is returned.
    for (const ChartSeriesData& s : data.series) {
        double total = 0;
        for (const ChartPoint& p : s.points) total += std::max(0.0, p.value);
        if (!(total > 0) || !std::isfinite(total)) continue;
        return int(std::count_if(s.points.begin(), s.points.end(), [](const ChartPoint& p) { return p.value < 0; }));
    }
    return 0;
}

}  // namespace

// to_chars without a format gives the shortest text that reads back as the same double, which fits
// well within 40 characters.
std::string chart_number_text(double v) {
    char buffer[40];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The text is trimmed first: " 12 " has its first and last non-blank characters at 1 and 2, so t
// is "12". The trimmed text becomes a number when chart_value reads it as one, and an expression
// otherwise.
std::optional<ChartNumber> chart_number_of_text(const std::string& text) {
    if (blank(text)) return std::nullopt;
    const std::size_t from = text.find_first_not_of(" \t\r\n"), to = text.find_last_not_of(" \t\r\n");
    const std::string t = text.substr(from, to - from + 1);
    if (auto v = chart_value(data::Value::text(t))) return ChartNumber{*v, ""};
    return ChartNumber{0, t};
}

const ObjectKind& ChartObject::kind() const { return chart_kind(); }

// Scalar fields absent from the document keep their current values. series and marks are cleared
// first, so a document without those lists leaves the chart with none.
void ChartObject::read(const FieldReader& in) {
    Chart& c = chart;
    in.word("type", kChartTypes, c.type, "chart type");
    in.flag("horizontal", c.horizontal);
    in.flag("stacked", c.stacked);
    in.text("title", c.title);
    c.title_font = in.font("title_font", c.title_font);
    c.font = in.font("font", c.font);
    in.word("legend", kChartLegends, c.legend, "legend place");
    in.text("category_title", c.category_title);
    in.text("value_title", c.value_title);
    in.text("number_format", c.number_format);
    in.word("category_labels", kChartCategoryLabels, c.category_labels, "way of setting labels");
    in.word("value_labels", kChartValueLabels, c.value_labels, "kind of value labels");
    read_axis(in, "value_min", c.value_min);
    read_axis(in, "value_max", c.value_max);
    read_axis(in, "value_step", c.value_step);
    // A step of zero or below is rejected once read; "auto" passes. value_min and value_max are
    // not checked against each other.
    if (c.value_step && !(*c.value_step > 0)) fail_template(in.at("value_step"), "a step above 0 is expected");
    in.flag("grid", c.grid);
    in.points("line_width", c.line_width);
    in.flag("markers", c.markers);
    in.points("marker_size", c.marker_size);
    in.color("fill", c.fill);
    c.frame = in.frame("frame");
    c.series.clear();
    if (const json* list = in.array("series")) {
        check_size(in, "series", *list, kMostSeries);
        for (std::size_t i = 0; i < list->size(); ++i)
            c.series.push_back(read_series(FieldReader((*list)[i], place(in, "series", i))));
    }
    c.marks.clear();
    if (const json* list = in.array("marks")) {
        check_size(in, "marks", *list, kMostSeries);
        for (std::size_t i = 0; i < list->size(); ++i)
            c.marks.push_back(read_mark(FieldReader((*list)[i], place(in, "marks", i))));
    }
}

// The axes go through axis_json so that unset ends are written as "auto". series and marks are
// always written, as empty arrays when there are none.
void ChartObject::write(FieldWriter& out) const {
    const Chart& c = chart;
    out.word("type", word_of(kChartTypes, c.type));
    out.flag("horizontal", c.horizontal);
    out.flag("stacked", c.stacked);
    out.text("title", c.title);
    out.font("title_font", c.title_font);
    out.font("font", c.font);
    out.word("legend", word_of(kChartLegends, c.legend));
    out.text("category_title", c.category_title);
    out.text("value_title", c.value_title);
    out.text("number_format", c.number_format);
    out.word("category_labels", word_of(kChartCategoryLabels, c.category_labels));
    out.word("value_labels", word_of(kChartValueLabels, c.value_labels));
    out["value_min"] = axis_json(c.value_min);
    out["value_max"] = axis_json(c.value_max);
    out["value_step"] = axis_json(c.value_step);
    out.flag("grid", c.grid);
    out.number("line_width", c.line_width);
    out.flag("markers", c.markers);
    out.number("marker_size", c.marker_size);
    out.color("fill", c.fill);
    out.frame("frame", c.frame);
    json series = json::array(), marks = json::array();
    for (const auto& s : c.series) series.push_back(series_json(s));
    for (const auto& m : c.marks) marks.push_back(mark_json(m));
    out["series"] = std::move(series);
    out["marks"] = std::move(marks);
}

// Titles, labels and ranges are registered as texts with bracketed expressions (first flag true).
// Value expressions are registered as bare expressions (false), and only when set.
void ChartObject::expressions(std::vector<ExpressionUse>& out) const {
    for (const std::string* t : {&chart.title, &chart.category_title, &chart.value_title})
        out.push_back({*t, true, false});
    for (const auto& s : chart.series) {
        out.push_back({s.title, true, false});
        for (const auto& l : s.labels) out.push_back({l, true, false});
        for (const auto& v : s.values)
            if (!v.expression.empty()) out.push_back({v.expression, false, false});
    }
    for (const auto& m : chart.marks) {
        out.push_back({m.label, true, false});
        out.push_back({m.range, true, false});
        if (!m.value.expression.empty()) out.push_back({m.value.expression, false, false});
        if (m.to && !m.to->expression.empty()) out.push_back({m.to->expression, false, false});
    }
}

// data.series is sized to the chart's series before any reading, so each series keeps its index
// even when it gets no points. read_fixed and read_rows then add points by that index. Notes from
// skipped values, and a count of pie values below zero, are reported before the chart is copied
// into the print.
std::unique_ptr<ObjectPrint> ChartObject::print(const TemplateObject&, DrawContext& context) const {
    ChartData data;
    data.title = context.text(chart.title);
    data.category_title = context.text(chart.category_title);
    data.value_title = context.text(chart.value_title);
    data.series.resize(chart.series.size());
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
        const ChartSeries& series = chart.series[s];
        data.series[s].title = context.text(series.title);
        if (series.dataset.empty())
            read_fixed(series, s, context, data);
        else
            read_rows(series, s, context, data);
    }
    read_mark_values(chart, context, data);
    if (const std::string note = data.skipped_note(); !note.empty()) context.note(note);
    if (chart.type == ChartType::Pie)
        if (const int negative = pie_left_out(data); negative > 0)
            context.note(std::to_string(negative) + " 个负值在饼图中没有扇区, 未画出");
    return std::make_unique<ChartPrint>(chart, std::move(data), context.measurer());
}

}  // namespace tarvex::engine
