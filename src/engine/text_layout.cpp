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

struct CachedLayout {
    PangoLayout* layout;
    double width, height;  // logical extents in points
    std::list<std::string>::iterator lru;
};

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

    // The layout of `item`'s text in its box; nullptr for an empty text.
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

        auto it = layouts_.find(key);
        if (it != layouts_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second.lru);
            return &it->second;
        }
        PangoLayout* layout = pango_layout_new(context_);
        pango_layout_set_font_description(layout, font(item.font));
        set_text(layout, item.text);
        if (wrap) {
            pango_layout_set_width(layout, width);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        switch (item.halign) {
        case HAlign::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
        case HAlign::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case HAlign::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case HAlign::Justify:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            pango_layout_set_justify(layout, TRUE);
            break;
        }
        if (item.font.underline || item.font.strikeout) {
            PangoAttrList* attrs = pango_attr_list_new();
            if (item.font.underline)
                pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (item.font.strikeout)
                pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);

        if (layouts_.size() >= kLayoutCacheSize) evict_oldest();
        lru_.push_front(key);
        CachedLayout entry{layout, double(logical.width) / PANGO_SCALE,
                           double(logical.height) / PANGO_SCALE, lru_.begin()};
        return &layouts_.emplace(std::move(key), entry).first->second;
    }

    void clear_layouts() {
        for (auto& [key, entry] : layouts_) g_object_unref(entry.layout);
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

    static void set_text(PangoLayout* layout, const std::string& text) {
        if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
            pango_layout_set_text(layout, text.data(), int(text.size()));
            return;
        }
        // Text that is not UTF-8 draws with replacement marks instead of
        // being dropped by pango with a warning.
        gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }

    void evict_oldest() {
        auto it = layouts_.find(lru_.back());
        g_object_unref(it->second.layout);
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

void draw_text_item(cairo_t* cr, const TextItem& item) {
    detail::fill_rect(cr, item.box, item.fill);
    if (!item.text.empty() && item.font.color != kNoColor) {
        TextEngine& engine = TextEngine::instance();
        std::lock_guard lock(engine.mutex);
        const CachedLayout* l = engine.layout(item, true);
        const double inner_x = item.box.x + item.padding, inner_y = item.box.y + item.padding;
        const double inner_w = item.box.w - 2 * item.padding;
        const double inner_h = item.box.h - 2 * item.padding;
        double x = inner_x, y = inner_y;
        if (!item.word_wrap) {
            // An unwrapped layout has no width of its own to align in.
            if (item.halign == HAlign::Center) x += (inner_w - l->width) / 2;
            else if (item.halign == HAlign::Right) x += inner_w - l->width;
        }
        // Text taller than its box starts at the box top whatever the
        // alignment: centring it would push its first lines above the box,
        // over whatever is drawn there, while the clip below cuts only its end.
        const double spare_h = std::max(0.0, inner_h - l->height);
        if (item.valign == VAlign::Center) y += spare_h / 2;
        else if (item.valign == VAlign::Bottom) y += spare_h;
        cairo_save(cr);
        cairo_rectangle(cr, item.box.x, item.box.y, item.box.w, item.box.h);
        cairo_clip(cr);
        detail::set_source_color(cr, item.font.color);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, l->layout);
        cairo_restore(cr);
    }
    detail::draw_frame(cr, item.box, item.frame);
}

double PangoTextMeasurer::text_height(const TextItem& item) {
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    TextItem probe = item;
    if (probe.text.empty()) probe.text = " ";  // an empty box keeps one line
    return engine.layout(probe, true)->height + 2 * item.padding;
}

double PangoTextMeasurer::text_width(const TextItem& item) {
    if (item.text.empty()) return 2 * item.padding;
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    return engine.layout(item, false)->width + 2 * item.padding;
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
