// The template editor's part for grids: the selected cells, the grid
// commands and the cells' properties, each edit one step of undo.
#include <algorithm>
#include <cmath>

#include "gui/template_editor.h"
#include "platform/error.h"

namespace tarvex::gui {

using engine::GridObject;
using engine::TemplateObject;

GridObject* TemplateEditor::selected_grid() {
    TemplateObject* o = selected_object();
    return o ? o->get_if<GridObject>() : nullptr;
}

const GridObject* TemplateEditor::selected_grid() const {
    const TemplateObject* o = selected_object();
    return o ? o->get_if<GridObject>() : nullptr;
}

std::optional<CellRange> TemplateEditor::cell_selection() const {
    const GridObject* g = selected_grid();
    if (g == nullptr) return std::nullopt;
    // The stored range goes through whole_cells each time it is read, so a merged cell is never
    // half selected.
    return whole_cells(*g, cells_);
}

// The range is stored as given; it is widened only when read back through cell_selection.
void TemplateEditor::select_cells(CellRange range) { cells_ = range; }

std::optional<std::pair<int, int>> TemplateEditor::cell_at(double x, double y) const {
    const GridObject* g = selected_grid();
    if (g == nullptr) return std::nullopt;
    const engine::Rect box = object_rect(sel_.band, *selected_object());
    double left = box.x, top = box.y;
    if (x < left || y < top) return std::nullopt;
    int row = 0, column = 0;
    // Walks down the rows, adding each height to `top` while y lies at or below that row's lower
    // edge. With the box top at 10, rows of 5 and 8 mm and y = 17: 17 >= 15 moves top to 15 and
    // row to 1, then 17 < 23 stops at row 1. A point below the last row leaves row equal to
    // row_count.
    while (row < g->row_count() && y >= top + g->rows[static_cast<size_t>(row)].height)
        top += g->rows[static_cast<size_t>(row++)].height;
    while (column < g->column_count() && x >= left + g->columns[static_cast<size_t>(column)])
        left += g->columns[static_cast<size_t>(column++)];
    if (row == g->row_count() || column == g->column_count()) return std::nullopt;
    // The found cell is passed through g->anchor before it is returned.
    return g->anchor(row, column);
}

std::optional<TemplateEditor::Hit> TemplateEditor::grid_edge(double x, double y, double tolerance) const {
    const GridObject* g = selected_grid();
    if (g == nullptr) return std::nullopt;
    const engine::Rect box = object_rect(sel_.band, *selected_object());
    // The box tested is the grid's own width and height, widened by the tolerance on every side.
    if (x < box.x - tolerance || y < box.y - tolerance || x > box.x + g->width() + tolerance ||
        y > box.y + g->height() + tolerance)
        return std::nullopt;
    double edge = box.x;
    // `edge` accumulates column widths, so each test is against a column's right edge. With box.x
    // = 10, columns 20 and 30 mm and a tolerance of 0.5, x = 59.6 is within 0.5 of 60 and hits
    // column 1. Columns are tried before rows, and the first edge in reach wins.
    for (int c = 0; c < g->column_count(); ++c)
        if (std::abs(x - (edge += g->columns[static_cast<size_t>(c)])) <= tolerance)
            return Hit{Target::GridColumn, sel_.band, sel_.object, c};
    edge = box.y;
    for (int r = 0; r < g->row_count(); ++r)
        if (std::abs(y - (edge += g->rows[static_cast<size_t>(r)].height)) <= tolerance)
            return Hit{Target::GridRow, sel_.band, sel_.object, r};
    return std::nullopt;
}

// A column's right edge or a row's lower edge dragged: its width or height
// from what it was at the press, to 0.1 mm, at least 1 mm.
void TemplateEditor::drag_grid_edge(double dx, double dy) {
    // The selection must still be a grid: as<GridObject> is called without a check.
    TemplateObject* o = selected_object();
    GridObject& g = o->as<GridObject>();
    const auto at = static_cast<size_t>(drag_.hit.handle);
    const bool column = drag_.hit.target == Target::GridColumn;
    // A reference to either the width or the height lets one assignment serve both cases; .at
    // throws for a handle past the end.
    double& size = column ? g.columns.at(at) : g.rows.at(at).height;
    // The size is measured from the press, not added step by step. With edge_size 20 and dx 3.46,
    // 23.46 * 10 rounds to 235, giving 23.5. With dx -25 the result is -5, raised to 1.0.
    size = std::max(1.0, std::round((drag_.edge_size + (column ? dx : dy)) * 10) / 10);
    // The object's box is refitted so it keeps following the grid's size.
    fit_grid_box(*o);
}

const std::vector<std::pair<std::string, std::string>>& TemplateEditor::grid_commands() {
    // Built once. The first of each pair is the command grid_command accepts; the second is its
    // menu label.
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"merge", "合并单元格"},          {"split", "拆分单元格"},          {"insert_row_above", "上方插入行"},
        {"insert_row_below", "下方插入行"}, {"delete_row", "删除行"},          {"insert_column_left", "左侧插入列"},
        {"insert_column_right", "右侧插入列"}, {"delete_column", "删除列"}};
    return list;
}

void TemplateEditor::grid_command(const std::string& command) {
    TemplateObject* o = selected_object();
    auto cells = cell_selection();
    if (!cells) throw Error("no grid is selected");
    // The edit works on a copy. A command the grid refuses, or an unknown one, throws before
    // push_undo, so the template and undo history stay unchanged.
    TemplateObject changed = *o;
    GridObject& g = changed.as<GridObject>();
    CellRange after = *cells;
    if (command == "merge") {
        merge_cells(g, *cells);
        // After a merge, the selection collapses to the top-left cell, which whole_cells then
        // widens to the merged cell.
        after = {cells->row0, cells->col0, cells->row0, cells->col0};
    } else if (command == "split") {
        split_cells(g, *cells);
    } else if (command == "insert_row_above" || command == "insert_row_below") {
        const bool below = command == "insert_row_below";
        // Inserting below goes after the last selected row and selects the new row. With rows 2–4
        // selected, the new row is 5, in the first selected column.
        insert_row(g, below ? cells->row1 : cells->row0, below);
        const int row = below ? cells->row1 + 1 : cells->row0;
        after = {row, cells->col0, row, cells->col0};
    } else if (command == "delete_row") {
        // Rows are deleted from the bottom up so that earlier deletions do not shift the indices
        // still to delete: rows 1–3 are removed as 3, 2, 1.
        for (int r = cells->row1; r >= cells->row0; --r) delete_row(g, r);
        after = {cells->row0, cells->col0, cells->row0, cells->col0};
    } else if (command == "insert_column_left" || command == "insert_column_right") {
        const bool right = command == "insert_column_right";
        insert_column(g, right ? cells->col1 : cells->col0, right);
        const int column = right ? cells->col1 + 1 : cells->col0;
        after = {cells->row0, column, cells->row0, column};
    } else if (command == "delete_column") {
        // Columns are likewise deleted from the right, so the remaining indices stay valid.
        for (int c = cells->col1; c >= cells->col0; --c) delete_column(g, c);
        after = {cells->row0, cells->col0, cells->row0, cells->col0};
    } else {
        throw Error("no grid command " + command);
    }
    fit_grid_box(changed);
    // The snapshot is taken while *o still holds the old object, so undo restores the grid as it
    // was before the command.
    push_undo();
    *o = std::move(changed);
    // After a split, `after` is still the original range.
    cells_ = after;
    edited();
}

// Returns false, with nothing changed, when the name is not a cell property or no grid is
// selected.
bool TemplateEditor::set_cell_property(const std::string& name, const engine::PropertyValue& value,
                                       const std::string& key) {
    const CellProperty* p = find_cell_property(name);
    auto cells = cell_selection();
    if (p == nullptr || !cells) return false;
    TemplateObject* o = selected_object();
    TemplateObject changed = *o;
    set_cells_property(changed.as<GridObject>(), *cells, *p, value);  // refused: nothing changed
    fit_grid_box(changed);
    // The undo key joins `key` with the cell range, for example key + "/0,0-1,2". Typing into the
    // same property of the same cells therefore stays one undo step, while other cells start a new
    // one.
    push_undo(key + "/" + std::to_string(cells->row0) + "," + std::to_string(cells->col0) + "-" +
              std::to_string(cells->row1) + "," + std::to_string(cells->col1));
    *o = std::move(changed);
    edited();
    return true;
}

}  // namespace tarvex::gui
