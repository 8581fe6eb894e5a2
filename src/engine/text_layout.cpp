#include "engine/text_layout.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include "engine/markup.h"
#include "engine/process_object_internal.h"
#include "engine/render_internal.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

// Windows font names in templates and the installed fonts that stand in for
// them. The CJK families come first for Chinese names; Latin names keep a
// metric-compatible Latin font first and a CJK font after it, so Chinese text
// in an "Arial" box still finds its glyphs.
constexpr const char* kAliasRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>宋体</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>SimSun</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>新宋体</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>NSimSun</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>仿宋</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>仿宋_GB2312</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>FangSong</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>楷体</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>楷体_GB2312</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>KaiTi</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>黑体</family><prefer><family>WenQuanYi Micro Hei</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>SimHei</family><prefer><family>WenQuanYi Micro Hei</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>微软雅黑</family><prefer><family>WenQuanYi Micro Hei</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Microsoft YaHei</family><prefer><family>WenQuanYi Micro Hei</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Arial</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Tahoma</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Verdana</family><prefer><family>DejaVu Sans</family><family>Liberation Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>MS Sans Serif</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Microsoft Sans Serif</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Times New Roman</family><prefer><family>Liberation Serif</family><family>DejaVu Serif</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Courier New</family><prefer><family>Liberation Mono</family><family>DejaVu Sans Mono</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><default><family>WenQuanYi Zen Hei</family></default></alias>
  <alias binding="same"><family>serif</family><default><family>WenQuanYi Zen Hei</family></default></alias>
</fontconfig>
)";

constexpr std::size_t kLayoutCacheSize = 1024;

struct FontKey {
    std::string family;
    int size_milli;
    bool bold, italic;
    bool operator==(const FontKey&) const = default;
};
struct FontKeyHash {
    std::size_t operator()(const FontKey& k) const {
        return std::hash<std::string>()(k.family) ^ (std::size_t(k.size_milli) << 2) ^
               (k.bold ? 1u : 0u) ^ (k.italic ? 2u : 0u);
    }
};

// One paragraph layout of a text whose paragraphs are aligned differently
// (else the whole text is one block), stacked under the blocks before it.
struct Block {
    PangoLayout* layout;
    double top;         // points from the top of the text
    double width;       // logical width
    HAlign halign;
};

// A line of the laid-out text, in points from the top of the text.
struct Line {
    int block, index;      // which block, which line in it
    double top, bottom, baseline;
    double x;              // left edge within the block's layout
    std::size_t start, end;  // bytes of the shown text
};

struct CachedLayout {
    std::vector<Block> blocks;
    std::vector<Line> lines;
    std::string shown;     // the text without markup
    double width, height;  // logical extents in points
    std::list<std::string>::iterator lru;
};

// Sizes beyond any template's (a template font is at most 1000 points): a
// hostile rich text asking for a million points would otherwise make a page
// image allocate a glyph of that size, or one line the height of a thousand
// pages.
constexpr int kLargestSize = 1000 * PANGO_SCALE;

int held(int v) { return std::clamp(v, -kLargestSize, kLargestSize); }

// Keeps sizes and the scales of <big>, "larger" and percentages within the
// largest size, given the largest size a span or the item asks for.
void tame_attributes(PangoAttrList* attrs, double item_size) {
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

std::string valid_utf8(const std::string& text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
    // Text that is not UTF-8 draws with replacement marks instead of being
    // dropped by pango with a warning.
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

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

// The text an item shows and the attributes of its markup (nullptr for none).
struct ParsedText {
    std::string text;
    PangoAttrList* attrs = nullptr;
    std::string error;
};

ParsedText parse_text(const std::string& raw, bool markup) {
    ParsedText out;
    const std::string text = valid_utf8(raw);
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

// Paragraph k's alignment.
HAlign paragraph_halign(const TextItem& item, std::size_t k) {
    return k < item.paragraph_halign.size() ? item.paragraph_halign[k] : item.halign;
}

void set_alignment(PangoLayout* layout, HAlign halign) {
    switch (halign) {
    case HAlign::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    case HAlign::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case HAlign::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case HAlign::Justify:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout, TRUE);
        break;
    }
}

// One font map and context per process. Pango objects are not thread-safe,
// so every use goes through the mutex.
class TextEngine {
public:
    static TextEngine& instance();

    TextEngine() {
        try {
            init();
        } catch (...) {
            free_all();
            throw;
        }
    }
    ~TextEngine() { free_all(); }
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    std::mutex mutex;

    FcConfig* config() const { return config_; }
    FcConfig* aliases() const { return aliases_; }

    // The layout of `item`'s text in its box (an empty text has one line).
    const CachedLayout* layout(const TextItem& item, bool wrap_to_box) {
        const double inner_w = item.box.w - 2 * item.padding;
        const bool wrap = wrap_to_box && item.word_wrap;
        const int width = wrap ? std::max(1, int(std::lround(inner_w * PANGO_SCALE))) : -1;
        std::string key;
        key.reserve(item.text.size() + item.font.family.size() + 40);
        key.append(item.text).push_back('\0');
        key.append(item.font.family).push_back('\0');
        key.append(std::to_string(std::lround(item.font.size * 1000))).push_back('\0');
        key.push_back(char('0' + (item.font.bold ? 1 : 0) + (item.font.italic ? 2 : 0) +
                           (item.font.underline ? 4 : 0) + (item.font.strikeout ? 8 : 0)));
        key.push_back(char('0' + int(item.halign)));
        key.append(std::to_string(width));
        if (item.markup) key.append("\0m", 2);
        if (!item.paragraph_halign.empty()) {
            key.append("\0p", 2);
            for (HAlign a : item.paragraph_halign) key.push_back(char('0' + int(a)));
        }

        auto it = layouts_.find(key);
        if (it != layouts_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second.lru);
            return &it->second;
        }
        CachedLayout entry = make(item, wrap, width);
        if (layouts_.size() >= kLayoutCacheSize) evict_oldest();
        lru_.push_front(key);
        entry.lru = lru_.begin();
        return &layouts_.emplace(std::move(key), std::move(entry)).first->second;
    }
    void clear_layouts() {
        for (auto& [key, entry] : layouts_) release(entry);
        layouts_.clear();
        lru_.clear();
    }

private:
    void init() {
        fontmap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (!fontmap_) throw Error("no FreeType font map for pango");
        // The alias rules form a configuration of their own that holds
        // nothing else (no font list, no system files: it costs nothing to
        // load). The font map applies them to each pattern after the
        // process's fontconfig configuration has applied the system rules,
        // the order they had when both lived in one configuration. That
        // configuration is loaded once per process (by pango's first font
        // map, or already by the host's toolkit), shared and never changed
        // here: a GTK host's own font setup stays as it is.
        aliases_ = FcConfigCreate();
        if (!aliases_ || !FcConfigParseAndLoadFromMemory(aliases_, reinterpret_cast<const FcChar8*>(kAliasRules),
                                                         FcTrue))
            throw Error("font alias rules were not accepted by fontconfig");
        pango_fc_font_map_set_default_substitute(PANGO_FC_FONT_MAP(fontmap_), apply_aliases, aliases_, nullptr);
        // Waits for the font map's own load of the process configuration, so
        // that it is loaded once, then keeps that very configuration for the
        // font map and for resolved_font_family: a rescan that a host asks
        // for makes a new one and never changes fonts in the middle of a job.
        pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(fontmap_));
        config_ = FcConfigReference(nullptr);
        if (!config_) throw Error("fontconfig could not be initialised");
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontmap_), config_);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontmap_), 72.0);
        context_ = pango_font_map_create_context(fontmap_);
        pango_cairo_context_set_resolution(context_, 72.0);
        pango_context_set_round_glyph_positions(context_, FALSE);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        PangoLanguage* zh = pango_language_from_string("zh-cn");
        pango_context_set_language(context_, zh);
    }

    // Paragraphs of one alignment share a block; the text is one block
    // unless its paragraphs are aligned differently.
    CachedLayout make(const TextItem& item, bool wrap, int width) {
        ParsedText parsed = parse_text(item.text, item.markup);
        if (parsed.attrs) tame_attributes(parsed.attrs, item.font.size);
        CachedLayout entry;
        entry.shown = std::move(parsed.text);
        const std::string& text = entry.shown;
        struct Range {
            std::size_t start, end;
            HAlign halign;
        };
        std::vector<Range> ranges;
        if (item.paragraph_halign.empty()) {
            ranges.push_back({0, text.size(), item.halign});
        } else {
            std::size_t at = 0, k = 0;
            for (;;) {
                int delimiter = 0, next = 0;
                pango_find_paragraph_boundary(text.c_str() + at, int(text.size() - at), &delimiter, &next);
                const HAlign a = paragraph_halign(item, k++);
                if (!ranges.empty() && ranges.back().halign == a) ranges.back().end = at + delimiter;
                else ranges.push_back({at, at + delimiter, a});
                if (at + std::size_t(delimiter) >= text.size()) break;
                at += std::size_t(next);
            }
        }
        double top = 0, widest = 0;
        for (const Range& r : ranges) {
            PangoLayout* layout = pango_layout_new(context_);
            pango_layout_set_font_description(layout, font(item.font));
            pango_layout_set_text(layout, text.c_str() + r.start, int(r.end - r.start));
            if (wrap) {
                pango_layout_set_width(layout, width);
                pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            }
            set_alignment(layout, r.halign);
            PangoAttrList* attrs = nullptr;
            if (parsed.attrs && ranges.size() == 1) {
                attrs = pango_attr_list_ref(parsed.attrs);
            } else if (parsed.attrs) {
                attrs = pango_attr_list_copy(parsed.attrs);
                pango_attr_list_update(attrs, int(r.end), int(text.size() - r.end), 0);
                pango_attr_list_update(attrs, 0, int(r.start), 0);
            }
            if (item.font.underline || item.font.strikeout) {
                // Under the spans' own, which may turn them off.
                if (!attrs) attrs = pango_attr_list_new();
                if (item.font.underline)
                    pango_attr_list_insert_before(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
                if (item.font.strikeout) pango_attr_list_insert_before(attrs, pango_attr_strikethrough_new(TRUE));
            }
            if (attrs) {
                pango_layout_set_attributes(layout, attrs);
                pango_attr_list_unref(attrs);
            }
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            const int block = int(entry.blocks.size());
            entry.blocks.push_back({layout, top, double(logical.width) / PANGO_SCALE, r.halign});
            PangoLayoutIter* iter = pango_layout_get_iter(layout);
            int index = 0;
            do {
                int y0 = 0, y1 = 0;
                pango_layout_iter_get_line_yrange(iter, &y0, &y1);
                PangoRectangle line_logical;
                pango_layout_iter_get_line_extents(iter, nullptr, &line_logical);
                const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
                const std::size_t from = r.start + std::size_t(line->start_index);
                entry.lines.push_back({block, index++, top + double(y0) / PANGO_SCALE,
                                       top + double(y1) / PANGO_SCALE,
                                       top + double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE,
                                       double(line_logical.x) / PANGO_SCALE, from,
                                       from + std::size_t(line->length)});
            } while (pango_layout_iter_next_line(iter));
            pango_layout_iter_free(iter);
            top += double(logical.height) / PANGO_SCALE;
            widest = std::max(widest, double(logical.width) / PANGO_SCALE);
        }
        if (parsed.attrs) pango_attr_list_unref(parsed.attrs);
        entry.width = widest;
        entry.height = top;
        return entry;
    }

    void free_all() noexcept {
        clear_layouts();
        for (auto& [key, desc] : fonts_) pango_font_description_free(desc);
        fonts_.clear();
        if (context_) g_object_unref(context_);
        if (fontmap_) g_object_unref(fontmap_);
        if (config_) FcConfigDestroy(config_);
        if (aliases_) FcConfigDestroy(aliases_);
        context_ = nullptr;
        fontmap_ = nullptr;
        config_ = nullptr;
        aliases_ = nullptr;
    }

    PangoFontDescription* font(const Font& f) {
        FontKey key{f.family, int(std::lround(f.size * 1000)), f.bold, f.italic};
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, f.family.empty() ? "宋体" : f.family.c_str());
        const double size = f.size > 0 ? f.size : 9.0;
        pango_font_description_set_size(desc, int(std::lround(size * PANGO_SCALE)));
        pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        fonts_.emplace(key, desc);
        return desc;
    }

    static void release(CachedLayout& entry) {
        for (Block& b : entry.blocks) g_object_unref(b.layout);
        entry.blocks.clear();
    }

    void evict_oldest() {
        auto it = layouts_.find(lru_.back());
        release(it->second);
        layouts_.erase(it);
        lru_.pop_back();
    }

    static void apply_aliases(FcPattern* pattern, gpointer aliases) {
        FcConfigSubstitute(static_cast<FcConfig*>(aliases), pattern, FcMatchPattern);
    }

    FcConfig* config_ = nullptr;
    FcConfig* aliases_ = nullptr;
    PangoFontMap* fontmap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::unordered_map<FontKey, PangoFontDescription*, FontKeyHash> fonts_;
    std::unordered_map<std::string, CachedLayout> layouts_;
    std::list<std::string> lru_;
};

detail::ProcessObject<TextEngine> text_engine;

TextEngine& TextEngine::instance() { return text_engine.get(); }

}  // namespace

void release_text_engine() noexcept { text_engine.release(); }

void ensure_font_aliases() { TextEngine::instance(); }

std::string resolved_font_family(const std::string& template_family) {
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(template_family.c_str()));
    FcConfigSubstitute(engine.config(), pattern, FcMatchPattern);
    FcConfigSubstitute(engine.aliases(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(engine.config(), pattern, &result);
    std::string family;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = reinterpret_cast<const char*>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

namespace {

// The lines [first, end) an item draws of its laid-out text.
std::pair<std::size_t, std::size_t> drawn_lines(const TextItem& item, const CachedLayout& l) {
    const std::size_t n = l.lines.size();
    const std::size_t first = std::min(n, std::size_t(std::max(0, item.first_line)));
    const std::size_t end = item.end_line < 0 ? n : std::clamp(std::size_t(item.end_line), first, n);
    return {first, end};
}

bool all_lines(const TextItem& item) { return item.first_line <= 0 && item.end_line < 0; }

// Height of the lines an item draws.
double drawn_height(const TextItem& item, const CachedLayout& l) {
    if (all_lines(item)) return l.height;
    const auto [first, end] = drawn_lines(item, l);
    return first == end ? 0.0 : l.lines[end - 1].bottom - l.lines[first].top;
}

// The layout an empty plain text is measured with: one line of its font.
TextItem measured(const TextItem& item) {
    TextItem probe = item;
    if (probe.text.empty() && !probe.markup) probe.text = " ";
    return probe;
}

void draw_text_lines(cairo_t* cr, const TextItem& item, const CachedLayout& l) {
    const double inner_x = item.box.x + item.padding, inner_y = item.box.y + item.padding;
    const double inner_w = item.box.w - 2 * item.padding;
    const double inner_h = item.box.h - 2 * item.padding;
    // Text taller than its box starts at the box top whatever the
    // alignment: centring it would push its first lines above the box,
    // over whatever is drawn there, while the clip cuts only its end.
    const double spare_h = std::max(0.0, inner_h - drawn_height(item, l));
    double y = inner_y;
    if (item.valign == VAlign::Center) y += spare_h / 2;
    else if (item.valign == VAlign::Bottom) y += spare_h;
    const auto block_x = [&](const Block& b) {
        // An unwrapped layout has no width of its own to align in.
        if (item.word_wrap) return inner_x;
        if (b.halign == HAlign::Center) return inner_x + (inner_w - b.width) / 2;
        if (b.halign == HAlign::Right) return inner_x + inner_w - b.width;
        return inner_x;
    };
    if (all_lines(item)) {
        for (const Block& b : l.blocks) {
            cairo_move_to(cr, block_x(b), y + b.top);
            pango_cairo_show_layout(cr, b.layout);
        }
        return;
    }
    const auto [first, end] = drawn_lines(item, l);
    for (std::size_t k = first; k < end; ++k) {
        const Line& line = l.lines[k];
        const Block& b = l.blocks[std::size_t(line.block)];
        cairo_move_to(cr, block_x(b) + line.x, y + line.baseline - l.lines[first].top);
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(b.layout, line.index));
    }
}

}  // namespace

void draw_text_item(cairo_t* cr, const TextItem& item) {
    const bool turned = item.angle != 0 && std::isfinite(item.angle);
    if (turned) {
        // Laid out upright in its box, then turned about the box centre.
        const double cx = item.box.x + item.box.w / 2, cy = item.box.y + item.box.h / 2;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -item.angle * M_PI / 180);
        cairo_translate(cr, -cx, -cy);
    }
    detail::fill_rect(cr, item.box, item.fill);
    if (!item.text.empty() && item.font.color != kNoColor) {
        TextEngine& engine = TextEngine::instance();
        std::lock_guard lock(engine.mutex);
        const CachedLayout* l = engine.layout(item, true);
        cairo_save(cr);
        cairo_rectangle(cr, item.box.x, item.box.y, item.box.w, item.box.h);
        cairo_clip(cr);
        detail::set_source_color(cr, item.font.color);
        draw_text_lines(cr, item, *l);
        cairo_restore(cr);
    }
    detail::draw_frame(cr, item.box, item.frame);
    if (turned) cairo_restore(cr);
}

std::string shown_text(const TextItem& item) {
    if (!item.markup && all_lines(item)) return item.text;
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    const CachedLayout* l = engine.layout(item, true);
    if (all_lines(item)) return l->shown;
    const auto [first, end] = drawn_lines(item, *l);
    if (first == end) return "";
    return l->shown.substr(l->lines[first].start, l->lines[end - 1].end - l->lines[first].start);
}

double PangoTextMeasurer::text_height(const TextItem& item) {
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    const TextItem probe = measured(item);
    return drawn_height(probe, *engine.layout(probe, true)) + 2 * item.padding;
}

double PangoTextMeasurer::text_width(const TextItem& item) {
    if (item.text.empty()) return 2 * item.padding;
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    return engine.layout(item, false)->width + 2 * item.padding;
}

std::vector<double> PangoTextMeasurer::line_bounds(const TextItem& item) {
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    const TextItem probe = measured(item);
    const CachedLayout& l = *engine.layout(probe, true);
    const auto [first, end] = drawn_lines(probe, l);
    std::vector<double> bounds{0.0};
    for (std::size_t k = first; k < end; ++k) bounds.push_back(l.lines[k].bottom - l.lines[first].top);
    return bounds;
}

MarkupCheck check_markup(const std::string& markup) {
    ParsedText parsed = parse_text(markup, true);
    if (parsed.attrs) pango_attr_list_unref(parsed.attrs);
    return {parsed.error.empty(), std::move(parsed.text), std::move(parsed.error)};
}

std::string escape_markup(const std::string& plain) {
    const std::string text = valid_utf8(plain);
    gchar* escaped = g_markup_escape_text(text.c_str(), gssize(text.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
}

void clear_text_layout_cache() {
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    engine.clear_layouts();
}

TextMeasurer& default_text_measurer() {
    static PangoTextMeasurer measurer;
    return measurer;
}

}  // namespace tarvex::engine
