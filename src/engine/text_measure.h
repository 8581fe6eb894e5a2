#pragma once
// How layout asks for the size of text. Layout holds no pango types; the
// pango implementation (text_layout.h) answers with the same line breaking
// that rendering uses, so a stretched band is exactly as tall as its text.
#include "engine/display_list.h"

namespace tarvex::engine {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    //! Height in points that `item.text` needs inside `item.box.w` (padding
    //! included), with the item's font and word-wrap setting.
    virtual double text_height(const TextItem& item) = 0;
    //! Width in points of the text on one line, padding included.
    virtual double text_width(const TextItem& item) = 0;
};

//! The process-wide measurer backed by pango (thread-compatible, cached).
TextMeasurer& default_text_measurer();

}  // namespace tarvex::engine
