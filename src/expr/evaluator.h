#pragma once
// The arithmetic expression evaluator behind func_evaluate2val: numbers, the
// operators + - * / ^, parentheses and a small set of functions. It is used to
// compute derived laboratory results, so it follows ordinary arithmetic and
// refuses (answers 0 with a message) anything that has no real value.
#include <string>

#include "platform/error.h"

namespace tarvex::expr {

//! The evaluator's own failures. They never leave EvaluateToValue; their
//! message ends up in LastParseError().
class EparserError : public tarvex::Error {
public:
    using tarvex::Error::Error;
};

//! Deepest nesting of parentheses, signs, powers and calls one expression may
//! use; deeper input is refused with a message instead of exhausting the stack.
inline constexpr int kMaxNestingDepth = 256;

//! Value of `expression` (UTF-8). Letters A-Z are folded to lower case and
//! blanks, line feeds and carriage returns are dropped first. Precedence from
//! high to low: ^ (right-associative), unary - and +, * and /, + and -
//! (left-associative). Functions of one argument: sin cos tan arctan log ln
//! exp sqrt (radians, log is base 10); of a list: max min.
//! Answers 0 on any error and leaves the message in LastParseError(); never
//! throws.
long double EvaluateToValue(const std::string& expression) noexcept;

//! Message of the error that ended the last evaluation; empty when the last
//! evaluation succeeded. One text for the whole process: evaluations must not
//! overlap.
std::string LastParseError();

}  // namespace tarvex::expr
