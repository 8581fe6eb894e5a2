/*
 * Parses a filter text into conditions joined by AND, binds each condition's field name to a
 * column position, and tests rows against them. Callers run parse once, then bind with the
 * dataset's field lookup, then matches for each row. matches reads positions_ by the same index as
 * conditions_, so it is valid only after bind. Faults in the text throw with a 1-based character
 * position.
 */
#include "data/filter.h"

#include <cctype>
#include <tuple>

#include "data/field.h"
#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::data {
namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void fault(std::string_view text, std::size_t at, const std::string& what) {
    // at is a 0-based index; the message shows it 1-based.
    throw Error("filter \"" + std::string(text) + "\": " + what + " at position " + std::to_string(at + 1));
}

std::optional<Decimal> number_of(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Integer: return Decimal{*v.int_ptr() * Decimal::kScale};
    case ValueKind::Decimal: return *v.decimal_ptr();
    // A text counts as a number when Decimal::parse accepts it, so a field holding the text "12"
    // can compare numerically with a number operand.
    case ValueKind::Text: return Decimal::parse(*v.text_ptr());
    default: return std::nullopt;
    }
}

// c is the sign of the field value compared with the operand: negative, zero or positive.
bool holds(FilterOp op, int c) {
    switch (op) {
    case FilterOp::Eq: return c == 0;
    case FilterOp::Ne: return c != 0;
    case FilterOp::Lt: return c < 0;
    case FilterOp::Gt: return c > 0;
    case FilterOp::Le: return c <= 0;
    case FilterOp::Ge: return c >= 0;
    }
    return false;
}

bool numeric_kind(const Value& v) {
    return v.kind() == ValueKind::Integer || v.kind() == ValueKind::Float || v.kind() == ValueKind::Decimal;
}

}  // namespace

Filter Filter::parse(std::string_view text) {
    Filter f;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && space(text[i])) ++i;
    };
    skip();
    // A blank text leaves conditions_ empty, so matches keeps every row.
    if (i >= text.size()) return f;
    for (;;) {
        FilterCondition c;
        skip();
        // Field name: [bracketed] or everything up to a blank or an operator.
        std::size_t b = i;
        if (i < text.size() && text[i] == '[') {
            auto e = text.find(']', i);
            if (e == std::string_view::npos) fault(text, i, "unterminated [");
            c.field = std::string(text.substr(i + 1, e - i - 1));
            i = e + 1;
        } else {
            // A quote also ends an unbracketed name, so `a='x'` splits at the quote even with no
            // operator blank before it.
            while (i < text.size() && !space(text[i]) && text[i] != '=' && text[i] != '<' && text[i] != '>' &&
                   text[i] != '!' && text[i] != '\'')
                ++i;
            c.field = std::string(text.substr(b, i - b));
        }
        if (c.field.empty()) fault(text, b, "field name expected");
        skip();
        auto op2 = text.substr(i, 2);
        // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
        if (op2 == "<>" || op2 == "!=") c.op = FilterOp::Ne, i += 2;
        else if (op2 == "<=") c.op = FilterOp::Le, i += 2;
        else if (op2 == ">=") c.op = FilterOp::Ge, i += 2;
        else if (i < text.size() && text[i] == '=') c.op = FilterOp::Eq, ++i;
        else if (i < text.size() && text[i] == '<') c.op = FilterOp::Lt, ++i;
        else if (i < text.size() && text[i] == '>') c.op = FilterOp::Gt, ++i;
        else fault(text, i, "comparison operator expected");
        skip();
        // Inside quotes a doubled quote stands for one, so 'O''Brien' yields O'Brien. A text with
        // no closing quote faults at the opening quote.
        if (i < text.size() && text[i] == '\'') {
            std::string v;
            std::size_t q = i++;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '\'') {
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        v += '\'';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                v += text[i++];
            }
            if (!closed) fault(text, q, "unterminated quoted text");
            c.operand = Value::text(std::move(v));
            c.quoted = true;
        } else {
            std::size_t nb = i;
            // Collects an optional sign, then digits and dots; Decimal::parse decides whether the
            // run is a number. An unquoted word or an empty run faults here.
            if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
            auto d = Decimal::parse(text.substr(nb, i - nb));
            if (!d) fault(text, nb, "number or quoted text expected");
            c.operand = Value::decimal(*d);
        }
        f.conditions_.push_back(std::move(c));
        skip();
        if (i >= text.size()) break;
        // AND is matched without letter case and must be followed by a blank or '['. Because of
        // the length test, a trailing "AND" with nothing after it faults as "AND expected".
        if (text.size() - i > 3 && same_name(text.substr(i, 3), "and") && (space(text[i + 3]) || text[i + 3] == '[')) {
            i += 3;
            continue;
        }
        fault(text, i, "AND expected");
    }
    return f;
}

void Filter::bind(const std::function<int(std::string_view)>& field_index) {
    positions_.clear();
    for (const auto& c : conditions_) {
        int p = field_index(c.field);
        // Names resolve through the dataset's own lookup; one unknown name fails the whole bind.
        if (p < 0) throw Error("filter names the field '" + c.field + "', which the dataset does not have");
        positions_.push_back(p);
    }
}

bool Filter::matches(const std::function<const Value&(int)>& value_at) const {
    // The conditions are ANDed, and testing stops at the first one that fails.
    for (std::size_t k = 0; k < conditions_.size(); ++k)
        if (!filter_compare(value_at(positions_[k]), conditions_[k])) return false;
    return true;
}

bool filter_compare(const Value& v, const FilterCondition& c) {
    // A null matches only <>: with `x <> 'a'` a null row is kept, with `x = 'a'` or `x < 5` it is
    // not.
    if (v.is_null()) return c.op == FilterOp::Ne;
    const bool operand_is_text = c.operand.kind() == ValueKind::Text;
    // Numbers compare as numbers when both sides read as one.
    if (numeric_kind(v) || !operand_is_text) {
        if (v.kind() == ValueKind::Float) {
            // A Float field is compared as a double, so no decimal rounding is applied to the
            // field value.
            if (auto o = number_of(c.operand)) {
                double a = *v.float_ptr(), b = o->to_double();
                return holds(c.op, a < b ? -1 : (a > b ? 1 : 0));
            }
        } else if (auto a = number_of(v)) {
            if (auto b = number_of(c.operand)) {
                return holds(c.op, a->scaled < b->scaled ? -1 : (a->scaled > b->scaled ? 1 : 0));
            }
        }
    }
    // A date-time field with a quoted operand compares part by part, from year to millisecond,
    // when the operand parses as a date-time.
    if (v.kind() == ValueKind::DateTime && operand_is_text) {
        if (auto b = DateTime::parse(*c.operand.text_ptr())) {
            const DateTime& a = *v.date_time_ptr();
            auto key = [](const DateTime& t) {
                return std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
            };
            return holds(c.op, key(a) < key(*b) ? -1 : (key(*b) < key(a) ? 1 : 0));
        }
    }
    // Last resort: both sides are compared as texts, with ASCII letters folded.
    return holds(c.op, platform::ascii_icompare(v.to_text(), c.operand.to_text()));
}

}  // namespace tarvex::data
