#pragma once
// The designer's editing of a grid's cells, without a window: merging and
// splitting ranges, inserting and deleting rows and columns with the merges
// kept whole around them, row heights and column widths, and the selected
// cells' properties. Each operation either succeeds or throws Error with
// the grid unchanged; TemplateEditor makes each one a step of undo.
#include <string>
#include <vector>

#include "engine/objects/grid.h"

namespace tarvex::gui {

//! Cells from (row0, col0) to (row1, col1), both included.
struct CellRange {
    int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    bool operator==(const CellRange&) const = default;
};

//! The range with its corners in order, clamped to the grid and grown until
//! no merged range lies partly inside it.
CellRange whole_cells(const engine::GridObject& grid, CellRange range);

//! Merges the range into one cell: the top-left cell's fields stay, the
//! texts of the others are appended to its text, line by line. Throws Error
//! for a single cell or a range across header, data and footer rows.
void merge_cells(engine::GridObject& grid, CellRange range);
//! Splits every merged cell of the range back into single cells.
void split_cells(engine::GridObject& grid, CellRange range);

//! A row beside `row` (above it or below it) in its part of the grid, with
//! its look and no texts; a merged range it falls inside grows over it.
void insert_row(engine::GridObject& grid, int row, bool below);
//! Deletes the row; merged ranges through it lose a row, one starting on it
//! moves its top-left cell down. Throws Error for the grid's last row.
void delete_row(engine::GridObject& grid, int row);
void insert_column(engine::GridObject& grid, int column, bool right);
void delete_column(engine::GridObject& grid, int column);

//! A cell property as the designer's panel shows it: "cell.text",
//! "cell.frame.left", "row.height", "column.width", ...
struct CellProperty {
    engine::PropertyInfo info;
    //! The value of the cell at (row, column).
    std::function<engine::PropertyValue(const engine::GridObject&, int, int)> get;
    //! Sets it on the cell at (row, column) (row and column properties on
    //! its row or column). Throws Error for a value of the wrong type or range.
    std::function<void(engine::GridObject&, int, int, const engine::PropertyValue&)> set;
};
const std::vector<CellProperty>& cell_properties();
const CellProperty* find_cell_property(const std::string& name);

//! Sets a cell property on every cell of the range (each merged cell once);
//! a row or column property on each row or column of it.
void set_cells_property(engine::GridObject& grid, CellRange range, const CellProperty& property,
                        const engine::PropertyValue& value);

//! The box of a grid object fitted to its columns and rows.
void fit_grid_box(engine::TemplateObject& object);

}  // namespace tarvex::gui
