// Evaluation exports.
#include <cfloat>
#include <cmath>

#include "expr/evaluator.h"
#include "host/export_guard.h"
#include "host/exports.h"

namespace {

// The evaluator works in extended precision; a value a double cannot hold
// answers 0 like any failed evaluation rather than inf.
double to_double_or_zero(long double value) {
    if (!std::isfinite(value) || std::fabs(value) > static_cast<long double>(DBL_MAX)) return 0.0;
    return static_cast<double>(value);
}

}  // namespace

double func_evaluate2val(const char* expression) {
    return tarvex::host::guarded(0.0, [&] {
        return to_double_or_zero(tarvex::expr::EvaluateToValue(tarvex::host::text_arg(expression)));
    });
}
