/*
 * Defines the cross-tab object: its template keys, designer properties, schema and documentation,
 * and how it prints. print fills a shared CrossGrid with sizes, fonts and colours. It then either
 * has captions_grid describe the fields (in the designer or without a dataset) or reads every
 * dataset row into a CrossTable, keyed by the row and column field values and their display texts.
 * After the table is ordered and any left-out texts or overflow are noted in the log, table_grid
 * turns its keys and accumulators into header labels, total flags and cell texts for
 * crosstab_print. In both grids the label lists, total flags and cell rows stay as long as the
 * columns and rows they describe.
 */
#include "engine/objects/crosstab.h"

#include <algorithm>
#include <iterator>

#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

const Word<CrossAggregate> kAggregates[] = {
    {CrossAggregate::Sum, "sum"},         {CrossAggregate::Count, "count"},     {CrossAggregate::Average, "average"},
    {CrossAggregate::Minimum, "minimum"}, {CrossAggregate::Maximum, "maximum"}, {CrossAggregate::First, "first"},
};
// Indexed by the enum's numeric value in captions_grid and paired with kAggregates in the
// aggregate choice, so it must list the same aggregates in the same order.
const char* const kAggregateLabels[] = {"求和", "计数", "平均值", "最小值", "最大值", "第一个"};
const Word<CrossOrder> kOrders[] = {{CrossOrder::Appearance, "appearance"}, {CrossOrder::Sorted, "sorted"}};

// An absent key leaves the list as it was; a present one replaces it entirely, and any entry that
// is not a non-empty string fails the template at that key.
void read_fields(const FieldReader& in, const char* key, std::vector<std::string>& out) {
    const nlohmann::json* list = in.array(key);
    if (!list) return;
    out.clear();
    for (const auto& f : *list) {
        if (!f.is_string() || f.get<std::string>().empty())
            fail_template(in.at(key), "a list of field names is expected");
        out.push_back(f.get<std::string>());
    }
}

// Reads into a copy, so the member takes the value only when it is above 0; 0 or below is reported
// at the key's place.
void read_size(const FieldReader& in, const char* key, double& out) {
    double v = out;
    in.length(key, v);
    if (v <= 0) fail_template(in.at(key), "more than 0 is expected");
    out = v;
}

// A field's display text on the current row, as a text object shows it.
std::string display_text(DrawContext& context, const std::string& dataset, const std::string& field,
                         const data::Value& stored) {
    // A field name holding a quote cannot be written inside the quoted expression, so the stored
    // value's text is used.
    if (field.find('"') != std::string::npos) return stored.to_text();
    // Example: dataset db_detail and field 名称 evaluate db_detail."名称", giving the text a text
    // object would show; when no value comes back, the stored value's text is used.
    const auto shown = context.value(dataset + ".\"" + field + "\"");
    return shown ? shown->to_text() : stored.to_text();
}

// Count and First take any value, so only the other aggregates leave out texts and need the log
// note.
bool numeric(CrossAggregate a) { return a != CrossAggregate::Count && a != CrossAggregate::First; }

// Pads with empty labels up to n and never shortens; header slots without a field stay blank.
std::vector<std::string> padded(std::vector<std::string> labels, std::size_t n) {
    labels.resize(std::max(labels.size(), n));
    return labels;
}

}  // namespace

const ObjectKind& CrosstabObject::kind() const { return crosstab_kind(); }

void CrosstabObject::read(const FieldReader& in) {
    in.text("dataset", dataset);
    read_fields(in, "rows", row_fields);
    read_fields(in, "columns", column_fields);
    in.text("value", value_field);
    in.word("aggregate", kAggregates, aggregate, "aggregate");
    in.word("order", kOrders, order, "order");
    in.flag("row_totals", row_totals);
    in.flag("column_totals", column_totals);
    in.text("total_label", total_label);
    in.text("empty_text", empty_text);
    in.text("number_format", number_format);
    in.text("header_format", header_format);
    header_font = in.font("header_font", header_font);
    font = in.font("font", font);
    in.color("header_fill", header_fill);
    in.color("fill", fill);
    in.word("header_halign", kHAlignWords, header_halign, "alignment");
    in.word("halign", kHAlignWords, halign, "alignment");
    read_size(in, "row_height", row_height);
    read_size(in, "header_width", header_width);
    read_size(in, "column_width", column_width);
    in.points("line_width", line_width);
    in.color("line_color", line_color);
}

void CrosstabObject::write(FieldWriter& out) const {
    out.text("dataset", dataset);
    out["rows"] = row_fields;
    out["columns"] = column_fields;
    out.text("value", value_field);
    out.word("aggregate", word_of(kAggregates, aggregate));
    out.word("order", word_of(kOrders, order));
    out.flag("row_totals", row_totals);
    out.flag("column_totals", column_totals);
    out.text("total_label", total_label);
    out.text("empty_text", empty_text);
    out.text("number_format", number_format);
    out.text("header_format", header_format);
    out.font("header_font", header_font);
    out.font("font", font);
    out.color("header_fill", header_fill);
    out.color("fill", fill);
    out.word("header_halign", word_of(kHAlignWords, header_halign));
    out.word("halign", word_of(kHAlignWords, halign));
    out.number("row_height", row_height);
    out.number("header_width", header_width);
    out.number("column_width", column_width);
    out.number("line_width", line_width);
    out.color("line_color", line_color);
}

namespace {

// The grid of a cross-tab with nothing to read (the designer, no dataset
// named): one row and one column naming their fields, the cell how it
// aggregates which field, and the totals.
void captions_grid(const CrosstabObject& x, CrossGrid& g) {
    auto bracketed = [](const std::vector<std::string>& fields) {
        std::vector<std::string> out;
        for (const auto& f : fields) out.push_back("[" + f + "]");
        return out;
    };
    // The caption grid has one data column and one data row, each labelled with its fields in
    // brackets and padded to the header row and column counts.
    g.column_labels.push_back(padded(bracketed(x.column_fields), g.header_rows));
    g.total_column.push_back(false);
    g.row_labels.push_back(padded(bracketed(x.row_fields), g.header_columns));
    g.total_row.push_back(false);
    // Example: sum over 数值结果 reads 求和([数值结果]); without a value field the cell shows only the
    // aggregate's label.
    std::string cell = kAggregateLabels[static_cast<int>(x.aggregate)];
    if (!x.value_field.empty()) cell += "([" + x.value_field + "])";
    g.cells.push_back({cell});
    if (x.row_totals) {
        g.column_labels.push_back({x.total_label});
        g.total_column.push_back(true);
        // A total column adds its header, its flag and an empty cell to the single data row,
        // keeping that row as wide as the labels.
        g.cells.back().emplace_back();
    }
    if (x.column_totals) {
        g.row_labels.push_back({x.total_label});
        g.total_row.push_back(true);
        // The total row comes last, sized to all column labels, including any total column.
        g.cells.emplace_back(g.column_labels.size());
    }
}

void table_grid(const CrosstabObject& x, const CrossTable& table, CrossGrid& g) {
    const CrossFormat format{x.aggregate, x.number_format, x.empty_text};
    // Each key value becomes a header text through cross_header_text with header_format; a key
    // with no fields gives no texts and is padded to one blank label.
    auto labels = [&](const CrossKey& key, std::size_t n) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < key.values.size(); ++i)
            out.push_back(cross_header_text(key.values[i], key.labels[i], x.header_format));
        return padded(std::move(out), n);
    };
    for (const auto& column : table.columns()) g.column_labels.push_back(labels(column, g.header_rows));
    // Flags run parallel to the labels: false for data columns here, true for the total column
    // appended below.
    g.total_column.assign(g.column_labels.size(), false);
    for (const auto& row : table.rows()) g.row_labels.push_back(labels(row, g.header_columns));
    g.total_row.assign(g.row_labels.size(), false);
    for (std::size_t r = 0; r < table.rows().size(); ++r) {
        auto& cells = g.cells.emplace_back();
        for (std::size_t c = 0; c < table.columns().size(); ++c) {
            const CrossAccumulator* acc = table.cell(r, c);
            // A combination that no row fell into has no accumulator and shows empty_text.
            cells.push_back(acc ? cross_cell_text(*acc, format) : x.empty_text);
        }
        // The row total follows the data cells, matching the total column label pushed after the
        // data columns.
        if (x.row_totals) cells.push_back(cross_cell_text(table.row_total(r), format));
    }
    if (x.row_totals) {
        g.column_labels.push_back({x.total_label});
        g.total_column.push_back(true);
    }
    if (x.column_totals) {
        g.row_labels.push_back({x.total_label});
        g.total_row.push_back(true);
        auto& cells = g.cells.emplace_back();
        for (std::size_t c = 0; c < table.columns().size(); ++c)
            cells.push_back(cross_cell_text(table.column_total(c), format));
        // The grand total cell appears only where the total row meets the total column.
        if (x.row_totals) cells.push_back(cross_cell_text(table.grand_total(), format));
    }
}

}  // namespace

std::unique_ptr<ObjectPrint> CrosstabObject::print(const TemplateObject&, DrawContext& context) const {
    auto grid = std::make_shared<CrossGrid>();
    CrossGrid& g = *grid;
    // At least one header column and one header row even with no fields, so the grid always has a
    // corner cell and a header line.
    g.header_columns = std::max<std::size_t>(1, row_fields.size());
    g.header_rows = std::max<std::size_t>(1, column_fields.size());
    g.captions = padded(row_fields, g.header_columns);
    g.header_font = header_font;
    g.font = font;
    g.header_fill = header_fill;
    g.fill = fill;
    g.header_halign = header_halign;
    g.halign = halign;
    // Sizes are kept in mm on the object and converted to points for the grid.
    g.row_height = row_height * kPointsPerMm;
    g.header_width = header_width * kPointsPerMm;
    g.column_width = column_width * kPointsPerMm;
    g.line_width = line_width;
    g.line_color = line_color;
    // The designer, or a cross-tab without a dataset, shows captions instead of reading rows.
    if (context.designing() || dataset.empty()) {
        captions_grid(*this, g);
        return crosstab_print(std::move(grid));
    }
    // The table is told whether value_field is empty, the documented case in which rows are
    // counted.
    CrossTable table(value_field.empty());
    auto key = [&](const std::vector<std::string>& fields) {
        CrossKey k;
        for (const auto& f : fields) {
            // A field with no value on the row is keyed as a null Value, so values and labels stay
            // as long as the field list.
            data::Value v = context.field_value(dataset, f).value_or(data::Value());
            k.labels.push_back(display_text(context, dataset, f, v));
            k.values.push_back(std::move(v));
        }
        return k;
    };
    // Each row's keys and value are read while that row is current; the callback returns true
    // after every row.
    context.for_each_row(dataset, [&] {
        CrossKey row = key(row_fields), column = key(column_fields);
        std::optional<data::Value> value;
        std::string shown;
        // Without a value field, the table receives nullopt and an empty display text.
        if (!value_field.empty()) {
            value = context.field_value(dataset, value_field).value_or(data::Value());
            shown = display_text(context, dataset, value_field, *value);
        }
        table.add(std::move(row), std::move(column), value, shown);
        return true;
    });
    // Ordering happens once, after every row is in, so a sorted order sees all keys.
    table.order(order);
    // Left-out texts are noted once per print, with their count and the first such text.
    if (numeric(aggregate) && table.texts() > 0)
        context.note(std::to_string(table.texts()) + " values of " + value_field + " are no numbers and are left out of the " +
                     word_of(kAggregates, aggregate) + " (the first: \"" + table.first_text() + "\")");
    // An overflowed grand total is noted once for the whole table.
    if (numeric(aggregate) && table.grand_total().overflow)
        context.note("a sum of " + value_field + " beyond 10^20 is left empty");
    table_grid(*this, table, g);
    return crosstab_print(std::move(grid));
}

// --- the kind -----------------------------------------------------------------

namespace {

const char* const kSchema = R"json({
  "properties": {
    "dataset": {"type": "string"},
    "rows": {"type": "array", "items": {"type": "string", "minLength": 1}},
    "columns": {"type": "array", "items": {"type": "string", "minLength": 1}},
    "value": {"type": "string"},
    "aggregate": {"enum": ["sum", "count", "average", "minimum", "maximum", "first"]},
    "order": {"enum": ["appearance", "sorted"]},
    "row_totals": {"type": "boolean"},
    "column_totals": {"type": "boolean"},
    "total_label": {"type": "string"},
    "empty_text": {"type": "string"},
    "number_format": {"type": "string"},
    "header_format": {"type": "string"},
    "header_font": {"$ref": "#/$defs/font"},
    "font": {"$ref": "#/$defs/font"},
    "header_fill": {"$ref": "#/$defs/colour"},
    "fill": {"$ref": "#/$defs/colour"},
    "header_halign": {"enum": ["left", "center", "right", "justify"]},
    "halign": {"enum": ["left", "center", "right", "justify"]},
    "row_height": {"$ref": "#/$defs/length", "exclusiveMinimum": 0},
    "header_width": {"$ref": "#/$defs/length", "exclusiveMinimum": 0},
    "column_width": {"$ref": "#/$defs/length", "exclusiveMinimum": 0},
    "line_width": {"$ref": "#/$defs/points"},
    "line_color": {"$ref": "#/$defs/colour"}
  }
})json";

const char* const kDocumentation = R"md(### crosstab

A table made from the rows of a report dataset: a row for each different
value (or combination of values) of the row fields, a column for each of the
column fields, and in each cell the aggregate of the value field over the
dataset's rows that fall there. It reads every row of its dataset when it
prints, wherever it stands (in a data band its dataset's band goes on where
it was); fields are named as in the data dictionary below (for example
`db_detail`'s 名称, 项目类别, 数值结果).

| key | type | default | meaning |
|---|---|---|---|
| `dataset` | text | `""` | the report dataset read, e.g. `db_detail`; empty: the table shows one row and column naming its fields and a cell saying how it aggregates (as the designer shows every cross-tab); a dataset that takes no part in the report or has no rows prints the headers and totals only |
| `rows` | list of texts | `[]` | the fields that make the rows, outermost first; each gets a row-header column |
| `columns` | list of texts | `[]` | the fields that make the columns, outermost first; each gets a header row, equal outer values merged across their columns |
| `value` | text | `""` | the field aggregated in the cells; empty: rows are counted |
| `aggregate` | `"sum"`, `"count"`, `"average"`, `"minimum"`, `"maximum"`, `"first"` | `"sum"` | count: values that are not empty; first: the first value that is not empty, as it prints |
| `order` | `"appearance"`, `"sorted"` | `"appearance"` | rows and columns as they first appear in the dataset (each field within the one before it), or sorted by their values (numbers by value, then texts; dates as they read) |
| `row_totals` | true/false | `true` | a column at the right with each row's total |
| `column_totals` | true/false | `true` | a row at the bottom with each column's total (and the grand total) |
| `total_label` | text | `"合计"` | the total row's and total column's header |
| `empty_text` | text | `""` | where no value falls |
| `number_format` | text | `""` | cells and totals through `FormatFloat` (`"0.00"`, `"#,##0.0"`); empty: the number as its decimal text reads |
| `header_format` | text | `""` | header values that are numbers through `FormatFloat` |
| `header_font`, `font` | font | 9 pt 宋体, bold for headers | headers (and total labels); cells |
| `header_fill`, `fill` | colour | `"none"` | backgrounds of headers and of cells |
| `header_halign`, `halign` | `"left"`, `"center"`, `"right"`, `"justify"` | `"center"`, `"right"` | alignment of headers and of cells |
| `row_height` | mm | `6` | every row |
| `header_width` | mm | `25` | each row-header column |
| `column_width` | mm | `20` | each value column and the total column |
| `line_width` | points | `0.5` | the lines between cells |
| `line_color` | colour | `0` (black) | `"none"`: no lines |

Numbers add up exactly as their decimal texts read (`0.1` and `0.2` make
`0.3`), averages round half away from zero, and a number format rounds as
the decimal text reads (`1.005` with `"0.00"` is `1.01`). A text that reads
as a number counts as one; other texts (`阴性`, `<0.1`) are left out of
sums, averages, minimums and maximums, and the report's log says how many
(once per printed cross-tab). A table wider than the object's box prints its
columns in sets that fit the box, each set on a page of its own with the row
headers repeated; a set longer than the page continues on the next with the
column headers repeated. The table is as tall as its rows (a taller box
leaves the rest empty), and each text stays on one line, cut at its cell's
border when it is wider.

```json
{"kind": "crosstab", "name": "results_by_item", "x": 0, "y": 2, "w": 180, "h": 30,
 "dataset": "db_detail", "rows": ["名称"], "columns": ["项目类别"], "value": "数值结果",
 "aggregate": "sum", "number_format": "0.00", "empty_text": "-", "header_fill": "#EEEEEE"}
```
)md";

// A field list is edited as one comma-separated text: the getter joins the fields with "," and the
// setter splits the text back into fields.
ObjectProperty fields_property(std::string name, std::string label,
                               std::vector<std::string> CrosstabObject::*member) {
    ObjectProperty p;
    p.name = std::move(name);
    p.label = std::move(label);
    p.type = PropertyType::Text;
    p.get = [member](const TemplateObject& o) -> PropertyValue {
        std::string joined;
        for (const auto& f : o.as<CrosstabObject>().*member) joined += (joined.empty() ? "" : ",") + f;
        return joined;
    };
    p.set = [member, n = p.name](TemplateObject& o, const PropertyValue& v) {
        std::string text = property_as<std::string>(v, n);
        // A Chinese keyboard types the full-width comma.
        for (std::size_t at; (at = text.find("，")) != std::string::npos;) text.replace(at, std::string("，").size(), ",");
        std::vector<std::string> fields;
        std::size_t from = 0;
        // Example: "名称， 项目类别,," gives 名称 and 项目类别: the full-width comma becomes ",", pieces are
        // trimmed of spaces and empty pieces dropped; from ends at size + 1 after the last piece,
        // where find gives npos. An empty text gives an empty list.
        while (from <= text.size()) {
            std::size_t to = std::min(text.find(',', from), text.size());
            std::string f = text.substr(from, to - from);
            f.erase(0, f.find_first_not_of(' '));
            // An all-space piece is already empty here, and npos + 1 wraps to 0, so the erase
            // leaves it empty and it is dropped.
            f.erase(f.find_last_not_of(' ') + 1);
            if (!f.empty()) fields.push_back(std::move(f));
            from = to + 1;
        }
        o.as<CrosstabObject>().*member = std::move(fields);
    };
    return p;
}

template <class Access>
ObjectProperty size_property(std::string name, std::string label, Access access) {
    // Row height and widths are offered from 1 to 1000 mm in steps of 0.5, while read_size accepts
    // any size above 0 from a template.
    return number_property<CrosstabObject>(std::move(name), std::move(label), 1, 1000, 0.5, access);
}

std::vector<ObjectProperty> crosstab_properties() {
    using X = CrosstabObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(text_property<X>("dataset", "数据集", [](auto& x) -> auto& { return x.dataset; }, PropertyType::Dataset));
    p.push_back(fields_property("rows", "行字段(逗号分隔)", &X::row_fields));
    p.push_back(fields_property("columns", "列字段(逗号分隔)", &X::column_fields));
    p.push_back(text_property<X>("value", "值字段", [](auto& x) -> auto& { return x.value_field; }));
    p.push_back(choice_property<X>("aggregate", "汇总方式", kAggregates,
                                   std::vector<std::string>(std::begin(kAggregateLabels), std::end(kAggregateLabels)),
                                   [](auto& x) -> auto& { return x.aggregate; }));
    p.push_back(choice_property<X>("order", "排列顺序", kOrders, {"出现顺序", "排序"},
                                   [](auto& x) -> auto& { return x.order; }));
    p.push_back(bool_property<X>("row_totals", "行合计", [](auto& x) -> auto& { return x.row_totals; }));
    p.push_back(bool_property<X>("column_totals", "列合计", [](auto& x) -> auto& { return x.column_totals; }));
    p.push_back(text_property<X>("total_label", "合计标题", [](auto& x) -> auto& { return x.total_label; }));
    p.push_back(text_property<X>("empty_text", "空单元格文字", [](auto& x) -> auto& { return x.empty_text; }));
    p.push_back(text_property<X>("number_format", "数值格式", [](auto& x) -> auto& { return x.number_format; }));
    p.push_back(text_property<X>("header_format", "标题数值格式", [](auto& x) -> auto& { return x.header_format; }));
    add_font_properties<X>(p, "header_font", [](auto& x) -> auto& { return x.header_font; });
    add_font_properties<X>(p, "font", [](auto& x) -> auto& { return x.font; });
    p.push_back(colour_property<X>("header_fill", "标题背景", true, [](auto& x) -> auto& { return x.header_fill; }));
    auto fill = colour_property<X>("fill", "单元格背景", true, [](auto& x) -> auto& { return x.fill; });
    // Gives the cell fill a second name, fillcolor, through host_name.
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    const std::vector<std::string> aligns = {"左对齐", "居中", "右对齐", "两端对齐"};
    p.push_back(choice_property<X>("header_halign", "标题对齐", kHAlignWords, aligns,
                                   [](auto& x) -> auto& { return x.header_halign; }));
    p.push_back(choice_property<X>("halign", "单元格对齐", kHAlignWords, aligns,
                                   [](auto& x) -> auto& { return x.halign; }));
    p.push_back(size_property("row_height", "行高(mm)", [](auto& x) -> auto& { return x.row_height; }));
    p.push_back(size_property("header_width", "行标题列宽(mm)", [](auto& x) -> auto& { return x.header_width; }));
    p.push_back(size_property("column_width", "列宽(mm)", [](auto& x) -> auto& { return x.column_width; }));
    p.push_back(number_property<X>("line_width", "线宽", 0, 1000, 0.1, [](auto& x) -> auto& { return x.line_width; }));
    p.push_back(colour_property<X>("line_color", "线条颜色", false, [](auto& x) -> auto& { return x.line_color; }));
    return p;
}

}  // namespace

const ObjectKind& crosstab_kind() {
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(CrosstabObject::kKind);
        k.label = "交叉表";
        k.make = [] { return std::make_unique<CrosstabObject>(); };
        // The tool makes a 90 by 20 box and sets nothing further; min_size is 5.
        k.tools = {{"crosstab", "交叉表", "CrossTab", 90, 20, nullptr}};
        k.properties = crosstab_properties();
        k.min_size = 5;
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
