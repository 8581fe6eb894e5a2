#pragma once
// What func_calc does beyond calling one method of the data module.
#include <string>

namespace tarvex::report {
class Tdmd_main;
}

namespace tarvex::host {

//! func_calc: the value of the expression, at most 255 code-page bytes (a
//! double-byte character is never split).
std::string CalcResult(report::Tdmd_main& dm, const std::string& expression);

}  // namespace tarvex::host
