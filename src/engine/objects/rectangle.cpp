/*
 * Defines the rectangle kind: its property list, schema, documentation and print object.
 * rectangle_kind builds the descriptor once, on its first call. print copies fill and frame into a
 * RectanglePrint, which adds one RectItem for each draw call, using whatever box it is given.
 */
#include "engine/objects/rectangle.h"

#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"

namespace tarvex::engine {
namespace {

class RectanglePrint final : public ObjectPrint {
public:
    RectanglePrint(Color fill, const Frame& frame) : fill_(fill), frame_(frame) {}
    // The box is the only input at draw time; fill and frame are the copies taken when print ran.
    void draw(const Rect& box, std::vector<Item>& out) override { out.push_back(RectItem{box, fill_, frame_}); }

private:
    Color fill_;
    Frame frame_;
};

const char* const kSchema = R"json({
  "properties": {
    "fill": {"$ref": "#/$defs/colour"},
    "frame": {"$ref": "#/$defs/frame"}
  }
})json";

const char* const kDocumentation = R"md(### rectangle

| key | type | default | meaning |
|---|---|---|---|
| `fill` | colour | `"none"` | |
| `frame` | frame | all four sides, 0.5 pt black | the outline |
)md";

std::vector<ObjectProperty> rectangle_properties() {
    using R = RectangleObject;
    std::vector<ObjectProperty> p = common_object_properties();
    auto fill = colour_property<R>("fill", "填充颜色", true, [](auto& r) -> auto& { return r.fill; });
    // Hosts address this property as fillcolor, while the template key stays fill.
    fill.host_name = "fillcolor";
    p.push_back(std::move(fill));
    add_frame_properties<R>(p, "frame", [](auto& r) -> auto& { return r.frame; });
    return p;
}

}  // namespace

const ObjectKind& RectangleObject::kind() const { return rectangle_kind(); }

void RectangleObject::read(const FieldReader& in) {
    in.color("fill", fill);
    // The frame is replaced only when its key is present, so a template without it keeps the
    // default outline: four sides, 0.5 wide, in black.
    if (in.find("frame")) frame = in.frame("frame");
}

void RectangleObject::write(FieldWriter& out) const {
    out.color("fill", fill);
    // The frame is always written, even when it equals the default.
    out.frame("frame", frame);
}

std::unique_ptr<ObjectPrint> RectangleObject::print(const TemplateObject&, DrawContext&) const {
    return std::make_unique<RectanglePrint>(fill, frame);
}

const ObjectKind& rectangle_kind() {
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(RectangleObject::kKind);
        k.label = "矩形";
        k.make = [] { return std::make_unique<RectangleObject>(); };
        k.tools = {{"rectangle", "矩形", "Rect", 30, 15, nullptr}};
        k.properties = rectangle_properties();
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
