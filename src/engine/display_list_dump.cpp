// The golden form of prepared pages: one primitive per line, numbers rounded
// to a tenth of a point, so that a change of the engine reviews as a diff.
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "engine/layout.h"

namespace tarvex::engine {
namespace {

// Rounds half away from zero to a tenth: 12.34 becomes 123.4, then 123, then "12.3".
std::string num(double v) {
    char b[32];
    double r = std::round(v * 10) / 10;
    // For example -0.04 rounds to -0.0, which compares equal to 0, and assigning 0 makes it print
    // "0.0".
    if (r == 0) r = 0;  // no "-0.0"
    std::snprintf(b, sizeof b, "%.1f", r);
    return b;
}

// Prints the low 24 bits as stored (BBGGRR), so Windows red 0x0000FF prints "0000FF"; kNoColor is
// tested first because masking would make it FFFFFF, the same as white.
std::string color(Color c) {
    if (c == kNoColor) return "none";
    char b[16];
    std::snprintf(b, sizeof b, "%06X", c & 0xFFFFFF);
    return b;
}

// Escapes newline, quote and backslash so every item stays on one line; '\r' and other control
// characters pass through unchanged.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') (out += '\\') += c;
        else out += c;
    }
    return out + "\"";
}

// An unframed item adds nothing; sides are listed in L, T, R, B order, e.g. "
// frame=LB/0.5/000000".
std::string frame_text(const Frame& f) {
    if (!f.any()) return "";
    std::string sides;
    if (f.left) sides += 'L';
    if (f.top) sides += 'T';
    if (f.right) sides += 'R';
    if (f.bottom) sides += 'B';
    return " frame=" + sides + "/" + num(f.width) + "/" + color(f.color);
}

// Written as "x,y wxh", e.g. "10.0,20.0 100.0x12.5".
std::string box(const Rect& r) { return num(r.x) + "," + num(r.y) + " " + num(r.w) + "x" + num(r.h); }

std::string dash_text(const DashPattern& dash) {
    if (dash.empty()) return "";
    std::string out = " dash=";
    for (size_t i = 0; i < dash.size(); ++i) out += (i ? "," : "") + num(dash[i]);
    return out;
}

// What a text item holds beyond a plain upright text, only where it does.
std::string text_extras(const TextItem& t) {
    // Indexed by the HAlign value, so this order must follow the enum's.
    static const char* align[] = {"L", "C", "R", "J"};
    std::string out;
    if (t.angle != 0) out += " angle=" + num(t.angle);
    if (t.markup) out += " markup";
    if (!t.paragraph_halign.empty()) {
        out += " paragraphs=";
        for (HAlign a : t.paragraph_halign) out += align[static_cast<int>(a)];
    }
    // Written only when not the default 0 and -1; a negative end_line leaves the end blank, as in
    // "lines=3-".
    if (t.first_line != 0 || t.end_line >= 0)
        out += " lines=" + std::to_string(t.first_line) + "-" + (t.end_line >= 0 ? std::to_string(t.end_line) : "");
    return out;
}

// A path on one line: its box and paint, then its steps (M move, L line,
// A arc: centre, radius, start and sweep in degrees), Z when closed.
std::string path_text(const PathItem& p) {
    // Both tables are indexed by enum value and must follow the order of LineJoin and LineCap.
    static const char* join[] = {"miter", "round", "bevel"};
    static const char* cap[] = {"butt", "round", "square"};
    std::string out = "path " + box(p.box);
    if (p.fill != kNoColor) out += " fill=" + color(p.fill);
    // Stroke and width are always written, even when the stroke is kNoColor or the width is 0.
    out += " stroke=" + color(p.stroke) + " width=" + num(p.width) + dash_text(p.dash);
    if (p.join != LineJoin::Miter) out += std::string(" join=") + join[static_cast<int>(p.join)];
    if (p.cap != LineCap::Butt) out += std::string(" cap=") + cap[static_cast<int>(p.cap)];
    // " :" separates the paint from the steps.
    out += " :";
    for (const PathSegment& s : p.segments) {
        switch (s.kind) {
            case PathSegment::Kind::Move: out += " M" + num(s.x) + "," + num(s.y); break;
            case PathSegment::Kind::Line: out += " L" + num(s.x) + "," + num(s.y); break;
            case PathSegment::Kind::Arc:
                out += " A" + num(s.x) + "," + num(s.y) + "," + num(s.radius) + "," + num(s.start) + "," +
                       num(s.sweep);
                break;
        }
    }
    if (p.closed) out += " Z";
    return out;
}

}  // namespace

// Pages are numbered from 1, each page line followed by one line per item in drawing order.
std::string dump_display_list(const PreparedReport& report) {
    static const char* halign[] = {"left", "center", "right", "justify"};
    static const char* valign[] = {"top", "center", "bottom"};
    std::string out;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const Page& p = report.pages[i];
        out += "page " + std::to_string(i + 1) + " " + num(p.width) + "x" + num(p.height) + "\n";
        for (const auto& item : p.items) {
            // The if-constexpr chain names five alternatives of Item, so the final else handles
            // BarcodeItem.
            std::visit(
                [&](const auto& it) {
                    using T = std::decay_t<decltype(it)>;
                    if constexpr (std::is_same_v<T, TextItem>) {
                        // Strikeout, padding and the font's family spacing are not written, so
                        // changes to them alone do not show in the dump.
                        out += "text " + box(it.box) + " " + quoted(it.text) + " font=" + it.font.family + "/" +
                               num(it.font.size) + (it.font.bold ? "/b" : "") + (it.font.italic ? "/i" : "") +
                               (it.font.underline ? "/u" : "") + "/" + color(it.font.color) + " " +
                               halign[static_cast<int>(it.halign)] + "/" + valign[static_cast<int>(it.valign)] +
                               (it.word_wrap ? "" : " nowrap") +
                               (it.fill != kNoColor ? " fill=" + color(it.fill) : "") + frame_text(it.frame) +
                               text_extras(it);
                    } else if constexpr (std::is_same_v<T, ImageItem>) {
                        // Only the byte count of the picture is written, 0 when no image is
                        // attached; its content is not compared.
                        out += "image " + box(it.box) + " bytes=" +
                               std::to_string(it.image ? it.image->bytes.size() : 0) +
                               (it.keep_aspect ? " aspect" : "") + (it.stretch ? " stretch" : "") +
                               frame_text(it.frame);
                    } else if constexpr (std::is_same_v<T, LineItem>) {
                        out += "line " + num(it.x1) + "," + num(it.y1) + " " + num(it.x2) + "," + num(it.y2) +
                               " width=" + num(it.width) + " color=" + color(it.color) + dash_text(it.dash);
                    } else if constexpr (std::is_same_v<T, RectItem>) {
                        out += "rect " + box(it.box) + (it.fill != kNoColor ? " fill=" + color(it.fill) : "") +
                               frame_text(it.frame);
                    } else if constexpr (std::is_same_v<T, PathItem>) {
                        out += path_text(it);
                    } else {
                        // Only the module grid's dimensions are written, not the modules
                        // themselves, the colour or the font.
                        out += std::string("barcode ") +
                               (it.kind == BarcodeItem::Kind::QR ? "qr " : "code128 ") + box(it.box) + " " +
                               std::to_string(it.width) + "x" + std::to_string(it.height) + " modules";
                        if (!it.human_text.empty()) out += " text=" + quoted(it.human_text);
                    }
                },
                item);
            out += "\n";
        }
    }
    return out;
}

}  // namespace tarvex::engine
