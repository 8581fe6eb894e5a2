// The designer's editing of grids without a window: merging and splitting,
// rows and columns inserted and deleted with the merges kept whole (each
// result read back through the template document, which refuses broken
// merges), cells selected with the mouse, their properties, and undo.
#include <gtest/gtest.h>

#include "engine/objects/grid.h"
#include "engine/template_stream.h"
#include "gui/grid_editor.h"
#include "gui/template_editor.h"
#include "platform/error.h"

using namespace tarvex;
using engine::GridCell;
using engine::GridObject;
using engine::PropertyValue;
using engine::Template;
using engine::TemplateObject;
using gui::CellRange;

namespace {

// 4 x 4 cells named by place ("r1c2"), a header row, a footer row, and the
// data cells (1,1)-(2,2) merged.
GridObject four_by_four() {
    GridObject g;
    g.columns = {10, 20, 30, 40};
    g.rows.assign(4, engine::GridRow{5, std::vector<GridCell>(4)});
    for (int r = 0; r < 4; ++r) {
        g.rows[static_cast<size_t>(r)].height = 5 + r;
        for (int c = 0; c < 4; ++c) g.cell(r, c).text = "r" + std::to_string(r) + "c" + std::to_string(c);
    }
    g.header_rows = 1;
    g.footer_rows = 1;
    gui::merge_cells(g, {1, 1, 2, 2});
    return g;
}

// The grid as a saved template reads it back (merges checked there).
GridObject through_document(const GridObject& g) {
    Template t = Template::make_new();
    engine::Band band;
    TemplateObject o(std::make_unique<GridObject>(g));
    o.name = "g";
    band.objects.push_back(std::move(o));
    t.pages[0].bands.push_back(std::move(band));
    return engine::template_from_json(engine::template_to_json(t)).pages[0].bands[0].objects[0].as<GridObject>();
}

struct Merge {
    int row, column, row_span, col_span;
    std::string text;
};
std::vector<Merge> merges(const GridObject& g) {
    std::vector<Merge> out;
    for (int r = 0; r < g.row_count(); ++r)
        for (int c = 0; c < g.column_count(); ++c) {
            const GridCell& cell = g.cell(r, c);
            if (g.is_anchor(r, c) && (cell.row_span > 1 || cell.col_span > 1))
                out.push_back({r, c, cell.row_span, cell.col_span, cell.text});
        }
    return out;
}

TEST(GridEditor, MergeAndSplitKeepTheTopLeftCellWithTheTexts) {
    GridObject g = four_by_four();
    ASSERT_EQ(merges(g).size(), 1u);
    EXPECT_EQ(merges(g)[0].text, "r1c1\nr1c2\nr2c1\nr2c2");
    EXPECT_EQ(g.cell(2, 2).text, "");
    EXPECT_EQ(g.anchor(2, 2), (std::pair<int, int>{1, 1}));
    // A range touching the merge takes it whole.
    EXPECT_EQ(gui::whole_cells(g, {2, 3, 2, 2}), (CellRange{1, 1, 2, 3}));
    gui::merge_cells(g, {2, 3, 2, 2});
    EXPECT_EQ(merges(g).size(), 1u);
    EXPECT_EQ(merges(g)[0].row_span * 10 + merges(g)[0].col_span, 23);
    EXPECT_NO_THROW(through_document(g));

    gui::split_cells(g, {2, 2, 2, 2});
    EXPECT_TRUE(merges(g).empty());
    EXPECT_TRUE(g.is_anchor(2, 3));
    EXPECT_THROW(gui::split_cells(g, {0, 0, 3, 3}), Error);  // nothing merged
    EXPECT_THROW(gui::merge_cells(g, {2, 2, 2, 2}), Error);  // one cell
    const GridObject before = g;
    EXPECT_THROW(gui::merge_cells(g, {0, 0, 1, 0}), Error);  // header with data
    EXPECT_THROW(gui::merge_cells(g, {2, 0, 3, 0}), Error);  // data with footer
    EXPECT_TRUE(g == before);
}

// Each edit beside, inside, above and on the merged range, and what it
// leaves: the merge, the counts of rows and columns, the header and footer.
TEST(GridEditor, RowsAndColumnsInsertedAndDeletedKeepMergesWhole) {
    struct Case {
        const char* what;
        std::function<void(GridObject&)> edit;
        std::vector<Merge> merged;
        int rows, columns, header, footer;
    } cases[] = {
        {"row below the merge's first", [](auto& g) { gui::insert_row(g, 1, true); }, {{1, 1, 3, 2, ""}}, 5, 4, 1, 1},
        {"row below the merge", [](auto& g) { gui::insert_row(g, 2, true); }, {{1, 1, 2, 2, ""}}, 5, 4, 1, 1},
        {"row above the merge", [](auto& g) { gui::insert_row(g, 1, false); }, {{2, 1, 2, 2, ""}}, 5, 4, 1, 1},
        {"header row", [](auto& g) { gui::insert_row(g, 0, true); }, {{2, 1, 2, 2, ""}}, 5, 4, 2, 1},
        {"footer row above", [](auto& g) { gui::insert_row(g, 3, false); }, {{1, 1, 2, 2, ""}}, 5, 4, 1, 2},
        {"merge's first row deleted", [](auto& g) { gui::delete_row(g, 1); }, {{1, 1, 1, 2, ""}}, 3, 4, 1, 1},
        {"merge's last row deleted", [](auto& g) { gui::delete_row(g, 2); }, {{1, 1, 1, 2, ""}}, 3, 4, 1, 1},
        {"header row deleted", [](auto& g) { gui::delete_row(g, 0); }, {{0, 1, 2, 2, ""}}, 3, 4, 0, 1},
        {"column right of the merge's first", [](auto& g) { gui::insert_column(g, 1, true); }, {{1, 1, 2, 3, ""}}, 4, 5, 1, 1},
        {"column left of the merge", [](auto& g) { gui::insert_column(g, 1, false); }, {{1, 2, 2, 2, ""}}, 4, 5, 1, 1},
        {"column right of the merge", [](auto& g) { gui::insert_column(g, 2, true); }, {{1, 1, 2, 2, ""}}, 4, 5, 1, 1},
        {"merge's first column deleted", [](auto& g) { gui::delete_column(g, 1); }, {{1, 1, 2, 1, ""}}, 4, 3, 1, 1},
        {"merge's last column deleted", [](auto& g) { gui::delete_column(g, 2); }, {{1, 1, 2, 1, ""}}, 4, 3, 1, 1},
        {"column before the merge deleted", [](auto& g) { gui::delete_column(g, 0); }, {{1, 0, 2, 2, ""}}, 4, 3, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridObject g = four_by_four();
        c.edit(g);
        const GridObject back = through_document(g);
        EXPECT_TRUE(back == g);
        auto m = merges(back);
        ASSERT_EQ(m.size(), c.merged.size());
        for (size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].row, c.merged[i].row);
            EXPECT_EQ(m[i].column, c.merged[i].column);
            EXPECT_EQ(m[i].row_span, c.merged[i].row_span);
            EXPECT_EQ(m[i].col_span, c.merged[i].col_span);
            EXPECT_EQ(m[i].text, "r1c1\nr1c2\nr2c1\nr2c2");  // the merged cell's text goes with it
        }
        EXPECT_EQ(back.row_count(), c.rows);
        EXPECT_EQ(back.column_count(), c.columns);
        EXPECT_EQ(back.header_rows, c.header);
        EXPECT_EQ(back.footer_rows, c.footer);
        for (const auto& row : back.rows) EXPECT_EQ(static_cast<int>(row.cells.size()), c.columns);
    }
    // A new row or column has its neighbour's look and width, no text.
    GridObject g = four_by_four();
    g.cell(3, 0).fill = 0x00FF00;
    gui::insert_row(g, 3, true);
    EXPECT_EQ(g.cell(4, 0).fill, 0x00FF00u);
    EXPECT_EQ(g.cell(4, 0).text, "");
    EXPECT_EQ(g.rows[4].height, 8);
    gui::insert_column(g, 3, false);
    EXPECT_EQ(g.columns, (std::vector<double>{10, 20, 30, 40, 40}));
    // The last row and column stay.
    GridObject one;
    one.columns = {10};
    one.rows.assign(1, engine::GridRow{5, std::vector<GridCell>(1)});
    one.header_rows = 0;
    EXPECT_THROW(gui::delete_row(one, 0), Error);
    EXPECT_THROW(gui::delete_column(one, 0), Error);
}

// In the template editor: a press selects a cell of the grid, shift widens
// the selection, commands and cell properties change the selected cells,
// the box follows the grid's size, each edit is one step of undo, and a
// refused edit changes nothing.
TEST(GridEditor, TheTemplateEditorEditsCellsInStepsOfUndo) {
    Template t = Template::make_new();
    gui::TemplateEditor e(t);
    TemplateObject& added = e.add_object("grid");
    const engine::Rect box = e.object_rect(e.selection().band, added);
    EXPECT_EQ(e.cell_selection(), (CellRange{0, 0, 0, 0}));
    e.press(box.x + 25, box.y + 8, 0.5);  // column 2, row 2
    EXPECT_EQ(e.cell_selection(), (CellRange{1, 1, 1, 1}));
    e.press(box.x + 45, box.y + 8, 0.5, true);
    EXPECT_EQ(e.cell_selection(), (CellRange{1, 1, 1, 2}));
    const Template start = t;

    e.grid_command("merge");
    const GridObject* g = &e.selected_object()->as<GridObject>();
    EXPECT_EQ(g->cell(1, 1).col_span, 2);
    e.set_property("cell.text", std::string("[db_detail.\"名称\"]"));
    e.set_property("cell.frame.left", false);
    e.set_property("cell.fill", engine::Color(0xCCCCCC));
    e.set_property("column.width", 35.0);
    g = &e.selected_object()->as<GridObject>();
    EXPECT_EQ(g->cell(1, 1).text, "[db_detail.\"名称\"]");
    EXPECT_FALSE(g->cell(1, 1).frame.left);
    EXPECT_EQ(g->columns, (std::vector<double>{20, 35, 35}));
    EXPECT_EQ(e.selected_object()->w, 90);
    bool listed = false;
    for (const auto& p : e.properties())
        if (p.info.name == "cell.fill") listed = std::get<engine::Color>(p.value) == 0xCCCCCC;
    EXPECT_TRUE(listed);

    e.grid_command("insert_row_below");
    EXPECT_EQ(e.selected_object()->as<GridObject>().row_count(), 3);
    EXPECT_EQ(e.selected_object()->h, 18);
    EXPECT_EQ(e.cell_selection(), (CellRange{2, 1, 2, 1}));  // the new row, under the merged cell
    const Template before_refused = t;
    e.select_cells({0, 0, 1, 0});
    EXPECT_THROW(e.grid_command("merge"), Error);  // header with data
    EXPECT_THROW(e.set_property("cell.decimals", 40.0), Error);
    EXPECT_THROW(e.grid_command("sort"), Error);
    EXPECT_EQ(engine::template_to_json(t), engine::template_to_json(before_refused));

    for (int step = 0; step < 6; ++step) ASSERT_TRUE(e.undo()) << step;
    EXPECT_EQ(engine::template_to_json(t), engine::template_to_json(start));
    EXPECT_TRUE(e.redo());
    EXPECT_EQ(e.selected_object()->as<GridObject>().cell(1, 1).col_span, 2);
}

// The edges between a selected grid's columns and rows are dragged to
// resize them, each drag one step of undo, the box following.
TEST(GridEditor, ColumnAndRowEdgesAreDraggedToResize) {
    Template t = Template::make_new();
    gui::TemplateEditor e(t);
    const engine::Rect box = e.object_rect(e.selection().band, e.add_object("grid"));
    const double x = e.selected_object()->x;
    using Target = gui::TemplateEditor::Target;
    struct Case {
        double x, y, dx, dy;
        Target target;
        int index;
        const char* cursor;
        std::vector<double> columns, heights;
        double w, h;
    } cases[] = {
        {20, 3, 5, 3, Target::GridColumn, 0, "col-resize", {25, 20, 20}, {6, 6}, 65, 12},
        {50, 6, -3, 2.5, Target::GridRow, 0, "row-resize", {20, 20, 20}, {8.5, 6}, 60, 14.5},
        {60, 9, -30, 0, Target::GridColumn, 2, "col-resize", {20, 20, 1}, {6, 6}, 41, 12},  // at least 1 mm
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor + std::to_string(c.index));
        const auto hit = e.hit(box.x + c.x, box.y + c.y, 0.5);
        EXPECT_EQ(hit.target, c.target);
        EXPECT_EQ(hit.handle, c.index);
        EXPECT_STREQ(gui::TemplateEditor::cursor_name(hit), c.cursor);
        e.press(box.x + c.x, box.y + c.y, 0.5);
        EXPECT_TRUE(e.drag_to(box.x + c.x + c.dx / 2, box.y + c.y + c.dy / 2));
        EXPECT_TRUE(e.drag_to(box.x + c.x + c.dx, box.y + c.y + c.dy));
        EXPECT_TRUE(e.release());
        const TemplateObject& o = *e.selected_object();
        const GridObject& g = o.as<GridObject>();
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows[0].height, c.heights[0]);
        EXPECT_EQ(g.rows[1].height, c.heights[1]);
        EXPECT_EQ(o.x, x);
        EXPECT_DOUBLE_EQ(o.w, c.w);
        EXPECT_DOUBLE_EQ(o.h, c.h);
        ASSERT_TRUE(e.undo());
        EXPECT_EQ(e.selected_object()->as<GridObject>().columns, (std::vector<double>{20, 20, 20}));
        EXPECT_EQ(e.selected_object()->w, 60);
    }
}

}  // namespace
