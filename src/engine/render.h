#pragma once
// Every output of prepared pages. Each reads the display list only.
#include <cstdint>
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
//! names written. Scale <= 0 (or a page image beyond 64 million pixels)
//! throws Error before anything is written.
std::vector<std::string> export_jpeg(const PreparedReport& report, const std::string& path,
                                     double scale, int quality = 90);

//! HTML pages: page 1 as name.html, page k >= 2 as nameNNNN.htm, each showing
//! its page as a JPEG with the links 第一页, 下一页, 上一页, 最后一页 in blue.
//! The image of page k is folder + name + "_" + NNNN + ".jpg" beside the pages
//! (k from 0001; the underscore keeps them apart from a JPEG export of the
//! same name). Returns the files written: first the page files in page order,
//! then the images in page order. Scale <= 0 throws Error.
std::vector<std::string> export_html(const PreparedReport& report, const std::string& path,
                                     double scale = 1.0);

//! BMP pages, named like the JPEG pages with ".bmp". Returns the files written.
std::vector<std::string> export_bmp(const PreparedReport& report, const std::string& path,
                                    double scale = 1.0);

//! The PDF of export_pdf in memory (printing sends it as the job's document).
std::vector<std::uint8_t> pdf_bytes(const PreparedReport& report, const PdfOptions& = {});

//! The text boxes of the prepared pages as a table: the boxes of a page whose
//! tops lie within a point of each other form one row, ordered by their left
//! edge into the page's columns; pages follow each other. CSV: UTF-8 with a
//! byte-order mark, comma-separated, fields quoted when needed. Throws Error.
void export_csv(const PreparedReport& report, const std::string& path);
//! The same table as an XLSX workbook, one worksheet named after the
//! document (or "Sheet1"). Throws Error.
void export_xlsx(const PreparedReport& report, const std::string& path);

}  // namespace tarvex::engine
