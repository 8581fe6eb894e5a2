#include "engine/objects/money_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvex::engine {
namespace {

struct MoneyCase {
    const char* text;
    const char* words;
};

// The cheque-writing rules: 整 only after 元, one 零 for a run of zeros
// inside, 零 after 元 when 角 is 0 and 分 is not, 壹拾 for a leading ten,
// rounding to 分 as the decimal text reads.
TEST(MoneyWords, DefaultOptions) {
    const MoneyCase cases[] = {
        {"0", "零元整"},
        {"0.5", "伍角"},
        {"0.05", "伍分"},
        {"10", "壹拾元整"},
        {"15.5", "壹拾伍元伍角"},
        {"100.07", "壹佰元零柒分"},
        {"325.04", "叁佰贰拾伍元零肆分"},
        {"1002", "壹仟零贰元整"},
        {"1409.5", "壹仟肆佰零玖元伍角"},
        {"6007.14", "陆仟零柒元壹角肆分"},
        {"1680.32", "壹仟陆佰捌拾元叁角贰分"},
        {"16409.02", "壹万陆仟肆佰零玖元零贰分"},
        {"12345.67", "壹万贰仟叁佰肆拾伍元陆角柒分"},
        {"100000", "壹拾万元整"},
        {"107000.53", "壹拾万柒仟元伍角叁分"},
        {"10000001", "壹仟万零壹元整"},
        {"100000000", "壹亿元整"},
        {"100010000", "壹亿零壹万元整"},
        {"-3.2", "负叁元贰角"},
        {"0.004", "零元整"},
        {"0.005", "壹分"},
        {"1.005", "壹元零壹分"},
        {"1010", "壹仟零壹拾元整"},
        // Beyond the list: zeros across the 万 and 亿 groups, 万亿, rounding
        // that carries into 元, a sign that rounds away, other spellings.
        {"100010", "壹拾万零壹拾元整"},
        {"100000001", "壹亿零壹元整"},
        {"1000000000000", "壹万亿元整"},
        {"2000500000000.1", "贰万零伍亿元壹角"},
        {"9.995", "壹拾元整"},
        {"-0.004", "零元整"},
        {"-0.005", "负壹分"},
        {"  +20.00 ", "贰拾元整"},
        {".5", "伍角"},
        {"1.2e3", "壹仟贰佰元整"},
        {"5E-2", "伍分"},
        {"0012.30", "壹拾贰元叁角"},
        {"9999999999999999.99", "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    };
    for (const auto& c : cases) {
        auto words = money_words(c.text);
        ASSERT_TRUE(words.has_value()) << c.text;
        EXPECT_EQ(*words, c.words) << c.text;
    }
}

TEST(MoneyWords, TextsThatAreNoAmount) {
    for (const char* text : {"", " ", "abc", "1.2.3", "12元", "1,000", "--1", "1e", "e5", "inf", "nan", "-",
                             "10000000000000000", "1e300"}) {
        EXPECT_FALSE(money_words(text).has_value()) << text;
    }
}

TEST(MoneyWords, Options) {
    MoneyWordsOptions o;
    o.prefix = "人民币";
    o.yuan_as_circle = true;
    o.whole_as_zheng = true;
    EXPECT_EQ(money_words("1002", o), "人民币壹仟零贰圆正");
    EXPECT_EQ(money_words("-3.2", o), "人民币负叁圆贰角");
    EXPECT_EQ(money_words("0", o), "人民币零圆正");
}

// A number from a field rounds as it reads, not as its binary form: the
// double nearest 1.005 lies below it.
TEST(MoneyWords, NumbersRoundAsTheyRead) {
    EXPECT_EQ(money_words(shortest_decimal_text(1.005)), "壹元零壹分");
    EXPECT_EQ(money_words(shortest_decimal_text(12345.67)), "壹万贰仟叁佰肆拾伍元陆角柒分");
    EXPECT_EQ(money_words(shortest_decimal_text(1e15)), "壹仟万亿元整");
    EXPECT_FALSE(money_words(shortest_decimal_text(std::numeric_limits<double>::infinity())).has_value());
    EXPECT_FALSE(money_words(shortest_decimal_text(std::nan(""))).has_value());
}

}  // namespace
}  // namespace tarvex::engine
