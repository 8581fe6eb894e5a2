/*
 * Loads, saves and edits grid objects. GridObject::read takes columns before rows, because rows
 * are limited by and padded to the column count. It reads the header and footer counts next, and
 * only at the end checks merged ranges against the finished grid. write emits every field, row and
 * cell. The designer's count and section properties each edit a copy of the grid and assign it
 * back only after every check passes, so a refused change leaves the object as it was. grid_kind
 * gathers all of this with the schema and documentation into one kind description built on first
 * use.
 */
#include "engine/objects/grid.h"

#include <algorithm>

#include "engine/objects/properties.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

// These limits are shared by reading, by the count properties and by the span checks; the schema
// fragment repeats the same numbers.
constexpr int kMaxColumns = 100;
constexpr int kMaxRows = 1000;

// For example, place("rows", 2) gives "rows[2]"; it is nested for cells, as in "rows[2].cells[1]".
std::string place(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

// Starts from GridCell's defaults, so absent keys keep them. Spans are checked here only against
// the grid limits; whether a range fits the grid is checked later in check_merges.
GridCell read_cell(const FieldReader& in) {
    GridCell c;
    in.text("text", c.text);
    c.font = in.font("font", c.font);
    in.word("halign", kHAlignWords, c.halign, "alignment");
    in.word("valign", kVAlignWords, c.valign, "alignment");
    in.flag("word_wrap", c.word_wrap);
    in.color("fill", c.fill);
    // Only read when present, because frame() of an absent key returns a default Frame rather than
    // keeping the cell's all-sides default.
    if (in.find("frame")) c.frame = in.frame("frame");
    in.integer("rowspan", c.row_span);
    in.integer("colspan", c.col_span);
    if (c.row_span < 1 || c.row_span > kMaxRows) fail_template(in.at("rowspan"), "1 or more rows are expected");
    if (c.col_span < 1 || c.col_span > kMaxColumns) fail_template(in.at("colspan"), "1 or more columns are expected");
    in.word("total", kGridTotalWords, c.total, "total");
    in.integer("decimals", c.decimals);
    if (c.decimals < -1 || c.decimals > 18) fail_template(in.at("decimals"), "-1 to 18 is expected");
    return c;
}

// Every key is written, defaults included. Spans and decimals go through operator[] because
// FieldWriter has no integer setter.
void write_cell(const GridCell& c, nlohmann::json& j) {
    FieldWriter out(j);
    out.text("text", c.text);
    out.font("font", c.font);
    out.word("halign", word_of(kHAlignWords, c.halign));
    out.word("valign", word_of(kVAlignWords, c.valign));
    out.flag("word_wrap", c.word_wrap);
    out.color("fill", c.fill);
    out.frame("frame", c.frame);
    out["rowspan"] = c.row_span;
    out["colspan"] = c.col_span;
    out.word("total", word_of(kGridTotalWords, c.total));
    out["decimals"] = c.decimals;
}

// Every merged range inside the grid and inside one section of it, and no
// cell under two ranges.
void check_merges(const GridObject& g, const FieldReader& in) {
    // Holds, per cell in row-major order, the index r * columns + c of the anchor claiming it, or
    // -1 while unclaimed.
    std::vector<int> owner(static_cast<size_t>(g.row_count() * g.column_count()), -1);
    for (int r = 0; r < g.row_count(); ++r)
        for (int c = 0; c < g.column_count(); ++c) {
            const GridCell& cell = g.cell(r, c);
            const std::string where = place(place(in.at("rows"), static_cast<size_t>(r)) + ".cells", static_cast<size_t>(c));
            // A claimed cell is covered. Its own spans are kept but must be 1, since a covered
            // cell starting a range of its own would overlap the range covering it.
            if (owner[static_cast<size_t>(r * g.column_count() + c)] >= 0) {
                if (cell.row_span > 1 || cell.col_span > 1) fail_template(where, "merged cells overlap");
                continue;
            }
            if (r + cell.row_span > g.row_count() || c + cell.col_span > g.column_count())
                fail_template(where, "the merged cells reach beyond the grid");
            // Sections are contiguous runs of rows, so comparing the range's first and last row
            // covers every row between.
            if (g.section(r + cell.row_span - 1) != g.section(r))
                fail_template(where, "merged cells must lie in one of the header, data and footer rows");
            for (int k = r; k < r + cell.row_span; ++k)
                for (int m = c; m < c + cell.col_span; ++m) {
                    int& o = owner[static_cast<size_t>(k * g.column_count() + m)];
                    // The anchor cell itself is never claimed by then (see the check above), so
                    // any other claimed cell means an earlier range overlaps. For example, anchor
                    // (0,1) with rowspan 2 claims (1,1); a later anchor (1,0) with colspan 2
                    // reaches (1,1) and fails.
                    if (o >= 0 && (k != r || m != c)) fail_template(where, "merged cells overlap");
                    o = r * g.column_count() + c;
                }
        }
}

void read_rows(GridObject& g, const FieldReader& in) {
    // Without "rows" the current rows stay; a list replaces them all.
    const nlohmann::json* list = in.array("rows");
    if (!list) return;
    if (list->empty() || list->size() > kMaxRows) fail_template(in.at("rows"), "1 to 1000 rows are expected");
    g.rows.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        FieldReader r((*list)[i], place(in.at("rows"), i));
        GridRow row;
        r.length("height", row.height);
        if (row.height <= 0) fail_template(r.at("height"), "a height above 0 is expected");
        const nlohmann::json* cells = r.array("cells");
        // g.columns was already set by read, which is why columns are read first.
        if (cells && cells->size() > g.columns.size())
            fail_template(r.at("cells"), "more cells than the grid has columns");
        for (size_t c = 0; cells && c < cells->size(); ++c)
            row.cells.push_back(read_cell(FieldReader((*cells)[c], place(r.at("cells"), c))));
        // Missing trailing cells become default cells, one per column.
        row.cells.resize(g.columns.size());
        g.rows.push_back(std::move(row));
    }
}

}  // namespace

const ObjectKind& GridObject::kind() const { return grid_kind(); }

void GridObject::read(const FieldReader& in) {
    in.text("dataset", dataset);
    if (const nlohmann::json* list = in.array("columns")) {
        if (list->empty() || list->size() > kMaxColumns) fail_template(in.at("columns"), "1 to 100 columns are expected");
        columns.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const auto& w = (*list)[i];
            // Each width must be a number above 0 and at most 10000 mm.
            if (!w.is_number() || !(w.get<double>() > 0) || w.get<double>() > 10000)
                fail_template(place(in.at("columns"), i), "a width above 0 and within 10000 mm is expected");
            columns.push_back(w.get<double>());
        }
        // When columns change but "rows" is absent, the existing rows are cut or padded to the new
        // count.
        for (auto& row : rows) row.cells.resize(columns.size());
    }
    read_rows(*this, in);
    in.integer("header_rows", header_rows);
    in.integer("footer_rows", footer_rows);
    // Runs after read_rows, because row_count depends on the rows just read.
    if (header_rows < 0 || footer_rows < 0 || header_rows + footer_rows > row_count())
        in.fail("\"header_rows\" and \"footer_rows\" must not be negative nor together more than the rows");
    in.flag("stretch", stretch);
    in.color("fill", fill);
    check_merges(*this, in);
}

void GridObject::write(FieldWriter& out) const {
    out.text("dataset", dataset);
    out["columns"] = columns;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : rows) {
        nlohmann::json cells = nlohmann::json::array();
        // emplace_back returns the new null element, which write_cell fills as an object.
        for (const auto& c : row.cells) write_cell(c, cells.emplace_back());
        list.push_back({{"height", row.height}, {"cells", std::move(cells)}});
    }
    out["rows"] = std::move(list);
    out["header_rows"] = header_rows;
    out["footer_rows"] = footer_rows;
    out.flag("stretch", stretch);
    out.color("fill", fill);
}

// Each cell's text is listed, covered cells included.
void GridObject::expressions(std::vector<ExpressionUse>& out) const {
    // Totals are appended to their cells' texts, and header rows repeat on
    // later pages: a page count must be known before the grid prints.
    for (const auto& row : rows)
        for (const auto& c : row.cells) out.push_back({c.text, true, false});
}

namespace {

// Columns added at the right or taken away there; merges reaching into
// columns taken away end before them.
void set_column_count(GridObject& g, int n) {
    // One column is dropped per pass, and covered is recomputed each time because spans change.
    // For example, with 4 columns and cell (0,1) at colspan 3: last = 3, 1 + 3 > 3, so col_span
    // becomes 2.
    while (g.column_count() > n) {
        const int last = g.column_count() - 1;
        const std::vector<bool> covered = g.covered();
        for (int r = 0; r < g.row_count(); ++r)
            for (int c = 0; c < last; ++c)
                if (!covered[static_cast<size_t>(r * g.column_count() + c)] && c + g.cell(r, c).col_span > last)
                    g.cell(r, c).col_span = last - c;
        g.columns.pop_back();
        for (auto& row : g.rows) row.cells.pop_back();
    }
    while (g.column_count() < n) {
        // Needs at least one column; the new column copies the last one's width and each row's
        // last cell formatting.
        g.columns.push_back(g.columns.back());
        for (auto& row : g.rows) {
            GridCell c = row.cells.back();
            c.text.clear();
            c.row_span = c.col_span = 1;
            c.total = GridTotal::None;
            row.cells.push_back(std::move(c));
        }
    }
}

// Data rows added after the last data row or taken away from there.
void set_row_count(GridObject& g, int n) {
    while (g.row_count() > n) {
        // The row removed is the last data row, the one just before the footers.
        const int last = g.row_count() - g.footer_rows - 1;
        // Thrown when no data rows remain, so header and footer rows are never removed through
        // this property.
        if (last < g.header_rows) throw Error("property row_count: delete header or footer rows in the grid itself");
        const std::vector<bool> covered = g.covered();
        for (int r = 0; r < last; ++r)
            for (int c = 0; c < g.column_count(); ++c)
                if (!covered[static_cast<size_t>(r * g.column_count() + c)] && r + g.cell(r, c).row_span > last)
                    g.cell(r, c).row_span = last - r;
        g.rows.erase(g.rows.begin() + last);
    }
    while (g.row_count() < n) {
        const int at = g.row_count() - g.footer_rows;
        // For example, with 3 rows, 1 header and 1 footer: at = 2, row 1 is copied and inserted
        // before the footer. With no rows before at, row 0 is copied.
        GridRow row = g.rows[static_cast<size_t>(std::max(0, at - 1))];
        for (auto& c : row.cells) {
            c.text.clear();
            c.row_span = c.col_span = 1;
            c.total = GridTotal::None;
        }
        g.rows.insert(g.rows.begin() + at, std::move(row));
    }
}

ObjectProperty count_property(const char* name, const char* label, int max, int (GridObject::*count)() const,
                              void (*set)(GridObject&, int)) {
    ObjectProperty p;
    p.name = name;
    p.label = label;
    p.type = PropertyType::Number;
    p.min = 1;
    p.max = max;
    // count is a member function pointer, such as row_count, called on the grid.
    p.get = [count](const TemplateObject& o) -> PropertyValue { return double((o.as<GridObject>().*count)()); };
    p.set = [set, n = p.name, max](TemplateObject& o, const PropertyValue& v) {
        const double d = property_as<double>(v, n);
        check_property_range(n, d, 1, max);
        // The edit works on a copy, so a throw from set, as in set_row_count, leaves the object
        // unchanged.
        GridObject g = o.as<GridObject>();
        set(g, static_cast<int>(d));
        o.as<GridObject>() = std::move(g);
    };
    return p;
}

ObjectProperty section_property(const char* name, const char* label, int GridObject::*member) {
    ObjectProperty p;
    p.name = name;
    p.label = label;
    p.type = PropertyType::Number;
    p.min = 0;
    p.max = kMaxRows;
    p.get = [member](const TemplateObject& o) -> PropertyValue { return double(o.as<GridObject>().*member); };
    p.set = [member, n = p.name](TemplateObject& o, const PropertyValue& v) {
        const double d = property_as<double>(v, n);
        check_property_range(n, d, 0, kMaxRows);
        GridObject g = o.as<GridObject>();
        g.*member = static_cast<int>(d);
        // Rejects counts whose sum exceeds the rows, before sections are evaluated with them.
        if (g.header_rows + g.footer_rows > g.row_count())
            throw Error("property " + n + ": header and footer rows are more than the grid's rows");
        // Each anchor's range must end in the section it starts in under the new counts; otherwise
        // the change is refused.
        const std::vector<bool> covered = g.covered();
        for (int r = 0; r < g.row_count(); ++r)
            for (int c = 0; c < g.column_count(); ++c)
                if (!covered[static_cast<size_t>(r * g.column_count() + c)] &&
                    g.section(r + g.cell(r, c).row_span - 1) != g.section(r))
                    throw Error("property " + n + ": merged cells would lie across header, data and footer rows");
        o.as<GridObject>() = std::move(g);
    };
    return p;
}

std::vector<ObjectProperty> grid_properties() {
    using G = GridObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(text_property<G>("dataset", "数据集 (数据行逐条重复)", [](auto& g) -> auto& { return g.dataset; },
                                 PropertyType::Dataset));
    p.push_back(count_property("column_count", "列数", kMaxColumns, &G::column_count, set_column_count));
    p.push_back(count_property("row_count", "行数", kMaxRows, &G::row_count, set_row_count));
    p.push_back(section_property("header_rows", "表头行数 (每页重复)", &G::header_rows));
    p.push_back(section_property("footer_rows", "表尾行数 (合计)", &G::footer_rows));
    p.push_back(bool_property<G>("stretch", "行高随内容伸展", [](auto& g) -> auto& { return g.stretch; }));
    auto fill = colour_property<G>("fill", "背景颜色", true, [](auto& g) -> auto& { return g.fill; });
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    return p;
}

// Relies on the default grid of three columns; only the first row gets bold, centred heading
// texts.
void new_grid(TemplateObject& o) {
    GridObject& g = o.as<GridObject>();
    const char* heads[] = {"项目", "结果", "单位"};
    for (int c = 0; c < 3; ++c) {
        g.cell(0, c).text = heads[c];
        g.cell(0, c).font.bold = true;
        g.cell(0, c).halign = HAlign::Center;
    }
}

}  // namespace

const ObjectKind& grid_kind() {
    // Built once on first call and kept in a function-local static.
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(GridObject::kKind);
        k.label = "表格";
        k.make = [] { return std::make_unique<GridObject>(); };
        k.tools = {{"grid", "表格", "Grid", 60, 12, new_grid}};
        k.properties = grid_properties();
        k.min_size = 1.0;
        k.schema = grid_schema();
        k.documentation = grid_documentation();
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
