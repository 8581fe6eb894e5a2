#include "engine/render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <glib.h>
#include <jpeglib.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

#include "engine/bmp_writer.h"
#include "engine/image_cache.h"
#include "engine/render_internal.h"
#include "engine/jpeg_internal.h"
#include "engine/text_layout.h"
#include "platform/error.h"
#include "platform/late_library.h"
#include "platform/files.h"

namespace tarvex::engine {
namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

// --- items ---------------------------------------------------------------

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

void draw_image(cairo_t* cr, const ImageItem& item, DrawnPictures& drawn) {
    if (!item.image || item.box.w <= 0 || item.box.h <= 0) {
        detail::draw_frame(cr, item.box, item.frame);
        return;
    }
    cairo_surface_t* surface = nullptr;
    try {
        surface = cached_image_surface(*item.image, decode_target(item.box, item.stretch));
    } catch (const Error&) {
        // Layout checks pictures when it places them; bytes that still do
        // not decode leave the box empty rather than lose the whole report.
        detail::draw_frame(cr, item.box, item.frame);
        return;
    }
    const double iw = cairo_image_surface_get_width(surface);
    const double ih = cairo_image_surface_get_height(surface);
    // Unstretched, a picture covers its own pixels at 96 dpi, also when it
    // was decoded smaller.
    const ImageSize own = picture_own_size(surface);
    double sx = own.width / iw / kPixelsPerPoint, sy = own.height / ih / kPixelsPerPoint;
    if (item.stretch) {
        sx = item.box.w / iw;
        sy = item.box.h / ih;
        if (item.keep_aspect) sx = sy = std::min(sx, sy);
    }
    const bool raster = raster_target(cr);
    double dev_x = kPixelsPerPoint, dev_y = kPixelsPerPoint;  // device pixels per point
    const bool aligned = !raster || axis_aligned(cr, dev_x, dev_y);
    const double px = sx * dev_x, py = sy * dev_y;  // device pixels per picture pixel
    // A code held as a bitmap (two colours, or each pixel drawn two or more
    // pixels wide) is scaled without smoothing: a smoothed QR code comes out
    // grey and blurred and no scanner reads it. Two-colour pictures drawn
    // smaller than their pixels are line drawings and are smoothed.
    const bool enlarged = px >= 2 - 1e-9 && py >= 2 - 1e-9;
    const std::optional<InkBox> ink = two_colour_picture_ink(surface);
    // A picture decoded smaller than stored was a large one: no code.
    const bool reduced = own.width != int(iw) || own.height != int(ih);
    const bool code = !reduced && (enlarged || (ink && (!raster || (px >= 1 && py >= 1))));
    cairo_save(cr);
    cairo_rectangle(cr, item.box.x, item.box.y, item.box.w, item.box.h);
    cairo_clip(cr);
    if (raster && aligned) {
        double x = item.box.x, y = item.box.y;
        cairo_user_to_device(cr, &x, &y);
        if (code) {
            // Every module the same whole number of device pixels.
            x = std::round(x);
            y = std::round(y);
            double right = item.box.x + item.box.w, bottom = item.box.y + item.box.h;
            cairo_user_to_device(cr, &right, &bottom);
            const int ink_x = ink ? ink->x1 : int(iw), ink_y = ink ? ink->y1 : int(ih);
            int nx, ny;
            if (item.keep_aspect || !item.stretch) {
                nx = ny = std::min(whole_pixels(std::min(px, py), ink_x, right - x),
                                   whole_pixels(std::min(px, py), ink_y, bottom - y));
            } else {
                nx = whole_pixels(px, ink_x, right - x);
                ny = whole_pixels(py, ink_y, bottom - y);
            }
            if (nx > 0 && ny > 0) {
                cairo_identity_matrix(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, nx, ny);
                cairo_set_source_surface(cr, surface, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                cairo_rectangle(cr, 0, 0, iw, ih);
                cairo_fill(cr);
                cairo_restore(cr);
                cairo_surface_destroy(surface);
                detail::draw_frame(cr, item.box, item.frame);
                return;
            }
        }
        // Resampled once per picture, size and phase, then copied.
        const double fx = std::floor(x), fy = std::floor(y);
        if (!code) {
            if (cairo_surface_t* scaled = cached_scaled_surface(surface, iw * px, ih * py, x - fx, y - fy)) {
                cairo_identity_matrix(cr);
                cairo_set_source_surface(cr, scaled, fx, fy);
                cairo_paint(cr);
                cairo_surface_destroy(scaled);
                cairo_restore(cr);
                cairo_surface_destroy(surface);
                detail::draw_frame(cr, item.box, item.frame);
                return;
            }
        }
    }
    // Codes are small (a QR symbol is at most 185 modules a side); a large
    // two-colour picture (a scanned signature) stays a picture.
    if (!raster && ink && !reduced && iw <= kLargestCodeSide && ih <= kLargestCodeSide) {
        cairo_save(cr);
        cairo_translate(cr, item.box.x, item.box.y);
        cairo_scale(cr, sx, sy);
        const bool done = draw_code_as_rectangles(cr, surface, *ink);
        cairo_restore(cr);
        if (done) {
            cairo_restore(cr);
            cairo_surface_destroy(surface);
            detail::draw_frame(cr, item.box, item.frame);
            return;
        }
    }
    if (!raster) {
        const int use = int(std::count(drawn.begin(), drawn.end(), surface));
        drawn.push_back(surface);
        if (use > 0) {
            cairo_surface_t* own = picture_for_use(surface, use);
            cairo_surface_destroy(surface);
            surface = own;
        }
    }
    cairo_translate(cr, item.box.x, item.box.y);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), code ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Padding keeps raster edges from fading into the background; a PDF
    // viewer samples the picture itself, and a padded copy would defeat the
    // pass-through of JPEG bytes and be deflated anew.
    if (raster) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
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

void draw_barcode(cairo_t* cr, const BarcodeItem& item) {
    if (item.width <= 0 || item.height <= 0 ||
        item.modules.size() != std::size_t(item.width) * std::size_t(item.height) ||
        item.box.w <= 0 || item.box.h <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, item.box.x, item.box.y, item.box.w, item.box.h);
    cairo_clip(cr);
    cairo_new_path(cr);
    double dev_x = 1, dev_y = 1;
    const bool snap = raster_target(cr) && axis_aligned(cr, dev_x, dev_y);
    if (item.kind == BarcodeItem::Kind::QR || item.height > 1) {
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
            add_module_runs(cr, &item.modules[std::size_t(r) * item.width], item.width, x0, y0 + r * m,
                            m, m);
    } else {
        double bar_h = item.box.h;
        TextItem caption;
        if (!item.human_text.empty()) {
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
        }
        cairo_save(cr);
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
        cairo_restore(cr);
        if (!caption.text.empty()) draw_text_item(cr, caption);
        cairo_restore(cr);
        return;
    }
    detail::set_source_color(cr, item.color);
    cairo_fill(cr);
    cairo_restore(cr);
}

// --- file helpers ----------------------------------------------------------

void write_file(const std::string& path, const void* data, std::size_t size) {
    platform::write_file_atomically(path, std::string_view(static_cast<const char*>(data), size));
}

// Files of a many-file export are renamed into place only once every one of
// them is complete: a failure on page 3 leaves neither a new page 1 nor any
// temporary behind.
void commit_all(std::vector<platform::AtomicFile>& files) {
    for (platform::AtomicFile& f : files) f.commit();
}

bool ends_with_nocase(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && g_ascii_strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// folder + name from folder + name + extension (any of `extensions`).
std::string strip_extension(const std::string& path, std::initializer_list<const char*> extensions) {
    for (const char* ext : extensions)
        if (ends_with_nocase(path, ext)) return path.substr(0, path.size() - std::strlen(ext));
    return path;
}

std::string four_digits(std::size_t k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04zu", k);
    return buf;
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void require_pages(const PreparedReport& report) {
    if (report.pages.empty()) throw Error("the report has no prepared pages");
}

void require_scale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale) || scale > 20)
        throw Error("export scale must be greater than 0 (and at most 20), not " +
                    std::to_string(scale));
}

// --- PDF -------------------------------------------------------------------

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t append_to_file(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<platform::AtomicFile*>(closure);
    return file->append(data, length) == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// --- raster ----------------------------------------------------------------

struct Raster {
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    ~Raster() {
        if (surface) cairo_surface_destroy(surface);
    }
};

// Pixel size of a page image; beyond the limit a page image is no longer a
// page image but a memory hazard (A4 at scale 2 is 3.6 million pixels).
std::pair<int, int> raster_size(const Page& page, double scale) {
    const int w = std::max(1, int(std::lround(page.width * kPixelsPerPoint * scale)));
    const int h = std::max(1, int(std::lround(page.height * kPixelsPerPoint * scale)));
    constexpr double kMaxPixels = 64e6;
    if (double(w) * h > kMaxPixels || page.width <= 0 || page.height <= 0)
        throw Error("page image of " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels is not possible; use a smaller scale");
    return {w, h};
}

// Checked for every page before the first file is written.
void require_raster_sizes(const PreparedReport& report, double scale) {
    for (const Page& page : report.pages) raster_size(page, scale);
}

// Draws the page on a white RGB24 surface at `scale` x 96 dpi, reusing the
// surface when the size is unchanged.
void rasterize(const Page& page, double scale, Raster& r) {
    const auto [w, h] = raster_size(page, scale);
    if (!r.surface || r.width != w || r.height != h) {
        if (r.surface) cairo_surface_destroy(r.surface);
        r.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        r.width = w;
        r.height = h;
        if (cairo_surface_status(r.surface) != CAIRO_STATUS_SUCCESS)
            throw Error("no memory for a page image of " + std::to_string(w) + "x" + std::to_string(h));
    }
    cairo_t* cr = cairo_create(r.surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, kPixelsPerPoint * scale, kPixelsPerPoint * scale);
    render_page(cr, page);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(r.surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw Error(std::string("page could not be drawn: ") + cairo_status_to_string(status));
}

using detail::JpegError;
using detail::jpeg_fail;

// libjpeg's output goes to the temporary file in blocks; a block that cannot
// be written ends the compression through the error handler's jump.
struct JpegWriter;

struct JpegDestination {
    jpeg_destination_mgr mgr;  // first: libjpeg knows only this part
    JpegWriter* writer;
};

struct JpegWriter {
    jpeg_compress_struct info;
    JpegError err;
    JpegDestination dest;
    std::optional<platform::AtomicFile> file;
    int write_error = 0;
    JOCTET buffer[1 << 16];
};

JpegWriter& writer_of(j_compress_ptr info) { return *reinterpret_cast<JpegDestination*>(info->dest)->writer; }

[[noreturn]] void jpeg_write_failed(JpegWriter& w, int err) {
    w.write_error = err;
    std::snprintf(w.err.message, sizeof w.err.message, "%s", std::strerror(err));
    std::longjmp(w.err.jump, 1);
}

void jpeg_dest_init(j_compress_ptr info) {
    JpegWriter& w = writer_of(info);
    w.dest.mgr.next_output_byte = w.buffer;
    w.dest.mgr.free_in_buffer = sizeof w.buffer;
}

boolean jpeg_dest_full(j_compress_ptr info) {
    JpegWriter& w = writer_of(info);
    if (const int err = w.file->append(w.buffer, sizeof w.buffer); err != 0) jpeg_write_failed(w, err);
    jpeg_dest_init(info);
    return TRUE;
}

void jpeg_dest_term(j_compress_ptr info) {
    JpegWriter& w = writer_of(info);
    const std::size_t n = sizeof w.buffer - w.dest.mgr.free_in_buffer;
    if (const int err = w.file->append(w.buffer, n); err != 0) jpeg_write_failed(w, err);
}

// The page as a complete JPEG file under its temporary name (finished, not
// yet renamed: the caller commits it).
platform::AtomicFile write_jpeg(const Raster& r, const std::string& path, int quality, double dpi) {
    // Allocated before setjmp so a longjmp out of libjpeg skips no destructor.
    auto writer = std::make_unique<JpegWriter>();
    writer->file.emplace(path);
    jpeg_compress_struct& info = writer->info;
    info.err = jpeg_std_error(&writer->err.mgr);
    writer->err.mgr.error_exit = jpeg_fail;
    writer->err.message[0] = 0;
    if (setjmp(writer->err.jump)) {
        jpeg_destroy_compress(&writer->info);
        throw Error("cannot write JPEG file " + path + ": " + writer->err.message,
                    writer->write_error != 0 ? writer->write_error : -1);
    }
    jpeg_create_compress(&info);
    writer->dest.mgr.init_destination = jpeg_dest_init;
    writer->dest.mgr.empty_output_buffer = jpeg_dest_full;
    writer->dest.mgr.term_destination = jpeg_dest_term;
    writer->dest.writer = writer.get();
    info.dest = &writer->dest.mgr;
    info.image_width = JDIMENSION(r.width);
    info.image_height = JDIMENSION(r.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;  // cairo RGB24 on little-endian
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    info.density_unit = 1;
    info.X_density = info.Y_density = UINT16(std::lround(std::min(dpi, 65535.0)));
    jpeg_start_compress(&info, TRUE);
    unsigned char* data = cairo_image_surface_get_data(r.surface);
    const int stride = cairo_image_surface_get_stride(r.surface);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = data + std::size_t(info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    writer->file->finish();
    return std::move(*writer->file);
}

// --- HTML ------------------------------------------------------------------

std::string html_escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Link targets are file names beside the page; only characters that would
// end or bend a URL are percent-encoded.
std::string url_escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '%' || c == '"' || c == '#' || c == '?' || c == ' ' || c == '<' || c == '>' ||
            c == '&' || c < 32) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// --- table of text boxes (CSV, XLSX) ---------------------------------------

struct Cell {
    std::size_t row, col;
    std::string text;
};

std::vector<Cell> text_table(const PreparedReport& report, std::size_t& rows_out) {
    std::vector<Cell> cells;
    std::size_t row_base = 0;
    for (const Page& page : report.pages) {
        std::vector<const TextItem*> items;
        for (const Item& item : page.items)
            if (const auto* t = std::get_if<TextItem>(&item)) items.push_back(t);
        if (items.empty()) continue;
        std::stable_sort(items.begin(), items.end(), [](const TextItem* a, const TextItem* b) {
            return a->box.y < b->box.y || (a->box.y == b->box.y && a->box.x < b->box.x);
        });
        // Columns: left edges within a point of each other are one column.
        std::vector<double> lefts;
        for (const TextItem* t : items) lefts.push_back(t->box.x);
        std::sort(lefts.begin(), lefts.end());
        std::vector<double> columns;
        for (double x : lefts)
            if (columns.empty() || x - columns.back() > 1.0) columns.push_back(x);
        const auto column_of = [&](double x) {
            std::size_t best = 0;
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (columns[i] <= x + 1.0) best = i;
            return best;
        };
        std::map<std::pair<std::size_t, std::size_t>, std::string> page_cells;
        std::size_t row = 0;
        double row_top = items.front()->box.y;
        for (const TextItem* t : items) {
            if (t->box.y - row_top > 1.0) {
                ++row;
                row_top = t->box.y;
            }
            std::string& cell = page_cells[{row, column_of(t->box.x)}];
            if (!cell.empty()) cell += ' ';
            cell += shown_text(*t);
        }
        for (auto& [pos, text] : page_cells) cells.push_back({row_base + pos.first, pos.second, text});
        row_base += row + 1;
    }
    rows_out = row_base;
    return cells;
}

std::string valid_utf8(const std::string& s) {
    if (g_utf8_validate(s.data(), gssize(s.size()), nullptr)) return s;
    gchar* v = g_utf8_make_valid(s.data(), gssize(s.size()));
    std::string out(v);
    g_free(v);
    return out;
}

std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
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

namespace {

// All pages as one PDF through cairo's stream callback.
void render_pdf(const PreparedReport& report, const PdfOptions& options, cairo_write_func_t write,
                void* closure) {
    require_pages(report);
    const Page& first = report.pages.front();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write, closure, first.width, first.height);
    const std::string title = options.title.empty() ? report.document_name : options.title;
    if (!title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, valid_utf8(title).c_str());
    if (options.fixed_date) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, "2000-01-01T00:00:00Z");
    }
    cairo_t* cr = cairo_create(surface);
    for (const Page& page : report.pages) {
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        // The paper is white anyway. Filling it first makes cairo's record
        // of the page's drawn area one rectangle at once, instead of one that
        // grows by every box of the page's first drawing operations.
        cairo_save(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, page.width, page.height);
        cairo_fill(cr);
        cairo_restore(cr);
        render_page(cr, page);
        cairo_show_page(cr);
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw Error(std::string("PDF could not be made: ") + cairo_status_to_string(status));
}

}  // namespace

std::vector<std::uint8_t> pdf_bytes(const PreparedReport& report, const PdfOptions& options) {
    std::vector<std::uint8_t> out;
    render_pdf(report, options, append_bytes, &out);
    return out;
}

void export_pdf(const PreparedReport& report, const std::string& path, const PdfOptions& options) {
    require_pages(report);
    platform::AtomicFile file(path);
    try {
        render_pdf(report, options, append_to_file, &file);
    } catch (const Error&) {
        // A write that failed says why (a full disk) better than cairo can.
        file.write(nullptr, 0);
        throw;
    }
    file.commit();
}

std::vector<std::string> export_jpeg(const PreparedReport& report, const std::string& path,
                                     double scale, int quality) {
    require_scale(scale);
    require_pages(report);
    require_raster_sizes(report, scale);
    const std::string base = strip_extension(path, {".jpg", ".jpeg"});
    std::vector<std::string> files;
    std::vector<platform::AtomicFile> written;
    Raster raster;
    for (std::size_t k = 0; k < report.pages.size(); ++k) {
        rasterize(report.pages[k], scale, raster);
        const std::string file = base + four_digits(k + 1) + ".jpg";
        written.push_back(write_jpeg(raster, file, quality, 96.0 * scale));
        files.push_back(file);
    }
    commit_all(written);
    return files;
}

std::vector<std::string> export_bmp(const PreparedReport& report, const std::string& path, double scale) {
    require_scale(scale);
    require_pages(report);
    require_raster_sizes(report, scale);
    const std::string base = strip_extension(path, {".bmp"});
    std::vector<std::string> files;
    std::vector<platform::AtomicFile> written;
    Raster raster;
    for (std::size_t k = 0; k < report.pages.size(); ++k) {
        rasterize(report.pages[k], scale, raster);
        const std::vector<std::uint8_t> bmp =
            detail::bmp_24(cairo_image_surface_get_data(raster.surface), raster.width, raster.height,
                           cairo_image_surface_get_stride(raster.surface));
        const std::string file = base + four_digits(k + 1) + ".bmp";
        platform::AtomicFile out(file);
        out.write(bmp.data(), bmp.size());
        out.finish();
        written.push_back(std::move(out));
        files.push_back(file);
    }
    commit_all(written);
    return files;
}

std::vector<std::string> export_html(const PreparedReport& report, const std::string& path, double scale) {
    require_scale(scale);
    require_pages(report);
    require_raster_sizes(report, scale);
    const std::string base = strip_extension(path, {".html", ".htm"});
    const std::size_t n = report.pages.size();
    const auto page_file = [&](std::size_t k) {  // k from 1
        return k == 1 ? base + ".html" : base + four_digits(k) + ".htm";
    };
    const auto image_file = [&](std::size_t k) { return base + "_" + four_digits(k) + ".jpg"; };
    std::vector<std::string> pages, images;
    std::vector<platform::AtomicFile> written;
    Raster raster;
    for (std::size_t k = 1; k <= n; ++k) {
        rasterize(report.pages[k - 1], scale, raster);
        written.push_back(write_jpeg(raster, image_file(k), 90, 96.0 * scale));
        images.push_back(image_file(k));

        const auto link = [&](std::size_t target, const char* label) {
            return "<a href=\"" + url_escape(base_name(page_file(target))) + "\">" + label + "</a>";
        };
        std::string html;
        html += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
        html += html_escape(valid_utf8(report.document_name));
        html += "</title>\n<style>\n";
        html += ".nav{font-family:\"MS Sans Serif\",Arial,sans-serif;font-size:24px;color:#0000FF}\n";
        html += ".nav a{color:#0000FF}\n</style>\n</head>\n<body>\n<div class=\"nav\">\n";
        html += link(1, "第一页") + "\n";
        html += link(std::min(k + 1, n), "下一页") + "\n";
        html += link(k > 1 ? k - 1 : 1, "上一页") + "\n";
        html += link(n, "最后一页") + "\n";
        html += "</div>\n<div><img src=\"" + url_escape(base_name(image_file(k))) + "\" width=\"" +
                std::to_string(raster.width) + "\" height=\"" + std::to_string(raster.height) +
                "\" alt=\"" + std::to_string(k) + "\"></div>\n</body>\n</html>\n";
        platform::AtomicFile out(page_file(k));
        out.write(html);
        out.finish();
        written.push_back(std::move(out));
        pages.push_back(page_file(k));
    }
    commit_all(written);
    pages.insert(pages.end(), images.begin(), images.end());
    return pages;
}

void export_csv(const PreparedReport& report, const std::string& path) {
    std::size_t rows = 0;
    std::vector<Cell> cells = text_table(report, rows);
    std::string out = "\xEF\xBB\xBF";
    std::size_t c = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        std::size_t col = 0;
        for (; c < cells.size() && cells[c].row == r; ++c) {
            for (; col < cells[c].col; ++col) out += ',';
            out += csv_field(valid_utf8(cells[c].text));
        }
        out += "\r\n";
    }
    write_file(path, out.data(), out.size());
}

namespace {

// The spreadsheet writer is loaded at the first spreadsheet export: a
// process that never writes one never maps it.
struct SpreadsheetWriter {
    decltype(&::workbook_new) new_workbook = nullptr;
    decltype(&::workbook_add_worksheet) add_worksheet = nullptr;
    decltype(&::worksheet_write_string) write_string = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::lxw_strerror) strerror = nullptr;
    std::string error;
};

const SpreadsheetWriter& spreadsheet_writer() {
    static const SpreadsheetWriter loaded = [] {
        SpreadsheetWriter w;
        platform::LateLibrary lib("libxlsxwriter.so.4");
        lib.take(w.new_workbook, "workbook_new");
        lib.take(w.add_worksheet, "workbook_add_worksheet");
        lib.take(w.write_string, "worksheet_write_string");
        lib.take(w.close, "workbook_close");
        lib.take(w.strerror, "lxw_strerror");
        w.error = lib.error();
        return w;
    }();
    if (!loaded.error.empty()) throw Error("the spreadsheet writer cannot be loaded: " + loaded.error);
    return loaded;
}

}  // namespace

void export_xlsx(const PreparedReport& report, const std::string& path) {
    std::size_t rows = 0;
    std::vector<Cell> cells = text_table(report, rows);
    const SpreadsheetWriter& xlsx = spreadsheet_writer();
    // The workbook writer opens its file by name: it is given the temporary.
    platform::AtomicFile file(path);
    lxw_workbook* workbook = xlsx.new_workbook(file.temp_path().c_str());
    if (!workbook) throw Error("cannot create workbook " + path);
    // Sheet names: at most 31 characters, none of []:*?/\ .
    std::string name;
    const std::string doc = valid_utf8(report.document_name);
    for (const char* p = doc.c_str(); *p && g_utf8_strlen(name.c_str(), -1) < 31; p = g_utf8_next_char(p)) {
        if (std::strchr("[]:*?/\\'", *p)) continue;
        name.append(p, g_utf8_next_char(p) - p);
    }
    lxw_worksheet* sheet = xlsx.add_worksheet(workbook, name.empty() ? nullptr : name.c_str());
    if (!sheet) sheet = xlsx.add_worksheet(workbook, nullptr);
    for (const Cell& cell : cells) {
        if (cell.row >= LXW_ROW_MAX || cell.col >= LXW_COL_MAX) continue;
        xlsx.write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.col), valid_utf8(cell.text).c_str(),
                          nullptr);
    }
    const lxw_error err = xlsx.close(workbook);
    if (err != LXW_NO_ERROR)
        throw Error("cannot write workbook " + path + ": " + xlsx.strerror(err));
    file.commit();
}

}  // namespace tarvex::engine
