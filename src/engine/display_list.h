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

//! How strokes meet at the corners of a path.
enum class LineJoin { Miter, Round, Bevel };
//! How the ends of open strokes and of dashes are drawn.
enum class LineCap { Butt, Round, Square };

//! A stroke's dash pattern: lengths in points, alternately drawn and left
//! out, starting with a drawn one, repeated along the stroke (one length
//! stands for that length on, that length off). Empty draws a solid stroke;
//! so does a pattern that cannot be drawn: a negative or non-finite length,
//! or a period shorter than 0.1 pt.
using DashPattern = std::vector<double>;

//! A text box: filled, framed, then the text laid out inside with padding.
//! With an angle, the box is laid out unrotated and then turned as a whole
//! (fill, frame, text and its clip) about the centre of `box`; measuring and
//! pagination see the upright box.
struct TextItem {
    Rect box;
    std::string text;  //!< UTF-8, already evaluated; markup when `markup`
    Font font;         //!< of the whole text; markup spans change it where they say
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool word_wrap = true;
    Color fill = kNoColor;
    Frame frame;
    double padding = 1.0;  //!< points on each side
    double angle = 0;      //!< degrees, counter-clockwise on the page
    //! `text` is markup (text_layout.h lists what it may hold); markup that
    //! does not parse is shown as its text without tags.
    bool markup = false;
    //! Alignment of paragraph k (paragraphs end at a line break: '\n',
    //! "\r\n", '\r' or U+2029); the paragraphs after the list's end take
    //! `halign`.
    std::vector<HAlign> paragraph_halign;
    //! Only lines [first_line, end_line) of the text laid out in the box
    //! are drawn, from the top of the box (end_line < 0: to the last line):
    //! the parts of a text divided between pages between its lines.
    int first_line = 0;
    int end_line = -1;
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
    DashPattern dash;  //!< empty: solid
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

//! One step of a path. Coordinates are points relative to the top-left
//! corner of the path's box.
struct PathSegment {
    enum class Kind {
        Move,  //!< starts a new figure at (x, y)
        Line,  //!< straight on to (x, y); a figure's first step starts there
        Arc,   //!< a circular arc around centre (x, y): a straight line from
               //!< the current point to its start first, if there is one
    } kind = Kind::Line;
    double x = 0, y = 0;
    double radius = 0;  //!< Arc; 0 or less: a straight line to the centre
    //! Arc: degrees counter-clockwise on the page from 3 o'clock; a negative
    //! sweep runs clockwise; at most one full turn is drawn.
    double start = 0, sweep = 0;
};

//! Filled and/or stroked figures: chart areas, lines, pie slices, markers.
//! Each figure is filled (non-zero winding) as if closed; `closed` closes
//! the strokes too. Drawing is clipped to the box grown by twice the stroke
//! width on each side (room for the stroke and its mitred corners; the
//! miter limit is 4), so a path cut at a page end ends there. A step with a
//! value that is not finite is left out.
struct PathItem {
    Rect box;
    std::vector<PathSegment> segments;
    bool closed = false;
    Color fill = kNoColor;    //!< kNoColor: not filled
    Color stroke = kBlack;    //!< kNoColor: not stroked
    double width = 0.5;       //!< stroke width in points; 0: not stroked
    DashPattern dash;         //!< empty: solid
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
};

using Item = std::variant<TextItem, ImageItem, LineItem, RectItem, BarcodeItem, PathItem>;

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
