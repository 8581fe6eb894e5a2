#pragma once
// Letter case as the programs that wrote our names and keywords compare it:
// the 26 Latin letters fold, every other byte stays as it is and must match
// exactly, whatever locale the host process has set. std::tolower follows the
// locale: in a Latin-1 locale it folds bytes of UTF-8 and GBK characters and
// makes two different Chinese names equal. Header only (the expression
// evaluator links nothing of the library).
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex::platform {

constexpr bool is_ascii_letter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr char ascii_upper(char c) noexcept { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

inline std::string ascii_lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

inline std::string ascii_uppercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

//! Equal but for the case of Latin letters.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

//! Order of two texts byte by byte (bytes as unsigned), Latin letters
//! folded to lower case: below 0, 0 or above 0.
constexpr int ascii_icompare(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(ascii_lower(a[i]));
        const auto y = static_cast<unsigned char>(ascii_lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

constexpr bool ascii_istarts_with(std::string_view s, std::string_view prefix) noexcept {
    return s.size() >= prefix.size() && ascii_iequals(s.substr(0, prefix.size()), prefix);
}

constexpr bool ascii_iends_with(std::string_view s, std::string_view suffix) noexcept {
    return s.size() >= suffix.size() && ascii_iequals(s.substr(s.size() - suffix.size()), suffix);
}

//! Where `needle` first occurs in `s` at or after `from`, Latin letters of
//! either case matching; npos when nowhere (an empty needle is found at
//! `from` when `from` is within `s`).
constexpr std::size_t ascii_ifind(std::string_view s, std::string_view needle, std::size_t from = 0) noexcept {
    if (from > s.size() || needle.size() > s.size() - from) return std::string_view::npos;
    for (std::size_t at = from; at + needle.size() <= s.size(); ++at)
        if (ascii_iequals(s.substr(at, needle.size()), needle)) return at;
    return std::string_view::npos;
}

}  // namespace tarvex::platform
