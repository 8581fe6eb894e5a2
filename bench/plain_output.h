#pragma once
// The plain program's side of the benchmarks that set our outputs beside
// plain cairo + pango calls: the items every plain page draws alike (colours,
// lines, barcodes, a fresh pango layout per text), a page drawn by the caller
// written as a one-page PDF file or as a JPEG page (on white, quality 90, as
// our JPEG export writes it), and the median of the rounds. Programs using
// it link cairo, pangocairo and libjpeg.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

#include "engine/display_list.h"

namespace tarvex::bench {

inline void set_rgb(cairo_t* cr, engine::Color c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

inline void plain_line(cairo_t* cr, const engine::LineItem& l) {
    set_rgb(cr, l.color);
    cairo_set_line_width(cr, l.width);
    cairo_move_to(cr, l.x1, l.y1);
    cairo_line_to(cr, l.x2, l.y2);
    cairo_stroke(cr);
}

inline void plain_barcode(cairo_t* cr, const engine::BarcodeItem& b) {
    const double m = std::min(b.box.w / b.width, b.box.h / b.height);
    for (int row = 0; row < b.height; ++row)
        for (int c = 0; c < b.width; ++c)
            if (b.modules[std::size_t(row) * b.width + c])
                cairo_rectangle(cr, b.box.x + c * m, b.box.y + row * m, m, m);
    set_rgb(cr, b.color);
    cairo_fill(cr);
}

//! A fresh layout of the text `t` in its font (of the installed family
//! `family`), wrapped to its box when `wrap`; the caller unrefs it.
inline PangoLayout* plain_text_layout(cairo_t* cr, const engine::TextItem& t, const std::string& family, bool wrap) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, t.font.size * PANGO_SCALE);
    if (t.font.bold) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (wrap) {
        pango_layout_set_width(layout, int((t.box.w - 2 * t.padding) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    if (t.halign == engine::HAlign::Center) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    if (t.halign == engine::HAlign::Right) pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    pango_layout_set_text(layout, t.text.data(), int(t.text.size()));
    return layout;
}

using DrawPage = std::function<void(cairo_t*)>;

//! One page of `width` x `height` points, drawn by `draw`, as the PDF file `file`.
inline void plain_pdf_page(const std::string& file, double width, double height, const DrawPage& draw) {
    cairo_surface_t* s = cairo_pdf_surface_create(file.c_str(), width, height);
    cairo_t* cr = cairo_create(s);
    draw(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
}

//! The RGB24 surface `s` as the JPEG file `file`, quality 90.
inline void write_jpeg(cairo_surface_t* s, const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(cairo_image_surface_get_width(s));
    info.image_height = JDIMENSION(cairo_image_surface_get_height(s));
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = data + std::size_t(info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

//! A white page of `width` x `height` pixels, drawn by `draw` at `scale`
//! pixels a point, as the JPEG file `file`.
inline void plain_jpeg_page(const std::string& file, int width, int height, double scale, const DrawPage& draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    write_jpeg(s, file);
    cairo_surface_destroy(s);
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace tarvex::bench
