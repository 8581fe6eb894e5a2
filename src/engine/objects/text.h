#pragma once
// Text objects (memos): literal text with expressions in square brackets, a
// font, alignment, fill, frame, stretching to their text and conditional
// looks. A text whose font family contains "128" is Code 128 barcode-font
// text and prints as the bars of its symbol.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/object_kind.h"

namespace tarvex::engine {

//! The look of a text object, shared by the kinds set like one (money): the
//! same keys, read, written and drawn the same way.
struct TextLook {
    Font font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool word_wrap = true;
    //! Grows the object (and its band) to the height of its text; never shrinks.
    bool stretch = false;
    Color fill = kNoColor;
    Frame frame;

    bool same_look(const TextLook& o) const;
    void read_look(const FieldReader& in);
    void write_look(FieldWriter& out) const;
    //! Sets the item's font, alignment, wrapping, fill and frame.
    void apply_look(TextItem& item) const;
};

class TextObject final : public ObjectBodyOf<TextObject>, public TextLook {
public:
    static constexpr std::string_view kKind = "text";

    //! Literal text with expressions in square brackets: "姓名:[db_pat."姓名"]".
    std::string text;
    //! In order, the first whose expression holds sets colour, fill and bold
    //! for that print of the object.
    std::vector<TextCondition> conditions;

    bool operator==(const TextObject& o) const;

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& text_kind();

//! True for a font whose family makes a text barcode-font text.
bool barcode_font(const Font& font);

//! The print of a prepared text item, as a text object prints: drawn in the
//! box it is given, grown to its text when `stretch`, cut at a band that does
//! not stretch, divided between its lines at a page end (divide_text_item).
std::unique_ptr<ObjectPrint> text_item_print(TextItem item, bool stretch, TextMeasurer& measurer);

//! Divides a text item at `cut` (page coordinates) between its lines: the
//! part above (its box ending at the cut) and, when anything continues, the
//! rest below the cut (the text after the line break, at least as tall as
//! what was left of the box). A word of letters is not cut in two. Markup,
//! texts with paragraph alignments and texts already drawn between two of
//! their lines keep their whole text: the parts draw line ranges of it. A
//! plain rest is measured no further than `page` points (taller, it is
//! divided again on the next page).
std::pair<TextItem, std::optional<TextItem>> divide_text_item(TextItem item, double cut, TextMeasurer& measurer,
                                                             double page);

}  // namespace tarvex::engine
