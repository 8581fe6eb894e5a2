#pragma once
// Lines from the box's top-left corner to its bottom-right corner.
#include "engine/objects/object_kind.h"

namespace tarvex::engine {

class LineObject final : public ObjectBodyOf<LineObject> {
public:
    static constexpr std::string_view kKind = "line";

    double line_width = 0.5;  //!< points
    Color color = kBlack;
    //! What hosts set as "fillcolor" (they colour a result's line_ objects
    //! that way); a line has no area, so it is neither drawn nor saved.
    Color fill = kNoColor;

    bool operator==(const LineObject& o) const {
        return line_width == o.line_width && color == o.color && fill == o.fill;
    }

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& line_kind();

}  // namespace tarvex::engine
