#pragma once
// Drawing helpers shared by the output sources of the engine. Internal: not
// for other layers.
#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/display_list.h"

namespace tarvex::engine::detail {

//! Page images: 96 pixels an inch at scale 1.
inline constexpr double kPixelsPerPoint = 96.0 / 72.0;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
//! One reference to a surface, given back at the end of its scope.
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

//! cairo_save now, cairo_restore when the scope ends, whichever way.
class SavedState {
public:
    explicit SavedState(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~SavedState() { cairo_restore(cr_); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* cr_;
};

//! A text as glib, pango and cairo take it: each byte that starts no UTF-8
//! character, and a NUL, as U+FFFD (platform/utf8.h's rule; the NUL because
//! it would end the text for them).
std::string valid_utf8(const std::string& text);

//! Sets a Windows colour (0x00BBGGRR) as the cairo source.
inline void set_source_color(cairo_t* cr, Color c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                         ((c >> 16) & 0xFF) / 255.0);
}

//! Sets the dash of the following strokes: solid for an empty pattern and
//! for one cairo would refuse (which would stop the whole page drawing).
inline void set_dash(cairo_t* cr, const DashPattern& dash) {
    double period = 0;
    for (double d : dash) {
        if (!std::isfinite(d) || d < 0) {
            period = 0;
            break;
        }
        period += d;
    }
    if (period < 0.1) cairo_set_dash(cr, nullptr, 0, 0);
    else cairo_set_dash(cr, dash.data(), int(dash.size()), 0);
}

inline void fill_rect(cairo_t* cr, const Rect& r, Color c) {
    if (c == kNoColor || r.w <= 0 || r.h <= 0) return;
    set_source_color(cr, c);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_fill(cr);
}

//! Frame sides on the box edges (centred on them, as a pen of that width).
inline void draw_frame(cairo_t* cr, const Rect& r, const Frame& f) {
    if (!f.any() || f.width <= 0 || f.color == kNoColor) return;
    set_source_color(cr, f.color);
    cairo_set_line_width(cr, f.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    if (f.left && f.top && f.right && f.bottom) {
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    } else {
        if (f.top) { cairo_move_to(cr, r.x, r.y); cairo_line_to(cr, r.x + r.w, r.y); }
        if (f.bottom) { cairo_move_to(cr, r.x, r.y + r.h); cairo_line_to(cr, r.x + r.w, r.y + r.h); }
        if (f.left) { cairo_move_to(cr, r.x, r.y); cairo_line_to(cr, r.x, r.y + r.h); }
        if (f.right) { cairo_move_to(cr, r.x + r.w, r.y); cairo_line_to(cr, r.x + r.w, r.y + r.h); }
    }
    cairo_stroke(cr);
}

}  // namespace tarvex::engine::detail
