#pragma once
// The designer's canvas: the current template page with its margins, bands
// and objects, each object drawn by its kind as it prints (render_page of
// the outputs on the editor's display list), outlines and the selected
// object's handles on top. Mouse and keys go to the template editor.
#include <functional>
#include <string>

#include "gui/template_editor.h"
#include "gui/toolkit_internal.h"

namespace tarvex::gui {

class DesignerCanvas {
public:
    struct Events {
        std::function<void()> selection_changed;  //!< the panel shows the new selection
        std::function<void()> edited;             //!< the template changed
        //! Keys that are commands of the window: "delete", "undo", "redo", "save".
        std::function<void(const std::string&)> command;
    };

    DesignerCanvas(TemplateEditor& editor, Events events);
    DesignerCanvas(const DesignerCanvas&) = delete;
    DesignerCanvas& operator=(const DesignerCanvas&) = delete;

    GtkWidget* widget() const { return area_; }
    double pixels_per_mm() const { return scale_; }
    void set_zoom(double percent);
    //! After a change of the page's size or of its bands' heights.
    void update_size();
    void redraw() { gtk_widget_queue_draw(area_); }
    //! Where an object lies, in canvas pixels.
    GdkRectangle object_rect_px(const engine::TemplateObject& object) const;

private:
    void draw(cairo_t* cr);
    void draw_bands(cairo_t* cr);
    void draw_objects(cairo_t* cr);
    void draw_outlines(cairo_t* cr);
    void draw_cell_selection(cairo_t* cr, const engine::Rect& box);
    bool on_press(GdkEventButton* e);
    bool on_motion(GdkEventMotion* e);
    bool on_release(GdkEventButton* e);
    bool on_key(GdkEventKey* e);
    void update_cursor(double x_mm, double y_mm);
    double tolerance() const;

    TemplateEditor& editor_;
    Events events_;
    GtkWidget* area_ = nullptr;
    double scale_ = 96.0 / 25.4;  //!< canvas pixels per mm
    std::string cursor_name_ = "default";
};

}  // namespace tarvex::gui
