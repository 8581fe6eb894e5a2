#pragma once
// What the settings exports do beyond calling one method of the data module.
#include <string>

namespace tarvex::report {
class Tdmd_main;
}

namespace tarvex::host {

//! pro_changereportstyle: "1" or "2" is a report mode (the rule name is
//! cleared); any other non-blank text is a style-rule name (report mode 3); a
//! blank text becomes the rule name and leaves the report mode.
void ChangeReportStyle(report::Tdmd_main& dm, const std::string& style);

//! func_calc: the value of the expression, at most 255 code-page bytes (a
//! double-byte character is never split).
std::string CalcResult(report::Tdmd_main& dm, const std::string& expression);

}  // namespace tarvex::host
