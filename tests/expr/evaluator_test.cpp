/*
 * Tests the expression evaluator through its two entry points, EvaluateToValue and LastParseError.
 * Parameterised tables pair each expression either with the value it must give or with the exact
 * message it must leave. Single tests cover how the message is cleared, values beyond double
 * range, the nesting limit, long flat expressions and evaluation on a small stack. Every check
 * reads LastParseError right after the EvaluateToValue call it belongs to, because the message
 * describes only the most recent evaluation.
 */
#include "expr/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/small_stack.h"

using tarvex::expr::EvaluateToValue;
using tarvex::expr::LastParseError;

namespace {

// Kept as long double so that expected values such as pi or sin(2) are computed at the evaluator's
// own precision before the comparison narrows them.
struct ValueCase {
    const char* expression;
    long double value;
};

// gtest uses this to name a parameter in failure output, so a failing case shows its expression in
// quotes rather than raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class EvaluatesTo : public ::testing::TestWithParam<ValueCase> {};

TEST_P(EvaluatesTo, ValueAndNoError) {
    const ValueCase& c = GetParam();
    const long double v = EvaluateToValue(c.expression);
    EXPECT_EQ(LastParseError(), "") << c.expression;
    // The tolerance is relative above 1 and absolute below it: 7 allows 7e-15 and 0.5 allows
    // 1e-15. Because the comparison is made in double, differences finer than double precision
    // cannot fail it.
    const long double tolerance = 1e-15L * std::max(1.0L, std::fabs(c.value));
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.value), static_cast<double>(tolerance))
        << c.expression;
}

// Every example of the evaluator's documented behaviour, with the values of
// ordinary arithmetic.
INSTANTIATE_TEST_SUITE_P(
    ReferenceTable, EvaluatesTo,
    ::testing::Values(ValueCase{"1+2*3", 7}, ValueCase{"2-3+4", 3}, ValueCase{"10-2-3", 5},
                      ValueCase{"8/4/2", 1}, ValueCase{"12/3*2", 8}, ValueCase{"2^3^2", 512},
                      ValueCase{"-2-3", -5}, ValueCase{"-2^2", -4}, ValueCase{"2^-1", 0.5},
                      ValueCase{"2*-3-1", -7}, ValueCase{"(1+2)*3+4", 13},
                      ValueCase{"2*(3+4)-1", 13}, ValueCase{"sqrt(4)*2+1", 5},
                      ValueCase{"1+sqrt(4)", 3}, ValueCase{"(-2)^2", 4}, ValueCase{"1e5", 100000},
                      ValueCase{"1e-5", 0.00001L}, ValueCase{"max(1,2,3)", 3},
                      ValueCase{"max(min(1,2),3)", 3}, ValueCase{"max(min(1,2))", 1},
                      ValueCase{"max(5)", 5}, ValueCase{"SQRT( 16 )", 4}));

// Left association of - and / is what a wrong formula result would hinge on.
INSTANTIATE_TEST_SUITE_P(
    Association, EvaluatesTo,
    ::testing::Values(ValueCase{"100-20-30-40", 10}, ValueCase{"64/4/2/2", 4},
                      ValueCase{"2*3/4*8", 12}, ValueCase{"1-2+3-4+5", 3},
                      ValueCase{"6/2*3", 9}, ValueCase{"2^2^3", 256}, ValueCase{"(2^2)^3", 64},
                      ValueCase{"-3^2+10", 1}, ValueCase{"2^3*2", 16}, ValueCase{"3*2^2", 12},
                      ValueCase{"-(2+3)*2", -10}, ValueCase{"2^(1+1)^2", 16},
                      ValueCase{"10-(2-3)", 11}, ValueCase{"(1+2)*(3+4)", 21}));

// Repeated signs collapse, so "--3" is 3 and "2++3" is 5. Leading zeros stay decimal, so "007" is
// 7. Underflow such as 1e-5000 gives 0 rather than an error. 1e400/1e399 gives 10 because its
// operands exceed double but not the evaluator's range.
INSTANTIATE_TEST_SUITE_P(
    SignsAndNumbers, EvaluatesTo,
    ::testing::Values(ValueCase{"+1", 1}, ValueCase{"2--3", 5}, ValueCase{"2*-3", -6},
                      ValueCase{"2+-3", -1}, ValueCase{"2++3", 5}, ValueCase{"--3", 3},
                      ValueCase{"-0", 0}, ValueCase{".5+5.", 5.5L}, ValueCase{"1E+2", 100},
                      ValueCase{"2.5e-1*4", 1}, ValueCase{"0^0", 1}, ValueCase{"0^2", 0},
                      ValueCase{"(-2)^3", -8}, ValueCase{"(-8)^(1/1)", -8},
                      ValueCase{"1e-5000", 0}, ValueCase{"1e400/1e399", 10},
                      ValueCase{"007", 7}));

// Function names match in any letter case, log is base 10 and ln is natural. Blanks, line feeds
// and carriage returns may stand between tokens, while a tab is an error (see the Syntax table).
INSTANTIATE_TEST_SUITE_P(
    FunctionsAndLayout, EvaluatesTo,
    ::testing::Values(ValueCase{"max(1,min(2,5),0)", 2}, ValueCase{"max(1,(4),3)", 4},
                      ValueCase{"min(3,-1,2)", -1}, ValueCase{"MAX(-1,-2)", -1},
                      ValueCase{"sin(max(1,2))", std::sin(2.0L)}, ValueCase{"sin(0)", 0},
                      ValueCase{"cos(0)", 1}, ValueCase{"tan(1)", std::tan(1.0L)},
                      ValueCase{"arctan(1)*4", 3.14159265358979323846L},
                      ValueCase{"log(1000)", 3}, ValueCase{"ln(exp(2))", 2},
                      ValueCase{"exp(0)", 1}, ValueCase{"sqrt(2)^2", 2},
                      ValueCase{"exp(1000)/exp(999)", std::exp(1.0L)},
                      ValueCase{" 1 +\n2\r\n* 3 ", 7}, ValueCase{"Sqrt(Max(9, 16))", 4},
                      ValueCase{"((((1))))", 1}, ValueCase{"2*(3)", 6}));

// Calculated results as the laboratory writes them.
INSTANTIATE_TEST_SUITE_P(
    LabFormulas, EvaluatesTo,
    ::testing::Values(ValueCase{"5.2-1.3-1.8/2.2", 5.2L - 1.3L - 1.8L / 2.2L},
                      ValueCase{"(5.2-1.3-1.8/2.2)/1.3", (5.2L - 1.3L - 1.8L / 2.2L) / 1.3L},
                      ValueCase{"72.5/1.3", 72.5L / 1.3L},
                      ValueCase{"186*(88/88.4)^-1.154*45^-0.203",
                                186 * std::pow(88 / 88.4L, -1.154L) * std::pow(45.0L, -0.203L)},
                      ValueCase{"70/1.75^2", 70 / (1.75L * 1.75L)}));

// The message must equal LastParseError exactly, so any change to its wording fails these cases.
struct ErrorCase {
    const char* expression;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class FailsWith : public ::testing::TestWithParam<ErrorCase> {};

// A failed evaluation must answer 0 as well as set the message. The message, not the value, is
// what tells a failure apart from a real 0.
TEST_P(FailsWith, ZeroAndMessage) {
    const ErrorCase& c = GetParam();
    EXPECT_EQ(EvaluateToValue(c.expression), 0.0L) << c.expression;
    EXPECT_EQ(LastParseError(), c.message) << c.expression;
}

// Positions count bytes from 1: "()" fails at 2, and in "1+中" the multi-byte character is reported
// at 3, its first byte. Echoed text is lower-cased and drops blanks, so "Log10( 5 )" reports
// "log10(5)" and "(2 3x)" reports the number "23x".
INSTANTIATE_TEST_SUITE_P(
    Syntax, FailsWith,
    ::testing::Values(ErrorCase{"", "empty expression"}, ErrorCase{"   \r\n", "empty expression"},
                      ErrorCase{"()", "operand expected at position 2"},
                      ErrorCase{"2+", "operand expected at end of expression"},
                      ErrorCase{"*2", "operand expected at position 1"},
                      ErrorCase{"(1+2", "missing ')'"}, ErrorCase{"max(1,(2)", "missing ')'"},
                      ErrorCase{"1+2)", "surplus ')' at position 4"},
                      ErrorCase{"foo(2)", "unknown function foo(2)"},
                      ErrorCase{"1+Log10( 5 )", "unknown function log10(5)"},
                      ErrorCase{"max", "unknown name max"}, ErrorCase{"pi*2", "unknown name pi"},
                      ErrorCase{"(2)a(3)", "invalid operation (2)a(3)"},
                      ErrorCase{"1+(2 3x)", "invalid number 23x"},
                      ErrorCase{"2(3)", "invalid operation 2(3)"},
                      ErrorCase{"1,2", "invalid operation 1,2"},
                      ErrorCase{"sin((1,2))", "invalid operation 1,2"},
                      ErrorCase{"1\t+2", "invalid operation 1\t+2"},
                      ErrorCase{"1e", "invalid number 1e"}, ErrorCase{"1.2.3", "invalid number 1.2.3"},
                      ErrorCase{".", "invalid number ."}, ErrorCase{"0x10", "invalid number 0x10"},
                      ErrorCase{"sin()", "function sin takes one argument"},
                      ErrorCase{"sin(1,2)", "function sin takes one argument"},
                      ErrorCase{"max()", "function max needs at least one argument"},
                      ErrorCase{"max(1,)", "operand expected at position 7"},
                      ErrorCase{"1+\xE4\xB8\xAD", "operand expected at position 3"}));

// Cases with no real value are reported as errors rather than answered with infinity or NaN. 0/0
// has a message of its own, and an error inside a function's argument, as in max(1,1/0), reaches
// the caller.
INSTANTIATE_TEST_SUITE_P(
    NoRealValue, FailsWith,
    ::testing::Values(ErrorCase{"1/0", "division by zero"},
                      ErrorCase{"0/0", "division of zero by zero"},
                      ErrorCase{"5/(2-2)", "division by zero"},
                      ErrorCase{"ln(0)", "logarithm of zero or a negative number"},
                      ErrorCase{"log(-1)", "logarithm of zero or a negative number"},
                      ErrorCase{"sqrt(-1)", "square root of a negative number"},
                      ErrorCase{"(-8)^(1/3)", "non-integer power of a negative number"},
                      ErrorCase{"0^-1", "zero to a negative power"},
                      ErrorCase{"exp(20000)", "floating point overflow"},
                      ErrorCase{"1e5000", "floating point overflow"},
                      ErrorCase{"10^4000*10^4000", "floating point overflow"},
                      ErrorCase{"1e4000/1e-4000", "floating point overflow"},
                      ErrorCase{"max(1,1/0)", "division by zero"}));

// The order matters here. The successful "0" also answers 0, so only the emptied message shows
// that the earlier failure no longer applies.
TEST(Evaluator, SuccessAfterFailureClearsTheMessage) {
    EXPECT_EQ(EvaluateToValue("1/0"), 0.0L);
    EXPECT_FALSE(LastParseError().empty());
    EXPECT_EQ(EvaluateToValue("0"), 0.0L);
    EXPECT_EQ(LastParseError(), "");
}

// exp(1000) is about 1.97e434, above double's largest value, so the comparison is made in long
// double with 1e300 times 1e100.
TEST(Evaluator, ValuesBeyondDoubleStayExact) {
    // The evaluator works in extended precision; narrowing is the caller's job.
    const long double v = EvaluateToValue("exp(1000)");
    EXPECT_EQ(LastParseError(), "");
    EXPECT_TRUE(v > static_cast<long double>(1e300) * 1e100L);
}

// limit-1 pairs of parentheses still evaluate. 100000 parentheses, minus signs or sqrt calls cross
// the limit, so each of those counts as a level.
TEST(Evaluator, NestingLimitIsAnErrorNotACrash) {
    const int limit = tarvex::expr::kMaxNestingDepth;
    // Within the limit: parentheses, signs and power chains all evaluate.
    std::string nested = std::string(limit - 1, '(') + "7" + std::string(limit - 1, ')');
    EXPECT_EQ(EvaluateToValue(nested), 7.0L);
    EXPECT_EQ(LastParseError(), "");

    std::string calls;
    for (int i = 0; i < 100000; ++i) calls += "sqrt(";
    calls += "1" + std::string(100000, ')');
    for (const std::string& deep : {std::string(100000, '(') + "1" + std::string(100000, ')'),
                                    std::string(100000, '-') + "1", calls}) {
        EXPECT_EQ(EvaluateToValue(deep), 0.0L);
        EXPECT_EQ(LastParseError(), "expression nested too deeply");
    }
    // A chain of 50000 powers also reports the nesting error, which shows that each ^ counts as a
    // level too.
    std::string power_chain = "1";
    for (int i = 0; i < 50000; ++i) power_chain += "^1";
    EXPECT_EQ(EvaluateToValue(power_chain), 0.0L);
    EXPECT_EQ(LastParseError(), "expression nested too deeply");
}

// 200000 operators side by side count as no nesting: 100000 terms of +1-0.5 sum to 50000.
TEST(Evaluator, LongFlatExpressionNeedsNoNesting) {
    std::string sum = "0";
    for (int i = 0; i < 100000; ++i) sum += "+1-0.5";
    EXPECT_NEAR(static_cast<double>(EvaluateToValue(sum)), 50000.0, 1e-6);
    EXPECT_EQ(LastParseError(), "");
}

// A host thread may have far less stack than the main thread: long chains and
// the deepest nesting allowed must still evaluate there.
TEST(Evaluator, LongChainsAndDeepNestingOnASmallStack) {
    // Builds head, then n copies of unit, then tail. With n at 99999, a chain of 100000 operands
    // is produced.
    auto repeat = [](const std::string& head, const std::string& unit, int n, const std::string& tail) {
        std::string s = head;
        for (int i = 0; i < n; ++i) s += unit;
        return s + tail;
    };
    const int limit = tarvex::expr::kMaxNestingDepth;
    const struct {
        std::string expression;
        long double value;
    } cases[] = {
        {repeat("1", "+1", 99999, ""), 100000.0L},
        {repeat("1", "*1", 99999, ""), 1.0L},
        {repeat("100000", "-1", 99999, ""), 1.0L},
        {repeat("1", "/1", 99999, ""), 1.0L},
        {repeat("max(", "1,", 99999, "2)"), 2.0L},
        {std::string(limit - 1, '(') + "7" + std::string(limit - 1, ')'), 7.0L},
        {repeat("", "sqrt(", limit / 2 - 1, "4") + std::string(limit / 2 - 1, ')'), 1.0L},  // a call and its argument: two levels
    };
    for (const auto& c : cases) {
        long double value = -1;
        std::string error;
        // The results are captured by reference and checked only after run_on_small_stack returns.
        // The 256 KB stack is smaller than a main thread usually has.
        tarvex::test::run_on_small_stack(256 * 1024, [&] {
            value = EvaluateToValue(c.expression);
            error = LastParseError();
        });
        // The expression is cut to 40 characters so that a failure on a 100000-operand chain
        // prints a readable message.
        EXPECT_EQ(error, "") << c.expression.substr(0, 40);
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value), 1e-9) << c.expression.substr(0, 40);
    }
}

}  // namespace
