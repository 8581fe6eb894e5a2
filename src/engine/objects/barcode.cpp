/*
 * Reads, writes and prints barcode objects, and registers the barcode kind with its property
 * descriptors, JSON schema, documentation and two designer tools. Printing evaluates the data
 * through the draw context and encodes it at once, so a BarcodePrint only holds a finished
 * BarcodeItem (or nothing) and gives it the box it is drawn in. In a report run, data that
 * evaluates to empty draws nothing. In the designer the written data is encoded when it has no
 * brackets and encodes; otherwise a sample is encoded.
 */
#include "engine/objects/barcode.h"

#include "engine/code128.h"
#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"
#include "engine/qr.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

// The document's words for each type, shared by read, write and the type property; read reports an
// unknown word as a "barcode type".
constexpr Word<BarcodeType> kTypes[] = {{BarcodeType::Code128, "code128"}, {BarcodeType::QR, "qr"}};

// What the designer draws for data that is not there before the report runs.
constexpr const char* kCode128Sample = "12345678";
// These samples are also the initial data the two designer tools set in barcode_kind.
constexpr const char* kQrSample = "QR";

class BarcodePrint final : public ObjectPrint {
public:
    // A nullopt item makes a print that adds nothing when drawn.
    explicit BarcodePrint(std::optional<BarcodeItem> item) : item_(std::move(item)) {}

    // The stored item is copied before its box is set, so item_ keeps its empty box and the print
    // can be drawn again.
    void draw(const Rect& box, std::vector<Item>& out) override {
        if (!item_) return;
        BarcodeItem b = *item_;
        b.box = box;
        out.push_back(std::move(b));
    }

private:
    std::optional<BarcodeItem> item_;  // its box set when drawn
};

// QR symbols get a quiet zone of 4 modules and carry no human text or font. Code 128 items carry
// human_text only when show_text is set, in the object's font. Both leave here with an empty box,
// which BarcodePrint::draw fills. In the designer, print catches an Error thrown from here.
BarcodeItem encode(const BarcodeObject& b, const std::string& data, const std::string& human_text) {
    if (b.type == BarcodeType::QR) return QrSymbol::encode(data, 4).to_item({}, b.color);
    BarcodeItem item = code128::to_item(code128::encode(data), {}, b.show_text ? human_text : std::string(), b.color);
    item.font = b.font;
    return item;
}

}  // namespace

const ObjectKind& BarcodeObject::kind() const { return barcode_kind(); }

void BarcodeObject::read(const FieldReader& in) {
    in.word("type", kTypes, type, "barcode type");
    in.text("data", data);
    in.flag("show_text", show_text);
    font = in.font("font", font);
    in.color("color", color);
}

void BarcodeObject::write(FieldWriter& out) const {
    out.word("type", word_of(kTypes, type));
    out.text("data", data);
    out.flag("show_text", show_text);
    out.font("font", font);
    out.color("color", color);
}

// The data is registered like the chart's texts with bracketed expressions (first flag true), not
// like its bare value expressions.
void BarcodeObject::expressions(std::vector<ExpressionUse>& out) const { out.push_back({data, true, false}); }

std::unique_ptr<ObjectPrint> BarcodeObject::print(const TemplateObject&, DrawContext& context) const {
    // In a report run the evaluated text is both the encoded data and the text under the bars.
    const std::string shown = context.text(data);
    if (!context.designing()) {
        if (shown.empty()) return std::make_unique<BarcodePrint>(std::nullopt);
        return std::make_unique<BarcodePrint>(encode(*this, shown, shown));
    }
    // The designer shows the bars of the data as written when it is a plain
    // text that encodes, else of a sample, so the object looks like what
    // it prints; the text under the bars is the data as written.
    const std::string sample = type == BarcodeType::QR ? kQrSample : kCode128Sample;
    // Text without '[' holds no expression, so it is encoded as written. Empty data falls back to
    // the sample.
    const bool literal = !data.empty() && data.find('[') == std::string::npos;
    try {
        return std::make_unique<BarcodePrint>(encode(*this, literal ? data : sample, data));
    } catch (const Error&) {
        // The written data did not encode, for example non-ASCII data for Code 128. The sample is
        // encoded instead, still with the written data as the text under the bars. An error from
        // the sample itself is not caught.
        return std::make_unique<BarcodePrint>(encode(*this, sample, data));
    }
}

namespace {

const char* const kSchema = R"json({
  "properties": {
    "type": {"enum": ["code128", "qr"]},
    "data": {"type": "string"},
    "show_text": {"type": "boolean"},
    "font": {"$ref": "#/$defs/font"},
    "color": {"$ref": "#/$defs/colour"}
  }
})json";

const char* const kDocumentation = R"md(### barcode

| key | type | default | meaning |
|---|---|---|---|
| `type` | `"code128"`, `"qr"` | `"code128"` | |
| `data` | text | `""` | like a text object's text, with expressions in brackets: `"[db_pat.\"条码号\"]"`; empty data draws nothing |
| `show_text` | true/false | `true` | Code 128: the data printed under the bars |
| `font` | font | 宋体 9 pt | of that text |
| `color` | colour | `0` | bars and dark modules |

Code 128 uses set B with runs of digits in set C; data outside printable
ASCII is an error. QR codes carry the data as UTF-8, error correction L, with
a quiet zone of 4 modules, drawn square in the box.
)md";

// The common properties come first, then the barcode's own, in panel order.
std::vector<ObjectProperty> barcode_properties() {
    using B = BarcodeObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(choice_property<B>("type", "条码类型", kTypes, {"Code 128", "QR 二维码"},
                                   [](auto& b) -> auto& { return b.type; }));
    p.push_back(text_property<B>("data", "数据/表达式", [](auto& b) -> auto& { return b.data; }));
    p.push_back(bool_property<B>("show_text", "显示文字", [](auto& b) -> auto& { return b.show_text; }));
    add_font_properties<B>(p, "font", [](auto& b) -> auto& { return b.font; });
    p.push_back(colour_property<B>("color", "条码颜色", false, [](auto& b) -> auto& { return b.color; }));
    // Hosts can set fill under the name "fillcolor", but it is kept out of the panel, and write
    // never saves it.
    auto fill = colour_property<B>("fill", "背景颜色", true, [](auto& b) -> auto& { return b.fill; });
    fill.host_name = "fillcolor";
    fill.in_panel = false;
    p.push_back(std::move(fill));
    return p;
}

}  // namespace

// The kind is built once, on the first call, as a function-local static. The "barcode" tool starts
// at 40 by 12 and the "qr" tool at 20 by 20, each with its type and sample data.
const ObjectKind& barcode_kind() {
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(BarcodeObject::kKind);
        k.label = "条码";
        k.make = [] { return std::make_unique<BarcodeObject>(); };
        k.tools = {{"barcode", "条码", "Barcode", 40, 12,
                    [](TemplateObject& o) {
                        auto& b = o.as<BarcodeObject>();
                        b.type = BarcodeType::Code128;
                        b.data = kCode128Sample;
                    }},
                   {"qr", "二维码", "QR", 20, 20, [](TemplateObject& o) {
                        auto& b = o.as<BarcodeObject>();
                        b.type = BarcodeType::QR;
                        b.data = kQrSample;
                    }}};
        k.properties = barcode_properties();
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
