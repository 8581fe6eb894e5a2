#pragma once
// What must hold for any input of the evaluator, checked by the fuzz target
// and, on the saved fuzz inputs, by the ordinary tests. Returns the first
// broken property, or an empty text.
#include <cmath>
#include <string>

#include "expr/evaluator.h"

namespace tarvex::expr::fuzz {

inline std::string check_properties(const std::string& text) {
    const long double value = EvaluateToValue(text);
    const std::string error = LastParseError();
    if (!std::isfinite(value)) return "value is not finite";
    if (!error.empty() && value != 0) return "failed evaluation answered " + std::to_string(value);

    // Letter case, blanks, line feeds and carriage returns never change the
    // answer, the message included.
    std::string noisy;
    for (char c : text) {
        noisy += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        noisy += (c == '(') ? "\r\n" : " ";
    }
    const long double noisy_value = EvaluateToValue(noisy);
    if (LastParseError() != error) return "case or blanks changed the message";
    if (!(noisy_value == value)) return "case or blanks changed the value";

    if (!error.empty()) return {};
    // A value that succeeded keeps its value inside parentheses and negates
    // under a leading minus, unless the extra level crosses the nesting limit.
    const long double wrapped = EvaluateToValue("(" + text + ")");
    if (LastParseError().empty() ? !(wrapped == value)
                                 : LastParseError() != "expression nested too deeply")
        return "parentheses changed the answer: " + LastParseError();
    const long double negated = EvaluateToValue("-(" + text + ")");
    if (LastParseError().empty() ? !(negated == 0 - value)
                                 : LastParseError() != "expression nested too deeply")
        return "a leading minus did not negate: " + LastParseError();
    return {};
}

}  // namespace tarvex::expr::fuzz
