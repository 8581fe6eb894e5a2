/*
 * Defines the picture kind of template object. It reads and writes its keys in the template
 * document, describes them to the designer, the schema and the format page, and turns an object
 * into a print. print asks the DrawContext for the image by source (embedded bytes, a dataset
 * field, or a path expression), sized to the object's box in points. It hands the image and the
 * drawing settings to PicturePrint, which copies them, so drawing needs neither the object nor the
 * context. In the designer a missing image draws as a grey labelled placeholder. picture_kind
 * builds the kind entry once and adds the picture's properties after the common ones.
 */
#include "engine/objects/picture.h"

#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"

namespace tarvex::engine {
namespace {

// read, write and the source choice property share this table, so a word changes for all of them
// in one place.
constexpr Word<PictureSource> kSources[] = {
    {PictureSource::Field, "field"}, {PictureSource::File, "file"}, {PictureSource::Embedded, "embedded"}};

class PicturePrint final : public ObjectPrint {
public:
    // Copies the settings at print time, so later edits to the object do not change a print
    // already made.
    PicturePrint(const PictureObject& p, std::shared_ptr<const ImageData> image, std::string placeholder)
        : keep_aspect_(p.keep_aspect), stretch_(p.stretch), fill_(p.fill), frame_(p.frame),
          image_(std::move(image)), placeholder_(std::move(placeholder)) {}

    void draw(const Rect& box, std::vector<Item>& out) override {
        // The placeholder is non-empty only in the designer, because print clears it otherwise. On
        // the printed page a missing picture draws only fill and frame.
        if (!image_ && !placeholder_.empty()) {
            // The picture comes with the data; show where it will go.
            TextItem t;
            t.box = box;
            t.text = placeholder_;
            t.halign = HAlign::Center;
            t.valign = VAlign::Center;
            t.fill = 0xF0F0F0;
            t.frame = frame_;
            // A picture without a frame still gets a thin grey border in the designer, so its box
            // can be seen.
            if (!t.frame.any()) t.frame = {true, true, true, true, 0.5, 0xA0A0A0};
            t.font.color = 0x808080;
            out.push_back(std::move(t));
            return;
        }
        // The fill goes first so that the image lies over it.
        if (fill_ != kNoColor) out.push_back(RectItem{box, fill_, {}});
        if (image_) {
            ImageItem im;
            im.box = box;
            im.image = image_;
            im.keep_aspect = keep_aspect_;
            im.stretch = stretch_;
            // With an image, the frame travels on the image item instead of a separate rectangle.
            im.frame = frame_;
            out.push_back(std::move(im));
        } else if (frame_.any()) {
            out.push_back(RectItem{box, kNoColor, frame_});
        }
    }

private:
    bool keep_aspect_, stretch_;
    Color fill_;
    Frame frame_;
    std::shared_ptr<const ImageData> image_;
    std::string placeholder_;
};

}  // namespace

bool PictureObject::operator==(const PictureObject& o) const {
    // Frames are compared with same_frame because Frame has no operator==.
    return source == o.source && dataset == o.dataset && field == o.field && expression == o.expression &&
           bytes == o.bytes && keep_aspect == o.keep_aspect && stretch == o.stretch && fill == o.fill &&
           same_frame(frame, o.frame);
}

const ObjectKind& PictureObject::kind() const { return picture_kind(); }

void PictureObject::read(const FieldReader& in) {
    // Keys that are absent keep the defaults. The checks for a source's own keys come after every
    // key is read, so their order in the document does not matter.
    in.word("source", kSources, source, "picture source");
    in.text("dataset", dataset);
    in.text("field", field);
    in.text("expression", expression);
    in.blob("bytes", bytes);
    in.flag("keep_aspect", keep_aspect);
    in.flag("stretch", stretch);
    in.color("fill", fill);
    frame = in.frame("frame");
    // An embedded picture needs no key, and empty bytes are accepted.
    if (source == PictureSource::Field && (dataset.empty() || field.empty()))
        in.fail("a field picture needs \"dataset\" and \"field\"");
    if (source == PictureSource::File && expression.empty()) in.fail("a file picture needs \"expression\"");
}

void PictureObject::write(FieldWriter& out) const {
    // Writes only the keys of the current source, so the other sources' fields are left out of the
    // document.
    out.word("source", word_of(kSources, source));
    if (source == PictureSource::Field) {
        out.text("dataset", dataset);
        out.text("field", field);
    } else if (source == PictureSource::File) {
        out.text("expression", expression);
    } else {
        out.blob("bytes", bytes);
    }
    out.flag("keep_aspect", keep_aspect);
    out.flag("stretch", stretch);
    out.color("fill", fill);
    out.frame("frame", frame);
}

void PictureObject::expressions(std::vector<ExpressionUse>& out) const {
    // Only a file picture holds an expression, and it is a bare one without brackets.
    if (source == PictureSource::File) out.push_back({expression, false, false});
}

std::unique_ptr<ObjectPrint> PictureObject::print(const TemplateObject& object, DrawContext& context) const {
    std::shared_ptr<const ImageData> image;
    std::string placeholder;
    // The box is held in mm and converted to points. The stretch setting goes along so the context
    // can decode the picture at the size it is drawn.
    const PictureUse use{object.w * kPointsPerMm, object.h * kPointsPerMm, stretch};
    switch (source) {
        case PictureSource::Embedded:
            // `this` keys the embedded picture for the whole report, so it is decoded once however
            // many pages it prints on.
            image = context.embedded_picture(this, bytes, "embedded:" + object.name, use);
            placeholder = "[图片]";
            break;
        case PictureSource::Field:
            image = context.field_picture(dataset, field, use);
            placeholder = "[图片 " + dataset + "." + field + "]";
            break;
        case PictureSource::File:
            image = context.file_picture(expression, use);
            placeholder = "[图片 " + expression + "]";
            break;
    }
    // The placeholder is kept only when designing, and PicturePrint relies on that to tell the two
    // apart.
    if (!context.designing()) placeholder.clear();
    return std::make_unique<PicturePrint>(*this, std::move(image), std::move(placeholder));
}

namespace {

// Mirrors read's checks: a field source needs a non-empty dataset and field, and a file source
// needs a non-empty expression. The bytes pattern admits base64 characters, whitespace, and at
// most two '=' at the end.
const char* const kSchema = R"json({
  "properties": {
    "source": {"enum": ["field", "file", "embedded"]},
    "dataset": {"type": "string"},
    "field": {"type": "string"},
    "expression": {"type": "string"},
    "bytes": {"type": "string", "contentEncoding": "base64", "pattern": "^[A-Za-z0-9+/\\s]*=?=?\\s*$"},
    "keep_aspect": {"type": "boolean"},
    "stretch": {"type": "boolean"},
    "fill": {"$ref": "#/$defs/colour"},
    "frame": {"$ref": "#/$defs/frame"}
  },
  "allOf": [
    {
      "if": {"properties": {"source": {"const": "field"}}, "required": ["source"]},
      "then": {"required": ["dataset", "field"],
               "properties": {"dataset": {"minLength": 1}, "field": {"minLength": 1}}}
    },
    {
      "if": {"properties": {"source": {"const": "file"}}, "required": ["source"]},
      "then": {"required": ["expression"], "properties": {"expression": {"minLength": 1}}}
    }
  ]
})json";

const char* const kDocumentation = R"md(### picture

| key | type | default | meaning |
|---|---|---|---|
| `source` | `"field"`, `"file"`, `"embedded"` | `"embedded"` | where the picture comes from |
| `dataset`, `field` | text, *required for* `field` | | a blob field of a report dataset, on its current row (e.g. `sign_testman` / `签名`) |
| `expression` | text (expression), *required for* `file` | | the path of a picture file, e.g. the report variable `图片_1` or `'c:\orvanepic\1_胸片.jpg'`; Windows paths are mapped like every path of the library. A file in the lab report's picture folder shows the picture the report itself wrote there, and nothing when the report wrote no such file |
| `bytes` | text (base64) | `""` | the picture file's bytes, for `embedded` |
| `keep_aspect` | true/false | `true` | keep the picture's proportions inside the box |
| `stretch` | true/false | `true` | scale the picture to the box; `false` draws it at 96 dpi from the top-left |
| `fill` | colour | `"none"` | background |
| `frame` | frame | no sides | |

PNG, JPEG and BMP pictures are drawn. An empty field, a missing file or bytes
that are no such picture draw nothing (the frame stays); a report job names
each picture left out for its bytes in the print log. A picture of more than
4 million pixels stretched into a box of half its size or less is read at
about the size it is drawn (300 dpi), and none at more than 16 million
pixels.
)md";

// The order of push_back calls is the order of the designer's panel, with the common properties
// first.
std::vector<ObjectProperty> picture_properties() {
    using P = PictureObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(choice_property<P>("source", "图片来源", kSources, {"数据字段", "文件(表达式)", "内嵌图片"},
                                   [](auto& o) -> auto& { return o.source; }));
    p.push_back(text_property<P>("dataset", "数据集", [](auto& o) -> auto& { return o.dataset; }));
    p.push_back(text_property<P>("field", "字段", [](auto& o) -> auto& { return o.field; }));
    p.push_back(text_property<P>("expression", "路径表达式", [](auto& o) -> auto& { return o.expression; },
                                 PropertyType::Expression));
    auto bytes = member_property<P, data::Blob>("bytes", "内嵌图片", PropertyType::Picture,
                                                [](auto& o) -> auto& { return o.bytes; });
    // Loading a picture into the object means showing it.
    bytes.set = [](TemplateObject& o, const PropertyValue& v) {
        auto& picture = o.as<P>();
        picture.bytes = property_as<data::Blob>(v, "bytes");
        picture.source = PictureSource::Embedded;
    };
    p.push_back(std::move(bytes));
    p.push_back(bool_property<P>("keep_aspect", "保持比例", [](auto& o) -> auto& { return o.keep_aspect; }));
    p.push_back(bool_property<P>("stretch", "缩放到框", [](auto& o) -> auto& { return o.stretch; }));
    auto fill = colour_property<P>("fill", "背景颜色", true, [](auto& o) -> auto& { return o.fill; });
    // Lets Report::set_object_property reach the fill by the name "fillcolor".
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    add_frame_properties<P>(p, "frame", [](auto& o) -> auto& { return o.frame; });
    return p;
}

}  // namespace

const ObjectKind& picture_kind() {
    // A function-local static, so the entry is built once, on the first call. Every call then
    // returns the same object.
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(PictureObject::kKind);
        k.label = "图片";
        k.make = [] { return std::make_unique<PictureObject>(); };
        // A single add-menu tool: new pictures are 20 by 20 mm, named Picture1, Picture2 and so
        // on, and get no setup beyond the defaults.
        k.tools = {{"picture", "图片", "Picture", 20, 20, nullptr}};
        k.properties = picture_properties();
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
