// The PDF output: all pages in one document, fonts embedded, each picture
// once.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/export_internal.h"
#include "engine/render.h"
#include "engine/render_internal.h"
#include "platform/error.h"
#include "platform/files.h"

namespace tarvex::engine {
namespace {

using detail::require_pages;
using detail::valid_utf8;

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t append_to_file(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<platform::AtomicFile*>(closure);
    return file->append(data, length) == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// All pages as one PDF through cairo's stream callback.
void render_pdf(const PreparedReport& report, const PdfOptions& options, cairo_write_func_t write,
                void* closure) {
    require_pages(report);
    const Page& first = report.pages.front();
    const detail::SurfacePtr pdf(cairo_pdf_surface_create_for_stream(write, closure, first.width, first.height));
    cairo_surface_t* surface = pdf.get();
    const std::string title = options.title.empty() ? report.document_name : options.title;
    if (!title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, valid_utf8(title).c_str());
    if (options.fixed_date) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00Z");
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, "2000-01-01T00:00:00Z");
    }
    const detail::ContextPtr context(cairo_create(surface));
    cairo_t* cr = context.get();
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
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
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

}  // namespace tarvex::engine
