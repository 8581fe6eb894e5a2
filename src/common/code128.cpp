#include "common/public.h"
#include "platform/codepage.h"

namespace tarvex::common {
namespace {

constexpr char16_t kStartB = 204;
constexpr char16_t kStartC = 205;
constexpr char16_t kStop = 206;

// Barcode-font character of a symbol value: the printable ASCII range first,
// then the values above 94 in the font's upper range.
char16_t symbol_char(int value) {
    return static_cast<char16_t>(value <= 94 ? value + 32 : value + 100);
}

}  // namespace

std::u16string EncodeCode128B(std::string_view text) {
    // The check value counts code-page bytes, as the font text was defined
    // for 8-bit texts; the characters themselves go into the result whole.
    const std::string bytes = platform::from_utf8(text);
    long sum = 104;
    long position = 1;
    for (unsigned char c : bytes) {
        sum += position * (c >= 32 ? c - 32 : c + 64);
        ++position;
    }
    std::u16string out;
    out.push_back(kStartB);
    out += platform::utf8_to_utf16(text);
    out.push_back(symbol_char(static_cast<int>(sum % 103)));
    out.push_back(kStop);
    return out;
}

std::u16string EncodeCode128C(std::string_view text) {
    std::string digits(text);
    if (digits.size() % 2 == 1) digits.insert(digits.begin(), '0');
    std::u16string out;
    out.push_back(kStartC);
    long sum = 105;
    for (std::size_t k = 0; k < digits.size(); k += 2) {
        const char a = digits[k], b = digits[k + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return EncodeCode128B(text);
        const int value = (a - '0') * 10 + (b - '0');
        sum += static_cast<long>(k / 2 + 1) * value;
        out.push_back(symbol_char(value));
    }
    out.push_back(symbol_char(static_cast<int>(sum % 103)));
    out.push_back(kStop);
    return out;
}

}  // namespace tarvex::common
