/*
 * Writes an amount given as decimal text in Chinese capital numerals, as money is written on
 * payment forms. decimal_digits trims blanks, takes the sign and reduces the number to significant
 * digits and a power-of-ten position. parse_fen rounds that to a whole count of 分. money_words
 * splits the 分 into 元, 角 and 分 and writes the 元 through integer_words, which cuts at 亿 and 万 into
 * four-digit sections for section(). money_words_of chooses the text to read by a value's kind; a
 * float goes through its shortest decimal text, so it rounds as it is shown.
 */
#include "engine/objects/money_words.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace tarvex::engine {
namespace {

// kDigits is indexed by digit value and kPlaces by the place inside a four-digit section; the ones
// place has no word.
constexpr std::array<const char*, 10> kDigits = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
constexpr std::array<const char*, 4> kPlaces = {"", "拾", "佰", "仟"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal text as an exact amount in 分, rounded half away from zero on
// the third decimal. False for anything that is no plain number.
bool parse_fen(std::string_view s, bool& negative, std::uint64_t& fen) {
    // The result is 0.digits x 10^point, so the digits up to index point+2 are the whole 分. For
    // "12.345": digits "12345", point 2, keep 4, v 1234, and digits[4] is '5', so 1235 分.
    const auto number = decimal_digits(s);
    if (!number) return false;
    negative = number->negative;
    const std::string& digits = number->digits;
    // Whole 分: the first point + 2 digits.
    const long long keep = number->point + 2;
    // A keep below zero means point is -3 or less, so the value is below 0.001 and rounds to
    // nothing. A keep of 0 still rounds: "0.005" gives 1 分.
    if (digits.empty() || keep < 0) {
        fen = 0;
        return true;
    }
    // More than 18 digits of 分 is refused before the loop, which keeps v well inside 64 bits even
    // after the round-up.
    if (keep > 18) return false;
    std::uint64_t v = 0;
    // Digits past the end count as zeros: "1e3" has digits "1" and point 4, so keep is 6 and v is
    // 100000 分.
    for (long long k = 0; k < keep; ++k) v = v * 10 + (k < static_cast<long long>(digits.size()) ? digits[k] - '0' : 0);
    // The sign is held apart and only the magnitude is rounded, so -1.005 becomes 负 and 101 分.
    if (keep < static_cast<long long>(digits.size()) && digits[keep] >= '5') ++v;
    fen = v;
    return true;
}

// 1 to 9999 as digits with their places; a zero inside writes one 零, zeros
// at the end write nothing.
std::string section(unsigned n) {
    // n must be below 10000, because only four places are read and n 0 writes nothing. 1002 gives
    // 壹仟零贰, 1020 gives 壹仟零贰拾, and 1200 gives 壹仟贰佰.
    std::string out;
    bool pending_zero = false;
    constexpr unsigned kPower[] = {1, 10, 100, 1000};
    for (int place = 3; place >= 0; --place) {
        unsigned d = n / kPower[place] % 10;
        if (d == 0) {
            // A zero marks a pending 零 only after a digit has been written. A nonzero digit is
            // what writes it out, so zeros at the end never do.
            if (!out.empty()) pending_zero = true;
            continue;
        }
        if (pending_zero) out += kDigits[0];
        pending_zero = false;
        out += kDigits[d];
        out += kPlaces[place];
    }
    return out;
}

// Below 10^8 with 万; the next group begins with 零 when its leading digits
// are zeros.
std::string below_yi(std::uint64_t n) {
    if (n < 10000) return section(static_cast<unsigned>(n));
    // The caller keeps n below 10^8, so n / 10000 fits section(). For 30000 the rest is 0 and the
    // result is 叁万.
    std::string out = section(static_cast<unsigned>(n / 10000)) + "万";
    std::uint64_t rest = n % 10000;
    if (rest == 0) return out;
    // A rest below 1000 has a zero in its thousands place, so 零 bridges the gap: 10005 gives 壹万零伍.
    if (rest < 1000) out += kDigits[0];
    return out + section(static_cast<unsigned>(rest));
}

std::string integer_words(std::uint64_t n) {
    if (n < 100000000) return below_yi(n);
    // money_words keeps n below 10^16, so the 亿 part also stays below 10^8.
    std::string out = below_yi(n / 100000000) + "亿";
    std::uint64_t rest = n % 100000000;
    if (rest == 0) return out;
    // A rest below 10^7 has a zero in the 千万 place: 100000001 gives 壹亿零壹.
    if (rest < 10000000) out += kDigits[0];
    return out + below_yi(rest);
}

}  // namespace

// Leading zeros are dropped but trailing ones are kept. "12.30" gives digits "1230" and point 2.
// "0.05" gives digits "5" and point -1, because each zero after the point before the first digit
// lowers point.
std::optional<DecimalDigits> decimal_digits(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    DecimalDigits out;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        out.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::string& digits = out.digits;
    long long& point = out.point;
    bool seen_point = false, any = false;
    size_t i = 0;
    // The loop stops at the first character that is neither a digit nor the first point, and a
    // second point also stops it.
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (is_digit(c)) {
            any = true;
            if (digits.empty() && c == '0') {
                if (seen_point) --point;  // leading zeros after the point shift it
                continue;
            }
            digits.push_back(c);
            if (!seen_point) ++point;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    // A text without any digit is refused, such as "", "-" or ".".
    if (!any) return std::nullopt;
    if (i < s.size()) {
        // Only an exponent may follow the number.
        if (s[i] != 'e' && s[i] != 'E') return std::nullopt;
        ++i;
        long long exponent = 0;
        // from_chars takes a leading '-' but not '+', so one '+' is stepped over here.
        auto [end, ec] = std::from_chars(s.data() + i + (i < s.size() && s[i] == '+'), s.data() + s.size(), exponent);
        // An exponent with no digits is refused, and so is anything after the exponent, as in
        // "1e3x".
        if (ec != std::errc() || end != s.data() + s.size() || i == s.size()) return std::nullopt;
        // A zero keeps its huge exponent and stays zero, while nonzero digits are refused. An
        // exponent below -100 turns the value into zero. The ±100 bound keeps point small.
        if (exponent > 100) {
            if (!digits.empty()) return std::nullopt;  // far beyond any amount
        } else if (exponent < -100) {
            digits.clear();
        } else {
            point += exponent;
        }
    }
    return out;
}

std::optional<std::string> money_words(std::string_view decimal_text, const MoneyWordsOptions& options) {
    bool negative = false;
    std::uint64_t fen = 0;
    if (!parse_fen(decimal_text, negative, fen)) return std::nullopt;
    const std::uint64_t yuan = fen / 100;
    // The limit allows 16 digits of 元, which is the range integer_words writes.
    if (yuan >= 10000000000000000ULL) return std::nullopt;
    // 角 is the tens digit of the 分 count, so 1235 分 gives 2 角 and 5 分.
    const unsigned jiao = static_cast<unsigned>(fen / 10 % 10);
    const unsigned cents = static_cast<unsigned>(fen % 10);
    const char* yuan_word = options.yuan_as_circle ? "圆" : "元";
    const char* whole_word = options.whole_as_zheng ? "正" : "整";

    std::string out = options.prefix;
    // The sign is written only for an amount that is nonzero after rounding, so "-0.001" gives
    // 零元整.
    if (negative && fen != 0) out += "负";
    if (fen == 0) return out + kDigits[0] + yuan_word + whole_word;
    if (yuan > 0) out += integer_words(yuan) + yuan_word;
    // Whole 元 end with the whole word, as in 壹仟零贰元整. From here on, 角 or 分 is nonzero.
    if (jiao == 0 && cents == 0) return out + whole_word;
    if (jiao != 0) {
        out += std::string(kDigits[jiao]) + "角";
    } else if (yuan > 0) {
        out += kDigits[0];
    }
    if (cents != 0) out += std::string(kDigits[cents]) + "分";
    return out;
}

std::string shortest_decimal_text(double value) {
    char buf[64];
    // to_chars with no format writes the shortest text that reads back as the same double.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // An empty text makes money_words answer nullopt, because decimal_digits finds no digit in it.
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

std::optional<std::string> money_words_of(const data::Value& value, const MoneyWordsOptions& options) {
    switch (value.kind()) {
        // Null gives an empty string, which means nothing to write. That is not nullopt, which
        // means the value is no amount.
        case data::ValueKind::Null: return std::string();
        case data::ValueKind::Float: return money_words(shortest_decimal_text(value.to_double()), options);
        case data::ValueKind::Integer:
        case data::ValueKind::Decimal: return money_words(value.to_text(), options);
        case data::ValueKind::Text: {
            const std::string& text = *value.text_ptr();
            // CR and LF count as blank here, but money_words trims only spaces and tabs from the
            // text it is given.
            if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::string();
            return money_words(text, options);
        }
        // Any other kind is no amount.
        default: return std::nullopt;
    }
}

}  // namespace tarvex::engine
