#pragma once
// The template designer's window: a toolbar (commands, the add menu of
// every registered object kind, bands, zoom, pages), the report's datasets
// and variables, the canvas and the property panel. The editing itself is
// the template editor's (template_editor.h, without GTK); the window's
// buttons, mouse and keys call these commands, and tests call them too, on
// the window that is shown.
#include <memory>
#include <string>
#include <string_view>

#include "engine/report.h"
#include "engine/template.h"
#include "gui/designer_canvas.h"
#include "gui/property_panel.h"
#include "gui/template_editor.h"
#include "gui/toolkit_internal.h"

namespace tarvex::gui {

class DesignerWindow {
public:
    explicit DesignerWindow(engine::Report& report);
    ~DesignerWindow();
    DesignerWindow(const DesignerWindow&) = delete;
    DesignerWindow& operator=(const DesignerWindow&) = delete;

    //! Shows the window and returns when it is closed.
    void run();

    GtkWindow* window() const { return window_; }
    GtkWidget* canvas() const { return canvas_.widget(); }
    TemplateEditor& editor() { return editor_; }
    engine::Template& templ() { return editor_.templ(); }
    int page() const { return editor_.page(); }
    void set_page(int page);

    // --- selection ---
    //! Selects the first object of the name (any page); false when none.
    bool select_object(const std::string& name);
    void select_band(int band);
    engine::TemplateObject* selected_object() { return editor_.selected_object(); }
    engine::Band* selected_band() { return editor_.selected_band(); }

    // --- editing (each step can be undone) ---
    void move_selection(double dx_mm, double dy_mm);
    void resize_selection(double dw_mm, double dh_mm);
    //! Adds an object of a tool of the add menu ("text", "picture", "qr":
    //! the kinds' DesignerTool ids) and selects it.
    engine::TemplateObject& add_object(std::string_view tool);
    engine::Band& add_band(engine::BandKind kind);
    void delete_selection();
    //! A text object showing the dataset's field or the report variable.
    engine::TemplateObject& place_field(const std::string& dataset, const std::string& field);
    engine::TemplateObject& place_variable(const std::string& name);
    void add_condition();
    void remove_condition(std::size_t index);
    void raise_condition(std::size_t index);
    bool undo();
    bool redo();
    bool can_undo() const { return editor_.can_undo(); }
    bool modified() const { return editor_.modified(); }

    // --- commands ---
    //! Raises the report's save event; writes a file the user picks only
    //! when the handler clears `saved` (or there is no handler). True when
    //! the template counts as saved.
    bool save(bool save_as);
    void preview();
    //! The template's dialog, in the dialog editor.
    void edit_dialog();
    void about();
    void close();

    //! Where an object lies on the canvas, in canvas pixels (for tests that
    //! drive the mouse).
    GdkRectangle object_rect_px(const engine::TemplateObject& object) const {
        return canvas_.object_rect_px(object);
    }
    double pixels_per_mm() const { return canvas_.pixels_per_mm(); }

private:
    void build();
    GtkWidget* build_toolbar();
    void add_tool_buttons(GtkWidget* bar);
    GtkWidget* build_data_tree();
    void rebuild_data_tree();
    //! The template changed: title, canvas and, when asked, the panel.
    void changed(bool rebuild_panel = false);
    void selection_changed();
    void command(const std::string& name);
    void update_title();
    bool on_delete_event();

    engine::Report& report_;
    TemplateEditor editor_;
    DesignerCanvas canvas_;
    PropertyPanel panel_;
    GtkWindow* window_ = nullptr;
    GtkWidget* data_tree_ = nullptr;
    GtkWidget* page_combo_ = nullptr;
    GtkWidget* band_kind_combo_ = nullptr;
};

}  // namespace tarvex::gui
