/*
 * Edits a GridObject in place and describes its cell properties. The structural edits (merge,
 * split, insert and delete of rows and columns) all start from the anchors, the cells not covered
 * by another cell's span, and keep every span inside the grid. whole_cells widens a selection so
 * that it never cuts through a merged cell, and both merging and set_cells_property work on that
 * widened range. The property table pairs each editable value with a getter and a setter that
 * checks the value before writing it. Bad input is reported by throwing Error.
 */
#include "gui/grid_editor.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/properties.h"
#include "platform/error.h"

namespace tarvex::gui {

using engine::GridCell;
using engine::GridObject;
using engine::GridSection;
using engine::PropertyType;
using engine::PropertyValue;

namespace {

// One uncovered cell: its position and how many rows and columns its span takes.
struct Anchor {
    int row, column, row_span, col_span;
};

// Lists every uncovered cell in row-major order. covered() is a flat vector indexed by row *
// column_count + column.
std::vector<Anchor> anchors(const GridObject& g) {
    std::vector<Anchor> out;
    const std::vector<bool> covered = g.covered();
    for (int r = 0; r < g.row_count(); ++r)
        for (int c = 0; c < g.column_count(); ++c)
            if (!covered[static_cast<size_t>(r * g.column_count() + c)])
                out.push_back({r, c, g.cell(r, c).row_span, g.cell(r, c).col_span});
    return out;
}

// A new row's or column's cell: the look of its neighbour, alone, no text.
GridCell blank_like(GridCell c) {
    c.text.clear();
    c.row_span = c.col_span = 1;
    c.total = engine::GridTotal::None;
    c.decimals = -1;
    return c;
}

// Throws unless 0 <= index < count.
void check_index(int index, int count, const char* what) {
    if (index < 0 || index >= count) throw Error(std::string("the grid has no such ") + what);
}

}  // namespace

// Puts the corners in order and clamps them to the grid. It then grows the range until no merged
// cell lies partly outside it. The outer loop repeats because one growth can reach a further
// merged cell. Example: a cell at (0,0) spanning 2×2 and a selection of only (1,1) give
// (0,0)–(1,1).
CellRange whole_cells(const GridObject& g, CellRange r) {
    if (r.row0 > r.row1) std::swap(r.row0, r.row1);
    if (r.col0 > r.col1) std::swap(r.col0, r.col1);
    r.row0 = std::clamp(r.row0, 0, g.row_count() - 1);
    r.row1 = std::clamp(r.row1, 0, g.row_count() - 1);
    r.col0 = std::clamp(r.col0, 0, g.column_count() - 1);
    r.col1 = std::clamp(r.col1, 0, g.column_count() - 1);
    for (bool grown = true; grown;) {
        grown = false;
        for (const Anchor& a : anchors(g)) {
            const int last_row = a.row + a.row_span - 1, last_col = a.column + a.col_span - 1;
            // The anchor's block overlaps the range if their row intervals and their column
            // intervals both intersect.
            const bool meets = a.row <= r.row1 && last_row >= r.row0 && a.column <= r.col1 && last_col >= r.col0;
            if (!meets) continue;
            const CellRange before = r;
            r.row0 = std::min(r.row0, a.row);
            r.col0 = std::min(r.col0, a.column);
            r.row1 = std::max(r.row1, last_row);
            r.col1 = std::max(r.col1, last_col);
            grown = grown || !(before == r);
        }
    }
    return r;
}

// Merges the widened range into its top-left cell. Example: "A" at (0,0) and "B" at (0,1) merged
// give "A\nB" with col_span 2.
void merge_cells(GridObject& g, CellRange range) {
    const CellRange r = whole_cells(g, range);
    if (r.row0 == r.row1 && r.col0 == r.col1) throw Error("select more than one cell to merge");
    // Only the sections of the first and last rows are compared.
    if (g.section(r.row0) != g.section(r.row1))
        throw Error("cells of the header, data and footer rows cannot be merged with each other");
    // Taken before any span changes, so the covered flags describe the grid as it was before the
    // merge.
    const std::vector<bool> covered = g.covered();
    GridCell& top = g.cell(r.row0, r.col0);
    for (int row = r.row0; row <= r.row1; ++row)
        for (int c = r.col0; c <= r.col1; ++c) {
            if (row == r.row0 && c == r.col0) continue;
            GridCell& other = g.cell(row, c);
            // Only uncovered cells give up their text, in row-major order. Text in covered cells
            // is cleared without being kept.
            if (!covered[static_cast<size_t>(row * g.column_count() + c)] && !other.text.empty()) top.text += (top.text.empty() ? "" : "\n") + other.text;
            other.text.clear();
            other.row_span = other.col_span = 1;
        }
    top.row_span = r.row1 - r.row0 + 1;
    top.col_span = r.col1 - r.col0 + 1;
}

// Resets every span in the widened range to 1. The cells that were covered stay blank because
// merging cleared them. The call throws if none of them was merged, and in that case nothing has
// changed.
void split_cells(GridObject& g, CellRange range) {
    const CellRange r = whole_cells(g, range);
    bool any = false;
    for (int row = r.row0; row <= r.row1; ++row)
        for (int c = r.col0; c <= r.col1; ++c) {
            GridCell& cell = g.cell(row, c);
            any = any || cell.row_span > 1 || cell.col_span > 1;
            cell.row_span = cell.col_span = 1;
        }
    if (!any) throw Error("no merged cell is selected");
}

// The new row copies the look of `row` and joins that row's section, so a row added beside a
// header row grows header_rows.
void insert_row(GridObject& g, int row, bool below) {
    check_index(row, g.row_count(), "row");
    const GridSection section = g.section(row);
    const int at = below ? row + 1 : row;
    // The anchors are taken before the insert. Rows above `at` keep their indices, so these
    // positions still point at the same cells afterwards.
    const std::vector<Anchor> before = anchors(g);
    engine::GridRow added = g.rows[static_cast<size_t>(row)];
    for (auto& c : added.cells) c = blank_like(c);
    g.rows.insert(g.rows.begin() + at, std::move(added));
    if (section == GridSection::Header) ++g.header_rows;
    if (section == GridSection::Footer) ++g.footer_rows;
    for (const Anchor& a : before)
        if (a.row < at && a.row + a.row_span > at) ++g.cell(a.row, a.column).row_span;
}

// Throws on the last remaining row.
void delete_row(GridObject& g, int row) {
    check_index(row, g.row_count(), "row");
    if (g.row_count() == 1) throw Error("a grid keeps at least one row");
    const GridSection section = g.section(row);
    for (const Anchor& a : anchors(g)) {
        // Merged cells that start above the row and reach into it lose one row of span.
        if (a.row < row && a.row + a.row_span > row) --g.cell(a.row, a.column).row_span;
        // A merged cell that starts on the deleted row moves one row down with one row less of
        // span, so its block survives. Example: an anchor at row 4 spanning 3 rows ends up at row
        // 4 again, spanning 2, once row 4 is erased.
        if (a.row == row && a.row_span > 1) {
            GridCell moved = g.cell(a.row, a.column);
            --moved.row_span;
            g.cell(row + 1, a.column) = std::move(moved);
        }
    }
    g.rows.erase(g.rows.begin() + row);
    if (section == GridSection::Header) --g.header_rows;
    if (section == GridSection::Footer) --g.footer_rows;
}

// Works like insert_row across columns. The new column copies the width and the cell looks of
// `column`. Columns have no sections to count.
void insert_column(GridObject& g, int column, bool right) {
    check_index(column, g.column_count(), "column");
    const int at = right ? column + 1 : column;
    const std::vector<Anchor> before = anchors(g);
    g.columns.insert(g.columns.begin() + at, g.columns[static_cast<size_t>(column)]);
    for (auto& row : g.rows)
        row.cells.insert(row.cells.begin() + at, blank_like(row.cells[static_cast<size_t>(column)]));
    for (const Anchor& a : before)
        if (a.column < at && a.column + a.col_span > at) ++g.cell(a.row, a.column).col_span;
}

// Works like delete_row across columns. The last remaining column cannot be deleted.
void delete_column(GridObject& g, int column) {
    check_index(column, g.column_count(), "column");
    if (g.column_count() == 1) throw Error("a grid keeps at least one column");
    for (const Anchor& a : anchors(g)) {
        if (a.column < column && a.column + a.col_span > column) --g.cell(a.row, a.column).col_span;
        if (a.column == column && a.col_span > 1) {
            GridCell moved = g.cell(a.row, a.column);
            --moved.col_span;
            g.cell(a.row, column + 1) = std::move(moved);
        }
    }
    g.columns.erase(g.columns.begin() + column);
    for (auto& row : g.rows) row.cells.erase(row.cells.begin() + column);
}

namespace {

using CellGet = std::function<PropertyValue(const GridObject&, int, int)>;
using CellSet = std::function<void(GridObject&, int, int, const PropertyValue&)>;

// Fills in the name, label and type shared by every kind of property.
CellProperty make(std::string name, std::string label, PropertyType type, CellGet get, CellSet set) {
    CellProperty p;
    p.info.name = std::move(name);
    p.info.label = std::move(label);
    p.info.type = type;
    p.get = std::move(get);
    p.set = std::move(set);
    return p;
}

// A member of a cell by its value type (std::string, bool, Color).
template <class Value, class Access>
CellProperty member(std::string name, std::string label, PropertyType type, Access access) {
    return make(
        name, std::move(label), type,
        [access](const GridObject& g, int r, int c) -> PropertyValue { return Value(access(g.cell(r, c))); },
        [access, name](GridObject& g, int r, int c, const PropertyValue& v) {
            Value value = engine::property_as<Value>(v, name);
            if constexpr (std::is_same_v<Value, engine::Color>)
                if (value > 0xFFFFFF && value != engine::kNoColor) throw Error("property " + name + ": no colour");
            access(g.cell(r, c)) = std::move(value);
        });
}

// Here access takes the grid, row and column, so the value can also live on a row or a column. The
// check is written as !(in range) so that NaN is rejected as well. The cast then converts to the
// field's own type, so 2.7 becomes 2 for an int.
template <class Access>
CellProperty number(std::string name, std::string label, double min, double max, double step, Access access) {
    CellProperty p = make(
        name, std::move(label), PropertyType::Number,
        [access](const GridObject& g, int r, int c) -> PropertyValue { return double(access(g, r, c)); },
        [access, name, min, max](GridObject& g, int r, int c, const PropertyValue& v) {
            const double d = engine::property_as<double>(v, name);
            if (!(d >= min && d <= max)) throw Error("property " + name + ": out of range");
            using T = std::remove_reference_t<decltype(access(g, r, c))>;
            access(g, r, c) = static_cast<T>(d);
        });
    p.info.min = min;
    p.info.max = max;
    p.info.step = step;
    return p;
}

// Maps the stored enum value to its word and back. An unknown word throws. labels[i] is the shown
// text for words[i], so labels must have at least N entries. The words are captured by reference,
// so the array has to outlive the property; the tables here are namespace-level constants.
template <class E, std::size_t N, class Access>
CellProperty choice(std::string name, std::string label, const engine::Word<E> (&words)[N],
                    std::vector<std::string> labels, Access access) {
    CellProperty p = make(
        name, std::move(label), PropertyType::Choice,
        [access, &words](const GridObject& g, int r, int c) -> PropertyValue {
            return std::string(engine::word_of(words, access(g.cell(r, c))));
        },
        [access, &words, name](GridObject& g, int r, int c, const PropertyValue& v) {
            const std::string& word = engine::property_as<std::string>(v, name);
            for (const auto& w : words)
                if (word == w.word) {
                    access(g.cell(r, c)) = w.value;
                    return;
                }
            throw Error("property " + name + ": unknown choice \"" + word + "\"");
        });
    for (std::size_t i = 0; i < N; ++i) p.info.choices.push_back({words[i].word, labels[i]});
    return p;
}

// The document's words (field_io.cpp stays in the library, not the window module).
constexpr engine::Word<engine::HAlign> kHAlign[4] = {{engine::HAlign::Left, "left"},
                                                     {engine::HAlign::Center, "center"},
                                                     {engine::HAlign::Right, "right"},
                                                     {engine::HAlign::Justify, "justify"}};
constexpr engine::Word<engine::VAlign> kVAlign[3] = {
    {engine::VAlign::Top, "top"}, {engine::VAlign::Center, "center"}, {engine::VAlign::Bottom, "bottom"}};

// The order of push_back is the order in which cell_properties lists them.
std::vector<CellProperty> build_cell_properties() {
    std::vector<CellProperty> p;
    p.push_back(member<std::string>("cell.text", "单元格文本/表达式", PropertyType::Template,
                                    [](auto& c) -> auto& { return c.text; }));
    p.push_back(member<std::string>("cell.font.family", "字体", PropertyType::FontFamily,
                                    [](auto& c) -> auto& { return c.font.family; }));
    // These are offered as choices for the font family.
    for (const char* f : {"宋体", "黑体", "楷体", "仿宋", "Arial", "Tahoma", "Times New Roman"})
        p.back().info.choices.push_back({f, f});
    p.push_back(number("cell.font.size", "字号", 0.5, 1000, 0.5,
                       [](auto& g, int r, int c) -> auto& { return g.cell(r, c).font.size; }));
    p.push_back(member<bool>("cell.font.bold", "粗体", PropertyType::Bool, [](auto& c) -> auto& { return c.font.bold; }));
    p.push_back(
        member<bool>("cell.font.italic", "斜体", PropertyType::Bool, [](auto& c) -> auto& { return c.font.italic; }));
    p.push_back(member<engine::Color>("cell.font.color", "文字颜色", PropertyType::Colour,
                                      [](auto& c) -> auto& { return c.font.color; }));
    p.push_back(member<engine::Color>("cell.fill", "填充颜色", PropertyType::Colour, [](auto& c) -> auto& { return c.fill; }));
    // Only the fill may be set to kNoColor.
    p.back().info.allow_none = true;
    p.push_back(choice("cell.halign", "水平对齐", kHAlign, {"左", "居中", "右", "两端"},
                       [](auto& c) -> auto& { return c.halign; }));
    p.push_back(choice("cell.valign", "垂直对齐", kVAlign, {"上", "居中", "下"}, [](auto& c) -> auto& { return c.valign; }));
    p.push_back(member<bool>("cell.word_wrap", "自动换行", PropertyType::Bool, [](auto& c) -> auto& { return c.word_wrap; }));
    p.push_back(member<bool>("cell.frame.left", "左边框", PropertyType::Bool, [](auto& c) -> auto& { return c.frame.left; }));
    p.push_back(member<bool>("cell.frame.top", "上边框", PropertyType::Bool, [](auto& c) -> auto& { return c.frame.top; }));
    p.push_back(
        member<bool>("cell.frame.right", "右边框", PropertyType::Bool, [](auto& c) -> auto& { return c.frame.right; }));
    p.push_back(
        member<bool>("cell.frame.bottom", "下边框", PropertyType::Bool, [](auto& c) -> auto& { return c.frame.bottom; }));
    p.push_back(number("cell.frame.width", "边框宽度", 0, 1000, 0.1,
                       [](auto& g, int r, int c) -> auto& { return g.cell(r, c).frame.width; }));
    p.push_back(member<engine::Color>("cell.frame.color", "边框颜色", PropertyType::Colour,
                                      [](auto& c) -> auto& { return c.frame.color; }));
    p.push_back(choice("cell.total", "合计 (表尾行)", engine::kGridTotalWords,
                       {"无", "求和", "计数", "平均", "最小", "最大"}, [](auto& c) -> auto& { return c.total; }));
    // The range starts at -1 so the value can be left unset.
    p.push_back(number("cell.decimals", "合计小数位 (-1 按数据)", -1, 18, 1,
                       [](auto& g, int r, int c) -> auto& { return g.cell(r, c).decimals; }));
    // Row and column properties reach their row or column through only one of the two indices.
    p.push_back(number("row.height", "行高 (mm)", 1, 10000, 0.5,
                       [](auto& g, int r, int) -> auto& { return g.rows[static_cast<size_t>(r)].height; }));
    p.push_back(number("column.width", "列宽 (mm)", 1, 10000, 0.5,
                       [](auto& g, int, int c) -> auto& { return g.columns[static_cast<size_t>(c)]; }));
    return p;
}

}  // namespace

// Built on the first call and shared after that. find_cell_property searches it and returns
// nullptr for an unknown name.
const std::vector<CellProperty>& cell_properties() {
    static const std::vector<CellProperty> list = build_cell_properties();
    return list;
}

const CellProperty* find_cell_property(const std::string& name) {
    for (const auto& p : cell_properties())
        if (p.info.name == name) return &p;
    return nullptr;
}

// Sets the value over the widened range. A row.* property is set once per row, at the first
// column. A column.* property is set once per column, at the first row. Any other property is set
// only on uncovered cells. Example: row.height over rows 0–2 and columns 0–1 makes three calls. If
// a set throws, the loop stops there and the cells already set keep their new value.
void set_cells_property(GridObject& g, CellRange range, const CellProperty& property, const PropertyValue& value) {
    const CellRange r = whole_cells(g, range);
    const bool row = property.info.name.rfind("row.", 0) == 0, column = property.info.name.rfind("column.", 0) == 0;
    const std::vector<bool> covered = g.covered();
    for (int k = r.row0; k <= r.row1; ++k)
        for (int c = r.col0; c <= r.col1; ++c) {
            if ((row && c != r.col0) || (column && k != r.row0)) continue;
            if (!row && !column && covered[static_cast<size_t>(k * g.column_count() + c)]) continue;
            property.set(g, k, c, value);
        }
}

// Only a grid object is resized. Its box takes the grid's own width and height rounded to a tenth,
// so 52.347 becomes 52.3.
void fit_grid_box(engine::TemplateObject& object) {
    if (const GridObject* g = object.get_if<GridObject>()) {
        object.w = std::round(g->width() * 10) / 10;
        object.h = std::round(g->height() * 10) / 10;
    }
}

}  // namespace tarvex::gui
