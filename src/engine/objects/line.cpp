/*
 * The line object: it reads and writes its width and colour, lists its properties for the editor,
 * and prints as one LineItem drawn across its box. line_kind builds the kind's description once
 * (name, tool, properties, schema, documentation) and LineObject::kind returns it. The fill colour
 * is listed as a property but is neither read, written nor drawn.
 */
#include "engine/objects/line.h"

#include "engine/objects/field_io.h"
#include "engine/objects/properties.h"

namespace tarvex::engine {
namespace {

class LinePrint final : public ObjectPrint {
public:
    LinePrint(double width, Color color) : width_(width), color_(color) {}

    // The ends come straight from the box's corners, so a box with h 0 gives a horizontal line and
    // one with w 0 a vertical line.
    void draw(const Rect& box, std::vector<Item>& out) override {
        LineItem l;
        l.x1 = box.x;
        l.y1 = box.y;
        l.x2 = box.x + box.w;
        l.y2 = box.y + box.h;
        l.width = width_;
        l.color = color_;
        out.push_back(l);
    }

private:
    double width_;
    Color color_;
};

const char* const kSchema = R"json({
  "properties": {
    "line_width": {"$ref": "#/$defs/points"},
    "color": {"$ref": "#/$defs/colour"}
  }
})json";

const char* const kDocumentation = R"md(### line

| key | type | default | meaning |
|---|---|---|---|
| `line_width` | number (pt) | `0.5` | |
| `color` | colour | `0` | |

The line runs from (`x`, `y`) to (`x + w`, `y + h`): `h` 0 is horizontal, `w` 0 vertical.
)md";

std::vector<ObjectProperty> line_properties() {
    using L = LineObject;
    std::vector<ObjectProperty> p = common_object_properties();
    p.push_back(number_property<L>("line_width", "线宽 (磅)", 0, 1000, 0.1, [](auto& l) -> auto& { return l.line_width; }));
    p.push_back(colour_property<L>("color", "线条颜色", false, [](auto& l) -> auto& { return l.color; }));
    // Hosts set this as "fillcolor" and it stays out of the panel; read and write never touch it,
    // so it is not saved.
    auto fill = colour_property<L>("fill", "填充颜色", true, [](auto& l) -> auto& { return l.fill; });
    fill.host_name = "fillcolor";
    fill.in_panel = false;
    p.push_back(std::move(fill));
    return p;
}

}  // namespace

const ObjectKind& LineObject::kind() const { return line_kind(); }

void LineObject::read(const FieldReader& in) {
    in.points("line_width", line_width);
    in.color("color", color);
}

void LineObject::write(FieldWriter& out) const {
    out.number("line_width", line_width);
    out.color("color", color);
}

std::unique_ptr<ObjectPrint> LineObject::print(const TemplateObject&, DrawContext&) const {
    return std::make_unique<LinePrint>(line_width, color);
}

const ObjectKind& line_kind() {
    // Built on the first call only; a function-local static is initialised once, even with several
    // threads.
    static const ObjectKind kind = [] {
        ObjectKind k;
        k.name = std::string(LineObject::kKind);
        k.label = "线条";
        k.make = [] { return std::make_unique<LineObject>(); };
        k.tools = {{"line", "线条", "Line", 40, 0, nullptr}};
        k.properties = line_properties();
        // Zero, so a line may be placed with no width or no height.
        k.min_size = 0;
        k.schema = kSchema;
        k.documentation = kDocumentation;
        return k;
    }();
    return kind;
}

}  // namespace tarvex::engine
