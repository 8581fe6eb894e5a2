/*
 * Makes the angled-label object kind, which reads and writes its fields and prints its text turned
 * by an angle. When printed, the object expands its text, lays it out upright without wrapping,
 * and shrinks the font until the turned block fits the object's design size. The result is an
 * AngledLabelPrint that keeps the fitted text's offset from the box's top-left corner. Drawing
 * adds the fill and frame rectangle and the text, shifted into whatever box the layout places it
 * in. The kind's properties, schema and documentation are gathered once into a function-local
 * static.
 */
#include "engine/objects/angled_label.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"
#include "engine/objects/whole_print.h"
#include "engine/text_measure.h"

namespace tarvex::engine {
namespace {

// Bounds both the check in read() and the range of the angle property in the editor.
constexpr double kMaxAngle = 360;
// Below this a text is no longer read: it is left out and the log says so.
constexpr double kSmallestSize = 1;

// The turned block's upright text and where it sits in a box of the design
// size: what one print of a label draws, in whatever box it is placed.
struct FittedText {
    TextItem item;       // box: the upright block, offset from the box's top-left corner
    bool shown = false;  // false: nothing to draw (empty, or too small to read)
};

// Width and height of the rectangle a w x h block turned by `angle` covers.
std::pair<double, double> turned_extent(double w, double h, double angle) {
    // Taking the absolute values of cos and sin makes negative angles and angles past 90 give the
    // same extents as their mirror images; for example, 40 x 10 at 90 degrees gives 10 x 40.
    const double a = angle * M_PI / 180;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    return {w * c + h * s, w * s + h * c};
}

// Lays the text out upright, one line per line of the text, and makes its
// font smaller until the turned block fits a box of `w` x `h` points.
FittedText fit(TextItem item, double angle, double w, double h, TextMeasurer& measurer) {
    FittedText out;
    if (item.text.empty() || w <= 0 || h <= 0) return out;
    double bw = 0, bh = 0;
    // At most 8 rounds of measuring and shrinking. The first round scales by the exact ratio (a 60
    // x 12 outline in a 30 x 40 box gives min(0.5, 3.33), so 9 pt becomes 4.5 pt); later rounds
    // aim 3% lower because the padding does not shrink.
    for (int tries = 0; tries < 8; ++tries) {
        item.box.w = measurer.text_width(item);
        item.box.h = measurer.text_height(item);
        std::tie(bw, bh) = turned_extent(item.box.w, item.box.h, angle);
        // The 0.01 pt tolerance keeps rounding in the measurer from forcing another round.
        if (bw <= w + 0.01 && bh <= h + 0.01) break;
        // The padding does not shrink with the font: aim a little under.
        item.font.size *= std::min(w / bw, h / bh) * (tries == 0 ? 1.0 : 0.97);
    }
    // Left out when 8 rounds still do not fit, or when the font is under 1 pt, even if the text
    // fitted without shrinking.
    if (bw > w + 0.01 || bh > h + 0.01 || item.font.size < kSmallestSize) return out;
    // where is 0 for start, 1 for centre and 2 for end; for example, room 30 and used 10 centred
    // give 10.
    auto place = [](double room, double used, int where) {
        return where == 0 ? 0 : where == 1 ? (room - used) / 2 : room - used;
    };
    // Justify falls through to 0, so it sits like left.
    const int across = item.halign == HAlign::Center ? 1 : item.halign == HAlign::Right ? 2 : 0;
    const int down = item.valign == VAlign::Center ? 1 : item.valign == VAlign::Bottom ? 2 : 0;
    // The block turns about its centre, the centre of the turned outline.
    const double cx = place(w, bw, across) + bw / 2, cy = place(h, bh, down) + bh / 2;
    // The upright block is centred on the turned outline's centre, so it may start outside the
    // box: a 40 x 10 block at 90 degrees in a 10 x 40 box has cx 5, giving box.x = 5 - 20 = -15.
    item.box.x = cx - item.box.w / 2;
    item.box.y = cy - item.box.h / 2;
    // The vertical placement is already in box.y and the box is exactly the text's height; halign
    // stays because it also aligns the lines with each other.
    item.valign = VAlign::Top;
    out.item = std::move(item);
    out.shown = true;
    return out;
}

class AngledLabelPrint final : public ObjectPrint {
public:
    AngledLabelPrint(FittedText text, Color fill, const Frame& frame)
        : text_(std::move(text)), fill_(fill), frame_(frame) {}

    // A background rectangle is emitted only when there is a fill or a frame side. The text's
    // stored offset is added to the placed box's corner, so one print can be drawn at any
    // position.
    void draw(const Rect& box, std::vector<Item>& out) override {
        if (fill_ != kNoColor || frame_.any()) out.push_back(RectItem{box, fill_, frame_});
        if (!text_.shown) return;
        TextItem t = text_.item;
        t.box.x += box.x;
        t.box.y += box.y;
        out.push_back(std::move(t));
    }

    // The page-end arguments are ignored: the label never breaks and is moved whole.
    std::optional<Split> split(const Rect& box, double, double) override { return move_whole(*this, box); }

private:
    FittedText text_;
    Color fill_;
    Frame frame_;
};

const char* const kSchema = R"json({
  "properties": {
    "text": {"type": "string"},
    "font": {"$ref": "#/$defs/font"},
    "angle": {"type": "number", "minimum": -360, "maximum": 360},
    "halign": {"enum": ["left", "center", "right", "justify"]},
    "valign": {"enum": ["top", "center", "bottom"]},
    "fill": {"$ref": "#/$defs/colour"},
    "frame": {"$ref": "#/$defs/frame"}
  }
})json";

const char* const kDocumentation = R"md(### angled_label

Text turned by any angle: column headings set upright, slanted captions.

| key | type | default | meaning |
|---|---|---|---|
| `text` | text | `""` | as a text object's text: literal text with expressions in square brackets; a line break is `\n` |
| `font` | font | 宋体 9 pt black | see Font |
| `angle` | number (degrees, -360 to 360) | `90` | counter-clockwise on the page: `90` reads from bottom to top, `-90` (or `270`) from top to bottom, `45` rises to the right |
| `halign` | `"left"`, `"center"`, `"right"`, `"justify"` | `"center"` | where the turned text sits across the box; also how the lines of a text of several lines align with each other (`"justify"` sits left) |
| `valign` | `"top"`, `"center"`, `"bottom"` | `"center"` | where the turned text sits down the box |
| `fill` | colour | `"none"` | background of the box (upright) |
| `frame` | frame | no sides | outline of the box (upright); see Frame |

How the turned text fits its box: the text is laid out upright first, with
its own lines only (it breaks at line breaks, never at the box's width) and
1 pt of padding round it: that is its block. The block turns by `angle`
about **its own centre**. The upright rectangle the turned block covers is
then placed in the box as `halign` and `valign` say: centred both ways (the
default), the block turns about the centre of the box. Where that rectangle
would be wider or taller than the box, the font is made smaller (all of it,
by the same factor) until it fits, so the whole text always shows and never
reaches out of the box; a text that would need a font below 1 pt is left
out, and the report's log names the object. `angle` 0 prints like a text
object without word wrap.

An angled label does not stretch: its box keeps its design size, whatever
its text. A page end that crosses it moves it whole to the next page.

```json
{"kind": "angled_label", "name": "head_date", "x": 0, "y": 0, "w": 8, "h": 30,
 "text": "采样日期:[db_pat.\"采样日期\"]", "angle": 90,
 "font": {"family": "黑体", "size": 9}, "frame": {"all": true}}
```
)md";

// Starts from the properties every object has and appends the kind's own. The fill property is
// given the host name fillcolor, unlike its key.
std::vector<ObjectProperty> angled_label_properties() {
    using A = AngledLabelObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(text_property<A>("text", "文本/表达式", [](auto& a) -> auto& { return a.text; }, PropertyType::Template));
    p.push_back(number_property<A>("angle", "角度 (度, 逆时针)", -kMaxAngle, kMaxAngle, 0.5,
                                   [](auto& a) -> auto& { return a.angle; }));
    add_font_properties<A>(p, "font", [](auto& a) -> auto& { return a.font; });
    p.push_back(choice_property<A>("halign", "水平位置", kHAlignWords, {"左", "居中", "右", "两端"},
                                   [](auto& a) -> auto& { return a.halign; }));
    p.push_back(choice_property<A>("valign", "垂直位置", kVAlignWords, {"上", "居中", "下"},
                                   [](auto& a) -> auto& { return a.valign; }));
    auto fill = colour_property<A>("fill", "背景颜色", true, [](auto& a) -> auto& { return a.fill; });
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    add_frame_properties<A>(p, "frame", [](auto& a) -> auto& { return a.frame; });
    return p;
}

}  // namespace

const ObjectKind& AngledLabelObject::kind() const { return angled_label_kind(); }

void AngledLabelObject::read(const FieldReader& in) {
    in.text("text", text);
    font = in.font("font", font);
    in.number("angle", angle);
    // The check runs after the value is read, so an out-of-range angle fails at the angle field's
    // place in the template.
    if (std::fabs(angle) > kMaxAngle) fail_template(in.at("angle"), "must lie within -360 and 360 degrees");
    in.word("halign", kHAlignWords, halign, "alignment");
    in.word("valign", kVAlignWords, valign, "alignment");
    in.color("fill", fill);
    frame = in.frame("frame");
}

void AngledLabelObject::write(FieldWriter& out) const {
    out.text("text", text);
    out.font("font", font);
    out.number("angle", angle);
    out.word("halign", word_of(kHAlignWords, halign));
    out.word("valign", word_of(kVAlignWords, valign));
    out.color("fill", fill);
    out.frame("frame", frame);
}

// The text's size decides the font it prints in: a page count filled in
// after the pages are made would not fit as measured.
void AngledLabelObject::expressions(std::vector<ExpressionUse>& out) const { out.push_back({text, true, false}); }

// The box is converted from millimetres to points for the fit. A note is left only when there was
// text that could not be shown; an empty text is silently blank.
std::unique_ptr<ObjectPrint> AngledLabelObject::print(const TemplateObject& object, DrawContext& context) const {
    TextItem item;
    item.text = context.text(text);
    const bool has_text = !item.text.empty();
    item.font = font;
    item.halign = halign;
    item.valign = valign;
    item.word_wrap = false;
    item.angle = angle;
    FittedText fitted = fit(std::move(item), angle, object.w * kPointsPerMm, object.h * kPointsPerMm,
                            context.measurer());
    if (has_text && !fitted.shown)
        context.note("the text does not fit the box even at 1 pt and is left out");
    return std::make_unique<AngledLabelPrint>(std::move(fitted), fill, frame);
}

const ObjectKind& angled_label_kind() {
    // The lambda runs once, on first use, and every later call returns the same kind.
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(AngledLabelObject::kKind);
        k.label = "斜向文本";
        k.make = [] { return std::make_unique<AngledLabelObject>(); };
        k.tools = {{"angled_label", "斜向文本", "Angled", 10, 30,
                    [](TemplateObject& o) { o.as<AngledLabelObject>().text = "斜向文本"; }}};
        k.properties = angled_label_properties();
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
