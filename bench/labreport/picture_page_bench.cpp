// The sample haematology report (results, four result graphs, four staff
// signatures, the QR code) through f_tarvex with a warm library, beside a
// plain cairo + pango program drawing the same page with the same pictures:
//
//   pdf        f_tarvex(..., 1802)   vs  the plain page to a PDF file
//   jpeg       f_tarvex(..., 241)    vs  the plain page as a JPEG at 96 dpi,
//                                        quality 90, as ours
//   text-only  our PDF export of the page without its pictures  vs  the
//              plain page without them
//
// The plain program has its pictures decoded once beforehand (JPEG ones
// carry their bytes for the PDF, as cairo allows), the strictest floor; a
// second PDF line has it decode them on each call, as a program making each
// report from its data does. It lays out every text anew on each call. Rounds interleave ours and the plain one (the order
// alternating), each round timing a batch of calls of both; the figures are
// medians over rounds and the ratio ours / plain with its range.
//
//   bench_picture_page [rounds] [calls per round]      (defaults 20, 10)
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/image_cache.h"
#include "engine/render.h"
#include "engine/report.h"
#include "engine/text_layout.h"
#include "report/codes.h"
#include "report/dm_main.h"
#include "../plain_output.h"
#include "sample_library.h"

namespace {

using namespace tarvex::engine;
using namespace tarvex::bench;

// --- the plain program -------------------------------------------------------

struct PlainPage {
    std::map<std::string, std::string> families;
    std::map<const ImageData*, cairo_surface_t*> images;

    explicit PlainPage(const Page& page) {
        for (const Item& item : page.items) {
            if (const auto* t = std::get_if<TextItem>(&item))
                if (!families.count(t->font.family)) families[t->font.family] = resolved_font_family(t->font.family);
            if (const auto* im = std::get_if<ImageItem>(&item))
                if (im->image && !images.count(im->image.get())) images[im->image.get()] = own_copy(*im->image);
        }
    }
    ~PlainPage() {
        for (auto& [k, s] : images) cairo_surface_destroy(s);
    }

    // The decoded pixels in a surface of its own (no id, nothing cached),
    // with the JPEG bytes attached for a JPEG picture.
    static cairo_surface_t* own_copy(const ImageData& image) {
        cairo_surface_t* decoded = cached_image_surface(image);
        const int w = cairo_image_surface_get_width(decoded), h = cairo_image_surface_get_height(decoded);
        cairo_surface_t* s = cairo_image_surface_create(cairo_image_surface_get_format(decoded), w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, decoded, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(decoded);
        if (image.bytes.size() > 3 && image.bytes[0] == 0xFF && image.bytes[1] == 0xD8) {
            auto* copy = static_cast<unsigned char*>(g_memdup2(image.bytes.data(), image.bytes.size()));
            cairo_surface_set_mime_data(s, CAIRO_MIME_TYPE_JPEG, copy, image.bytes.size(), g_free, copy);
        }
        return s;
    }

    static void frame(cairo_t* cr, const Rect& b, const Frame& f) {
        if (!f.any()) return;
        set_rgb(cr, f.color);
        cairo_set_line_width(cr, f.width);
        if (f.left) cairo_move_to(cr, b.x, b.y), cairo_line_to(cr, b.x, b.y + b.h);
        if (f.top) cairo_move_to(cr, b.x, b.y), cairo_line_to(cr, b.x + b.w, b.y);
        if (f.right) cairo_move_to(cr, b.x + b.w, b.y), cairo_line_to(cr, b.x + b.w, b.y + b.h);
        if (f.bottom) cairo_move_to(cr, b.x, b.y + b.h), cairo_line_to(cr, b.x + b.w, b.y + b.h);
        cairo_stroke(cr);
    }

    void draw(cairo_t* cr, const Page& page) {
        for (const Item& item : page.items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                if (t->fill != kNoColor) {
                    set_rgb(cr, t->fill);
                    cairo_rectangle(cr, t->box.x, t->box.y, t->box.w, t->box.h);
                    cairo_fill(cr);
                }
                frame(cr, t->box, t->frame);
                if (t->text.empty()) continue;
                PangoLayout* layout = plain_text_layout(cr, *t, families[t->font.family], t->word_wrap);
                set_rgb(cr, t->font.color);
                cairo_save(cr);
                cairo_rectangle(cr, t->box.x, t->box.y, t->box.w, t->box.h);
                cairo_clip(cr);
                cairo_move_to(cr, t->box.x + t->padding, t->box.y + t->padding);
                pango_cairo_show_layout(cr, layout);
                cairo_restore(cr);
                g_object_unref(layout);
            } else if (const auto* l = std::get_if<LineItem>(&item)) {
                plain_line(cr, *l);
            } else if (const auto* r = std::get_if<RectItem>(&item)) {
                if (r->fill != kNoColor) {
                    set_rgb(cr, r->fill);
                    cairo_rectangle(cr, r->box.x, r->box.y, r->box.w, r->box.h);
                    cairo_fill(cr);
                }
                frame(cr, r->box, r->frame);
            } else if (const auto* im = std::get_if<ImageItem>(&item)) {
                if (!im->image) continue;
                cairo_surface_t* s = images[im->image.get()];
                double sx = im->box.w / cairo_image_surface_get_width(s);
                double sy = im->box.h / cairo_image_surface_get_height(s);
                if (im->keep_aspect) sx = sy = std::min(sx, sy);
                cairo_save(cr);
                cairo_rectangle(cr, im->box.x, im->box.y, im->box.w, im->box.h);
                cairo_clip(cr);
                cairo_translate(cr, im->box.x, im->box.y);
                cairo_scale(cr, sx, sy);
                cairo_set_source_surface(cr, s, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                frame(cr, im->box, im->frame);
            } else if (const auto* b = std::get_if<BarcodeItem>(&item)) {
                plain_barcode(cr, *b);
            }
        }
    }

    void pdf(const Page& page, const std::string& file) {
        plain_pdf_page(file, page.width, page.height, [&](cairo_t* cr) { draw(cr, page); });
    }

    void jpeg(const Page& page, const std::string& file) {
        const int w = int(std::lround(page.width * 96 / 72)), h = int(std::lround(page.height * 96 / 72));
        tarvex::bench::plain_jpeg_page(file, w, h, 96 / 72.0, [&](cairo_t* cr) { draw(cr, page); });
    }
};

// --- timing --------------------------------------------------------------------

struct Case {
    const char* name;
    std::function<void()> ours, plain;
    std::vector<double> ours_ms = {}, plain_ms = {}, ratios = {};
};

double per_call_ms(const std::function<void()>& f, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / calls;
}

long file_size(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int calls = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const std::string dir = workspace().dir.string();

    // The page as the job prepares it, for the plain program to draw.
    tarvex::report::Tdmd_main dm;
    dm.SetSysParams("<LOGPATH>" + dir + "</LOGPATH><EXPORTPDFPATH>" + dir + "/prepared</EXPORTPDFPATH>");
    dm.con_main.set_connection_string(workspace().connection());
    dm.con_main.open();
    if (dm.PrintLabReport("2612010001", tarvex::report::omExportPdf, 0, "") != 1) {
        std::fprintf(stderr, "the haematology report did not export as one page\n");
        return 1;
    }
    const Page page = dm.rm_report.prepared().pages.at(0);
    Page text_only = page;
    std::erase_if(text_only.items, [](const Item& i) { return std::holds_alternative<ImageItem>(i); });
    PreparedReport text_report;
    text_report.document_name = "text";
    text_report.pages.push_back(text_only);
    int pictures = 0;
    for (const Item& i : page.items) pictures += std::holds_alternative<ImageItem>(i);

    PlainPage plain(page);
    auto& lib = library();
    if (lib.tarvex("2612010001", 1802) != 1 || lib.tarvex("2612010001", 241) != 1) {
        std::fprintf(stderr, "f_tarvex did not export the report\n");
        return 1;
    }
    std::vector<Case> cases = {
        {"haematology PDF", [&] { lib.tarvex("2612010001", 1802); },
         [&] { plain.pdf(page, dir + "/plain.pdf"); }},
        // A program making each report from its data decodes the report's
        // pictures anew (this program's own copy of the decoder, emptied).
        {"  plain decoding each call", [&] { lib.tarvex("2612010001", 1802); },
         [&] {
             clear_image_cache();
             PlainPage fresh(page);
             fresh.pdf(page, dir + "/plain-fresh.pdf");
         }},
        {"haematology JPEG 96 dpi", [&] { lib.tarvex("2612010001", 241); },
         [&] { plain.jpeg(page, dir + "/plain.jpg"); }},
        {"text-only page PDF", [&] { export_pdf(text_report, dir + "/ours-text.pdf"); },
         [&] { plain.pdf(text_only, dir + "/plain-text.pdf"); }},
    };
    for (Case& c : cases) c.ours(), c.plain();  // warm

    for (int r = 0; r < rounds; ++r)
        for (Case& c : cases) {
            double ours, other;
            if (r % 2) {
                other = per_call_ms(c.plain, calls);
                ours = per_call_ms(c.ours, calls);
            } else {
                ours = per_call_ms(c.ours, calls);
                other = per_call_ms(c.plain, calls);
            }
            c.ours_ms.push_back(ours);
            c.plain_ms.push_back(other);
            c.ratios.push_back(ours / other);
        }

    std::printf("one page, %zu items, %d pictures; %d rounds of %d calls each\n", page.items.size(), pictures,
                rounds, calls);
    std::printf("%-28s %10s %10s %8s %17s\n", "", "ours ms", "plain ms", "ratio", "ratio range");
    for (const Case& c : cases)
        std::printf("%-28s %10.2f %10.2f %8.2f %8.2f - %-8.2f\n", c.name, median(c.ours_ms), median(c.plain_ms),
                    median(c.ratios), *std::min_element(c.ratios.begin(), c.ratios.end()),
                    *std::max_element(c.ratios.begin(), c.ratios.end()));
    std::printf("PDF bytes: ours %ld, plain %ld\n", file_size(dir + "/pdf/2612010001.pdf"),
                file_size(dir + "/plain.pdf"));
    return 0;
}
