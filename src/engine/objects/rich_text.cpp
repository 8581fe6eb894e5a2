/*
 * Turns a rich text object into one TextItem of pango markup with an alignment for each paragraph.
 * print picks the source. When value is blank, it uses the template text, with each bracketed
 * expression replaced by its escaped value. Otherwise it uses the expression's result, read as RTF
 * when looks_like_rtf accepts it and as markup if not. paragraph_markup rewrites this format's <p>
 * elements into line breaks and collects the alignments, and check_markup then validates the
 * result. Any failure falls back to show_plain, which prints the text without tags and notes why.
 */
#include "engine/objects/rich_text.h"

#include <cmath>

#include "engine/markup.h"
#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"
#include "engine/objects/rtf_reader.h"
#include "engine/objects/text.h"
#include "engine/template_expr.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

// True for the empty string, and for strings of spaces, tabs and line breaks only. A value such as
// " " therefore counts as absent in print and in expressions.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Bytes of the paragraph break at `i` (as TextItem counts paragraphs), 0 when
// none is there.
std::size_t break_at(const std::string& s, std::size_t i) {
    // Requires i < s.size(). A \r\n pair is one break of two bytes, so "a\r\nb" at i = 1 gives 2,
    // while a lone '\r' gives 1.
    if (s[i] == '\n') return 1;
    if (s[i] == '\r') return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
    // The three-byte sequence is the only multi-byte break. compare stops at the string's end, so
    // a sequence cut short near the end simply does not match.
    if (s.compare(i, 3, "\xE2\x80\xA9") == 0) return 3;
    return 0;
}

// The '>' ending the tag that starts at `open`, quoted attribute values
// skipped; npos when the tag does not end.
std::size_t tag_end(const std::string& s, std::size_t open) {
    // The scan begins after the '<'. A quote jumps to the next quote of the same kind, so in <p
    // align="a>b"> the '>' inside the quotes is skipped and the last '>' is returned.
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '"' || s[i] == '\'') {
            i = s.find(s[i], i + 1);
            // An unclosed quote makes the whole rest of the input a non-tag. paragraph_markup then
            // copies it verbatim, for check_markup to reject.
            if (i == std::string::npos) return i;
        } else if (s[i] == '>') {
            return i;
        }
    }
    return std::string::npos;
}

bool tag_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Matches <p>, <p align=...> and <p/>, but not <pre> or <param>, because the character after "<p"
// must be a blank, '>' or '/'. The size test keeps tag[2] in range.
bool opens_paragraph(std::string_view tag) {
    return tag.size() > 2 && tag.substr(0, 2) == "<p" && (tag_blank(tag[2]) || tag[2] == '>' || tag[2] == '/');
}

// Accepts </p>, and also </p  > with blanks before the '>'. The loop leaves out the final '>' by
// stopping one short of the end. </pre> fails on its 'r'.
bool closes_paragraph(std::string_view tag) {
    if (tag.substr(0, 3) != "</p") return false;
    for (std::size_t i = 3; i + 1 < tag.size(); ++i)
        if (!tag_blank(tag[i])) return false;
    return true;
}

// The alignment a <p ...> tag names; `halign` when it names none.
HAlign paragraph_align(std::string_view tag, HAlign halign) {
    // Parsing starts after "<p" and stops at end, the index of the '>' that tag_end found as the
    // tag's last character.
    std::size_t i = 2;
    const std::size_t end = tag.size() - 1;  // the '>'
    auto fail = [&](const std::string& what) {
        throw Error("paragraph element " + std::string(tag) + ": " + what);
    };
    for (;;) {
        while (i < end && tag_blank(tag[i])) ++i;
        // Reached once no attribute is left. A tag with none, such as <p>, returns the halign
        // passed in.
        if (i == end) return halign;
        // A '/' where an attribute name would start means <p/> or a stray slash, and both are
        // rejected.
        if (tag[i] == '/') fail("a paragraph holds its text between <p> and </p>");
        const std::size_t name_at = i;
        while (i < end && tag[i] != '=' && !tag_blank(tag[i])) ++i;
        const std::string_view name = tag.substr(name_at, i - name_at);
        while (i < end && tag_blank(tag[i])) ++i;
        if (i == end || tag[i] != '=') fail("attribute \"" + std::string(name) + "\" has no value");
        ++i;
        while (i < end && tag_blank(tag[i])) ++i;
        if (i == end || (tag[i] != '"' && tag[i] != '\'')) fail("a value in quotes is expected");
        const std::size_t close = tag.find(tag[i], i + 1);
        const std::string_view value = tag.substr(i + 1, close - i - 1);
        i = close + 1;
        // Only align is accepted. For example, <p align="center"> sets center, while <p class="x">
        // throws.
        if (name != "align") fail("unknown attribute \"" + std::string(name) + "\" (only align)");
        bool known = false;
        // The loop compares every word without breaking out, and the outer loop keeps reading
        // attributes. So <p align="left" align="right"> ends with right.
        for (const auto& w : kHAlignWords)
            if (value == w.word) {
                halign = w.value;
                known = true;
            }
        if (!known) fail("unknown alignment \"" + std::string(value) + "\"");
    }
}

// Each [expression] of the markup replaced by its value's text as markup
// that shows exactly that text.
std::string filled_markup(const std::string& markup, DrawContext& context) {
    // Text outside brackets is copied unchanged. An unmatched '[' (closing_bracket gives npos)
    // stops the scan, and the rest, that bracket included, is copied as it stands.
    std::string out;
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::size_t open = markup.find('[', i);
        if (open == std::string::npos) break;
        const std::size_t close = closing_bracket(markup, open);
        if (close == std::string::npos) break;
        out.append(markup, i, open - i);
        // The expression is passed with its brackets. Escaping the result means a value such as
        // <b> or & prints as those characters instead of becoming markup.
        out += escape_markup(context.text(markup.substr(open, close - open + 1)));
        i = close + 1;
    }
    out.append(markup, i);
    return out;
}

// A text that cannot be shown as written: its text without the markup, and
// a line in the report's log.
void show_plain(TextItem& item, const std::string& text, const std::string& why, DrawContext& context) {
    // Markup is switched off and the paragraph alignments are dropped, so the fallback carries no
    // formatting and no alignment of its own for each paragraph.
    item.markup = false;
    item.paragraph_halign.clear();
    item.text = check_markup(text).plain;
    context.note("富文本的格式标记有误 (" + why + "),按纯文本打印");
}

// Markup with paragraph elements into the item.
void show_markup(TextItem& item, const std::string& markup, DrawContext& context) {
    // Two stages can fail. paragraph_markup throws for a bad <p> or for a </p> without its <p>,
    // and check_markup rejects faulty rewritten markup. In the first case the original markup is
    // shown plainly; in the second, the rewritten one, whose <p> tags are already gone.
    ParagraphMarkup paragraphs;
    try {
        paragraphs = paragraph_markup(markup, item.halign);
    } catch (const Error& e) {
        return show_plain(item, markup, e.what(), context);
    }
    const MarkupCheck check = check_markup(paragraphs.markup);
    if (!check.valid) return show_plain(item, paragraphs.markup, check.error, context);
    // Text and alignments go into the item only on success, and they go together, so their
    // paragraphs stay paired.
    item.text = std::move(paragraphs.markup);
    item.paragraph_halign = std::move(paragraphs.aligns);
}

void show_rtf(TextItem& item, const std::string& rtf, int codepage, DrawContext& context) {
    std::string markup;
    // A codepage of 0 means the platform's current code page. An empty paragraph_halign marks the
    // first paragraph, which relies on the item arriving without alignments, as the fresh TextItem
    // from print does. For example, paragraphs a, b and c give "a\nb\nc" with three alignments.
    for (const RichParagraph& p : read_rtf(rtf, codepage ? codepage : platform::codepage())) {
        if (!item.paragraph_halign.empty()) markup += '\n';
        markup += p.markup;
        item.paragraph_halign.push_back(p.align);
    }
    const MarkupCheck check = check_markup(markup);
    // On invalid markup, show_plain also clears the alignments just collected.
    if (!check.valid) return show_plain(item, markup, check.error, context);
    item.text = std::move(markup);
}

// JSON schema of the keys that read and write use. font, colour and frame refer to shared
// definitions, and the codepage bounds match the checks in read and in the property setter.
const char* const kSchema = R"json({
  "properties": {
    "text": {"type": "string"},
    "value": {"type": "string"},
    "codepage": {"type": "integer", "minimum": 0, "maximum": 65535},
    "font": {"$ref": "#/$defs/font"},
    "halign": {"enum": ["left", "center", "right", "justify"]},
    "valign": {"enum": ["top", "center", "bottom"]},
    "stretch": {"type": "boolean"},
    "fill": {"$ref": "#/$defs/colour"},
    "frame": {"$ref": "#/$defs/frame"}
  }
})json";

const char* const kDocumentation = R"md(### rich_text

Formatted text: spans of bold, italic, underline, strike-out, font, size,
colour, superscript and subscript, in paragraphs aligned each its own way.
It is written in the template as pango's markup, or comes from an
expression (a field) holding such markup or an RTF document.

| key | type | default | meaning |
|---|---|---|---|
| `text` | text (markup) | `""` | markup with expressions in square brackets (see below); a line break `\n` starts a paragraph |
| `value` | text (expression) | `""` | an expression without brackets whose value is the rich text: markup, or RTF when it begins with `{\rtf`; when not blank it is shown instead of `text` |
| `codepage` | integer | `0` | the code page of `\'hh` bytes in an RTF value that names none (936 GBK, 950 Big5, 1252, 65001 UTF-8); 0: the library's code page (`TARVEX_CODEPAGE`, 936 unless set) |
| `font` | font | 宋体 9 pt black | the font of the whole text; spans change it where they say |
| `halign` | `"left"`, `"center"`, `"right"`, `"justify"` | `"left"` | paragraphs that no `<p>` aligns |
| `valign` | `"top"`, `"center"`, `"bottom"` | `"top"` | |
| `stretch` | true/false | `false` | grow to the text's height (see Stretching); the text breaks across pages between its lines |
| `fill` | colour | `"none"` | background |
| `frame` | frame | no sides | see Frame |

The markup is pango's, laid out by pango in every output (text stays text in
PDF). The elements outputs are tested with:

| markup | shows |
|---|---|
| `<b>`, `<i>`, `<u>`, `<s>` | bold, italic, underline, strike-out |
| `<sup>`, `<sub>` | superscript and subscript: `10<sup>9</sup>/L`, `CO<sub>2</sub>` |
| `<big>`, `<small>`, `<tt>` | larger, smaller, monospace |
| `<span font_family="黑体" size="12pt" foreground="#C00000" background="#FFFF00" weight="bold" style="italic" underline="single" strikethrough="true" rise="3pt">` | any of these attributes; sizes in `pt` (or 1/1024 pt), colours `#RRGGBB` or names, families through the same font names as `font` |
| `<p align="center">…</p>` | a paragraph aligned `left`, `center`, `right` or `justify` (this format's own element, not pango's) |
| `&amp;` `&lt;` `&gt;` `&quot;` `&apos;` `&#NNNN;` | `&`, `<`, `>`, `"`, `'` and any character |

A `<p>` starts a new paragraph and `</p>` ends it; blanks and one line break
right after `</p>` belong to its end, so `<p>…</p>` elements may stand on
lines of their own. A line break inside a `<p>` starts another paragraph of
the same alignment. `<p>` takes no attribute but `align`; a `<p>` without
`align` takes `halign`.

**Expressions.** Each `[expression]` in `text` is replaced by its value's
text (as in a text object), escaped so that it shows as it is: a result
`<0.5` prints `<0.5` and cannot add markup. Markup that a value should bring
comes through `value` instead. The laboratory report's field `db_detail."单位1"` (see
the data dictionary) holds units as such markup, so a rich text with
`"value": "db_detail.\"单位1\""` prints 10^9/L with the 9 raised.

**Invalid markup never loses the text.** Markup that does not parse (an
element left open, an unknown element, a bare `&` or `<`, a `<p>` with
another attribute) prints as its text without anything that looks like a
tag, unformatted, and the report's log names the object and says why.

**RTF.** A `value` beginning with `{\rtf` (after blanks) is read as an RTF
document, as rich-edit controls store comments: paragraphs (`\par`) with
their alignment (`\ql` `\qc` `\qr` `\qj`), line breaks, tabs, bold, italic,
underline, strike-out, font (from the font table), font size, colour (from
the colour table), superscript and subscript, `\uN` characters and `\'hh`
bytes in the document's code page (the font's charset, else `\ansicpg`,
else `codepage`). Everything else (pictures, objects, fields' instructions,
style sheets, document information, ignorable destinations) is skipped
without losing the text around it. No maintained RTF reader library for C
or C++ is packaged in Debian (only programs such as unrtf and Perl, Java and
PHP modules), so the library reads RTF itself.

```json
{"kind": "rich_text", "name": "r_comment", "x": 0, "y": 0, "w": 180, "h": 12,
 "stretch": true, "font": {"family": "宋体", "size": 10},
 "text": "<p align=\"center\"><b>血常规</b> 检验结果说明</p>\nWBC [db_pat.\"白细胞\"] ×10<sup>9</sup>/L,PLT <span foreground=\"#C00000\"><b>偏低</b></span> ×10<sup>12</sup>/L\n<i>请结合临床</i>"}
```

```json
{"kind": "rich_text", "name": "r_rtf", "x": 0, "y": 14, "w": 180, "h": 10,
 "stretch": true, "value": "db_pat.\"备注\"", "codepage": 936}
```
)md";

// The order of the list is the panel's order: the common five, then text, value, codepage, font,
// fill, frame, the two alignments and stretch.
std::vector<ObjectProperty> rich_text_properties() {
    using R = RichTextObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(text_property<R>("text", "格式文本 (标记)", [](auto& r) -> auto& { return r.text; },
                                 PropertyType::Template));
    p.push_back(text_property<R>("value", "来自表达式 (标记或 RTF)", [](auto& r) -> auto& { return r.value; },
                                 PropertyType::Expression));
    // codepage is an int member, so number_property, which binds a double, cannot serve. This
    // descriptor converts the value on get and checks it on set.
    ObjectProperty codepage;
    codepage.name = "codepage";
    codepage.label = "RTF 代码页 (0: 系统)";
    codepage.type = PropertyType::Number;
    codepage.min = 0;
    codepage.max = 65535;
    codepage.step = 1;
    codepage.get = [](const TemplateObject& o) -> PropertyValue {
        return static_cast<double>(o.as<R>().codepage);
    };
    codepage.set = [](TemplateObject& o, const PropertyValue& v) {
        const double d = property_as<double>(v, "codepage");
        check_property_range("codepage", d, 0, 65535);
        // Fractions are rejected after the range check: 936 is stored and 936.5 throws, so the
        // cast never truncates.
        if (d != std::floor(d)) throw Error("property codepage: a whole number is expected");
        o.as<R>().codepage = static_cast<int>(d);
    };
    p.push_back(std::move(codepage));
    add_font_properties<R>(p, "font", [](auto& r) -> auto& { return r.font; });
    auto fill = colour_property<R>("fill", "背景颜色", true, [](auto& r) -> auto& { return r.fill; });
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    add_frame_properties<R>(p, "frame", [](auto& r) -> auto& { return r.frame; });
    // Labels pair with kHAlignWords by position. A word without a label would show the word
    // itself.
    p.push_back(choice_property<R>("halign", "水平对齐", kHAlignWords, {"左", "居中", "右", "两端"},
                                   [](auto& r) -> auto& { return r.halign; }));
    p.push_back(choice_property<R>("valign", "垂直对齐", kVAlignWords, {"上", "居中", "下"},
                                   [](auto& r) -> auto& { return r.valign; }));
    p.push_back(bool_property<R>("stretch", "随内容伸展", [](auto& r) -> auto& { return r.stretch; }));
    return p;
}

}  // namespace

// Input without any "<p" or "</p" passes through unchanged, with no alignments. Otherwise each
// paragraph break becomes a line break, and aligns holds an entry for every paragraph up to the
// last one that a <p> aligned. For example, a<p align="right">b</p>c becomes "a\nb\nc" with aligns
// [halign, right].
ParagraphMarkup paragraph_markup(const std::string& in, HAlign halign) {
    ParagraphMarkup out;
    if (in.find("<p") == std::string::npos && in.find("</p") == std::string::npos) {
        out.markup = in;
        return out;
    }
    std::string& m = out.markup;
    std::size_t para = 0;  // paragraphs before the current one
    bool at_start = true;  // nothing of the current paragraph is written yet
    bool in_p = false;     // inside <p>...</p>
    bool ended = false;    // a </p> ended the paragraph: what follows starts the next
    HAlign p_align = halign;
    // aligns grows on demand, and gaps are filled with halign, so paragraphs that were skipped
    // keep the default. Aligning paragraph 2 first gives [halign, halign, a].
    auto align = [&](HAlign a) {
        if (out.aligns.size() <= para) out.aligns.resize(para + 1, halign);
        out.aligns[para] = a;
    };
    // A single '\n' ends the paragraph. ended is cleared because the pending break has now been
    // written.
    auto next_paragraph = [&] {
        m += '\n';
        ++para;
        at_start = true;
        ended = false;
    };
    std::size_t i = 0;
    while (i < in.size()) {
        if (in[i] == '<') {
            const std::size_t end = tag_end(in, i);
            // Copying the rest verbatim keeps the text; check_markup later reports the stray '<'.
            if (end == std::string::npos) {  // not a tag: the markup check says so
                m.append(in, i);
                break;
            }
            const std::string_view tag(in.data() + i, end - i + 1);
            i = end + 1;
            if (opens_paragraph(tag)) {
                const HAlign a = paragraph_align(tag, halign);
                // A new paragraph opens only when something is already written or a </p> ended the
                // last one. So markup that starts with <p> gets no empty paragraph in front.
                if (ended || !at_start) next_paragraph();
                in_p = true;
                p_align = a;
                align(a);
            } else if (closes_paragraph(tag)) {
                // show_markup catches this and prints the text plainly.
                if (!in_p) throw Error("</p> without its <p>");
                in_p = false;
                ended = true;
                while (i < in.size() && (in[i] == ' ' || in[i] == '\t')) ++i;
                if (i < in.size()) i += break_at(in, i);
            } else {
                // After </p>, an opening tag such as <b> starts the next paragraph before it is
                // written, while a closing tag stays with the paragraph that ended. For example,
                // <p>a</p><b>c</b> gives "a\n<b>c</b>".
                if (ended && tag[1] != '/') next_paragraph();
                m.append(tag);
            }
            continue;
        }
        // Any text after a </p> also starts the next paragraph.
        if (ended) next_paragraph();
        // A break in the text is copied as it is, so \r\n stays two bytes, and it starts a
        // paragraph. Inside a <p>, the new paragraph inherits that element's alignment; outside
        // one, it records none.
        if (const std::size_t n = break_at(in, i)) {
            m.append(in, i, n);
            i += n;
            ++para;
            at_start = true;
            if (in_p) align(p_align);
            continue;
        }
        m += in[i++];
        at_start = false;
    }
    return out;
}

bool RichTextObject::operator==(const RichTextObject& o) const {
    return text == o.text && value == o.value && codepage == o.codepage && font == o.font && halign == o.halign &&
           valign == o.valign && stretch == o.stretch && fill == o.fill && same_frame(frame, o.frame);
}

const ObjectKind& RichTextObject::kind() const { return rich_text_kind(); }

void RichTextObject::read(const FieldReader& in) {
    in.text("text", text);
    in.text("value", value);
    in.integer("codepage", codepage);
    // The range is checked after reading, and the error points at the codepage key.
    if (codepage < 0 || codepage > 65535) fail_template(in.at("codepage"), "a code page from 0 to 65535 is expected");
    // The current font is passed as the fallback for the font read.
    font = in.font("font", font);
    in.word("halign", kHAlignWords, halign, "alignment");
    in.word("valign", kVAlignWords, valign, "alignment");
    in.flag("stretch", stretch);
    in.color("fill", fill);
    frame = in.frame("frame");
}

void RichTextObject::write(FieldWriter& out) const {
    out.text("text", text);
    out.text("value", value);
    // Every key is written, defaults included; codepage goes in as a plain integer.
    out["codepage"] = codepage;
    out.font("font", font);
    out.word("halign", word_of(kHAlignWords, halign));
    out.word("valign", word_of(kVAlignWords, valign));
    out.flag("stretch", stretch);
    out.color("fill", fill);
    out.frame("frame", frame);
}

// text is always listed, even when empty. value is listed only when not blank, matching the choice
// print makes between them.
void RichTextObject::expressions(std::vector<ExpressionUse>& out) const {
    out.push_back({text, true, false});
    if (!blank(value)) out.push_back({value, false, false});
}

std::unique_ptr<ObjectPrint> RichTextObject::print(const TemplateObject&, DrawContext& context) const {
    TextItem item;
    item.font = font;
    item.halign = halign;
    item.valign = valign;
    item.fill = fill;
    item.frame = frame;
    item.markup = true;
    // A blank value selects the template text, which is filled first and then parsed for
    // paragraphs.
    if (blank(value)) {
        show_markup(item, filled_markup(text, context), context);
    } else if (context.designing()) {
        item.text = escape_markup("[" + value + "]");
    } else {
        const auto v = context.value(value);
        // A missing value gives empty text, which show_markup then handles as empty markup.
        const std::string rich = v ? v->to_text() : std::string();
        // Anything that looks_like_rtf rejects, plain text included, goes through show_markup.
        if (looks_like_rtf(rich))
            show_rtf(item, rich, codepage, context);
        else
            show_markup(item, rich, context);
    }
    return text_item_print(std::move(item), stretch, context.measurer());
}

const ObjectKind& rich_text_kind() {
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(RichTextObject::kKind);
        k.label = "富文本";
        k.make = [] { return std::make_unique<RichTextObject>(); };
        // The tool's callback writes sample markup, with bold and a superscript, into the object's
        // text.
        k.tools = {{"rich_text", "富文本", "RichText", 60, 10,
                    [](TemplateObject& o) { o.as<RichTextObject>().text = "<b>富文本</b> 10<sup>9</sup>/L"; }}};
        k.properties = rich_text_properties();
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
