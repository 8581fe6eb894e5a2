// Writes docs/template.schema.json and the object kinds' sections of
// docs/template-format.md from the registry of object kinds: the schema is
// docs/schema/template.base.json with each kind's fragment (ObjectKind::schema)
// added to the object definition, the page's sections between the markers
// are each kind's documentation (ObjectKind::documentation), in the order of
// the registry. A kind whose documentation does not begin with its heading or
// leaves out a key of its schema stops the program.
//
//   tarvex_template_schema SOURCE_DIR --write   rewrites both files
//   tarvex_template_schema SOURCE_DIR --check   0 when both are as written
//   tarvex_template_schema --sample             a template holding an object of
//                                               every tool of every kind, as the
//                                               library writes it (the schema's
//                                               test checks it)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/objects/object_kind.h"
#include "engine/template_stream.h"

namespace {

using json = nlohmann::ordered_json;
using tarvex::engine::ObjectKind;

const char* const kBegin = "<!-- object kinds: begin (written by tarvex_template_schema) -->";
const char* const kEnd = "<!-- object kinds: end -->";
constexpr std::size_t kLineWidth = 110;

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// One line, with a blank after each comma and colon.
std::string inline_json(const json& j) {
    if (j.is_object()) {
        std::string out = "{";
        for (auto it = j.begin(); it != j.end(); ++it)
            out += (it == j.begin() ? "" : ", ") + json(it.key()).dump(-1, ' ', false) + ": " + inline_json(it.value());
        return out + "}";
    }
    if (j.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + inline_json(j[i]);
        return out + "]";
    }
    return j.dump(-1, ' ', false);
}

// Objects and lists on one line where they fit, else one member a line.
std::string pretty(const json& j, std::size_t indent) {
    const std::string one = inline_json(j);
    if ((!j.is_object() && !j.is_array()) || indent + one.size() <= kLineWidth || j.empty()) return one;
    const std::string pad(indent + 2, ' ');
    std::string out = j.is_object() ? "{\n" : "[\n";
    std::size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        if (j.is_object()) out += json(it.key()).dump(-1, ' ', false) + ": ";
        out += pretty(it.value(), indent + 2) + (i + 1 < j.size() ? ",\n" : "\n");
    }
    return out + std::string(indent, ' ') + (j.is_object() ? "}" : "]");
}

json parse_fragment(const ObjectKind& kind) {
    try {
        return json::parse(kind.schema);
    } catch (const json::exception& e) {
        throw std::runtime_error("the schema of kind " + kind.name + " is no JSON: " + e.what());
    }
}

std::string schema_text(const std::string& source) {
    json schema = json::parse(read_file(source + "/docs/schema/template.base.json"));
    json& defs = schema["$defs"];
    for (const ObjectKind* kind : tarvex::engine::object_kinds()) {
        json fragment = parse_fragment(*kind);
        if (fragment.contains("$defs")) {
            for (auto& [name, def] : fragment["$defs"].items()) {
                if (defs.contains(name)) throw std::runtime_error("kind " + kind->name + ": $defs/" + name + " clashes");
                defs[name] = def;
            }
            fragment.erase("$defs");
        }
        // Looked up again: adding to $defs moves its members.
        json& object = defs["object"];
        object["properties"]["kind"]["enum"].push_back(kind->name);
        object["allOf"].push_back(json{{"if", {{"properties", {{"kind", {{"const", kind->name}}}}}}}, {"then", fragment}});
    }
    // The object's own definition last, after what the kinds added.
    json done = json::object();
    for (auto& [name, def] : schema.items()) done[name] = def;
    json ordered_defs = json::object();
    for (auto& [name, def] : defs.items())
        if (name != "object") ordered_defs[name] = def;
    ordered_defs["object"] = defs["object"];
    done["$defs"] = ordered_defs;
    return pretty(done, 0) + "\n";
}

// Each kind's section, checked against its schema.
std::string sections_text() {
    std::string out;
    for (const ObjectKind* kind : tarvex::engine::object_kinds()) {
        const std::string& doc = kind->documentation;
        if (doc.rfind("### " + kind->name + "\n", 0) != 0)
            throw std::runtime_error("the documentation of kind " + kind->name + " does not begin with ### " + kind->name);
        const json fragment = parse_fragment(*kind);
        if (fragment.contains("properties"))
            for (auto& [key, value] : fragment["properties"].items())
                if (doc.find("`" + key + "`") == std::string::npos)
                    throw std::runtime_error("the documentation of kind " + kind->name + " leaves out its key " + key);
        out += "\n" + doc;
    }
    return out + "\n";
}

std::string page_text(const std::string& source) {
    const std::string page = read_file(source + "/docs/template-format.md");
    const auto begin = page.find(kBegin), end = page.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw std::runtime_error("docs/template-format.md has no object kinds markers");
    const auto after_begin = begin + std::string(kBegin).size();
    return page.substr(0, after_begin) + "\n" + sections_text() + page.substr(end);
}

int run(const std::string& source, const std::string& mode) {
    const std::string schema_path = source + "/docs/template.schema.json";
    const std::string page_path = source + "/docs/template-format.md";
    const std::string schema = schema_text(source), page = page_text(source);
    if (mode == "--write") {
        std::ofstream(schema_path, std::ios::binary) << schema;
        std::ofstream(page_path, std::ios::binary) << page;
        return 0;
    }
    int differ = 0;
    if (read_file(schema_path) != schema) {
        std::cerr << schema_path << " differs from what the object kinds say\n";
        differ = 1;
    }
    if (read_file(page_path) != page) {
        std::cerr << page_path << ": the object kinds' sections differ from the kinds' documentation\n";
        differ = 1;
    }
    if (differ) std::cerr << "tarvex_template_schema " << source << " --write brings them up to date\n";
    return differ;
}

// One band holding a new object of each tool, as the designer adds them.
std::string sample_template() {
    tarvex::engine::Template t = tarvex::engine::Template::make_new();
    tarvex::engine::Band band;
    band.kind = tarvex::engine::BandKind::MasterData;
    double y = 0;
    for (const ObjectKind* kind : tarvex::engine::object_kinds())
        for (const auto& tool : kind->tools) {
            tarvex::engine::TemplateObject o(kind->make());
            o.name = tool.name_base + "1";
            o.y = y;
            o.w = tool.w;
            o.h = tool.h;
            if (tool.setup) tool.setup(o);
            band.objects.push_back(std::move(o));
            y += tool.h + 1;
        }
    band.height = y;
    t.pages[0].bands.push_back(std::move(band));
    return tarvex::engine::template_to_json(t) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--sample") {
        std::cout << sample_template();
        return 0;
    }
    if (argc != 3 || (std::string(argv[2]) != "--write" && std::string(argv[2]) != "--check")) {
        std::cerr << "usage: tarvex_template_schema SOURCE_DIR --write|--check, or --sample\n";
        return 2;
    }
    try {
        return run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "tarvex_template_schema: " << e.what() << "\n";
        return 1;
    }
}
