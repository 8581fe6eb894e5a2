#pragma once
// How layout asks for the size of text. Layout holds no pango types; the
// pango implementation (text_layout.h) answers with the same line breaking
// that rendering uses, so a stretched band is exactly as tall as its text.
#include <cstddef>
#include <vector>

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
    //! Bytes of the longest start of `item.text` that fits `height` (padding
    //! included) in its box, for a plain text drawn whole (markup and line
    //! ranges are divided by lines: lines_fitting). The default tries starts
    //! that end at a character, each measured with text_height; a measurer
    //! that knows where its lines break answers with whole lines, in time
    //! proportional to what fits.
    virtual std::size_t fitting_bytes(const TextItem& item, double height);
    //! text_height when that is at most `limit`; else any height above
    //! `limit`, so that a measurer may stop once the text has passed it. The
    //! default measures the whole text.
    virtual double text_height_within(const TextItem& item, double limit);
    //! Where the lines the item draws (its lines [first_line, end_line) of
    //! its text laid out in `item.box.w`, as text_height breaks them) lie:
    //! the top of each line and then the bottom of the last, in points from
    //! the top of the first (n lines give n + 1 values, the first 0; the last
    //! is text_height less the padding). An empty text has one line.
    virtual std::vector<double> line_bounds(const TextItem& item) = 0;

    //! How many of the lines the item draws fit, whole, in `height` points
    //! with the item's padding: 0 when not even the first does. A text that
    //! is divided between pages keeps lines [first_line, first_line + n) in
    //! the upper part and starts the lower part's first_line there. The
    //! default counts line_bounds; a measurer may stop at the first line
    //! that does not fit.
    virtual int lines_fitting(const TextItem& item, double height);
};

//! The process-wide measurer backed by pango (thread-compatible, cached).
TextMeasurer& default_text_measurer();

}  // namespace tarvex::engine
