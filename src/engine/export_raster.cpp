// Page images: JPEG and BMP pages, and HTML pages that show JPEG page images.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/bmp_writer.h"
#include "engine/export_internal.h"
#include "engine/jpeg_internal.h"
#include "engine/render.h"
#include "engine/render_internal.h"
#include "platform/error.h"
#include "platform/files.h"

namespace tarvex::engine {
namespace {

using detail::base_name;
using detail::commit_all;
using detail::four_digits;
using detail::kPixelsPerPoint;
using detail::require_pages;
using detail::require_scale;
using detail::strip_extension;
using detail::valid_utf8;

// Carries the page surface from one page to the next; width and height record the size it was made
// at.
struct Raster {
    detail::SurfacePtr surface;
    int width = 0, height = 0;
};

// Pixel size of a page image; beyond the limit a page image is no longer a
// page image but a memory hazard (A4 at scale 2 is 3.6 million pixels).
std::pair<int, int> raster_size(const Page& page, double scale) {
    // At scale 1 an A4 page of 595.28x841.89 pt becomes 794x1123 pixels; max(1, …) keeps a tiny
    // page from rounding to zero.
    const int w = std::max(1, int(std::lround(page.width * kPixelsPerPoint * scale)));
    const int h = std::max(1, int(std::lround(page.height * kPixelsPerPoint * scale)));
    constexpr double kMaxPixels = 64e6;
    // The product is formed in double so a huge width times height cannot overflow int before the
    // comparison.
    if (double(w) * h > kMaxPixels || page.width <= 0 || page.height <= 0)
        throw Error("page image of " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels is not possible; use a smaller scale");
    return {w, h};
}

// Checked for every page before the first file is written.
void require_raster_sizes(const PreparedReport& report, double scale) {
    // Called only for its throw, so a page too large anywhere stops the export before the first
    // file is created.
    for (const Page& page : report.pages) raster_size(page, scale);
}

// Draws the page on a white RGB24 surface at `scale` x 96 dpi, reusing the
// surface when the size is unchanged.
void rasterize(const Page& page, double scale, Raster& r) {
    const auto [w, h] = raster_size(page, scale);
    // Pages of one pixel size share a single surface; a new one is made only when the size
    // changes.
    if (!r.surface || r.width != w || r.height != h) {
        r.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
        r.width = w;
        r.height = h;
        if (cairo_surface_status(r.surface.get()) != CAIRO_STATUS_SUCCESS) {
            // Dropping the broken surface makes the next call create a fresh one instead of
            // drawing on it.
            r.surface.reset();
            throw Error("no memory for a page image of " + std::to_string(w) + "x" + std::to_string(h));
        }
    }
    cairo_status_t status;
    {
        // The context lives in an inner scope so it is destroyed, and its status read, before the
        // surface is flushed.
        const detail::ContextPtr cr(cairo_create(r.surface.get()));
        // The surface may still hold the previous page, and RGB24 has no alpha, so it is painted
        // white first.
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        // After this scale, render_page draws in points while the pixels come out at scale x 96
        // dpi.
        cairo_scale(cr.get(), kPixelsPerPoint * scale, kPixelsPerPoint * scale);
        render_page(cr.get(), page);
        status = cairo_status(cr.get());
    }
    // Flushing makes the pixel data complete before write_jpeg or bmp_24 read it directly.
    cairo_surface_flush(r.surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw Error(std::string("page could not be drawn: ") + cairo_status_to_string(status));
}

using detail::JpegError;
using detail::jpeg_fail;

// libjpeg's output goes to the temporary file in blocks; a block that cannot
// be written ends the compression through the error handler's jump.
struct JpegWriter;

// libjpeg holds only a jpeg_destination_mgr pointer, and writer_of casts it back to this struct to
// reach the writer.
struct JpegDestination {
    jpeg_destination_mgr mgr;  // first: libjpeg knows only this part
    JpegWriter* writer;
};

// All the state of one compression, allocated on the heap by write_jpeg; the buffer alone is 64
// KiB.
struct JpegWriter {
    jpeg_compress_struct info;
    JpegError err;
    JpegDestination dest;
    std::optional<platform::AtomicFile> file;
    int write_error = 0;
    JOCTET buffer[1 << 16];
};

JpegWriter& writer_of(j_compress_ptr info) { return *reinterpret_cast<JpegDestination*>(info->dest)->writer; }

// Keeps the errno value for the Error thrown after the jump and puts its text where libjpeg's own
// messages go.
[[noreturn]] void jpeg_write_failed(JpegWriter& w, int err) {
    w.write_error = err;
    std::snprintf(w.err.message, sizeof w.err.message, "%s", std::strerror(err));
    std::longjmp(w.err.jump, 1);
}

// Called when compression starts and after each flushed block, handing libjpeg the whole empty
// buffer again.
void jpeg_dest_init(j_compress_ptr info) {
    JpegWriter& w = writer_of(info);
    w.dest.mgr.next_output_byte = w.buffer;
    w.dest.mgr.free_in_buffer = sizeof w.buffer;
}

// libjpeg calls this only when the buffer is full, so the whole buffer is written regardless of
// free_in_buffer; TRUE tells it the buffer is empty again.
boolean jpeg_dest_full(j_compress_ptr info) {
    JpegWriter& w = writer_of(info);
    if (const int err = w.file->append(w.buffer, sizeof w.buffer); err != 0) jpeg_write_failed(w, err);
    jpeg_dest_init(info);
    return TRUE;
}

// Writes only the filled part: with 1000 bytes left free, 65536 - 1000 = 64536 bytes are appended.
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
    // The file is opened before setjmp, so the error branch can still refer to it.
    writer->file.emplace(path);
    jpeg_compress_struct& info = writer->info;
    info.err = jpeg_std_error(&writer->err.mgr);
    writer->err.mgr.error_exit = jpeg_fail;
    writer->err.message[0] = 0;
    // A nonzero return means a jump from jpeg_fail or jpeg_write_failed; the Error carries the
    // write's errno, or -1 when libjpeg itself failed.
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
    // Four bytes per pixel in B, G, R, X order is how cairo's 32-bit RGB24 pixels lie in memory on
    // a little-endian machine.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;  // cairo RGB24 on little-endian
    jpeg_set_defaults(&info);
    // Any quality outside 1 to 100 is clamped, so 0 writes quality 1.
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    // Unit 1 means dots per inch; the dpi is capped at 65535 to fit the 16-bit density fields.
    info.density_unit = 1;
    info.X_density = info.Y_density = UINT16(std::lround(std::min(dpi, 65535.0)));
    jpeg_start_compress(&info, TRUE);
    unsigned char* data = cairo_image_surface_get_data(r.surface.get());
    const int stride = cairo_image_surface_get_stride(r.surface.get());
    while (info.next_scanline < info.image_height) {
        // Rows are addressed through cairo's stride, since a row may be padded beyond width x 4
        // bytes.
        JSAMPROW row = data + std::size_t(info.next_scanline) * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The file is complete under its temporary name; the caller commits it together with the
    // others.
    writer->file->finish();
    return std::move(*writer->file);
}

// --- HTML ------------------------------------------------------------------

std::string html_escape(const std::string& s) {
    // Escapes the four characters that could end the text or a double-quoted attribute; single
    // quotes pass unchanged.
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
    // Bytes of 128 and above pass through, so UTF-8 names stay readable; "a b#1.jpg" becomes
    // "a%20b%231.jpg".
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

}  // namespace

// Every check runs before any file is written; "out.JPG" gives out0001.jpg, out0002.jpg and so on,
// all committed only after the last page succeeds.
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

// Same naming and all-or-nothing commit as export_jpeg, with each page converted to BMP bytes by
// bmp_24.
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
            detail::bmp_24(cairo_image_surface_get_data(raster.surface.get()), raster.width, raster.height,
                           cairo_image_surface_get_stride(raster.surface.get()));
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

// Page 1 is base.html and later pages base0002.htm and so on; page images are base_0001.jpg and so
// on, at quality 90.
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
            // base_name makes the links relative, to files in the same folder as the page.
            return "<a href=\"" + url_escape(base_name(page_file(target))) + "\">" + label + "</a>";
        };
        std::string html;
        html += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
        html += html_escape(valid_utf8(report.document_name));
        html += "</title>\n<style>\n";
        html += ".nav{font-family:\"MS Sans Serif\",Arial,sans-serif;font-size:24px;color:#0000FF}\n";
        html += ".nav a{color:#0000FF}\n</style>\n</head>\n<body>\n<div class=\"nav\">\n";
        html += link(1, "第一页") + "\n";
        // On the last page "next" points to itself, and on the first page "previous" points to
        // page 1: with n=3, k=3 gives min(4, 3) = 3.
        html += link(std::min(k + 1, n), "下一页") + "\n";
        html += link(k > 1 ? k - 1 : 1, "上一页") + "\n";
        html += link(n, "最后一页") + "\n";
        // The image is shown at its pixel size, so the HTML page matches the page image one to
        // one.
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
    // The returned list holds every HTML page first, then every image.
    pages.insert(pages.end(), images.begin(), images.end());
    return pages;
}

}  // namespace tarvex::engine
