// Drawing the items of a prepared page on any cairo context. The outputs
// (export_pdf.cpp, export_raster.cpp, export_table.cpp), printing and the
// preview window all draw pages through render_page.
#include "engine/render.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/image_cache.h"
#include "engine/render_internal.h"
#include "engine/text_layout.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

using detail::kPixelsPerPoint;
using detail::SavedState;
using detail::SurfacePtr;

// Vector targets get the picture itself; raster targets get device pixels.
bool raster_target(cairo_t* cr) {
    switch (cairo_surface_get_type(cairo_get_target(cr))) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_RECORDING:
    case CAIRO_SURFACE_TYPE_SCRIPT:
        return false;
    default:
        return true;
    }
}

// The device scale of a raster target drawn without rotation or skew; false
// for any other transformation.
bool axis_aligned(cairo_t* cr, double& sx, double& sy) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    sx = m.xx;
    sy = m.yy;
    return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
}

// Whole device pixels per picture pixel for a code bitmap drawn at `scale`
// device pixels per pixel, its ink (the dark modules) ending `ink_end`
// pixels from the drawn corner and `room` device pixels available: the
// nearest whole number when the ink still fits (only the quiet zone is cut
// off, and the page around is white), else the whole number below; 0 when
// that would shrink a picture drawn at less than two pixels per pixel.
int whole_pixels(double scale, int ink_end, double room) {
    const int nearest = std::max(1, int(std::lround(scale)));
    if (nearest * ink_end <= room + 0.5) return nearest;
    if (scale < 2) return 0;
    return int(std::floor(scale + 1e-6));
}

// Pictures already drawn on the current PDF page. cairo names a picture in
// the page's resources at every direct use, so a signature drawn twice on a
// page would be named twice there (a broken dictionary); each further use on
// the page draws the same pixels under an id of its own.
using DrawnPictures = std::vector<cairo_surface_t*>;

const cairo_user_data_key_t kPixelOwnerKey{};

// A new reference to a surface showing `picture`'s pixels under the id of its
// `use`-th appearance on a page; `picture` stays alive while it does.
cairo_surface_t* picture_for_use(cairo_surface_t* picture, int use) {
    unsigned long length = 0;
    const unsigned char* id = nullptr;
    cairo_surface_get_mime_data(picture, CAIRO_MIME_TYPE_UNIQUE_ID, &id, &length);
    cairo_surface_t* copy = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(picture), cairo_image_surface_get_format(picture),
        cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture),
        cairo_image_surface_get_stride(picture));
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) return cairo_surface_reference(picture);
    cairo_surface_set_user_data(copy, &kPixelOwnerKey, cairo_surface_reference(picture),
                                [](void* p) { cairo_surface_destroy(static_cast<cairo_surface_t*>(p)); });
    const std::string own = std::string(reinterpret_cast<const char*>(id), id ? length : 0) + "#" +
                            std::to_string(use);
    char* held = g_strdup(own.c_str());
    cairo_surface_set_mime_data(copy, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<unsigned char*>(held),
                                own.size(), g_free, held);
    for (const char* type : {CAIRO_MIME_TYPE_JPEG}) {
        const unsigned char* data = nullptr;
        unsigned long size = 0;
        cairo_surface_get_mime_data(picture, type, &data, &size);
        if (data) {
            auto* bytes = static_cast<unsigned char*>(g_memdup2(data, size));
            cairo_surface_set_mime_data(copy, type, bytes, size, g_free, bytes);
        }
    }
    return copy;
}

// A code bitmap (two colours) on a vector target, in picture pixels: its
// background and then its ink as one path of runs. PDF viewers and printer
// drivers smooth an enlarged picture whatever the document asks (one common
// viewer does below four times its size), and the modules of a smoothed code
// run together into grey; filled rectangles stay sharp at any resolution.
// False, drawing nothing, for a picture whose pixels cannot be read here.
constexpr double kLargestCodeSide = 256;

bool draw_code_as_rectangles(cairo_t* cr, cairo_surface_t* surface, const InkBox& ink) {
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || w <= 0 || h <= 0 || ink.x1 > w || ink.y1 > h) return false;
    auto pixel = [&](int x, int y) {
        std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
        return format == CAIRO_FORMAT_RGB24 ? (p | 0xFF000000u) : p;
    };
    // Pixels are premultiplied; a fully transparent colour draws nothing.
    auto set_colour = [&](std::uint32_t p) {
        const double a = (p >> 24) / 255.0;
        if (a <= 0) return false;
        cairo_set_source_rgba(cr, ((p >> 16) & 0xFF) / 255.0 / a, ((p >> 8) & 0xFF) / 255.0 / a,
                              (p & 0xFF) / 255.0 / a, a);
        return true;
    };
    const std::uint32_t background = pixel(0, 0);
    std::optional<std::uint32_t> ink_colour;
    cairo_new_path(cr);
    for (int y = ink.y0; y < ink.y1; ++y)
        for (int x = ink.x0; x < ink.x1;) {
            if (pixel(x, y) == background) {
                ++x;
                continue;
            }
            if (!ink_colour) ink_colour = pixel(x, y);
            const int start = x;
            while (x < ink.x1 && pixel(x, y) != background) ++x;
            cairo_rectangle(cr, start, y, x - start, 1);
        }
    cairo_path_t* runs = cairo_copy_path(cr);
    cairo_new_path(cr);
    if (set_colour(background)) {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }
    if (ink_colour && set_colour(*ink_colour)) {
        cairo_append_path(cr, runs);
        cairo_fill(cr);
    }
    cairo_path_destroy(runs);
    return true;
}

// The decoded picture of an item; nothing for an empty box, and nothing for
// bytes that do not decode: layout checks pictures when it places them, and
// bytes that still do not decode leave the box empty rather than lose the
// whole report.
SurfacePtr decoded_picture(const ImageItem& item) {
    if (!item.image || item.box.w <= 0 || item.box.h <= 0) return nullptr;
    try {
        return SurfacePtr(cached_image_surface(*item.image, decode_target(item.box, item.stretch)));
    } catch (const Error&) {
        return nullptr;
    }
}

// How a decoded picture goes into its box on this target.
struct PicturePlacement {
    cairo_surface_t* surface;
    double iw, ih;  // its pixels
    double sx, sy;  // points per picture pixel
    double px, py;  // device pixels per picture pixel
    bool raster;    // a page image, not a vector target
    bool aligned;   // drawn without rotation or skew
    bool reduced;   // decoded smaller than stored: a large picture, no code
    bool code;      // a code held as a bitmap: drawn without smoothing
    std::optional<InkBox> ink;
};

PicturePlacement place_picture(cairo_t* cr, const ImageItem& item, cairo_surface_t* surface) {
    PicturePlacement p{};
    p.surface = surface;
    p.iw = cairo_image_surface_get_width(surface);
    p.ih = cairo_image_surface_get_height(surface);
    // Unstretched, a picture covers its own pixels at 96 dpi, also when it
    // was decoded smaller.
    const ImageSize own = picture_own_size(surface);
    p.sx = own.width / p.iw / kPixelsPerPoint;
    p.sy = own.height / p.ih / kPixelsPerPoint;
    if (item.stretch) {
        p.sx = item.box.w / p.iw;
        p.sy = item.box.h / p.ih;
        if (item.keep_aspect) p.sx = p.sy = std::min(p.sx, p.sy);
    }
    p.raster = raster_target(cr);
    double dev_x = kPixelsPerPoint, dev_y = kPixelsPerPoint;  // device pixels per point
    p.aligned = !p.raster || axis_aligned(cr, dev_x, dev_y);
    p.px = p.sx * dev_x;
    p.py = p.sy * dev_y;
    // A code held as a bitmap (two colours, or each pixel drawn two or more
    // pixels wide) is scaled without smoothing: a smoothed QR code comes out
    // grey and blurred and no scanner reads it. Two-colour pictures drawn
    // smaller than their pixels are line drawings and are smoothed.
    const bool enlarged = p.px >= 2 - 1e-9 && p.py >= 2 - 1e-9;
    p.ink = two_colour_picture_ink(surface);
    p.reduced = own.width != int(p.iw) || own.height != int(p.ih);
    p.code = !p.reduced && (enlarged || (p.ink && (!p.raster || (p.px >= 1 && p.py >= 1))));
    return p;
}

// A code on a page image: every module the same whole number of device
// pixels. False, drawing nothing, when the box leaves no room for that.
bool draw_code_on_pixels(cairo_t* cr, const ImageItem& item, const PicturePlacement& p) {
    double x = item.box.x, y = item.box.y;
    cairo_user_to_device(cr, &x, &y);
    x = std::round(x);
    y = std::round(y);
    double right = item.box.x + item.box.w, bottom = item.box.y + item.box.h;
    cairo_user_to_device(cr, &right, &bottom);
    const int ink_x = p.ink ? p.ink->x1 : int(p.iw), ink_y = p.ink ? p.ink->y1 : int(p.ih);
    int nx, ny;
    if (item.keep_aspect || !item.stretch) {
        nx = ny = std::min(whole_pixels(std::min(p.px, p.py), ink_x, right - x),
                           whole_pixels(std::min(p.px, p.py), ink_y, bottom - y));
    } else {
        nx = whole_pixels(p.px, ink_x, right - x);
        ny = whole_pixels(p.py, ink_y, bottom - y);
    }
    if (nx <= 0 || ny <= 0) return false;
    cairo_identity_matrix(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, nx, ny);
    cairo_set_source_surface(cr, p.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, p.iw, p.ih);
    cairo_fill(cr);
    return true;
}

// Any other picture on a page image: resampled once per picture, size and
// phase, then copied. False, drawing nothing, when it cannot be resampled.
bool draw_resampled(cairo_t* cr, const ImageItem& item, const PicturePlacement& p) {
    double x = item.box.x, y = item.box.y;
    cairo_user_to_device(cr, &x, &y);
    const double fx = std::floor(x), fy = std::floor(y);
    const SurfacePtr scaled(cached_scaled_surface(p.surface, p.iw * p.px, p.ih * p.py, x - fx, y - fy));
    if (!scaled) return false;
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, scaled.get(), fx, fy);
    cairo_paint(cr);
    return true;
}

// A code on a vector target, as rectangles. Codes are small (a QR symbol is
// at most 185 modules a side); a large two-colour picture (a scanned
// signature) stays a picture. False, drawing nothing, for any other picture.
bool draw_code_on_vector(cairo_t* cr, const ImageItem& item, const PicturePlacement& p) {
    if (!p.ink || p.reduced || p.iw > kLargestCodeSide || p.ih > kLargestCodeSide) return false;
    const SavedState saved(cr);
    cairo_translate(cr, item.box.x, item.box.y);
    cairo_scale(cr, p.sx, p.sy);
    return draw_code_as_rectangles(cr, p.surface, *p.ink);
}

// The picture scaled by cairo: a PDF embeds it, a page image samples it.
void draw_scaled(cairo_t* cr, const ImageItem& item, const PicturePlacement& p, DrawnPictures& drawn) {
    cairo_surface_t* source = p.surface;
    SurfacePtr own_use;
    if (!p.raster) {
        const int use = int(std::count(drawn.begin(), drawn.end(), p.surface));
        drawn.push_back(p.surface);
        if (use > 0) {
            own_use.reset(picture_for_use(p.surface, use));
            source = own_use.get();
        }
    }
    cairo_translate(cr, item.box.x, item.box.y);
    cairo_scale(cr, p.sx, p.sy);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), p.code ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Padding keeps raster edges from fading into the background; a PDF
    // viewer samples the picture itself, and a padded copy would defeat the
    // pass-through of JPEG bytes and be deflated anew.
    if (p.raster) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, p.iw, p.ih);
    cairo_fill(cr);
}

void draw_image(cairo_t* cr, const ImageItem& item, DrawnPictures& drawn) {
    if (const SurfacePtr picture = decoded_picture(item)) {
        const PicturePlacement p = place_picture(cr, item, picture.get());
        const SavedState saved(cr);
        cairo_rectangle(cr, item.box.x, item.box.y, item.box.w, item.box.h);
        cairo_clip(cr);
        const bool done = p.raster ? p.aligned && (p.code ? draw_code_on_pixels(cr, item, p)
                                                           : draw_resampled(cr, item, p))
                                   : draw_code_on_vector(cr, item, p);
        if (!done) draw_scaled(cr, item, p, drawn);
    }
    detail::draw_frame(cr, item.box, item.frame);
}

void draw_line(cairo_t* cr, const LineItem& item) {
    if (item.width <= 0 || item.color == kNoColor) return;
    detail::set_source_color(cr, item.color);
    cairo_set_line_width(cr, item.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    detail::set_dash(cr, item.dash);
    cairo_move_to(cr, item.x1, item.y1);
    cairo_line_to(cr, item.x2, item.y2);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Page angles run counter-clockwise with y pointing up the page; cairo's run
// the other way round in its y-down space.
void add_arc(cairo_t* cr, const PathSegment& s) {
    if (!(s.radius > 0)) {
        cairo_line_to(cr, s.x, s.y);
        return;
    }
    const double sweep = std::clamp(s.sweep, -360.0, 360.0);
    const double a1 = -s.start * M_PI / 180, a2 = -(s.start + sweep) * M_PI / 180;
    if (sweep >= 0) cairo_arc_negative(cr, s.x, s.y, s.radius, a1, a2);
    else cairo_arc(cr, s.x, s.y, s.radius, a1, a2);
}

void draw_path(cairo_t* cr, const PathItem& item) {
    const bool fill = item.fill != kNoColor;
    const bool stroke = item.stroke != kNoColor && item.width > 0 && std::isfinite(item.width);
    if ((!fill && !stroke) || item.segments.empty()) return;
    cairo_save(cr);
    const double grow = stroke ? 2 * item.width : 0;
    cairo_rectangle(cr, item.box.x - grow, item.box.y - grow, item.box.w + 2 * grow, item.box.h + 2 * grow);
    cairo_clip(cr);
    cairo_translate(cr, item.box.x, item.box.y);
    cairo_new_path(cr);
    bool open_figure = false;
    for (const PathSegment& s : item.segments) {
        // A point a chart computed from nothing (0/0) is left out rather
        // than handed to cairo.
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.radius) || !std::isfinite(s.start) ||
            !std::isfinite(s.sweep))
            continue;
        switch (s.kind) {
        case PathSegment::Kind::Move:
            if (open_figure && item.closed) cairo_close_path(cr);
            cairo_move_to(cr, s.x, s.y);
            break;
        case PathSegment::Kind::Line: cairo_line_to(cr, s.x, s.y); break;
        case PathSegment::Kind::Arc: add_arc(cr, s); break;
        }
        open_figure = true;
    }
    if (open_figure && item.closed) cairo_close_path(cr);
    if (fill) {
        detail::set_source_color(cr, item.fill);
        if (stroke) cairo_fill_preserve(cr);
        else cairo_fill(cr);
    }
    if (stroke) {
        detail::set_source_color(cr, item.stroke);
        cairo_set_line_width(cr, item.width);
        cairo_set_miter_limit(cr, 4);
        switch (item.join) {
        case LineJoin::Miter: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
        case LineJoin::Round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
        case LineJoin::Bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
        }
        switch (item.cap) {
        case LineCap::Butt: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
        case LineCap::Round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
        case LineCap::Square: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
        }
        detail::set_dash(cr, item.dash);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void draw_rect(cairo_t* cr, const RectItem& item) {
    detail::fill_rect(cr, item.box, item.fill);
    detail::draw_frame(cr, item.box, item.frame);
}

// Dark modules as one path: adjacent rectangles filled together leave no
// hairline seams in raster output.
void add_module_runs(cairo_t* cr, const std::uint8_t* row, int width, double x0, double y,
                     double module_w, double h) {
    int x = 0;
    while (x < width) {
        if (!row[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < width && row[end]) ++end;
        cairo_rectangle(cr, x0 + x * module_w, y, (end - x) * module_w, h);
        x = end;
    }
}

// A matrix code (QR) or a stacked one, centred in its box with square modules.
void add_matrix_modules(cairo_t* cr, const BarcodeItem& item, bool snap, double dev_x, double dev_y) {
    double m = std::min(item.box.w / item.width, item.box.h / item.height);
    double x0 = item.box.x + (item.box.w - m * item.width) / 2;
    double y0 = item.box.y + (item.box.h - m * item.height) / 2;
    if (snap && m * std::min(dev_x, dev_y) >= 1) {
        // On a raster every module is the same whole number of pixels.
        const double n = std::floor(m * std::min(dev_x, dev_y) + 1e-6);
        double bx = item.box.x, by = item.box.y;
        cairo_user_to_device(cr, &bx, &by);
        x0 = std::round(bx + (item.box.w * dev_x - n * item.width) / 2);
        y0 = std::round(by + (item.box.h * dev_y - n * item.height) / 2);
        m = n;
        cairo_identity_matrix(cr);
    }
    for (int r = 0; r < item.height; ++r)
        add_module_runs(cr, &item.modules[std::size_t(r) * item.width], item.width, x0, y0 + r * m, m, m);
    detail::set_source_color(cr, item.color);
    cairo_fill(cr);
}

// The text under a linear code, in the bottom of its box (nothing when it
// has none), and the height left to the bars.
TextItem caption_of(const BarcodeItem& item, double& bar_h) {
    TextItem caption;
    bar_h = item.box.h;
    if (item.human_text.empty()) return caption;
    caption.text = item.human_text;
    caption.font = item.font;
    caption.halign = HAlign::Center;
    caption.valign = VAlign::Bottom;
    caption.word_wrap = false;
    caption.padding = 0;
    caption.box = item.box;
    const double text_h = default_text_measurer().text_height(caption);
    bar_h = std::max(item.box.h - text_h, item.box.h / 2);
    caption.box.y = item.box.y + bar_h;
    caption.box.h = item.box.h - bar_h;
    return caption;
}

// A linear code: bars the height of the box above its caption.
void draw_linear_code(cairo_t* cr, const BarcodeItem& item, bool snap, double dev_x, double dev_y) {
    double bar_h = 0;
    const TextItem caption = caption_of(item, bar_h);
    {
        const SavedState saved(cr);
        double x0 = item.box.x, y0 = item.box.y, module_w = item.box.w / item.width;
        if (snap && module_w * dev_x >= 1) {
            // Whole pixels per module: bars of one width come out alike.
            cairo_user_to_device(cr, &x0, &y0);
            x0 = std::round(x0);
            y0 = std::round(y0);
            module_w = std::floor(module_w * dev_x + 1e-6);
            bar_h = std::round(bar_h * dev_y);
            cairo_identity_matrix(cr);
        }
        add_module_runs(cr, item.modules.data(), item.width, x0, y0, module_w, bar_h);
        detail::set_source_color(cr, item.color);
        cairo_fill(cr);
    }
    if (!caption.text.empty()) draw_text_item(cr, caption);
}

void draw_barcode(cairo_t* cr, const BarcodeItem& item) {
    if (item.width <= 0 || item.height <= 0 ||
        item.modules.size() != std::size_t(item.width) * std::size_t(item.height) || item.box.w <= 0 ||
        item.box.h <= 0)
        return;
    const SavedState saved(cr);
    cairo_rectangle(cr, item.box.x, item.box.y, item.box.w, item.box.h);
    cairo_clip(cr);
    cairo_new_path(cr);
    double dev_x = 1, dev_y = 1;
    const bool snap = raster_target(cr) && axis_aligned(cr, dev_x, dev_y);
    if (item.kind == BarcodeItem::Kind::QR || item.height > 1) add_matrix_modules(cr, item, snap, dev_x, dev_y);
    else draw_linear_code(cr, item, snap, dev_x, dev_y);
}

}  // namespace

void render_page(cairo_t* cr, const Page& page) {
    cairo_save(cr);
    DrawnPictures drawn;
    for (const Item& item : page.items) {
        std::visit(
            [cr, &drawn](const auto& it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, TextItem>) draw_text_item(cr, it);
                else if constexpr (std::is_same_v<T, ImageItem>) draw_image(cr, it, drawn);
                else if constexpr (std::is_same_v<T, LineItem>) draw_line(cr, it);
                else if constexpr (std::is_same_v<T, RectItem>) draw_rect(cr, it);
                else if constexpr (std::is_same_v<T, PathItem>) draw_path(cr, it);
                else draw_barcode(cr, it);
            },
            item);
    }
    cairo_restore(cr);
}

}  // namespace tarvex::engine
