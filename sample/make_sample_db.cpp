// Builds the sample laboratory database: runs the .sql files in the order
// given, then draws the pictures that a laboratory database holds as blobs
// (staff signatures, instrument histograms and scatter plots, microscope
// images) and stores them. Images are generated here rather than kept in the
// repository so that the sources stay text.
//
//   make_sample_db OUTPUT.db FILE.sql...
//
// The database is written to OUTPUT.db.tmp and renamed when complete, so an
// interrupted build never leaves a half-filled database behind.
#include <cairo.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

using Bytes = std::vector<unsigned char>;
// Each random draw below takes the next value from one shared generator, so adding, removing or
// reordering a uniform or gauss call in a drawing changes every later shape of that picture.
constexpr double kPi = 3.14159265358979323846;

// Fonts with CJK glyphs come first: signatures are written in Chinese.
constexpr const char* kFontFamily = "WenQuanYi Zen Hei";

// Owns the connection, so it is closed on every path out of main, including a throw, before the
// temporary file is renamed or removed.
struct Db {
    sqlite3* handle = nullptr;
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
    // Runs every statement in sql in turn; on failure it frees the library's message and throws it
    // prefixed with what, such as the .sql path, so the build stops at the first bad statement.
    void exec(const std::string& sql, const std::string& what) {
        char* err = nullptr;
        if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw std::runtime_error(what + ": " + msg);
        }
    }
};

// Owns one prepared statement; copying is deleted so the handle is finalized exactly once.
struct Stmt {
    sqlite3_stmt* handle = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(handle); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // A NULL column comes back as an empty string rather than a null pointer.
    std::string text(int col) const {
        const unsigned char* t = sqlite3_column_text(handle, col);
        return t ? reinterpret_cast<const char*>(t) : std::string();
    }
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A generator seeded from a text, so each picture looks the same on every build.
std::mt19937 seeded(const std::string& key) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    return std::mt19937(h);
}

double uniform(std::mt19937& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

double gauss(std::mt19937& rng, double mean, double sd) {
    return std::normal_distribution<double>(mean, sd)(rng);
}

// Holds a surface and its drawing context; the destructor releases the context before the surface
// it draws on.
struct Surface {
    cairo_surface_t* s;
    cairo_t* cr;
    Surface(cairo_format_t format, int w, int h)
        : s(cairo_image_surface_create(format, w, h)), cr(cairo_create(s)) {
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot create image surface");
    }
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// Write callback for the PNG stream: closure is the Bytes vector that to_png passes, and each
// chunk is appended to it.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

Bytes to_png(Surface& img) {
    // Flushing first makes sure all pending drawing is in the surface before it is encoded.
    cairo_surface_flush(img.s);
    Bytes out;
    if (cairo_surface_write_to_png_stream(img.s, append_bytes, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return out;
}

// Expects a CAIRO_FORMAT_RGB24 surface; every caller of to_jpeg draws in that format. Pixels are
// repacked row by row into the three bytes per pixel the encoder takes, and the unused top byte is
// dropped.
Bytes to_jpeg(Surface& img, int quality) {
    cairo_surface_flush(img.s);
    const int w = cairo_image_surface_get_width(img.s);
    const int h = cairo_image_surface_get_height(img.s);
    const int stride = cairo_image_surface_get_stride(img.s);
    const unsigned char* px = cairo_image_surface_get_data(img.s);

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // The encoder allocates buf and sets size as it writes; the bytes are copied out before buf is
    // freed.
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // CAIRO_FORMAT_RGB24 keeps each pixel as a native-endian 0x00RRGGBB word.
        const auto* src = reinterpret_cast<const std::uint32_t*>(px + cinfo.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            row[x * 3 + 0] = static_cast<unsigned char>((src[x] >> 16) & 0xff);
            row[x * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xff);
            row[x * 3 + 2] = static_cast<unsigned char>(src[x] & 0xff);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buf, buf + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buf);
    return out;
}

// Signature: the name written with a slanted, slightly uneven hand in dark blue
// ink on a transparent background, underlined with a flourish.
Bytes draw_signature(const std::string& userno, const std::string& name) {
    auto rng = seeded("sign:" + userno);
    Surface img(CAIRO_FORMAT_ARGB32, 320, 120);
    cairo_t* cr = img.cr;
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);

    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const double ink_r = 0.08, ink_g = 0.12, ink_b = 0.45;

    // Split the UTF-8 name into characters so each can be set on its own.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // The lead byte gives the length of a UTF-8 character: below 0x80 one byte, below 0xe0
        // two, below 0xf0 three, otherwise four.
        std::size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        chars.push_back(name.substr(i, n));
        i += n;
    }

    // x is the pen position; it grows by each character's advance and ends where the flourish
    // underneath has to reach.
    double x = 24 + uniform(rng, 0, 10);
    const double base = 78;
    for (const auto& ch : chars) {
        const double size = uniform(rng, 52, 64);
        const double angle = uniform(rng, -0.14, 0.08);
        cairo_save(cr);
        cairo_translate(cr, x, base + uniform(rng, -5, 5));
        cairo_rotate(cr, angle);
        cairo_matrix_t shear;
        cairo_matrix_init(&shear, 1, 0, -0.32, 1, 0, 0);  // lean the strokes forward
        cairo_transform(cr, &shear);
        cairo_set_font_size(cr, size);
        cairo_text_path(cr, ch.c_str());
        cairo_set_source_rgba(cr, ink_r, ink_g, ink_b, 0.92);
        cairo_fill_preserve(cr);
        // A thin outline thickens the glyph like a pen pressed a little harder.
        cairo_set_line_width(cr, uniform(rng, 0.8, 1.6));
        cairo_stroke(cr);
        // Measured before the restore, while the character's font size is still set.
        cairo_text_extents_t ext;
        cairo_text_extents(cr, ch.c_str(), &ext);
        cairo_restore(cr);
        // Moving on by only 72 to 86 percent of the advance lets neighbouring characters overlap
        // like joined handwriting.
        x += ext.x_advance * uniform(rng, 0.72, 0.86);
    }

    cairo_set_source_rgba(cr, ink_r, ink_g, ink_b, 0.85);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, 20, base + 18);
    // The end points are capped at 290 to 310 so a long name's flourish still ends inside the 320
    // pixel width; x * 0.35 and x * 0.7 spread the control points along the written name.
    cairo_curve_to(cr, x * 0.35, base + 28 + uniform(rng, -4, 4), x * 0.7, base + 8 + uniform(rng, -4, 4),
                   std::min(x + 20, 305.0), base + 14);
    cairo_curve_to(cr, std::min(x + 30, 310.0), base + 16, std::min(x + 10, 300.0), base + 26,
                   std::min(x - 10, 290.0), base + 24);
    cairo_stroke(cr);
    return to_png(img);
}

void axis_text(cairo_t* cr, double x, double y, const char* text, double size = 11) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

// White-cell differential scatter plot as the analyser prints it: side
// scatter against fluorescence, one colour per cell population.
Bytes draw_wbc_scatter(const std::string& key) {
    auto rng = seeded(key);
    // The plot area spans L to R across and T to B down; B is the bottom, so a larger value in
    // plot units is drawn higher.
    const int W = 360, H = 300, L = 40, T = 20, R = 340, B = 270;
    Surface img(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = img.cr;
    cairo_set_source_rgb(cr, 0.04, 0.04, 0.08);
    cairo_paint(cr);

    struct Cluster {
        double cx, cy, sx, sy;
        int n;
        double r, g, b;
    };
    // Positions in plot units 0..1 (x: side scatter, y: fluorescence).
    const Cluster clusters[] = {
        {0.22, 0.30, 0.05, 0.05, 900, 0.55, 0.45, 1.00},  // lymphocytes (increased)
        {0.30, 0.62, 0.07, 0.06, 420, 0.10, 0.90, 0.95},  // abnormal blast population
        {0.62, 0.35, 0.08, 0.05, 220, 1.00, 0.55, 0.75},  // neutrophils
        {0.45, 0.48, 0.04, 0.04, 110, 0.30, 0.90, 0.30},  // monocytes
        {0.82, 0.28, 0.04, 0.04, 30, 1.00, 0.25, 0.20},   // eosinophils
    };
    // Each cluster's dots are added to one path and filled once in the cluster's colour.
    for (const auto& c : clusters) {
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        for (int i = 0; i < c.n; ++i) {
            // Normal draws around the cluster centre. A point outside 0..1 is dropped, so a
            // cluster can show fewer than n dots. For example, px 0.22 and py 0.30 land at 40 +
            // 0.22 * 300 = 106 across and 270 - 0.30 * 250 = 195 down.
            double px = gauss(rng, c.cx, c.sx), py = gauss(rng, c.cy, c.sy);
            if (px < 0 || px > 1 || py < 0 || py > 1) continue;
            cairo_rectangle(cr, L + px * (R - L), B - py * (B - T), 1.6, 1.6);
        }
        cairo_fill(cr);
    }
    // Debris near the origin.
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    for (int i = 0; i < 150; ++i) {
        cairo_rectangle(cr, L + uniform(rng, 0, 0.12) * (R - L), B - uniform(rng, 0, 0.12) * (B - T), 1.2, 1.2);
    }
    cairo_fill(cr);

    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, L, T);
    cairo_line_to(cr, L, B);
    cairo_line_to(cr, R, B);
    cairo_stroke(cr);
    axis_text(cr, R - 30, B + 18, "SSC");
    axis_text(cr, 6, T + 10, "FL");
    axis_text(cr, L + 6, T + 12, "WBC DIFF", 12);
    return to_png(img);
}

// Size-distribution histogram: a smooth curve over the volume axis with the
// analyser's lower and upper discriminators drawn dashed.
Bytes draw_histogram(const std::string& key, const char* title, double max_fl, double peak, double spread,
                     double skew, double lower_disc, double upper_disc, const char* const* ticks, int tick_count) {
    auto rng = seeded(key);
    const int W = 360, H = 180, L = 30, T = 24, R = 345, B = 155;
    Surface img(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = img.cr;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // The curve is sampled at 128 points across 0..max_fl. Each point's log volume is measured in
    // units of spread from log(peak), giving a bell that skew tilts. Values below zero are clamped
    // and a little noise is added, so the line is not perfectly smooth.
    const int N = 128;
    std::vector<double> y(N);
    double top = 0;
    for (int i = 0; i < N; ++i) {
        // For RBC (max_fl 300, peak 90) the bell is highest near v = 89, which is sample i of
        // about 89 * 127 / 300, so near 38.
        double v = max_fl * i / (N - 1);
        double z = (std::log(v + 1) - std::log(peak)) / spread;
        y[i] = std::exp(-0.5 * z * z) * (1 + skew * z) + 0.015 * uniform(rng, 0, 1);
        if (y[i] < 0) y[i] = 0;
        top = std::max(top, y[i]);
    }
    cairo_move_to(cr, L, B);
    // Heights are divided by the tallest sample and scaled by 0.92, so the peak reaches 92 percent
    // of the plot height whatever the parameters.
    for (int i = 0; i < N; ++i) cairo_line_to(cr, L + (R - L) * i / (N - 1.0), B - (B - T) * y[i] / top * 0.92);
    cairo_line_to(cr, R, B);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.80, 0.12, 0.15);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.0, 0.05);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    const double dashes[] = {4, 3};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    for (double d : {lower_disc, upper_disc}) {
        // A discriminator in fL maps linearly onto the axis: the RBC lower one at 25 lands at 30 +
        // 315 * 25 / 300 = 56.25.
        double x = L + (R - L) * d / max_fl;
        cairo_move_to(cr, x, T);
        cairo_line_to(cr, x, B);
    }
    cairo_stroke(cr);
    // Dashing is switched off again so the axes and ticks after it are solid.
    cairo_set_dash(cr, nullptr, 0, 0);

    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, L, T - 6);
    cairo_line_to(cr, L, B);
    cairo_line_to(cr, R, B);
    cairo_stroke(cr);
    for (int i = 0; i < tick_count; ++i) {
        // Ticks are spread evenly from L to R, so tick_count must be at least two. With four ticks
        // they fall at 30, 135, 240 and 345.
        double x = L + (R - L) * i / (tick_count - 1.0);
        cairo_move_to(cr, x, B);
        cairo_line_to(cr, x, B + 4);
        cairo_stroke(cr);
        axis_text(cr, x - 8, B + 16, ticks[i], 10);
    }
    axis_text(cr, R - 16, B - 4, "fL", 10);
    axis_text(cr, L + 8, T - 6, title, 12);
    return to_png(img);
}

// Field of view of a stained smear through the eyepiece: round bright field,
// dark surround, cells drawn with soft shading.
Bytes draw_microscope(const std::string& key, bool gram) {
    auto rng = seeded(key);
    const int W = 480, H = 360;
    const double cx = W / 2.0, cy = H / 2.0, field = 170;
    Surface img(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = img.cr;
    cairo_set_source_rgb(cr, 0.02, 0.02, 0.02);
    cairo_paint(cr);

    // Everything up to the matching restore is clipped to the round field. Random positions are
    // drawn over the square around it, and the parts outside the circle are cut away.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, field, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_pattern_t* bg = cairo_pattern_create_radial(cx, cy, 10, cx, cy, field);
    if (gram) {
        cairo_pattern_add_color_stop_rgb(bg, 0, 0.96, 0.93, 0.90);
        cairo_pattern_add_color_stop_rgb(bg, 1, 0.80, 0.74, 0.70);
    } else {
        cairo_pattern_add_color_stop_rgb(bg, 0, 0.98, 0.92, 0.90);
        cairo_pattern_add_color_stop_rgb(bg, 1, 0.84, 0.72, 0.72);
    }
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);

    // The first branch draws a blood smear with red cells, blasts and platelets; the other branch
    // draws a Gram stain.
    if (!gram) {
        // Red cells: discs with a pale centre.
        for (int i = 0; i < 95; ++i) {
            double x = uniform(rng, cx - field, cx + field), y = uniform(rng, cy - field, cy + field);
            double r = uniform(rng, 13, 17);
            cairo_pattern_t* p = cairo_pattern_create_radial(x, y, r * 0.2, x, y, r);
            cairo_pattern_add_color_stop_rgba(p, 0, 0.96, 0.78, 0.78, 0.7);
            cairo_pattern_add_color_stop_rgba(p, 0.7, 0.86, 0.45, 0.50, 0.85);
            cairo_pattern_add_color_stop_rgba(p, 1, 0.70, 0.30, 0.36, 0.9);
            cairo_set_source(cr, p);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
        // Blasts: large cells, fine violet nucleus, a thin rim of blue cytoplasm.
        for (int i = 0; i < 4; ++i) {
            double x = cx + uniform(rng, -110, 110), y = cy + uniform(rng, -90, 90);
            double r = uniform(rng, 26, 32);
            cairo_set_source_rgba(cr, 0.55, 0.65, 0.88, 0.95);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_t* p = cairo_pattern_create_radial(x - 4, y - 4, 2, x, y, r * 0.85);
            cairo_pattern_add_color_stop_rgb(p, 0, 0.62, 0.42, 0.75);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.16, 0.52);
            cairo_set_source(cr, p);
            cairo_arc(cr, x + uniform(rng, -3, 3), y + uniform(rng, -3, 3), r * 0.82, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            cairo_set_source_rgba(cr, 0.85, 0.80, 0.95, 0.8);  // nucleolus
            cairo_arc(cr, x + uniform(rng, -6, 6), y + uniform(rng, -6, 6), 4, 0, 2 * kPi);
            cairo_fill(cr);
        }
        // Scattered platelets.
        cairo_set_source_rgb(cr, 0.45, 0.25, 0.55);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, uniform(rng, cx - 140, cx + 140), uniform(rng, cy - 120, cy + 120), 2.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else {
        // Gram stain: pink rods (negative) and purple cocci (positive) among
        // a few pale squamous cells.
        for (int i = 0; i < 3; ++i) {
            cairo_set_source_rgba(cr, 0.93, 0.75, 0.80, 0.6);
            double x = cx + uniform(rng, -100, 100), y = cy + uniform(rng, -80, 80);
            // The ellipse is traced under a local rotate and scale, but the fill comes after the
            // restore. The path keeps the 57 by 38 pixel shape while the fill runs in the restored
            // state.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, uniform(rng, 0, kPi));
            cairo_scale(cr, 1.5, 1.0);
            cairo_arc(cr, 0, 0, 38, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_fill(cr);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 160; ++i) {
            double x = uniform(rng, cx - field, cx + field), y = uniform(rng, cy - field, cy + field);
            double a = uniform(rng, 0, kPi), len = uniform(rng, 6, 10);
            cairo_set_source_rgba(cr, 0.85, 0.20, 0.40, 0.9);
            cairo_set_line_width(cr, 3.2);
            cairo_move_to(cr, x - std::cos(a) * len / 2, y - std::sin(a) * len / 2);
            cairo_line_to(cr, x + std::cos(a) * len / 2, y + std::sin(a) * len / 2);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 40; ++i) {
            double x = uniform(rng, cx - field, cx + field), y = uniform(rng, cy - field, cy + field);
            cairo_set_source_rgba(cr, 0.30, 0.10, 0.50, 0.95);
            for (int k = 0; k < 2; ++k) {  // cocci in pairs and short chains
                cairo_arc(cr, x + k * 4.2, y + k * 1.5, 2.1, 0, 2 * kPi);
                cairo_fill(cr);
            }
        }
    }
    // Ends the clip so the dark rim can be painted over the field's edge.
    cairo_restore(cr);

    // Soft edge of the field.
    cairo_pattern_t* edge = cairo_pattern_create_radial(cx, cy, field - 18, cx, cy, field + 2);
    cairo_pattern_add_color_stop_rgba(edge, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(edge, 1, 0, 0, 0, 0.9);
    cairo_set_source(cr, edge);
    cairo_arc(cr, cx, cy, field + 2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(edge);
    // The microscope view is saved as JPEG at quality 88; the other pictures are PNG.
    return to_jpeg(img, 88);
}

// Picks the drawing by the picture code stored in the row. An unknown code throws, which stops the
// whole build.
Bytes draw_graph(const std::string& code, const std::string& key) {
    if (code == "WBC_DIFF") return draw_wbc_scatter(key);
    if (code == "RBC_HIST") {
        // Histogram arguments are title, axis maximum, peak, spread, skew, the lower and upper
        // discriminators, and the tick labels matching that maximum.
        static const char* const ticks[] = {"0", "100", "200", "300"};
        return draw_histogram(key, "RBC", 300, 90, 0.30, 0.15, 25, 250, ticks, 4);
    }
    if (code == "PLT_HIST") {
        static const char* const ticks[] = {"0", "10", "20", "30"};
        return draw_histogram(key, "PLT", 30, 9, 0.45, 0.25, 2, 25, ticks, 4);
    }
    if (code == "SMEAR") return draw_microscope(key, false);
    if (code == "GRAM") return draw_microscope(key, true);
    throw std::runtime_error("no drawing for picture code " + code);
}

// Binds the blob as parameter 1, then lets bind_key bind the row's key as parameter 2.
// SQLITE_TRANSIENT makes the library copy the bytes before blob goes out of scope.
void store_blob(sqlite3* db, const char* sql, const Bytes& blob, const std::function<void(sqlite3_stmt*)>& bind_key) {
    Stmt st(db, sql);
    sqlite3_bind_blob(st.handle, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    bind_key(st.handle);
    if (sqlite3_step(st.handle) != SQLITE_DONE) throw std::runtime_error(std::string("update: ") + sqlite3_errmsg(db));
}

void draw_signatures(sqlite3* db) {
    // Users are read into memory first. The SELECT is finalized at the end of the block, before
    // any UPDATE of the same table runs.
    std::vector<std::pair<std::string, std::string>> users;
    {
        Stmt st(db, "SELECT userno, username FROM SECUSER WHERE signflag = '1' ORDER BY userno");
        while (sqlite3_step(st.handle) == SQLITE_ROW) users.emplace_back(st.text(0), st.text(1));
    }
    for (const auto& [userno, name] : users) {
        Bytes png = draw_signature(userno, name);
        store_blob(db, "UPDATE SECUSER SET signname = ?1 WHERE userno = ?2", png, [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 2, userno.c_str(), -1, SQLITE_TRANSIENT);
        });
    }
}

void draw_pictures(sqlite3* db) {
    struct Row {
        sqlite3_int64 id;
        std::string code;
    };
    std::vector<Row> rows;
    {
        // Only rows whose content is still NULL are drawn. A picture already supplied by the SQL
        // files is kept as it is.
        Stmt st(db, "SELECT graphid, graphcode FROM lab_graph WHERE content IS NULL ORDER BY graphid");
        while (sqlite3_step(st.handle) == SQLITE_ROW) rows.push_back({sqlite3_column_int64(st.handle, 0), st.text(1)});
    }
    for (const auto& r : rows) {
        // Keying the seed by graphid gives every row its own repeatable picture.
        Bytes img = draw_graph(r.code, "graph:" + std::to_string(r.id));
        store_blob(db, "UPDATE lab_graph SET content = ?1 WHERE graphid = ?2", img,
                   [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, r.id); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    // At least one .sql file is required after the output path.
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " OUTPUT.db FILE.sql...\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path tmp = out.string() + ".tmp";
    try {
        // Deleting a leftover temporary file means sqlite3_open starts from an empty database
        // rather than one left by an earlier run.
        std::filesystem::remove(tmp);
        {
            Db db;
            if (sqlite3_open(tmp.c_str(), &db.handle) != SQLITE_OK)
                throw std::runtime_error("cannot create " + tmp.string());
            // One transaction covers all the SQL files and every picture update, so nothing is
            // written to the file unless all of them succeed.
            db.exec("BEGIN", "begin");
            for (int i = 2; i < argc; ++i) db.exec(read_file(argv[i]), argv[i]);
            draw_signatures(db.handle);
            draw_pictures(db.handle);
            db.exec("COMMIT", "commit");
            // VACUUM cannot run inside a transaction, so it comes after the COMMIT.
            db.exec("VACUUM", "vacuum");
            // Host processes print and record on the sample at once: in the
            // write-ahead log readers go on while one of them writes. The
            // mode stays with the file and its copies; closing the last
            // connection leaves the file complete, without a -wal file.
            db.exec("PRAGMA journal_mode=WAL", "journal mode");
        }
        // The rename happens after the block has closed the connection, so OUTPUT.db only ever
        // appears complete.
        std::filesystem::rename(tmp, out);
    } catch (const std::exception& e) {
        std::cerr << "make_sample_db: " << e.what() << "\n";
        std::error_code ec;
        // The error_code overload is used so a failed cleanup cannot throw from inside the
        // handler.
        std::filesystem::remove(tmp, ec);
        return 1;
    }
    return 0;
}
