/*
 * Text objects: their stored fields, their evaluated text and conditional look on each print, and
 * their layout across pages. TextObject::print evaluates the bracketed expressions and applies the
 * shared TextLook. It lets the first condition that holds change colour, fill or bold, and for a
 * barcode font it tries to turn the text into bar values. TextPrint then gives the print's height,
 * draws text or bars, and splits at a page break through divide_text_item. That function cuts
 * plain text at a byte offset but divides markup and already divided texts by lines.
 */
#include "engine/objects/text.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/code128.h"
#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"
#include "engine/objects/text_look_properties.h"
#include "engine/text_measure.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

constexpr double kEps = 0.01;  // points

// Only spaces, tabs and line breaks count as blank, and an empty string is blank.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Bytes of the longest start of the text that fits `height` in its box,
// ending at a character (and, for words of letters, at a blank).
size_t fitting_prefix(const TextItem& item, double height, TextMeasurer& measurer) {
    size_t at = std::min(measurer.fitting_bytes(item, height), item.text.size());
    if (at > 0 && at < item.text.size()) {
        auto letter = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == ','; };
        if (letter(item.text[at]) && letter(item.text[at - 1])) {
            size_t blank_at = item.text.find_last_of(" \n", at - 1);
            if (blank_at != std::string::npos && blank_at > 0) at = blank_at;
        }
    }
    return at;
}

// One print of a text object: its text and look on this row.
class TextPrint final : public ObjectPrint {
public:
    // bars holds the symbol values when the text decoded as a barcode. The measurer is kept by
    // reference and must outlive the print.
    TextPrint(TextItem item, bool stretch, std::optional<std::vector<int>> bars, TextMeasurer& measurer)
        : item_(std::move(item)), stretch_(stretch), bars_(std::move(bars)), measurer_(measurer) {}

    // Bars and non-stretching texts keep their box. A stretching text grows to its measured height
    // but never shrinks below the box.
    double height(const Rect& box) override {
        if (!stretch_ || bars_) return box.h;
        return std::max(box.h, measurer_.text_height(at(box)));
    }

    bool cut_at_band() const override { return true; }

    // Bars are drawn between the fill and the frame, so the frame lies on top of them.
    void draw(const Rect& box, std::vector<Item>& out) override {
        if (bars_) {
            // No barcode font is installed: draw the bars of the symbol the
            // font text stands for.
            if (item_.fill != kNoColor) out.push_back(RectItem{box, item_.fill, {}});
            BarcodeItem bars = code128::to_item(*bars_, box, {}, item_.font.color);
            out.emplace_back(std::in_place_type<BarcodeItem>, std::move(bars));
            if (item_.frame.any()) out.push_back(RectItem{box, kNoColor, item_.frame});
            return;
        }
        out.push_back(at(box));
    }

    // Barcodes are never split. The rest becomes a fresh print that no longer stretches, with the
    // height divide_text_item measured for it.
    std::optional<Split> split(const Rect& box, double room, double page) override {
        if (bars_) return std::nullopt;
        auto [head, rest] = divide_text_item(at(box), box.y + room, measurer_, page);
        Split parts;
        parts.head.push_back(std::move(head));
        if (rest) {
            parts.rest_height = rest->box.h;
            parts.rest = std::make_unique<TextPrint>(std::move(*rest), false, std::nullopt, measurer_);
        }
        return parts;
    }

private:
    // Returns a copy of the item placed in the given box; item_ itself is left unchanged.
    TextItem at(const Rect& box) const {
        TextItem t = item_;
        t.box = box;
        return t;
    }

    TextItem item_;
    bool stretch_;
    std::optional<std::vector<int>> bars_;
    TextMeasurer& measurer_;
};

}  // namespace

// A print that never draws bars, for callers that already hold a TextItem.
std::unique_ptr<ObjectPrint> text_item_print(TextItem item, bool stretch, TextMeasurer& measurer) {
    return std::make_unique<TextPrint>(std::move(item), stretch, std::nullopt, measurer);
}

// Any family containing "128" counts, whatever else it names.
bool barcode_font(const Font& f) { return f.family.find("128") != std::string::npos; }

// cut is a position on the page, not a height. The head spans from box.y to cut. The rest starts
// at cut and keeps at least the height left of the original box, so a tall fixed box keeps its
// size across pages.
std::pair<TextItem, std::optional<TextItem>> divide_text_item(TextItem item, double cut, TextMeasurer& measurer,
                                                             double page) {
    const double bottom = item.box.y + item.box.h;
    // Markup cannot be cut inside its tags: such texts keep all of their
    // text and divide their lines instead.
    if (item.markup || !item.paragraph_halign.empty() || item.first_line != 0 || item.end_line >= 0) {
        // Counts the lines that fit between the text's top and the cut. The head shows lines from
        // first_line up to end_line, and the rest continues from there.
        const int fitting = measurer.lines_fitting(item, cut - item.box.y);
        TextItem rest = item;
        item.end_line = item.first_line + fitting;
        item.box.h = cut - item.box.y;
        rest.first_line = item.end_line;
        rest.box.y = cut;
        rest.box.h = std::max(measurer.text_height(rest), bottom - cut);
        // No line of the rest fits even a page of any height: it has none.
        if (measurer.lines_fitting(rest, std::numeric_limits<double>::infinity()) == 0 && !rest.frame.any() &&
            rest.fill == kNoColor)
            return {std::move(item), std::nullopt};
        return {std::move(item), std::move(rest)};
    }
    const size_t at = fitting_prefix(item, cut - item.box.y, measurer);
    size_t from = at;
    // Blanks at the cut are dropped from the rest, up to and including one line break. Example:
    // for ab, two spaces, two line breaks and cd, cut after ab, the rest starts with the second
    // line break, so the blank line survives.
    while (from < item.text.size() && (item.text[from] == ' ' || item.text[from] == '\n')) {
        bool newline = item.text[from] == '\n';
        ++from;
        if (newline) break;
    }
    // The text is moved out before the copy, so rest does not duplicate the whole string.
    std::string text = std::move(item.text);
    TextItem rest = item;
    rest.text = text.substr(from);
    text.resize(at);
    item.text = std::move(text);
    item.box.h = cut - item.box.y;
    rest.box.y = cut;
    // Only whether the rest fits the next page matters here (a rest taller
    // than a page is divided again there): measuring it no further than a
    // page keeps a long text's pages in time proportional to its length.
    rest.box.h = std::max(measurer.text_height_within(rest, page), bottom - cut);
    // A rest with no text, frame or fill would print nothing, so it is dropped.
    if (rest.text.empty() && !rest.frame.any() && rest.fill == kNoColor) return {std::move(item), std::nullopt};
    return {std::move(item), std::move(rest)};
}

// Compares every field that read_look reads; frames go through same_frame.
bool TextLook::same_look(const TextLook& o) const {
    return font == o.font && halign == o.halign && valign == o.valign && word_wrap == o.word_wrap &&
           stretch == o.stretch && fill == o.fill && same_frame(frame, o.frame);
}

// Reads the look keys shared by text-like kinds. write_look writes the same seven keys, so a look
// reads back as written.
void TextLook::read_look(const FieldReader& in) {
    font = in.font("font", font);
    in.word("halign", kHAlignWords, halign, "alignment");
    in.word("valign", kVAlignWords, valign, "alignment");
    in.flag("word_wrap", word_wrap);
    in.flag("stretch", stretch);
    in.color("fill", fill);
    frame = in.frame("frame");
}

void TextLook::write_look(FieldWriter& out) const {
    out.font("font", font);
    out.word("halign", word_of(kHAlignWords, halign));
    out.word("valign", word_of(kVAlignWords, valign));
    out.flag("word_wrap", word_wrap);
    out.flag("stretch", stretch);
    out.color("fill", fill);
    out.frame("frame", frame);
}

// stretch is not part of the item; print passes it to the TextPrint instead.
void TextLook::apply_look(TextItem& item) const {
    item.font = font;
    item.halign = halign;
    item.valign = valign;
    item.word_wrap = word_wrap;
    item.fill = fill;
    item.frame = frame;
}

bool TextObject::operator==(const TextObject& o) const {
    return text == o.text && same_look(o) && conditions == o.conditions;
}

const ObjectKind& TextObject::kind() const { return text_kind(); }

// Conditions are cleared first, so reading into a used object replaces its list. Each condition
// gets a reader whose path names its index, for error messages.
void TextObject::read(const FieldReader& in) {
    in.text("text", text);
    read_look(in);
    conditions.clear();
    auto list = in.array("conditions");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        FieldReader r((*list)[i], in.at("conditions") + "[" + std::to_string(i) + "]");
        TextCondition c;
        r.text("expr", c.expression);
        // A condition without an expression is an error when reading, while write leaves such a
        // condition out.
        if (blank(c.expression)) r.fail("a condition needs \"expr\"");
        Color colour = kBlack;
        // color, fill and bold are set only when their key is present. Absent ones stay empty and
        // leave the object's own look.
        if (r.find("color")) {
            r.color("color", colour);
            c.color = colour;
        }
        if (r.find("fill")) {
            r.color("fill", colour);
            c.fill = colour;
        }
        if (r.find("bold")) {
            bool bold = false;
            r.flag("bold", bold);
            c.bold = bold;
        }
        conditions.push_back(std::move(c));
    }
}

void TextObject::write(FieldWriter& out) const {
    out.text("text", text);
    write_look(out);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : conditions) {
        // A condition still without an expression (as the designer adds
        // one) never holds, and could not be read back.
        if (blank(c.expression)) continue;
        nlohmann::json j{{"expr", c.expression}};
        if (c.color) j["color"] = color_json(*c.color);
        if (c.fill) j["fill"] = color_json(*c.fill);
        if (c.bold) j["bold"] = *c.bold;
        list.push_back(std::move(j));
    }
    // An empty list writes no conditions key, and read accepts its absence.
    if (!list.empty()) out["conditions"] = std::move(list);
}

void TextObject::expressions(std::vector<ExpressionUse>& out) const {
    out.push_back({text, true, !barcode_font(font)});
    for (const auto& c : conditions) out.push_back({c.expression, false, false});
}

// Each print builds a fresh TextItem, so a condition's look never carries over to the next row.
std::unique_ptr<ObjectPrint> TextObject::print(const TemplateObject&, DrawContext& context) const {
    TextItem item;
    item.text = context.text(text);
    apply_look(item);
    // The first condition that holds on this row sets the look.
    for (size_t i = 0; i < conditions.size(); ++i) {
        const TextCondition& c = conditions[i];
        if (blank(c.expression)) continue;  // not written yet
        bool holds = false;
        try {
            // An evaluation error is rethrown with the condition's 1-based position added.
            holds = context.holds(c.expression);
        } catch (const Error& e) {
            throw Error(std::string(e.what()) + " (condition " + std::to_string(i + 1) + ")");
        }
        if (!holds) continue;
        if (c.color) item.font.color = *c.color;
        if (c.fill) item.fill = *c.fill;
        if (c.bold) item.font.bold = *c.bold;
        // Only the first condition that holds applies.
        break;
    }
    std::optional<std::vector<int>> bars;
    // An empty text is never decoded. A text that does not decode as symbol values leaves bars
    // empty and prints as text.
    if (barcode_font(font) && !item.text.empty()) {
        try {
            bars = code128::decode_font_text(item.text);
        } catch (const Error&) {
            // Not barcode-font text: print it as text.
        }
    }
    // Barcode-font objects never stretch, even when their text prints as plain text.
    return std::make_unique<TextPrint>(std::move(item), stretch && !barcode_font(font), std::move(bars),
                                       context.measurer());
}

namespace {

// Keys of a text object and of each condition. additionalProperties false rejects unknown keys in
// a condition, while the object's own keys are left open.
const char* const kSchema = R"json({
  "$defs": {
    "condition": {
      "description": "one conditional appearance of a text object: the first condition whose expression holds on the printed row sets the colours and boldness it names; what it leaves out stays the object's own",
      "type": "object",
      "required": ["expr"],
      "properties": {
        "expr": {"$ref": "#/$defs/expression"},
        "color": {"$ref": "#/$defs/colour"},
        "fill": {"$ref": "#/$defs/colour"},
        "bold": {"type": "boolean"}
      },
      "additionalProperties": false
    }
  },
  "properties": {
    "text": {"type": "string"},
    "font": {"$ref": "#/$defs/font"},
    "halign": {"enum": ["left", "center", "right", "justify"]},
    "valign": {"enum": ["top", "center", "bottom"]},
    "word_wrap": {"type": "boolean"},
    "stretch": {"type": "boolean"},
    "fill": {"$ref": "#/$defs/colour"},
    "frame": {"$ref": "#/$defs/frame"},
    "conditions": {"type": "array", "items": {"$ref": "#/$defs/condition"}}
  }
})json";

// Markdown reference for the kind, kept with its schema in the ObjectKind. It states the defaults
// and condition rules that read, write and print follow.
const char* const kDocumentation = R"md(### text

| key | type | default | meaning |
|---|---|---|---|
| `text` | text | `""` | literal text with expressions in square brackets: `"姓名: [db_pat.\"姓名\"]"`; a line break is `\n` |
| `font` | font | 宋体 9 pt black | see Font |
| `halign` | `"left"`, `"center"`, `"right"`, `"justify"` | `"left"` | |
| `valign` | `"top"`, `"center"`, `"bottom"` | `"top"` | |
| `word_wrap` | true/false | `true` | break lines at the box's width |
| `stretch` | true/false | `false` | grow to the text's height (see Stretching) |
| `fill` | colour | `"none"` | background |
| `frame` | frame | no sides | see Frame |

The text is laid out with 1 pt of padding inside the box and cut at the box.

A text whose font family contains `128` (for example `"Code 128"`,
`"C128"`) is a **Code 128 barcode-font text**: its characters are symbol
values (character codes 32–126 are values 0–94, codes 195–206 are values
95–106), as made by `EncodeCode128C`/`EncodeCode128B` (start, data, check,
stop). Since no barcode font is installed, the bars of that symbol are drawn
in the box, in the font's colour. A text that is not such a symbol (a
character outside both ranges) is printed as plain text.

### Conditional appearance

A text object may carry `conditions`: an ordered list that changes how the
object prints where an expression holds. Each time the object prints (on
every row of a data band, on every page for a page header or footer) the
conditions are tried in order, and the **first** whose expression is true
sets the font colour, the fill and bold for that print; the others are not
looked at. Where no condition holds, the object prints with its own font and
fill.

```json
{"kind": "text", "name": "r_result", "x": 72, "w": 28, "h": 5,
 "text": "[db_detail.\"文字结果\"]", "font": {"color": 0},
 "conditions": [
   {"expr": "db_detail.\"结果颜色\" = 255", "color": 255, "bold": true},
   {"expr": "db_detail.\"标志\" = '↓'", "color": "#0000FF"},
   {"expr": "LINE# mod 2 = 0", "fill": "#F0F0F0"}]}
```

| key | type | meaning |
|---|---|---|
| `expr` | text (expression), *required* | an expression as in Expressions, without brackets; it holds when its value is a number other than 0 or a text other than `""`, `"0"` and `"false"` |
| `color` | colour | the font colour while it holds; absent: the object's own |
| `fill` | colour | the background; `"none"` makes it transparent; absent: the object's own |
| `bold` | true/false | bold or not; absent: the object's own |

Colours take every form colours take elsewhere in the format. A condition
sees what the object's text sees: the current row's display texts (so a
flag compares as its printed symbol, `↑`, not as `H`; the calculated field
`结果颜色` holds 255 for high and positive results, 16711680 for low ones,
0 otherwise), report variables, `PAGE#`, `TOTALPAGES` and `LINE#`. A name
that is no variable and no field reads as empty, so its condition does not
hold; an expression that cannot be read or evaluated stops the report with
an error naming the condition and the object. Saved templates write
`conditions` only when the list is not empty, and leave out a condition
whose expression is still blank (as the designer adds one). The designer's
property panel lists an object's conditions under 条件格式, with buttons to
add one, move one up and remove one.

The sample styles colour each result and its flag this way, by `结果颜色`.
The data module still colours the objects of fixed-place styles by their
names (`result_1`, `flag_GLU`, ...); what a condition that holds sets wins
over that colour.
)md";

std::vector<ObjectProperty> text_properties() {
    using T = TextObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(text_property<T>("text", "文本/表达式", [](auto& t) -> auto& { return t.text; }, PropertyType::Template));
    // font_at marks where the look properties begin, so the loop below touches only those.
    const size_t font_at = p.size();
    add_text_look_properties<T>(p);
    // Hosts set a text object's colour; the kinds set like one keep theirs.
    for (size_t i = font_at; i < p.size(); ++i)
        if (p[i].name == "font.color") p[i].host_name = "font.color";
    // The conditions are edited as one property holding the whole ordered list.
    p.push_back(member_property<T, std::vector<TextCondition>>("conditions", "条件格式 (首个成立的条件生效)",
                                                               PropertyType::Conditions,
                                                               [](auto& t) -> auto& { return t.conditions; }));
    return p;
}

}  // namespace

// Built once, on the first call, as a function-local static, so every caller shares the same
// ObjectKind.
const ObjectKind& text_kind() {
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(TextObject::kKind);
        k.label = "文本";
        k.make = [] { return std::make_unique<TextObject>(); };
        // The tool creates a 30 by 5 object whose text starts as a placeholder word.
        k.tools = {{"text", "文本", "Memo", 30, 5, [](TemplateObject& o) { o.as<TextObject>().text = "文本"; }}};
        k.properties = text_properties();
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
