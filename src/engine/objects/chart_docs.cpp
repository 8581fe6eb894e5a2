// The chart kind's schema fragment and its section of the format page.
namespace tarvex::engine {

// Returns the chart kind's JSON Schema fragment as a raw string literal. A string literal has
// static storage duration, so the returned pointer stays valid for the whole run, and a caller
// such as chart_kind() may keep it.
const char* chart_schema() {
    // The axis keys take either the text "auto" or a number, and value_step must be above 0. So a
    // step of 0 is not valid in a template, even though the panel's value_step property shows auto
    // as 0. Series and marks are each capped at 64 entries, the same limit kMostListed puts on the
    // panel's counts. A series' if/then makes value_field required and non-empty only when dataset
    // is present with at least one character: {"dataset": ""} passes without value_field, and
    // {"dataset": "db_detail"} does not. Series and marks reject any key not listed, through
    // additionalProperties false.
    return R"json({
  "properties": {
    "type": {"enum": ["bar", "line", "area", "point", "pie"]},
    "horizontal": {"type": "boolean"},
    "stacked": {"type": "boolean"},
    "title": {"type": "string"},
    "title_font": {"$ref": "#/$defs/font"},
    "font": {"$ref": "#/$defs/font"},
    "legend": {"enum": ["bottom", "top", "right", "none"]},
    "category_title": {"type": "string"},
    "value_title": {"type": "string"},
    "number_format": {"type": "string"},
    "category_labels": {"enum": ["auto", "horizontal", "slanted", "vertical"]},
    "value_labels": {"enum": ["none", "value", "percent"]},
    "value_min": {"oneOf": [{"const": "auto"}, {"type": "number"}]},
    "value_max": {"oneOf": [{"const": "auto"}, {"type": "number"}]},
    "value_step": {"oneOf": [{"const": "auto"}, {"type": "number", "exclusiveMinimum": 0}]},
    "grid": {"type": "boolean"},
    "line_width": {"$ref": "#/$defs/points"},
    "markers": {"type": "boolean"},
    "marker_size": {"$ref": "#/$defs/points"},
    "fill": {"$ref": "#/$defs/colour"},
    "frame": {"$ref": "#/$defs/frame"},
    "series": {"type": "array", "maxItems": 64, "items": {"$ref": "#/$defs/chart_series"}},
    "marks": {"type": "array", "maxItems": 64, "items": {"$ref": "#/$defs/chart_mark"}}
  },
  "$defs": {
    "chart_number": {
      "description": "a number, or an expression (a text) whose value is the number",
      "oneOf": [{"type": "number"}, {"$ref": "#/$defs/expression"}]
    },
    "chart_series": {
      "type": "object",
      "properties": {
        "title": {"type": "string"},
        "color": {"$ref": "#/$defs/colour"},
        "values": {"type": "array", "maxItems": 10000, "items": {"$ref": "#/$defs/chart_number"}},
        "labels": {"type": "array", "maxItems": 10000, "items": {"type": "string"}},
        "dataset": {"type": "string"},
        "value_field": {"type": "string"},
        "label_field": {"type": "string"}
      },
      "additionalProperties": false,
      "if": {"properties": {"dataset": {"minLength": 1}}, "required": ["dataset"]},
      "then": {"required": ["value_field"], "properties": {"value_field": {"minLength": 1}}}
    },
    "chart_mark": {
      "type": "object",
      "properties": {
        "value": {"$ref": "#/$defs/chart_number"},
        "to": {"oneOf": [{"$ref": "#/$defs/chart_number"}, {"type": "null"}]},
        "range": {"type": "string"},
        "label": {"type": "string"},
        "color": {"$ref": "#/$defs/colour"},
        "width": {"$ref": "#/$defs/points"},
        "dashed": {"type": "boolean"}
      },
      "additionalProperties": false
    }
  }
})json";
}

// Returns the kind's section of the format page as Markdown in a raw string literal, static like
// chart_schema(). Nothing derives this text from the code, so its statements are kept in step by
// hand. The four series and two marks the panel edits are kPanelSeries and kPanelMarks, and the
// limit of 64 is kMostListed and the schema's maxItems. The title's two fifths is the 0.4 in
// Layouter::title(). A mark's width of 1 and its dashes are what Layouter::marks() uses when a
// data mark has no template mark at its position.
const char* chart_documentation() {
    // Each table row must stay on one line for the Markdown to read as a table. The sequence that
    // closes the raw literal must never appear inside the text. The example at the end uses only
    // keys the schema lists, so a key renamed there needs renaming here too.
    return R"md(### chart

Line, bar, area, point and pie charts of fixed numbers or of a dataset's
rows. A chart is drawn as lines, shapes and texts (texts stay texts in a
PDF); it does not stretch.

| key | type | default | meaning |
|---|---|---|---|
| `type` | `"bar"`, `"line"`, `"area"`, `"point"`, `"pie"` | `"bar"` | a pie draws the first series that has a value above 0, a slice per point (values below 0 have none; the log says how many) |
| `horizontal` | true/false | `false` | bars: the labels down the left, the values across |
| `stacked` | true/false | `false` | bars and areas: the series on top of each other instead of side by side |
| `title` | text | `""` | above the chart, with expressions in square brackets |
| `title_font` | font | 宋体 10 pt bold | |
| `font` | font | 宋体 8 pt | tick labels, labels, legend, axis titles and value labels |
| `legend` | `"bottom"`, `"top"`, `"right"`, `"none"` | `"bottom"` | the series' titles (a pie: the slices' labels) with their colours |
| `category_title`, `value_title` | text | `""` | the titles of the label axis and of the value axis, with expressions |
| `number_format` | text | `""` | tick labels and value labels as `FormatFloat` writes them (`"0.0"`, `"#,##0"`); empty: as many decimals as the step between ticks needs, value labels as the values read |
| `category_labels` | `"auto"`, `"horizontal"`, `"slanted"`, `"vertical"` | `"auto"` | how the labels stand: `auto` across when they fit, else turned upright, else every second (third, ...) upright; an upright or slanted label takes at most two fifths of the chart's height, a longer one losing its start |
| `value_labels` | `"none"`, `"value"`, `"percent"` | `"none"` | each point's value at its bar, point or slice; `percent`: a slice's share of the pie |
| `value_min`, `value_max` | number or `"auto"` | `"auto"` | the value axis' ends; `auto`: from the values and the marks (bars and areas from 0), rounded out to a tick |
| `value_step` | number above 0 or `"auto"` | `"auto"` | the distance between ticks; `auto`: 1, 2 or 5 times a power of ten, as many ticks as the axis has room for |
| `grid` | true/false | `true` | lines across the plot at the ticks |
| `line_width` | points | `1.5` | the lines of line charts |
| `markers` | true/false | `true` | line charts: a marker at each point |
| `marker_size` | points | `5` | the markers' size (point charts always draw them) |
| `fill` | colour | `"none"` | the chart box's background |
| `frame` | frame | no sides | around the chart box |
| `series` | list of series | `[]` | see below |
| `marks` | list of marks | `[]` | lines or bands across the value axis, see below |

A **series** is one line, one set of bars or one pie:

| key | type | default | meaning |
|---|---|---|---|
| `title` | text | `""` | its legend text, with expressions |
| `color` | colour | `"none"` | `none`: the palette's colour of the series' place |
| `values` | list of numbers and expressions | `[]` | fixed values; a text is an expression (`"血红蛋白值"`, `"db_pat.\"年龄\" / 10"`) whose value is the point's value |
| `labels` | list of texts | `[]` | the label of each value, with expressions; a value without one is labelled by its number from 1 |
| `dataset` | text | `""` | not empty: one point per row of this report dataset, in order, and `values` and `labels` are not used |
| `value_field` | text, *required with* `dataset` | `""` | the field holding each row's value: its stored value (a number stays a number) |
| `label_field` | text | `""` | the field labelling each row; empty: the row's number from 1 |

Values that are numbers, or texts that read as one (`" 5.92 "`), are drawn.
Empty values (null, blank texts: the `数值结果` of a text result) and
texts that are no number (`"阴性"`, `"<0.1"`) are skipped as points; the
report's log names the chart and says how many of each, with the first few
texts. Points of several series share a label's place when their labels
are the same. A chart without any value to draw prints its frame, its title
and an empty plot, never an error; a series' dataset that takes no part in
the report draws no points and the log says so.

A **mark** is a line at one value or a band between two, drawn behind the
series (a reference range behind a result trend):

| key | type | default | meaning |
|---|---|---|---|
| `value` | number or expression | `0` | the line's value, or the band's lower end |
| `to` | number, expression or null | `null` | set: a band from `value` to `to` |
| `range` | text | `""` | not empty: both ends of a band from a range text, with expressions (`"[db_detail.\"参考范围\"]"` reading `3.5-9.5`, `3.5~9.5`, `3.5～9.5`, `-2.0--0.5`); used instead of `value` and `to`; a range text that is no range draws no band and the log says so |
| `label` | text | `""` | printed at the mark's right end, with expressions |
| `color` | colour | `"none"` | a line's colour or a band's fill; `none`: dark red for a line, pale green for a band |
| `width` | points | `1` | a line's width |
| `dashed` | true/false | `true` | a line's dashes |

In the designer, the property panel edits the first four series and the
first two marks (a series' values and labels as one text each, separated by
`;`; a number there is a number, anything else an expression) and the number
of series and marks; a template may hold up to 64 of each. The designer
draws fixed numbers as they print; series of datasets and expressions have
no values before the report runs.

Example: the numeric results of a laboratory report (`db_detail`, one bar
per result), with a fixed line at 10 and the first result's reference range
as a band:

```json
{"kind": "chart", "name": "Chart1", "x": 10, "y": 5, "w": 120, "h": 70,
 "type": "bar", "title": "[db_pat.\"姓名\"] 的结果", "value_title": "数值结果",
 "number_format": "0.0",
 "series": [{"title": "本次", "color": "#1F77B4", "dataset": "db_detail",
             "value_field": "数值结果", "label_field": "名称"}],
 "marks": [{"value": 10, "label": "10"},
           {"range": "[db_detail.\"参考范围\"]", "label": "参考范围"}]}
```
)md";
}

}  // namespace tarvex::engine
