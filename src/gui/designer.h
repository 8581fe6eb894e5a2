#pragma once
// The template designer's controller. The window's buttons, mouse and keys
// call these commands; tests call them too, on the window that is shown.
#include <optional>
#include <string>
#include <vector>

#include "engine/report.h"
#include "engine/template.h"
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
    GtkWidget* canvas() const { return canvas_; }
    engine::Template& templ() { return report_.templ(); }
    int page() const { return page_; }
    void set_page(int page);

    // --- selection ---
    //! Selects the first object of the name (any page); false when none.
    bool select_object(const std::string& name);
    void select_band(int band);
    engine::TemplateObject* selected_object();
    engine::Band* selected_band();  //!< the selected band or the selected object's band

    // --- editing (each step can be undone) ---
    void move_selection(double dx_mm, double dy_mm);
    void resize_selection(double dw_mm, double dh_mm);
    //! Adds an object to the selected band (creating a data band on an empty
    //! page) and selects it.
    engine::TemplateObject& add_object(engine::ObjectKind kind, bool qr = false);
    engine::Band& add_band(engine::BandKind kind);
    void delete_selection();
    //! A text object showing the dataset's field or the report variable.
    engine::TemplateObject& place_field(const std::string& dataset, const std::string& field);
    engine::TemplateObject& place_variable(const std::string& name);
    //! Conditions of the selected text object: a new, blank one at the end
    //! (a blank expression never holds and is not saved), one removed, one
    //! moved a place up (it is then tried earlier).
    void add_condition();
    void remove_condition(std::size_t index);
    void raise_condition(std::size_t index);
    bool undo();
    bool can_undo() const { return !undo_.empty(); }
    bool modified() const { return modified_; }

    // --- commands ---
    //! Raises the report's save event; writes a file the user picks only
    //! when the handler clears `saved` (or there is no handler). True when
    //! the template counts as saved.
    bool save(bool save_as);
    void preview();
    void about();
    void close();

    //! Where an object lies on the canvas, in canvas pixels (for tests that
    //! drive the mouse).
    GdkRectangle object_rect_px(const engine::TemplateObject& object) const;
    double pixels_per_mm() const { return scale_; }

private:
    struct Selection { int band = -1, object = -1; };
    enum class Drag { None, Move, Resize, BandHeight };

    void build();
    GtkWidget* build_toolbar();
    void rebuild_properties();
    void rebuild_data_tree();
    void changed(bool rebuild_panel = false);
    void push_undo(const std::string& coalesce_key = {});
    void update_title();
    void update_canvas_size();
    engine::TemplatePage& current_page();
    double band_top(int band) const;  //!< mm from the page top
    engine::Rect object_rect_mm(int band, const engine::TemplateObject& o) const;
    void draw(cairo_t* cr);
    bool on_press(GdkEventButton* e);
    bool on_motion(GdkEventMotion* e);
    bool on_release(GdkEventButton* e);
    void update_cursor(double mx, double my);
    bool on_key(GdkEventKey* e);
    bool on_delete_event();
    std::string unique_name(const std::string& base);
    int target_band(const std::string& dataset = {});

    engine::Report& report_;
    GtkWindow* window_ = nullptr;
    GtkWidget* canvas_ = nullptr;
    GtkWidget* properties_ = nullptr;
    GtkWidget* data_tree_ = nullptr;
    GtkWidget* page_combo_ = nullptr;
    GtkWidget* band_kind_combo_ = nullptr;
    int page_ = 0;
    Selection sel_;
    double scale_ = 96.0 / 25.4;  //!< canvas pixels per mm
    std::vector<engine::Template> undo_;
    std::string last_edit_key_;
    bool modified_ = false;

    Drag drag_ = Drag::None;
    int drag_handle_ = -1;
    double drag_x0_ = 0, drag_y0_ = 0;  //!< mm at the press
    engine::TemplateObject drag_origin_;
    double band_height0_ = 0;
    bool drag_pushed_ = false;
    std::string cursor_name_ = "default";
};

}  // namespace tarvex::gui
