/*
 * Turns text and column names into XML character data and element names, and prepares a configured
 * list statement with the caller's PARAM1..PARAM5 values. BindListPlaceholders walks the statement
 * once, left to right. It copies quoted names and comments unchanged and turns placeholders that
 * stand alone into numbered :list_value_N parameters. A placeholder inside a longer literal is
 * replaced by its value with quotes doubled. The helpers in the unnamed namespaces recognise
 * numbers, single quoted literals and quoted runs for it, while ListStatementText builds the
 * unbound text by plain replacement. No function keeps state between calls.
 */
#include "report/report_xml.h"

#include <cctype>
#include <cerrno>
#include <optional>
#include <cstdlib>

namespace tarvex::report {
namespace {

// ASCII letters, digits, '_', '-' and '.' are the only ASCII characters XmlName keeps in place;
// the rule for the first character is applied separately.
bool ascii_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

// Escapes byte by byte: bytes at 0x80 and above pass through, so UTF-8 sequences stay whole, and
// quotes are not escaped, so the result suits element content but not a quoted attribute value.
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

// Worked case: "1 col" becomes "1_col" in the loop and then "_1_col" because it starts with a
// digit; an empty name becomes "_".
std::string XmlName(std::string_view name) {
    std::string out;
    // The extra byte leaves room for the leading '_' that may be inserted below.
    out.reserve(name.size() + 1);
    for (char c : name) out += (static_cast<unsigned char>(c) >= 0x80 || ascii_name_char(c)) ? c : '_';
    // A digit, '-' or '.' may stand inside a name but not at its start, so those get a leading
    // '_'.
    if (out.empty() || (out[0] >= '0' && out[0] <= '9') || out[0] == '-' || out[0] == '.') out.insert(0, "_");
    return out;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Bytes at 0x80 and above count as word characters, so a non-ASCII character before N' marks the N
// as the end of a word, not as a prefix.
bool word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Index 0..4 of the placeholder "PARAM1".."PARAM5" at `at`, or -1.
int placeholder_at(std::string_view text, std::size_t at) {
    // A sixth character must follow "PARAM", and only one digit is read: in PARAM12 the
    // placeholder is PARAM1 and the '2' stays in the text, while PARAM0 or PARAM6 gives -1.
    if (text.compare(at, 5, "PARAM") != 0 || at + 5 >= text.size()) return -1;
    const char n = text[at + 5];
    return n >= '1' && n <= '5' ? n - '1' : -1;
}

// Only the space character is trimmed, not tabs or line breaks; an empty or all-space text gives
// an empty string.
std::string trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(' ') + 1 - b);
}

// A number as written in SQL: digits with an optional sign and decimals,
// blanks around allowed; a whole number must fit 64 bits.
std::optional<data::Value> number_value(const std::string& text) {
    const std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    // One leading sign is allowed and stays in the text handed to strtoll or strtod, which accept
    // it.
    std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    const std::size_t digits_begin = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    // At least one digit must come before any point, so ".5", "-" and "+" are not numbers.
    if (i == digits_begin) return std::nullopt;
    if (i == t.size()) {
        // strtoll sets errno only on failure, so it is cleared first; ERANGE for a value beyond 64
        // bits such as 9223372036854775808 makes the text fall through to the literal and raw-text
        // cases.
        errno = 0;
        const long long v = std::strtoll(t.c_str(), nullptr, 10);
        if (errno == 0) return data::Value::integer(v);
        return std::nullopt;
    }
    // Otherwise exactly one '.' followed by at least one digit is required: "1.", "1e5" and "1,5"
    // are rejected.
    if (t[i] != '.' || i + 1 == t.size()) return std::nullopt;
    for (std::size_t k = i + 1; k < t.size(); ++k)
        if (!is_digit(t[k])) return std::nullopt;
    // strtod reads the whole checked text, sign included: "-2.50" becomes the floating value -2.5.
    return data::Value::floating(std::strtod(t.c_str(), nullptr));
}

// The text of a value that is one quoted SQL literal ('2026-11-01', N'..',
// quotes doubled inside), blanks around allowed; nothing for any other text.
std::optional<std::string> literal_text(const std::string& value) {
    std::string t = trimmed(value);
    // The N prefix is dropped before the quotes are checked, so N'abc' and 'abc' give the same
    // text.
    if (!t.empty() && (t[0] == 'N' || t[0] == 'n')) t.erase(0, 1);
    if (t.size() < 2 || t.front() != '\'' || t.back() != '\'') return std::nullopt;
    std::string out;
    // Walks the characters between the outer quotes; a pair '' gives one quote, so 'it''s' yields
    // it's and '' yields an empty string.
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i] == '\'') {
            // In 'ab'' the second quote of the pair is the closing one, so the value is not one
            // literal.
            if (i + 2 >= t.size() || t[i + 1] != '\'') return std::nullopt;  // a quote that ends the literal early
            ++i;
        }
        out += t[i];
    }
    return out;
}

// End (one past) of the quoted run that starts at `at` with `open`; a doubled
// closing character inside stands for itself.
std::size_t quoted_end(std::string_view s, std::size_t at, char close) {
    std::size_t j = at + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            // A doubled quote inside the run, as in 'it''s', is stepped over as part of the run
            // instead of ending it.
            if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    // A run with no closer extends to the end of the text, so the rest is copied as one run.
    return s.size();
}

}  // namespace

// Picks a branch by the character at i: quoted literal, double-quoted or bracketed name, line
// comment, block comment, bare placeholder or any other character. Parameters are numbered in
// order of appearance, so a placeholder used twice binds twice.
ListStatement BindListPlaceholders(const std::string& statement, const std::vector<std::string>& values) {
    ListStatement out;
    out.sql.reserve(statement.size());
    const std::string_view s(statement);
    // A placeholder with no value given, because fewer than five values were passed, binds an
    // empty string.
    auto value_of = [&](int k) { return static_cast<std::size_t>(k) < values.size() ? values[k] : std::string(); };
    auto add_param = [&](data::Value v) {
        // The name's number is the parameter count so far plus one, which keeps names unique
        // within the statement.
        const std::string name = "list_value_" + std::to_string(out.params.size() + 1);
        out.params.push_back({name, std::move(v)});
        out.sql += ":" + name;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\'') {
            const std::size_t end = quoted_end(s, i, '\'');
            const std::string_view literal = s.substr(i, end - i);
            const int k = placeholder_at(s, i + 1);
            // A size of 8 means the literal is exactly 'PARAMn' with both quotes; 'PARAM1x' has 9
            // and goes to the splicing branch, and the back() test rules out a run cut off by the
            // end of the text.
            if (k >= 0 && literal.size() == 8 && literal.back() == '\'') {
                // N'PARAM1' is a text as well: the prefix goes with the quotes.
                if (i > 0 && (s[i - 1] == 'N' || s[i - 1] == 'n') && (i < 2 || !word_char(s[i - 2])))
                    out.sql.pop_back();
                // The whole literal, quotes included, is replaced by the parameter, and the value
                // is bound as text with no number or literal parsing.
                add_param(data::Value::text(value_of(k)));
            } else {
                // A value inside a longer literal stays one literal.
                for (std::size_t j = 0; j < literal.size();) {
                    const int p = placeholder_at(literal, j);
                    // Characters that do not start a placeholder are copied one at a time, the
                    // closing quote included.
                    if (p < 0 || j == 0) {
                        out.sql += literal[j++];
                        continue;
                    }
                    // Each quote of the value is doubled so it cannot end the literal: '%PARAM3%'
                    // with value O'Neil becomes '%O''Neil%'.
                    for (char v : value_of(p)) {
                        out.sql += v;
                        if (v == '\'') out.sql += '\'';
                    }
                    j += 6;
                }
            }
            i = end;
            continue;
        }
        // Quoted names are copied whole, so a placeholder written inside them stays as it is.
        if (c == '"' || c == '[') {
            const std::size_t end = quoted_end(s, i, c == '[' ? ']' : c);
            out.sql.append(s.substr(i, end - i));
            i = end;
            continue;
        }
        // A line comment runs up to the line feed, which the main loop then copies as an ordinary
        // character.
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            std::size_t end = s.find('\n', i);
            if (end == std::string_view::npos) end = s.size();
            out.sql.append(s.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            std::size_t end = s.find("*/", i + 2);
            end = end == std::string_view::npos ? s.size() : end + 2;
            out.sql.append(s.substr(i, end - i));
            i = end;
            continue;
        }
        if (const int k = placeholder_at(s, i); k >= 0) {
            const std::string value = value_of(k);
            // The value is tried as a number, then as one quoted literal, then bound raw: "42"
            // binds integer 42, "'a''b'" binds the text a'b and "abc" binds the text abc.
            if (auto number = number_value(value))
                add_param(std::move(*number));
            else if (auto text = literal_text(value))
                add_param(data::Value::text(std::move(*text)));
            else
                add_param(data::Value::text(value));
            i += 6;
            // Keep the parameter's name from running into a following name.
            if (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) out.sql += ' ';
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

// Values are pasted as they stand, with no quoting or escaping.
std::string ListStatementText(const std::string& statement, const std::vector<std::string>& values) {
    std::string text = statement;
    for (std::size_t k = 0; k < 5; ++k) {
        const std::string placeholder = "PARAM" + std::to_string(k + 1);
        const std::string value = k < values.size() ? values[k] : std::string();
        // The next search starts after the inserted value, so a value holding its own placeholder
        // is not replaced again: PARAM1 with value "xPARAM1" yields xPARAM1 once.
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace tarvex::report
