#pragma once
// What GetTagValue must hold for any input, shared by the fuzz target and the
// replay of its saved inputs. Input layout: first byte = length of the tag
// name (mod 16), then the name, then the tagged text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/public.h"

namespace tarvex::test {

// Returns an empty text when every property holds, else what went wrong.
inline std::string check_tag_value(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const std::size_t n = std::min<std::size_t>(data[0] % 16, size - 1);
    const std::string_view name(reinterpret_cast<const char*>(data + 1), n);
    const std::string_view text(reinterpret_cast<const char*>(data + 1 + n), size - 1 - n);
    const std::string value = common::GetTagValue(text, name);
    if (value.empty()) return {};
    const std::string open = "<" + std::string(name) + ">";
    const auto at = text.find(open);
    if (at == std::string_view::npos) return "a value without an opening tag";
    const std::string_view after = text.substr(at + open.size());
    const auto pos = after.find(value);
    if (pos == std::string_view::npos) return "the value is not taken from after the opening tag";
    const std::string close = "</" + std::string(name) + ">";
    const auto end = after.find(close);
    if (end != std::string_view::npos && pos + value.size() > end)
        return "the value runs past the closing tag";
    if (static_cast<unsigned char>(value.front()) <= ' ' ||
        static_cast<unsigned char>(value.back()) <= ' ')
        return "the value is not trimmed";
    std::string upper = value;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper == "NULL") return "NULL was not turned into the empty value";
    return {};
}

}  // namespace tarvex::test
