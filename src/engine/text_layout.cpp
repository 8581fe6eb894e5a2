#include "engine/text_layout.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "common/lru_cache.h"
#include "engine/font_aliases_internal.h"
#include "engine/markup.h"
#include "engine/text_markup_internal.h"
#include "engine/process_object_internal.h"
#include "engine/render_internal.h"
#include "platform/error.h"
#include "platform/utf8.h"

namespace tarvex::engine {
namespace {

constexpr std::size_t kLayoutCacheSize = 1024;
// A template names a handful of fonts; this bounds what a stream of reports
// with ever other fonts keeps.
constexpr std::size_t kFontCacheSize = 256;

// Texts up to this size go to pango whole, as one layout. A longer one is laid
// out piece by piece: pango's line breaking costs more than the length of a
// paragraph for each of its lines when a word is longer than a line, it works
// through every line of a layout before the next paragraph, and its line
// widths overflow past two million points; pieces keep each of these to the
// size of a piece, so a text of any length lays out in time proportional to
// its length. Only a plain text drawn whole goes in pieces (TextEngine::pieced):
// markup, paragraphs aligned one by one and line ranges take one layout.
constexpr std::size_t kWholeTextBytes = 4096;
// A window of a long paragraph holds about this many lines; its last lines,
// which the window's end may have broken otherwise, are laid out again as the
// first lines of the next window.
constexpr int kWindowLines = 6;
// Bytes after a taken line that a window must still hold: what pango reads
// past a line's end to decide where the line ends.
constexpr std::size_t kLookaheadBytes = 64;
constexpr std::size_t kFirstWindowBytes = 1024;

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

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

// One paragraph layout of a text whose paragraphs are aligned differently
// (else the whole text is one block), stacked under the blocks before it.
struct Block {
    LayoutPtr layout;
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

// A text laid out whole (blocks set), or the sizes of a long text laid out in
// pieces (no blocks; a size below 0 is not known yet).
struct CachedLayout {
    std::vector<Block> blocks;
    std::vector<Line> lines;
    std::string shown;     // the text without markup
    double width, height;  // logical extents in points
};

// A text as pango takes it: valid UTF-8, each byte that is not (a NUL
// included) replaced by U+FFFD, as g_utf8_make_valid replaces it; with the
// way back from its offsets to those of the text it was made from.
class PangoText {
public:
    explicit PangoText(std::string_view original) {
        if (g_utf8_validate(original.data(), gssize(original.size()), nullptr)) {
            view_ = original;
            return;
        }
        const char* rest = original.data();
        std::size_t left = original.size();
        while (left != 0) {
            const char* invalid = nullptr;
            if (g_utf8_validate(rest, gssize(left), &invalid)) break;
            const std::size_t valid = std::size_t(invalid - rest);
            valid_.append(rest, valid);
            valid_.append("\xEF\xBF\xBD");
            left -= valid + 1;
            rest = invalid + 1;
            marks_.push_back({valid_.size(), original.size() - left});
        }
        valid_.append(rest, left);
        view_ = valid_;
    }
    std::string_view text() const { return view_; }
    // Bytes of the original before the first `at` bytes of text(), `at`
    // being the start of a character.
    std::size_t original_offset(std::size_t at) const {
        auto after = std::upper_bound(marks_.begin(), marks_.end(), at,
                                      [](std::size_t a, const Mark& m) { return a < m.text_end; });
        if (after == marks_.begin()) return at;
        const Mark& m = *(after - 1);
        return m.original_end + (at - m.text_end);
    }

private:
    struct Mark {
        std::size_t text_end, original_end;  // just after a replacement mark
    };
    std::string valid_;
    std::string_view view_;
    std::vector<Mark> marks_;
};

// One line as the line walk hands it on: positions in pango units from the
// top of the whole text; start in bytes of the text as given.
struct WalkedLine {
    PangoLayoutIter* iter;  // at the line, in the layout of its piece
    std::size_t start;
    std::int64_t top, bottom, baseline;
};

// Whether a text holds right-to-left letters or direction controls, whose
// order on a line depends on the text around them.
bool has_right_to_left(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const platform::Utf8Char at = platform::utf8_char_at(text, i);
        const char32_t c = at.code;
        i += at.length;
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
            (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F ||
            (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            return true;
    }
    return false;
}

// The first paragraph delimiter in [from, to) as pango knows them ("\n",
// "\r", "\r\n", U+2029): its position and length; npos when there is none.
std::pair<std::size_t, std::size_t> find_delimiter(std::string_view text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (c == '\n') return {i, 1};
        if (c == '\r') return {i, i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1};
        if (c == '\xE2' && text.substr(i, 3) == "\xE2\x80\xA9") return {i, 3};
    }
    return {std::string_view::npos, 0};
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

bool all_lines(const TextItem& item) { return item.first_line <= 0 && item.end_line < 0; }

// Whether a line whose bottom is `bottom` points below the top of the first
// line drawn fits `height` with the padding, as TextMeasurer::lines_fitting
// counts lines.
bool fits(double bottom, double padding, double height) { return bottom + 2 * padding <= height + 0.01; }

// The lines [first, end) an item draws of its laid-out text.
std::pair<std::size_t, std::size_t> drawn_lines(const TextItem& item, const CachedLayout& l) {
    const std::size_t n = l.lines.size();
    const std::size_t first = std::min(n, std::size_t(std::max(0, item.first_line)));
    const std::size_t end = item.end_line < 0 ? n : std::clamp(std::size_t(item.end_line), first, n);
    return {first, end};
}

// Height of the lines an item draws.
double drawn_height(const TextItem& item, const CachedLayout& l) {
    if (all_lines(item)) return l.height;
    const auto [first, end] = drawn_lines(item, l);
    return first == end ? 0.0 : l.lines[end - 1].bottom - l.lines[first].top;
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

    // Whether the text is laid out in pieces: a long plain text drawn whole.
    // Markup (whose spans reach across pieces), paragraphs aligned one by
    // one and texts drawn between two of their lines are laid out whole.
    static bool pieced(const TextItem& item) {
        return item.text.size() > kWholeTextBytes && !item.markup && item.paragraph_halign.empty() &&
               all_lines(item);
    }

    // The whole layout of `item`'s text in its box (cached; an empty text has
    // one line).
    const CachedLayout* layout(const TextItem& item, bool wrap_to_box) {
        const int width = layout_width(item, wrap_to_box);
        std::string key = cache_key(item, width);
        if (const CachedLayout* known = find(key)) return known;
        return &remember(std::move(key), make(item, width));
    }

    // Height of the lines the item draws, without padding; for a text laid
    // out in pieces any height above `limit` once its lines pass it (then
    // nothing is cached).
    double height(const TextItem& item, double limit) {
        if (!pieced(item)) return drawn_height(item, *layout(item, true));
        const int width = layout_width(item, true);
        const bool whole = std::isinf(limit);
        std::string key;
        if (whole) {
            key = sizes_key(item, width);
            if (const CachedLayout* known = find(key); known && known->height >= 0) return known->height;
        }
        const std::int64_t stop = whole ? INT64_MAX : std::int64_t(std::ceil(limit * PANGO_SCALE));
        std::int64_t bottom = 0;
        walk(item, item.text, width, [&](const WalkedLine& line) {
            bottom = line.bottom;
            return bottom <= stop;
        });
        const double h = double(bottom) / PANGO_SCALE;
        if (whole) remember_size(std::move(key), -1, h);
        return h;
    }

    // Width of the widest line of the text unwrapped, without padding.
    double width(const TextItem& item) {
        if (!pieced(item)) return layout(item, false)->width;
        std::string key = sizes_key(item, -1);
        if (const CachedLayout* known = find(key); known && known->width >= 0) return known->width;
        std::int64_t widest = 0;
        walk(item, item.text, -1, [&](const WalkedLine& line) {
            PangoRectangle logical;
            pango_layout_line_get_extents(pango_layout_iter_get_line_readonly(line.iter), nullptr, &logical);
            widest = std::max<std::int64_t>(widest, logical.width);
            return true;
        });
        const double w = double(widest) / PANGO_SCALE;
        remember_size(std::move(key), w, -1);
        return w;
    }

    // Bytes of the first lines of a plain text that fit `height` (without
    // padding).
    std::size_t fitting(const TextItem& item, double height) {
        const std::int64_t stop = std::int64_t(std::floor(height * PANGO_SCALE));
        std::size_t fits = item.text.size();
        if (pieced(item)) {
            walk(item, item.text, layout_width(item, true), [&](const WalkedLine& line) {
                if (line.bottom <= stop) return true;
                fits = line.start;
                return false;
            });
        } else {
            const PangoText text(item.text);
            for (const Line& line : layout(item, true)->lines) {
                if (std::llround(line.bottom * PANGO_SCALE) <= stop) continue;
                fits = text.original_offset(line.start);
                break;
            }
        }
        // A start that ends with a paragraph's delimiter would lay out with
        // one more, empty line: it ends before the delimiter.
        const std::string_view t = item.text;
        if (fits < t.size() && fits >= 3 && t.substr(fits - 3, 3) == "\xE2\x80\xA9") return fits - 3;
        if (fits < t.size() && fits >= 1 && t[fits - 1] == '\n') --fits;
        if (fits < t.size() && fits >= 1 && t[fits - 1] == '\r') --fits;
        return fits;
    }

    // Where the lines of a text laid out in pieces end, as line_bounds
    // answers them: those that fit `height` as lines_fitting counts them
    // (laid out only so far).
    std::vector<double> pieced_bounds(const TextItem& item, double height) {
        std::vector<double> bounds{0.0};
        walk(item, item.text, layout_width(item, true), [&](const WalkedLine& line) {
            const double bottom = double(line.bottom) / PANGO_SCALE;
            if (!fits(bottom, item.padding, height)) return false;
            bounds.push_back(bottom);
            return true;
        });
        return bounds;
    }

    // Draws a long text's lines that reach into [0, clip_h] from its top
    // (x, y), each placed as pango places the lines of one layout.
    void draw_long(cairo_t* cr, const TextItem& item, double x, double y, double clip_h) {
        const int width = layout_width(item, true);
        const double widest = width < 0 ? this->width(item) : 0;
        const std::int64_t stop = std::int64_t(std::ceil(clip_h * PANGO_SCALE));
        walk(item, item.text, width, [&](const WalkedLine& line) {
            if (line.top > stop) return false;
            PangoLayoutLine* l = pango_layout_iter_get_line_readonly(line.iter);
            double line_x;
            if (width >= 0) {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(line.iter, nullptr, &logical);
                line_x = double(logical.x) / PANGO_SCALE;
            } else {
                line_x = unwrapped_line_x(item, l, widest);
            }
            cairo_move_to(cr, x + line_x, y + double(line.baseline) / PANGO_SCALE);
            pango_cairo_show_layout_line(cr, l);
            return true;
        });
    }

    void clear_layouts() { layouts_.clear(); }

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
        if (!aliases_ || !FcConfigParseAndLoadFromMemory(aliases_, reinterpret_cast<const FcChar8*>(detail::kFontAliasRules),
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
        context_ = new_context();
    }

    PangoContext* new_context() const {
        PangoContext* context = pango_font_map_create_context(fontmap_);
        pango_cairo_context_set_resolution(context, 72.0);
        pango_context_set_round_glyph_positions(context, FALSE);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        PangoLanguage* zh = pango_language_from_string("zh-cn");
        pango_context_set_language(context, zh);
        return context;
    }

    // The context of layouts whose paragraphs run left to right whatever
    // letters they start with: the rest of a paragraph that started so.
    PangoContext* left_to_right_context() {
        if (!left_to_right_context_) {
            left_to_right_context_ = new_context();
            pango_context_set_base_dir(left_to_right_context_, PANGO_DIRECTION_LTR);
        }
        return left_to_right_context_;
    }

    // The width pango wraps the text to (pango units), -1 for no wrapping.
    static int layout_width(const TextItem& item, bool wrap_to_box) {
        const double inner_w = item.box.w - 2 * item.padding;
        return wrap_to_box && item.word_wrap ? std::max(1, int(std::lround(inner_w * PANGO_SCALE))) : -1;
    }

    static std::string cache_key(const TextItem& item, int width) {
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
        return key;
    }

    // The key of the sizes of a text laid out in pieces: the same text drawn
    // between two of its lines is laid out whole under cache_key.
    static std::string sizes_key(const TextItem& item, int width) {
        return cache_key(item, width).append("\0s", 2);
    }

    const CachedLayout* find(const std::string& key) { return layouts_.find(key); }

    CachedLayout& remember(std::string key, CachedLayout entry) {
        return layouts_.insert(std::move(key), std::move(entry));
    }

    void remember_size(std::string key, double width, double height) {
        CachedLayout* known = layouts_.find(key);
        if (!known) {
            CachedLayout sizes;
            sizes.width = width;
            sizes.height = height;
            remember(std::move(key), std::move(sizes));
            return;
        }
        if (width >= 0) known->width = width;
        if (height >= 0) known->height = height;
    }

    // A layout of `text` with the item's font, alignment and decoration,
    // wrapped to `width` pango units (-1: not wrapped); left to right
    // whatever letters it starts with when `left_to_right` is set.
    PangoLayout* new_layout(const TextItem& item, int width, std::string_view text, bool left_to_right = false) {
        PangoLayout* layout = pango_layout_new(left_to_right ? left_to_right_context() : context_);
        if (left_to_right) pango_layout_set_auto_dir(layout, FALSE);
        pango_layout_set_font_description(layout, font(item.font));
        pango_layout_set_text(layout, text.data(), int(text.size()));
        if (width >= 0) {
            pango_layout_set_width(layout, width);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        set_alignment(layout, item.halign);
        if (item.font.underline || item.font.strikeout) {
            PangoAttrList* attrs = pango_attr_list_new();
            if (item.font.underline)
                pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (item.font.strikeout)
                pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
        return layout;
    }

    // Paragraphs of one alignment share a block; the text is one block
    // unless its paragraphs are aligned differently.
    struct AlignedRange {
        std::size_t start, end;
        HAlign halign;
    };
    static std::vector<AlignedRange> aligned_ranges(const TextItem& item, const std::string& text) {
        std::vector<AlignedRange> ranges;
        if (item.paragraph_halign.empty()) {
            ranges.push_back({0, text.size(), item.halign});
            return ranges;
        }
        for (std::size_t at = 0, k = 0;;) {
            int delimiter = 0, next = 0;
            pango_find_paragraph_boundary(text.c_str() + at, int(text.size() - at), &delimiter, &next);
            const HAlign a = paragraph_halign(item, k++);
            if (!ranges.empty() && ranges.back().halign == a) ranges.back().end = at + delimiter;
            else ranges.push_back({at, at + delimiter, a});
            if (at + std::size_t(delimiter) >= text.size()) break;
            at += std::size_t(next);
        }
        return ranges;
    }

    // The lines of `layout`, the next block of `entry` (`start` bytes into
    // its shown text, `top` points from its top).
    static void add_lines(CachedLayout& entry, PangoLayout* layout, std::size_t start, double top) {
        const int block = int(entry.blocks.size());
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        int index = 0;
        do {
            int y0 = 0, y1 = 0;
            pango_layout_iter_get_line_yrange(iter, &y0, &y1);
            PangoRectangle line_logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &line_logical);
            const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            const std::size_t from = start + std::size_t(line->start_index);
            entry.lines.push_back({block, index++, top + double(y0) / PANGO_SCALE, top + double(y1) / PANGO_SCALE,
                                   top + double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE,
                                   double(line_logical.x) / PANGO_SCALE, from, from + std::size_t(line->length)});
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }

    CachedLayout make(const TextItem& item, int width) {
        detail::ParsedText parsed = detail::parse_text(item.text, item.markup);
        if (parsed.attrs) detail::tame_attributes(parsed.attrs, item.font.size);
        CachedLayout entry;
        entry.shown = std::move(parsed.text);
        const std::string& text = entry.shown;
        const std::vector<AlignedRange> ranges = aligned_ranges(item, text);
        double top = 0, widest = 0;
        for (const AlignedRange& r : ranges) {
            PangoLayout* layout = pango_layout_new(context_);
            pango_layout_set_font_description(layout, font(item.font));
            pango_layout_set_text(layout, text.c_str() + r.start, int(r.end - r.start));
            if (width >= 0) {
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
            add_lines(entry, layout, r.start, top);
            entry.blocks.push_back({LayoutPtr(layout), top, double(logical.width) / PANGO_SCALE, r.halign});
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
        fonts_.clear();
        if (context_) g_object_unref(context_);
        if (left_to_right_context_) g_object_unref(left_to_right_context_);
        if (fontmap_) g_object_unref(fontmap_);
        if (config_) FcConfigDestroy(config_);
        if (aliases_) FcConfigDestroy(aliases_);
        context_ = nullptr;
        left_to_right_context_ = nullptr;
        fontmap_ = nullptr;
        config_ = nullptr;
        aliases_ = nullptr;
    }

    // Hands lines [0, count) of `layout` (all for count < 0) to `visit`,
    // placed below `base` (advanced by their height); the layout holds
    // `text`, made from the text as given at `offset`. False once `visit` is.
    template <class Visit>
    static bool visit_lines(PangoLayout* layout, const PangoText& text, std::size_t offset, int count,
                            std::int64_t& base, Visit& visit) {
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        bool go_on = true;
        int first_top = 0, bottom = 0;
        for (int index = 0; count < 0 || index < count; ++index) {
            int top = 0;
            pango_layout_iter_get_line_yrange(iter, &top, &bottom);
            if (index == 0) first_top = top;
            const int baseline = pango_layout_iter_get_baseline(iter);
            const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            const WalkedLine walked{iter, offset + text.original_offset(std::size_t(line->start_index)),
                                    base + (top - first_top), base + (bottom - first_top),
                                    base + (baseline - first_top)};
            if (!visit(walked)) {
                go_on = false;
                break;
            }
            if (!pango_layout_iter_next_line(iter)) break;
        }
        if (go_on) base += bottom - first_top;
        pango_layout_iter_free(iter);
        return go_on;
    }

    // Lays out text[from, to) and hands lines [0, count) of it on.
    template <class Visit>
    bool lay_out(const TextItem& item, std::string_view text, std::size_t from, std::size_t to, int width,
                 bool left_to_right, int count, std::int64_t& base, Visit& visit) {
        const PangoText piece(text.substr(from, to - from));
        PangoLayout* layout = new_layout(item, width, piece.text(), left_to_right);
        const bool go_on = visit_lines(layout, piece, from, count, base, visit);
        g_object_unref(layout);
        return go_on;
    }

    // Hands the lines of a long text to `visit`, top down, until it answers
    // false, having laid out only what it handed on and a little more.
    // Paragraphs are laid out together up to kWholeTextBytes (pango breaks
    // each paragraph on its own, so they break as in one layout). A longer
    // paragraph that is wrapped is laid out in windows of a few lines, each
    // starting where a line of the window before starts, of which only the
    // lines that the window's end cannot have changed are taken; from a
    // window that holds right-to-left text on, the rest of the paragraph is
    // laid out whole, as the left-to-right paragraph it is so far. A long
    // paragraph that is not wrapped goes to pango whole.
    template <class Visit>
    void walk(const TextItem& item, std::string_view text, int width, Visit&& visit) {
        std::int64_t base = 0;
        for (std::size_t pos = 0;;) {
            // The paragraphs from pos that fit kWholeTextBytes together.
            const std::size_t room = std::min(text.size(), pos + kWholeTextBytes);
            std::size_t end = pos, next = pos;
            bool whole_text = false;
            for (;;) {
                const auto [at, length] = find_delimiter(text, next, room);
                if (at != std::string_view::npos) {
                    end = at;
                    next = at + length;
                    // A text that ends with a delimiter ends with an empty paragraph.
                    if (next == text.size()) {
                        end = next;
                        whole_text = true;
                        break;
                    }
                    continue;
                }
                if (room == text.size()) {
                    end = text.size();
                    whole_text = true;
                }
                break;
            }
            if (end > pos || next > pos || whole_text) {
                if (!lay_out(item, text, pos, end, width, false, -1, base, visit) || whole_text) return;
                pos = next;
                continue;
            }
            // The paragraph at pos is longer than kWholeTextBytes.
            if (width < 0) {
                const auto [at, length] = find_delimiter(text, pos, text.size());
                const std::size_t paragraph_end = at == std::string_view::npos ? text.size() : at;
                if (!lay_out(item, text, pos, paragraph_end, width, false, -1, base, visit)) return;
                if (at == std::string_view::npos) return;
                pos = at + length;
            } else {
                const std::size_t after = walk_paragraph(item, text, pos, width, base, visit);
                if (after == std::string_view::npos) return;
                pos = after;
            }
            if (pos == text.size()) {
                // The empty paragraph after a delimiter that ends the text.
                lay_out(item, text, pos, pos, width, false, -1, base, visit);
                return;
            }
        }
    }

    // The windows of the paragraph at `start` (see walk): where the next
    // paragraph starts, npos when the text or the walk has ended.
    template <class Visit>
    std::size_t walk_paragraph(const TextItem& item, std::string_view text, std::size_t start, int width,
                               std::int64_t& base, Visit& visit) {
        constexpr std::size_t npos = std::string_view::npos;
        std::size_t window = kFirstWindowBytes;
        for (std::size_t at = start;;) {
            std::size_t to = platform::utf8_ceil(text, std::min(text.size(), at + window));
            const auto [delimiter, length] = find_delimiter(text, at, to);
            const bool last = delimiter != npos || to == text.size();
            if (delimiter != npos) to = delimiter;
            std::size_t after = delimiter == npos ? npos : delimiter + length;
            const PangoText piece(text.substr(at, to - at));
            if (has_right_to_left(piece.text())) {
                if (!last) {
                    const auto [end, end_length] = find_delimiter(text, to, text.size());
                    to = end == npos ? text.size() : end;
                    after = end == npos ? npos : end + end_length;
                }
                return lay_out(item, text, at, to, width, at > start, -1, base, visit) ? after : npos;
            }
            PangoLayout* layout = new_layout(item, width, piece.text());
            int take = -1;
            std::size_t next = to;
            if (!last) {
                // The last line taken is one that ends a lookahead before the
                // window does, and not one of the window's last two lines.
                const int lines = pango_layout_get_line_count(layout);
                take = 0;
                for (int k = lines - 2; k >= 1; --k) {
                    const std::size_t line_start = std::size_t(pango_layout_get_line_readonly(layout, k)->start_index);
                    if (line_start + kLookaheadBytes <= piece.text().size()) {
                        take = k;
                        next = at + piece.original_offset(line_start);
                        break;
                    }
                }
                if (take == 0) {
                    g_object_unref(layout);
                    window *= 2;
                    continue;
                }
            }
            const bool go_on = visit_lines(layout, piece, at, take, base, visit);
            g_object_unref(layout);
            if (!go_on) return npos;
            if (last) return after;
            window = std::max<std::size_t>(256, (next - at) / std::size_t(take) * kWindowLines + 2 * kLookaheadBytes);
            at = next;
        }
    }

    // Where pango puts a line of an unwrapped layout whose widest line is
    // `widest` points: by the alignment, turned for a right-to-left line.
    static double unwrapped_line_x(const TextItem& item, PangoLayoutLine* line, double widest) {
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const int layout_width = int(std::lround(widest * PANGO_SCALE));
        bool right = item.halign == HAlign::Right;
        const bool center = item.halign == HAlign::Center;
        if (!center && pango_layout_line_get_resolved_direction(line) == PANGO_DIRECTION_RTL) right = !right;
        int offset = 0;
        if (layout_width != 0 && right) {
            offset = layout_width - logical.width;
        } else if (layout_width != 0 && center) {
            offset = (layout_width - logical.width) / 2;
            if (((layout_width | logical.width) & (PANGO_SCALE - 1)) == 0) offset = PANGO_UNITS_ROUND(offset);
        }
        return double(offset + logical.x) / PANGO_SCALE;
    }

    // Layouts copy the description they are given: one may be forgotten
    // once they have it.
    PangoFontDescription* font(const Font& f) {
        FontKey key{f.family, int(std::lround(f.size * 1000)), f.bold, f.italic};
        if (const FontDescriptionPtr* known = fonts_.find(key)) return known->get();
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, f.family.empty() ? "宋体" : f.family.c_str());
        const double size = f.size > 0 ? f.size : 9.0;
        pango_font_description_set_size(desc, int(std::lround(size * PANGO_SCALE)));
        pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        return fonts_.insert(std::move(key), FontDescriptionPtr(desc)).get();
    }

    static void apply_aliases(FcPattern* pattern, gpointer aliases) {
        FcConfigSubstitute(static_cast<FcConfig*>(aliases), pattern, FcMatchPattern);
    }

    FcConfig* config_ = nullptr;
    FcConfig* aliases_ = nullptr;
    PangoFontMap* fontmap_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoContext* left_to_right_context_ = nullptr;
    common::LruCache<FontKey, FontDescriptionPtr, FontKeyHash> fonts_{{.max_entries = kFontCacheSize}};
    common::TextKeyedLru<CachedLayout> layouts_{{.max_entries = kLayoutCacheSize}};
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


// The item an empty plain text is measured as: one line of its font. Any
// other is measured as it is, not copied.
const TextItem& measured(const TextItem& item, TextItem& blank) {
    if (!item.text.empty() || item.markup) return item;
    blank = item;
    blank.text = " ";
    return blank;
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
            pango_cairo_show_layout(cr, b.layout.get());
        }
        return;
    }
    const auto [first, end] = drawn_lines(item, l);
    // A block's lines are a list: it is walked once, not from its start for
    // each line.
    int block = -1;
    GSList* at = nullptr;
    for (std::size_t k = first; k < end; ++k) {
        const Line& line = l.lines[k];
        const Block& b = l.blocks[std::size_t(line.block)];
        if (line.block != block) {
            block = line.block;
            at = g_slist_nth(pango_layout_get_lines_readonly(b.layout.get()), guint(line.index));
        } else {
            at = at->next;
        }
        cairo_move_to(cr, block_x(b) + line.x, y + line.baseline - l.lines[first].top);
        pango_cairo_show_layout_line(cr, static_cast<PangoLayoutLine*>(at->data));
    }
}

// A text laid out in pieces, placed as draw_text_lines places a whole layout.
void draw_pieced(cairo_t* cr, TextEngine& engine, const TextItem& item) {
    const double inner_x = item.box.x + item.padding, inner_y = item.box.y + item.padding;
    const double inner_w = item.box.w - 2 * item.padding;
    const double inner_h = item.box.h - 2 * item.padding;
    double x = inner_x, y = inner_y;
    if (!item.word_wrap) {
        // An unwrapped layout has no width of its own to align in.
        const double widest = engine.width(item);
        if (item.halign == HAlign::Center) x += (inner_w - widest) / 2;
        else if (item.halign == HAlign::Right) x += inner_w - widest;
    }
    // As in draw_text_lines, a text taller than its box starts at its top.
    if (item.valign != VAlign::Top) {
        const double spare_h = std::max(0.0, inner_h - engine.height(item, inner_h));
        if (item.valign == VAlign::Center) y += spare_h / 2;
        else if (item.valign == VAlign::Bottom) y += spare_h;
    }
    // Lines below the box are not laid out at all.
    engine.draw_long(cr, item, x, y, item.box.y + item.box.h - y);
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
        cairo_save(cr);
        cairo_rectangle(cr, item.box.x, item.box.y, item.box.w, item.box.h);
        cairo_clip(cr);
        detail::set_source_color(cr, item.font.color);
        if (TextEngine::pieced(item)) draw_pieced(cr, engine, item);
        else draw_text_lines(cr, item, *engine.layout(item, true));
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
    return text_height_within(item, std::numeric_limits<double>::infinity());
}

double PangoTextMeasurer::text_height_within(const TextItem& item, double limit) {
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    TextItem blank;
    return engine.height(measured(item, blank), limit - 2 * item.padding) + 2 * item.padding;
}

double PangoTextMeasurer::text_width(const TextItem& item) {
    if (item.text.empty()) return 2 * item.padding;
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    return engine.width(item) + 2 * item.padding;
}

std::size_t PangoTextMeasurer::fitting_bytes(const TextItem& item, double height) {
    if (item.text.empty()) return 0;
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    return engine.fitting(item, height - 2 * item.padding);
}

std::vector<double> PangoTextMeasurer::line_bounds(const TextItem& item) {
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    if (TextEngine::pieced(item)) return engine.pieced_bounds(item, std::numeric_limits<double>::infinity());
    TextItem blank;
    const TextItem& probe = measured(item, blank);
    const CachedLayout& l = *engine.layout(probe, true);
    const auto [first, end] = drawn_lines(probe, l);
    std::vector<double> bounds{0.0};
    for (std::size_t k = first; k < end; ++k) bounds.push_back(l.lines[k].bottom - l.lines[first].top);
    return bounds;
}

int PangoTextMeasurer::lines_fitting(const TextItem& item, double height) {
    TextEngine& engine = TextEngine::instance();
    std::lock_guard lock(engine.mutex);
    if (TextEngine::pieced(item)) return int(engine.pieced_bounds(item, height).size()) - 1;
    TextItem blank;
    const TextItem& probe = measured(item, blank);
    const CachedLayout& l = *engine.layout(probe, true);
    const auto [first, end] = drawn_lines(probe, l);
    if (first == end) return 0;
    // Line bottoms only grow: the first line that does not fit is found
    // without going through the lines after it.
    const double top = l.lines[first].top;
    const auto from = l.lines.begin() + std::ptrdiff_t(first);
    return int(std::partition_point(from, l.lines.begin() + std::ptrdiff_t(end), [&](const Line& line) {
                   return fits(line.bottom - top, item.padding, height);
               }) -
               from);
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
