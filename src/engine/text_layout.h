#pragma once
// Text of the display list laid out with pango. One pango context serves
// measuring and drawing: resolution 72 (one user unit is one point), no
// hinting and no rounded glyph positions, so a PDF page, a 96-dpi JPEG and
// layout's height measurement all break lines at the same places.
#include <string>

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

//! Draws a text box: fill, text (clipped to the box), frame. The cairo unit
//! must be one point; any further scale is taken from the current matrix.
void draw_text_item(cairo_t* cr, const TextItem& item);

//! The pango measurer behind default_text_measurer().
class PangoTextMeasurer final : public TextMeasurer {
public:
    double text_height(const TextItem& item) override;
    double text_width(const TextItem& item) override;
    std::size_t fitting_bytes(const TextItem& item, double height) override;
    double text_height_within(const TextItem& item, double limit) override;
};

//! Drops cached layouts (cached font descriptions and the font map stay).
void clear_text_layout_cache();

}  // namespace tarvex::engine
