#pragma once
// The designer's editing of a template, without a window: the page shown,
// the selection, hit-testing, moves and resizes by mouse and keys, adding
// and deleting objects of every registered kind and bands, properties of
// the selection from the kinds' descriptors, undo and redo. The window
// (designer.cpp), its canvas and its property panel only translate events
// and draw; everything they change goes through here. Geometry is in
// millimetres from the page's top-left corner.
#include <cstddef>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display_list.h"
#include "engine/objects/object_kind.h"
#include "engine/template.h"
#include "gui/grid_editor.h"

namespace tarvex::gui {

class TemplateEditor;

//! A property of the selection as the panel shows it.
struct EditorProperty {
    engine::PropertyInfo info;
    engine::PropertyValue value;
};

class TemplateEditor {
public:
    //! Edits `templ` in place; gives a template without pages one empty page.
    explicit TemplateEditor(engine::Template& templ);

    engine::Template& templ() { return templ_; }
    const engine::Template& templ() const { return templ_; }

    // --- pages ---
    int page() const { return page_; }
    //! Shows another template page (clears the selection); false when there is none.
    bool set_page(int page);
    engine::TemplatePage& current_page();
    const engine::TemplatePage& current_page() const;

    // --- geometry ---
    double band_top(int band) const;
    engine::Rect object_rect(int band, const engine::TemplateObject& object) const;
    //! The page's size, taller when its bands reach below the paper.
    double extent_width() const;
    double extent_height() const;

    // --- selection ---
    struct Selection {
        int band = -1, object = -1;  //!< object -1: the band; band -1: the page
        bool operator==(const Selection&) const = default;
    };
    const Selection& selection() const { return sel_; }
    void select(Selection selection);
    //! The first object of the name (letter case ignored) on any page,
    //! showing its page; false when none.
    bool select_object(const std::string& name);
    void select_band(int band);
    engine::TemplateObject* selected_object();
    const engine::TemplateObject* selected_object() const;
    //! The selected band or the selected object's band.
    engine::Band* selected_band();
    const engine::Band* selected_band() const;

    // --- hit-testing and the mouse ---
    //! GridColumn, GridRow: the right edge of column `handle` or the lower
    //! edge of row `handle` of the selected grid (dragged to resize it).
    enum class Target { None, Handle, Object, BandEdge, Band, GridColumn, GridRow };
    struct Hit {
        Target target = Target::None;
        int band = -1, object = -1;
        //! Handles are numbered 0..8 as (column + 3 * row) of the 3 x 3 grid
        //! around the selected object; 4 (the middle) is none.
        int handle = -1;
    };
    //! What a press at (x, y) would take: the selected object's handles
    //! first, the edges between the selected grid's columns and rows, then
    //! the topmost object, a band's lower edge, a band.
    Hit hit(double x, double y, double tolerance) const;
    //! The pointer shape over what `hit` finds ("move", "nwse-resize", ...).
    static const char* cursor_name(const Hit& hit);
    //! Selects what the press hits and starts dragging it. On a grid it
    //! also selects the cell under the press; `extend` (shift held) widens
    //! the grid's cell selection to it instead.
    void press(double x, double y, double tolerance, bool extend = false);
    //! Moves or resizes what the press took, to 0.1 mm; the first change
    //! is one undo step. True when the template changed.
    bool drag_to(double x, double y);
    //! Ends the drag; true when it changed the template.
    bool release();

    // --- edits (each one step of undo) ---
    void move_selection(double dx, double dy);
    void resize_selection(double dw, double dh);
    //! Adds an object of a designer tool ("text", "qr": ObjectKind::tools)
    //! to the selected band (the first band; a new data band on an empty
    //! page), beside the band's objects where it fits, and selects it.
    //! Throws Error for a tool no kind offers.
    engine::TemplateObject& add_object(std::string_view tool);
    engine::Band& add_band(engine::BandKind kind);
    //! Deletes the selected object, else the selected band; false when
    //! nothing is selected.
    bool delete_selection();
    //! A text object showing a dataset's field (in a band of that dataset
    //! when none is selected) or a report variable.
    engine::TemplateObject& place_field(const std::string& dataset, const std::string& field);
    engine::TemplateObject& place_variable(const std::string& name);
    //! The selected text object's conditions: a blank one added at the end,
    //! one removed, one moved a place up.
    void add_condition();
    void remove_condition(std::size_t index);
    void raise_condition(std::size_t index);

    // --- the cells of the selected grid (grid_editor.h) ---
    //! The selected grid's selected cells, merged cells whole; nullopt when
    //! no grid is selected.
    std::optional<CellRange> cell_selection() const;
    void select_cells(CellRange range);
    //! The cell of the selected grid at (x, y) mm (its design heights);
    //! nullopt outside it.
    std::optional<std::pair<int, int>> cell_at(double x, double y) const;
    //! An edit of the selected grid's cells, one step of undo: "merge",
    //! "split", "insert_row_above", "insert_row_below", "delete_row",
    //! "insert_column_left", "insert_column_right", "delete_column". The
    //! object's box follows the grid's size. Throws Error, the template
    //! unchanged, for an edit the grid refuses.
    void grid_command(const std::string& command);
    //! The designer's grid commands with their labels, in menu order.
    static const std::vector<std::pair<std::string, std::string>>& grid_commands();

    // --- properties of the selection (object, band, else page) ---
    //! "对象: 文本", "栏: 主数据" or "页面".
    std::string properties_heading();
    std::vector<EditorProperty> properties();
    //! A grid's properties are followed by those of its selected cells
    //! ("cell.text", "row.height", ...; the values of the first cell).
    //! Sets a property of the selection. Typing into one property (one
    //! `part` of it) is one undo step until another edit or end_typing().
    //! Throws Error for an unknown name or a value the property refuses;
    //! the template is then as it was.
    void set_property(const std::string& name, const engine::PropertyValue& value, const std::string& part = {});
    //! The next set_property starts a new undo step.
    void end_typing() { typing_key_.clear(); }

    // --- the template's dialog (its first; made by the first control added) ---
    //! The dialog the designer edits, or nullptr when the template has none.
    const engine::Dialog* dialog() const;
    //! A control of the kind at the dialog's end, named after its kind
    //! ("Edit1"); its index.
    std::size_t add_control(engine::ControlKind kind);
    //! Removes a control; the dialog goes with its last one. False when
    //! there is no such control.
    bool remove_control(std::size_t index);
    //! Replaces a control's fields, checked as a template's are read (a name
    //! for a control with a value, used once, a real date); throws Error and
    //! leaves the template as it was.
    void set_control(std::size_t index, const engine::DialogControl& control);
    void set_dialog_caption(const std::string& caption);

    // --- undo ---
    bool undo();
    bool redo();
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    bool modified() const { return modified_; }
    void mark_saved() { modified_ = false; }

    //! The current page's objects as they print, expressions as written:
    //! each kind's own drawing in its box (points). An object whose kind
    //! cannot draw it (data a barcode cannot carry) shows as a grey box.
    engine::Page display() const;

private:
    struct Drag {
        Hit hit;
        double x0 = 0, y0 = 0;
        engine::Rect origin;  //!< the object's x, y, w, h at the press
        double band_height = 0;
        double edge_size = 0;  //!< the grid column's width or row's height at the press
        bool pushed = false;
    };

    void push_undo(const std::string& typing_key = {});
    void edited();
    void fix_selection();
    double band_width() const;
    std::string unique_name(const std::string& base) const;
    int target_band(const std::string& dataset = {});
    void resize_by_handle(engine::TemplateObject& o, int handle, double dx, double dy);
    engine::TemplateObject* text_object();
    engine::GridObject* selected_grid();
    const engine::GridObject* selected_grid() const;
    std::optional<Hit> grid_edge(double x, double y, double tolerance) const;
    void drag_grid_edge(double dx, double dy);
    bool set_cell_property(const std::string& name, const engine::PropertyValue& value, const std::string& key);

    engine::Template& templ_;
    int page_ = 0;
    Selection sel_;
    std::vector<engine::Template> undo_, redo_;
    std::string typing_key_;
    bool modified_ = false;
    CellRange cells_;
    Drag drag_;
    bool dragging_ = false;
};

//! The smallest box (mm) resizing leaves an object of the kind.
double min_object_size(const engine::TemplateObject& object);

//! The band kinds in the order they print on a page (and the designer lists them).
const std::vector<engine::BandKind>& band_kinds_in_order();
//! The designer's name of a band kind ("主数据").
const char* band_label(engine::BandKind kind);

}  // namespace tarvex::gui
