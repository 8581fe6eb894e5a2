#pragma once
// Text of the display list laid out with pango. One pango context serves
// measuring and drawing: resolution 72 (one user unit is one point), no
// hinting and no rounded glyph positions, so a PDF page, a 96-dpi JPEG and
// layout's height measurement all break lines at the same places.
#include <string>
#include <vector>

#include "engine/display_list.h"
#include "engine/text_measure.h"

typedef struct _cairo cairo_t;

namespace tarvex::engine {

//! Makes the Windows font names that templates use (宋体, SimSun, 黑体,
//! SimHei, 楷体, KaiTi, 仿宋, Arial, Tahoma, Times New Roman, Courier New,
//! "MS Sans Serif", ...) find installed fonts. Runs once per process; every
//! function below calls it, so callers need not.
void ensure_font_aliases();

//! The family name fontconfig picks for a template font name (for tests and
//! the designer's font list), e.g. "WenQuanYi Zen Hei" for "宋体".
std::string resolved_font_family(const std::string& template_family);

//! Draws a text box: fill, text (clipped to the box), frame, all of it
//! turned by the item's angle about the box centre. The cairo unit must be
//! one point; any further scale is taken from the current matrix.
//!
//! Markup (TextItem::markup) is pango's markup, parsed by pango and laid out
//! by pango. What rich texts use and the outputs are tested with:
//!   <b> <i> <u> <s> <sup> <sub> <big> <small> <tt>, and
//!   <span font_family="宋体" size="12pt" foreground="#C00000"
//!         background="#FFFF00" weight="bold" style="italic"
//!         underline="single" strikethrough="true" rise="3pt">;
//!   &amp; &lt; &gt; &quot; &apos; and &#NNNN; for the characters they name.
//! Font families go through the same aliases as the item's font (宋体, Arial,
//! ...); sizes take "pt" or pango units (1/1024 pt); colours "#RRGGBB" or
//! names. Sizes, rises, spacings and line heights are held to 1000 points.
//! Paragraphs are separated by '\n' (or "\r\n", '\r', U+2029) and aligned
//! by TextItem::paragraph_halign; markup has no paragraph tags. Markup that
//! does not parse is drawn as check_markup(text).plain (markup.h).
void draw_text_item(cairo_t* cr, const TextItem& item);

//! The text an item shows: its markup removed, and of a text divided
//! between pages only the lines it draws. What CSV and XLSX take.
std::string shown_text(const TextItem& item);

//! The pango measurer behind default_text_measurer(). Markup, paragraph
//! alignment and line ranges are measured as they are drawn.
class PangoTextMeasurer final : public TextMeasurer {
public:
    double text_height(const TextItem& item) override;
    double text_width(const TextItem& item) override;
    std::size_t fitting_bytes(const TextItem& item, double height) override;
    double text_height_within(const TextItem& item, double limit) override;
    std::vector<double> line_bounds(const TextItem& item) override;
    int lines_fitting(const TextItem& item, double height) override;
};

//! Drops cached layouts (cached font descriptions and the font map stay).
void clear_text_layout_cache();
//! Frees the font map, its fonts and every cached layout (the library's
//! unload; see release_process_caches).
void release_text_engine() noexcept;

}  // namespace tarvex::engine
