/*
 * The money object: the value of an expression, written in Chinese capital numerals after an
 * optional prefix, with a choice of unit and ending characters, and set like a text object. When
 * printing, the value is evaluated through the draw context, turned into words by money_words_of
 * (in the designer money_words reads the value's own text), and handed with the shared text look
 * to text_item_print. A value that gives no words is named in the report's log. The two word
 * tables map the bool options to their characters for reading, writing and the property choices,
 * and money_kind builds the kind's description once.
 */
#include "engine/objects/money.h"

#include "engine/objects/field_io.h"
#include "engine/objects/money_words.h"
#include "engine/objects/properties.h"
#include "engine/objects/text_look_properties.h"
#include "engine/objects/text.h"

namespace tarvex::engine {
namespace {

// false, the default, is the first entry in each table.
constexpr Word<bool> kYuanWords[] = {{false, "元"}, {true, "圆"}};
constexpr Word<bool> kWholeWords[] = {{false, "整"}, {true, "正"}};

// True for an empty text and for one made only of spaces, tabs, carriage returns and line feeds.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// A value as the log shows it: a long text is cut at a character.
std::string shown_value(const std::string& text) {
    // A count of bytes, not characters, so a long Chinese text is cut after about 20 characters.
    constexpr std::size_t kMost = 60;
    // Texts of 60 bytes or fewer go into the log unchanged.
    if (text.size() <= kMost) return text;
    std::size_t at = kMost;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // The loop above steps back over UTF-8 continuation bytes (10xxxxxx), so the cut lands on the
    // start of a character: if byte 59 starts a three-byte character, byte 60 is a continuation
    // byte, `at` falls to 59 and 59 bytes are kept before the "...".
    return text.substr(0, at) + "...";
}

const char* const kSchema = R"json({
  "properties": {
    "value": {"type": "string"},
    "prefix": {"type": "string"},
    "yuan": {"enum": ["元", "圆"]},
    "whole": {"enum": ["整", "正"]},
    "font": {"$ref": "#/$defs/font"},
    "halign": {"enum": ["left", "center", "right", "justify"]},
    "valign": {"enum": ["top", "center", "bottom"]},
    "word_wrap": {"type": "boolean"},
    "stretch": {"type": "boolean"},
    "fill": {"$ref": "#/$defs/colour"},
    "frame": {"$ref": "#/$defs/frame"}
  }
})json";

const char* const kDocumentation = R"md(### money

An amount in Chinese capital numerals, as payment instruments are filled in:
the value of an expression written with 零壹贰叁肆伍陆柒捌玖, 拾佰仟万亿 and
元角分.

| key | type | default | meaning |
|---|---|---|---|
| `value` | text (expression) | `""` | an expression without brackets: a field (`db_pat."金额"`), a variable, a number, a sum; blank prints nothing |
| `prefix` | text | `""` | written before the amount, for example `"人民币"` |
| `yuan` | `"元"`, `"圆"` | `"元"` | the character of the unit |
| `whole` | `"整"`, `"正"` | `"整"` | the character after the unit when there are no 角 and 分 |
| `font` | font | 宋体 9 pt black | see Font |
| `halign` | `"left"`, `"center"`, `"right"`, `"justify"` | `"left"` | |
| `valign` | `"top"`, `"center"`, `"bottom"` | `"top"` | |
| `word_wrap` | true/false | `true` | break lines at the box's width |
| `stretch` | true/false | `false` | grow to the text's height, as a text object |
| `fill` | colour | `"none"` | background |
| `frame` | frame | no sides | see Frame |

The rules: 整 follows 元 when there are no 角 and 分, and nothing follows 角
or 分; a run of zeros inside the number writes one 零 (壹仟零贰元整, 壹亿零壹万元整);
零 follows 元 when 角 is 0 and 分 is not (壹佰元零柒分); a leading ten is 壹拾
(壹拾万元整); 负 stands before a negative amount (负叁元贰角). The amount is
rounded to 分 half away from zero as its decimal text reads: a number from a
field reads as the shortest decimal text of its value, so 1.005 is
壹元零壹分 and 0.004 is 零元整. Amounts of up to 16 digits before the point
are written (up to 仟万亿).

A value that is no number (a text such as `"待定"`) prints nothing, and the
report's log names the object and the value. A null or blank value prints
nothing without a note. In the designer, a `value` that is a plain number
shows its words; any other shows as `[value]`.

The expression function `大写金额(x)` (also `CapitalAmount(x)`) writes the
same words with the default options for use in any text.

```json
{"kind": "money", "name": "m_total", "x": 20, "y": 0, "w": 80, "h": 6,
 "value": "db_pat.\"金额\"", "prefix": "人民币", "yuan": "圆",
 "font": {"family": "宋体", "size": 11}, "frame": {"all": true}}
```

With 12345.67 in the field it prints 人民币壹万贰仟叁佰肆拾伍圆陆角柒分; with 1002,
人民币壹仟零贰圆整.
)md";

std::vector<ObjectProperty> money_properties() {
    using M = MoneyObject;
    std::vector<ObjectProperty> p = common_object_properties();
    // Typed as an expression, so the editor treats the text as one and not as plain words.
    p.push_back(text_property<M>("value", "金额 (表达式)", [](auto& m) -> auto& { return m.value; },
                                 PropertyType::Expression));
    p.push_back(text_property<M>("prefix", "前缀", [](auto& m) -> auto& { return m.prefix; }));
    p.push_back(choice_property<M>("yuan", "单位", kYuanWords, {"元", "圆"},
                                   [](auto& m) -> auto& { return m.yuan_as_circle; }));
    p.push_back(choice_property<M>("whole", "整数结尾", kWholeWords, {"整", "正"},
                                   [](auto& m) -> auto& { return m.whole_as_zheng; }));
    add_text_look_properties<M>(p);
    return p;
}

}  // namespace

// same_look compares the TextLook part (font, alignment, wrap, stretch, fill, frame).
bool MoneyObject::operator==(const MoneyObject& o) const {
    return value == o.value && prefix == o.prefix && yuan_as_circle == o.yuan_as_circle &&
           whole_as_zheng == o.whole_as_zheng && same_look(o);
}

const ObjectKind& MoneyObject::kind() const { return money_kind(); }

void MoneyObject::read(const FieldReader& in) {
    in.text("value", value);
    in.text("prefix", prefix);
    in.word("yuan", kYuanWords, yuan_as_circle, "unit character");
    in.word("whole", kWholeWords, whole_as_zheng, "whole-amount character");
    read_look(in);
}

void MoneyObject::write(FieldWriter& out) const {
    out.text("value", value);
    out.text("prefix", prefix);
    out.word("yuan", word_of(kYuanWords, yuan_as_circle));
    out.word("whole", word_of(kWholeWords, whole_as_zheng));
    write_look(out);
}

void MoneyObject::expressions(std::vector<ExpressionUse>& out) const {
    // A blank value yields no expression, matching print, which evaluates nothing for it.
    if (!blank(value)) out.push_back({value, false, false});
}

std::unique_ptr<ObjectPrint> MoneyObject::print(const TemplateObject&, DrawContext& context) const {
    // Built once and used by both the designer path and the report path.
    const MoneyWordsOptions options{prefix, yuan_as_circle, whole_as_zheng};
    TextItem item;
    if (!blank(value)) {
        // The designer evaluates no fields. The tool's default "12345.67" shows its words, while a
        // field such as db_pat."金额" gets no words from money_words and shows as "[db_pat."金额"]".
        if (context.designing()) {
            item.text = money_words(value, options).value_or("[" + value + "]");
        } else if (auto v = context.value(value)) {
            // On failure the item keeps an empty text, so the box prints only its fill and frame.
            if (auto words = money_words_of(*v, options))
                item.text = std::move(*words);
            else
                context.note("大写金额的值 \"" + shown_value(v->to_text()) + "\" 不是数字,未打印");
        }
    }
    // Applied after the text is set; the look fields are copied onto the item, whatever the text.
    apply_look(item);
    // stretch decides whether the box grows to the text's measured height.
    return text_item_print(std::move(item), stretch, context.measurer());
}

const ObjectKind& money_kind() {
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(MoneyObject::kKind);
        k.label = "大写金额";
        k.make = [] { return std::make_unique<MoneyObject>(); };
        // The setup lambda gives a newly placed object the value "12345.67", so it shows words in
        // the designer at once.
        k.tools = {{"money", "大写金额", "Money", 60, 6,
                    [](TemplateObject& o) { o.as<MoneyObject>().value = "12345.67"; }}};
        k.properties = money_properties();
        k.schema = kSchema;
        // Built once on the first call, like line_kind; every MoneyObject's kind() returns this
        // same object.
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
