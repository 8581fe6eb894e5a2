#pragma once
// Diagonal table-header cells: a box with one or two diagonals from one of
// its corners and up to three texts, each in its own triangle (项目 / 日期 /
// 结果: what the rows, the columns and the cells of the table hold).
#include <string>

#include "engine/objects/object_kind.h"

namespace tarvex::engine {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

class DiagonalLineObject final : public ObjectBodyOf<DiagonalLineObject> {
public:
    static constexpr std::string_view kKind = "diagonal_line";

    //! Where the diagonals start.
    Corner corner = Corner::TopLeft;
    //! 1: to the opposite corner; 2: to the middles of the two far sides.
    int diagonals = 1;
    //! Texts with expressions in square brackets, in the regions from the
    //! one along the corner's top or bottom side round to the one along its
    //! left or right side (text3 only with two diagonals).
    std::string text1, text2, text3;
    Font font;
    double line_width = 0.5;  //!< points, of the diagonals
    Color color = kBlack;     //!< of the diagonals
    Color fill = kNoColor;
    Frame frame = Frame{true, true, true, true, 0.5, kBlack};

    bool operator==(const DiagonalLineObject& o) const {
        return corner == o.corner && diagonals == o.diagonals && text1 == o.text1 && text2 == o.text2 &&
               text3 == o.text3 && font == o.font && line_width == o.line_width && color == o.color &&
               fill == o.fill && same_frame(frame, o.frame);
    }

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& diagonal_line_kind();

}  // namespace tarvex::engine
