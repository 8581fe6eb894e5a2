#pragma once
// Charts: what a template's chart holds, the values read for it, and its
// layout into display items. The layout is pure: the chart, the values
// already read for each series and a box in, display items out, text sizes
// from a TextMeasurer. Reading the values (fixed numbers, expressions, the
// rows of a dataset) belongs to the chart object, which hands the layout a
// ChartData.
#include <optional>
#include <string>
#include <vector>

#include "data/value.h"
#include "engine/display_list.h"
#include "engine/text_measure.h"

namespace tarvex::engine {

enum class ChartType {
    Line,   //!< the points of a series joined, left to right
    Bar,    //!< a bar per point from zero; grouped side by side or stacked
    Area,   //!< the region between zero (or the series below) and the line
    Point,  //!< markers only
    Pie,    //!< the first series with a positive value: a slice per point
};
enum class ChartLegend { None, Top, Right, Bottom };
//! How the labels of the category axis are set.
enum class ChartCategoryLabels {
    Auto,        //!< across when they fit, else turned upright, else every k-th upright
    Horizontal,  //!< across; every k-th when they do not fit
    Slanted,     //!< turned 45 degrees
    Vertical,    //!< turned upright, reading upwards
};
enum class ChartValueLabels {
    None,
    Value,    //!< each point's value, in the number format
    Percent,  //!< pie: each slice's share of the whole; other charts: the value
};

//! A number a template gives: a literal, or an expression whose value is the
//! number (a report variable, a field of a dataset's current row, arithmetic).
struct ChartNumber {
    double number = 0;
    std::string expression;  //!< not empty: its value instead of `number`
    bool operator==(const ChartNumber&) const = default;
};

//! One series: fixed numbers with their labels, or one point per row of a
//! report dataset.
struct ChartSeries {
    std::string title;       //!< legend text, with [expressions]
    Color color = kNoColor;  //!< kNoColor: the palette's colour of the series' place
    std::vector<ChartNumber> values;
    //! Label of point k, with [expressions]; a point without one is labelled
    //! by its number from 1.
    std::vector<std::string> labels;
    //! Not empty: the series is bound to this dataset, one point per row, the
    //! value from `value_field`, the label from `label_field` (empty: the
    //! row's number from 1); `values` and `labels` are not used.
    std::string dataset;
    std::string value_field;
    std::string label_field;
    bool operator==(const ChartSeries&) const = default;
};

//! A mark across the value axis: a line at one value, or a band between two
//! (a reference range behind a result trend).
struct ChartMark {
    ChartNumber value;
    //! Set: a band from `value` to `to`.
    std::optional<ChartNumber> to;
    //! Not empty: a text expression like "3.5-9.5" (a result's reference
    //! range) giving both ends of a band; used instead of `value` and `to`.
    std::string range;
    std::string label;  //!< printed at the mark's right end, with [expressions]
    //! A line's colour or a band's fill; kNoColor: dark red for a line, pale
    //! green for a band.
    Color color = kNoColor;
    double width = 1;    //!< a line's width in points
    bool dashed = true;  //!< a line's dashes
    bool operator==(const ChartMark&) const = default;
};

struct Chart {
    ChartType type = ChartType::Bar;
    bool horizontal = false;  //!< bars: categories down the left, values across
    bool stacked = false;     //!< bars and areas: series on top of each other
    std::string title;        //!< with [expressions]
    Font title_font{"宋体", 10, true};
    Font font{"宋体", 8};  //!< tick labels, legend, axis titles, value labels
    ChartLegend legend = ChartLegend::Bottom;
    std::string category_title;  //!< the axis of the labels, with [expressions]
    std::string value_title;     //!< the axis of the values, with [expressions]
    //! Tick labels and value labels, as FormatFloat takes it ("0.0",
    //! "#,##0"); empty: as many decimals as the ticks' step needs, and value
    //! labels as the values read.
    std::string number_format;
    ChartCategoryLabels category_labels = ChartCategoryLabels::Auto;
    ChartValueLabels value_labels = ChartValueLabels::None;
    //! The value axis: each end fixed or, when absent, from the values
    //! (marks and, for bars and areas, zero included) rounded out to a tick.
    std::optional<double> value_min, value_max;
    //! Fixed distance between ticks; absent: steps of 1, 2 or 5 times a
    //! power of ten, as many as the axis has room for.
    std::optional<double> value_step;
    bool grid = true;         //!< lines across the plot at the ticks
    double line_width = 1.5;  //!< line charts, points
    bool markers = true;      //!< line charts: a marker at each point
    double marker_size = 5;   //!< points across
    Color fill = kNoColor;    //!< the chart box's background
    Frame frame;              //!< around the chart box
    std::vector<ChartSeries> series;
    std::vector<ChartMark> marks;
    bool operator==(const Chart&) const;
};

// --- values as read -----------------------------------------------------------

struct ChartPoint {
    std::string label;
    double value = 0;
};

struct ChartSeriesData {
    std::string title;
    std::vector<ChartPoint> points;
};

struct ChartMarkData {
    double from = 0, to = 0;  //!< a line: to == from
    bool band = false;
    std::string label;
};

//! What the layout draws: the chart's texts and values as read.
struct ChartData {
    std::string title, category_title, value_title;
    //! One per series of the chart, in its order.
    std::vector<ChartSeriesData> series;
    //! The marks whose ends read as numbers.
    std::vector<ChartMarkData> marks;
    //! Values that are texts ("阴性", "<0.1") and not drawn, and the first
    //! few of them.
    int skipped = 0;
    std::vector<std::string> skipped_examples;
    //! Values that are empty (null, blank text: a text result's numeric
    //! field) and not drawn.
    int empty = 0;

    //! Adds a value read for `series` (a field's stored value, an
    //! expression's value): a number, or a text that reads as one
    //! (" 5.92 "), becomes a point; null and blank texts are counted in
    //! `empty`; any other value (and a number beyond 1e300) in `skipped`.
    void add(std::size_t series, std::string label, const data::Value& value);
    //! The log line for the values not drawn; empty when every one was.
    std::string skipped_note() const;
};

//! The number a value reads as for a chart; nullopt for null, texts that are
//! no number, and numbers that are not finite or beyond 1e300.
std::optional<double> chart_value(const data::Value& value);

//! Both ends of a range text: "3.5-9.5", "3.5~9.5", "3.5 - 9.5",
//! "-2.0--0.5", "3.5～9.5", "3.5—9.5". nullopt for anything else.
std::optional<std::pair<double, double>> chart_range(std::string_view text);

// --- the value axis -----------------------------------------------------------

struct ChartTicks {
    double lo = 0, hi = 1;  //!< the axis' ends
    double step = 1;
    std::vector<double> values;  //!< the ticks, lo to hi
    int decimals = 0;            //!< what the step needs
};

//! Ticks for values from `min` to `max` on an axis with room for about
//! `target` ticks: steps of 1, 2 or 5 times a power of ten, ends rounded out
//! to a tick. Fixed ends and step of `chart` win over the values.
ChartTicks chart_ticks(double min, double max, int target, const Chart& chart);

// --- layout --------------------------------------------------------------------

//! Where the layout put the value axis, for callers that draw on the chart.
struct ChartGeometry {
    Rect plot;          //!< the plot area (a pie's square)
    ChartTicks ticks;   //!< the value axis (pie: none)
    bool empty = true;  //!< no value was drawn: the frame and title only
    //! Pie values below zero, which have no slice.
    int left_out = 0;
};

//! The colour of series (or pie slice) `index` when the chart gives none.
Color chart_palette(std::size_t index);

//! The chart in `box` (points on the page): its box's fill and frame, title,
//! legend, axes with ticks and titles, marks and the series. Without values
//! (or none a pie can draw) the title and an empty plot frame only.
ChartGeometry layout_chart(const Chart& chart, const ChartData& data, const Rect& box, TextMeasurer& measurer,
                           std::vector<Item>& out);

}  // namespace tarvex::engine
