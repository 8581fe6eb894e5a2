#pragma once
// Angled labels: a text with expressions in square brackets turned by any
// angle (vertical column headings, slanted captions). The text keeps its
// lines (it breaks only at line breaks), turns about the centre of its own
// block and is made smaller where the turned block would not fit the box.
#include "engine/objects/object_kind.h"

namespace tarvex::engine {

class AngledLabelObject final : public ObjectBodyOf<AngledLabelObject> {
public:
    static constexpr std::string_view kKind = "angled_label";

    //! Literal text with expressions in square brackets, as a text object's.
    std::string text;
    Font font;
    //! Degrees, counter-clockwise on the page, -360 to 360.
    double angle = 90;
    //! Where the turned block sits in the box; the lines of a text of
    //! several lines are aligned within the block by `halign` too.
    HAlign halign = HAlign::Center;
    VAlign valign = VAlign::Center;
    Color fill = kNoColor;  //!< of the box, upright
    Frame frame;            //!< of the box, upright

    bool operator==(const AngledLabelObject& o) const {
        return text == o.text && font == o.font && angle == o.angle && halign == o.halign && valign == o.valign &&
               fill == o.fill && same_frame(frame, o.frame);
    }

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& angled_label_kind();

}  // namespace tarvex::engine
