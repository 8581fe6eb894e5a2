// A small expression language for templates: tokens, a recursive-descent
// parser to a tree, and an evaluator over data::Value. Parsing once and
// evaluating per row keeps a 40-row report cheap.
#include "engine/template_expr.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "common/lru_cache.h"
#include "engine/template_expr_internal.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::engine {

using data::Value;
using data::ValueKind;

// One node of the parsed tree. op decides which members are read: literal for Literal, name for
// Variable, Special and Call, name and name2 for a Field's dataset and field, and function for
// Call. A default node is a Literal holding a default Value.
struct Expression::Node {
    enum class Op {
        Literal, Variable, Field, Special, Call,
        Neg, Not, Add, Sub, Mul, Div, IntDiv, Mod, And, Or,
        Eq, Ne, Lt, Gt, Le, Ge,
        Chain,
    } op = Op::Literal;
    Value literal;
    std::string name, name2;  // variable / dataset+field / function / special
    const detail::TemplateFunction* function = nullptr;  // Op::Call
    // Operands in order: one for Neg and Not, two for a comparison, and any number for And, Or,
    // Chain and Call. The tree owns its nodes by value.
    std::vector<Node> kids;
    // Op::Chain: a run of + - or * / div mod of one level, left to right;
    // chain_ops[i] joins the value so far with kids[i + 1]. And and Or keep
    // all operands of a run in kids. A long sum is then one wide node rather
    // than a tree as deep as it is long, so neither evaluating nor freeing it
    // recurses per term.
    std::vector<Op> chain_ops;
};

namespace {

using Node = Expression::Node;
using Op = Node::Op;

// --- tokens ---

enum class Tok { End, Number, String, Quoted, Ident, Punct };

// pos is the byte offset of the token's first character and is used in error messages. The text of
// a String or Quoted token has its quotes removed and each doubled quote made single.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    size_t pos = 0;
};

// Bytes from 0x80 up count as letters, so each byte of a UTF-8 name such as 名称 is accepted without
// decoding.
bool ident_start(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
// '#' may follow the first character, which is how PAGE# and LINE# lex as one identifier. A name
// cannot start with a digit or '#'.
bool ident_char(unsigned char c) {
    return ident_start(c) || (c >= '0' && c <= '9') || c == '#';
}

class Lexer {
public:
    explicit Lexer(std::string_view src) : s_(src) {}

    // Splits the whole text at once. The result always ends with exactly one End token whose pos
    // is the text's length, and the parser relies on it to stop. Throws Error on an unterminated
    // quote or on a character outside the punctuation set.
    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
            Token t;
            t.pos = i_;
            if (i_ >= s_.size()) {
                out.push_back(t);
                return out;
            }
            unsigned char c = s_[i_];
            // A number is digits with at most one fraction part, and the '.' is taken only when a
            // digit follows it. So "3." lexes as Number "3" then Punct ".", and "1.2.3" lexes as
            // 1.2, "." and 3, which the parser rejects. There is no sign or exponent: a leading
            // '-' is the unary operator.
            if (c >= '0' && c <= '9') {
                size_t b = i_;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
                if (i_ + 1 < s_.size() && s_[i_] == '.' && std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))) {
                    ++i_;
                    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
                }
                t.kind = Tok::Number;
                t.text = std::string(s_.substr(b, i_ - b));
            } else if (c == '\'' || c == '"') {
                t.kind = c == '\'' ? Tok::String : Tok::Quoted;
                ++i_;
                for (;;) {
                    if (i_ >= s_.size()) throw Error(error("unterminated quoted text", t.pos));
                    if (s_[i_] == static_cast<char>(c)) {
                        if (i_ + 1 < s_.size() && s_[i_ + 1] == static_cast<char>(c)) {
                            t.text += static_cast<char>(c);
                            i_ += 2;
                            continue;
                        }
                        ++i_;
                        break;
                    }
                    t.text += s_[i_++];
                }
            } else if (ident_start(c)) {
                size_t b = i_;
                while (i_ < s_.size() && ident_char(static_cast<unsigned char>(s_[i_]))) ++i_;
                t.kind = Tok::Ident;
                t.text = std::string(s_.substr(b, i_ - b));
            } else {
                // The two-character operators are tried first, so "<=" becomes one token rather
                // than "<" followed by "=".
                static const char* two[] = {"<>", "<=", ">=", "!="};
                t.kind = Tok::Punct;
                for (const char* p : two) {
                    if (s_.substr(i_, 2) == p) t.text = p;
                }
                if (t.text.empty()) {
                    // A lone '!' is not in the set; it is only accepted as part of "!=".
                    if (!std::strchr("+-*/=<>(),.[]", c)) throw Error(error("unexpected character", i_));
                    t.text = std::string(1, static_cast<char>(c));
                }
                i_ += t.text.size();
            }
            out.push_back(std::move(t));
        }
    }

    // Positions are reported 1 based, so pos 0 reads as "position 1".
    std::string error(const std::string& what, size_t pos) const {
        return "expression error: " + what + " at position " + std::to_string(pos + 1) + " in \"" +
               std::string(s_) + "\"";
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

// --- parser ---

class Parser {
public:
    // lex_ is kept only to format error messages with the source text.
    Parser(std::string_view src, std::vector<Token> toks) : lex_(src), t_(std::move(toks)) {}

    Node parse() {
        Node n;
        parse_or(n);
        if (peek().kind != Tok::End) fail("unexpected \"" + peek().text + "\"");
        return n;
    }

private:
    // k_ never passes the final End token, because every step that advances first checks the token
    // it consumes.
    const Token& peek() const { return t_[k_]; }
    bool is_punct(const char* p) const { return peek().kind == Tok::Punct && peek().text == p; }
    bool is_word(const char* w) const { return peek().kind == Tok::Ident && platform::ascii_iequals(peek().text, w); }
    // Reports the position of the current token.
    [[noreturn]] void fail(const std::string& what) const { throw Error(lex_.error(what, peek().pos)); }
    void expect(const char* p) {
        if (!is_punct(p)) fail(std::string("\"") + p + "\" expected");
        ++k_;
    }

    // The functions below recurse once per nesting level, so they write into
    // the caller's node and keep their own frames small; the work of a run of
    // operators and of a single operand is done in functions of their own,
    // which are not part of that recursion's frames.

    void parse_or(Node& out) {
        // Precedence from loosest to tightest: or, and, not, one comparison, + -, * / div mod,
        // unary - +, then operand. So "a or b and c" gives Or(a, And(b, c)).
        parse_and(out);
        if (is_word("or")) or_and_run(out, Op::Or);
    }
    void parse_and(Node& out) {
        parse_not(out);
        if (is_word("and")) or_and_run(out, Op::And);
    }
    // `first` and the operands that follow it with the same word, as one node.
    [[gnu::noinline]] void or_and_run(Node& first, Op op) {
        // Each further operand is parsed one level tighter, so "a and b or c" becomes Or(And(a,
        // b), c), with the and-run as a kid of its own.
        const char* word = op == Op::Or ? "or" : "and";
        Node run;
        run.op = op;
        run.kids.push_back(std::move(first));
        while (is_word(word)) {
            ++k_;
            run.kids.emplace_back();
            if (op == Op::Or) parse_and(run.kids.back());
            else parse_not(run.kids.back());
        }
        first = std::move(run);
    }
    // Depth of nested operands: a text of a million '(' or '-' must end in
    // an error, not in a stack overflow. At this limit an expression still
    // parses and evaluates on a host thread with a 256 KB stack. A run of
    // operators of one level is no nesting: it is one wide node.
    static constexpr int kMaxNesting = 200;
    // Each operand and each unary prefix holds one nesting level while its parse lasts. An operand
    // inside n parentheses takes n + 1 levels, so 199 parentheses parse and 200 fail.
    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxNesting) p.fail("expression nested too deeply");
        }
        ~Nest() { --p.depth_; }
    };

    // "not" binds looser than a comparison: "not a = b" is Not(a = b), and "not not x" nests one
    // Not inside another.
    void parse_not(Node& out) {
        if (is_word("not")) {
            ++k_;
            Nest nest(*this);
            out.op = Op::Not;
            out.kids.emplace_back();
            parse_not(out.kids.back());
            return;
        }
        parse_cmp(out);
    }
    void parse_cmp(Node& out) {
        parse_add(out);
        if (peek().kind == Tok::Punct) comparison(out);
    }
    // Only one comparison is taken per level. In "1 < 2 < 3" the second "<" is left unconsumed,
    // and parse then fails with unexpected "<". A Punct that is no comparison, such as ")", is
    // left for the caller.
    [[gnu::noinline]] void comparison(Node& left) {
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne}, {"!=", Op::Ne},
                                                         {"<", Op::Lt},  {">", Op::Gt},  {"<=", Op::Le},
                                                         {">=", Op::Ge}};
        for (const auto& [p, op] : ops) {
            if (is_punct(p)) {
                ++k_;
                Node n;
                n.op = op;
                n.kids.push_back(std::move(left));
                n.kids.emplace_back();
                parse_add(n.kids.back());
                left = std::move(n);
                return;
            }
        }
    }
    // add_op and mul_op report through op whether the token continues a run of their level. div
    // and mod are words, compared without regard to ASCII case.
    static bool add_op(const Token& t, Op& op) {
        if (t.kind != Tok::Punct) return false;
        if (t.text == "+") op = Op::Add;
        else if (t.text == "-") op = Op::Sub;
        else return false;
        return true;
    }
    static bool mul_op(const Token& t, Op& op) {
        if (t.kind == Tok::Punct && t.text == "*") op = Op::Mul;
        else if (t.kind == Tok::Punct && t.text == "/") op = Op::Div;
        else if (t.kind == Tok::Ident && platform::ascii_iequals(t.text, "div")) op = Op::IntDiv;
        else if (t.kind == Tok::Ident && platform::ascii_iequals(t.text, "mod")) op = Op::Mod;
        else return false;
        return true;
    }
    void parse_add(Node& out) {
        parse_mul(out);
        Op op;
        if (add_op(peek(), op)) chain_run(out, true);
    }
    void parse_mul(Node& out) {
        parse_unary(out);
        Op op;
        if (mul_op(peek(), op)) chain_run(out, false);
    }
    // `first` and the operands that follow it with operators of one level,
    // left to right, as one chain node.
    [[gnu::noinline]] void chain_run(Node& first, bool additive) {
        // Additive runs parse each operand with parse_mul. So "1 - 2 * 3 - 4" becomes Chain[1,
        // Chain[2, 3], 4] with ops [Sub, Sub], which evaluates left to right to -9.
        Node run;
        run.op = Op::Chain;
        run.kids.push_back(std::move(first));
        Op op;
        while (additive ? add_op(peek(), op) : mul_op(peek(), op)) {
            ++k_;
            run.chain_ops.push_back(op);
            run.kids.emplace_back();
            if (additive) parse_mul(run.kids.back());
            else parse_unary(run.kids.back());
        }
        first = std::move(run);
    }
    // "-" builds a Neg node. "+" is dropped but still counts a nesting level. Round and square
    // brackets both group, and each must be closed by its own kind: "[1 + 2] * 3" is 9, while
    // "(1]" fails with ")" expected.
    void parse_unary(Node& out) {
        if (is_punct("-")) {
            ++k_;
            Nest nest(*this);
            out.op = Op::Neg;
            out.kids.emplace_back();
            parse_unary(out.kids.back());
            return;
        }
        if (is_punct("+")) {
            ++k_;
            Nest nest(*this);
            parse_unary(out);
            return;
        }
        Nest nest(*this);
        if (peek().kind == Tok::Punct && (peek().text == "(" || peek().text == "[")) {
            const bool round = peek().text == "(";
            ++k_;
            parse_or(out);
            expect(round ? ")" : "]");
            return;
        }
        // An identifier followed by "(" is a call, even with a blank between them, since
        // whitespace makes no token. A quoted name is never a call.
        if (peek().kind == Tok::Ident && k_ + 1 < t_.size() && t_[k_ + 1].kind == Tok::Punct &&
            t_[k_ + 1].text == "(" ) {
            call(out);
            return;
        }
        out = operand();
    }
    // A function call; its arguments are nested expressions.
    void call(Node& out) {
        // The name is lowercased for the lookup, but errors quote it as written. "f()" has no
        // arguments, and "f(1,)" fails at the ")" where an operand is expected.
        const std::size_t name_at = k_;
        k_ += 2;  // name and '('
        out.op = Op::Call;
        out.name = platform::ascii_lowercase(t_[name_at].text);
        if (!is_punct(")")) {
            for (;;) {
                out.kids.emplace_back();
                parse_or(out.kids.back());
                if (is_punct(",")) {
                    ++k_;
                    continue;
                }
                break;
            }
        }
        expect(")");
        check_call(out, t_[name_at]);
    }
    // An operand that holds no expression: literal, name, field or special.
    [[gnu::noinline]] Node operand() {
        const Token tok = peek();
        Node n;
        switch (tok.kind) {
            // fail never returns, so no case falls through into the next.
            case Tok::End:
                fail("unexpected end");
            case Tok::Number:
                // Up to 18 digits without a '.' stay below the int64 maximum, so stoll cannot
                // overflow. With 19 or more digits, as in 9223372036854775808, the number becomes
                // a floating value.
                if (tok.text.find('.') == std::string::npos && tok.text.size() < 19) {
                    n.literal = Value::integer(std::stoll(tok.text));
                } else {
                    // A literal beyond the range of a double has no value,
                    // as a result beyond it has none.
                    const double d = std::strtod(tok.text.c_str(), nullptr);
                    if (!std::isfinite(d)) fail("number out of range");
                    n.literal = Value::floating(d);
                }
                ++k_;
                return n;
            case Tok::String:
                ++k_;
                n.literal = Value::text(tok.text);
                return n;
            // A double-quoted name is always a variable or a dataset, never true, false or a
            // special. So "date" reaches a variable that a bare DATE would not.
            case Tok::Quoted:
                ++k_;
                if (is_punct(".")) return field_after(tok.text);
                n.op = Op::Variable;
                n.name = tok.text;
                return n;
            case Tok::Ident: {
                ++k_;
                const std::string w = platform::ascii_lowercase(tok.text);
                // true and false become the integers 1 and 0, matched without regard to ASCII
                // case.
                if (w == "true" || w == "false") {
                    n.literal = Value::integer(w == "true" ? 1 : 0);
                    return n;
                }
                if (is_punct(".")) return field_after(tok.text);
                // PAGE is stored as page#, so both evaluate the same way.
                static const char* specials[] = {"page#", "page", "totalpages", "date", "time", "now", "line#"};
                for (const char* sp : specials) {
                    if (w == sp) {
                        n.op = Op::Special;
                        n.name = w == "page" ? "page#" : w;
                        return n;
                    }
                }
                // The variable name keeps its written case; matching it is left to the context.
                n.op = Op::Variable;
                n.name = tok.text;
                return n;
            }
            case Tok::Punct:
                fail("unexpected \"" + tok.text + "\"");
        }
        fail("unexpected token");
    }
    // Called with the '.' as the current token. db."name" and db.name both give Field(db, name),
    // while a number after the dot, as in db.1, fails.
    Node field_after(const std::string& dataset) {
        ++k_;  // '.'
        if (peek().kind != Tok::Quoted && peek().kind != Tok::Ident) fail("field name expected after \".\"");
        Node n;
        n.op = Op::Field;
        n.name = dataset;
        n.name2 = peek().text;
        ++k_;
        return n;
    }
    // The function is resolved once, at parse time. An unknown name, or an argument count outside
    // the function's range, therefore fails when the text is parsed, before any row is evaluated.
    void check_call(Node& n, const Token& tok) const {
        n.function = detail::find_template_function(n.name);
        if (n.function == nullptr) throw Error(lex_.error("unknown function " + tok.text, tok.pos));
        const int count = static_cast<int>(n.kids.size());
        if (count < n.function->min_arguments || count > n.function->max_arguments)
            throw Error(lex_.error("wrong number of arguments to " + tok.text, tok.pos));
    }

    Lexer lex_;
    std::vector<Token> t_;
    size_t k_ = 0;
    int depth_ = 0;
};

}  // namespace

// --- values ---

namespace detail {

// Integer, Float and Decimal count as numbers; a text holding digits does not.
bool is_number(const Value& v) {
    auto k = v.kind();
    return k == ValueKind::Integer || k == ValueKind::Float || k == ValueKind::Decimal;
}

// Accepts what strtod reads, followed by blanks only. "12 " gives 12, while "12x" and "" give
// nullopt. "inf" and "nan" are read by strtod but refused as not finite.
std::optional<double> parse_number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (!end || *end != '\0' || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Null and an all-blank text read as 0, and "  4.5" reads as 4.5. Anything else throws, naming the
// operator passed in what.
double number_of(const Value& v, const char* what) {
    if (is_number(v)) return v.to_double();
    if (v.is_null()) return 0;
    if (auto t = v.text_ptr()) {
        std::string s = *t;
        auto b = s.find_first_not_of(' ');
        if (b == std::string::npos) return 0;
        if (auto d = parse_number(s.substr(b))) return *d;
    }
    throw Error(std::string("expression error: ") + what + ": \"" + v.to_text() + "\" is not a number");
}

// Every floating result passes through here, so an overflow such as 1e308 * 10 ends in Error
// rather than in a value.
Value number_value(double d) {
    if (!std::isfinite(d)) throw Error("expression error: the result is not a finite number");
    return Value::floating(d);
}

// The comparison is numeric when one side is a number and the other reads as one: 10 against '9'
// gives 1. Two texts compare bytewise, so '10' against '9' gives -1. The result is always -1, 0 or
// 1.
int compare(const Value& a, const Value& b) {
    bool an = is_number(a), bn = is_number(b);
    if (an || bn) {
        auto da = an ? std::optional<double>(a.to_double()) : parse_number(a.to_text());
        auto db = bn ? std::optional<double>(b.to_double()) : parse_number(b.to_text());
        if (da && db) return *da < *db ? -1 : (*da > *db ? 1 : 0);
    }
    int c = a.to_text().compare(b.to_text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The negated test also rejects NaN. The 9.2e18 bound keeps the cast below the int64 limit.
std::int64_t to_int64(double d, const char* what) {
    if (!(std::fabs(d) < 9.2e18)) throw Error(std::string("expression error: ") + what + ": number out of range");
    return static_cast<std::int64_t>(d);
}

}  // namespace detail

namespace {

using detail::compare;
using detail::is_number;
using detail::number_of;
using detail::number_value;

// Null counts as an integer here, so Sub and Mul with a null operand try the integer path first.
bool both_integers(const Value& a, const Value& b) {
    return (a.kind() == ValueKind::Integer || a.is_null()) && (b.kind() == ValueKind::Integer || b.is_null());
}

Value eval(const Node& n, ExprContext& ctx);

// A call's arguments, each evaluated once, when first read.
class NodeArguments final : public detail::CallArguments {
public:
    // values_ starts with one empty slot per argument, and operator[] fills a slot on its first
    // read. A function that evaluates its own arguments can thus leave some unevaluated, and none
    // is evaluated twice. The object holds references and lives for one call only.
    NodeArguments(const std::vector<Node>& kids, ExprContext& ctx) : kids_(kids), ctx_(ctx), values_(kids.size()) {}
    std::size_t size() const override { return kids_.size(); }
    const Value& operator[](std::size_t index) override {
        std::optional<Value>& v = values_[index];
        if (!v) v = eval(kids_[index], ctx_);
        return *v;
    }

private:
    const std::vector<Node>& kids_;
    ExprContext& ctx_;
    std::vector<std::optional<Value>> values_;
};

// Unless the function evaluates its own arguments, all of them are evaluated first, left to right.
// An error in any argument therefore surfaces before the function runs.
Value call(const Node& n, ExprContext& ctx) {
    NodeArguments arguments(n.kids, ctx);
    if (!n.function->evaluates_own_arguments)
        for (std::size_t i = 0; i < arguments.size(); ++i) (void)arguments[i];
    return n.function->call(arguments);
}

Value apply(Op op, const Value& a, const Value& b);

// PAGE#, TOTALPAGES, LINE#, NOW, DATE, TIME.
Value special(const std::string& name, ExprContext& ctx) {
    // TOTALPAGES prefers the context's deferred value. The clock is read only for NOW, DATE and
    // TIME. DATE is NOW with its time parts zeroed. TIME is text of the form HH:MM:SS; the
    // parser's list of specials leaves only time for that last branch.
    if (name == "page#") return Value::integer(ctx.page_number());
    if (name == "totalpages") {
        if (auto d = ctx.deferred_total()) return *d;
        return Value::integer(ctx.total_pages());
    }
    if (name == "line#") return Value::integer(ctx.line_number());
    data::DateTime now = data::DateTime::now();
    if (name == "now") return Value::date_time(now);
    if (name == "date") {
        now.hour = now.minute = now.second = now.millisecond = 0;
        return Value::date_time(now);
    }
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    return Value::text(time);
}

Value eval(const Node& n, ExprContext& ctx) {
    switch (n.op) {
        case Op::Literal:
            return n.literal;
        case Op::Variable: {
            // A missing variable yields null in a lenient context and throws in a strict one.
            if (auto v = ctx.variable(n.name)) return *v;
            if (ctx.lenient()) return Value();
            throw Error("expression error: unknown variable " + n.name);
        }
        case Op::Field: {
            // field may itself throw for a missing field; nullopt means the dataset takes no part.
            if (auto v = ctx.field(n.name, n.name2)) return *v;
            if (ctx.lenient()) return Value();
            throw Error("expression error: dataset " + n.name + " is not available");
        }
        case Op::Special:
            return special(n.name, ctx);
        case Op::Call:
            return call(n, ctx);
        case Op::Neg: {
            Value a = eval(n.kids[0], ctx);
            // Integer negation stays integer, except for the minimum int64. Its negation does not
            // fit, so it becomes the floating value 2 to the power 63.
            if (auto i = a.int_ptr()) {
                if (*i == std::numeric_limits<std::int64_t>::min()) return number_value(-static_cast<double>(*i));
                return Value::integer(-*i);
            }
            return number_value(-number_of(a, "-"));
        }
        case Op::Not:
            // Not, And and Or give the integer 1 or 0. And and Or evaluate their kids left to
            // right and stop at the first one that decides, so later kids may never run.
            return Value::integer(value_truth(eval(n.kids[0], ctx)) ? 0 : 1);
        case Op::And:
            for (const Node& k : n.kids)
                if (!value_truth(eval(k, ctx))) return Value::integer(0);
            return Value::integer(1);
        case Op::Or:
            for (const Node& k : n.kids)
                if (value_truth(eval(k, ctx))) return Value::integer(1);
            return Value::integer(0);
        case Op::Chain: {
            Value v = eval(n.kids[0], ctx);
            // Each step combines the value so far with the next kid. For "10 - 3 - 2": 10 - 3 = 7,
            // then 7 - 2 = 5.
            for (size_t i = 0; i < n.chain_ops.size(); ++i) v = apply(n.chain_ops[i], v, eval(n.kids[i + 1], ctx));
            return v;
        }
        default:
            // Only comparisons reach this branch, because arithmetic operators appear solely in
            // chain_ops. Both kids are evaluated, left first.
            return apply(n.op, eval(n.kids[0], ctx), eval(n.kids[1], ctx));
    }
}

Value apply(Op op, const Value& a, const Value& b) {
    switch (op) {
        // Addition is numeric when both sides are numbers or null, and not both null. 2 + 3 gives
        // the integer 5, 2 + 0.5 gives 2.5, and an int64 overflow falls back to floating.
        // Otherwise the two texts are joined, so a numeric text such as '2' is joined here, unlike
        // in Sub.
        case Op::Add: {
            bool an = is_number(a) || a.is_null(), bn = is_number(b) || b.is_null();
            if (an && bn && !(a.is_null() && b.is_null())) {
                std::int64_t r;
                if (both_integers(a, b) && !__builtin_add_overflow(a.to_int(), b.to_int(), &r))
                    return Value::integer(r);
                return number_value(a.to_double() + b.to_double());
            }
            return Value::text(a.to_text() + b.to_text());
        }
        // Sub and Mul stay integer when both sides are integers or null and nothing overflows.
        // Otherwise both sides go through number_of, so '5' - 2 gives floating 3 and 'a' * 2
        // throws.
        case Op::Sub:
        case Op::Mul: {
            std::int64_t r;
            if (both_integers(a, b)) {
                bool ovf = op == Op::Sub ? __builtin_sub_overflow(a.to_int(), b.to_int(), &r)
                                           : __builtin_mul_overflow(a.to_int(), b.to_int(), &r);
                if (!ovf) return Value::integer(r);
            }
            double x = number_of(a, op == Op::Sub ? "-" : "*"), y = number_of(b, op == Op::Sub ? "-" : "*");
            return number_value(op == Op::Sub ? x - y : x * y);
        }
        // Division is always floating: 6 / 2 gives floating 3 and 7 / 2 gives 3.5. A zero divisor
        // throws before the division.
        case Op::Div: {
            double x = number_of(a, "/"), y = number_of(b, "/");
            if (y == 0) throw Error("expression error: division by zero");
            return number_value(x / y);
        }
        case Op::IntDiv:
        case Op::Mod: {
            // Both operands are truncated toward zero, and the messages say div for mod as well.
            // 7.9 div 2 is 3, -7 div 2 is -3, and -7 mod 2 is -1. A divisor such as 0.5 truncates
            // to 0 and throws division by zero.
            double x = number_of(a, "div"), y = number_of(b, "div");
            if (std::fabs(x) >= 9.2e18 || std::fabs(y) >= 9.2e18)
                throw Error("expression error: number too large for div or mod");
            auto xi = static_cast<std::int64_t>(std::trunc(x)), yi = static_cast<std::int64_t>(std::trunc(y));
            if (yi == 0) throw Error("expression error: division by zero");
            // A divisor of -1 is answered without dividing: x div -1 is -x, and x mod -1 is 0.
            if (yi == -1) return Value::integer(op == Op::IntDiv ? -xi : 0);
            return Value::integer(op == Op::IntDiv ? xi / yi : xi % yi);
        }
        case Op::Eq: return Value::integer(compare(a, b) == 0);
        case Op::Ne: return Value::integer(compare(a, b) != 0);
        case Op::Lt: return Value::integer(compare(a, b) < 0);
        case Op::Gt: return Value::integer(compare(a, b) > 0);
        case Op::Le: return Value::integer(compare(a, b) <= 0);
        case Op::Ge: return Value::integer(compare(a, b) >= 0);
        default:
            throw Error("expression error: bad operator");
    }
}

}  // namespace

// Text is false only when it is empty, exactly "0", or "false" in any ASCII case, so "0.0" is
// true. A number is true when non-zero. Other kinds, such as dates, are true.
bool value_truth(const Value& v) {
    if (v.is_null()) return false;
    if (is_number(v)) return v.to_double() != 0;
    if (auto t = v.text_ptr()) return !t->empty() && *t != "0" && !platform::ascii_iequals(*t, "false");
    return true;
}

// The tree sits behind a shared const pointer, so copies of an Expression share one tree that
// evaluate never modifies.
Expression Expression::parse(std::string_view text) {
    Lexer lex(text);
    Parser p(text, lex.run());
    Expression e;
    e.root_ = std::make_shared<const Node>(p.parse());
    return e;
}

data::Value Expression::evaluate(ExprContext& context) const { return eval(*root_, context); }

// Parses the text on every call; expand_text goes through the cache instead.
data::Value evaluate_expression(std::string_view text, ExprContext& context) {
    return Expression::parse(text).evaluate(context);
}

namespace {

// Texts of a template repeat on every row and page: each is parsed once per
// process. The threads share the cache under its lock; a caller holds its
// own share of the parsed expression, so another thread may make the cache
// forget it meanwhile (4096 texts at most). The cache is plain static data
// freed when the library is unloaded: one per thread (thread_local with a
// destructor) kept the library mapped after dlclose.
using ExpressionCache = common::TextKeyedLru<Expression>;
// Guards both the cache pointer and expressions_freed.
std::mutex expressions_mutex;
// Created on the first insert; null before that and after the unload destructor has run.
ExpressionCache* expressions = nullptr;
bool expressions_freed = false;

// The destructor of this static object frees the cache and sets expressions_freed. After that,
// cached_expression still parses but caches nothing, so no cache is created again.
struct FreeExpressionsAtUnload {
    ~FreeExpressionsAtUnload() {
        const std::lock_guard lock(expressions_mutex);
        delete expressions;
        expressions = nullptr;
        expressions_freed = true;
    }
} free_expressions_at_unload;

// The lock is released during parsing, so a slow parse blocks no other thread. Two threads may
// then parse the same text. A parse error throws before anything is cached, so a bad text is
// parsed again on each use.
Expression cached_expression(std::string_view text) {
    {
        const std::lock_guard lock(expressions_mutex);
        if (expressions != nullptr)
            if (const Expression* known = expressions->find(text)) return *known;
    }
    Expression parsed = Expression::parse(text);
    const std::lock_guard lock(expressions_mutex);
    if (expressions_freed) return parsed;
    if (expressions == nullptr) expressions = new ExpressionCache({.max_entries = 4096});
    expressions->insert(std::string(text), parsed);
    return parsed;
}

}  // namespace

// Counts brackets from open. A quote skips ahead to the next quote of the same kind, so "[a ']'
// b]" closes at the last ']', and 'it''s' is skipped as two adjacent quoted parts. "[x[1]]"
// returns the outer ']'. An unmatched quote or bracket gives npos.
size_t closing_bracket(std::string_view s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\'' || c == '"') {
            size_t e = s.find(c, i + 1);
            if (e == std::string_view::npos) return std::string_view::npos;
            i = e;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (--depth == 0) return i;
        }
    }
    return std::string_view::npos;
}

// Each bracketed part is parsed through the cache and replaced by its value's text. At the first
// '[' without a closing bracket the loop stops, and the rest of the text, later brackets included,
// is copied as is: "[a [b]" stays unchanged. "[]" throws, since an empty expression is an
// unexpected end.
std::string expand_text(std::string_view text, ExprContext& context) {
    // A text without '[' is returned unchanged and never touches the cache.
    if (text.find('[') == std::string_view::npos) return std::string(text);
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('[', i);
        if (open == std::string_view::npos) break;
        size_t close = closing_bracket(text, open);
        if (close == std::string_view::npos) break;
        out.append(text.substr(i, open - i));
        out += cached_expression(text.substr(open + 1, close - open - 1)).evaluate(context).to_text();
        i = close + 1;
    }
    out.append(text.substr(i));
    return out;
}

}  // namespace tarvex::engine
