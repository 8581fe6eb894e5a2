/*
 * Converts template JSON fields to engine values and back. FieldReader pulls typed values out of
 * one JSON object. When a key is absent or null it leaves the caller's value as it was; on a wrong
 * type or an out-of-range value it throws through fail_template, naming a dotted place path.
 * Nested objects such as fonts, frames and members get child readers whose place extends the
 * parent's, so an error names the full path. FieldWriter sets keys on a JSON object it holds by
 * reference, and the reader likewise holds its JSON by reference, so that JSON must outlive it.
 */
#include "engine/objects/field_io.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/error.h"

namespace tarvex::engine {

using json = nlohmann::json;

// Each table's first entry doubles as the fallback word_of returns for a value the table does not
// list.
const Word<HAlign> kHAlignWords[4] = {
    {HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}, {HAlign::Justify, "justify"}};
const Word<VAlign> kVAlignWords[3] = {{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}};

// The place is left out when empty, giving "bad template: what" instead of "bad template: : what".
void fail_template(const std::string& where, const std::string& what) {
    throw Error("bad template: " + (where.empty() ? std::string() : where + ": ") + what);
}

namespace {

// The standard base64 alphabet; the decoder turns a character into its six-bit value from its
// offset in this string.
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each full group of three bytes becomes four characters. A tail of one byte becomes two
// characters plus "==", and a tail of two bytes becomes three characters plus "=". For example, 4
// bytes give 4 + 4 = 8 characters, which matches the reserve.
std::string base64_encode(const data::Blob& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += kB64[v >> 18];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
    }
    if (i + 1 == in.size()) {
        std::uint32_t v = in[i] << 16;
        out += kB64[v >> 18];
        out += kB64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += kB64[v >> 18];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Six bits are shifted into acc for each character, and a byte is emitted whenever eight or more
// are pending. Leftover bits below eight at the end are dropped, which is how the bits that
// padding would have carried are discarded. Whitespace is skipped anywhere.
data::Blob base64_decode(const std::string& in, const std::string& where) {
    data::Blob out;
    out.reserve(in.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        // The zero byte is excluded explicitly because strchr would match the string's terminator
        // and yield the offset 64.
        const char* p = c ? std::strchr(kB64, c) : nullptr;
        // Once an "=" has been seen, any later alphabet character is refused, so padding may only
        // trail.
        if (!p || padding) fail_template(where, "not base64");
        acc = (acc << 6) | static_cast<std::uint32_t>(p - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace

// --- reading ---

FieldReader::FieldReader(const json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j_.is_object()) fail_template(where_, "an object is expected");
}

const json* FieldReader::find(const char* key) const {
    auto it = j_.find(key);
    if (it == j_.end() || it->is_null()) return nullptr;
    return &*it;
}

// For example, where "pages[0]" and key "font" give "pages[0].font"; with an empty where the key
// stands alone.
std::string FieldReader::at(const char* key) const { return where_.empty() ? key : where_ + "." + key; }

void FieldReader::text(const char* key, std::string& out) const {
    if (auto v = find(key)) {
        if (!v->is_string()) fail_template(at(key), "a text is expected");
        out = v->get<std::string>();
    }
}

void FieldReader::number(const char* key, double& out) const {
    if (auto v = find(key)) {
        if (!v->is_number()) fail_template(at(key), "a number is expected");
        out = v->get<double>();
        // A finite check after the conversion, so only finite values ever reach the caller's
        // field.
        if (!std::isfinite(out)) fail_template(at(key), "a finite number is expected");
    }
}

void FieldReader::nonnegative(const char* key, double& out) const {
    number(key, out);
    if (out < 0) fail_template(at(key), "must not be negative");
}

// Lengths stay within ten metres either way: beyond that a value is a
// corrupt template, not a report.
void FieldReader::length(const char* key, double& out, bool may_be_negative) const {
    number(key, out);
    if (out < 0 && !may_be_negative) fail_template(at(key), "must not be negative");
    // The magnitude limit applies to negative lengths too, so an allowed negative length still
    // lies in -10000 to 10000.
    if (std::fabs(out) > 10000) fail_template(at(key), "must lie within 10000 mm");
}

void FieldReader::points(const char* key, double& out) const {
    nonnegative(key, out);
    if (out > 1000) fail_template(at(key), "must be at most 1000 points");
}

void FieldReader::integer(const char* key, int& out) const {
    if (auto v = find(key)) {
        if (!v->is_number_integer()) fail_template(at(key), "a whole number is expected");
        auto n = v->get<std::int64_t>();
        // The value is read as 64-bit first, so out-of-range values are refused instead of being
        // truncated when narrowed to int.
        if (n < INT32_MIN || n > INT32_MAX) fail_template(at(key), "out of range");
        out = static_cast<int>(n);
    }
}

void FieldReader::flag(const char* key, bool& out) const {
    if (auto v = find(key)) {
        if (!v->is_boolean()) fail_template(at(key), "true or false is expected");
        out = v->get<bool>();
    }
}

void FieldReader::color(const char* key, Color& out) const {
    auto v = find(key);
    if (!v) return;
    if (v->is_number_integer()) {
        auto n = v->get<std::int64_t>();
        if (n < 0 || n > 0xFFFFFF) fail_template(at(key), "a colour 0x00BBGGRR (0 to 16777215) is expected");
        out = static_cast<Color>(n);
        return;
    }
    if (v->is_string()) {
        auto s = v->get<std::string>();
        if (s == "none") {
            out = kNoColor;
            return;
        }
        // Only exactly "#" plus six hex digits passes, in either letter case; anything else falls
        // through to the final error.
        if (s.size() == 7 && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            unsigned long rgb = std::stoul(s.substr(1), nullptr, 16);
            // The red and blue bytes are swapped into 0x00BBGGRR. For example, "#FF8000" gives rgb
            // 0xFF8000 and the result 0x0080FF.
            out = static_cast<Color>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
            return;
        }
    }
    fail_template(at(key), "a colour is expected (0x00BBGGRR integer, \"#RRGGBB\" or \"none\")");
}

const json* FieldReader::array(const char* key) const {
    auto v = find(key);
    if (v && !v->is_array()) fail_template(at(key), "a list is expected");
    return v;
}

void FieldReader::blob(const char* key, data::Blob& out) const {
    std::string b64;
    text(key, b64);
    // text leaves b64 empty when the key is absent or null, so the find check keeps out unchanged
    // in that case instead of decoding nothing into it.
    if (find(key)) out = base64_decode(b64, at(key));
}

Font FieldReader::font(const char* key, Font font) const {
    auto v = find(key);
    if (!v) return font;
    FieldReader r(*v, at(key));
    r.text("family", font.family);
    r.number("size", font.size);
    // The check also runs when "size" is absent, so a passed-in font whose size is not positive
    // fails here.
    if (font.size <= 0 || font.size > 1000) fail_template(r.at("size"), "a size from 0 to 1000 points is expected");
    r.flag("bold", font.bold);
    r.flag("italic", font.italic);
    r.flag("underline", font.underline);
    r.flag("strikeout", font.strikeout);
    r.color("color", font.color);
    return font;
}

Frame FieldReader::frame(const char* key) const {
    Frame f;
    auto v = find(key);
    if (!v) return f;
    FieldReader r(*v, at(key));
    bool all = false;
    r.flag("all", all);
    // "all" is applied before the single sides, so a side named explicitly overrides it. For
    // example, {"all": true, "top": false} leaves three sides.
    if (all) f.left = f.top = f.right = f.bottom = true;
    r.flag("left", f.left);
    r.flag("top", f.top);
    r.flag("right", f.right);
    r.flag("bottom", f.bottom);
    r.points("width", f.width);
    r.color("color", f.color);
    return f;
}

// --- writing ---

json color_json(Color c) {
    // kNoColor is written as the word "none" and any other colour as its plain integer. color()
    // reads both forms back.
    if (c == kNoColor) return "none";
    return c;
}

void FieldWriter::color(const char* key, Color value) { j_[key] = color_json(value); }

void FieldWriter::blob(const char* key, const data::Blob& bytes) { j_[key] = base64_encode(bytes); }

void FieldWriter::font(const char* key, const Font& f) {
    j_[key] = json{{"family", f.family},       {"size", f.size},
                   {"bold", f.bold},           {"italic", f.italic},
                   {"underline", f.underline}, {"strikeout", f.strikeout},
                   {"color", color_json(f.color)}};
}

void FieldWriter::frame(const char* key, const Frame& f) {
    j_[key] = json{{"left", f.left},     {"top", f.top},     {"right", f.right},
                   {"bottom", f.bottom}, {"width", f.width}, {"color", color_json(f.color)}};
}

}  // namespace tarvex::engine
