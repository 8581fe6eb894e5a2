#pragma once
// What the expression evaluator (template_expr.cpp) and the functions that
// expressions call (template_functions.cpp) share. Internal to the engine.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/value.h"

namespace tarvex::engine::detail {

//! The arguments of one call. A function that evaluates its own arguments
//! reads only those it needs (IIF reads two of its three); for every other
//! function they are all evaluated, left to right, before it runs.
class CallArguments {
public:
    virtual ~CallArguments() = default;
    virtual std::size_t size() const = 0;
    virtual const data::Value& operator[](std::size_t index) = 0;
};

//! A function of expressions: one entry of the table in
//! template_functions.cpp, which is all a new function needs.
struct TemplateFunction {
    std::string_view name;  //!< lower case; calls are matched ignoring ASCII case
    int min_arguments, max_arguments;
    data::Value (*call)(CallArguments& arguments);
    bool evaluates_own_arguments = false;
};

//! The function of that name (lower case); nullptr when there is none.
const TemplateFunction* find_template_function(std::string_view lower_name);

//! Every function of the table.
std::span<const TemplateFunction> template_functions();

// Values as the operators and the functions read them.

bool is_number(const data::Value& v);
//! A number from a text (blanks after it allowed); nothing for other text.
std::optional<double> parse_number(const std::string& s);
//! A value as a number: null is 0, a text must read as one. Throws Error
//! naming `what` (the operator or function) otherwise.
double number_of(const data::Value& v, const char* what);
//! A result that must be finite. Throws Error otherwise.
data::Value number_value(double d);
//! Two values compared as numbers when both read as numbers, else as texts:
//! -1, 0 or 1.
int compare(const data::Value& a, const data::Value& b);
//! A whole number within the 64-bit range. Throws Error naming `what`.
std::int64_t to_int64(double d, const char* what);

}  // namespace tarvex::engine::detail
