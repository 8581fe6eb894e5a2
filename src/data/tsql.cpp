#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "data/tsql_internal.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::data::detail {
namespace {

bool ident_char(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_' || c == '$' || c == '#' || c == '@';
}

bool ident_start(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalpha(u) || c == '_' || c == '#' || c == '@';
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

using platform::ascii_iequals;

// End of a quoted run starting at s[i] (the quote); a doubled quote stays
// inside. An unterminated run ends at the end of the text.
std::size_t skip_quoted(std::string_view s, std::size_t i) {
    const char open = s[i];
    const char close = open == '[' ? ']' : open;
    ++i;
    while (i < s.size()) {
        if (s[i] == close) {
            if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// End of a comment starting at s[i], or i when none starts there.
std::size_t skip_comment(std::string_view s, std::size_t i) {
    if (s.substr(i, 2) == "--") {
        auto e = s.find('\n', i);
        return e == std::string_view::npos ? s.size() : e;
    }
    if (s.substr(i, 2) == "/*") {
        auto e = s.find("*/", i + 2);
        return e == std::string_view::npos ? s.size() : e + 2;
    }
    return i;
}

std::size_t skip_space_and_comments(std::string_view s, std::size_t i) {
    while (i < s.size()) {
        if (is_space(s[i])) {
            ++i;
            continue;
        }
        auto e = skip_comment(s, i);
        if (e == i) break;
        i = e;
    }
    return i;
}

constexpr std::array<std::string_view, 9> kHints = {
    "nolock", "readpast", "rowlock", "updlock", "holdlock", "readuncommitted", "tablock", "paglock", "xlock"};

bool is_hint(std::string_view word) {
    return std::any_of(kHints.begin(), kHints.end(), [&](std::string_view h) { return ascii_iequals(h, word); });
}

// When s[i] == '(' opens a list of table hints only, the index just past the
// ')'; else npos.
std::size_t match_hint_list(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    bool any = false;
    for (;;) {
        j = skip_space_and_comments(s, j);
        std::size_t w = j;
        while (j < s.size() && ident_char(s[j])) ++j;
        if (j == w || !is_hint(s.substr(w, j - w))) return std::string_view::npos;
        any = true;
        j = skip_space_and_comments(s, j);
        if (j < s.size() && s[j] == ',') {
            ++j;
            continue;
        }
        if (j < s.size() && s[j] == ')' && any) return j + 1;
        return std::string_view::npos;
    }
}

// Drops a trailing "with" (and the blanks before it) from `out`, when the
// last word written is that keyword.
void drop_trailing_with(std::string& out) {
    std::size_t e = out.size();
    while (e > 0 && is_space(out[e - 1])) --e;
    if (e >= 4 && ascii_iequals(std::string_view(out).substr(e - 4, 4), "with") &&
        (e == 4 || !ident_char(out[e - 5]))) {
        e -= 4;
        while (e > 0 && is_space(out[e - 1])) --e;
        out.resize(e);
    }
}

constexpr std::array<std::string_view, 28> kKeywords = {
    "select", "insert", "update", "delete", "with",    "create",   "drop",    "alter",  "pragma", "begin",
    "commit", "rollback", "replace", "values", "explain", "attach", "detach", "vacuum", "analyze", "reindex",
    "savepoint", "release", "end", "set", "declare", "if", "truncate", "merge"};

bool is_keyword(std::string_view word) {
    return std::any_of(kKeywords.begin(), kKeywords.end(), [&](std::string_view k) { return ascii_iequals(k, word); });
}

// Reads an object name at s[i]: word, [bracketed] or "quoted" parts joined by
// dots; answers the last part (the schema prefix is dropped).
std::optional<std::string> read_name(std::string_view s, std::size_t& i) {
    std::string last;
    for (;;) {
        if (i >= s.size()) return std::nullopt;
        if (s[i] == '[' || s[i] == '"') {
            std::size_t e = skip_quoted(s, i);
            if (e > s.size() || s[e - 1] != (s[i] == '[' ? ']' : '"')) return std::nullopt;
            last = std::string(s.substr(i + 1, e - i - 2));
            if (last.empty()) return std::nullopt;  // "" and [] name nothing
            i = e;
        } else if (ident_start(s[i])) {
            std::size_t b = i;
            while (i < s.size() && ident_char(s[i])) ++i;
            last = std::string(s.substr(b, i - b));
        } else {
            return std::nullopt;
        }
        if (i < s.size() && s[i] == '.') {
            ++i;
            continue;
        }
        return last;
    }
}

Value number_value(std::string_view t) {
    if (t.find('.') == std::string_view::npos && t.find_first_of("eE") == std::string_view::npos) {
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec == std::errc() && p == t.data() + t.size()) return Value::integer(v);
    }
    return Value::floating(std::stod(std::string(t)));
}

// Parses the argument list from s[i] to the end; nothing when it is not one.
// With `stop` the list may also end before a statement that follows without
// a ';' (a keyword after an argument, or where the first would start), as in
// a server's batch; `stop` receives where it ended.
std::optional<std::vector<ProcArg>> parse_args(std::string_view s, std::size_t i, std::size_t* stop = nullptr) {
    std::vector<ProcArg> args;
    i = skip_space_and_comments(s, i);
    auto at_end = [&](std::size_t k) {
        k = skip_space_and_comments(s, k);
        while (k < s.size() && s[k] == ';') k = skip_space_and_comments(s, k + 1);
        return k >= s.size();
    };
    // In a batch: a ';', or a keyword that starts the next statement.
    auto batch_end = [&](std::size_t k) {
        if (!stop) return false;
        k = skip_space_and_comments(s, k);
        if (k >= s.size() || s[k] == ';') return true;
        if (!ident_start(s[k])) return false;
        std::size_t e = k;
        while (e < s.size() && ident_char(s[e])) ++e;
        return is_keyword(s.substr(k, e - k)) || ascii_iequals(s.substr(k, e - k), "exec") ||
               ascii_iequals(s.substr(k, e - k), "execute");
    };
    if (batch_end(i)) {
        *stop = i;
        return args;
    }
    if (!stop && at_end(i)) return args;
    for (;;) {
        i = skip_space_and_comments(s, i);
        if (i >= s.size()) return std::nullopt;
        // "@name = value": the name only documents the argument.
        if (s[i] == '@') {
            std::size_t j = i + 1;
            while (j < s.size() && ident_char(s[j])) ++j;
            std::size_t k = skip_space_and_comments(s, j);
            if (k < s.size() && s[k] == '=') i = skip_space_and_comments(s, k + 1);
            if (i >= s.size()) return std::nullopt;  // "@name =" with no value
        }
        ProcArg arg;
        if ((s[i] == 'N' || s[i] == 'n') && i + 1 < s.size() && s[i + 1] == '\'') ++i;
        if (s[i] == '\'') {
            std::size_t e = skip_quoted(s, i);
            if (s[e - 1] != '\'' || e - i < 2) return std::nullopt;
            std::string text;
            for (std::size_t k = i + 1; k < e - 1; ++k) {
                text += s[k];
                if (s[k] == '\'') ++k;  // '' is one quote
            }
            arg.value = Value::text(std::move(text));
            i = e;
        } else if (s[i] == '?') {
            arg.marker = true;
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' || s[i] == '.') {
            std::size_t b = i++;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' ||
                                    s[i] == 'E' ||
                                    ((s[i] == '-' || s[i] == '+') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
                ++i;
            std::string_view t = s.substr(b, i - b);
            if (t.front() == '+') t.remove_prefix(1);
            try {
                arg.value = number_value(t);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        } else if (ident_start(s[i])) {
            // A bare word: NULL, or an unquoted text as T-SQL accepts it.
            std::size_t b = i;
            while (i < s.size() && ident_char(s[i])) ++i;
            std::string_view w = s.substr(b, i - b);
            arg.value = ascii_iequals(w, "null") ? Value() : Value::text(std::string(w));
        } else {
            return std::nullopt;
        }
        args.push_back(std::move(arg));
        if (stop) {
            const std::size_t k = skip_space_and_comments(s, i);
            if (k < s.size() && s[k] == ',') {
                i = k + 1;
                continue;
            }
            if (!batch_end(i)) return std::nullopt;
            *stop = i;
            return args;
        }
        if (at_end(i)) return args;
        i = skip_space_and_comments(s, i);
        if (i >= s.size() || s[i] != ',') return std::nullopt;
        ++i;
    }
}

}  // namespace

std::string rewrite_tsql(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            std::size_t e = skip_quoted(s, i);
            out.append(s.substr(i, e - i));
            i = e;
            continue;
        }
        if (std::size_t e = skip_comment(s, i); e != i) {
            out.append(s.substr(i, e - i));
            i = e;
            continue;
        }
        if (c == '(') {
            if (std::size_t e = match_hint_list(s, i); e != std::string_view::npos) {
                drop_trailing_with(out);
                // Keep the words on either side apart.
                if (!out.empty() && !is_space(out.back()) && e < s.size() && !is_space(s[e])) out += ' ';
                i = e;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        if (ident_start(c)) {
            std::size_t b = i;
            while (i < s.size() && ident_char(s[i])) ++i;
            std::string_view word = s.substr(b, i - b);
            if ((word == "N" || word == "n") && i < s.size() && s[i] == '\'') {
                continue;  // N'text' is just 'text' here
            }
            if (ascii_iequals(word, "isnull")) {
                std::size_t k = skip_space_and_comments(s, i);
                if (k < s.size() && s[k] == '(') {
                    out += (word[0] == 'I' ? "IFNULL" : "ifnull");
                    continue;
                }
            }
            out.append(word);
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // A number such as 1e5 or 0x1F: copy it whole so that its letters
            // are not read as the start of a word.
            while (i < s.size() && ident_char(s[i])) out += s[i++];
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::size_t next_statement(std::string_view s, std::size_t at) {
    for (;;) {
        at = skip_space_and_comments(s, at);
        if (at < s.size() && s[at] == ';') {
            ++at;
            continue;
        }
        return at;
    }
}

std::size_t statement_end(std::string_view s, std::size_t at) {
    while (at < s.size()) {
        const char c = s[at];
        if (c == ';') return at;
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            at = skip_quoted(s, at);
            continue;
        }
        if (std::size_t e = skip_comment(s, at); e != at) {
            at = e;
            continue;
        }
        ++at;
    }
    return s.size();
}

namespace {

// The word at `at` (letters, digits, '_' ...) when it equals `word` in any
// letter case: the index past it, else npos.
std::size_t word_end(std::string_view s, std::size_t at, std::string_view word) {
    std::size_t e = at;
    while (e < s.size() && ident_char(s[e])) ++e;
    return e > at && ascii_iequals(s.substr(at, e - at), word) ? e : std::string_view::npos;
}

}  // namespace

std::size_t nocount_end(std::string_view s, std::size_t at) {
    std::size_t e = word_end(s, at, "set");
    if (e == std::string_view::npos) return e;
    e = word_end(s, skip_space_and_comments(s, e), "nocount");
    if (e == std::string_view::npos) return e;
    const std::size_t v = skip_space_and_comments(s, e);
    if (std::size_t on = word_end(s, v, "on"); on != std::string_view::npos) return on;
    return word_end(s, v, "off");
}

bool starts_with_exec(std::string_view s, std::size_t at) {
    return word_end(s, at, "exec") != std::string_view::npos || word_end(s, at, "execute") != std::string_view::npos;
}

namespace {

// The rest of an explicit call from just after its EXEC word: name and
// arguments, `stop` receiving where the call ends (see parse_args).
ProcCall parse_exec(std::string_view s, std::size_t i, std::size_t& stop) {
    ProcCall call;
    call.explicit_exec = true;
    i = skip_space_and_comments(s, i);
    // "EXEC @rc = name ...": the return code is not kept.
    if (i < s.size() && s[i] == '@') {
        std::size_t j = i + 1;
        while (j < s.size() && ident_char(s[j])) ++j;
        std::size_t k = skip_space_and_comments(s, j);
        if (k < s.size() && s[k] == '=') i = skip_space_and_comments(s, k + 1);
    }
    auto name = read_name(s, i);
    if (!name) throw Error("procedure call without a procedure name");
    call.name = *name;
    auto args = parse_args(s, i, &stop);
    if (!args) throw Error("cannot read the arguments of the call to procedure " + call.name);
    call.args = std::move(*args);
    return call;
}

}  // namespace

std::optional<ProcCall> parse_proc_call(std::string_view s) {
    {
        const std::size_t first = skip_space_and_comments(s, 0);
        const std::size_t end = statement_end(s, first);
        if (next_statement(s, end) < s.size()) return std::nullopt;  // a batch
        s = s.substr(0, end);
    }
    std::size_t i = skip_space_and_comments(s, 0);
    if (i >= s.size() || !ident_start(s[i])) return std::nullopt;
    std::size_t b = i;
    while (i < s.size() && ident_char(s[i])) ++i;
    std::string_view first = s.substr(b, i - b);
    if (ascii_iequals(first, "exec") || ascii_iequals(first, "execute")) {
        std::size_t stop = s.size();
        ProcCall call = parse_exec(s, i, stop);
        // A statement after the call without a ';': a batch.
        if (next_statement(s, stop) < s.size()) return std::nullopt;
        return call;
    }
    if (is_keyword(first) || first[0] == '@') return std::nullopt;
    ProcCall call;
    i = b;
    auto name = read_name(s, i);
    if (!name) return std::nullopt;
    call.name = *name;
    // The name must be followed by a separator, an argument or the end.
    if (i < s.size() && !is_space(s[i]) && s[i] != '\'' && s[i] != ';' && s[i] != '-' && s[i] != '/')
        return std::nullopt;
    auto args = parse_args(s, i);
    if (!args) return std::nullopt;
    call.args = std::move(*args);
    return call;
}

ProcCall parse_batch_call(std::string_view s, std::size_t at, std::size_t& end) {
    std::size_t i = at;
    while (i < s.size() && ident_char(s[i])) ++i;
    if (!ascii_iequals(s.substr(at, i - at), "exec") && !ascii_iequals(s.substr(at, i - at), "execute"))
        throw Error("not a procedure call: " + std::string(s.substr(at, 40)));
    // The call ends at its ';' at the latest.
    const std::string_view statement = s.substr(0, statement_end(s, at));
    end = statement.size();
    return parse_exec(statement, i, end);
}

std::vector<Value> resolve_proc_args(const ProcCall& call, const std::vector<Value>& params) {
    std::vector<Value> out;
    out.reserve(call.args.size());
    std::size_t next = 0;
    for (const auto& a : call.args) {
        if (a.marker) {
            if (next >= params.size())
                throw Error("procedure " + call.name + ": more parameter markers than parameter values");
            out.push_back(params[next++]);
        } else {
            out.push_back(a.value);
        }
    }
    return out;
}

}  // namespace tarvex::data::detail
