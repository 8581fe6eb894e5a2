#pragma once
// Small text helpers of the data module's jobs.
#include <string>
#include <string_view>

namespace tarvex::report {

//! Blanks and control characters removed from both ends.
std::string TrimBlanks(std::string_view text);

//! A page number as the export files carry it: four digits, zero-padded.
std::string FourDigits(int number);

}  // namespace tarvex::report
