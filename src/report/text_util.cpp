/*
 * Trims blanks and control bytes from both ends of a text and pads numbers to four digits with
 * leading zeros.
 */
#include "report/text_util.h"

namespace tarvex::report {

std::string TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string FourDigits(int number) {
    std::string s = std::to_string(number);
    // Longer numbers stay whole: 7 gives 0007 and 12345 stays 12345.
    return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

}  // namespace tarvex::report
