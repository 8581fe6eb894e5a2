// A 12,000 x 12,000 picture (PNG and JPEG, as an analyser or a scanner may
// store one) drawn as a 45 x 20 mm graph on one page, exported as PDF and as
// a JPEG page at 96 dpi: our engine beside a plain cairo program that decodes
// the whole picture and draws it scaled into the box (a JPEG carrying its
// bytes for the PDF, as cairo allows). Each run is a child process of its
// own, so that its peak resident memory is its own; the figures are medians
// over rounds and the ratios ours / plain, with the peak of a child that
// does nothing as the floor.
//
//   bench_huge_picture [rounds]      (default 3)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

#include "../../tests/support/large_pictures.h"
#include "../plain_output.h"
#include "engine/render.h"

namespace {

using namespace tarvex::engine;
using tarvex::bench::median;
namespace fs = std::filesystem;

constexpr int kSide = 12000;
const Rect kBox{40, 100, 45 / 25.4 * 72, 20 / 25.4 * 72};

// --- the plain program -------------------------------------------------------

struct Cursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t pos = 0;
};

cairo_status_t read_png(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<Cursor*>(closure);
    if (c->bytes->size() - c->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, c->bytes->data() + c->pos, length);
    c->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* plain_decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes[0] == 0x89) {
        Cursor c{&bytes};
        return cairo_image_surface_create_from_png_stream(read_png, &c);
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(info.output_width), int(info.output_height));
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = data + std::size_t(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(s);
    auto* copy = static_cast<unsigned char*>(g_memdup2(bytes.data(), bytes.size()));
    cairo_surface_set_mime_data(s, CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), g_free, copy);
    return s;
}

void plain_draw(cairo_t* cr, cairo_surface_t* picture) {
    cairo_save(cr);
    cairo_rectangle(cr, kBox.x, kBox.y, kBox.w, kBox.h);
    cairo_clip(cr);
    cairo_translate(cr, kBox.x, kBox.y);
    cairo_scale(cr, kBox.w / cairo_image_surface_get_width(picture), kBox.h / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void plain_pdf(const std::vector<std::uint8_t>& bytes, const std::string& file) {
    cairo_surface_t* picture = plain_decode(bytes);
    tarvex::bench::plain_pdf_page(file, 595.28, 841.89, [&](cairo_t* cr) { plain_draw(cr, picture); });
    cairo_surface_destroy(picture);
}

void plain_jpeg_page(const std::vector<std::uint8_t>& bytes, const std::string& file) {
    cairo_surface_t* picture = plain_decode(bytes);
    const int w = 794, h = 1123;  // A4 at 96 dpi
    tarvex::bench::plain_jpeg_page(file, w, h, 96 / 72.0, [&](cairo_t* cr) { plain_draw(cr, picture); });
    cairo_surface_destroy(picture);
}

// --- ours ------------------------------------------------------------------------

PreparedReport page_with(const std::vector<std::uint8_t>& bytes) {
    PreparedReport r;
    r.document_name = "huge";
    Page page;
    page.items.push_back(ImageItem{kBox, std::make_shared<const ImageData>(ImageData{bytes, "graph"}), false, true, {}});
    r.pages.push_back(std::move(page));
    return r;
}

// --- measuring -----------------------------------------------------------------

struct Run {
    double ms = 0, peak_mb = 0;
};

// `work` in a child process of its own: its wall time and peak resident set.
Run in_child(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        std::_Exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peak_mb = usage.ru_maxrss / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.ms = run.peak_mb = -1;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::string tmpl = (fs::temp_directory_path() / "tarvex-huge-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    const std::string dir = tmpl;

    const std::vector<std::uint8_t> png = tarvex::test::large_png(kSide, kSide);
    const std::vector<std::uint8_t> jpeg = tarvex::test::large_jpeg(kSide, kSide);
    struct Case {
        const char* name;
        std::function<void()> ours, plain;
    };
    const std::vector<Case> cases = {
        {"PNG  -> PDF", [&] { export_pdf(page_with(png), dir + "/ours.pdf"); },
         [&] { plain_pdf(png, dir + "/plain.pdf"); }},
        {"PNG  -> JPEG page", [&] { export_jpeg(page_with(png), dir + "/ours.jpg", 1.0); },
         [&] { plain_jpeg_page(png, dir + "/plain.jpg"); }},
        {"JPEG -> PDF", [&] { export_pdf(page_with(jpeg), dir + "/ours.pdf"); },
         [&] { plain_pdf(jpeg, dir + "/plain.pdf"); }},
        {"JPEG -> JPEG page", [&] { export_jpeg(page_with(jpeg), dir + "/ours.jpg", 1.0); },
         [&] { plain_jpeg_page(jpeg, dir + "/plain.jpg"); }},
    };

    std::vector<double> floor_mb;
    for (int r = 0; r < rounds; ++r) floor_mb.push_back(in_child([] {}).peak_mb);
    std::printf("%dx%d pictures (PNG %zu bytes, JPEG %zu bytes) in a 45 x 20 mm box; %d rounds\n", kSide, kSide,
                png.size(), jpeg.size(), rounds);
    std::printf("peak of a child doing nothing: %.1f MB\n", median(floor_mb));
    std::printf("%-20s %10s %10s %7s %12s %12s %7s\n", "", "ours ms", "plain ms", "ratio", "ours MB", "plain MB",
                "ratio");
    int failures = 0;
    for (const Case& c : cases) {
        std::vector<double> ours_ms, plain_ms, ours_mb, plain_mb;
        for (int r = 0; r < rounds; ++r) {
            // The order alternates, so that neither always runs on a warm cache.
            const Run a = r % 2 ? in_child(c.plain) : in_child(c.ours);
            const Run b = r % 2 ? in_child(c.ours) : in_child(c.plain);
            const Run& ours = r % 2 ? b : a;
            const Run& plain = r % 2 ? a : b;
            if (ours.ms < 0 || plain.ms < 0) ++failures;
            ours_ms.push_back(ours.ms);
            plain_ms.push_back(plain.ms);
            ours_mb.push_back(ours.peak_mb);
            plain_mb.push_back(plain.peak_mb);
        }
        std::printf("%-20s %10.0f %10.0f %7.3f %12.1f %12.1f %7.3f\n", c.name, median(ours_ms), median(plain_ms),
                    median(ours_ms) / median(plain_ms), median(ours_mb), median(plain_mb),
                    median(ours_mb) / median(plain_mb));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return failures ? 1 : 0;
}
