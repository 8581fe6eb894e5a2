/*
 * Implements the text forms, parsing and numeric readings of the data layer's value types. Decimal
 * and DateTime each parse and print their own text, float_text prints doubles, and Value's methods
 * switch on the variant's active type, handing each kind to the matching helper. Numeric text goes
 * through Decimal::parse before std::from_chars, so text values with more than four decimals are
 * read already rounded to four. No state is shared beyond one static empty blob.
 */
#include "data/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/clock.h"

namespace tarvex::data {

Decimal Decimal::from_double(double v) {
    // llround rounds halves away from zero: 1.23455 gives 12345.5, stored as 12346.
    return Decimal{static_cast<std::int64_t>(std::llround(v * kScale))};
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Only spaces and tabs are trimmed, so text that is empty or blank after trimming is rejected
    // here.
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t whole = 0, frac = 0;
    int frac_digits = 0;
    bool seen_point = false, any_digit = false, round_up = false;
    for (char c : text) {
        if (c == '.' && !seen_point) {
            seen_point = true;
        } else if (c >= '0' && c <= '9') {
            any_digit = true;
            if (!seen_point) {
                // Keeps `whole * 10 + 9` at or below INT64_MAX / kScale, so the later `whole *
                // kScale + frac + 1` cannot overflow. A second '.' falls through to the rejection
                // below.
                if (whole > (INT64_MAX / kScale - 9) / 10) return std::nullopt;
                whole = whole * 10 + (c - '0');
            } else if (frac_digits < 4) {
                frac = frac * 10 + (c - '0');
                ++frac_digits;
            } else if (frac_digits == 4) {
                // Only the fifth decimal decides rounding and later digits are ignored: "1.23449"
                // gives frac 2344 plus one, 12345. The sign is applied afterwards, so negatives
                // round away from zero.
                round_up = c >= '5';
                ++frac_digits;
            }
        } else {
            return std::nullopt;
        }
    }
    // Rejects a text that is only a sign or a point, such as "-" or "."; "1." is accepted.
    if (!any_digit) return std::nullopt;
    // Pads the fraction to four places: "3.5" reads frac 5, becomes 5000, and scaled is 35000.
    for (int i = std::min(frac_digits, 4); i < 4; ++i) frac *= 10;
    std::int64_t scaled = whole * kScale + frac + (round_up ? 1 : 0);
    return Decimal{negative ? -scaled : scaled};
}

std::string Decimal::to_text() const {
    // Writing -(scaled + 1) + 1 avoids negating INT64_MIN, which int64 cannot hold.
    std::uint64_t mag = scaled < 0 ? static_cast<std::uint64_t>(-(scaled + 1)) + 1
                                   : static_cast<std::uint64_t>(scaled);
    std::string out = scaled < 0 ? "-" : "";
    out += std::to_string(mag / kScale);
    std::uint64_t frac = mag % kScale;
    if (frac != 0) {
        char buf[8];
        // Zero padding keeps leading zeros before trailing ones are stripped: scaled 12050 gives
        // frac "0050", then "005", so the text is "1.205".
        std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(frac));
        std::string f(buf);
        while (!f.empty() && f.back() == '0') f.pop_back();
        out += "." + f;
    }
    return out;
}

std::string DateTime::to_text() const {
    char buf[32];
    // Milliseconds are never printed and do not count here. A time of only milliseconds still
    // prints "00:00:00".
    if (hour == 0 && minute == 0 && second == 0 && millisecond == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                      minute, second);
    }
    return buf;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    DateTime d{};
    d.hour = d.minute = d.second = d.millisecond = 0;
    std::string s(text);
    int n = 0, ms_digits_end = 0, ms_start = 0;
    // %n records how many characters the date used, so the time is read from that point on. The
    // slash form is tried only when the dash form does not give three numbers.
    int got = std::sscanf(s.c_str(), "%d-%d-%d%n", &d.year, &d.month, &d.day, &n);
    if (got != 3) {
        got = std::sscanf(s.c_str(), "%d/%d/%d%n", &d.year, &d.month, &d.day, &n);
        if (got != 3) return std::nullopt;
    }
    std::string_view rest = std::string_view(s).substr(static_cast<std::size_t>(n));
    if (!rest.empty() && (rest[0] == ' ' || rest[0] == 'T')) {
        std::string r(rest.substr(1));
        int m = 0;
        got = std::sscanf(r.c_str(), "%d:%d%n", &d.hour, &d.minute, &m);
        if (got != 2) return std::nullopt;
        std::string_view tail = std::string_view(r).substr(static_cast<std::size_t>(m));
        if (!tail.empty() && tail[0] == ':') {
            std::string t(tail.substr(1));
            int k = 0;
            if (std::sscanf(t.c_str(), "%d%n", &d.second, &k) != 1) return std::nullopt;
            if (static_cast<std::size_t>(k) < t.size() && t[static_cast<std::size_t>(k)] == '.') {
                ms_start = k + 1;
                int ms = 0, digits = 0;
                for (std::size_t i = static_cast<std::size_t>(ms_start); i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
                    if (digits < 3) { ms = ms * 10 + (t[i] - '0'); ++digits; }
                    ms_digits_end = static_cast<int>(i);
                }
                // Keeps up to three fraction digits and pads to milliseconds: ".5" gives 500 and
                // ".1234" gives 123.
                while (digits < 3) { ms *= 10; ++digits; }
                d.millisecond = ms;
            }
        }
    }
    (void)ms_digits_end;
    // Only these ranges are checked. The day is tested against 1..31 alone, and the year is not
    // bounded.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 59)
        return std::nullopt;
    return d;
}

DateTime DateTime::now() {
    const platform::LocalTime local = platform::local_now();
    const std::tm& tm = local.tm;
    DateTime d;
    // std::tm counts years from 1900 and months from 0.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.millisecond = local.millisecond;
    return d;
}

std::string float_text(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // -0 compares equal to 0, so it prints "0" and not "-0".
    if (value == 0) return "0";  // also -0
    // Hosts print what they show with 15 digits; the 17 that make a double
    // exact turn 0.1 + 0.2 into 0.30000000000000004 on a report.
    char buf[40];
    // The general format drops trailing zeros and switches to an exponent at 1e15 and below 1e-4.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string text(buf, r.ptr);
    // "1e+20" and "1.5e-05" are written the hosts' way: "1E20", "1.5E-5".
    const std::size_t e = text.find('e');
    if (e != std::string::npos) {
        std::string exponent = text.substr(e + 1);
        const bool negative = exponent[0] == '-';
        exponent.erase(0, exponent[0] == '-' || exponent[0] == '+' ? 1 : 0);
        // Strips leading zeros from the exponent but keeps at least one digit: "1.5e-05" becomes
        // "1.5E-5".
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        text = text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
    }
    return text;
}

std::string Value::to_text() const {
    // kind() is the variant index cast to ValueKind, so the enum order must match the order of the
    // Storage alternatives.
    switch (kind()) {
        case ValueKind::Null: return {};
        case ValueKind::Integer: return std::to_string(std::get<std::int64_t>(v_));
        case ValueKind::Float: return float_text(std::get<double>(v_));
        case ValueKind::Decimal: return std::get<Decimal>(v_).to_text();
        case ValueKind::Text: return std::get<std::string>(v_);
        case ValueKind::Blob: {
            const Blob& b = std::get<Blob>(v_);
            return std::string(b.begin(), b.end());
        }
        case ValueKind::DateTime: return std::get<DateTime>(v_).to_text();
    }
    return {};
}

double Value::to_double(double fallback) const {
    switch (kind()) {
        case ValueKind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
        case ValueKind::Float: return std::get<double>(v_);
        case ValueKind::Decimal: return std::get<Decimal>(v_).to_double();
        case ValueKind::Text: {
            // Plain decimals go through Decimal first, so "0.123456" reads as 0.1235. Text that
            // Decimal rejects, such as "1e5", is tried with from_chars, and only a complete parse
            // counts.
            auto d = Decimal::parse(std::get<std::string>(v_));
            if (!d) {
                const std::string& s = std::get<std::string>(v_);
                double out = 0;
                auto r = std::from_chars(s.data(), s.data() + s.size(), out);
                if (r.ec == std::errc{} && r.ptr == s.data() + s.size()) return out;
                return fallback;
            }
            return d->to_double();
        }
        default: return fallback;
    }
}

std::int64_t Value::to_int(std::int64_t fallback) const {
    switch (kind()) {
        case ValueKind::Integer: return std::get<std::int64_t>(v_);
        // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        case ValueKind::Float: return static_cast<std::int64_t>(std::get<double>(v_));
        // Integer division truncates too: scaled -15000 gives -1.
        case ValueKind::Decimal: return std::get<Decimal>(v_).scaled / Decimal::kScale;
        case ValueKind::Text: {
            const std::string& s = std::get<std::string>(v_);
            std::int64_t out = 0;
            // The whole text must be an integer: "12.5" and " 12" give the fallback.
            auto r = std::from_chars(s.data(), s.data() + s.size(), out);
            if (r.ec == std::errc{} && r.ptr == s.data() + s.size()) return out;
            return fallback;
        }
        default: return fallback;
    }
}

const Blob& Value::as_blob() const {
    // A function-local static lets non-blob values return a reference that stays valid.
    static const Blob kEmpty;
    if (const Blob* b = std::get_if<Blob>(&v_)) return *b;
    return kEmpty;
}

}  // namespace tarvex::data
