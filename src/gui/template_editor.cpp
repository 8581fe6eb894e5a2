/*
 * Holds the designer's editing state for one report template: the current page, the selected band
 * and object, the selected grid cells, a mouse drag in progress, and undo and redo stacks of whole
 * template copies. Mouse editing runs press, then drag_to for each move, then release; hit decides
 * what a press grabs, and the first real movement of a drag pushes one undo step for the whole
 * drag. Other edits push a step first, then change the template and call edited to mark it
 * modified. Object properties come from the object's kind, while band and page properties are
 * defined here as lists read and written through the editor. display turns the current page into
 * drawable items in points.
 */
#include "gui/template_editor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/objects/properties.h"
#include "engine/objects/text.h"
#include "gui/design_context.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::gui {

using engine::Band;
using engine::BandKind;
using engine::PropertyType;
using engine::PropertyValue;
using engine::TemplateObject;
using engine::kPointsPerMm;

namespace {

// Undo keeps at most this many template copies; push_undo and set_property drop the oldest beyond
// it.
constexpr std::size_t kUndoSteps = 50;
// Lower bound when dragging a band's bottom edge, so a band cannot be dragged down to zero height.
constexpr double kMinBandHeight = 1.0;  // mm

// Rounds to a tenth of a millimetre, the step all geometry edits snap to: 12.345 becomes 123.45,
// rounds to 123, giving 12.3.
double round_mm(double v) { return std::round(v * 10) / 10; }

// Converts a rect in millimetres to points for drawing.
engine::Rect to_points(const engine::Rect& mm) {
    return {mm.x * kPointsPerMm, mm.y * kPointsPerMm, mm.w * kPointsPerMm, mm.h * kPointsPerMm};
}

// Position of kind in band_kinds_in_order; a kind missing from that list gets the list's size and
// so sorts after all others.
int band_order(BandKind kind) {
    const auto& kinds = band_kinds_in_order();
    return static_cast<int>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
}

// Properties of the selected band and of the page, on the editor.
using EditorProp = engine::Property<TemplateEditor>;

// Builds a property that reads and writes the editor's selected band, so it may only be used while
// a band is selected, which properties and set_property check before using these lists.
EditorProp band_prop(const char* name, const char* label, PropertyType type,
                     std::function<PropertyValue(const Band&)> get, std::function<void(Band&, const PropertyValue&)> set) {
    EditorProp p;
    p.name = name;
    p.label = label;
    p.type = type;
    p.get = [get](const TemplateEditor& e) { return get(*e.selected_band()); };
    p.set = [set](TemplateEditor& e, const PropertyValue& v) { set(*e.selected_band(), v); };
    return p;
}

// Makes a band property straight from a member: get copies the member into a PropertyValue, and
// set converts the value back to T with property_as, which is given the name for its errors.
template <class T>
EditorProp band_member(const char* name, const char* label, PropertyType type, T Band::*member) {
    return band_prop(
        name, label, type, [member](const Band& b) -> PropertyValue { return b.*member; },
        [member, name](Band& b, const PropertyValue& v) { b.*member = engine::property_as<T>(v, name); });
}

// Adds range and step for the panel, and wraps set so an out-of-range value is refused by
// check_property_range before the wrapped setter runs, leaving the template untouched.
EditorProp number(EditorProp p, double min, double max, double step) {
    p.min = min;
    p.max = max;
    p.step = step;
    auto set = p.set;
    p.set = [set, name = p.name, min, max](TemplateEditor& e, const PropertyValue& v) {
        engine::check_property_range(name, engine::property_as<double>(v, name), min, max);
        set(e, v);
    };
    return p;
}

// Band properties in the order the panel shows them, built once on first use.
const std::vector<EditorProp>& band_properties() {
    static const std::vector<EditorProp> props = [] {
        std::vector<EditorProp> p;
        p.push_back(band_member("name", "名称", PropertyType::Text, &Band::name));
        EditorProp kind = band_prop(
            "band_kind", "类型", PropertyType::Choice,
            [](const Band& b) -> PropertyValue { return std::string(engine::band_kind_name(b.kind)); },
            [](Band& b, const PropertyValue& v) {
                // The choice value is the band kind's internal name; the panel shows band_label
                // text through the choices added below.
                const auto& word = engine::property_as<std::string>(v, "band_kind");
                for (BandKind k : band_kinds_in_order())
                    if (word == engine::band_kind_name(k)) {
                        b.kind = k;
                        return;
                    }
                throw Error("property band_kind: unknown choice \"" + word + "\"");
            });
        // Every kind in band_kinds_in_order is offered, each as its internal name paired with its
        // label.
        for (BandKind k : band_kinds_in_order()) kind.choices.push_back({engine::band_kind_name(k), band_label(k)});
        p.push_back(std::move(kind));
        // Height is limited to 0 to 10000 mm in 0.1 mm steps, while dragging the edge keeps the
        // stricter minimum kMinBandHeight.
        p.push_back(number(band_member("height", "高度 (mm)", PropertyType::Number, &Band::height), 0, 10000, 0.1));
        p.push_back(band_member("dataset", "数据集", PropertyType::Dataset, &Band::dataset));
        p.push_back(band_member("group_expression", "分组表达式", PropertyType::Expression, &Band::group_expression));
        p.push_back(band_member("master_field", "主表字段", PropertyType::Text, &Band::master_field));
        p.push_back(band_member("detail_field", "明细字段", PropertyType::Text, &Band::detail_field));
        p.push_back(band_member("stretch", "随内容伸展", PropertyType::Bool, &Band::stretch));
        p.push_back(band_member("page_break_before", "之前分页", PropertyType::Bool, &Band::page_break_before));
        p.push_back(band_member("page_break_after", "之后分页", PropertyType::Bool, &Band::page_break_after));
        return p;
    }();
    return props;
}

// A numeric page property in millimetres, range-checked through number. When custom_paper is set,
// as for paper width and height, writing the value also sets the page's paper_code to 256.
EditorProp page_number(const char* name, const char* label, double min, double max,
                       double engine::TemplatePage::*member, bool custom_paper) {
    EditorProp p;
    p.name = name;
    p.label = label;
    p.type = PropertyType::Number;
    p.get = [member](const TemplateEditor& e) -> PropertyValue { return e.current_page().*member; };
    p.set = [member, name, custom_paper](TemplateEditor& e, const PropertyValue& v) {
        e.current_page().*member = engine::property_as<double>(v, name);
        if (custom_paper) e.current_page().paper_code = 256;
    };
    return number(std::move(p), min, max, 0.1);
}

// Page properties, listed when no band is selected; document_name belongs to the template, the
// rest to the current page.
const std::vector<EditorProp>& page_properties() {
    static const std::vector<EditorProp> props = [] {
        std::vector<EditorProp> p;
        EditorProp name;
        name.name = "document_name";
        name.label = "文档名称";
        name.get = [](const TemplateEditor& e) -> PropertyValue { return e.templ().document_name; };
        name.set = [](TemplateEditor& e, const PropertyValue& v) {
            e.templ().document_name = engine::property_as<std::string>(v, "document_name");
        };
        p.push_back(std::move(name));
        p.push_back(page_number("paper_width", "纸宽 (mm)", 1, 10000, &engine::TemplatePage::paper_width, true));
        p.push_back(page_number("paper_height", "纸高 (mm)", 1, 10000, &engine::TemplatePage::paper_height, true));
        EditorProp orientation;
        orientation.name = "orientation";
        orientation.label = "方向";
        orientation.type = PropertyType::Choice;
        orientation.choices = {{"portrait", "纵向"}, {"landscape", "横向"}};
        orientation.get = [](const TemplateEditor& e) -> PropertyValue {
            return std::string(e.current_page().orientation == engine::Orientation::Landscape ? "landscape"
                                                                                              : "portrait");
        };
        orientation.set = [](TemplateEditor& e, const PropertyValue& v) {
            const auto& word = engine::property_as<std::string>(v, "orientation");
            // Only these two words are accepted; anything else throws before the page changes.
            if (word != "portrait" && word != "landscape")
                throw Error("property orientation: unknown choice \"" + word + "\"");
            e.current_page().orientation =
                word == "landscape" ? engine::Orientation::Landscape : engine::Orientation::Portrait;
        };
        p.push_back(std::move(orientation));
        using P = engine::TemplatePage;
        p.push_back(page_number("margin_left", "左边距 (mm)", 0, 10000, &P::margin_left, false));
        p.push_back(page_number("margin_top", "上边距 (mm)", 0, 10000, &P::margin_top, false));
        p.push_back(page_number("margin_right", "右边距 (mm)", 0, 10000, &P::margin_right, false));
        p.push_back(page_number("margin_bottom", "下边距 (mm)", 0, 10000, &P::margin_bottom, false));
        return p;
    }();
    return props;
}

// Searches the tools of every object kind for id; on a match writes the kind through kind and
// returns the tool, otherwise returns null and leaves kind unchanged.
const engine::DesignerTool* find_tool(std::string_view id, const engine::ObjectKind** kind) {
    for (const engine::ObjectKind* k : engine::object_kinds())
        for (const auto& tool : k->tools)
            if (tool.id == id) {
                *kind = k;
                return &tool;
            }
    return nullptr;
}

}  // namespace

// The band order on a page: add_band inserts by it and the band_kind choice lists kinds in it.
const std::vector<BandKind>& band_kinds_in_order() {
    static const std::vector<BandKind> kinds = {BandKind::ReportTitle,   BandKind::PageHeader, BandKind::GroupHeader,
                                                BandKind::MasterData,    BandKind::DetailData, BandKind::GroupFooter,
                                                BandKind::ReportSummary, BandKind::PageFooter};
    return kinds;
}

const char* band_label(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle: return "报表标题";
        case BandKind::PageHeader: return "页眉";
        case BandKind::MasterData: return "主数据";
        case BandKind::DetailData: return "明细数据";
        case BandKind::GroupHeader: return "分组头";
        case BandKind::GroupFooter: return "分组尾";
        case BandKind::PageFooter: return "页脚";
        case BandKind::ReportSummary: return "报表合计";
    }
    // An empty label is returned for a value outside the enumeration.
    return "";
}

double min_object_size(const TemplateObject& object) { return object.kind().min_size; }

// fix_selection runs at once so a template without pages gets one, and current_page always has a
// page to return.
TemplateEditor::TemplateEditor(engine::Template& templ) : templ_(templ) { fix_selection(); }

// --- pages and geometry ---

bool TemplateEditor::set_page(int page) {
    // Switching page clears the selection, since band and object indices belong to the old page.
    if (page < 0 || page >= static_cast<int>(templ_.pages.size())) return false;
    page_ = page;
    sel_ = {};
    return true;
}

engine::TemplatePage& TemplateEditor::current_page() {
    // The stored index is clamped too, so page_ stays valid after the page list shrank.
    page_ = std::clamp(page_, 0, static_cast<int>(templ_.pages.size()) - 1);
    return templ_.pages[page_];
}

const engine::TemplatePage& TemplateEditor::current_page() const {
    return templ_.pages[std::clamp(page_, 0, static_cast<int>(templ_.pages.size()) - 1)];
}

// Top of a band in millimetres from the page top: margin_top plus the heights of the bands above.
// With margin 10 and heights 20 and 8, band 1 starts at 30, and band 2, one past the last, at 38,
// the bottom of all bands.
double TemplateEditor::band_top(int band) const {
    const auto& page = current_page();
    double y = page.margin_top;
    for (int i = 0; i < band && i < static_cast<int>(page.bands.size()); ++i) y += page.bands[i].height;
    return y;
}

// Object coordinates are relative to the band top and the left margin; this gives the object's
// rect on the page in millimetres.
engine::Rect TemplateEditor::object_rect(int band, const TemplateObject& o) const {
    return {current_page().margin_left + o.x, band_top(band) + o.y, o.w, o.h};
}

double TemplateEditor::extent_width() const { return current_page().width_points() / kPointsPerMm; }

// The page height, or more when the bands plus the bottom margin run past it, so the view reaches
// every band.
double TemplateEditor::extent_height() const {
    const auto& page = current_page();
    return std::max(page.height_points() / kPointsPerMm,
                    band_top(static_cast<int>(page.bands.size())) + page.margin_bottom);
}

// Width available to objects between the side margins; add_object uses it to decide whether a new
// object fits beside the others.
double TemplateEditor::band_width() const {
    const auto& page = current_page();
    return extent_width() - page.margin_left - page.margin_right;
}

// --- selection ---

void TemplateEditor::select(Selection selection) {
    // A different selection drops the selected grid cells, which belonged to the old object.
    if (!(selection == sel_)) cells_ = {};
    sel_ = selection;
    fix_selection();
}

// Selects the first object on any page whose name matches, ignoring ASCII case, switching to that
// object's page.
bool TemplateEditor::select_object(const std::string& name) {
    for (std::size_t p = 0; p < templ_.pages.size(); ++p) {
        const auto& bands = templ_.pages[p].bands;
        for (std::size_t b = 0; b < bands.size(); ++b)
            for (std::size_t i = 0; i < bands[b].objects.size(); ++i)
                if (platform::ascii_iequals(bands[b].objects[i].name, name)) {
                    page_ = static_cast<int>(p);
                    sel_ = {static_cast<int>(b), static_cast<int>(i)};
                    return true;
                }
    }
    return false;
}

void TemplateEditor::select_band(int band) {
    if (band < 0 || band >= static_cast<int>(current_page().bands.size())) return;
    // An object index of -1 means the band itself is selected.
    sel_ = {band, -1};
}

const TemplateObject* TemplateEditor::selected_object() const {
    const Band* band = selected_band();
    if (band == nullptr || sel_.object < 0 || sel_.object >= static_cast<int>(band->objects.size())) return nullptr;
    return &band->objects[sel_.object];
}

TemplateObject* TemplateEditor::selected_object() {
    // Shares the bounds checks of the const overload.
    return const_cast<TemplateObject*>(std::as_const(*this).selected_object());
}

const Band* TemplateEditor::selected_band() const {
    const auto& bands = current_page().bands;
    if (sel_.band < 0 || sel_.band >= static_cast<int>(bands.size())) return nullptr;
    return &bands[sel_.band];
}

Band* TemplateEditor::selected_band() { return const_cast<Band*>(std::as_const(*this).selected_band()); }

// Restores what the other methods rely on: at least one page, a page index in range, and a
// selection naming an existing band and object or none at all. An object index that no longer
// exists falls back to selecting its band.
void TemplateEditor::fix_selection() {
    if (templ_.pages.empty()) templ_.pages.push_back(engine::Template::make_new().pages.front());
    page_ = std::clamp(page_, 0, static_cast<int>(templ_.pages.size()) - 1);
    if (selected_band() == nullptr) sel_ = {};
    else if (sel_.object >= 0 && selected_object() == nullptr) sel_.object = -1;
}

// --- hit-testing and the mouse ---

TemplateEditor::Hit TemplateEditor::hit(double x, double y, double tol) const {
    // Decides what a point grabs, in priority order: a handle of the selected object, an edge of
    // its grid, then the topmost object, then a band's bottom edge or body. The point and tol are
    // in millimetres, like object_rect.
    const auto& page = current_page();
    if (const TemplateObject* o = selected_object()) {
        const auto r = object_rect(sel_.band, *o);
        // Handles form a 3 by 3 grid over the rect, column h % 3 and row h / 3, each at zero, half
        // or full width and height; handle 4 would be the centre and is skipped. Handle 2 lies at
        // (r.x + r.w, r.y), the top-right corner.
        for (int h = 0; h < 9; ++h) {
            if (h == 4) continue;
            const double hx = r.x + r.w * (h % 3) / 2, hy = r.y + r.h * (h / 3) / 2;
            if (std::abs(x - hx) <= tol && std::abs(y - hy) <= tol) return {Target::Handle, sel_.band, sel_.object, h};
        }
        if (auto edge = grid_edge(x, y, tol)) return *edge;
    }
    // The topmost object (drawn last).
    for (int b = static_cast<int>(page.bands.size()) - 1; b >= 0; --b)
        for (int i = static_cast<int>(page.bands[b].objects.size()) - 1; i >= 0; --i) {
            const auto r = object_rect(b, page.bands[b].objects[i]);
            // An object also counts as hit within tol outside its rect, so thin objects stay easy
            // to pick.
            if (x >= r.x - tol && x <= r.x + r.w + tol && y >= r.y - tol && y <= r.y + r.h + tol)
                return {Target::Object, b, i, -1};
        }
    for (int b = 0; b < static_cast<int>(page.bands.size()); ++b) {
        const double top = band_top(b), bottom = top + page.bands[b].height;
        // The bottom edge is tested before the body, so a point within tol of a boundary grabs the
        // edge of the band above rather than selecting the band below.
        if (std::abs(y - bottom) <= tol) return {Target::BandEdge, b, -1, -1};
        if (y >= top && y < bottom) return {Target::Band, b, -1, -1};
    }
    return {};
}

// Maps a hit to a cursor name: handles 0 and 8 and handles 2 and 6 get the two diagonal cursors, 1
// and 7 the vertical one, 3 and 5 the horizontal one.
const char* TemplateEditor::cursor_name(const Hit& hit) {
    switch (hit.target) {
        case Target::Handle: {
            const int h = hit.handle;
            return (h == 0 || h == 8) ? "nwse-resize" : (h == 2 || h == 6) ? "nesw-resize"
                   : (h == 1 || h == 7)                 ? "ns-resize"
                                                        : "ew-resize";
        }
        case Target::Object: return "move";
        case Target::BandEdge: return "ns-resize";
        case Target::GridColumn: return "col-resize";
        case Target::GridRow: return "row-resize";
        default: return "default";
    }
}

// Starts a possible drag: records the hit, the press point and the starting geometry that drag_to
// measures from, and selects what was hit. With extend, the grid cell anchor is kept so the press
// widens the cell range instead of starting a new one.
void TemplateEditor::press(double x, double y, double tolerance, bool extend) {
    const Selection before = sel_;
    drag_ = Drag{};
    drag_.hit = hit(x, y, tolerance);
    drag_.x0 = x;
    drag_.y0 = y;
    dragging_ = false;
    const Hit& h = drag_.hit;
    switch (h.target) {
        case Target::Handle:
        case Target::Object: {
            sel_ = {h.band, h.object};
            // h.band and h.object come from hit on the current page, so they index existing
            // entries.
            const TemplateObject& o = current_page().bands[h.band].objects[h.object];
            drag_.origin = {o.x, o.y, o.w, o.h};
            dragging_ = true;
            break;
        }
        case Target::BandEdge:
            sel_ = {h.band, -1};
            drag_.band_height = current_page().bands[h.band].height;
            dragging_ = true;
            break;
        case Target::GridColumn:
        case Target::GridRow: {
            const engine::GridObject& g = *selected_grid();
            const auto at = static_cast<std::size_t>(h.handle);
            // The starting column width or row height is remembered; for grid edges h.handle holds
            // the column or row index.
            drag_.edge_size = h.target == Target::GridColumn ? g.columns[at] : g.rows[at].height;
            dragging_ = true;
            break;
        }
        case Target::Band: sel_ = {h.band, -1}; break;
        case Target::None: sel_ = {}; break;
    }
    if (!(before == sel_)) cells_ = {};
    if (h.target == Target::Object)
        if (auto cell = cell_at(x, y)) {
            // The anchor moves only for a plain press or when the press changed the selection;
            // otherwise only the far corner follows, and the range spans both cells.
            if (!extend || !(before == sel_)) cells_.row0 = cell->first, cells_.col0 = cell->second;
            cells_.row1 = cell->first;
            cells_.col1 = cell->second;
        }
}

// Applies the pointer's offset from the press point, rounded to 0.1 mm, to whatever press grabbed.
// Returns true when the template changed and needs redrawing.
bool TemplateEditor::drag_to(double x, double y) {
    if (!dragging_) return false;
    const double dx = round_mm(x - drag_.x0), dy = round_mm(y - drag_.y0);
    // Nothing is recorded until the offset rounds to a nonzero value, so a click without movement
    // leaves no undo step; the first real move pushes exactly one step for the whole drag.
    if (!drag_.pushed) {
        if (dx == 0 && dy == 0) return false;
        push_undo();
        drag_.pushed = true;
    }
    if (drag_.hit.target == Target::GridColumn || drag_.hit.target == Target::GridRow) {
        drag_grid_edge(dx, dy);
    } else if (drag_.hit.target == Target::BandEdge) {
        // The height is computed from the height at press, not accumulated, so it depends only on
        // the current pointer position.
        if (Band* band = selected_band()) band->height = std::max(kMinBandHeight, round_mm(drag_.band_height + dy));
    } else if (TemplateObject* o = selected_object()) {
        if (drag_.hit.target == Target::Object) {
            o->x = round_mm(drag_.origin.x + dx);
            o->y = round_mm(drag_.origin.y + dy);
        } else {
            resize_by_handle(*o, drag_.hit.handle, dx, dy);
        }
    }
    edited();
    return true;
}

// Resizes from the rect saved at press. Left and top handles move their edge and keep the opposite
// one fixed; right and bottom handles move their own edge; middle handles change one direction
// only. With x 10, w 30 and the left handle dragged by 5, w becomes 25 and x 15; dragged by 40
// with a minimum of 2, w stops at 2 and x at 38, so the right edge stays at 40.
void TemplateEditor::resize_by_handle(TemplateObject& o, int handle, double dx, double dy) {
    const engine::Rect& s = drag_.origin;
    const int col = handle % 3, row = handle / 3;
    const double min = min_object_size(o);
    if (col == 0) {
        const double w = std::max(min, s.w - dx);
        o.x = round_mm(s.x + s.w - w);
        o.w = round_mm(w);
    } else if (col == 2) {
        o.w = round_mm(std::max(min, s.w + dx));
    }
    if (row == 0) {
        const double h = std::max(min, s.h - dy);
        o.y = round_mm(s.y + s.h - h);
        o.h = round_mm(h);
    } else if (row == 2) {
        o.h = round_mm(std::max(min, s.h + dy));
    }
}

bool TemplateEditor::release() {
    // Reports whether the finished drag changed the template, that is, whether it pushed an undo
    // step.
    const bool changed = dragging_ && drag_.pushed;
    dragging_ = false;
    drag_ = Drag{};
    return changed;
}

// --- edits ---

void TemplateEditor::push_undo(const std::string& typing_key) {
    // Any new edit discards the redo steps, even one merged into the current typing step.
    redo_.clear();
    // Typing into one property of the panel is one step, not one per key.
    if (!typing_key.empty() && typing_key == typing_key_) return;
    // An empty key resets the stored key, so the next keystroke in any property opens a new step.
    typing_key_ = typing_key;
    undo_.push_back(templ_);
    // Beyond kUndoSteps the oldest copy is dropped.
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
}

void TemplateEditor::edited() { modified_ = true; }

// Moves the selected object by the given amounts; each call is its own undo step, and the position
// snaps to 0.1 mm.
void TemplateEditor::move_selection(double dx, double dy) {
    TemplateObject* o = selected_object();
    if (o == nullptr) return;
    push_undo();
    o->x = round_mm(o->x + dx);
    o->y = round_mm(o->y + dy);
    edited();
}

// Changes the size by the given amounts, never below the kind's minimum size.
void TemplateEditor::resize_selection(double dw, double dh) {
    TemplateObject* o = selected_object();
    if (o == nullptr) return;
    push_undo();
    const double min = min_object_size(*o);
    o->w = round_mm(std::max(min, o->w + dw));
    o->h = round_mm(std::max(min, o->h + dh));
    edited();
}

// First free name of the form base plus a number counting from 1, checked case-insensitively
// against every band and object name on all pages: with "Text1" taken, "Text2". The loop ends
// because the template holds finitely many names.
std::string TemplateEditor::unique_name(const std::string& base) const {
    for (int n = 1;; ++n) {
        const std::string name = base + std::to_string(n);
        bool taken = false;
        for (const auto& p : templ_.pages)
            for (const auto& b : p.bands) {
                if (platform::ascii_iequals(b.name, name)) taken = true;
                for (const auto& o : b.objects)
                    if (platform::ascii_iequals(o.name, name)) taken = true;
            }
        if (!taken) return name;
    }
}

// Chooses the band for a new object: the selected band, else the first band bound to dataset, else
// the first band, else a new MasterData band bound to dataset.
int TemplateEditor::target_band(const std::string& dataset) {
    auto& bands = current_page().bands;
    if (sel_.band >= 0 && sel_.band < static_cast<int>(bands.size())) return sel_.band;
    if (!dataset.empty())
        for (std::size_t b = 0; b < bands.size(); ++b)
            if (bands[b].dataset == dataset) return static_cast<int>(b);
    if (!bands.empty()) return 0;
    Band& band = add_band(BandKind::MasterData);
    band.dataset = dataset;
    // add_band returns a reference into bands, so its offset from the start is its index.
    return static_cast<int>(&band - bands.data());
}

TemplateObject& TemplateEditor::add_object(std::string_view tool_id) {
    const engine::ObjectKind* kind = nullptr;
    const engine::DesignerTool* tool = find_tool(tool_id, &kind);
    // The throw comes before any change, so an unknown tool leaves no undo step.
    if (tool == nullptr) throw Error("the designer has no tool \"" + std::string(tool_id) + "\"");
    // target_band runs before push_undo; when it adds a band, add_band has already pushed a step
    // of its own.
    const int b = target_band();
    push_undo();
    Band& band = current_page().bands[b];
    TemplateObject o(kind->make());
    o.name = unique_name(tool->name_base);
    o.w = tool->w;
    o.h = tool->h;
    // The tool's setup may still adjust the object after its default name and size are set.
    if (tool->setup) tool->setup(o);
    // Beside the band's other objects where it fits, else below them.
    double right = 0, bottom = 0;
    for (const auto& other : band.objects) {
        right = std::max(right, other.x + other.w);
        bottom = std::max(bottom, other.y + other.h);
    }
    // Example with band width 190: objects reaching x 150 and a new object 40 wide need 150 + 2 +
    // 40 = 192, more than 190, so it starts at x 0, 1 mm below the lowest object.
    if (band.objects.empty()) {
        o.x = o.y = 0;
    } else if (right + 2 + o.w <= band_width()) {
        o.x = round_mm(right + 2);
        o.y = 0;
    } else {
        o.x = 0;
        o.y = round_mm(bottom + 1);
    }
    // The band grows to hold the new object but never shrinks here.
    band.height = std::max(band.height, o.y + o.h);
    band.objects.push_back(std::move(o));
    sel_ = {b, static_cast<int>(band.objects.size()) - 1};
    edited();
    return band.objects.back();
}

// Inserts the band after every leading band of the same or an earlier kind in band_kinds_in_order:
// adding a GroupHeader to ReportTitle, PageHeader, MasterData puts it at index 2, before
// MasterData. Title and page header bands start 20 mm tall, others 8 mm.
Band& TemplateEditor::add_band(BandKind kind) {
    push_undo();
    auto& bands = current_page().bands;
    Band band;
    band.kind = kind;
    band.name = unique_name(engine::band_kind_name(kind));
    band.height = kind == BandKind::PageHeader || kind == BandKind::ReportTitle ? 20 : 8;
    std::size_t at = 0;
    while (at < bands.size() && band_order(bands[at].kind) <= band_order(kind)) ++at;
    bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(at), std::move(band));
    sel_ = {static_cast<int>(at), -1};
    edited();
    return bands[at];
}

// Deletes the selected object, or the selected band with all its objects when no object is
// selected; returns false when nothing is selected. Each deletion is one undo step.
bool TemplateEditor::delete_selection() {
    auto& bands = current_page().bands;
    if (selected_object() != nullptr) {
        push_undo();
        bands[sel_.band].objects.erase(bands[sel_.band].objects.begin() + sel_.object);
        sel_.object = -1;
    } else if (selected_band() != nullptr) {
        push_undo();
        bands.erase(bands.begin() + sel_.band);
        sel_ = {};
    } else {
        return false;
    }
    edited();
    return true;
}

// Selects the band chosen for dataset first so add_object puts the text there, then sets its text
// to a bracketed field reference such as [orders."amount"].
TemplateObject& TemplateEditor::place_field(const std::string& dataset, const std::string& field) {
    sel_ = {target_band(dataset), -1};
    TemplateObject& o = add_object("text");
    o.as<engine::TextObject>().text = "[" + dataset + ".\"" + field + "\"]";
    return o;
}

// Unlike place_field, keeps the current selection, so the text goes wherever target_band sends it.
TemplateObject& TemplateEditor::place_variable(const std::string& name) {
    TemplateObject& o = add_object("text");
    o.as<engine::TextObject>().text = "[" + name + "]";
    return o;
}

// The selected object when it is a text object, else null; the condition commands do nothing
// without one.
engine::TemplateObject* TemplateEditor::text_object() {
    TemplateObject* o = selected_object();
    return o != nullptr && o->is<engine::TextObject>() ? o : nullptr;
}

void TemplateEditor::add_condition() {
    TemplateObject* o = text_object();
    if (o == nullptr) return;
    push_undo();
    o->as<engine::TextObject>().conditions.emplace_back();
    edited();
}

void TemplateEditor::remove_condition(std::size_t index) {
    TemplateObject* o = text_object();
    if (o == nullptr || index >= o->as<engine::TextObject>().conditions.size()) return;
    push_undo();
    auto& list = o->as<engine::TextObject>().conditions;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    edited();
}

// Swaps the condition with the one before it; the first cannot rise, and an index past the end is
// ignored.
void TemplateEditor::raise_condition(std::size_t index) {
    TemplateObject* o = text_object();
    if (o == nullptr || index == 0 || index >= o->as<engine::TextObject>().conditions.size()) return;
    push_undo();
    auto& list = o->as<engine::TextObject>().conditions;
    std::swap(list[index - 1], list[index]);
    edited();
}

// --- properties ---

std::string TemplateEditor::properties_heading() {
    // The panel heading: the object's kind label, else the band's kind label, else the page.
    if (TemplateObject* o = selected_object()) return "对象: " + o->kind().label;
    if (Band* b = selected_band()) return std::string("栏: ") + band_label(b->kind);
    return "页面";
}

// Lists the values for the panel: an object's in_panel properties plus, with grid cells selected,
// the cell properties read from the anchor cell at row0, col0; otherwise the band's or page's
// list, read through the editor.
std::vector<EditorProperty> TemplateEditor::properties() {
    std::vector<EditorProperty> out;
    if (TemplateObject* o = selected_object()) {
        for (const auto& p : o->kind().properties)
            if (p.in_panel) out.push_back({p, p.get(*o)});
        if (auto cells = cell_selection()) {
            const engine::GridObject& g = o->as<engine::GridObject>();
            for (const auto& p : cell_properties()) out.push_back({p.info, p.get(g, cells->row0, cells->col0)});
        }
        return out;
    }
    for (const auto& p : selected_band() ? band_properties() : page_properties()) out.push_back({p, p.get(*this)});
    return out;
}

// Routes an edit to the selected grid cells, the selected object, or the band or page. The key
// names page, band, object, property and part, for example "0/2/-1/height/" for the height of band
// 2 on page 0, so repeated edits of one property merge into one undo step.
void TemplateEditor::set_property(const std::string& name, const PropertyValue& value, const std::string& part) {
    const std::string key = std::to_string(page_) + "/" + std::to_string(sel_.band) + "/" +
                            std::to_string(sel_.object) + "/" + name + "/" + part;
    if (set_cell_property(name, value, key)) return;
    if (TemplateObject* o = selected_object()) {
        const engine::ObjectProperty* p = engine::find_object_property(*o, name);
        if (p == nullptr) throw Error("object " + o->name + " has no property " + name);
        // The edit is tried on a copy, so push_undo and the assignment happen only after set
        // accepted the value.
        TemplateObject changed = *o;
        p->set(changed, value);  // a refused value changes nothing and pushes no step
        push_undo(key);
        *o = std::move(changed);
        edited();
        return;
    }
    const auto& list = selected_band() ? band_properties() : page_properties();
    for (const auto& p : list)
        if (p.name == name) {
            // Band and page setters write through the editor itself, so the whole template is
            // copied first and restored if the setter throws.
            const engine::Template before = templ_;
            try {
                p.set(*this, value);
            } catch (...) {
                templ_ = before;
                throw;
            }
            // The step holds the template as it was before this edit.
            redo_.clear();
            // The same merging as push_undo, except that the saved copy is the one taken before
            // the setter ran.
            if (key != typing_key_) {
                typing_key_ = key;
                undo_.push_back(before);
                if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
            }
            edited();
            return;
        }
    // Reached only when the band or page list has no property of that name.
    throw Error("no property " + name);
}

// --- undo ---

bool TemplateEditor::undo() {
    // Moves the current template onto redo and restores the latest copy. The typing key is cleared
    // so the next edit starts a new step, and fix_selection drops selection indices the restored
    // template lacks.
    if (undo_.empty()) return false;
    redo_.push_back(std::move(templ_));
    templ_ = std::move(undo_.back());
    undo_.pop_back();
    typing_key_.clear();
    fix_selection();
    modified_ = true;
    return true;
}

// Mirrors undo: the current template goes back onto the undo stack and the latest redo copy is
// restored.
bool TemplateEditor::redo() {
    if (redo_.empty()) return false;
    undo_.push_back(std::move(templ_));
    templ_ = std::move(redo_.back());
    redo_.pop_back();
    typing_key_.clear();
    fix_selection();
    modified_ = true;
    return true;
}

// --- drawing ---

engine::Page TemplateEditor::display() const {
    // Builds the current page as the designer shows it, in points and at least tall enough for all
    // bands. An object that throws while drawing is shown as a plain outlined box instead, so one
    // failing object does not hide the rest.
    const auto& page = current_page();
    engine::Page out;
    out.width = page.width_points();
    out.height = std::max(page.height_points(), band_top(static_cast<int>(page.bands.size())) * kPointsPerMm);
    DesignContext context;
    for (std::size_t b = 0; b < page.bands.size(); ++b)
        for (const auto& o : page.bands[b].objects) {
            const engine::Rect box = to_points(object_rect(static_cast<int>(b), o));
            try {
                engine::draw_object(o, context, box, out.items);
            } catch (const std::exception&) {
                out.items.push_back(engine::RectItem{box, engine::kNoColor, {true, true, true, true, 0.5, 0x808080}});
            }
        }
    return out;
}

}  // namespace tarvex::gui
