#include "engine/objects/diagonal_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"
#include "engine/objects/whole_print.h"
#include "engine/text_measure.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

constexpr Word<Corner> kCorners[] = {{Corner::TopLeft, "top_left"},
                                     {Corner::TopRight, "top_right"},
                                     {Corner::BottomLeft, "bottom_left"},
                                     {Corner::BottomRight, "bottom_right"}};
// Points between a text's block and the box's sides.
constexpr double kInset = 1;
// Below this a text is no longer read: it is left out and the log says so.
constexpr double kSmallestSize = 1;

// The geometry is worked out with the corner the diagonals start from at
// (0, 0), u running along the corner's top or bottom side and v along its
// left or right side, both into the box; mirrored onto the page at the end.
struct Point {
    double u = 0, v = 0;
};

// One side of a diagonal through (0, 0): points q with n.q >= c lie on it.
struct HalfPlane {
    double nu = 0, nv = 0, c = 0;
    double at(Point q) const { return nu * q.u + nv * q.v; }
};

// The side of the diagonal to `end` that holds the u axis (along_u) or the
// v axis, at least `margin` points from the line.
HalfPlane side_of(Point end, bool along_u, double margin) {
    const double len = std::hypot(end.u, end.v);
    HalfPlane h{end.v / len, -end.u / len, margin};
    if (!along_u) h = {-h.nu, -h.nv, margin};
    return h;
}

// A region of the cell between its diagonals: where its text is anchored
// (the corner of the region farthest into it) and the lines it lies beside.
struct Region {
    Point anchor;
    std::vector<HalfPlane> sides;
};

std::vector<Region> regions(int diagonals, double w, double h, double margin) {
    if (diagonals == 1) {
        const Point far{w, h};
        return {{{w, 0}, {side_of(far, true, margin)}}, {{0, h}, {side_of(far, false, margin)}}};
    }
    const Point to_u_side{w, h / 2}, to_v_side{w / 2, h};
    return {{{w, 0}, {side_of(to_u_side, true, margin)}},
            {{w, h}, {side_of(to_u_side, false, margin), side_of(to_v_side, true, margin)}},
            {{0, h}, {side_of(to_v_side, false, margin)}}};
}

// The corners of a tw x th block set into the region's anchor corner at
// `scale`: the anchor's own corner first.
std::array<Point, 4> block_corners(const Region& r, double w, double h, double tw, double th, double scale) {
    const double du = r.anchor.u > w / 2 ? -1 : 1, dv = r.anchor.v > h / 2 ? -1 : 1;
    const Point q0{r.anchor.u + du * kInset, r.anchor.v + dv * kInset};
    return {Point{q0.u, q0.v}, Point{q0.u + du * tw * scale, q0.v}, Point{q0.u, q0.v + dv * th * scale},
            Point{q0.u + du * tw * scale, q0.v + dv * th * scale}};
}

// The largest scale (at most 1) at which the block stays inside the box and
// on its side of each diagonal; 0 when none does. The corners move in
// proportion to the scale, so each side bounds it directly.
double largest_scale(const Region& r, double w, double h, double tw, double th) {
    double s = std::min({1.0, (w - 2 * kInset) / tw, (h - 2 * kInset) / th});
    const auto base = block_corners(r, w, h, tw, th, 0);
    const auto full = block_corners(r, w, h, tw, th, 1);
    for (std::size_t k = 0; k < base.size(); ++k)
        for (const HalfPlane& side : r.sides) {
            const double at0 = side.at(base[k]) - side.c, change = side.at(full[k]) - side.at(base[k]);
            if (at0 < 0) return 0;
            if (change < 0) s = std::min(s, at0 / -change);
        }
    return std::max(0.0, s);
}

bool inside(const Region& r, const std::array<Point, 4>& corners) {
    for (const Point& q : corners)
        for (const HalfPlane& side : r.sides)
            if (side.at(q) < side.c - 0.01) return false;
    return true;
}

// The text's block in the region, made smaller until it fits there; its box
// is relative to the cell's top-left corner on the page. nullopt when it
// would need a font below kSmallestSize.
std::optional<TextItem> fit_text(TextItem item, const Region& r, Corner corner, double w, double h,
                                 TextMeasurer& measurer) {
    for (int tries = 0; tries < 8; ++tries) {
        const double tw = measurer.text_width(item);
        item.box.w = tw;
        const double th = measurer.text_height(item);
        item.box.h = th;
        const auto corners = block_corners(r, w, h, tw, th, 1);
        if (tw <= w - 2 * kInset + 0.01 && th <= h - 2 * kInset + 0.01 && inside(r, corners)) {
            const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
            const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
            const double u = std::min(corners[0].u, corners[3].u), v = std::min(corners[0].v, corners[3].v);
            item.box.x = right ? w - u - tw : u;
            item.box.y = bottom ? h - v - th : v;
            const bool at_u_end = r.anchor.u > w / 2;
            item.halign = at_u_end != right ? HAlign::Right : HAlign::Left;
            return item;
        }
        const double s = largest_scale(r, w, h, tw, th);
        // The padding does not shrink with the font: aim a little under.
        item.font.size *= (s > 0 ? s : 0.5) * (tries == 0 ? 1.0 : 0.97);
        if (item.font.size < kSmallestSize) break;
    }
    return std::nullopt;
}

// What one print of the cell draws, relative to the box's top-left corner.
class DiagonalPrint final : public ObjectPrint {
public:
    DiagonalPrint(std::vector<Item> items, Color fill, const Frame& frame)
        : items_(std::move(items)), fill_(fill), frame_(frame) {}

    void draw(const Rect& box, std::vector<Item>& out) override {
        if (fill_ != kNoColor || frame_.any()) out.push_back(RectItem{box, fill_, frame_});
        for (Item it : items_) {
            if (auto* l = std::get_if<LineItem>(&it)) {
                l->x1 += box.x;
                l->x2 += box.x;
                l->y1 += box.y;
                l->y2 += box.y;
            } else if (auto* t = std::get_if<TextItem>(&it)) {
                t->box.x += box.x;
                t->box.y += box.y;
            }
            out.push_back(std::move(it));
        }
    }

    std::optional<Split> split(const Rect& box, double, double) override { return move_whole(*this, box); }

private:
    std::vector<Item> items_;
    Color fill_;
    Frame frame_;
};

const char* const kSchema = R"json({
  "properties": {
    "corner": {"enum": ["top_left", "top_right", "bottom_left", "bottom_right"]},
    "diagonals": {"enum": [1, 2]},
    "text1": {"type": "string"},
    "text2": {"type": "string"},
    "text3": {"type": "string"},
    "font": {"$ref": "#/$defs/font"},
    "line_width": {"$ref": "#/$defs/points"},
    "color": {"$ref": "#/$defs/colour"},
    "fill": {"$ref": "#/$defs/colour"},
    "frame": {"$ref": "#/$defs/frame"}
  }
})json";

const char* const kDocumentation = R"md(### diagonal_line

The header cell of a table whose rows and columns are named in one corner
cell: one or two diagonals from a corner, a text in each part.

| key | type | default | meaning |
|---|---|---|---|
| `corner` | `"top_left"`, `"top_right"`, `"bottom_left"`, `"bottom_right"` | `"top_left"` | the corner the diagonals start from |
| `diagonals` | `1` or `2` | `1` | `1`: one line to the opposite corner; `2`: two lines, to the middle of each of the two far sides |
| `text1` | text | `""` | the part along the corner's top or bottom side (for `top_left`: the upper right part, where the columns are named) |
| `text2` | text | `""` | one diagonal: the part along the corner's left or right side; two diagonals: the middle part, against the opposite corner |
| `text3` | text | `""` | two diagonals only: the part along the corner's left or right side (for `top_left`: the lower left part, where the rows are named) |
| `font` | font | 宋体 9 pt black | of the three texts |
| `line_width` | number (pt) | `0.5` | of the diagonals |
| `color` | colour | `0` | of the diagonals |
| `fill` | colour | `"none"` | background |
| `frame` | frame | all four sides, 0.5 pt black | the cell's outline |

The texts are text objects' texts (literal text with expressions in square
brackets, `\n` for a line break; no word wrap). Each is set into the far
corner of its part: with `top_left`, `text1` in the top right corner of the
cell, the middle text (two diagonals) in the bottom right corner, the last
one in the bottom left corner; the other corners mirror this. A text keeps
1 pt from the sides of the cell and half the line width plus 0.5 pt from
the diagonals; where it would cross a diagonal or leave the cell at its
font size, its font is made smaller until it fits its part. A text that
would need a font below 1 pt, and `text3` with one diagonal, are left out,
and the report's log names the object.

A diagonal line does not stretch: its box keeps its design size. A page end
that crosses it moves it whole to the next page.

```json
{"kind": "diagonal_line", "name": "corner_cell", "x": 0, "y": 0, "w": 30, "h": 12,
 "corner": "top_left", "diagonals": 2,
 "text1": "日期", "text2": "结果", "text3": "项目",
 "line_width": 0.5, "color": 0, "font": {"size": 8}}
```
)md";

// The number of diagonals, as the panel's number editor edits it.
ObjectProperty diagonals_property() {
    ObjectProperty p;
    p.name = "diagonals";
    p.label = "斜线条数";
    p.type = PropertyType::Number;
    p.min = 1;
    p.max = 2;
    p.step = 1;
    p.get = [](const TemplateObject& o) -> PropertyValue { return double(o.as<DiagonalLineObject>().diagonals); };
    p.set = [](TemplateObject& o, const PropertyValue& v) {
        const double d = property_as<double>(v, "diagonals");
        if (d != 1 && d != 2) throw Error("property diagonals: 1 or 2 is expected");
        o.as<DiagonalLineObject>().diagonals = int(d);
    };
    return p;
}

std::vector<ObjectProperty> diagonal_line_properties() {
    using D = DiagonalLineObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(choice_property<D>("corner", "起始角", kCorners, {"左上", "右上", "左下", "右下"},
                                   [](auto& d) -> auto& { return d.corner; }));
    p.push_back(diagonals_property());
    p.push_back(text_property<D>("text1", "文本1 (沿横边)", [](auto& d) -> auto& { return d.text1; }, PropertyType::Template));
    p.push_back(text_property<D>("text2", "文本2", [](auto& d) -> auto& { return d.text2; }, PropertyType::Template));
    p.push_back(text_property<D>("text3", "文本3 (两条斜线, 沿竖边)", [](auto& d) -> auto& { return d.text3; },
                                 PropertyType::Template));
    add_font_properties<D>(p, "font", [](auto& d) -> auto& { return d.font; });
    p.push_back(number_property<D>("line_width", "斜线宽度 (磅)", 0, 1000, 0.1, [](auto& d) -> auto& { return d.line_width; }));
    p.push_back(colour_property<D>("color", "斜线颜色", false, [](auto& d) -> auto& { return d.color; }));
    auto fill = colour_property<D>("fill", "背景颜色", true, [](auto& d) -> auto& { return d.fill; });
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    add_frame_properties<D>(p, "frame", [](auto& d) -> auto& { return d.frame; });
    return p;
}

}  // namespace

const ObjectKind& DiagonalLineObject::kind() const { return diagonal_line_kind(); }

void DiagonalLineObject::read(const FieldReader& in) {
    in.word("corner", kCorners, corner, "corner");
    in.integer("diagonals", diagonals);
    if (diagonals != 1 && diagonals != 2) fail_template(in.at("diagonals"), "1 or 2 is expected");
    in.text("text1", text1);
    in.text("text2", text2);
    in.text("text3", text3);
    font = in.font("font", font);
    in.points("line_width", line_width);
    in.color("color", color);
    in.color("fill", fill);
    if (in.find("frame")) frame = in.frame("frame");
}

void DiagonalLineObject::write(FieldWriter& out) const {
    out.word("corner", word_of(kCorners, corner));
    out["diagonals"] = diagonals;
    out.text("text1", text1);
    out.text("text2", text2);
    out.text("text3", text3);
    out.font("font", font);
    out.number("line_width", line_width);
    out.color("color", color);
    out.color("fill", fill);
    out.frame("frame", frame);
}

// Where a text prints depends on its size: no page count filled in later.
void DiagonalLineObject::expressions(std::vector<ExpressionUse>& out) const {
    for (const std::string* t : {&text1, &text2, &text3})
        if (!t->empty()) out.push_back({*t, true, false});
}

std::unique_ptr<ObjectPrint> DiagonalLineObject::print(const TemplateObject& object, DrawContext& context) const {
    const double w = object.w * kPointsPerMm, h = object.h * kPointsPerMm;
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    auto page = [&](Point q) { return Point{right ? w - q.u : q.u, bottom ? h - q.v : q.v}; };
    std::vector<Item> items;
    if (line_width > 0 && w > 0 && h > 0) {
        const std::vector<Point> ends =
            diagonals == 1 ? std::vector<Point>{{w, h}} : std::vector<Point>{{w, h / 2}, {w / 2, h}};
        for (const Point& end : ends) {
            const Point from = page({0, 0}), to = page(end);
            items.push_back(LineItem{from.u, from.v, to.u, to.v, line_width, color, {}});
        }
    }
    const std::vector<Region> parts =
        w > 0 && h > 0 ? regions(diagonals, w, h, line_width / 2 + 0.5) : std::vector<Region>{};
    const std::string* texts[] = {&text1, &text2, &text3};
    for (std::size_t k = 0; k < 3; ++k) {
        if (texts[k]->empty()) continue;
        TextItem item;
        item.text = context.text(*texts[k]);
        if (item.text.empty()) continue;
        const std::string which = "text" + std::to_string(k + 1);
        if (k >= parts.size()) {
            if (w > 0 && h > 0) context.note(which + " has no part of its own with one diagonal and is left out");
            continue;
        }
        item.font = font;
        item.word_wrap = false;
        if (auto fitted = fit_text(std::move(item), parts[k], corner, w, h, context.measurer()))
            items.push_back(std::move(*fitted));
        else
            context.note(which + " does not fit its part of the cell even at 1 pt and is left out");
    }
    return std::make_unique<DiagonalPrint>(std::move(items), fill, frame);
}

const ObjectKind& diagonal_line_kind() {
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(DiagonalLineObject::kKind);
        k.label = "斜线表头";
        k.make = [] { return std::make_unique<DiagonalLineObject>(); };
        k.tools = {{"diagonal_line", "斜线表头", "Diagonal", 30, 12, [](TemplateObject& o) {
                        auto& d = o.as<DiagonalLineObject>();
                        d.text1 = "日期";
                        d.text2 = "项目";
                    }}};
        k.properties = diagonal_line_properties();
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
