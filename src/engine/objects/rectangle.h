/*
 * Declares the rectangle body: no fill by default (kNoColor) and a frame with all four sides on,
 * 0.5 wide, in black. Equality compares fill directly and compares frames through same_frame.
 */
#pragma once
// Rectangles: a fill and an outline drawn by their frame.
#include "engine/objects/object_kind.h"

namespace tarvex::engine {

class RectangleObject final : public ObjectBodyOf<RectangleObject> {
public:
    static constexpr std::string_view kKind = "rectangle";

    Color fill = kNoColor;
    Frame frame{true, true, true, true, 0.5, kBlack};  //!< the outline

    bool operator==(const RectangleObject& o) const { return fill == o.fill && same_frame(frame, o.frame); }

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& rectangle_kind();

}  // namespace tarvex::engine
