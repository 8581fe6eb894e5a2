#pragma once
// Every output of prepared pages. Each reads the display list only.
#include <string>
#include <vector>

#include "engine/display_list.h"

typedef struct _cairo cairo_t;

namespace tarvex::engine {

//! Draws one page on a cairo context whose unit is one point (callers scale
//! for pixels). Used by the file exports, printing and the preview window.
void render_page(cairo_t* cr, const Page& page);

struct PdfOptions {
    std::string title;             //!< document title (the document name)
    bool fixed_date = false;       //!< reproducible output for tests
};
//! One PDF file of all pages, fonts embedded, text extractable. Throws Error.
void export_pdf(const PreparedReport& report, const std::string& path, const PdfOptions& = {});

//! JPEG pages. `path` is folder + name + ".jpg"; page k (from 1) is written to
//! folder + name + four-digit k + ".jpg". Scale 1.0 = 96 dpi. Returns the file
//! names written. Scale <= 0 throws Error.
std::vector<std::string> export_jpeg(const PreparedReport& report, const std::string& path,
                                     double scale, int quality = 90);

//! HTML pages: page 1 as name.html, page k >= 2 as nameNNNN.htm, each showing
//! its page as a JPEG with the links 第一页, 下一页, 上一页, 最后一页 in blue.
//! Returns the files written (pages and images).
std::vector<std::string> export_html(const PreparedReport& report, const std::string& path,
                                     double scale = 1.0);

//! BMP pages, named like the JPEG pages with ".bmp". Returns the files written.
std::vector<std::string> export_bmp(const PreparedReport& report, const std::string& path,
                                    double scale = 1.0);

}  // namespace tarvex::engine
