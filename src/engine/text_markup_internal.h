#pragma once
// The markup of text items as pango reads it (text_markup.cpp), for the text
// layout. Internal to the engine.
#include <pango/pango.h>

#include <string>

namespace tarvex::engine::detail {

//! The text an item shows and the attributes of its markup (nullptr for
//! none; the caller releases them).
struct ParsedText {
    std::string text;
    PangoAttrList* attrs = nullptr;
    std::string error;  //!< why the markup does not parse; the text is then stripped of tags
};

//! `raw` made valid UTF-8, its markup parsed when `markup` is set.
ParsedText parse_text(const std::string& raw, bool markup);

//! Keeps sizes and the scales of <big>, "larger" and percentages within the
//! largest size, given the largest size a span or the item asks for.
void tame_attributes(PangoAttrList* attrs, double item_size);

}  // namespace tarvex::engine::detail
