#pragma once
// What the code-page conversions must hold for any bytes, shared by the fuzz
// target (fuzz/codepage_fuzz.cpp) and the replay of its saved inputs. Input
// layout: byte 0 chooses the code page (even: 936, odd: 65001), byte 1 a
// byte budget, byte 2 a start byte, then the host's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace tarvex::test {

//! Length of the UTF-8 sequence at s[i], or 0 when none is valid there.
inline std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    std::size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(k) & 0xC0) != 0x80) return 0;
    if (n == 3 && ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))) return 0;  // overlong, surrogate
    if (n == 4 && ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))) return 0;  // overlong, too big
    return n;
}

inline bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_sequence(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Returns an empty text when every property holds, else what went wrong.
inline std::string check_codepage(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return {};
    ::setenv("TARVEX_CODEPAGE", data[0] % 2 == 0 ? "936" : "65001", 1);
    const bool gbk = data[0] % 2 == 0;
    const std::size_t budget = data[1];
    const std::size_t start = data[2] % 32;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);

    const std::string utf8 = platform::to_utf8(bytes);
    if (!valid_utf8(utf8)) return "to_utf8 made invalid UTF-8";
    // Back to the code page and again: the same text; in GBK each character
    // that stood for a bad byte ('\xEF\xBF\xBD') is now the '?' GBK has for it.
    const std::string back = platform::from_utf8(utf8);
    if (back.size() != platform::codepage_length(utf8)) return "codepage_length differs from from_utf8";
    std::string expected;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (gbk && utf8.compare(i, 3, "\xEF\xBF\xBD") == 0) {
            expected += '?';
            i += 2;
        } else {
            expected += utf8[i];
        }
    }
    if (platform::to_utf8(back) != expected) return "to_utf8(from_utf8(text)) changed the text";

    const std::string prefix = platform::codepage_prefix(utf8, budget);
    if (utf8.compare(0, prefix.size(), prefix) != 0) return "codepage_prefix is no prefix";
    if (platform::codepage_length(prefix) > budget) return "codepage_prefix is over its budget";
    if (prefix.size() < utf8.size()) {
        const std::size_t next = utf8_sequence(utf8, prefix.size());
        if (next == 0) return "codepage_prefix split a character";
        if (platform::codepage_length(utf8.substr(0, prefix.size() + next)) <= budget)
            return "codepage_prefix stopped short of its budget";
    }
    const std::string part = platform::codepage_substr(utf8, start, budget);
    if (!valid_utf8(part)) return "codepage_substr made invalid UTF-8";
    if (platform::codepage_length(part) > budget) return "codepage_substr is over its count";

    if (platform::utf16_to_utf8(platform::utf8_to_utf16(utf8)) != utf8) return "UTF-16 round trip changed the text";
    return {};
}

}  // namespace tarvex::test
