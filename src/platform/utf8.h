#pragma once
// Stepping through UTF-8 text by characters, with one rule for bytes that
// are not UTF-8 (a GBK byte that slipped through, a text cut in the middle of
// a character, a hostile value): a well-formed sequence is one character,
// and every byte that starts none is one character of its own, which reads
// as U+FFFD. That is how pango shows such a byte and how the code-page
// conversions replace it, so an expression's Length, a text's place on the
// page and its code-page length all count the same characters. Well-formed
// means the shortest form, no surrogate, nothing above U+10FFFF.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

//! Bytes of the well-formed UTF-8 sequence at text[at]; 0 when none starts
//! there (a stray byte, or `at` at the end).
constexpr std::size_t utf8_sequence_length(std::string_view text, std::size_t at) noexcept {
    if (at >= text.size()) return 0;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char c = b(0);
    const std::size_t n = c < 0x80                   ? 1
                          : (c >= 0xC2 && c <= 0xDF) ? 2
                          : (c >= 0xE0 && c <= 0xEF) ? 3
                          : (c >= 0xF0 && c <= 0xF4) ? 4
                                                     : 0;
    if (n == 0 || n > text.size() - at) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(k) & 0xC0) != 0x80) return 0;
    if (n == 3 && ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))) return 0;
    return n;
}

//! Bytes of the character at text[at] (`at` before the end): its sequence,
//! or 1 for a stray byte.
constexpr std::size_t utf8_char_length(std::string_view text, std::size_t at) noexcept {
    const std::size_t n = utf8_sequence_length(text, at);
    return n == 0 ? 1 : n;
}

struct Utf8Char {
    char32_t code = kReplacementCharacter;  //!< U+FFFD for a stray byte
    std::size_t length = 1;                 //!< bytes
};

//! The character at text[at] (`at` before the end).
constexpr Utf8Char utf8_char_at(std::string_view text, std::size_t at) noexcept {
    const std::size_t n = utf8_sequence_length(text, at);
    if (n == 0) return {};
    const auto c = static_cast<unsigned char>(text[at]);
    char32_t code = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return {code, n};
}

//! Characters in `text`.
constexpr std::size_t utf8_count(std::string_view text) noexcept {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += utf8_char_length(text, at)) ++count;
    return count;
}

//! The start of the character that holds byte `at` (`at` itself at the end
//! of the text or at a character's start): where a text may be cut at most
//! `at` bytes long without cutting a character in two.
constexpr std::size_t utf8_floor(std::string_view text, std::size_t at) noexcept {
    if (at >= text.size()) return text.size();
    // A lead byte is never inside another character, so a sequence that
    // starts up to three bytes before and reaches past `at` holds it.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back)
        if (utf8_sequence_length(text, at - back) > back) return at - back;
    return at;
}

//! The first character start at or after byte `at`: where a text may be
//! cut at least `at` bytes long without cutting a character in two.
constexpr std::size_t utf8_ceil(std::string_view text, std::size_t at) noexcept {
    if (at >= text.size()) return text.size();
    const std::size_t start = utf8_floor(text, at);
    return start == at ? start : start + utf8_char_length(text, start);
}

//! Appends `code` in UTF-8; a surrogate or a value above U+10FFFF as U+FFFD.
inline void append_utf8(std::string& out, char32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacementCharacter;
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

//! `text` with each stray byte replaced by U+FFFD.
inline std::string utf8_valid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8_sequence_length(text, at);
        if (n == 0) {
            append_utf8(out, kReplacementCharacter);
            ++at;
        } else {
            out.append(text.substr(at, n));
            at += n;
        }
    }
    return out;
}

}  // namespace tarvex::platform
