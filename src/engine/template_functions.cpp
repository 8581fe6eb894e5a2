// The functions template expressions call: one table of name, number of
// arguments and implementation (kFunctions below). A new function is a
// function here and one line in the table.
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/template_expr.h"
#include "engine/objects/money_words.h"
#include "engine/template_expr_internal.h"
#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/utf8.h"

namespace tarvex::engine {

using data::Value;

namespace {

using detail::CallArguments;
using detail::compare;
using detail::number_of;
using detail::number_value;
using detail::parse_number;
using detail::to_int64;

// Copy, Pos and Length count characters as pango draws them (名称 is two,
// a stray byte one).
std::vector<std::string_view> characters(std::string_view s) {
    // Splits the text into one view per character so that Copy can index by character. Each view
    // points into `s`, so the vector is only good while that text lives (in copy, `whole`).
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = platform::utf8_char_length(s, i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string trim(const std::string& s, bool left, bool right) {
    // [b, e) shrinks from either end over bytes up to the space, so tabs, line ends and other
    // control bytes go too. The cast matters: bytes of multi-byte UTF-8 characters are 0x80 and
    // above, and through a signed char they would read as negative and so be trimmed.
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    if (right)
        while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

std::optional<data::DateTime> date_of(const Value& v) {
    // A date value is taken as it is and a text is read by DateTime::parse. A text that does not
    // parse, a number or null gives nothing, which the caller turns into an empty result or an
    // error.
    if (auto d = v.date_time_ptr()) return *d;
    if (auto t = v.text_ptr()) return data::DateTime::parse(*t);
    return std::nullopt;
}

std::string two(int v) {
    // At least two digits: 5 gives "05", 12 gives "12".
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// One run of a date format's letter (`lc`, lower case) `run` long.
std::string date_part(char lc, std::size_t run, bool after_hour, const data::DateTime& d) {
    // A run of two or more letters pads to two digits ("d" gives 5, "dd" and "ddd" give 05); a
    // single letter writes the number as it is.
    const auto number = [&](int v) { return run >= 2 ? two(v) : std::to_string(v); };
    switch (lc) {
        // Up to two letters give the last two digits of the year (2024 as 24); three or more give
        // the whole year.
        case 'y': return run <= 2 ? two(d.year % 100) : std::to_string(d.year);
        // 'm' is the minute only when the letter run just before it was 'h', and the month
        // otherwise; 'n' is always the minute.
        case 'm': return number(after_hour ? d.minute : d.month);
        case 'd': return number(d.day);
        case 'h': return number(d.hour);
        case 'n': return number(d.minute);
        case 's': return number(d.second);
        case 'z': {
            char b[8];
            std::snprintf(b, sizeof b, "%03d", d.millisecond);
            // From three letters on, milliseconds pad to three digits (7 as 007); fewer letters
            // write the number as it is.
            return run >= 3 ? b : std::to_string(d.millisecond);
        }
        default: return {};
    }
}

// Letters of a date format are the Latin ones only, whatever the locale: a
// Chinese character between the hour and an 'm' leaves that 'm' the minute.
std::string format_date_time(std::string_view f, const data::DateTime& d) {
    // Walks the format. Quoted text is copied without its quotes, other non-letters are copied as
    // they are, and each run of one letter, in either case, becomes one date part.
    std::string out;
    bool after_hour = false;
    for (size_t i = 0; i < f.size();) {
        const char c = f[i];
        if (c == '\'' || c == '"') {
            size_t e = f.find(c, i + 1);
            // An unclosed quote copies the rest of the format; i then passes the end, which ends
            // the loop.
            if (e == std::string_view::npos) e = f.size();
            out += f.substr(i + 1, e - i - 1);
            i = e + 1;
            continue;
        }
        // Non-letters leave after_hour as it was, so in "hh:mm" the ':' still leaves the 'm' run
        // the minute.
        if (!platform::is_ascii_letter(c)) {
            out += c;
            ++i;
            continue;
        }
        const char lc = platform::ascii_lower(c);
        size_t run = 1;
        while (i + run < f.size() && platform::ascii_lower(f[i + run]) == lc) ++run;
        // Letters outside ymdhnsz are copied as written, so a "T" stays "T".
        if (std::string_view("ymdhnsz").find(lc) != std::string_view::npos)
            out += date_part(lc, run, after_hour, d);
        else
            out.append(f.substr(i, run));
        // Every letter run resets after_hour, so in "hh:nn mm" the last run is the month.
        after_hour = lc == 'h';
        i += run;
    }
    return out;
}

// --- the functions ---

Value iif(CallArguments& a) { return value_truth(a[0]) ? a[1] : a[2]; }

Value format_float_call(CallArguments& a) {
    // The format is read as text, and the value must read as a number; null formats as 0.
    return Value::text(format_float(a[0].to_text(), number_of(a[1], "FormatFloat")));
}

Value format_date_time_call(CallArguments& a) {
    const auto d = date_of(a[1]);
    if (!d) {
        // A null date writes nothing; any other value that is no date is an error quoting its
        // text.
        if (a[1].is_null()) return Value::text("");
        throw Error("expression error: FormatDateTime: \"" + a[1].to_text() + "\" is not a date");
    }
    return Value::text(format_date_time(a[0].to_text(), *d));
}

Value copy(CallArguments& a) {
    const std::string whole = a[0].to_text();
    const auto ch = characters(whole);
    // Positions count from 1, in characters, not bytes: Copy('名称ab', 2, 2) gives "称a". A start
    // below 1 moves to 1 and keeps its count (Copy('abc', 0, 2) gives "ab"). A count of 0 or less,
    // or a start past the end, gives an empty text. Without a third argument the rest of the text
    // from start is taken.
    std::int64_t start = to_int64(number_of(a[1], "Copy"), "Copy");
    std::int64_t count =
        a.size() > 2 ? to_int64(number_of(a[2], "Copy"), "Copy") : static_cast<std::int64_t>(ch.size());
    const auto size = static_cast<std::int64_t>(ch.size());
    if (start < 1) start = 1;
    if (count > size) count = size;  // also keeps start + count from overflowing
    std::string out;
    for (std::int64_t i = start - 1; i < size && i < start - 1 + count; ++i) out += ch[static_cast<size_t>(i)];
    return Value::text(out);
}

Value pos(CallArguments& a) {
    const std::string sub = a[0].to_text(), s = a[1].to_text();
    // The search runs over bytes, then the byte offset it finds is counted in characters. Pos('a',
    // '名称ab') finds byte 6, which has two characters before it, and gives 3. An empty search text,
    // or one not found, gives 0.
    const auto p = s.find(sub);
    if (sub.empty() || p == std::string::npos) return Value::integer(0);
    return Value::integer(static_cast<std::int64_t>(platform::utf8_count(std::string_view(s).substr(0, p))) + 1);
}

Value length(CallArguments& a) {
    // Counts characters, not bytes: '名称' has length 2.
    return Value::integer(static_cast<std::int64_t>(platform::utf8_count(a[0].to_text())));
}

Value trim_both(CallArguments& a) { return Value::text(trim(a[0].to_text(), true, true)); }
Value trim_left(CallArguments& a) { return Value::text(trim(a[0].to_text(), true, false)); }
Value trim_right(CallArguments& a) { return Value::text(trim(a[0].to_text(), false, true)); }
// Only ASCII letters change case; other characters stay as they are.
Value upper_case(CallArguments& a) { return Value::text(platform::ascii_uppercase(a[0].to_text())); }
Value lower_case(CallArguments& a) { return Value::text(platform::ascii_lowercase(a[0].to_text())); }

Value int_to_str(CallArguments& a) {
    // The fraction is cut toward zero before the range check, so 2.9 writes "2" and -2.9 writes
    // "-2".
    const std::int64_t whole = to_int64(std::trunc(number_of(a[0], "IntToStr")), "IntToStr");
    return Value::text(Value::integer(whole).to_text());
}

Value str_to_int(CallArguments& a) {
    const std::string s = trim(a[0].to_text(), true, true);
    char* end = nullptr;
    // errno is cleared first because strtoll sets it only on a range error.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll must use every byte of the trimmed text, so "12a" and "" are errors, and errno
    // catches a value outside the 64-bit range. A leading sign is accepted.
    if (s.empty() || *end || errno) throw Error("expression error: StrToInt: \"" + s + "\" is not a whole number");
    return Value::integer(v);
}

Value str_to_float(CallArguments& a) {
    const std::string s = trim(a[0].to_text(), true, true);
    const auto d = parse_number(s);
    if (!d) throw Error("expression error: StrToFloat: \"" + s + "\" is not a number");
    return Value::floating(*d);
}

Value float_to_str(CallArguments& a) {
    return Value::text(Value::floating(number_of(a[0], "FloatToStr")).to_text());
}

Value round_call(CallArguments& a) {
    // With a second argument, 10 to that power scales x before rounding, and the power must be a
    // whole number for to_int64: Round(0.125, 2) gives nearbyint(12.5) = 12, then 0.12. Without it
    // the result is an integer: Round(2.5) gives 2 and Round(3.5) gives 4.
    const double x = number_of(a[0], "Round");
    if (a.size() == 2) {
        const double p = std::pow(10.0, static_cast<double>(to_int64(number_of(a[1], "Round"), "Round")));
        return number_value(std::nearbyint(x * p) / p);  // half to even, like the host's Round
    }
    return Value::integer(to_int64(std::nearbyint(x), "Round"));
}

Value trunc_call(CallArguments& a) {
    return Value::integer(to_int64(std::trunc(number_of(a[0], "Trunc")), "Trunc"));
}

Value abs_call(CallArguments& a) {
    // An integer keeps its exact 64-bit value. The smallest one has no positive counterpart in 64
    // bits, so it takes the floating path, as every other value does.
    if (auto i = a[0].int_ptr(); i && *i != std::numeric_limits<std::int64_t>::min())
        return Value::integer(*i < 0 ? -*i : *i);
    return number_value(std::fabs(number_of(a[0], "Abs")));
}

// The argument itself is returned, not a number: Max('10', '9') compares as numbers and gives the
// text '10'. On a tie Max gives its first argument and Min its second.
Value max_call(CallArguments& a) { return compare(a[0], a[1]) >= 0 ? a[0] : a[1]; }
Value min_call(CallArguments& a) { return compare(a[0], a[1]) >= 0 ? a[1] : a[0]; }

// A value that is no amount writes nothing, as the amount object prints it.
Value capital_amount(CallArguments& a) { return Value::text(money_words_of(a[0]).value_or("")); }

using detail::TemplateFunction;

// Names in lower case; the header of template_expr.h lists them for
// template authors.
constexpr std::array kFunctions{
    TemplateFunction{"iif", 3, 3, iif, true},
    TemplateFunction{"formatfloat", 2, 2, format_float_call},
    TemplateFunction{"formatdatetime", 2, 2, format_date_time_call},
    TemplateFunction{"copy", 2, 3, copy},
    TemplateFunction{"pos", 2, 2, pos},
    TemplateFunction{"length", 1, 1, length},
    TemplateFunction{"trim", 1, 1, trim_both},
    TemplateFunction{"trimleft", 1, 1, trim_left},
    TemplateFunction{"trimright", 1, 1, trim_right},
    TemplateFunction{"uppercase", 1, 1, upper_case},
    TemplateFunction{"lowercase", 1, 1, lower_case},
    TemplateFunction{"inttostr", 1, 1, int_to_str},
    TemplateFunction{"strtoint", 1, 1, str_to_int},
    TemplateFunction{"strtofloat", 1, 1, str_to_float},
    TemplateFunction{"floattostr", 1, 1, float_to_str},
    TemplateFunction{"round", 1, 2, round_call},
    TemplateFunction{"trunc", 1, 1, trunc_call},
    TemplateFunction{"abs", 1, 1, abs_call},
    TemplateFunction{"max", 2, 2, max_call},
    TemplateFunction{"min", 2, 2, min_call},
    TemplateFunction{"大写金额", 1, 1, capital_amount},
    TemplateFunction{"capitalamount", 1, 1, capital_amount},
};

}  // namespace

// The table as it stands, in table order.
std::span<const detail::TemplateFunction> detail::template_functions() { return kFunctions; }

const detail::TemplateFunction* detail::find_template_function(std::string_view lower_name) {
    // A linear, exact match, so the caller must lower the name first. The name 大写金额 has no ASCII
    // letters and matches only as written; it and capitalamount lead to the same function.
    for (const TemplateFunction& f : kFunctions)
        if (f.name == lower_name) return &f;
    return nullptr;
}

std::string format_float(std::string_view format, double value) {
    // Infinity and NaN write nothing.
    if (!std::isfinite(value)) return "";
    std::string fmt(format);
    // Sections "positive;negative;zero" as in the host's formatting.
    std::vector<std::string> sections;
    {
        // The scan runs up to i == size, so a format without ';' is one section and a trailing ';'
        // adds an empty last one. "0.00;(0.00)" gives two sections.
        size_t b = 0;
        for (size_t i = 0; i <= fmt.size(); ++i) {
            if (i == fmt.size() || fmt[i] == ';') {
                sections.push_back(fmt.substr(b, i - b));
                b = i + 1;
            }
        }
    }
    std::string sec = sections[0];
    bool negative = value < 0;
    // A non-empty negative section formats the magnitude and adds no minus sign: -5 with "0;(0)"
    // gives "(5)". An empty or missing negative section keeps the first section and the minus
    // sign.
    if (negative && sections.size() > 1 && !sections[1].empty()) {
        sec = sections[1];
        value = -value;
        negative = false;
    }
    // The zero section is chosen on the value after any negation, and -0.0 compares equal to 0 as
    // well.
    if (value == 0 && sections.size() > 2 && !sections[2].empty()) sec = sections[2];
    // Split into literal prefix, number pattern, literal suffix.
    size_t first = sec.find_first_of("0#.,"), last = sec.find_last_of("0#.,");
    // Everything before the first and after the last of 0 # . , is literal text. A section with
    // none of them is returned as it is, with no number.
    if (first == std::string::npos) return sec;
    std::string prefix = sec.substr(0, first), pattern = sec.substr(first, last - first + 1),
                suffix = sec.substr(last + 1);
    // A '%' in either literal part scales the value: 0.256 with "0%" gives "26%".
    if (prefix.find('%') != std::string::npos || suffix.find('%') != std::string::npos) value *= 100;
    bool thousands = pattern.find(',') != std::string::npos;
    size_t dot = pattern.find('.');
    std::string ipat = dot == std::string::npos ? pattern : pattern.substr(0, dot);
    std::string fpat = dot == std::string::npos ? "" : pattern.substr(dot + 1);
    // Each '0' before the point is a digit that is always written. After the point, each '0' is a
    // decimal that is always written and each '#' a decimal written only when it is not zero. At
    // most 18 decimals are kept.
    int min_int = 0, min_frac = 0, max_frac = 0;
    for (char c : ipat) min_int += c == '0';
    for (char c : fpat) {
        if (c == '0') ++min_frac, ++max_frac;
        if (c == '#') ++max_frac;
    }
    if (max_frac > 18) max_frac = 18;
    char buf[512];
    // snprintf rounds to the largest number of decimals. It works on the magnitude; the sign is
    // added back at the end.
    std::snprintf(buf, sizeof buf, "%.*f", max_frac, std::fabs(value));
    std::string num = buf;
    std::string ip = num, fp;
    if (auto d = num.find('.'); d != std::string::npos) {
        ip = num.substr(0, d);
        fp = num.substr(d + 1);
    }
    while (static_cast<int>(fp.size()) > min_frac && !fp.empty() && fp.back() == '0') fp.pop_back();
    // A lone 0 before the point is dropped when the pattern requires no integer digit, so 0.5 with
    // "#.##" gives ".5". Zeros then pad to the required digits: 7 with "000" gives "007".
    if (ip == "0" && min_int == 0) ip.clear();
    while (static_cast<int>(ip.size()) < min_int) ip.insert(ip.begin(), '0');
    if (thousands) {
        // A comma goes in after every three digits from the right, never before the first digit:
        // 1234567 becomes 1,234,567.
        std::string g;
        int count = 0;
        for (size_t i = ip.size(); i-- > 0;) {
            g.insert(g.begin(), ip[i]);
            if (++count % 3 == 0 && i > 0) g.insert(g.begin(), ',');
        }
        ip = g;
    }
    std::string out = ip;
    if (!fp.empty()) out += "." + fp;
    // A result made only of zeros and separators takes no minus sign, so -0.001 with "0.00" gives
    // "0.00". An empty result, as 0 with "#.##" gives, becomes "0".
    bool all_zero = out.find_first_not_of("0.,") == std::string::npos;
    if (out.empty()) out = "0";
    return (negative && !all_zero ? "-" : "") + prefix + out + suffix;
}

}  // namespace tarvex::engine
