// What a text item shows: its markup parsed, its sizes kept within bounds,
// or, for markup that does not parse, its text with the tags left out; and
// texts made valid for glib.
#include <glib.h>
#include <pango/pango.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/markup.h"
#include "engine/render_internal.h"
#include "engine/text_markup_internal.h"

namespace tarvex::engine {

namespace {

// Sizes beyond any template's (a template font is at most 1000 points): a
// hostile rich text asking for a million points would otherwise make a page
// image allocate a glyph of that size, or one line the height of a thousand
// pages.
constexpr int kLargestSize = 1000 * PANGO_SCALE;

int held(int v) { return std::clamp(v, -kLargestSize, kLargestSize); }

}  // namespace

void detail::tame_attributes(PangoAttrList* attrs, double item_size) {
    struct Scan {
        int largest;
    } scan{int(std::lround(std::clamp(item_size, 1.0, 1000.0) * PANGO_SCALE))};
    pango_attr_list_filter(
        attrs,
        [](PangoAttribute* a, gpointer data) -> gboolean {
            auto& largest = static_cast<Scan*>(data)->largest;
            switch (a->klass->type) {
            case PANGO_ATTR_SIZE:
            case PANGO_ATTR_ABSOLUTE_SIZE: {
                auto* size = reinterpret_cast<PangoAttrSize*>(a);
                size->size = std::clamp(size->size, 1, kLargestSize);
                largest = std::max(largest, size->size);
                break;
            }
            case PANGO_ATTR_FONT_DESC: {
                PangoFontDescription* desc = reinterpret_cast<PangoAttrFontDesc*>(a)->desc;
                const int size = std::clamp(pango_font_description_get_size(desc), 1, kLargestSize);
                if (pango_font_description_get_set_fields(desc) & PANGO_FONT_MASK_SIZE) {
                    if (pango_font_description_get_size_is_absolute(desc))
                        pango_font_description_set_absolute_size(desc, size);
                    else
                        pango_font_description_set_size(desc, size);
                    largest = std::max(largest, size);
                }
                break;
            }
            case PANGO_ATTR_RISE:
            case PANGO_ATTR_LETTER_SPACING:
            case PANGO_ATTR_BASELINE_SHIFT:
            case PANGO_ATTR_ABSOLUTE_LINE_HEIGHT: {
                auto* v = reinterpret_cast<PangoAttrInt*>(a);
                v->value = held(v->value);
                break;
            }
            case PANGO_ATTR_LINE_HEIGHT: {
                auto* v = reinterpret_cast<PangoAttrFloat*>(a);
                v->value = std::clamp(v->value, 0.0, 10.0);
                break;
            }
            default: break;
            }
            return FALSE;
        },
        &scan);
    const double most = double(kLargestSize) / scan.largest;
    pango_attr_list_filter(
        attrs,
        [](PangoAttribute* a, gpointer most) -> gboolean {
            if (a->klass->type == PANGO_ATTR_SCALE) {
                auto* v = reinterpret_cast<PangoAttrFloat*>(a);
                v->value = std::clamp(v->value, 1.0 / 64, std::max(1.0, *static_cast<double*>(most)));
            }
            return FALSE;
        },
        const_cast<double*>(&most));
}

namespace {

// Markup that does not parse, as text: whatever looks like a tag ('<' and a
// letter, '/', '!' or '?', up to the next '>') left out, the references
// pango knows decoded; everything else stays, so "<0.1" and "A & B" survive.
std::string strip_markup(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '<' && i + 1 < s.size() &&
            (g_ascii_isalpha(s[i + 1]) || s[i + 1] == '/' || s[i + 1] == '!' || s[i + 1] == '?')) {
            const std::size_t close = s.find('>', i);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        if (c == '&') {
            const std::size_t semi = s.find(';', i);
            if (semi != std::string::npos && semi - i <= 10) {
                const std::string name = s.substr(i + 1, semi - i - 1);
                static const std::pair<const char*, const char*> named[] = {
                    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
                std::string decoded;
                for (const auto& [n, v] : named)
                    if (name == n) decoded = v;
                if (decoded.empty() && name.size() > 1 && name[0] == '#') {
                    const bool hex = name[1] == 'x' || name[1] == 'X';
                    const std::string digits = name.substr(hex ? 2 : 1);
                    char* end = nullptr;
                    const unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
                    if (!digits.empty() && end && *end == 0 && cp > 0 && g_unichar_validate(gunichar(cp))) {
                        char buf[8];
                        decoded.assign(buf, std::size_t(g_unichar_to_utf8(gunichar(cp), buf)));
                    }
                }
                if (!decoded.empty()) {
                    out += decoded;
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

detail::ParsedText detail::parse_text(const std::string& raw, bool markup) {
    ParsedText out;
    const std::string text = detail::valid_utf8(raw);
    if (!markup) {
        out.text = text;
        return out;
    }
    char* plain = nullptr;
    GError* error = nullptr;
    if (pango_parse_markup(text.c_str(), int(text.size()), 0, &out.attrs, &plain, nullptr, &error)) {
        out.text = plain;
        g_free(plain);
        return out;
    }
    out.error = error ? error->message : "markup not understood";
    if (error) g_error_free(error);
    out.text = strip_markup(text);
    return out;
}

MarkupCheck check_markup(const std::string& markup) {
    detail::ParsedText parsed = detail::parse_text(markup, true);
    if (parsed.attrs) pango_attr_list_unref(parsed.attrs);
    return {parsed.error.empty(), std::move(parsed.text), std::move(parsed.error)};
}

std::string escape_markup(const std::string& plain) {
    const std::string text = detail::valid_utf8(plain);
    gchar* escaped = g_markup_escape_text(text.c_str(), gssize(text.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
}

// Text that is not UTF-8 draws with replacement marks instead of being
// dropped by pango with a warning.
std::string detail::valid_utf8(const std::string& text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

}  // namespace tarvex::engine
