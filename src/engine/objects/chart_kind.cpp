// The chart kind's entry: its property descriptors (the designer's panel),
// its schema fragment and its section of the format page.
#include <cmath>

#include "engine/objects/chart.h"
#include "engine/objects/properties.h"

namespace tarvex::engine {

namespace {

// The panel edits the first series and marks one by one; a template may hold
// more (the document's limit), which the panel's counts keep or drop.
constexpr std::size_t kPanelSeries = 4;
// Marks beyond the second keep their data and are still counted and resized by marks.count; they
// only lack rows of their own in the panel.
constexpr std::size_t kPanelMarks = 2;
// The largest count series.count and marks.count accept. It is a double because it serves both as
// a property's max and as a bound for check_property_range. It matches the schema's maxItems of
// 64.
constexpr double kMostListed = 64;
// Bounds of a fixed axis end (-1e12 to 1e12) and of the step (0 to 1e12), used both as panel
// limits and as the setters' range checks.
constexpr double kAxisLimit = 1e12;

// Every descriptor's getter and setter reaches the chart through these two overloads, the const
// one for reading and the other for writing.
Chart& chart_of(TemplateObject& o) { return o.as<ChartObject>().chart; }
const Chart& chart_of(const TemplateObject& o) { return o.as<ChartObject>().chart; }

// Returns entry i, first growing the list with default-constructed entries when it is too short.
// Example: a list of one series with i = 3 becomes four series, the second to fourth with
// defaults, so setting series4.title alone adds three series.
template <class T>
T& entry(std::vector<T>& list, std::size_t i) {
    if (list.size() <= i) list.resize(i + 1);
    return list[i];
}

// Puts "; " between items and none after the last; an empty list gives an empty text, which
// split_list reads back as no items.
std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? "; " : "") + items[i];
    return s;
}

// Strips spaces, tabs, CR and LF at both ends; an empty text, or one holding only those
// characters, returns empty before substr is reached.
std::string trimmed(const std::string& s) {
    const std::size_t from = s.find_first_not_of(" \t\r\n");
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(" \t\r\n") - from + 1);
}

// "a; b; c" as the panel shows a list; an empty text is no item.
std::vector<std::string> split_list(const std::string& text) {
    // Splits at every ';' and trims each piece, keeping empty pieces. "5.92; ;x" gives "5.92", ""
    // and "x", and a trailing ';' gives an empty last item. Only an all-blank text gives no items
    // at all.
    std::vector<std::string> out;
    if (trimmed(text).empty()) return out;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find(';', at);
        out.push_back(trimmed(text.substr(at, end == std::string::npos ? std::string::npos : end - at)));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}

// An entry's number as the panel shows it: its expression when it has one, else the number through
// chart_number_text. A value holding both shows only the expression.
std::string number_text(const ChartNumber& n) {
    return n.expression.empty() ? chart_number_text(n.number) : n.expression;
}

// A property of list entry `i` (a series or a mark): reading an entry the
// chart has not got shows its defaults, setting one adds the entries up to it.
template <class Entry, class Value, class ListOf, class Access>
ObjectProperty entry_property(const std::string& name, const std::string& label, PropertyType type, std::size_t i,
                              ListOf list_of, Access access, std::function<void(const std::string&, const Value&)> check = {}) {
    // get never changes the chart: an index past the list's end reads a static default entry
    // instead of growing the list. set converts the value and runs the optional check before
    // entry() grows the list. So if either of those throws, the list keeps its size.
    ObjectProperty p;
    p.name = name;
    p.label = label;
    p.type = type;
    p.get = [=](const TemplateObject& o) -> PropertyValue {
        const auto& list = list_of(chart_of(o));
        // One default entry per instantiation, shared by every read; being const, it can only be
        // read through what access returns.
        static const Entry fresh{};
        return Value(access(i < list.size() ? list[i] : fresh));
    };
    p.set = [=](TemplateObject& o, const PropertyValue& v) {
        const Value& value = property_as<Value>(v, name);
        if (check) check(name, value);
        access(entry(list_of(chart_of(o)), i)) = value;
    };
    return p;
}

// Generic lambdas returning a reference, so one object serves the const chart in getters and the
// mutable chart in setters. entry() and resize() then work on the very list they return.
auto series_list = [](auto& c) -> auto& { return c.series; };
auto mark_list = [](auto& c) -> auto& { return c.marks; };

// Adapts check_property_colour to the check signature that entry_property takes.
void check_colour(const std::string& name, const Color& c) { check_property_colour(name, c); }

// A list as one text of the panel, "5.92; 32.5; 血红蛋白".
template <class Entry, class ListOf, class Get, class Set>
ObjectProperty entry_text_property(const std::string& name, const std::string& label, std::size_t i, ListOf list_of,
                                   Get get, Set set, PropertyType type = PropertyType::Text) {
    // Unlike entry_property, this has no check and hands the whole text to set, which parses it.
    // set always grows the list up to index i, even when the text leaves that entry empty.
    ObjectProperty p;
    p.name = name;
    p.label = label;
    p.type = type;
    p.get = [=](const TemplateObject& o) -> PropertyValue {
        const auto& list = list_of(chart_of(o));
        static const Entry fresh{};
        return get(i < list.size() ? list[i] : fresh);
    };
    p.set = [=](TemplateObject& o, const PropertyValue& v) {
        set(entry(list_of(chart_of(o)), i), property_as<std::string>(v, name));
    };
    return p;
}

// The number of series or marks. set truncates or appends default entries through resize, so
// lowering series.count from 5 to 2 drops the last three series with all their settings.
template <class ListOf>
ObjectProperty count_property(const std::string& name, const std::string& label, ListOf list_of) {
    ObjectProperty p;
    p.name = name;
    p.label = label;
    p.type = PropertyType::Number;
    p.min = 0;
    p.max = kMostListed;
    p.step = 1;
    p.get = [=](const TemplateObject& o) -> PropertyValue { return double(list_of(chart_of(o)).size()); };
    p.set = [=](TemplateObject& o, const PropertyValue& v) {
        const double n = property_as<double>(v, name);
        // The range check comes before the whole-number check, so 70 and -1 fail as out of range
        // and 2.5 fails as not whole. Only a checked whole number reaches the size_t conversion.
        check_property_range(name, n, 0, kMostListed);
        if (n != std::floor(n)) throw Error("property " + name + ": a whole number is expected");
        list_of(chart_of(o)).resize(std::size_t(n));
    };
    return p;
}

void add_series_properties(std::vector<ObjectProperty>& p, std::size_t i) {
    // i counts from 0 and the names from 1: i = 0 gives property names such as "series1.title",
    // and labels carrying the same number.
    const std::string n = "series" + std::to_string(i + 1) + ".";
    const std::string l = "系列" + std::to_string(i + 1) + " ";
    p.push_back(entry_property<ChartSeries, std::string>(n + "title", l + "名称", PropertyType::Template, i,
                                                         series_list, [](auto& s) -> auto& { return s.title; }));
    p.push_back(entry_property<ChartSeries, Color>(n + "color", l + "颜色", PropertyType::Colour, i, series_list,
                                                   [](auto& s) -> auto& { return s.color; }, check_colour));
    // Applies to the colour property pushed just before, so this line must stay directly after
    // that push_back. A series colour left at kNoColor is replaced by the palette in
    // Layouter::series_color().
    p.back().allow_none = true;
    p.push_back(entry_text_property<ChartSeries>(
        n + "values", l + "数值 (以 ; 分隔)", i, series_list,
        [](const ChartSeries& s) -> PropertyValue {
            std::vector<std::string> items;
            for (const auto& v : s.values) items.push_back(number_text(v));
            return joined(items);
        },
        [](ChartSeries& s, const std::string& text) {
            // Rebuilds the values from scratch. Every item goes through chart_number_of_text, and
            // an item it returns nothing for is dropped. The list can then come out shorter than
            // the text's items, with later values moving up one place.
            s.values.clear();
            for (const auto& item : split_list(text))
                if (auto number = chart_number_of_text(item)) s.values.push_back(*number);
        }));
    // Labels are stored exactly as split, empty items included, so "A;;C" keeps an empty second
    // label in its place.
    p.push_back(entry_text_property<ChartSeries>(
        n + "labels", l + "标签 (以 ; 分隔)", i, series_list,
        [](const ChartSeries& s) -> PropertyValue { return joined(s.labels); },
        [](ChartSeries& s, const std::string& text) { s.labels = split_list(text); }));
    p.push_back(entry_property<ChartSeries, std::string>(n + "dataset", l + "数据集", PropertyType::Dataset, i,
                                                         series_list, [](auto& s) -> auto& { return s.dataset; }));
    p.push_back(entry_property<ChartSeries, std::string>(n + "value_field", l + "数值字段", PropertyType::Text, i,
                                                         series_list, [](auto& s) -> auto& { return s.value_field; }));
    p.push_back(entry_property<ChartSeries, std::string>(n + "label_field", l + "标签字段", PropertyType::Text, i,
                                                         series_list, [](auto& s) -> auto& { return s.label_field; }));
}

void add_mark_properties(std::vector<ObjectProperty>& p, std::size_t i) {
    const std::string n = "mark" + std::to_string(i + 1) + ".";
    const std::string l = "标记" + std::to_string(i + 1) + " ";
    // A text that chart_number_of_text does not accept stores a default ChartNumber, not the
    // previous value.
    p.push_back(entry_text_property<ChartMark>(
        n + "value", l + "值 (数或表达式)", i, mark_list,
        [](const ChartMark& m) -> PropertyValue { return number_text(m.value); },
        [](ChartMark& m, const std::string& text) { m.value = chart_number_of_text(text).value_or(ChartNumber{}); },
        PropertyType::Expression));
    p.push_back(entry_text_property<ChartMark>(
        n + "to", l + "到 (空: 一条线)", i, mark_list,
        [](const ChartMark& m) -> PropertyValue { return m.to ? number_text(*m.to) : std::string(); },
        [](ChartMark& m, const std::string& text) {
            // The optional is stored as it comes: a text that chart_number_of_text returns nothing
            // for clears to, which turns a band back into a line at value.
            m.to = chart_number_of_text(text);
        },
        PropertyType::Expression));
    p.push_back(entry_property<ChartMark, std::string>(n + "range", l + "范围文字", PropertyType::Template, i,
                                                       mark_list, [](auto& m) -> auto& { return m.range; }));
    p.push_back(entry_property<ChartMark, std::string>(n + "label", l + "说明", PropertyType::Template, i, mark_list,
                                                       [](auto& m) -> auto& { return m.label; }));
    p.push_back(entry_property<ChartMark, Color>(n + "color", l + "颜色", PropertyType::Colour, i, mark_list,
                                                 [](auto& m) -> auto& { return m.color; }, check_colour));
    p.back().allow_none = true;
    // The check and the max share the 0 to 1000 range. max and step are set on the descriptor
    // afterwards because entry_property does not set them.
    ObjectProperty width = entry_property<ChartMark, double>(
        n + "width", l + "线宽", PropertyType::Number, i, mark_list, [](auto& m) -> auto& { return m.width; },
        std::function<void(const std::string&, const double&)>(
            [](const std::string& name, const double& v) { check_property_range(name, v, 0, 1000); }));
    width.max = 1000;
    width.step = 0.5;
    p.push_back(std::move(width));
    p.push_back(entry_property<ChartMark, bool>(n + "dashed", l + "虚线", PropertyType::Bool, i, mark_list,
                                                [](auto& m) -> auto& { return m.dashed; }));
}

// An axis end: fixed or from the values, as a switch and a number.
template <class Access>
void add_axis_properties(std::vector<ObjectProperty>& p, const std::string& name, const std::string& label,
                         Access access) {
    // Two descriptors for one optional end: name_fixed switches it between auto (empty) and fixed,
    // and name edits the number. Switching on an auto end stores 0, while switching on a fixed end
    // keeps its number. Setting the number fixes the end without the switch: with value_min on
    // auto, setting value_min to 5 makes value_min_fixed read true. The number reads 0 while the
    // end is auto.
    ObjectProperty fixed;
    fixed.name = name + "_fixed";
    fixed.label = label + "固定";
    fixed.type = PropertyType::Bool;
    fixed.get = [=](const TemplateObject& o) -> PropertyValue { return access(chart_of(o)).has_value(); };
    // The name is captured by value because fixed is moved into the list below.
    fixed.set = [=, n = fixed.name](TemplateObject& o, const PropertyValue& v) {
        auto& end = access(chart_of(o));
        if (!property_as<bool>(v, n))
            end.reset();
        else if (!end)
            end = 0.0;
    };
    p.push_back(std::move(fixed));
    ObjectProperty value;
    value.name = name;
    value.label = label;
    value.type = PropertyType::Number;
    value.min = -kAxisLimit;
    value.max = kAxisLimit;
    value.step = 1;
    value.get = [=](const TemplateObject& o) -> PropertyValue { return access(chart_of(o)).value_or(0.0); };
    value.set = [=](TemplateObject& o, const PropertyValue& v) {
        const double d = property_as<double>(v, name);
        check_property_range(name, d, -kAxisLimit, kAxisLimit);
        access(chart_of(o)) = d;
    };
    p.push_back(std::move(value));
}

// 0 stands for auto on the panel: an auto step reads as 0, setting 0 clears it, and any positive
// number fixes it. A negative number fails the range check before anything changes.
ObjectProperty step_property() {
    ObjectProperty p;
    p.name = "value_step";
    p.label = "刻度间隔 (0: 自动)";
    p.type = PropertyType::Number;
    p.min = 0;
    p.max = kAxisLimit;
    p.step = 0.1;
    p.get = [](const TemplateObject& o) -> PropertyValue { return chart_of(o).value_step.value_or(0.0); };
    p.set = [n = p.name](TemplateObject& o, const PropertyValue& v) {
        const double d = property_as<double>(v, n);
        check_property_range(n, d, 0, kAxisLimit);
        auto& step = chart_of(o).value_step;
        if (d > 0)
            step = d;
        else
            step.reset();
    };
    return p;
}

// The descriptors in panel order. First come the common ones, then the chart's own keys. Then
// series.count with the four series' rows, and marks.count with the two marks' rows.
std::vector<ObjectProperty> chart_properties() {
    using C = ChartObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(choice_property<C>("type", "图表类型", kChartTypes, {"柱形图", "折线图", "面积图", "散点图", "饼图"},
                                   [](auto& c) -> auto& { return c.chart.type; }));
    p.push_back(bool_property<C>("horizontal", "横向条形", [](auto& c) -> auto& { return c.chart.horizontal; }));
    p.push_back(bool_property<C>("stacked", "堆叠", [](auto& c) -> auto& { return c.chart.stacked; }));
    p.push_back(text_property<C>("title", "标题", [](auto& c) -> auto& { return c.chart.title; },
                                 PropertyType::Template));
    add_font_properties<C>(p, "title_font", [](auto& c) -> auto& { return c.chart.title_font; });
    add_font_properties<C>(p, "font", [](auto& c) -> auto& { return c.chart.font; });
    p.push_back(choice_property<C>("legend", "图例", kChartLegends, {"下方", "上方", "右侧", "无"},
                                   [](auto& c) -> auto& { return c.chart.legend; }));
    p.push_back(text_property<C>("category_title", "分类轴标题", [](auto& c) -> auto& { return c.chart.category_title; }));
    p.push_back(text_property<C>("value_title", "数值轴标题", [](auto& c) -> auto& { return c.chart.value_title; }));
    p.push_back(text_property<C>("number_format", "数字格式", [](auto& c) -> auto& { return c.chart.number_format; }));
    p.push_back(choice_property<C>("category_labels", "分类标签", kChartCategoryLabels, {"自动", "水平", "斜放", "竖排"},
                                   [](auto& c) -> auto& { return c.chart.category_labels; }));
    p.push_back(choice_property<C>("value_labels", "数值标签", kChartValueLabels, {"无", "数值", "百分比"},
                                   [](auto& c) -> auto& { return c.chart.value_labels; }));
    // These lambdas take the Chart, not the ChartObject as the ones above do, because
    // add_axis_properties applies them to chart_of(o).
    add_axis_properties(p, "value_min", "数值轴最小值", [](auto& c) -> auto& { return c.value_min; });
    add_axis_properties(p, "value_max", "数值轴最大值", [](auto& c) -> auto& { return c.value_max; });
    p.push_back(step_property());
    p.push_back(bool_property<C>("grid", "网格线", [](auto& c) -> auto& { return c.chart.grid; }));
    p.push_back(number_property<C>("line_width", "线宽", 0, 1000, 0.5, [](auto& c) -> auto& { return c.chart.line_width; }));
    p.push_back(bool_property<C>("markers", "折线标记点", [](auto& c) -> auto& { return c.chart.markers; }));
    p.push_back(
        number_property<C>("marker_size", "标记点大小", 0, 1000, 0.5, [](auto& c) -> auto& { return c.chart.marker_size; }));
    auto fill = colour_property<C>("fill", "背景颜色", true, [](auto& c) -> auto& { return c.chart.fill; });
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    add_frame_properties<C>(p, "frame", [](auto& c) -> auto& { return c.chart.frame; });
    p.push_back(count_property("series.count", "系列个数", series_list));
    for (std::size_t i = 0; i < kPanelSeries; ++i) add_series_properties(p, i);
    p.push_back(count_property("marks.count", "标记个数", mark_list));
    for (std::size_t i = 0; i < kPanelMarks; ++i) add_mark_properties(p, i);
    return p;
}

}  // namespace

// Defined in chart_docs.cpp, in this namespace outside the anonymous one.
const char* chart_schema();
const char* chart_documentation();

// Built once, on the first call, by a lambda initialising a function-local static; C++ runs that
// initialisation once even with concurrent callers, and every call returns the same object.
const ObjectKind& chart_kind() {
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(ChartObject::kKind);
        k.label = "图表";
        k.make = [] { return std::make_unique<ChartObject>(); };
        // The tool seeds a new chart with a title and one series of four fixed values labelled A
        // to D, so the designer has something to draw before any data exists.
        k.tools = {{"chart", "图表", "Chart", 80, 50, [](TemplateObject& o) {
                        Chart& c = o.as<ChartObject>().chart;
                        c.title = "图表";
                        ChartSeries s;
                        s.title = "系列1";
                        // An empty expression makes each point a fixed number, which number_text
                        // shows as the number.
                        for (double v : {3.0, 5.0, 2.0, 6.0}) s.values.push_back({v, ""});
                        s.labels = {"A", "B", "C", "D"};
                        c.series = {s};
                    }}};
        k.properties = chart_properties();
        k.min_size = 5;
        k.schema = chart_schema();
        k.documentation = chart_documentation();
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
