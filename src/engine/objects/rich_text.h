#pragma once
// Rich texts: formatted text (bold, italic, underline, strike-out, fonts,
// sizes, colours, superscript and subscript, aligned paragraphs) written as
// pango markup in the template, or taken from an expression whose value is
// such markup or an RTF document ({\rtf1 ...}, as laboratory systems store
// rich comments). Stretches and breaks across pages between lines, as text
// objects do.
#include <string>
#include <vector>

#include "engine/objects/object_kind.h"

namespace tarvex::engine {

class RichTextObject final : public ObjectBodyOf<RichTextObject> {
public:
    static constexpr std::string_view kKind = "rich_text";

    //! Markup with expressions in square brackets, whose values are shown as
    //! plain text (escaped); <p align="..."> elements align paragraphs.
    std::string text;
    //! An expression without brackets whose value is the rich text (markup,
    //! or RTF); when not blank it is shown instead of `text`.
    std::string value;
    //! Decodes \'hh bytes of an RTF value that names no code page; 0: the
    //! library's code page.
    int codepage = 0;
    Font font;  //!< of the whole text; spans change it where they say
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool stretch = false;
    Color fill = kNoColor;
    Frame frame;

    bool operator==(const RichTextObject& o) const;

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& rich_text_kind();

//! Markup with paragraph elements (<p align="center">...</p>) as a
//! TextItem takes it: the markup without them, its paragraphs separated by
//! line breaks, and the alignment of each paragraph up to the last that a
//! <p> aligns (the others `halign`; empty when no <p> aligns one). Throws
//! Error for a <p> that cannot be read.
struct ParagraphMarkup {
    std::string markup;
    std::vector<HAlign> aligns;
};
ParagraphMarkup paragraph_markup(const std::string& markup, HAlign halign);

}  // namespace tarvex::engine
