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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/value.h"
#include "engine/dialog.h"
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

//! A text object's appearance while `expression` holds on the printed row;
//! what a condition leaves unset stays the object's own.
struct TextCondition {
    std::string expression;  //!< a template expression, without brackets
    std::optional<Color> color;
    std::optional<Color> fill;
    std::optional<bool> bold;
    bool operator==(const TextCondition&) const = default;
};

class ObjectBody;   // a kind's own fields (objects/object_kind.h)
struct ObjectKind;  // the registry entry of a kind

//! A named object of a band: its box and the fields of its kind. Each kind
//! lives in src/engine/objects/ (text, picture, line, rectangle, barcode);
//! make_object() there makes one with the format's defaults.
class TemplateObject {
public:
    std::string name;
    double x = 0, y = 0, w = 0, h = 0;  //!< mm, in the band

    explicit TemplateObject(std::unique_ptr<ObjectBody> body);
    TemplateObject(const TemplateObject& other);
    TemplateObject(TemplateObject&& other) noexcept;
    TemplateObject& operator=(const TemplateObject& other);
    TemplateObject& operator=(TemplateObject&& other) noexcept;
    ~TemplateObject();
    //! Name, box and the kind's fields.
    bool operator==(const TemplateObject& other) const;

    const ObjectKind& kind() const;
    const std::string& kind_name() const;
    ObjectBody& body() { return *body_; }
    const ObjectBody& body() const { return *body_; }

    //! The kind's fields when the object is of that kind, else nullptr:
    //! `object.get_if<TextObject>()`.
    template <class Kind>
    Kind* get_if() {
        return is<Kind>() ? static_cast<Kind*>(body_.get()) : nullptr;
    }
    template <class Kind>
    const Kind* get_if() const {
        return is<Kind>() ? static_cast<const Kind*>(body_.get()) : nullptr;
    }
    //! The kind's fields; throws Error naming the object when it is of
    //! another kind.
    template <class Kind>
    Kind& as() {
        if (!is<Kind>()) wrong_kind(Kind::kKind);
        return static_cast<Kind&>(*body_);
    }
    template <class Kind>
    const Kind& as() const {
        if (!is<Kind>()) wrong_kind(Kind::kKind);
        return static_cast<const Kind&>(*body_);
    }
    template <class Kind>
    bool is() const {
        return body_ && kind_name() == Kind::kKind;
    }

private:
    [[noreturn]] void wrong_kind(std::string_view wanted) const;
    std::unique_ptr<ObjectBody> body_;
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
    //! Shown in order before the report is prepared (engine/dialog.h).
    std::vector<Dialog> dialogs;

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

}  // namespace tarvex::engine
