// What the object kinds share, on top of the registry's list. Stateless: the
// window module compiles it in and reaches the list through its table.
#include "engine/objects/object_kind.h"

#include <cstdio>

#include "platform/error.h"

namespace tarvex::engine {
namespace {

// A kind name paired with the reason text that refused_object_kind answers for it.
struct RefusedKind {
    const char* name;
    const char* why;
};

// Kinds that templates made elsewhere carry but nothing here can print.
constexpr RefusedKind kRefused[] = {
    {"ole", "OLE objects (documents of other Windows programs) are not supported on this platform"},
};

}  // namespace

// A linear search of the registry's list in menu order; the first kind with the exact name wins.
const ObjectKind* find_object_kind(std::string_view name) {
    for (const ObjectKind* kind : object_kinds())
        if (kind->name == name) return kind;
    return nullptr;
}

std::optional<std::string> refused_object_kind(std::string_view name) {
    for (const auto& r : kRefused)
        if (name == r.name) return std::string(r.why);
    return std::nullopt;
}

TemplateObject make_object(std::string_view kind) {
    const ObjectKind* k = find_object_kind(kind);
    // An unknown name throws an error that names the kind, rather than returning null.
    if (!k) throw Error("unknown object kind \"" + std::string(kind) + "\"");
    return TemplateObject(k->make());
}

const ObjectProperty* find_object_property(const TemplateObject& object, std::string_view name) {
    // Searches the kind's whole list, common properties included. The pointer refers into the
    // kind's own list.
    for (const auto& p : object.kind().properties)
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

std::string number_text(double v) {
    char b[32];
    // %g keeps messages short: 0.5 prints as "0.5" and one million as "1e+06".
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

}  // namespace

void check_property_range(const std::string& name, double value, double min, double max) {
    // The test is written negated so that NaN, which fails every comparison, is refused too.
    if (!(value >= min && value <= max))
        throw Error("property " + name + ": " + number_text(value) + " is not from " + number_text(min) + " to " +
                    number_text(max));
}

void check_property_colour(const std::string& name, Color value) {
    // Any value wider than 24 bits is refused, except kNoColor.
    if (value > 0xFFFFFF && value != kNoColor)
        throw Error("property " + name + ": " + std::to_string(value) + " is not a colour");
}

bool same_frame(const Frame& a, const Frame& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.width == b.width &&
           a.color == b.color;
}

void draw_object(const TemplateObject& object, DrawContext& context, const Rect& box, std::vector<Item>& out) {
    // The print is made, drawn once into `out` and dropped.
    object.body().print(object, context)->draw(box, out);
}

bool is_picture_bytes(const data::Blob& b) {
    // Only the leading signature bytes are tested, so a cut-off file still passes here.
    if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return true;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return true;
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') return true;
    return false;
}

}  // namespace tarvex::engine
