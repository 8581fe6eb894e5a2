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
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/error.h"

namespace tarvex::engine {

using data::Value;
using data::ValueKind;

struct Expression::Node {
    enum class Op {
        Literal, Variable, Field, Special, Call,
        Neg, Not, Add, Sub, Mul, Div, IntDiv, Mod, And, Or,
        Eq, Ne, Lt, Gt, Le, Ge,
        Chain,
    } op = Op::Literal;
    Value literal;
    std::string name, name2;  // variable / dataset+field / function / special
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

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    return out;
}

// --- tokens ---

enum class Tok { End, Number, String, Quoted, Ident, Punct };

struct Token {
    Tok kind = Tok::End;
    std::string text;
    size_t pos = 0;
};

bool ident_start(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool ident_char(unsigned char c) {
    return ident_start(c) || (c >= '0' && c <= '9') || c == '#';
}

class Lexer {
public:
    explicit Lexer(std::string_view src) : s_(src) {}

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
                static const char* two[] = {"<>", "<=", ">=", "!="};
                t.kind = Tok::Punct;
                for (const char* p : two) {
                    if (s_.substr(i_, 2) == p) t.text = p;
                }
                if (t.text.empty()) {
                    if (!std::strchr("+-*/=<>(),.[]", c)) throw Error(error("unexpected character", i_));
                    t.text = std::string(1, static_cast<char>(c));
                }
                i_ += t.text.size();
            }
            out.push_back(std::move(t));
        }
    }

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
    Parser(std::string_view src, std::vector<Token> toks) : lex_(src), t_(std::move(toks)) {}

    Node parse() {
        Node n;
        parse_or(n);
        if (peek().kind != Tok::End) fail("unexpected \"" + peek().text + "\"");
        return n;
    }

private:
    const Token& peek() const { return t_[k_]; }
    bool is_punct(const char* p) const { return peek().kind == Tok::Punct && peek().text == p; }
    bool is_word(const char* w) const { return peek().kind == Tok::Ident && lower(peek().text) == w; }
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
        parse_and(out);
        if (is_word("or")) or_and_run(out, Op::Or);
    }
    void parse_and(Node& out) {
        parse_not(out);
        if (is_word("and")) or_and_run(out, Op::And);
    }
    // `first` and the operands that follow it with the same word, as one node.
    [[gnu::noinline]] void or_and_run(Node& first, Op op) {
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
    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxNesting) p.fail("expression nested too deeply");
        }
        ~Nest() { --p.depth_; }
    };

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
        else if (t.kind == Tok::Ident && lower(t.text) == "div") op = Op::IntDiv;
        else if (t.kind == Tok::Ident && lower(t.text) == "mod") op = Op::Mod;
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
        if (peek().kind == Tok::Ident && k_ + 1 < t_.size() && t_[k_ + 1].kind == Tok::Punct &&
            t_[k_ + 1].text == "(" ) {
            call(out);
            return;
        }
        out = operand();
    }
    // A function call; its arguments are nested expressions.
    void call(Node& out) {
        const std::size_t name_at = k_;
        k_ += 2;  // name and '('
        out.op = Op::Call;
        out.name = lower(t_[name_at].text);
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
            case Tok::End:
                fail("unexpected end");
            case Tok::Number:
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
            case Tok::Quoted:
                ++k_;
                if (is_punct(".")) return field_after(tok.text);
                n.op = Op::Variable;
                n.name = tok.text;
                return n;
            case Tok::Ident: {
                ++k_;
                std::string w = lower(tok.text);
                if (w == "true" || w == "false") {
                    n.literal = Value::integer(w == "true" ? 1 : 0);
                    return n;
                }
                if (is_punct(".")) return field_after(tok.text);
                static const char* specials[] = {"page#", "page", "totalpages", "date", "time", "now", "line#"};
                for (const char* sp : specials) {
                    if (w == sp) {
                        n.op = Op::Special;
                        n.name = w == "page" ? "page#" : w;
                        return n;
                    }
                }
                n.op = Op::Variable;
                n.name = tok.text;
                return n;
            }
            case Tok::Punct:
                fail("unexpected \"" + tok.text + "\"");
        }
        fail("unexpected token");
    }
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
    void check_call(const Node& n, const Token& tok) const {
        struct Arity {
            const char* name;
            int min, max;
        };
        static const Arity table[] = {
            {"iif", 3, 3},       {"formatfloat", 2, 2}, {"formatdatetime", 2, 2}, {"copy", 2, 3},
            {"pos", 2, 2},       {"length", 1, 1},      {"trim", 1, 1},           {"trimleft", 1, 1},
            {"trimright", 1, 1}, {"uppercase", 1, 1},   {"lowercase", 1, 1},      {"inttostr", 1, 1},
            {"strtoint", 1, 1},  {"strtofloat", 1, 1},  {"floattostr", 1, 1},     {"round", 1, 2},
            {"trunc", 1, 1},     {"abs", 1, 1},         {"max", 2, 2},            {"min", 2, 2},
        };
        for (const auto& a : table) {
            if (n.name == a.name) {
                int c = static_cast<int>(n.kids.size());
                if (c < a.min || c > a.max)
                    throw Error(lex_.error("wrong number of arguments to " + tok.text, tok.pos));
                return;
            }
        }
        throw Error(lex_.error("unknown function " + tok.text, tok.pos));
    }

    Lexer lex_;
    std::vector<Token> t_;
    size_t k_ = 0;
    int depth_ = 0;
};

// --- values ---

bool is_number(const Value& v) {
    auto k = v.kind();
    return k == ValueKind::Integer || k == ValueKind::Float || k == ValueKind::Decimal;
}

std::optional<double> parse_number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (!end || *end != '\0' || !std::isfinite(d)) return std::nullopt;
    return d;
}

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

Value number_value(double d) {
    if (!std::isfinite(d)) throw Error("expression error: the result is not a finite number");
    return Value::floating(d);
}

bool both_integers(const Value& a, const Value& b) {
    return (a.kind() == ValueKind::Integer || a.is_null()) && (b.kind() == ValueKind::Integer || b.is_null());
}

// Two values are compared as numbers when both read as numbers, else as texts.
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

// UTF-8 characters, so that Copy and Length count 名称 as two.
std::vector<std::string_view> characters(const std::string& s) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + n > s.size()) n = s.size() - i;
        out.emplace_back(s.data() + i, n);
        i += n;
    }
    return out;
}

std::string trim(const std::string& s, bool left, bool right) {
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    if (right)
        while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

std::optional<data::DateTime> date_of(const Value& v) {
    if (auto d = v.date_time_ptr()) return *d;
    if (auto t = v.text_ptr()) return data::DateTime::parse(*t);
    return std::nullopt;
}

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string format_date_time(std::string_view f, const data::DateTime& d) {
    std::string out;
    bool after_hour = false;
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        char lc = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        size_t run = 1;
        while (i + run < f.size() && (f[i + run] | 0x20) == lc && std::isalpha(static_cast<unsigned char>(c))) ++run;
        if (c == '\'' || c == '"') {
            size_t e = f.find(c, i + 1);
            if (e == std::string_view::npos) e = f.size();
            out += f.substr(i + 1, e - i - 1);
            i = e + 1;
            continue;
        }
        switch (lc) {
            case 'y':
                out += run <= 2 ? two(d.year % 100) : std::to_string(d.year);
                break;
            case 'm':
                if (after_hour) out += run >= 2 ? two(d.minute) : std::to_string(d.minute);
                else out += run >= 2 ? two(d.month) : std::to_string(d.month);
                break;
            case 'd':
                out += run >= 2 ? two(d.day) : std::to_string(d.day);
                break;
            case 'h':
                out += run >= 2 ? two(d.hour) : std::to_string(d.hour);
                break;
            case 'n':
                out += run >= 2 ? two(d.minute) : std::to_string(d.minute);
                break;
            case 's':
                out += run >= 2 ? two(d.second) : std::to_string(d.second);
                break;
            case 'z': {
                char b[8];
                std::snprintf(b, sizeof b, "%03d", d.millisecond);
                out += run >= 3 ? b : std::to_string(d.millisecond);
                break;
            }
            default:
                out.append(f.substr(i, run));
        }
        if (std::isalpha(static_cast<unsigned char>(c))) after_hour = lc == 'h';
        i += run;
    }
    return out;
}

Value call(const Node& n, ExprContext& ctx);
Value apply(Op op, const Value& a, const Value& b);

Value eval(const Node& n, ExprContext& ctx) {
    switch (n.op) {
        case Op::Literal:
            return n.literal;
        case Op::Variable: {
            if (auto v = ctx.variable(n.name)) return *v;
            if (ctx.lenient()) return Value();
            throw Error("expression error: unknown variable " + n.name);
        }
        case Op::Field: {
            if (auto v = ctx.field(n.name, n.name2)) return *v;
            if (ctx.lenient()) return Value();
            throw Error("expression error: dataset " + n.name + " is not available");
        }
        case Op::Special: {
            if (n.name == "page#") return Value::integer(ctx.page_number());
            if (n.name == "totalpages") {
                if (auto d = ctx.deferred_total()) return *d;
                return Value::integer(ctx.total_pages());
            }
            if (n.name == "line#") return Value::integer(ctx.line_number());
            auto now = data::DateTime::now();
            if (n.name == "now") return Value::date_time(now);
            if (n.name == "date") {
                now.hour = now.minute = now.second = now.millisecond = 0;
                return Value::date_time(now);
            }
            return Value::text(two(now.hour) + ":" + two(now.minute) + ":" + two(now.second));
        }
        case Op::Call:
            return call(n, ctx);
        case Op::Neg: {
            Value a = eval(n.kids[0], ctx);
            if (auto i = a.int_ptr()) {
                if (*i == std::numeric_limits<std::int64_t>::min()) return number_value(-static_cast<double>(*i));
                return Value::integer(-*i);
            }
            return number_value(-number_of(a, "-"));
        }
        case Op::Not:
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
            for (size_t i = 0; i < n.chain_ops.size(); ++i) v = apply(n.chain_ops[i], v, eval(n.kids[i + 1], ctx));
            return v;
        }
        default:
            return apply(n.op, eval(n.kids[0], ctx), eval(n.kids[1], ctx));
    }
}

Value apply(Op op, const Value& a, const Value& b) {
    switch (op) {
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
        case Op::Div: {
            double x = number_of(a, "/"), y = number_of(b, "/");
            if (y == 0) throw Error("expression error: division by zero");
            return number_value(x / y);
        }
        case Op::IntDiv:
        case Op::Mod: {
            double x = number_of(a, "div"), y = number_of(b, "div");
            if (std::fabs(x) >= 9.2e18 || std::fabs(y) >= 9.2e18)
                throw Error("expression error: number too large for div or mod");
            auto xi = static_cast<std::int64_t>(std::trunc(x)), yi = static_cast<std::int64_t>(std::trunc(y));
            if (yi == 0) throw Error("expression error: division by zero");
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

std::int64_t to_int64(double d, const char* what) {
    if (!(std::fabs(d) < 9.2e18)) throw Error(std::string("expression error: ") + what + ": number out of range");
    return static_cast<std::int64_t>(d);
}

Value call(const Node& n, ExprContext& ctx) {
    const std::string& f = n.name;
    if (f == "iif") return value_truth(eval(n.kids[0], ctx)) ? eval(n.kids[1], ctx) : eval(n.kids[2], ctx);
    std::vector<Value> a;
    a.reserve(n.kids.size());
    for (const auto& k : n.kids) a.push_back(eval(k, ctx));
    if (f == "formatfloat") return Value::text(format_float(a[0].to_text(), number_of(a[1], "FormatFloat")));
    if (f == "formatdatetime") {
        auto d = date_of(a[1]);
        if (!d) {
            if (a[1].is_null()) return Value::text("");
            throw Error("expression error: FormatDateTime: \"" + a[1].to_text() + "\" is not a date");
        }
        return Value::text(format_date_time(a[0].to_text(), *d));
    }
    if (f == "copy") {
        const std::string whole = a[0].to_text();
        auto ch = characters(whole);
        std::int64_t start = to_int64(number_of(a[1], "Copy"), "Copy");
        std::int64_t count = a.size() > 2 ? to_int64(number_of(a[2], "Copy"), "Copy")
                                          : static_cast<std::int64_t>(ch.size());
        const auto size = static_cast<std::int64_t>(ch.size());
        if (start < 1) start = 1;
        if (count > size) count = size;  // also keeps start + count from overflowing
        std::string out;
        for (std::int64_t i = start - 1; i < size && i < start - 1 + count; ++i)
            out += ch[static_cast<size_t>(i)];
        return Value::text(out);
    }
    if (f == "pos") {
        std::string sub = a[0].to_text(), s = a[1].to_text();
        auto p = s.find(sub);
        if (sub.empty() || p == std::string::npos) return Value::integer(0);
        return Value::integer(static_cast<std::int64_t>(characters(s.substr(0, p)).size()) + 1);
    }
    if (f == "length") return Value::integer(static_cast<std::int64_t>(characters(a[0].to_text()).size()));
    if (f == "trim") return Value::text(trim(a[0].to_text(), true, true));
    if (f == "trimleft") return Value::text(trim(a[0].to_text(), true, false));
    if (f == "trimright") return Value::text(trim(a[0].to_text(), false, true));
    if (f == "uppercase" || f == "lowercase") {
        std::string s = a[0].to_text();
        for (auto& c : s) {
            if (f == "uppercase" && c >= 'a' && c <= 'z') c -= 32;
            if (f == "lowercase" && c >= 'A' && c <= 'Z') c += 32;
        }
        return Value::text(s);
    }
    if (f == "inttostr") return Value::text(std::to_string(to_int64(std::trunc(number_of(a[0], "IntToStr")), "IntToStr")));
    if (f == "strtoint") {
        std::string s = trim(a[0].to_text(), true, true);
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (s.empty() || *end || errno) throw Error("expression error: StrToInt: \"" + s + "\" is not a whole number");
        return Value::integer(v);
    }
    if (f == "strtofloat") {
        std::string s = trim(a[0].to_text(), true, true);
        auto d = parse_number(s);
        if (!d) throw Error("expression error: StrToFloat: \"" + s + "\" is not a number");
        return Value::floating(*d);
    }
    if (f == "floattostr") return Value::text(Value::floating(number_of(a[0], "FloatToStr")).to_text());
    if (f == "round") {
        double x = number_of(a[0], "Round");
        if (a.size() == 2) {
            double p = std::pow(10.0, static_cast<double>(to_int64(number_of(a[1], "Round"), "Round")));
            return number_value(std::nearbyint(x * p) / p);  // half to even, like the host's Round
        }
        return Value::integer(to_int64(std::nearbyint(x), "Round"));
    }
    if (f == "trunc") return Value::integer(to_int64(std::trunc(number_of(a[0], "Trunc")), "Trunc"));
    if (f == "abs") {
        if (auto i = a[0].int_ptr(); i && *i != std::numeric_limits<std::int64_t>::min())
            return Value::integer(*i < 0 ? -*i : *i);
        return number_value(std::fabs(number_of(a[0], "Abs")));
    }
    if (f == "max" || f == "min") {
        int c = compare(a[0], a[1]);
        return (f == "max") == (c >= 0) ? a[0] : a[1];
    }
    throw Error("expression error: unknown function " + f);
}

}  // namespace

bool value_truth(const Value& v) {
    if (v.is_null()) return false;
    if (is_number(v)) return v.to_double() != 0;
    if (auto t = v.text_ptr()) return !t->empty() && *t != "0" && lower(*t) != "false";
    return true;
}

std::string format_float(std::string_view format, double value) {
    if (!std::isfinite(value)) return "";
    std::string fmt(format);
    // Sections "positive;negative;zero" as in the host's formatting.
    std::vector<std::string> sections;
    {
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
    if (negative && sections.size() > 1 && !sections[1].empty()) {
        sec = sections[1];
        value = -value;
        negative = false;
    }
    if (value == 0 && sections.size() > 2 && !sections[2].empty()) sec = sections[2];
    // Split into literal prefix, number pattern, literal suffix.
    size_t first = sec.find_first_of("0#.,"), last = sec.find_last_of("0#.,");
    if (first == std::string::npos) return sec;
    std::string prefix = sec.substr(0, first), pattern = sec.substr(first, last - first + 1),
                suffix = sec.substr(last + 1);
    if (prefix.find('%') != std::string::npos || suffix.find('%') != std::string::npos) value *= 100;
    bool thousands = pattern.find(',') != std::string::npos;
    size_t dot = pattern.find('.');
    std::string ipat = dot == std::string::npos ? pattern : pattern.substr(0, dot);
    std::string fpat = dot == std::string::npos ? "" : pattern.substr(dot + 1);
    int min_int = 0, min_frac = 0, max_frac = 0;
    for (char c : ipat) min_int += c == '0';
    for (char c : fpat) {
        if (c == '0') ++min_frac, ++max_frac;
        if (c == '#') ++max_frac;
    }
    if (max_frac > 18) max_frac = 18;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", max_frac, std::fabs(value));
    std::string num = buf;
    std::string ip = num, fp;
    if (auto d = num.find('.'); d != std::string::npos) {
        ip = num.substr(0, d);
        fp = num.substr(d + 1);
    }
    while (static_cast<int>(fp.size()) > min_frac && !fp.empty() && fp.back() == '0') fp.pop_back();
    if (ip == "0" && min_int == 0) ip.clear();
    while (static_cast<int>(ip.size()) < min_int) ip.insert(ip.begin(), '0');
    if (thousands) {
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
    bool all_zero = out.find_first_not_of("0.,") == std::string::npos;
    if (out.empty()) out = "0";
    return (negative && !all_zero ? "-" : "") + prefix + out + suffix;
}

Expression Expression::parse(std::string_view text) {
    Lexer lex(text);
    Parser p(text, lex.run());
    Expression e;
    e.root_ = std::make_shared<const Node>(p.parse());
    return e;
}

data::Value Expression::evaluate(ExprContext& context) const { return eval(*root_, context); }

data::Value evaluate_expression(std::string_view text, ExprContext& context) {
    return Expression::parse(text).evaluate(context);
}

namespace {

// Texts of a template repeat on every row and page: each is parsed once per
// process. The threads share the cache under its lock; a caller holds its
// own share of the parsed expression, so another thread may empty a full
// cache meanwhile. The cache is plain static data freed when the library is
// unloaded: one per thread (thread_local with a destructor) kept the library
// mapped after dlclose.
using ExpressionMap = std::unordered_map<std::string, Expression>;
std::mutex expressions_mutex;
ExpressionMap* expressions = nullptr;
bool expressions_freed = false;

struct FreeExpressionsAtUnload {
    ~FreeExpressionsAtUnload() {
        const std::lock_guard lock(expressions_mutex);
        delete expressions;
        expressions = nullptr;
        expressions_freed = true;
    }
} free_expressions_at_unload;

Expression cached_expression(std::string_view text) {
    std::string key(text);
    {
        const std::lock_guard lock(expressions_mutex);
        if (expressions != nullptr)
            if (auto it = expressions->find(key); it != expressions->end()) return it->second;
    }
    Expression parsed = Expression::parse(text);
    const std::lock_guard lock(expressions_mutex);
    if (expressions_freed) return parsed;
    if (expressions == nullptr) expressions = new ExpressionMap;
    if (expressions->size() > 4096) expressions->clear();
    expressions->emplace(std::move(key), parsed);
    return parsed;
}

// The ']' that closes the '[' at `open`, skipping quoted texts and nested
// brackets; npos when there is none.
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

}  // namespace

std::string expand_text(std::string_view text, ExprContext& context) {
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
