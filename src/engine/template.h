#pragma once
// The template model: what a report style holds before any data is seen.
// A template has pages; a page has paper, margins and bands; a band has named
// objects. Layout (layout.h) turns it into prepared pages; the designer edits
// it in place; template_stream.cpp reads and writes it (docs/template-format.md).
//
// Units: geometry in millimetres (object positions relative to the band's
// top-left corner, the band's left edge being the page's left margin); font
// sizes and line widths in points; colours as Windows colour integers
// 0x00BBGGRR (kNoColor = transparent).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/value.h"
#include "engine/display_list.h"
#include "engine/report.h"

namespace tarvex::engine {

enum class BandKind {
    ReportTitle,    //!< once, at the top of the first page
    PageHeader,     //!< top of every page
    MasterData,     //!< once per row of `dataset` (once when no dataset is named)
    DetailData,     //!< after each master row, once per row of its `dataset`
    GroupHeader,    //!< before the first master row and whenever `group_expression` changes
    GroupFooter,    //!< closes the group header of the same position (k-th footer closes k-th header)
    PageFooter,     //!< bottom of every page
    ReportSummary,  //!< once, after the last data band
};

enum class ObjectKind { Text, Picture, Line, Rectangle, Barcode };

//! Where a picture object takes its image from.
enum class PictureSource {
    Field,     //!< a blob field: `dataset` and `field`
    File,      //!< a file whose path is the value of `expression` (e.g. a report variable)
    Embedded,  //!< `bytes` stored in the template
};

enum class BarcodeType { Code128, QR };

//! A text object's appearance while `expression` holds on the printed row;
//! what a condition leaves unset stays the object's own.
struct TextCondition {
    std::string expression;  //!< a template expression, without brackets
    std::optional<Color> color;
    std::optional<Color> fill;
    std::optional<bool> bold;
    bool operator==(const TextCondition&) const = default;
};

class TemplateObject {
public:
    ObjectKind kind = ObjectKind::Text;
    std::string name;
    double x = 0, y = 0, w = 0, h = 0;  //!< mm, in the band

    // --- text (memo) ---
    //! Literal text with expressions in square brackets: "姓名:[db_pat."姓名"]".
    //! A font family containing "128" makes the text a Code 128 barcode-font
    //! text, drawn as the bars of the symbol it encodes.
    std::string text;
    Font font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool word_wrap = true;
    //! Grows the object (and its band) to the height of its text; never shrinks.
    bool stretch = false;
    Color fill = kNoColor;  //!< text, rectangle and picture background ("fillcolor")
    Frame frame;            //!< text, picture; a rectangle uses it as its outline
    //! Text: in order, the first whose expression holds sets colour, fill
    //! and bold for that print of the object.
    std::vector<TextCondition> conditions;

    // --- picture ---
    PictureSource picture_source = PictureSource::Embedded;
    std::string dataset;     //!< picture: report dataset of the blob field
    std::string field;       //!< picture: blob field
    std::string expression;  //!< picture: path expression (PictureSource::File)
    data::Blob bytes;        //!< picture: embedded PNG, JPEG or BMP bytes
    bool keep_aspect = true;
    bool picture_stretch = true;  //!< scale to the box; false: 96 dpi from the top-left

    // --- line: from (x, y) to (x + w, y + h); rectangle: outline by `frame` ---
    double line_width = 0.5;  //!< points
    Color line_color = kBlack;

    // --- barcode ---
    BarcodeType barcode_type = BarcodeType::Code128;
    //! Data with embedded expressions, like a text object: "[db_pat."条码号"]".
    std::string data;
    bool show_text = true;  //!< Code 128: human-readable text under the bars
};

class Band {
public:
    BandKind kind = BandKind::MasterData;
    std::string name;
    double height = 10;  //!< mm
    //! Grows to its tallest stretched object; objects below a stretched object
    //! move down by the amount it grew.
    bool stretch = false;
    bool page_break_before = false;
    bool page_break_after = false;
    std::string dataset;           //!< MasterData, DetailData: report dataset name
    std::string group_expression;  //!< GroupHeader: e.g. db_detail."分组序号"
    //! DetailData: only detail rows whose `detail_field` equals the master
    //! row's `master_field` (both empty: every detail row).
    std::string master_field;
    std::string detail_field;
    std::vector<TemplateObject> objects;
};

class TemplatePage {
public:
    //! Windows paper code (9 = A4, 256 = custom); width/height are the paper's
    //! portrait size in mm, orientation turns it.
    int paper_code = 9;
    double paper_width = 210, paper_height = 297;
    Orientation orientation = Orientation::Portrait;
    int bin = 0;  //!< kept only
    double margin_left = 10, margin_top = 10, margin_right = 10, margin_bottom = 10;  //!< mm
    std::vector<Band> bands;

    //! Page size in points as printed (orientation applied).
    double width_points() const;
    double height_points() const;
};

class Template {
public:
    std::string document_name = "Untitled";
    //! Printer the template prefers; selected when loaded (empty: none).
    std::string printer_name;
    std::vector<TemplatePage> pages;

    //! A new template: document name "Untitled", one empty A4 portrait page.
    static Template make_new();
    //! First object of the name over all pages, bands and objects in order,
    //! without regard to ASCII letter case; nullptr when none.
    TemplateObject* find_object(const std::string& name);
};

//! Size in mm (portrait) of a Windows paper code; false for an unknown code
//! (256, custom, included).
bool paper_size_mm(int paper_code, double& width, double& height);

constexpr double kPointsPerMm = 72.0 / 25.4;

const char* band_kind_name(BandKind kind);
const char* object_kind_name(ObjectKind kind);

}  // namespace tarvex::engine
