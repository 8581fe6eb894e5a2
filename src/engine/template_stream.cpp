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
#include "engine/dialog.h"
#include "engine/objects/field_io.h"
#include "engine/objects/object_kind.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/files.h"
#include "engine/process_object_internal.h"

namespace tarvex::engine {
namespace {

using json = nlohmann::json;

// Every reading error goes through here with its place in the document (empty at the top level,
// then names such as pages[0]) and what is wrong. It never returns, so code after a failed check
// runs only for valid input.
[[noreturn]] void fail(const std::string& where, const std::string& what) { fail_template(where, what); }

// --- enums as words ---

constexpr Word<BandKind> kBandKinds[] = {
    {BandKind::ReportTitle, "report_title"},   {BandKind::PageHeader, "page_header"},
    {BandKind::MasterData, "master_data"},     {BandKind::DetailData, "detail_data"},
    {BandKind::GroupHeader, "group_header"},   {BandKind::GroupFooter, "group_footer"},
    {BandKind::PageFooter, "page_footer"},     {BandKind::ReportSummary, "report_summary"},
};
// Orientation words, read through r.word and written through word_of, as kBandKinds serves band
// kinds.
constexpr Word<Orientation> kOrientations[] = {
    {Orientation::Portrait, "portrait"}, {Orientation::Landscape, "landscape"}};

// --- writing ---

json object_json(const TemplateObject& o) {
    // Geometry keys are written for every object. The body then adds its own fields to the same
    // JSON object through FieldWriter, and read_object reads the kind first because the kind
    // decides which body reads the rest.
    json j{{"kind", o.kind_name()}, {"name", o.name}, {"x", o.x}, {"y", o.y}, {"w", o.w}, {"h", o.h}};
    FieldWriter out(j);
    o.body().write(out);
    return j;
}

json band_json(const Band& b) {
    // Keys that only some band kinds use are written only for those kinds: dataset for master and
    // detail data, the two link fields for detail data, and group for group headers. read_band
    // reads all of them for any kind.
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
    // Both the paper code and its size are written. On reading, the code's size is applied first
    // and these keys then override it.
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

json dialog_json(const Dialog& d) {
    json controls = json::array();
    for (const auto& c : d.controls)
        controls.push_back(json{{"kind", std::string(control_kind_word(c.kind))},
                                {"name", c.name},
                                {"caption", c.caption},
                                {"value", c.value},
                                {"items", c.items},
                                {"dataset", c.dataset},
                                {"field", c.field}});
    return json{{"name", d.name}, {"caption", d.caption}, {"controls", std::move(controls)}};
}

// --- reading ---

using Reader = FieldReader;

TemplateObject read_object(const json& j, const std::string& where) {
    Reader r(j, where);
    // The kind must be present and must be a text naming a known kind. A name that
    // refused_object_kind explains fails with that reason; any other unknown name fails as
    // unknown.
    auto kind_value = r.find("kind");
    if (!kind_value) fail(where, "the object has no kind");
    if (!kind_value->is_string()) fail(r.at("kind"), "a text naming the object kind is expected");
    const auto name = kind_value->get<std::string>();
    const ObjectKind* kind = find_object_kind(name);
    if (!kind) {
        if (auto why = refused_object_kind(name)) fail(r.at("kind"), *why);
        fail(r.at("kind"), "unknown object kind \"" + name + "\"");
    }
    // The new object starts with its kind's defaults, which the keys below and the body's own
    // fields overwrite only where they are present.
    TemplateObject o(kind->make());
    r.text("name", o.name);
    r.length("x", o.x, true);
    r.length("y", o.y, true);
    r.length("w", o.w);
    r.length("h", o.h);
    o.body().read(r);
    return o;
}

Band read_band(const json& j, const std::string& where) {
    Reader r(j, where);
    Band b;
    // Absence is checked here because a missing key otherwise keeps the model's default, which
    // would quietly give a band with no kind some other kind.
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
    // Checked after every key is read: a group header must carry a non-empty group expression.
    if (b.kind == BandKind::GroupHeader && b.group_expression.empty())
        fail(where, "a group header needs \"group\"");
    // Each object's place is the place of the band's objects key followed by its index, so an
    // error inside an object names the band and the object.
    if (auto objects = r.array("objects")) {
        for (size_t i = 0; i < objects->size(); ++i)
            b.objects.push_back(read_object((*objects)[i], r.at("objects") + "[" + std::to_string(i) + "]"));
    }
    return b;
}

TemplatePage read_page(const json& j, const std::string& where) {
    Reader r(j, where);
    TemplatePage p;
    // The code is read before the sizes. A code that paper_size_mm knows sets the size in
    // millimetres, and explicit width and height then win. An unknown code leaves the model's size
    // unless the keys set one.
    r.integer("paper", p.paper_code);
    double w = 0, h = 0;
    if (paper_size_mm(p.paper_code, w, h)) {
        p.paper_width = w;
        p.paper_height = h;
    }
    r.number("width", p.paper_width);
    r.number("height", p.paper_height);
    // The check applies to the final size, however it was set: 0 or less, or over 10000 mm, fails.
    if (p.paper_width <= 0 || p.paper_height <= 0 || p.paper_width > 10000 || p.paper_height > 10000)
        fail(where, "paper width and height must be from 0 to 10000 mm");
    r.word("orientation", kOrientations, p.orientation, "orientation");
    r.integer("bin", p.bin);
    // Margins are a nested object with a place of its own, and each of its four keys is optional.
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

DialogControl read_control(const json& j, const std::string& where) {
    Reader r(j, where);
    DialogControl c;
    auto kind = r.find("kind");
    if (!kind) fail(where, "the control has no kind");
    // The kind is required and is checked against the control words before any other key is read.
    if (!kind->is_string() || !control_kind_of(kind->get<std::string>()))
        fail(r.at("kind"), "one of label, edit, memo, check, radio, combo, list, date, ok, cancel is expected");
    c.kind = *control_kind_of(kind->get<std::string>());
    r.text("name", c.name);
    r.text("caption", c.caption);
    r.text("value", c.value);
    r.text("dataset", c.dataset);
    r.text("field", c.field);
    if (auto items = r.array("items"))
        for (size_t i = 0; i < items->size(); ++i) {
            if (!(*items)[i].is_string()) fail(r.at("items") + "[" + std::to_string(i) + "]", "a text is expected");
            c.items.push_back((*items)[i].get<std::string>());
        }
    // control_fault judges the control as a whole once all its keys are read. A fault tied to a
    // key is reported at that key, and one without a key at the control.
    if (auto fault = control_fault(c)) fail(fault->key.empty() ? where : r.at(fault->key.c_str()), fault->what);
    return c;
}

std::vector<Dialog> read_dialogs(const Reader& r) {
    std::vector<Dialog> dialogs;
    auto list = r.array("dialogs");
    // A template without a dialogs key has no dialogs.
    if (!list) return dialogs;
    // Names of controls that hold a value are gathered across all dialogs, not per dialog. Two
    // such controls may not share a name even in different dialogs, compared ignoring ASCII case,
    // so "Total" and "total" clash. Controls without a value may repeat names.
    std::vector<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = r.at("dialogs") + "[" + std::to_string(i) + "]";
        Reader dr((*list)[i], where);
        Dialog d;
        dr.text("name", d.name);
        dr.text("caption", d.caption);
        if (auto controls = dr.array("controls"))
            for (size_t k = 0; k < controls->size(); ++k) {
                const std::string at = dr.at("controls") + "[" + std::to_string(k) + "]";
                d.controls.push_back(read_control((*controls)[k], at));
                const auto& c = d.controls.back();
                if (!control_has_value(c.kind)) continue;
                for (const auto& n : names)
                    if (platform::ascii_iequals(n, c.name)) fail(at + ".name", "control name \"" + c.name + "\" is used twice");
                names.push_back(c.name);
            }
        dialogs.push_back(std::move(d));
    }
    return dialogs;
}

}  // namespace

std::string template_to_json(const Template& t) {
    json pages = json::array();
    for (const auto& p : t.pages) pages.push_back(page_json(p));
    // The format and version written here are what template_from_json checks. Dialogs are written
    // only when there are any, and a missing dialogs key reads back as none.
    json j{{"format", "tarvex-template"},
           {"version", 1},
           {"document_name", t.document_name},
           {"printer", t.printer_name},
           {"pages", std::move(pages)}};
    if (!t.dialogs.empty()) {
        json dialogs = json::array();
        for (const auto& d : t.dialogs) dialogs.push_back(dialog_json(d));
        j["dialogs"] = std::move(dialogs);
    }
    // Indented by one space per level.
    return j.dump(1);
}

Template template_from_json(std::string_view text) {
    json j;
    try {
        // A parse error, including a number out of range, becomes a template error at the top
        // level.
        j = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // syntax, and numbers out of range
        fail("", std::string("not a JSON document (") + e.what() + ")");
    }
    Reader r(j, "");
    // A missing format key counts as the right one and a missing version as 1, so a hand-written
    // document needs neither. Any other format text, or any version but 1, fails.
    std::string format = "tarvex-template";
    r.text("format", format);
    if (format != "tarvex-template") fail("format", "\"tarvex-template\" is expected");
    int version = 1;
    r.integer("version", version);
    if (version < 1 || version > 1) fail("version", "version " + std::to_string(version) + " is not supported");
    Template t;
    r.text("document_name", t.document_name);
    r.text("printer", t.printer_name);
    // Pages are read in order, each at the place pages[i].
    if (auto pages = r.array("pages")) {
        for (size_t i = 0; i < pages->size(); ++i)
            t.pages.push_back(read_page((*pages)[i], "pages[" + std::to_string(i) + "]"));
    }
    t.dialogs = read_dialogs(r);
    return t;
}

data::Blob template_to_stream(const Template& t) {
    std::string doc = template_to_json(t);
    // compressBound gives the largest size zlib's output can reach, so the buffer is made that
    // large behind the 9-byte header.
    uLongf bound = compressBound(static_cast<uLong>(doc.size()));
    data::Blob out(9 + bound);
    std::memcpy(out.data(), kTemplateMagic, 4);
    out[4] = kTemplateStreamVersion;
    auto n = static_cast<std::uint32_t>(doc.size());
    // The document's length goes in bytes 5 to 8, low byte first: 0x00012345 is written as 45 23
    // 01 00.
    for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    if (compress2(out.data() + 9, &bound, reinterpret_cast<const Bytef*>(doc.data()),
                  static_cast<uLong>(doc.size()), Z_BEST_SPEED) != Z_OK)
        throw Error("template: compression failed");
    // Cut to the header plus what compress2 actually wrote.
    out.resize(9 + bound);
    return out;
}

namespace {

Template parse_template_stream(const std::uint8_t* bytes, std::size_t size) {
    size_t i = 0;
    while (i < size && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    if (i < size && bytes[i] == '{')
        return template_from_json(std::string_view(reinterpret_cast<const char*>(bytes), size));
    // The JSON check comes first. After it, an empty input is reported as empty, and one shorter
    // than the 9-byte header or without the magic as no template stream.
    if (size == 0) throw Error("bad template: the stream is empty");
    if (size < 9 || std::memcmp(bytes, kTemplateMagic, 4) != 0)
        throw Error("bad template: not a template stream");
    if (bytes[4] != kTemplateStreamVersion)
        throw Error("bad template: stream version " + std::to_string(bytes[4]) + " is not supported");
    std::uint32_t n = 0;
    for (int k = 0; k < 4; ++k) n |= static_cast<std::uint32_t>(bytes[5 + k]) << (8 * k);
    // The declared length is checked before the string is allocated, so a corrupt header cannot
    // ask for more than kMaxTemplateDocument bytes.
    if (n > kMaxTemplateDocument) throw Error("bad template: the stream is corrupt (size)");
    std::string doc(n, '\0');
    uLongf out_len = n;
    int rc = uncompress(reinterpret_cast<Bytef*>(doc.data()), &out_len, bytes + 9,
                        static_cast<uLong>(size - 9));
    // The inflated length must match the header exactly; a stream that ends early or inflates to a
    // different size is refused.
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
        // Streams over kMaxKeptStream are parsed on every load and never kept, so no key in the
        // cache is larger than that.
        if (size > kMaxKeptStream) return parse_template_stream(bytes, size);
        // The key views the caller's bytes for the lookup; only insert copies them into a string
        // of its own.
        const std::string_view key(reinterpret_cast<const char*>(bytes), size);
        {
            std::lock_guard lock(mutex_);
            // A template that was found is returned by value, so a caller can change it without
            // touching the kept one.
            if (const Template* known = parsed_.find(key)) return *known;
        }
        // Parsing runs outside the lock, so other loads can use the cache meanwhile. A parse that
        // throws leaves the cache as it was.
        Template parsed = parse_template_stream(bytes, size);
        std::lock_guard lock(mutex_);
        parsed_.insert(std::string(key), parsed);
        return parsed;
    }

private:
    // 4u << 20 is 4 MiB.
    static constexpr std::size_t kMaxKeptStream = 4u << 20;

    std::mutex mutex_;
    // At most 32 parsed templates are kept.
    common::TextKeyedLru<Template> parsed_{{.max_entries = 32}};
};

detail::ProcessObject<ParsedTemplates> parsed_templates;

}  // namespace

Template template_from_stream(const std::uint8_t* bytes, std::size_t size) {
    // Every stream load goes through the process-wide cache.
    return parsed_templates.get().get(bytes, size);
}

// Drops the process-wide cache of parsed templates.
void release_template_cache() noexcept { parsed_templates.release(); }

void save_template_file(const Template& t, const std::string& path) {
    auto stream = template_to_stream(t);
    try {
        platform::write_file_atomically(
            path, std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
    } catch (const Error& e) {
        // The write error is thrown again with a prefix and its original code.
        throw Error(std::string("cannot write template file: ") + e.what(), e.code());
    }
}

Template load_template_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Error("cannot open template file " + path);
    // The whole file is read into memory and goes through template_from_stream, and so through the
    // cache. A failed read is reported apart from a failed open.
    data::Blob bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) throw Error("cannot read template file " + path);
    return template_from_stream(bytes);
}

}  // namespace tarvex::engine
