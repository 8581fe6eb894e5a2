#pragma once
// Amounts written in Chinese capital numerals, as payment instruments are
// filled in: 壹万贰仟叁佰肆拾伍元陆角柒分, 壹仟零贰元整.
#include <optional>
#include <string>
#include <string_view>

#include "data/value.h"

namespace tarvex::engine {

struct MoneyWordsOptions {
    std::string prefix;         //!< written first, e.g. "人民币"
    bool yuan_as_circle = false;  //!< 圆 instead of 元
    bool whole_as_zheng = false;  //!< 正 instead of 整
};

//! The amount of a decimal text ("12345.67", "-3.2", "1e3", blanks around it
//! allowed) rounded to 分 half away from zero as the text reads, so "1.005"
//! is 壹元零壹分. Empty when the text is no number or the amount has more
//! than 16 digits before the point.
std::optional<std::string> money_words(std::string_view decimal_text, const MoneyWordsOptions& options = {});

//! A plain decimal text ("12.30", "-0.5", "1.5E-5", blanks and tabs around
//! it) as its significant digits: the value is 0.digits x 10^point. Zero
//! (and an exponent below -100) has no digits. nullopt for anything else and
//! for digits with an exponent above 100. The amounts here and the
//! crosstab's exact decimals read numbers alike through it.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    long long point = 0;
};
std::optional<DecimalDigits> decimal_digits(std::string_view text);

//! The shortest decimal text that reads back as `value` (1.005 stays "1.005"),
//! so a number from a field rounds as it is shown, not as its binary form.
std::string shortest_decimal_text(double value);

//! The amount of a value as expressions and fields give it: a number rounds
//! as its shortest decimal text reads, a text is read as money_words reads
//! it. Empty for null and for a text of blanks (nothing to write); nullopt
//! for a value that is no amount.
std::optional<std::string> money_words_of(const data::Value& value, const MoneyWordsOptions& options = {});

}  // namespace tarvex::engine
