#pragma once
// Check boxes: a square, ticked or crossed when a field's value or an
// expression's value counts as checked (or, with neither, by a fixed state).
#include <string>

#include "engine/objects/object_kind.h"

namespace tarvex::engine {

enum class CheckMark { Tick, Cross };

class CheckBoxObject final : public ObjectBodyOf<CheckBoxObject> {
public:
    static constexpr std::string_view kKind = "check_box";

    //! The state when neither `expr` nor `field` is given.
    bool checked = false;
    //! An expression (no brackets) whose value decides; wins over the field.
    std::string expr;
    //! A field of a report dataset whose stored value decides.
    std::string dataset;
    std::string field;
    CheckMark mark = CheckMark::Tick;
    //! Side of the square in mm; 0 (or more than the box holds): the
    //! shorter side of the box. Centred in the box.
    double size = 0;
    double frame_width = 0.5;  //!< points; 0: no outline
    Color frame_color = kBlack;
    Color mark_color = kBlack;
    Color fill = kNoColor;  //!< inside the square

    bool operator==(const CheckBoxObject& o) const {
        return checked == o.checked && expr == o.expr && dataset == o.dataset && field == o.field &&
               mark == o.mark && size == o.size && frame_width == o.frame_width && frame_color == o.frame_color &&
               mark_color == o.mark_color && fill == o.fill;
    }

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& check_box_kind();

}  // namespace tarvex::engine
