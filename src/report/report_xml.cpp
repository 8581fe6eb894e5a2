#include "report/report_xml.h"

#include "platform/codepage.h"

namespace tarvex::report {
namespace {

bool ascii_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

std::string XmlDeclaration() {
    return "<?xml version=\"1.0\" encoding=\"" + platform::codepage_charset(platform::codepage()) + "\"?>";
}

std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\t':
            case '\n':
            case '\r': out += c; break;
            default:
                // Other control characters cannot stand in an XML document.
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out;
}

std::string XmlName(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 1);
    for (char c : name) out += (static_cast<unsigned char>(c) >= 0x80 || ascii_name_char(c)) ? c : '_';
    if (out.empty() || (out[0] >= '0' && out[0] <= '9') || out[0] == '-' || out[0] == '.') out.insert(0, "_");
    return out;
}

std::string FillListPlaceholders(const std::string& statement, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(statement.size());
    bool in_literal = false;
    std::size_t i = 0;
    while (i < statement.size()) {
        const char c = statement[i];
        if (c == '\'') {
            in_literal = !in_literal;
            out += c;
            ++i;
            continue;
        }
        if (statement.compare(i, 5, "PARAM") == 0 && i + 5 < statement.size() && statement[i + 5] >= '1' &&
            statement[i + 5] <= '5') {
            const std::size_t k = static_cast<std::size_t>(statement[i + 5] - '1');
            const std::string value = k < values.size() ? values[k] : std::string();
            if (in_literal) {
                // Inside a quoted literal the value stays one literal.
                for (char v : value) {
                    out += v;
                    if (v == '\'') out += '\'';
                }
            } else {
                out += value;
            }
            i += 6;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace tarvex::report
