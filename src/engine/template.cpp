/*
 * Implements the out-of-line parts of the template model: copying and comparing objects whose
 * kind-specific fields sit behind an ObjectBody pointer, page size in points, a case-insensitive
 * object search and a table of portrait paper sizes by Windows paper code. A copy clones the body,
 * so each object owns its own fields. A move leaves the source without a body, and kind(),
 * kind_name() and body() dereference the body, so they need one present.
 */
#include "engine/template.h"

#include "engine/objects/object_kind.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

struct PaperSize {
    int code;
    double width, height;  // mm, portrait
};

// The Windows DMPAPER numbering for the sheets a laboratory prints on.
constexpr PaperSize kPapers[] = {
    {1, 215.9, 279.4},   // Letter
    {2, 215.9, 279.4},   // Letter small
    {3, 279.4, 431.8},   // Tabloid
    {4, 431.8, 279.4},   // Ledger
    {5, 215.9, 355.6},   // Legal
    {6, 139.7, 215.9},   // Statement
    {7, 184.15, 266.7},  // Executive
    {8, 297, 420},       // A3
    {9, 210, 297},       // A4
    {10, 210, 297},      // A4 small
    {11, 148, 210},      // A5
    {12, 257, 364},      // B4 (JIS)
    {13, 182, 257},      // B5 (JIS)
    {14, 215.9, 330.2},  // Folio
    {20, 104.8, 241.3},  // Envelope #10
    {27, 110, 220},      // Envelope DL
    {28, 162, 229},      // Envelope C5
    {34, 176, 250},      // Envelope B5
    {66, 420, 594},      // A2
    {70, 105, 148},      // A6
};

}  // namespace

TemplateObject::TemplateObject(std::unique_ptr<ObjectBody> body) : body_(std::move(body)) {}

// The body is cloned through its own clone(), so the copy's fields are separate from the source's;
// a source without a body (moved-from) copies as one without a body.
TemplateObject::TemplateObject(const TemplateObject& other)
    : name(other.name), x(other.x), y(other.y), w(other.w), h(other.h),
      body_(other.body_ ? other.body_->clone() : nullptr) {}

TemplateObject::TemplateObject(TemplateObject&& other) noexcept = default;

TemplateObject& TemplateObject::operator=(const TemplateObject& other) {
    // The full copy is built first and then moved in, so if clone() throws, this object keeps its
    // old name, box and body; self-assignment is skipped.
    if (this != &other) *this = TemplateObject(other);
    return *this;
}

TemplateObject& TemplateObject::operator=(TemplateObject&& other) noexcept = default;

TemplateObject::~TemplateObject() = default;

bool TemplateObject::operator==(const TemplateObject& other) const {
    if (name != other.name || x != other.x || y != other.y || w != other.w || h != other.h) return false;
    // Two objects without a body are equal, one with and one without are not, and otherwise the
    // kind's own equals() decides.
    if (!body_ || !other.body_) return !body_ && !other.body_;
    return body_->equals(*other.body_);
}

const ObjectKind& TemplateObject::kind() const { return body_->kind(); }

const std::string& TemplateObject::kind_name() const { return body_->kind().name; }

void TemplateObject::wrong_kind(std::string_view wanted) const {
    // The message reads "object <name> is a <kind>, not a <wanted>"; an object without a body is
    // reported as a "moved-from object", so this never dereferences a null body.
    throw Error("object " + name + " is a " + (body_ ? kind_name() : std::string("moved-from object")) +
                ", not a " + std::string(wanted));
}

double TemplatePage::width_points() const {
    // Landscape swaps the sides: an A4 page is 210 mm wide in portrait, but landscape uses 297 mm,
    // and 297 × 72 / 25.4 ≈ 841.9 points.
    double w = orientation == Orientation::Landscape ? paper_height : paper_width;
    return w * kPointsPerMm;
}

double TemplatePage::height_points() const {
    double h = orientation == Orientation::Landscape ? paper_width : paper_height;
    return h * kPointsPerMm;
}

// The default TemplatePage is A4 portrait (code 9, 210 × 297 mm) with 10 mm margins and no bands.
Template Template::make_new() {
    Template t;
    t.pages.emplace_back();
    return t;
}

// Pages, then bands, then objects are searched in order, so the first match wins; the returned
// pointer points into the vectors and becomes invalid once a band's objects vector reallocates.
TemplateObject* Template::find_object(const std::string& name) {
    for (auto& page : pages)
        for (auto& band : page.bands)
            for (auto& object : band.objects)
                if (platform::ascii_iequals(object.name, name)) return &object;
    return nullptr;
}

bool paper_size_mm(int paper_code, double& width, double& height) {
    // This is a linear search of the table; for an unknown code such as 256 it returns false and
    // leaves width and height as they were, so callers can keep the page's size.
    for (const auto& p : kPapers) {
        if (p.code == paper_code) {
            width = p.width;
            height = p.height;
            return true;
        }
    }
    return false;
}

const char* band_kind_name(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle: return "report_title";
        case BandKind::PageHeader: return "page_header";
        case BandKind::MasterData: return "master_data";
        case BandKind::DetailData: return "detail_data";
        case BandKind::GroupHeader: return "group_header";
        case BandKind::GroupFooter: return "group_footer";
        case BandKind::PageFooter: return "page_footer";
        case BandKind::ReportSummary: return "report_summary";
    }
    // This is reached only for a value outside the enumerators, such as an integer cast to
    // BandKind.
    return "?";
}

}  // namespace tarvex::engine
