#pragma once
// Helpers of the output tests: private temp folders, running the real tools
// that read our files, and a small lab-report page.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display_list.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tarvex::engine::test {

//! A private folder under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct CommandResult {
    int exit_code = -1;
    std::string output;  //!< stdout
};
//! Runs a shell command (arguments must already be quoted with quote()).
CommandResult run(const std::string& command);
std::string quote(const std::string& arg);

std::vector<std::uint8_t> read_bytes(const std::string& path);
std::string read_text(const std::string& path);
bool file_exists(const std::string& path);

//! A TextItem at (x, y, w, h) with the given text and font family.
TextItem text(double x, double y, double w, double h, const std::string& s,
              const std::string& family = "宋体", double size = 10);

//! PNG bytes of a w x h picture: a dark stroke on white (a "signature").
std::vector<std::uint8_t> signature_png(int w, int h, int seed);

//! A word of `pdftotext -bbox`, in points from the page's top-left corner.
struct PdfWord {
    int page = 0;  //!< from 1
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;
    double cx() const { return (x1 + x2) / 2; }
    double cy() const { return (y1 + y2) / 2; }
};
//! Every word of a PDF file with its box (entities such as &lt; decoded).
std::vector<PdfWord> pdf_words(const std::string& pdf);
//! The first word that reads `text`, or null.
const PdfWord* find_word(const std::vector<PdfWord>& words, const std::string& text);
//! The words one after another, each followed by a space: what a failure shows.
std::string joined_words(const std::vector<PdfWord>& words);

//! A decoded page image (PNG, JPEG or BMP) read at page positions.
class PageImage {
public:
    //! `pixels_per_point`: 96.0 / 72 for a page exported at scale 1.
    PageImage(const std::string& path, double pixels_per_point);
    ~PageImage();
    PageImage(const PageImage&) = delete;
    PageImage& operator=(const PageImage&) = delete;
    //! The colour (0x00BBGGRR, as the display list writes colours) of the
    //! pixel at (x, y) points.
    Color at(double x, double y) const;
    //! Whether the pixel at (x, y) points is within `tolerance` of `c` in
    //! each channel.
    bool near(double x, double y, Color c, int tolerance = 40) const;
    int width() const;
    int height() const;
    double pixels_per_point() const { return scale_; }

private:
    cairo_surface_t* surface_;
    double scale_;
};

//! Page `page` (from 1) of a PDF file drawn by poppler as a PNG at `dpi`.
std::string pdf_page_png(const std::string& pdf, int page, int dpi, const std::string& out_base);

//! The first page of a prepared report as its outputs hold it: exported to
//! PDF (fixed date) and read back as words and as pixels poppler draws at
//! two pixels a point, and exported to JPEG at scale 1.5 (two pixels a point)
//! and decoded.
struct PageReadBack {
    TempDir dir;
    std::vector<PdfWord> words;
    std::unique_ptr<PageImage> pdf_pixels, jpeg_pixels;

    void read(const PreparedReport& report);
    std::vector<const PageImage*> images() const { return {pdf_pixels.get(), jpeg_pixels.get()}; }
    const PdfWord* word(const std::string& text) const { return find_word(words, text); }
    std::string all_words() const { return joined_words(words); }
};

//! A value axis as a reader sees it: where two of its tick labels lie, and so
//! where any value lies.
struct TickAxis {
    double at0 = 0, at1 = 0, v0 = 0, v1 = 1;
    double position(double v) const { return at0 + (v - v0) / (v1 - v0) * (at1 - at0); }
    double per_unit() const { return std::fabs(at1 - at0) / (v1 - v0); }
};

//! One A4 page of a lab report: title, header fields, `rows` result rows with
//! Chinese item names and flags, a QR code and two signature pictures.
Page lab_report_page(int rows, int page_number);

}  // namespace tarvex::engine::test
