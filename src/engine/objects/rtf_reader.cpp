#include "engine/objects/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>

#include "engine/markup.h"
#include "platform/codepage.h"
#include "platform/utf8.h"

namespace tarvex::engine {
namespace {

// Character formatting, kept per group: a closing brace gives back the
// formatting of the group around it.
struct CharFormat {
    bool bold = false, italic = false, underline = false, strike = false;
    int font = -1;        // index in the font table; -1: the document's default
    int half_points = 0;  // 0: the object's own size
    int color = 0;        // index in the colour table; 0: the object's own colour
    int script = 0;       // 1 superscript, -1 subscript
    // append compares formats with this to merge consecutive text of equal format into one run.
    bool operator==(const CharFormat&) const = default;
};

// Where a group's text goes: into the paragraphs, nowhere, into a font name, or into the colour
// table. Inner groups inherit it.
enum class Destination { Text, Skip, FontTable, ColorTable };

// Copied onto the stack at each '{' and popped at '}', so every change a control word makes lasts
// only to the end of its group.
struct GroupState {
    CharFormat format;
    HAlign align = HAlign::Left;
    Destination dest = Destination::Text;
    int unicode_skip = 1;  // \ucN: fallback characters after each \uN
    int font_in_table = -1;  // the font entry a font-table group describes
};

// Text of one unchanged format. The runs are joined into a paragraph's markup when the paragraph
// ends.
struct Run {
    CharFormat format;
    std::string text;  // UTF-8
};

// Filled while the font table is read, and kept in fonts_ under its \fN number.
struct FontEntry {
    std::string name;
    int codepage = 0;  // 0: the document's
};

// Groups opened beyond this depth are skipped whole, which keeps the stack bounded.
constexpr int kMaxDepth = 512;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Maps an \fcharset value to the code page its bytes are decoded with. A result of 0 lets
// current_codepage and finish_font_name fall back to the document's code page.
int codepage_of_charset(int charset) {
    switch (charset) {
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        default: return 0;  // ANSI, default, symbol and the rest: the document's code page
    }
}

// Code pages whose lead bytes take a second byte; pending_trail_expected uses this to keep such
// pairs together.
bool is_double_byte(int cp) { return cp == 936 || cp == 950 || cp == 932 || cp == 949 || cp == 54936; }

// Destinations whose whole group is ignored when the word opens the group; a '\*' before any other
// word does the same.
bool skipped_destination(std::string_view word) {
    static constexpr std::array<std::string_view, 34> kSkipped = {
        "stylesheet", "info",       "pict",       "object",       "objdata",    "header",
        "headerl",    "headerr",    "headerf",    "footer",       "footerl",    "footerr",
        "footerf",    "fldinst",    "listtable",  "listoverridetable", "rsidtbl", "revtbl",
        "filetbl",    "generator",  "xmlnstbl",   "themedata",    "colorschememapping", "datastore",
        "latentstyles", "pgdsctbl", "mmathPr",    "nonshppict",   "template",   "xe",
        "tc",         "txe",        "bkmkstart",  "bkmkend"};
    return std::find(kSkipped.begin(), kSkipped.end(), word) != kSkipped.end();
}

class RtfReader {
public:
    RtfReader(std::string_view in, int default_codepage) : in_(in), default_codepage_(default_codepage) {}

    // Reading starts at the first '{' and ignores anything before it; input without one gives no
    // paragraphs. Runs still open when the loop stops become a last paragraph with the alignment
    // of their last text. A document ending without \par loses nothing, and one ending with \par
    // gets no empty extra paragraph.
    std::vector<RichParagraph> read() {
        size_t i = in_.find('{');
        if (i == std::string_view::npos) return {};
        pos_ = i;
        // The bottom entry stands for what lies outside the document; the
        // document's own group ends the reading when it closes.
        stack_.push_back(GroupState{});
        // The do-while lets the first step open the document's group (a stack of two) before the
        // size is tested. The loop then ends when that group's '}' pops back to the bottom entry,
        // or at the end of damaged input.
        do {
            step();
        } while (pos_ < in_.size() && stack_.size() > 1);
        flush_bytes();
        if (!runs_.empty()) end_paragraph(last_align_);
        return std::move(paragraphs_);
    }

private:
    GroupState& state() { return stack_.back(); }

    // Handles one token. just_opened_ tells the token right after '{' that it starts the group,
    // which is the only place destinations and '\*' are recognized.
    void step() {
        const char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            end_skip();
            flush_bytes();
            if (stack_.size() >= kMaxDepth) {
                skip_group();  // nesting this deep is no document: skip the group, keep the rest
                return;
            }
            // The inner group starts as a copy of the outer state, but it describes no font entry
            // of its own until it meets \fN.
            GroupState inner = state();
            inner.font_in_table = -1;
            stack_.push_back(inner);
            just_opened_ = true;
            return;
        }
        // Taken before the '}' test, so whatever token follows '{' clears the flag.
        const bool opened = just_opened_;
        just_opened_ = false;
        if (c == '}') {
            ++pos_;
            end_skip();
            flush_bytes();
            close_group();
            return;
        }
        if (c == '\\') {
            control(opened);
            return;
        }
        ++pos_;
        // Raw line breaks in RTF are not text; paragraph breaks come from \par or an escaped
        // newline.
        if (c == '\r' || c == '\n') return;
        if (consume_fallback()) return;
        // High bytes, and a character that can finish a double-byte pair, go through the code-page
        // buffer; other ASCII is text as it stands. Example: after \'82 in code page 932, a plain
        // 'A' (0x41) becomes the pair's second byte.
        if (static_cast<unsigned char>(c) >= 0x80 || (pending_trail_expected() && c >= 0x40)) {
            byte(static_cast<unsigned char>(c));
            return;
        }
        text(std::string_view(&c, 1));
    }

    // The bottom entry is never popped, so a stray '}' after the document changes nothing. A font
    // entry whose name had no closing semicolon is completed when its group closes.
    void close_group() {
        if (stack_.size() <= 1) return;
        GroupState closing = stack_.back();
        stack_.pop_back();
        if (closing.dest == Destination::FontTable && closing.font_in_table >= 0 && !font_name_bytes_.empty())
            finish_font_name(closing.font_in_table);
    }

    // A group too deep to follow: its bytes are passed over, braces counted,
    // escaped braces and \bin data respected.
    void skip_group() {
        // Counts nesting from the '{' already consumed. A backslash makes the next byte inert, so
        // \{ and \} leave the count alone. Stops at the end of input if the braces never balance.
        int depth = 1;
        while (pos_ < in_.size() && depth > 0) {
            const char c = in_[pos_++];
            if (c == '\\' && pos_ < in_.size()) {
                ++pos_;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            }
        }
    }

    // Reads a control word: at most 32 letters, then a '-' only when a digit follows, then digits
    // of which only the first ten form the parameter (the rest are consumed and dropped), then one
    // space that belongs to the word. Example: '\fs24 x' gives word fs and parameter 24, and
    // leaves pos_ at 'x'.
    void control(bool first_in_group) {
        ++pos_;  // the backslash
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        // A backslash before a non-letter is a control symbol of exactly one character.
        if (!is_letter(c)) {
            ++pos_;
            symbol(c, first_in_group);
            return;
        }
        size_t start = pos_;
        while (pos_ < in_.size() && is_letter(in_[pos_]) && pos_ - start < 32) ++pos_;
        std::string_view word = in_.substr(start, pos_ - start);
        bool has_param = false;
        long param = 0;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && is_digit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        size_t digits = 0;
        while (pos_ < in_.size() && is_digit(in_[pos_])) {
            if (digits < 10) param = param * 10 + (in_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        has_param = digits > 0;
        if (negative) param = -param;
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        word_(word, has_param, param, first_in_group);
    }

    void symbol(char c, bool first_in_group) {
        switch (c) {
            case '\\': case '{': case '}':
                if (consume_fallback()) return;
                text(std::string_view(&c, 1));
                return;
            case '\'': {
                // A \' cut off by the end of input ends the reading. Two bytes that are not hex
                // digits are consumed and give nothing.
                if (pos_ + 2 > in_.size()) { pos_ = in_.size(); return; }
                int hi = hex(in_[pos_]), lo = hex(in_[pos_ + 1]);
                pos_ += 2;
                if (hi < 0 || lo < 0) return;
                if (consume_fallback()) return;
                byte(static_cast<unsigned char>(hi * 16 + lo));
                return;
            }
            // '\*' marks the group as skipped only right after '{'; the word after it then meets a
            // Skip destination.
            case '*':
                if (first_in_group) state().dest = Destination::Skip;
                return;
            case '~': special("\u00A0"); return;
            case '_': special("\u2011"); return;
            case '-': return;  // optional hyphen
            // A backslash before a line break is a paragraph break.
            case '\r': case '\n': paragraph(); return;
            case '\t': special("\t"); return;
            default: return;
        }
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // on is true without a parameter or with a nonzero one, so \b sets bold and \b0 clears it.
    void word_(std::string_view w, bool has_param, long param, bool first_in_group) {
        GroupState& s = state();
        CharFormat& f = s.format;
        const bool on = !has_param || param != 0;
        // \bin is handled before the fallback count and in every destination, so its bytes are
        // stepped over even inside ignored groups. The byte count is clamped to what is left of
        // the input.
        if (w == "bin") {
            // Binary data: its bytes are no text, whatever they look like.
            flush_bytes();
            pos_ += static_cast<size_t>(std::clamp<long>(param, 0, static_cast<long>(in_.size() - pos_)));
            return;
        }
        if (consume_fallback()) return;
        // Table and skipped destinations are recognized only as the group's first word. Elsewhere
        // these words fall through the checks below and are ignored.
        if (first_in_group) {
            if (w == "fonttbl") { s.dest = Destination::FontTable; return; }
            // A new colour table replaces any earlier one, so \cfN indices refer to the latest
            // table.
            if (w == "colortbl") { s.dest = Destination::ColorTable; colors_.clear(); color_ = {}; return; }
            if (skipped_destination(w)) { s.dest = Destination::Skip; return; }
        }
        if (s.dest == Destination::FontTable) return font_table_word(w, param);
        if (s.dest == Destination::ColorTable) return color_table_word(w, param);
        if (s.dest == Destination::Skip) return;

        // The words from here to \deff change no character format, so pending bytes need not be
        // decoded before them.
        if (w == "par") return paragraph();
        if (w == "line") return special("\n");
        if (w == "tab") return special("\t");
        if (w == "emdash") return special("\u2014");
        if (w == "endash") return special("\u2013");
        if (w == "bullet") return special("\u2022");
        if (w == "lquote") return special("\u2018");
        if (w == "rquote") return special("\u2019");
        if (w == "ldblquote") return special("\u201C");
        if (w == "rdblquote") return special("\u201D");
        if (w == "u" && has_param) return unicode(param);
        if (w == "uc") { s.unicode_skip = static_cast<int>(std::clamp<long>(param, 0, 16)); return; }
        if (w == "ansicpg") { if (has_param && param > 0) document_codepage_ = static_cast<int>(param); return; }
        if (w == "deff") { default_font_ = static_cast<int>(param); return; }

        // Bytes read so far are decoded and appended under the old format before that format
        // changes; otherwise text before \b0 would take the new look.
        flush_bytes();
        if (w == "plain") { f = CharFormat{}; return; }
        if (w == "pard") { s.align = HAlign::Left; return; }
        if (w == "ql") { s.align = HAlign::Left; return; }
        if (w == "qc") { s.align = HAlign::Center; return; }
        if (w == "qr") { s.align = HAlign::Right; return; }
        if (w == "qj") { s.align = HAlign::Justify; return; }
        if (w == "b") { f.bold = on; return; }
        if (w == "i") { f.italic = on; return; }
        if (w == "ul" || w == "uld" || w == "uldash" || w == "uldb" || w == "ulth" || w == "ulw" || w == "ulwave") {
            f.underline = on;
            return;
        }
        if (w == "ulnone") { f.underline = false; return; }
        if (w == "strike" || w == "striked") { f.strike = on; return; }
        if (w == "f") { f.font = static_cast<int>(param); return; }
        // \fs without a parameter sets 24 half-points (12 pt). Values are kept within 0..3276, and
        // 0 leaves the object's own size.
        if (w == "fs") { f.half_points = has_param ? static_cast<int>(std::clamp<long>(param, 0, 3276)) : 24; return; }
        // Negative colour indices become 0, which is the object's own colour.
        if (w == "cf") { f.color = static_cast<int>(std::max<long>(param, 0)); return; }
        if (w == "super") { f.script = 1; return; }
        if (w == "sub") { f.script = -1; return; }
        if (w == "nosupersub") { f.script = 0; return; }
        if (w == "up") { f.script = has_param && param == 0 ? 0 : 1; return; }
        if (w == "dn") { f.script = has_param && param == 0 ? 0 : -1; return; }
    }

    // \fN starts a new entry, replacing any with the same number, and clears the name buffer.
    // \fcharset and \cpg set its code page, the later one winning. Both are ignored before any \fN
    // in the group.
    void font_table_word(std::string_view w, long param) {
        GroupState& s = state();
        if (w == "f") {
            s.font_in_table = static_cast<int>(param);
            fonts_[s.font_in_table] = FontEntry{};
            font_name_bytes_.clear();
        } else if (w == "fcharset" && s.font_in_table >= 0) {
            fonts_[s.font_in_table].codepage = codepage_of_charset(static_cast<int>(param));
        } else if (w == "cpg" && s.font_in_table >= 0 && param > 0) {
            fonts_[s.font_in_table].codepage = static_cast<int>(param);
        }
    }

    // Components are clamped to 0..255, and an entry counts as set once any component is given.
    // The usual empty first entry ';' therefore stays unset, and \cf0 gives the object's colour.
    void color_table_word(std::string_view w, long param) {
        const int v = static_cast<int>(std::clamp<long>(param, 0, 255));
        if (w == "red") { color_.r = v; color_.set = true; }
        if (w == "green") { color_.g = v; color_.set = true; }
        if (w == "blue") { color_.b = v; color_.set = true; }
    }

    // Trims spaces at both ends, then decodes the collected bytes with the font's own code page,
    // or else the document's.
    void finish_font_name(int font) {
        std::string name(font_name_bytes_);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        const int cp = fonts_[font].codepage ? fonts_[font].codepage : document_codepage();
        fonts_[font].name = platform::to_utf8(name, cp);
        font_name_bytes_.clear();
    }

    // --- text ---

    int document_codepage() const { return document_codepage_ ? document_codepage_ : default_codepage_; }

    // Bytes follow the code page of the current font, or of the \deff font when the format names
    // none. The fallbacks are \ansicpg and then the caller's default.
    int current_codepage() {
        int font = state().format.font >= 0 ? state().format.font : default_font_;
        auto it = fonts_.find(font);
        if (it != fonts_.end() && it->second.codepage) return it->second.codepage;
        return document_codepage();
    }

    // Inside a font table, raw bytes join the name and are decoded when the entry ends. In text
    // they are buffered so multi-byte characters decode together, and a change of code page
    // decodes what came before it separately.
    void byte(unsigned char b) {
        const Destination d = state().dest;
        if (d == Destination::FontTable) {
            font_name_bytes_.push_back(static_cast<char>(b));
            return;
        }
        if (d != Destination::Text) return;
        const int cp = current_codepage();
        if (!bytes_.empty() && bytes_codepage_ != cp) flush_bytes();
        bytes_codepage_ = cp;
        bytes_.push_back(static_cast<char>(b));
    }

    // After a lead byte of a double-byte code page, a plain character may be
    // its second byte.
    bool pending_trail_expected() const {
        // Walks the buffer from its start, taking two bytes for each byte of 0x81 or more.
        // Overshooting the end means the last byte is a lead still waiting for its pair. Example:
        // for buffer 41 82 the walk reaches 1, then 3 > 2, so a trail byte is expected.
        if (bytes_.empty() || !is_double_byte(bytes_codepage_)) return false;
        size_t i = 0;
        while (i < bytes_.size()) i += static_cast<unsigned char>(bytes_[i]) >= 0x81 ? 2 : 1;
        return i > bytes_.size();
    }

    // Decodes the whole buffer with the code page it was collected under and appends the result in
    // the current format.
    void flush_bytes() {
        if (bytes_.empty()) return;
        std::string utf8 = platform::to_utf8(bytes_, bytes_codepage_);
        bytes_.clear();
        append(utf8);
    }

    // Routes plain characters by destination: into font names, colour entries, paragraph text, or
    // nowhere.
    void text(std::string_view t) {
        const Destination d = state().dest;
        if (d == Destination::FontTable) {
            // Entries end with a semicolon, in groups of their own or one after another.
            if (t == ";" && state().font_in_table >= 0) {
                finish_font_name(state().font_in_table);
            } else if (t != ";") {
                font_name_bytes_.append(t);
            }
            return;
        }
        if (d == Destination::ColorTable) {
            // Each ';' ends one colour entry, so entry positions match the \cfN numbers.
            if (t == ";") {
                colors_.push_back(color_);
                color_ = {};
            }
            return;
        }
        if (d != Destination::Text) return;
        // Pending bytes go out first so the text keeps its order.
        flush_bytes();
        append(t);
    }

    void special(std::string_view utf8) {
        if (state().dest != Destination::Text) return;
        flush_bytes();
        append(utf8);
    }

    // In a non-text destination the character is dropped, but its fallback is still skipped.
    void unicode(long value) {
        if (state().dest != Destination::Text) {
            fallback_left_ = state().unicode_skip;
            return;
        }
        flush_bytes();
        char32_t u = static_cast<char32_t>(value < 0 ? value + 65536 : value) & 0xFFFF;
        if (u >= 0xD800 && u <= 0xDBFF) {
            high_surrogate_ = u;
        } else {
            if (u >= 0xDC00 && u <= 0xDFFF && high_surrogate_) {
                u = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (u - 0xDC00);
            } else if (u >= 0xDC00 && u <= 0xDFFF) {
                u = 0xFFFD;
            }
            high_surrogate_ = 0;
            // U+0000 is never appended.
            if (u != 0) {
                std::string character;
                platform::append_utf8(character, u);
                append(character);
            }
        }
        fallback_left_ = state().unicode_skip;
    }

    // The characters a reader without Unicode would show after \uN are
    // passed over; a brace ends them.
    bool consume_fallback() {
        if (fallback_left_ <= 0) return false;
        --fallback_left_;
        return true;
    }
    void end_skip() { fallback_left_ = 0; }

    // Records the alignment of the latest text for a final paragraph without \par, and extends the
    // last run when the format has not changed.
    void append(std::string_view utf8) {
        if (utf8.empty()) return;
        last_align_ = state().align;
        const CharFormat& f = state().format;
        if (!runs_.empty() && runs_.back().format == f) {
            runs_.back().text.append(utf8);
        } else {
            runs_.push_back(Run{f, std::string(utf8)});
        }
    }

    // A \par inside a table or a skipped group ends no paragraph.
    void paragraph() {
        if (state().dest != Destination::Text) return;
        flush_bytes();
        end_paragraph(state().align);
    }

    // With no runs the paragraph is empty, so consecutive \par give blank lines.
    void end_paragraph(HAlign align) {
        RichParagraph p;
        p.align = align;
        for (const Run& r : runs_) p.markup += run_markup(r);
        paragraphs_.push_back(std::move(p));
        runs_.clear();
    }

    // The size is written in pango's 1024ths of a point, half-points × 512, so \fs24 gives
    // size="12288". Example: a bold run x under \cf1, with entry 1 set to 255,0,0, gives <span
    // weight="bold" foreground="#FF0000">x</span>. A run without attributes is just its escaped
    // text.
    std::string run_markup(const Run& r) {
        const CharFormat& f = r.format;
        std::string attrs;
        const int font = f.font >= 0 ? f.font : -1;
        if (auto it = fonts_.find(font); it != fonts_.end() && !it->second.name.empty())
            attrs += " font_family=\"" + escape_markup(it->second.name) + "\"";
        if (f.half_points > 0) attrs += " size=\"" + std::to_string(f.half_points * 512) + "\"";
        if (f.bold) attrs += " weight=\"bold\"";
        if (f.italic) attrs += " style=\"italic\"";
        if (f.underline) attrs += " underline=\"single\"";
        if (f.strike) attrs += " strikethrough=\"true\"";
        if (f.color > 0 && f.color < static_cast<int>(colors_.size()) && colors_[f.color].set) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "#%02X%02X%02X", colors_[f.color].r, colors_[f.color].g,
                          colors_[f.color].b);
            attrs += std::string(" foreground=\"") + hex + "\"";
        }
        std::string body = escape_markup(r.text);
        // Script tags go inside the span, around the escaped text.
        if (f.script > 0) body = "<sup>" + body + "</sup>";
        if (f.script < 0) body = "<sub>" + body + "</sub>";
        if (attrs.empty()) return body;
        return "<span" + attrs + ">" + body + "</span>";
    }

    // One colour-table entry; set stays false for an entry that gives no component.
    struct Rgb {
        int r = 0, g = 0, b = 0;
        bool set = false;
    };

    // The input is only viewed, so it must outlive the reader; read_rtf keeps both within one
    // call.
    std::string_view in_;
    size_t pos_ = 0;
    int default_codepage_;
    int document_codepage_ = 0;
    int default_font_ = 0;
    // True from a '{' until the next token is read.
    bool just_opened_ = false;
    // Alignment of the most recent text, used for a final paragraph that no \par ended.
    HAlign last_align_ = HAlign::Left;
    std::vector<GroupState> stack_;
    std::map<int, FontEntry> fonts_;
    // Raw bytes of the font name being read, decoded when its entry ends.
    std::string font_name_bytes_;
    std::vector<Rgb> colors_;
    Rgb color_;
    // Bytes waiting to be decoded; bytes_codepage_ is the code page they were read under.
    std::string bytes_;
    int bytes_codepage_ = 0;
    int fallback_left_ = 0;
    char32_t high_surrogate_ = 0;
    std::vector<Run> runs_;
    std::vector<RichParagraph> paragraphs_;
};

}  // namespace

// Only leading spaces, tabs and line breaks are passed over, and '{\rtf' must match exactly, so
// '{\RTF' is not taken as RTF.
bool looks_like_rtf(std::string_view text) {
    size_t i = text.find_first_not_of(" \t\r\n");
    return i != std::string_view::npos && text.substr(i, 5) == "{\\rtf";
}

// Each call uses a fresh reader, so no tables or state carry over between documents.
std::vector<RichParagraph> read_rtf(std::string_view rtf, int default_codepage) {
    return RtfReader(rtf, default_codepage).read();
}

}  // namespace tarvex::engine
