/*
 * Draws the template editor's current page and turns mouse and keys into editor calls: a grey
 * background, the white page, dashed margins, tinted bands with their names in the left gutter,
 * the objects through the print renderer, and outlines with selection handles on top. The editor
 * works in millimetres; scale_ turns them into pixels and kOriginX/kOriginY shift the page inside
 * the widget, so every event converts pixels back the same way. Changes reach the window through
 * the events callbacks (selection_changed, edited, command). update_size has to follow any change
 * of zoom or extent so the scrolled area matches the page.
 */
#include "gui/designer_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"

namespace tarvex::gui {

using engine::kPointsPerMm;

namespace {

// Pixels from the canvas corner to the page corner: the left gutter carries
// the band names.
constexpr double kOriginX = 110;
constexpr double kOriginY = 24;
constexpr double kCanvasMargin = 24;  // pixels right of and below the page
constexpr double kHandle = 6;         // pixels, selection handle size

}  // namespace

DesignerCanvas::DesignerCanvas(TemplateEditor& editor, Events events) : editor_(editor), events_(std::move(events)) {
    area_ = gtk_drawing_area_new();
    gtk_widget_set_name(area_, "canvas");
    gtk_widget_set_can_focus(area_, TRUE);
    gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_KEY_PRESS_MASK);
    g_signal_connect(area_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer self) -> gboolean {
                         static_cast<DesignerCanvas*>(self)->draw(cr);
                         return TRUE;
                     }),
                     this);
    g_signal_connect(area_, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
                         return static_cast<DesignerCanvas*>(self)->on_press(e);
                     }),
                     this);
    g_signal_connect(area_, "motion-notify-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventMotion* e, gpointer self) -> gboolean {
                         return static_cast<DesignerCanvas*>(self)->on_motion(e);
                     }),
                     this);
    g_signal_connect(area_, "button-release-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
                         return static_cast<DesignerCanvas*>(self)->on_release(e);
                     }),
                     this);
    g_signal_connect(area_, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer self) -> gboolean {
                         return static_cast<DesignerCanvas*>(self)->on_key(e);
                     }),
                     this);
}

void DesignerCanvas::set_zoom(double percent) {
    // Pixels per millimetre at 96 pixels per inch and 25.4 mm per inch: 100% gives about 3.78, 50%
    // about 1.89.
    scale_ = percent / 100.0 * 96.0 / 25.4;
    update_size();
}

void DesignerCanvas::update_size() {
    // Example: a 210 mm wide extent at 100% asks for 110 + 793.7 + 24, truncated to 927 pixels.
    gtk_widget_set_size_request(area_, static_cast<int>(kOriginX + editor_.extent_width() * scale_ + kCanvasMargin),
                                static_cast<int>(kOriginY + editor_.extent_height() * scale_ + kCanvasMargin));
    gtk_widget_queue_draw(area_);
}

GdkRectangle DesignerCanvas::object_rect_px(const engine::TemplateObject& object) const {
    const auto& page = editor_.current_page();
    // The object is found by address among the current page's bands only; an object on another
    // page, or one not in the template, gives an empty rectangle at 0,0.
    for (std::size_t b = 0; b < page.bands.size(); ++b)
        for (const auto& o : page.bands[b].objects)
            if (&o == &object) {
                const auto r = editor_.object_rect(static_cast<int>(b), o);
                return {static_cast<int>(std::lround(kOriginX + r.x * scale_)),
                        static_cast<int>(std::lround(kOriginY + r.y * scale_)),
                        static_cast<int>(std::lround(r.w * scale_)), static_cast<int>(std::lround(r.h * scale_))};
            }
    return {0, 0, 0, 0};
}

// Half a handle plus one pixel, in millimetres: about 1.06 mm at 100%, and more millimetres when
// zoomed out so the grab area stays 4 pixels wide on screen.
double DesignerCanvas::tolerance() const { return (kHandle / 2 + 1) / scale_; }

// --- drawing ---

void DesignerCanvas::draw(cairo_t* cr) {
    const auto& page = editor_.current_page();
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.58);
    cairo_paint(cr);
    cairo_save(cr);
    // After this translation, band, object and outline drawing use page coordinates; cairo_restore
    // undoes it.
    cairo_translate(cr, kOriginX, kOriginY);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Page size in points divided by kPointsPerMm gives millimetres, then scale_ gives pixels.
    cairo_rectangle(cr, 0, 0, page.width_points() / kPointsPerMm * scale_, page.height_points() / kPointsPerMm * scale_);
    cairo_fill(cr);
    draw_bands(cr);
    draw_objects(cr);
    draw_outlines(cr);
    cairo_restore(cr);
}

// Margins and bands, in the designer's colours, with the band names left of the page.
void DesignerCanvas::draw_bands(cairo_t* cr) {
    const auto& page = editor_.current_page();
    const double page_h = page.height_points() / kPointsPerMm;
    // The band width is the extent width less the left and right margins.
    const double band_w = editor_.extent_width() - page.margin_left - page.margin_right;
    cairo_set_line_width(cr, 1);
    const double dashes[] = {3, 3};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.75);
    cairo_rectangle(cr, page.margin_left * scale_, page.margin_top * scale_, band_w * scale_,
                    (page_h - page.margin_top - page.margin_bottom) * scale_);
    cairo_stroke(cr);
    // The dash is cleared here so only the margin rectangle is dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
    PangoLayout* label = pango_cairo_create_layout(cr);
    PangoFontDescription* small = pango_font_description_from_string("Sans 8");
    pango_layout_set_font_description(label, small);
    pango_font_description_free(small);
    const auto& sel = editor_.selection();
    for (std::size_t b = 0; b < page.bands.size(); ++b) {
        const engine::Band& band = page.bands[b];
        const double top = editor_.band_top(static_cast<int>(b));
        // A band is highlighted only while it is selected with no object of it selected.
        const bool selected = sel.band == static_cast<int>(b) && sel.object < 0;
        cairo_set_source_rgba(cr, 0.3, 0.45, 0.8, selected ? 0.18 : 0.06);
        cairo_rectangle(cr, page.margin_left * scale_, top * scale_, band_w * scale_, band.height * scale_);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.45, 0.55, 0.8);
        // The half-pixel offset keeps the 1-pixel line inside the band's bottom edge.
        cairo_move_to(cr, page.margin_left * scale_, (top + band.height) * scale_ - 0.5);
        cairo_rel_line_to(cr, band_w * scale_, 0);
        cairo_stroke(cr);
        std::string text = std::string(band_label(band.kind)) + "\n" + band.name;
        if (!band.dataset.empty()) text += "\n" + band.dataset;
        pango_layout_set_text(label, text.c_str(), -1);
        // The label is limited to the gutter width less 8 pixels and ellipsized; its height is at
        // least 12 pixels so a thin band still shows one line.
        pango_layout_set_width(label, static_cast<int>((kOriginX - 8) * PANGO_SCALE));
        pango_layout_set_ellipsize(label, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(label, static_cast<int>(std::max(12.0, band.height * scale_) * PANGO_SCALE));
        cairo_set_source_rgb(cr, selected ? 0.1 : 0.25, selected ? 0.2 : 0.3, selected ? 0.6 : 0.5);
        // The context is translated by kOriginX, so this x puts the label 4 pixels from the
        // widget's left edge.
        cairo_move_to(cr, 4 - kOriginX, top * scale_);
        pango_cairo_show_layout(cr, label);
    }
    g_object_unref(label);
}

// The objects as they print, by the renderer of the printed pages.
void DesignerCanvas::draw_objects(cairo_t* cr) {
    cairo_save(cr);
    // render_page draws in points, so scale_ / kPointsPerMm gives pixels per point.
    cairo_scale(cr, scale_ / kPointsPerMm, scale_ / kPointsPerMm);
    try {
        engine::render_page(cr, editor_.display());
    } catch (const std::exception&) {
        // Leave the page as far as it was drawn; the property panel still works.
    }
    cairo_restore(cr);
}

// Outlines of every object and the handles of the selected one.
// The selected cells of a selected grid, shaded over its design rows.
void DesignerCanvas::draw_cell_selection(cairo_t* cr, const engine::Rect& box) {
    const auto cells = editor_.cell_selection();
    if (!cells) return;
    const auto& g = editor_.selected_object()->as<engine::GridObject>();
    double x = box.x, y = box.y, w = 0, h = 0;
    // One pass per axis: widths before col0 shift x, widths from col0 to col1 add to w. Example:
    // columns 10, 20, 30 with col0 = 1 and col1 = 2 give x = box.x + 10 and w = 50. Rows work the
    // same way with their heights.
    for (int c = 0; c < cells->col1 + 1; ++c) (c < cells->col0 ? x : w) += g.columns[static_cast<std::size_t>(c)];
    for (int r = 0; r < cells->row1 + 1; ++r) (r < cells->row0 ? y : h) += g.rows[static_cast<std::size_t>(r)].height;
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.2);
    cairo_rectangle(cr, x * scale_, y * scale_, w * scale_, h * scale_);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DesignerCanvas::draw_outlines(cairo_t* cr) {
    const auto& page = editor_.current_page();
    const auto& sel = editor_.selection();
    for (std::size_t b = 0; b < page.bands.size(); ++b)
        for (std::size_t i = 0; i < page.bands[b].objects.size(); ++i) {
            const auto r = editor_.object_rect(static_cast<int>(b), page.bands[b].objects[i]);
            const bool selected = sel.band == static_cast<int>(b) && sel.object == static_cast<int>(i);
            cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, selected ? 0.9 : 0.25);
            // The half-pixel offset puts the 1-pixel stroke on pixel centres; the minimum of 1
            // keeps objects of zero size visible.
            cairo_rectangle(cr, r.x * scale_ + 0.5, r.y * scale_ + 0.5, std::max(1.0, r.w * scale_),
                            std::max(1.0, r.h * scale_));
            cairo_stroke(cr);
            if (!selected) continue;
            draw_cell_selection(cr, r);
            // A 3×3 grid: h % 3 picks the left, middle or right of the object and h / 3 the top,
            // middle or bottom. Skipping h == 4, the centre, leaves eight handles.
            for (int h = 0; h < 9; ++h) {
                if (h == 4) continue;
                cairo_rectangle(cr, (r.x + r.w * (h % 3) / 2) * scale_ - kHandle / 2,
                                (r.y + r.h * (h / 3) / 2) * scale_ - kHandle / 2, kHandle, kHandle);
                cairo_fill(cr);
            }
        }
}

// --- mouse and keys ---

bool DesignerCanvas::on_press(GdkEventButton* e) {
    gtk_widget_grab_focus(area_);
    // Focus is taken on any press, but only a single press of the left button is handled; double
    // clicks and other buttons are left to GTK.
    if (e->type != GDK_BUTTON_PRESS || e->button != 1) return FALSE;
    const auto before = editor_.selection();
    const auto cells_before = editor_.cell_selection();
    // Pixels become millimetres relative to the page corner, the inverse of the drawing transform.
    editor_.press((e->x - kOriginX) / scale_, (e->y - kOriginY) / scale_, tolerance(),
                  (e->state & GDK_SHIFT_MASK) != 0);
    // The window is told only when the object or cell selection really changed; the redraw happens
    // on every press.
    if (!(editor_.selection() == before) || editor_.cell_selection() != cells_before) events_.selection_changed();
    gtk_widget_queue_draw(area_);
    return TRUE;
}

void DesignerCanvas::update_cursor(double x, double y) {
    // The pointer shows what a press here would do.
    const char* name = TemplateEditor::cursor_name(editor_.hit(x, y, tolerance()));
    // The cursor is replaced only when its name changes, not on every motion event.
    if (cursor_name_ == name) return;
    cursor_name_ = name;
    GdkWindow* window = gtk_widget_get_window(area_);
    // Before the widget is realized it has no GdkWindow to set a cursor on.
    if (window == nullptr) return;
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(area_), name);
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
}

bool DesignerCanvas::on_motion(GdkEventMotion* e) {
    const double x = (e->x - kOriginX) / scale_, y = (e->y - kOriginY) / scale_;
    // Without the left button held, motion only updates the cursor and the event is passed on.
    if (!(e->state & GDK_BUTTON1_MASK)) {
        update_cursor(x, y);
        return FALSE;
    }
    // drag_to answers true when the drag changed the template; only then are the size and the
    // window refreshed.
    if (editor_.drag_to(x, y)) {
        update_size();
        events_.edited();
    }
    return TRUE;
}

bool DesignerCanvas::on_release(GdkEventButton* e) {
    if (e->button != 1) return FALSE;
    // The panel shows the values the drag left.
    if (editor_.release()) events_.selection_changed();
    return TRUE;
}

bool DesignerCanvas::on_key(GdkEventKey* e) {
    const bool ctrl = (e->state & GDK_CONTROL_MASK) != 0;
    const bool shift = (e->state & GDK_SHIFT_MASK) != 0;
    // Ctrl makes the steps fine; Shift resizes instead of moving.
    const double step = ctrl ? 0.1 : 1.0;
    double dx = 0, dy = 0;
    switch (e->keyval) {
        case GDK_KEY_Left: dx = -step; break;
        case GDK_KEY_Right: dx = step; break;
        case GDK_KEY_Up: dy = -step; break;
        case GDK_KEY_Down: dy = step; break;
        // Delete and the Ctrl shortcuts go through the window's command, which runs them guarded
        // and refreshes the window.
        case GDK_KEY_Delete: events_.command("delete"); return TRUE;
        case GDK_KEY_z:
        case GDK_KEY_Z:
            if (!ctrl) return FALSE;
            // Ctrl+Shift+Z redoes, like Ctrl+Y.
            events_.command(shift ? "redo" : "undo");
            return TRUE;
        case GDK_KEY_y:
        case GDK_KEY_Y:
            if (!ctrl) return FALSE;
            events_.command("redo");
            return TRUE;
        case GDK_KEY_s:
        case GDK_KEY_S:
            if (!ctrl) return FALSE;
            events_.command("save");
            return TRUE;
        default: return FALSE;
    }
    // Arrow keys with no object selected are consumed and change nothing, even when a band is
    // selected.
    if (editor_.selected_object() == nullptr) return TRUE;
    // The editor is called directly here, so edited() refreshes the title and canvas size and
    // selection_changed() rebuilds the panel with the new geometry.
    if (shift) editor_.resize_selection(dx, dy);
    else editor_.move_selection(dx, dy);
    events_.edited();
    events_.selection_changed();
    return TRUE;
}

}  // namespace tarvex::gui
