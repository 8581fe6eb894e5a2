// Template documents: JSON through nlohmann, compressed with zlib. Reading is
// strict about types (a number where a text belongs is an error naming the
// place) and lenient about absence (a missing key keeps the model's default),
// so a template written by hand needs only what it uses.
#include "engine/template_stream.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string_view>
#include <nlohmann/json.hpp>

#include "common/lru_cache.h"
#include "platform/error.h"
#include "platform/files.h"
#include "engine/process_object_internal.h"

namespace tarvex::engine {
namespace {

using json = nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw Error("bad template: " + (where.empty() ? std::string() : where + ": ") + what);
}

// --- base64 for embedded pictures ---

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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
        const char* p = c ? std::strchr(kB64, c) : nullptr;
        if (!p || padding) fail(where, "not base64");
        acc = (acc << 6) | static_cast<std::uint32_t>(p - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// --- enums as words ---

template <typename E>
struct Word {
    E value;
    const char* word;
};

constexpr Word<BandKind> kBandKinds[] = {
    {BandKind::ReportTitle, "report_title"},   {BandKind::PageHeader, "page_header"},
    {BandKind::MasterData, "master_data"},     {BandKind::DetailData, "detail_data"},
    {BandKind::GroupHeader, "group_header"},   {BandKind::GroupFooter, "group_footer"},
    {BandKind::PageFooter, "page_footer"},     {BandKind::ReportSummary, "report_summary"},
};
constexpr Word<ObjectKind> kObjectKinds[] = {
    {ObjectKind::Text, "text"},         {ObjectKind::Picture, "picture"},
    {ObjectKind::Line, "line"},         {ObjectKind::Rectangle, "rectangle"},
    {ObjectKind::Barcode, "barcode"},
};
constexpr Word<HAlign> kHAligns[] = {
    {HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"},
    {HAlign::Justify, "justify"}};
constexpr Word<VAlign> kVAligns[] = {
    {VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}};
constexpr Word<PictureSource> kSources[] = {
    {PictureSource::Field, "field"}, {PictureSource::File, "file"},
    {PictureSource::Embedded, "embedded"}};
constexpr Word<BarcodeType> kBarcodeTypes[] = {
    {BarcodeType::Code128, "code128"}, {BarcodeType::QR, "qr"}};
constexpr Word<Orientation> kOrientations[] = {
    {Orientation::Portrait, "portrait"}, {Orientation::Landscape, "landscape"}};

template <typename E, size_t N>
const char* word_of(const Word<E> (&table)[N], E value) {
    for (const auto& w : table)
        if (w.value == value) return w.word;
    return table[0].word;
}

// --- writing ---

json color_json(Color c) {
    if (c == kNoColor) return "none";
    return c;
}

json font_json(const Font& f) {
    return json{{"family", f.family},       {"size", f.size},
                {"bold", f.bold},           {"italic", f.italic},
                {"underline", f.underline}, {"strikeout", f.strikeout},
                {"color", color_json(f.color)}};
}

json frame_json(const Frame& f) {
    return json{{"left", f.left},   {"top", f.top},     {"right", f.right},
                {"bottom", f.bottom}, {"width", f.width}, {"color", color_json(f.color)}};
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

json conditions_json(const std::vector<TextCondition>& conditions) {
    json list = json::array();
    for (const auto& c : conditions) {
        // A condition still without an expression (as the designer adds
        // one) never holds, and could not be read back.
        if (blank(c.expression)) continue;
        json j{{"expr", c.expression}};
        if (c.color) j["color"] = color_json(*c.color);
        if (c.fill) j["fill"] = color_json(*c.fill);
        if (c.bold) j["bold"] = *c.bold;
        list.push_back(std::move(j));
    }
    return list;
}

json object_json(const TemplateObject& o) {
    json j{{"kind", word_of(kObjectKinds, o.kind)},
           {"name", o.name},
           {"x", o.x},
           {"y", o.y},
           {"w", o.w},
           {"h", o.h}};
    switch (o.kind) {
        case ObjectKind::Text:
            j["text"] = o.text;
            j["font"] = font_json(o.font);
            j["halign"] = word_of(kHAligns, o.halign);
            j["valign"] = word_of(kVAligns, o.valign);
            j["word_wrap"] = o.word_wrap;
            j["stretch"] = o.stretch;
            j["fill"] = color_json(o.fill);
            j["frame"] = frame_json(o.frame);
            if (auto list = conditions_json(o.conditions); !list.empty()) j["conditions"] = std::move(list);
            break;
        case ObjectKind::Picture:
            j["source"] = word_of(kSources, o.picture_source);
            if (o.picture_source == PictureSource::Field) {
                j["dataset"] = o.dataset;
                j["field"] = o.field;
            } else if (o.picture_source == PictureSource::File) {
                j["expression"] = o.expression;
            } else {
                j["bytes"] = base64_encode(o.bytes);
            }
            j["keep_aspect"] = o.keep_aspect;
            j["stretch"] = o.picture_stretch;
            j["fill"] = color_json(o.fill);
            j["frame"] = frame_json(o.frame);
            break;
        case ObjectKind::Line:
            j["line_width"] = o.line_width;
            j["color"] = color_json(o.line_color);
            break;
        case ObjectKind::Rectangle:
            j["fill"] = color_json(o.fill);
            j["frame"] = frame_json(o.frame);
            break;
        case ObjectKind::Barcode:
            j["type"] = word_of(kBarcodeTypes, o.barcode_type);
            j["data"] = o.data;
            j["show_text"] = o.show_text;
            j["font"] = font_json(o.font);
            j["color"] = color_json(o.line_color);
            break;
    }
    return j;
}

json band_json(const Band& b) {
    json j{{"kind", word_of(kBandKinds, b.kind)},
           {"name", b.name},
           {"height", b.height},
           {"stretch", b.stretch},
           {"page_break_before", b.page_break_before},
           {"page_break_after", b.page_break_after}};
    if (b.kind == BandKind::MasterData || b.kind == BandKind::DetailData) j["dataset"] = b.dataset;
    if (b.kind == BandKind::DetailData) {
        j["master_field"] = b.master_field;
        j["detail_field"] = b.detail_field;
    }
    if (b.kind == BandKind::GroupHeader) j["group"] = b.group_expression;
    json objects = json::array();
    for (const auto& o : b.objects) objects.push_back(object_json(o));
    j["objects"] = std::move(objects);
    return j;
}

json page_json(const TemplatePage& p) {
    json bands = json::array();
    for (const auto& b : p.bands) bands.push_back(band_json(b));
    return json{{"paper", p.paper_code},
                {"width", p.paper_width},
                {"height", p.paper_height},
                {"orientation", word_of(kOrientations, p.orientation)},
                {"bin", p.bin},
                {"margins",
                 {{"left", p.margin_left},
                  {"top", p.margin_top},
                  {"right", p.margin_right},
                  {"bottom", p.margin_bottom}}},
                {"bands", std::move(bands)}};
}

// --- reading ---

class Reader {
public:
    Reader(const json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) fail(where_, "an object is expected");
    }

    const json* find(const char* key) const {
        auto it = j_.find(key);
        if (it == j_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    std::string at(const char* key) const { return where_.empty() ? key : where_ + "." + key; }

    void text(const char* key, std::string& out) const {
        if (auto v = find(key)) {
            if (!v->is_string()) fail(at(key), "a text is expected");
            out = v->get<std::string>();
        }
    }
    void number(const char* key, double& out) const {
        if (auto v = find(key)) {
            if (!v->is_number()) fail(at(key), "a number is expected");
            out = v->get<double>();
            if (!std::isfinite(out)) fail(at(key), "a finite number is expected");
        }
    }
    void nonnegative(const char* key, double& out) const {
        number(key, out);
        if (out < 0) fail(at(key), "must not be negative");
    }
    // Lengths stay within ten metres either way: beyond that a value is a
    // corrupt template, not a report.
    void length(const char* key, double& out, bool may_be_negative = false) const {
        number(key, out);
        if (out < 0 && !may_be_negative) fail(at(key), "must not be negative");
        if (std::fabs(out) > 10000) fail(at(key), "must lie within 10000 mm");
    }
    void integer(const char* key, int& out) const {
        if (auto v = find(key)) {
            if (!v->is_number_integer()) fail(at(key), "a whole number is expected");
            auto n = v->get<std::int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) fail(at(key), "out of range");
            out = static_cast<int>(n);
        }
    }
    void flag(const char* key, bool& out) const {
        if (auto v = find(key)) {
            if (!v->is_boolean()) fail(at(key), "true or false is expected");
            out = v->get<bool>();
        }
    }
    void color(const char* key, Color& out) const {
        auto v = find(key);
        if (!v) return;
        if (v->is_number_integer()) {
            auto n = v->get<std::int64_t>();
            if (n < 0 || n > 0xFFFFFF) fail(at(key), "a colour 0x00BBGGRR (0 to 16777215) is expected");
            out = static_cast<Color>(n);
            return;
        }
        if (v->is_string()) {
            auto s = v->get<std::string>();
            if (s == "none") {
                out = kNoColor;
                return;
            }
            if (s.size() == 7 && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                unsigned long rgb = std::stoul(s.substr(1), nullptr, 16);
                out = static_cast<Color>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
                return;
            }
        }
        fail(at(key), "a colour is expected (0x00BBGGRR integer, \"#RRGGBB\" or \"none\")");
    }
    template <typename E, size_t N>
    void word(const char* key, const Word<E> (&table)[N], E& out, const char* what) const {
        auto v = find(key);
        if (!v) return;
        if (!v->is_string()) fail(at(key), std::string("a text naming the ") + what + " is expected");
        auto s = v->get<std::string>();
        for (const auto& w : table) {
            if (s == w.word) {
                out = w.value;
                return;
            }
        }
        fail(at(key), std::string("unknown ") + what + " \"" + s + "\"");
    }
    const json* array(const char* key) const {
        auto v = find(key);
        if (v && !v->is_array()) fail(at(key), "a list is expected");
        return v;
    }
    const std::string& where() const { return where_; }

private:
    const json& j_;
    std::string where_;
};

Font read_font(const Reader& parent, const char* key, Font font) {
    auto v = parent.find(key);
    if (!v) return font;
    Reader r(*v, parent.at(key));
    r.text("family", font.family);
    r.number("size", font.size);
    if (font.size <= 0 || font.size > 1000) fail(r.at("size"), "a size from 0 to 1000 points is expected");
    r.flag("bold", font.bold);
    r.flag("italic", font.italic);
    r.flag("underline", font.underline);
    r.flag("strikeout", font.strikeout);
    r.color("color", font.color);
    return font;
}

Frame read_frame(const Reader& parent, const char* key) {
    Frame f;
    auto v = parent.find(key);
    if (!v) return f;
    Reader r(*v, parent.at(key));
    bool all = false;
    r.flag("all", all);
    if (all) f.left = f.top = f.right = f.bottom = true;
    r.flag("left", f.left);
    r.flag("top", f.top);
    r.flag("right", f.right);
    r.flag("bottom", f.bottom);
    r.nonnegative("width", f.width);
    if (f.width > 1000) fail(r.at("width"), "must be at most 1000 points");
    r.color("color", f.color);
    return f;
}

std::vector<TextCondition> read_conditions(const Reader& parent) {
    std::vector<TextCondition> out;
    auto list = parent.array("conditions");
    if (!list) return out;
    for (size_t i = 0; i < list->size(); ++i) {
        Reader r((*list)[i], parent.at("conditions") + "[" + std::to_string(i) + "]");
        TextCondition c;
        r.text("expr", c.expression);
        if (blank(c.expression)) fail(r.where(), "a condition needs \"expr\"");
        Color colour = kBlack;
        if (r.find("color")) {
            r.color("color", colour);
            c.color = colour;
        }
        if (r.find("fill")) {
            r.color("fill", colour);
            c.fill = colour;
        }
        if (r.find("bold")) {
            bool bold = false;
            r.flag("bold", bold);
            c.bold = bold;
        }
        out.push_back(std::move(c));
    }
    return out;
}

TemplateObject read_object(const json& j, const std::string& where) {
    Reader r(j, where);
    TemplateObject o;
    if (!r.find("kind")) fail(where, "the object has no kind");
    r.word("kind", kObjectKinds, o.kind, "object kind");
    r.text("name", o.name);
    r.length("x", o.x, true);
    r.length("y", o.y, true);
    r.length("w", o.w);
    r.length("h", o.h);
    switch (o.kind) {
        case ObjectKind::Text:
            r.text("text", o.text);
            o.font = read_font(r, "font", o.font);
            r.word("halign", kHAligns, o.halign, "alignment");
            r.word("valign", kVAligns, o.valign, "alignment");
            r.flag("word_wrap", o.word_wrap);
            r.flag("stretch", o.stretch);
            r.color("fill", o.fill);
            o.frame = read_frame(r, "frame");
            o.conditions = read_conditions(r);
            break;
        case ObjectKind::Picture: {
            r.word("source", kSources, o.picture_source, "picture source");
            r.text("dataset", o.dataset);
            r.text("field", o.field);
            r.text("expression", o.expression);
            std::string b64;
            r.text("bytes", b64);
            o.bytes = base64_decode(b64, r.at("bytes"));
            r.flag("keep_aspect", o.keep_aspect);
            r.flag("stretch", o.picture_stretch);
            r.color("fill", o.fill);
            o.frame = read_frame(r, "frame");
            if (o.picture_source == PictureSource::Field && (o.dataset.empty() || o.field.empty()))
                fail(where, "a field picture needs \"dataset\" and \"field\"");
            if (o.picture_source == PictureSource::File && o.expression.empty())
                fail(where, "a file picture needs \"expression\"");
            break;
        }
        case ObjectKind::Line:
            r.nonnegative("line_width", o.line_width);
            if (o.line_width > 1000) fail(r.at("line_width"), "must be at most 1000 points");
            r.color("color", o.line_color);
            break;
        case ObjectKind::Rectangle:
            r.color("fill", o.fill);
            o.frame = read_frame(r, "frame");
            if (!r.find("frame")) o.frame.left = o.frame.top = o.frame.right = o.frame.bottom = true;
            break;
        case ObjectKind::Barcode:
            r.word("type", kBarcodeTypes, o.barcode_type, "barcode type");
            r.text("data", o.data);
            r.flag("show_text", o.show_text);
            o.font = read_font(r, "font", o.font);
            r.color("color", o.line_color);
            break;
    }
    return o;
}

Band read_band(const json& j, const std::string& where) {
    Reader r(j, where);
    Band b;
    if (!r.find("kind")) fail(where, "the band has no kind");
    r.word("kind", kBandKinds, b.kind, "band kind");
    r.text("name", b.name);
    r.length("height", b.height);
    r.flag("stretch", b.stretch);
    r.flag("page_break_before", b.page_break_before);
    r.flag("page_break_after", b.page_break_after);
    r.text("dataset", b.dataset);
    r.text("group", b.group_expression);
    r.text("master_field", b.master_field);
    r.text("detail_field", b.detail_field);
    if (b.kind == BandKind::GroupHeader && b.group_expression.empty())
        fail(where, "a group header needs \"group\"");
    if (auto objects = r.array("objects")) {
        for (size_t i = 0; i < objects->size(); ++i)
            b.objects.push_back(read_object((*objects)[i], r.at("objects") + "[" + std::to_string(i) + "]"));
    }
    return b;
}

TemplatePage read_page(const json& j, const std::string& where) {
    Reader r(j, where);
    TemplatePage p;
    r.integer("paper", p.paper_code);
    double w = 0, h = 0;
    if (paper_size_mm(p.paper_code, w, h)) {
        p.paper_width = w;
        p.paper_height = h;
    }
    r.number("width", p.paper_width);
    r.number("height", p.paper_height);
    if (p.paper_width <= 0 || p.paper_height <= 0 || p.paper_width > 10000 || p.paper_height > 10000)
        fail(where, "paper width and height must be from 0 to 10000 mm");
    r.word("orientation", kOrientations, p.orientation, "orientation");
    r.integer("bin", p.bin);
    if (auto m = r.find("margins")) {
        Reader mr(*m, r.at("margins"));
        mr.length("left", p.margin_left);
        mr.length("top", p.margin_top);
        mr.length("right", p.margin_right);
        mr.length("bottom", p.margin_bottom);
    }
    if (auto bands = r.array("bands")) {
        for (size_t i = 0; i < bands->size(); ++i)
            p.bands.push_back(read_band((*bands)[i], r.at("bands") + "[" + std::to_string(i) + "]"));
    }
    return p;
}

}  // namespace

std::string template_to_json(const Template& t) {
    json pages = json::array();
    for (const auto& p : t.pages) pages.push_back(page_json(p));
    json j{{"format", "tarvex-template"},
           {"version", 1},
           {"document_name", t.document_name},
           {"printer", t.printer_name},
           {"pages", std::move(pages)}};
    return j.dump(1);
}

Template template_from_json(std::string_view text) {
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // syntax, and numbers out of range
        fail("", std::string("not a JSON document (") + e.what() + ")");
    }
    Reader r(j, "");
    std::string format = "tarvex-template";
    r.text("format", format);
    if (format != "tarvex-template") fail("format", "\"tarvex-template\" is expected");
    int version = 1;
    r.integer("version", version);
    if (version < 1 || version > 1) fail("version", "version " + std::to_string(version) + " is not supported");
    Template t;
    r.text("document_name", t.document_name);
    r.text("printer", t.printer_name);
    if (auto pages = r.array("pages")) {
        for (size_t i = 0; i < pages->size(); ++i)
            t.pages.push_back(read_page((*pages)[i], "pages[" + std::to_string(i) + "]"));
    }
    return t;
}

data::Blob template_to_stream(const Template& t) {
    std::string doc = template_to_json(t);
    uLongf bound = compressBound(static_cast<uLong>(doc.size()));
    data::Blob out(9 + bound);
    std::memcpy(out.data(), kTemplateMagic, 4);
    out[4] = kTemplateStreamVersion;
    auto n = static_cast<std::uint32_t>(doc.size());
    for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    if (compress2(out.data() + 9, &bound, reinterpret_cast<const Bytef*>(doc.data()),
                  static_cast<uLong>(doc.size()), Z_BEST_SPEED) != Z_OK)
        throw Error("template: compression failed");
    out.resize(9 + bound);
    return out;
}

namespace {

Template parse_template_stream(const std::uint8_t* bytes, std::size_t size) {
    size_t i = 0;
    while (i < size && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    if (i < size && bytes[i] == '{')
        return template_from_json(std::string_view(reinterpret_cast<const char*>(bytes), size));
    if (size == 0) throw Error("bad template: the stream is empty");
    if (size < 9 || std::memcmp(bytes, kTemplateMagic, 4) != 0)
        throw Error("bad template: not a template stream");
    if (bytes[4] != kTemplateStreamVersion)
        throw Error("bad template: stream version " + std::to_string(bytes[4]) + " is not supported");
    std::uint32_t n = 0;
    for (int k = 0; k < 4; ++k) n |= static_cast<std::uint32_t>(bytes[5 + k]) << (8 * k);
    if (n > kMaxTemplateDocument) throw Error("bad template: the stream is corrupt (size)");
    std::string doc(n, '\0');
    uLongf out_len = n;
    int rc = uncompress(reinterpret_cast<Bytef*>(doc.data()), &out_len, bytes + 9,
                        static_cast<uLong>(size - 9));
    if (rc != Z_OK || out_len != n) throw Error("bad template: the stream is truncated or corrupt");
    return template_from_json(doc);
}

// Templates parsed from their stored bytes. Every report of a style loads the
// same bytes, and inflating and reading the JSON costs more than copying the
// model. The key is the content itself (a hash of the bytes, then the bytes
// compared), so a style edited by anyone, in this process or another, is
// read afresh and never confused with an older version stored under the same
// id. Streams that fail are not kept: each load reports its error.
class ParsedTemplates {
public:
    Template get(const std::uint8_t* bytes, std::size_t size) {
        if (size > kMaxKeptStream) return parse_template_stream(bytes, size);
        const std::string_view key(reinterpret_cast<const char*>(bytes), size);
        {
            std::lock_guard lock(mutex_);
            if (const Template* known = parsed_.find(key)) return *known;
        }
        Template parsed = parse_template_stream(bytes, size);
        std::lock_guard lock(mutex_);
        parsed_.insert(std::string(key), parsed);
        return parsed;
    }

private:
    static constexpr std::size_t kMaxKeptStream = 4u << 20;

    std::mutex mutex_;
    common::TextKeyedLru<Template> parsed_{{.max_entries = 32}};
};

detail::ProcessObject<ParsedTemplates> parsed_templates;

}  // namespace

Template template_from_stream(const std::uint8_t* bytes, std::size_t size) {
    return parsed_templates.get().get(bytes, size);
}

void release_template_cache() noexcept { parsed_templates.release(); }

void save_template_file(const Template& t, const std::string& path) {
    auto stream = template_to_stream(t);
    try {
        platform::write_file_atomically(
            path, std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
    } catch (const Error& e) {
        throw Error(std::string("cannot write template file: ") + e.what(), e.code());
    }
}

Template load_template_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Error("cannot open template file " + path);
    data::Blob bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) throw Error("cannot read template file " + path);
    return template_from_stream(bytes);
}

}  // namespace tarvex::engine
