#pragma once
// Prepared pages as plain data: what layout produces and every output (PDF,
// JPEG, HTML, BMP, preview, printing) reads. No cairo, pango or GTK types.
// Units are PostScript points (1/72 inch) from the page's top-left corner.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tarvex::engine {

//! A colour as the Windows colour integer 0x00BBGGRR.
using Color = std::uint32_t;
constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kNoColor = 0x1FFFFFFF;  //!< transparent (no fill)

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct Font {
    std::string family = "宋体";  //!< template font name; fontconfig aliases map it
    double size = 9;              //!< points
    bool bold = false, italic = false, underline = false, strikeout = false;
    Color color = kBlack;
    bool operator==(const Font&) const = default;
};

//! Which sides of a box carry a frame line.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.5;  //!< points
    Color color = kBlack;
    bool any() const { return left || top || right || bottom; }
};

//! A text box: filled, framed, then the text laid out inside with padding.
struct TextItem {
    Rect box;
    std::string text;  //!< UTF-8, already evaluated
    Font font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool word_wrap = true;
    Color fill = kNoColor;
    Frame frame;
    double padding = 1.0;  //!< points on each side
};

//! Decoded or encoded image bytes shared between pages (a signature printed
//! on every page is stored once).
struct ImageData {
    std::vector<std::uint8_t> bytes;  //!< PNG, JPEG or BMP file bytes
    std::string key;                  //!< where the bytes came from (dumps and logs); caches go by the bytes
};

struct ImageItem {
    Rect box;
    std::shared_ptr<const ImageData> image;
    bool keep_aspect = true;
    bool stretch = true;  //!< scale to the box; false draws at 96 dpi from top-left
    Frame frame;
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.5;
    Color color = kBlack;
};

struct RectItem {
    Rect box;
    Color fill = kNoColor;
    Frame frame;  //!< all four sides for a plain rectangle
};

//! Dark modules or bars, already encoded: a 1-D barcode is one row of bar
//! widths in modules; a QR symbol is a square matrix.
struct BarcodeItem {
    Rect box;
    enum class Kind { Code128, QR } kind = Kind::Code128;
    std::vector<std::uint8_t> modules;  //!< row-major, 1 = dark; width x height
    int width = 0, height = 0;          //!< in modules (height 1 for Code 128)
    std::string human_text;             //!< printed under a 1-D code when not empty
    Font font;
    Color color = kBlack;
};

using Item = std::variant<TextItem, ImageItem, LineItem, RectItem, BarcodeItem>;

struct Page {
    double width = 595.28, height = 841.89;  //!< A4 portrait in points
    std::vector<Item> items;                 //!< drawn in order
};

//! A picture of the report not drawn as stored, for the job's log: left out
//! (its bytes are no picture that can be read), or decoded smaller than
//! stored in full first (a PNG or BMP far larger than it is drawn: slow).
struct PictureNotice {
    std::string object;  //!< the picture object's name in the template
    std::string source;  //!< where its bytes came from: a file, dataset.field, or the template
    std::string what;    //!< why it is left out, or its stored and decoded sizes
    bool left_out = true;
    bool operator==(const PictureNotice&) const = default;
};

struct PreparedReport {
    std::string document_name;
    std::vector<Page> pages;
    std::vector<PictureNotice> picture_notices;  //!< each once, in the order met
};

}  // namespace tarvex::engine
