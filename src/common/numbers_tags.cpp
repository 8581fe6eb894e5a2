#include <charconv>
#include <limits>

#include "common/public.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::common {
namespace {

// Blanks and control characters: what the system's trimming removes.
bool is_trim_char(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_trim_char(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_trim_char(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

bool IsNumericText(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    std::size_t stops = 0;
    std::size_t zeros_before_stop = 0;
    for (char c : text) {
        if (c == '.') {
            if (++stops > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        } else if (c == '0' && stops == 0) {
            ++zeros_before_stop;
        }
    }
    return stops == 0 || zeros_before_stop <= 1;
}

bool IsNumber(std::string_view text) {
    return !trim(text).empty() && IsNumericText(text);
}

std::int32_t StrToIntIfNumeric(std::string_view text) {
    if (!IsNumber(text)) return 0;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        throw Error("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

// The text is UTF-8, in which no byte of a multi-byte character is ASCII and
// lead bytes differ from continuation bytes; so a byte search for "<name>"
// can only match whole characters, never the second byte of one character
// with the first of the next (the hazard of searching double-byte code-page
// text byte by byte). Trimming only removes bytes up to the blank, which are
// never part of a multi-byte character either.
std::string GetTagValue(std::string_view text, std::string_view name) {
    const std::string open = "<" + std::string(name) + ">";
    const std::string close = "</" + std::string(name) + ">";
    auto at = text.find(open);
    if (at == std::string_view::npos) return {};
    std::string_view rest = text.substr(at + open.size());
    auto end = rest.find(close);
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    rest = trim(rest);
    if (platform::ascii_iequals(rest, "NULL")) return {};
    return std::string(rest);
}

}  // namespace tarvex::common
