#include "expr/evaluator.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>
#include <string_view>
#include <vector>

#include "platform/ascii.h"

namespace tarvex::expr {
namespace {

std::string g_last_parse_error;

[[noreturn]] void fail(const std::string& message) { throw EparserError(message); }

std::string position_text(std::size_t index) { return std::to_string(index + 1); }

// Every intermediate value is checked, so an overflow or an undefined
// operation stops the evaluation where it happens instead of travelling on as
// inf or NaN into a printed result.
long double checked(long double v) {
    if (std::isnan(v)) fail("invalid floating point operation");
    if (std::isinf(v)) fail("floating point overflow");
    return v;
}

long double divide(long double a, long double b) {
    if (b == 0) fail(a == 0 ? "division of zero by zero" : "division by zero");
    return checked(a / b);
}

long double power(long double base, long double exponent) {
    if (base < 0 && std::trunc(exponent) != exponent)
        fail("non-integer power of a negative number");
    if (base == 0 && exponent < 0) fail("zero to a negative power");
    return checked(std::pow(base, exponent));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

// Number text is read in the C locale: a host program may have set a locale
// whose decimal separator is not '.'.
long double read_number(const std::string& text) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (c_locale == static_cast<locale_t>(0)) fail("invalid number " + text);
    char* end = nullptr;
    const long double v = strtold_l(text.c_str(), &end, c_locale);
    if (end != text.c_str() + text.size()) fail("invalid number " + text);
    // Underflow is no error: the value becomes 0 or a tiny number.
    return checked(v);
}

// Recursive descent over the normalised text. Binary operators of one level
// are handled in a loop, so only nesting recurses, and nesting is bounded.
class Parser {
public:
    explicit Parser(const std::string& text) : t_(text), match_(text.size(), 0) {}

    long double run() {
        if (t_.empty()) fail("empty expression");
        match_parentheses();
        group_begin_ = 0;
        group_end_ = t_.size();
        const long double v = parse_sum();
        if (pos_ != t_.size()) invalid_operation();
        return v;
    }

private:
    // Pairs every '(' with its ')' before evaluation starts, so an unclosed
    // parenthesis is reported as such wherever it stands.
    void match_parentheses() {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < t_.size(); ++i) {
            if (t_[i] == '(') {
                open.push_back(i);
            } else if (t_[i] == ')') {
                if (open.empty()) fail("surplus ')' at position " + position_text(i));
                match_[open.back()] = i;
                open.pop_back();
            }
        }
        if (!open.empty()) fail("missing ')'");
    }

    [[noreturn]] void invalid_operation() const {
        fail("invalid operation " + t_.substr(group_begin_, group_end_ - group_begin_));
    }

    bool at(char c) const { return pos_ < t_.size() && t_[pos_] == c; }

    struct DepthGuard {
        explicit DepthGuard(int& depth) : depth_(depth) {
            if (++depth_ > kMaxNestingDepth) fail("expression nested too deeply");
        }
        ~DepthGuard() { --depth_; }
        int& depth_;
    };

    long double parse_sum() {
        long double v = parse_product();
        while (at('+') || at('-')) {
            const char op = t_[pos_++];
            const long double r = parse_product();
            v = checked(op == '+' ? v + r : v - r);
        }
        return v;
    }

    long double parse_product() {
        long double v = parse_unary();
        while (at('*') || at('/')) {
            const char op = t_[pos_++];
            const long double r = parse_unary();
            v = op == '*' ? checked(v * r) : divide(v, r);
        }
        return v;
    }

    // A sign binds looser than ^ (so -2^2 is -4) and may follow any operator
    // (2*-3, 2^-1, 2--3).
    long double parse_unary() {
        DepthGuard guard(depth_);
        if (at('-')) {
            ++pos_;
            return 0 - parse_unary();  // 0 - x, so -0 reads as 0
        }
        if (at('+')) {
            ++pos_;
            return parse_unary();
        }
        const long double base = parse_primary();
        if (!at('^')) return base;
        ++pos_;
        return power(base, parse_unary());  // right-associative: 2^3^2 = 2^9
    }

    long double parse_primary() {
        if (pos_ >= t_.size()) fail("operand expected at end of expression");
        const char c = t_[pos_];
        if (is_digit(c) || c == '.') return parse_number();
        if (c == '(') return parse_group();
        if (is_name_start(c)) return parse_call();
        fail("operand expected at position " + position_text(pos_));
    }

    long double parse_number() {
        const std::size_t begin = pos_;
        std::size_t digits = 0;
        while (pos_ < t_.size() && is_digit(t_[pos_])) ++pos_, ++digits;
        if (at('.')) {
            ++pos_;
            while (pos_ < t_.size() && is_digit(t_[pos_])) ++pos_, ++digits;
        }
        if (digits > 0 && at('e')) {
            std::size_t q = pos_ + 1;
            if (q < t_.size() && (t_[q] == '+' || t_[q] == '-')) ++q;
            if (q < t_.size() && is_digit(t_[q])) {
                while (q < t_.size() && is_digit(t_[q])) ++q;
                pos_ = q;
            }
        }
        // A number glued to letters, digits or a second point (2x, 1e, 1.2.3)
        // is reported whole rather than read in part.
        bool glued = false;
        while (pos_ < t_.size() && (is_name_char(t_[pos_]) || t_[pos_] == '.')) {
            ++pos_;
            glued = true;
        }
        const std::string text = t_.substr(begin, pos_ - begin);
        if (glued || digits == 0) fail("invalid number " + text);
        return read_number(text);
    }

    long double parse_group() {
        const std::size_t close = match_[pos_];
        ++pos_;
        const long double v = parse_group_content(close);
        pos_ = close + 1;
        return v;
    }

    // Evaluates the text up to `close` as one expression.
    long double parse_group_content(std::size_t close) {
        const std::size_t saved_begin = group_begin_, saved_end = group_end_;
        group_begin_ = pos_;
        group_end_ = close;
        const long double v = parse_sum();
        if (pos_ != close) invalid_operation();
        group_begin_ = saved_begin;
        group_end_ = saved_end;
        return v;
    }

    // Argument list of a call: expressions separated by commas that stand
    // directly inside the call's parentheses (commas of inner calls belong to
    // those calls).
    std::vector<long double> parse_arguments(std::size_t close) {
        std::vector<long double> values;
        const std::size_t saved_begin = group_begin_, saved_end = group_end_;
        group_begin_ = pos_;
        group_end_ = close;
        for (;;) {
            values.push_back(parse_sum());
            if (at(',') && pos_ < close) {
                ++pos_;
                continue;
            }
            if (pos_ != close) invalid_operation();
            break;
        }
        group_begin_ = saved_begin;
        group_end_ = saved_end;
        return values;
    }

    long double parse_call() {
        const std::size_t begin = pos_;
        while (pos_ < t_.size() && is_name_char(t_[pos_])) ++pos_;
        const std::string name = t_.substr(begin, pos_ - begin);
        if (!at('(')) fail("unknown name " + name);
        DepthGuard guard(depth_);
        const std::size_t open = pos_;
        const std::size_t close = match_[open];
        const std::string call = t_.substr(begin, close + 1 - begin);
        const bool is_list = name == "max" || name == "min";
        static const char* const kOneArgument[] = {"sin", "cos", "tan", "arctan",
                                                   "log", "ln",  "exp", "sqrt"};
        bool known = is_list;
        for (const char* f : kOneArgument) known = known || name == f;
        if (!known) fail("unknown function " + call);

        pos_ = open + 1;
        if (close == open + 1) {
            fail(is_list ? "function " + name + " needs at least one argument"
                         : "function " + name + " takes one argument");
        }
        const std::vector<long double> args = parse_arguments(close);
        pos_ = close + 1;

        if (is_list) {
            long double v = args.front();
            for (long double a : args) v = name == "max" ? std::fmax(v, a) : std::fmin(v, a);
            return v;
        }
        if (args.size() != 1) fail("function " + name + " takes one argument");
        const long double x = args.front();
        if (name == "sin") return checked(std::sin(x));
        if (name == "cos") return checked(std::cos(x));
        if (name == "tan") return checked(std::tan(x));
        if (name == "arctan") return checked(std::atan(x));
        if (name == "exp") return checked(std::exp(x));
        if (name == "sqrt") {
            if (x < 0) fail("square root of a negative number");
            return checked(std::sqrt(x));
        }
        if (x <= 0) fail("logarithm of zero or a negative number");
        return checked(name == "ln" ? std::log(x) : std::log10(x));
    }

    const std::string& t_;
    std::vector<std::size_t> match_;  // index of '(' -> index of its ')'
    std::size_t pos_ = 0;
    std::size_t group_begin_ = 0, group_end_ = 0;  // text named by "invalid operation"
    int depth_ = 0;
};

std::string normalize(const std::string& expression) {
    std::string t;
    t.reserve(expression.size());
    for (char c : expression) {
        if (c == ' ' || c == '\n' || c == '\r') continue;
        t.push_back(platform::ascii_lower(c));
    }
    return t;
}

}  // namespace

long double EvaluateToValue(const std::string& expression) noexcept {
    try {
        g_last_parse_error.clear();
        const std::string text = normalize(expression);
        return Parser(text).run();
    } catch (const std::exception& e) {
        try {
            g_last_parse_error = e.what();
        } catch (...) {
            g_last_parse_error.clear();
        }
    } catch (...) {
        g_last_parse_error.clear();
    }
    if (g_last_parse_error.empty()) {
        // Keep "failed" distinguishable from "succeeded with 0" even when the
        // message itself could not be stored.
        try {
            g_last_parse_error = "evaluation failed";
        } catch (...) {
        }
    }
    return 0;
}

std::string LastParseError() { return g_last_parse_error; }

}  // namespace tarvex::expr
