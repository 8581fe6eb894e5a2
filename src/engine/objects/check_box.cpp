/*
 * Defines the check box object: how its settings are read from and written to a template, the
 * expression it reports, and its designer properties, schema and documentation. print settles the
 * state once, from the expression if one is given, else from the named dataset field's stored
 * value, else from `checked`. It then hands a copy of the settings with that state to
 * CheckBoxPrint. CheckBoxPrint draws the centred square and, when the box is on, the mark as a
 * path scaled to the square's side; the box never splits and moves whole across a page end.
 */
#include "engine/objects/check_box.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"
#include "engine/objects/whole_print.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

// Maps each mark to the word stored in templates; read, write and the designer's choice property
// all go through it.
constexpr Word<CheckMark> kMarks[] = {{CheckMark::Tick, "tick"}, {CheckMark::Cross, "cross"}};

// True for an empty text too, so an unset expr, dataset or field reads as blank.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The values that check a box, and only these: a number other than 0, or
// one of a few texts meaning yes. Blanks around a text are ignored (fixed-
// width columns pad with them), letter case too.
bool counts_as_checked(const data::Value& v) {
    // Each number kind is tested through its own pointer, and the first that matches decides; a
    // NaN float is unchecked, and a decimal is checked when its scaled digits are non-zero.
    if (const auto* i = v.int_ptr()) return *i != 0;
    if (const auto* d = v.float_ptr()) return *d != 0 && !std::isnan(*d);
    if (const auto* d = v.decimal_ptr()) return d->scaled != 0;
    const auto* t = v.text_ptr();
    if (!t) return false;
    // Only spaces and tabs are trimmed here; a text holding nothing else is unchecked.
    const auto from = t->find_first_not_of(" \t");
    if (from == std::string::npos) return false;
    // The slice runs from the first to the last non-blank character inclusive; from not being npos
    // guarantees that find_last_not_of finds one. Example: " TRUE\t" becomes "TRUE", which matches
    // "true".
    const std::string_view s = std::string_view(*t).substr(from, t->find_last_not_of(" \t") - from + 1);
    // Compared through ascii_iequals against this fixed list only, so "yes" and "2" stay
    // unchecked.
    for (const std::string_view yes : {"1", "是", "y", "t", "true"})
        if (platform::ascii_iequals(s, yes)) return true;
    return false;
}

class CheckBoxPrint final : public ObjectPrint {
public:
    // Holds its own copy of the settings plus the state decided at print time.
    CheckBoxPrint(const CheckBoxObject& look, bool on) : look_(look), on_(on) {}

    void draw(const Rect& box, std::vector<Item>& out) override {
        const double shorter = std::min(box.w, box.h);
        const double wanted = look_.size * kPointsPerMm;
        // Example: a 20 by 10 pt box with size 0 gives a 10 pt square at x + 5; a size too big for
        // the box is cut to the shorter side as well.
        const double side = wanted > 0 ? std::min(wanted, shorter) : shorter;
        const Rect square{box.x + (box.w - side) / 2, box.y + (box.h - side) / 2, side, side};
        Frame outline;
        // All four sides are on exactly when the width is positive, so a width of 0 leaves the
        // outline off.
        outline.left = outline.top = outline.right = outline.bottom = look_.frame_width > 0;
        outline.width = look_.frame_width;
        outline.color = look_.frame_color;
        // A square with neither fill nor outline adds no item.
        if (look_.fill != kNoColor || outline.any()) out.push_back(RectItem{square, look_.fill, outline});
        // An unchecked box, or one with no room, stops after the square.
        if (!on_ || side <= 0) return;
        PathItem mark;
        mark.box = square;
        mark.stroke = look_.mark_color;
        // The stroke is a tenth of the side, at least 0.5 pt: a 10 pt square gets a 1 pt mark.
        mark.width = std::max(0.5, side * 0.1);
        mark.join = LineJoin::Round;
        mark.cap = LineCap::Round;
        // Coordinates are fractions of the side, turned into points relative to the square.
        auto step = [&](PathSegment::Kind kind, double fx, double fy) {
            mark.segments.push_back(PathSegment{kind, fx * side, fy * side});
        };
        using K = PathSegment::Kind;
        // The tick is one path of two strokes; the cross is two separate diagonals, each started
        // with its own Move.
        if (look_.mark == CheckMark::Tick) {
            step(K::Move, 0.2, 0.52);
            step(K::Line, 0.42, 0.74);
            step(K::Line, 0.8, 0.26);
        } else {
            step(K::Move, 0.24, 0.24);
            step(K::Line, 0.76, 0.76);
            step(K::Move, 0.76, 0.24);
            step(K::Line, 0.24, 0.76);
        }
        out.push_back(std::move(mark));
    }

    // A check box is never split; it is handed whole to move_whole.
    std::optional<Split> split(const Rect& box, double, double) override { return move_whole(*this, box); }

private:
    CheckBoxObject look_;
    bool on_;
};

// JSON Schema for the keys read below; lengths, points and colours refer to shared definitions.
const char* const kSchema = R"json({
  "properties": {
    "checked": {"type": "boolean"},
    "expr": {"type": "string"},
    "dataset": {"type": "string"},
    "field": {"type": "string"},
    "mark": {"enum": ["tick", "cross"]},
    "size": {"$ref": "#/$defs/length"},
    "frame_width": {"$ref": "#/$defs/points"},
    "frame_color": {"$ref": "#/$defs/colour"},
    "mark_color": {"$ref": "#/$defs/colour"},
    "fill": {"$ref": "#/$defs/colour"}
  }
})json";

// Describes the same defaults and rules as the members and counts_as_checked, so a change to
// either needs this text changed with it.
const char* const kDocumentation = R"md(### check_box

A square with a tick or a cross in it when the value behind it counts as
checked.

| key | type | default | meaning |
|---|---|---|---|
| `checked` | true/false | `false` | the state when neither `expr` nor `field` is given |
| `expr` | text (expression) | `""` | an expression as in Expressions, without brackets (`db_pat."急诊标志"`, `IIF(...)`, a report variable); when not blank, its value decides |
| `dataset`, `field` | text | `""` | a field of a report dataset on its current row (e.g. `db_pat` / `急诊`): its **stored** value decides, so a number stays a number; used when `expr` is blank; one given without the other stops the report with an error naming the object |
| `mark` | `"tick"`, `"cross"` | `"tick"` | what a checked box shows; an unchecked box shows its square only |
| `size` | number (mm) | `0` | side of the square, centred in the box; `0`, or more than the box holds: the shorter side of the box |
| `frame_width` | number (pt) | `0.5` | the square's outline; `0`: none |
| `frame_color` | colour | `0` | of the outline |
| `mark_color` | colour | `0` | of the tick or cross |
| `fill` | colour | `"none"` | inside the square |

Values that count as checked, exactly these:

- a number other than 0 (integers, decimals, floating-point numbers; `true`
  in an expression is the number 1);
- the texts `1`, `是`, `Y`, `T` and `true`, letter case ignored (`y`, `t`,
  `TRUE`, `True` check too), blanks before and after ignored.

Everything else leaves the box unchecked: 0, null (an empty field), `""`,
`0`, `否`, `N`, `F`, `false`, `no`, `yes`, `2` as a text, dates, pictures,
and a field of a dataset that takes no part in the report. An expression
sees fields as their display texts, so `db_pat."急诊"` holding the number 2
shows as the text `2` there and does not check the box; name the field in
`dataset` and `field` to test the stored number instead.

The designer shows the box in its `checked` state. A check box does not
stretch; a page end that crosses it moves it whole to the next page.

```json
{"kind": "check_box", "name": "urgent", "x": 150, "y": 2, "w": 4, "h": 4,
 "dataset": "db_pat", "field": "急诊", "mark": "tick", "mark_color": 255}
```
)md";

// Designer properties: the common ones first, then one per key, each accessor returning a
// reference into the object.
std::vector<ObjectProperty> check_box_properties() {
    using C = CheckBoxObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(bool_property<C>("checked", "选中 (无表达式和字段时)", [](auto& c) -> auto& { return c.checked; }));
    p.push_back(text_property<C>("expr", "表达式", [](auto& c) -> auto& { return c.expr; }, PropertyType::Expression));
    p.push_back(text_property<C>("dataset", "数据集", [](auto& c) -> auto& { return c.dataset; }, PropertyType::Dataset));
    p.push_back(text_property<C>("field", "字段", [](auto& c) -> auto& { return c.field; }));
    p.push_back(choice_property<C>("mark", "标记", kMarks, {"勾", "叉"}, [](auto& c) -> auto& { return c.mark; }));
    // The side is offered from 0 to 10000 mm in steps of 0.5.
    p.push_back(number_property<C>("size", "方框边长 (mm, 0 为适应)", 0, 10000, 0.5, [](auto& c) -> auto& { return c.size; }));
    p.push_back(number_property<C>("frame_width", "框线宽度 (磅)", 0, 1000, 0.1,
                                   [](auto& c) -> auto& { return c.frame_width; }));
    p.push_back(colour_property<C>("frame_color", "框线颜色", false, [](auto& c) -> auto& { return c.frame_color; }));
    p.push_back(colour_property<C>("mark_color", "标记颜色", false, [](auto& c) -> auto& { return c.mark_color; }));
    auto fill = colour_property<C>("fill", "背景颜色", true, [](auto& c) -> auto& { return c.fill; });
    // Gives the fill a second name, fillcolor, through host_name.
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    return p;
}

}  // namespace

const ObjectKind& CheckBoxObject::kind() const { return check_box_kind(); }

// Reads the same keys that write emits, checking the mark's word against kMarks under the name
// "check mark".
void CheckBoxObject::read(const FieldReader& in) {
    in.flag("checked", checked);
    in.text("expr", expr);
    in.text("dataset", dataset);
    in.text("field", field);
    in.word("mark", kMarks, mark, "check mark");
    in.length("size", size);
    in.points("frame_width", frame_width);
    in.color("frame_color", frame_color);
    in.color("mark_color", mark_color);
    in.color("fill", fill);
}

// Writes each key unconditionally, with the mark as its word from kMarks.
void CheckBoxObject::write(FieldWriter& out) const {
    out.flag("checked", checked);
    out.text("expr", expr);
    out.text("dataset", dataset);
    out.text("field", field);
    out.word("mark", word_of(kMarks, mark));
    out.number("size", size);
    out.number("frame_width", frame_width);
    out.color("frame_color", frame_color);
    out.color("mark_color", mark_color);
    out.color("fill", fill);
}

void CheckBoxObject::expressions(std::vector<ExpressionUse>& out) const {
    // Only a non-blank expr is reported; the dataset field is read directly and is not an
    // expression.
    if (!blank(expr)) out.push_back({expr, false, false});
}

std::unique_ptr<ObjectPrint> CheckBoxObject::print(const TemplateObject&, DrawContext& context) const {
    bool on = checked;
    // In the designer the fixed state is shown, whatever expr and the field say.
    if (!context.designing()) {
        // A non-blank expr wins over dataset and field; an expression giving no value leaves the
        // box unchecked.
        if (!blank(expr)) {
            const auto v = context.value(expr);
            on = v && counts_as_checked(*v);
        } else if (!blank(dataset) || !blank(field)) {
            // Naming only one of dataset and field stops the print with an Error instead of
            // falling back to `checked`.
            if (blank(dataset) || blank(field)) throw Error("a check box's field needs both \"dataset\" and \"field\"");
            const auto v = context.field_value(dataset, field);
            on = v && counts_as_checked(*v);
        }
    }
    return std::make_unique<CheckBoxPrint>(*this, on);
}

const ObjectKind& check_box_kind() {
    // Built once on first use and shared by every later call.
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(CheckBoxObject::kKind);
        k.label = "复选框";
        k.make = [] { return std::make_unique<CheckBoxObject>(); };
        // The tool makes a 5 by 5 box and sets checked, so a newly placed box shows its mark in
        // the designer.
        k.tools = {{"check_box", "复选框", "CheckBox", 5, 5,
                    [](TemplateObject& o) { o.as<CheckBoxObject>().checked = true; }}};
        k.properties = check_box_properties();
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
