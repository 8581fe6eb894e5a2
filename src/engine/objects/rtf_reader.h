#pragma once
// RTF texts as laboratory systems store rich comments ({\rtf1 ...}), read into
// paragraphs of pango markup. What is read: paragraphs and line breaks, tabs,
// bold, italic, underline, strike-out, font (from the font table), font size,
// colour (from the colour table), superscript and subscript, paragraph
// alignment, \uN characters and \'hh bytes in the document's code page (the
// font's charset, else \ansicpg, else the system code page). Everything else
// (pictures, objects, fields' instructions, style sheets, document info,
// ignorable destinations) is skipped without losing the text around it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/display_list.h"

namespace tarvex::engine {

struct RichParagraph {
    HAlign align = HAlign::Left;
    std::string markup;  //!< pango markup of the paragraph, no paragraph breaks inside
    bool operator==(const RichParagraph&) const = default;
};

//! True when the text is an RTF document: "{\rtf" after optional blanks.
bool looks_like_rtf(std::string_view text);

//! Reads an RTF document. `default_codepage` decodes \'hh bytes when the
//! document names no code page. Never throws; damaged input (unbalanced
//! braces, cut control words) gives what could be read.
std::vector<RichParagraph> read_rtf(std::string_view rtf, int default_codepage);

}  // namespace tarvex::engine
