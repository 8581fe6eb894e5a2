#pragma once
// Markup of rich texts (TextItem::markup): what a rich-text object checks
// before it shows a text, and how it puts plain values into markup. No
// pango types; text_layout.h says what the markup may hold.
#include <string>

namespace tarvex::engine {

struct MarkupCheck {
    bool valid = true;
    //! The text without its markup. For markup that does not parse, the text
    //! with whatever looks like a tag removed and the character references
    //! it can read decoded: what the outputs show in its place.
    std::string plain;
    std::string error;  //!< why it does not parse (empty when valid)
};

//! Parses `markup` as the outputs do.
MarkupCheck check_markup(const std::string& markup);

//! `plain` as markup that shows exactly it (& < > ' " escaped).
std::string escape_markup(const std::string& plain);

}  // namespace tarvex::engine
