/*
 * Checks the template expression language end to end: evaluate_expression and expand_text run
 * against TestContext. TestContext reads variables from the shared ReportVariables instance, reads
 * fields only from a one-row db_detail dataset through its display handler, and reports fixed page
 * numbers. The Expressions fixture fills the variables in SetUp, moves the dataset to its row and
 * sets the handler, then clears the variables in TearDown so no test sees another's values. Most
 * tests are tables pairing an expression with its result text or with a part of its error. The
 * rest cover stray bytes, locales, the function table, nesting on a small stack, overflow, text
 * expansion and a fixed clock.
 */
#include <gtest/gtest.h>

#include "engine/report.h"
#include "engine/template_expr.h"
#include "engine/template_expr_internal.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "vector_dataset.h"
#include "../../support/expect_error.h"
#include "../../support/small_stack.h"
#include "support/latin1_locale.h"

using namespace tarvex;
using namespace tarvex::engine;
using data::Value;

namespace {

class TestContext : public ExprContext {
public:
    explicit TestContext(bool lenient) : lenient_(lenient) {}
    // Integer variables come back as integer values and all others as text; an unknown name gives
    // nullopt.
    std::optional<Value> variable(const std::string& name) override {
        auto v = ReportVariables::instance().get(name);
        if (!v) return std::nullopt;
        if (auto i = std::get_if<std::int64_t>(&*v)) return Value::integer(*i);
        return Value::text(std::get<std::string>(*v));
    }
    // Any dataset other than db_detail gives nullopt, which the evaluator reports as not
    // available, and an unknown field throws. The value is the field's display text, so the
    // handler set in SetUp applies.
    std::optional<Value> field(const std::string& ds, const std::string& f) override {
        if (ds != "db_detail") return std::nullopt;
        int idx = detail.field_index(f);
        if (idx < 0) throw Error("no field " + f);
        return Value::text(detail.display_text(idx));
    }
    int page_number() override { return 3; }
    int total_pages() override { return 7; }
    bool lenient() const override { return lenient_; }

    // The decimal 125000 reads as 12.5 in the cases below.
    test::VectorDataset detail = test::VectorDataset(
        {"名称", "数值结果", "标志"}, {{Value::text("葡萄糖"), Value::decimal({125000}), Value::text("H")}});

private:
    bool lenient_;
};

class Expressions : public ::testing::Test {
protected:
    void SetUp() override {
        auto& v = ReportVariables::instance();
        v.clear();
        v.set("单位名称", std::string("第一人民医院"));
        v.set("count", std::int64_t{12});
        v.set("text5", std::string("5"));
        v.set("name with blank", std::string("x"));
        // first() puts the dataset on its only row before any field is read.
        ctx.detail.first();
        ctx.detail.display_handler = [](int field, const Value& v) {
            // Field 2 is 标志, and its H is shown as an arrow, so db_detail."标志" evaluates to the
            // arrow rather than the stored letter.
            return field == 2 && v.to_text() == "H" ? std::string("↑") : v.to_text();
        };
    }
    void TearDown() override { ReportVariables::instance().clear(); }
    TestContext ctx{false};
};

struct Case {
    const char* expr;
    const char* text;  // expected value as text
};

TEST_F(Expressions, TableOfValues) {
    // From the rows: + joins texts when a side is text, so text5 + 1 is 51 while text5 * 2 is 10.
    // div truncates toward zero, so -7 div 2 is -3. IIF evaluates only the chosen branch, so 1 / 0
    // in the other raises nothing. Round takes halves to the even neighbour, and FormatFloat
    // prints -0.04 to one place without a minus sign. Names ignore letter case.
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3.5"},
        {"7 div 2", "3"},
        {"7 mod 3", "1"},
        {"-7 div 2", "-3"},
        {"-(2 - 5)", "3"},
        {"2.5 * 2", "5"},
        {"'ab' + 'cd'", "abcd"},
        {"'n=' + 3", "n=3"},
        {"'it''s'", "it's"},
        {"count + 1", "13"},
        {"COUNT * 2", "24"},
        {"  count  ", "12"},
        {"text5 * 2", "10"},
        {"text5 + 1", "51"},
        {"单位名称", "第一人民医院"},
        {"\"name with blank\"", "x"},
        {"单位名称 + '检验报告'", "第一人民医院检验报告"},
        {"db_detail.\"名称\"", "葡萄糖"},
        {"db_detail.名称", "葡萄糖"},
        {"db_detail.\"标志\"", "↑"},
        {"db_detail.\"数值结果\" > 10", "1"},
        {"db_detail.\"数值结果\" * 2", "25"},
        {"1 = 1", "1"},
        {"1 <> 1", "0"},
        {"'abc' < 'abd'", "1"},
        {"'10' = 10", "1"},
        {"3 >= 3 and 2 > 3", "0"},
        {"3 >= 3 or 2 > 3", "1"},
        {"not (1 = 2)", "1"},
        {"IIF(count > 10, '多', '少')", "多"},
        {"iif(count > 100, '多', '少')", "少"},
        {"IIF(1 = 1, 'ok', 1 / 0)", "ok"},
        {"[PAGE#]", "3"},
        {"PAGE#", "3"},
        {"TOTALPAGES", "7"},
        {"'第' + PAGE# + '页 共' + TOTALPAGES + '页'", "第3页 共7页"},
        {"FormatFloat('0.00', 3.14159)", "3.14"},
        {"FormatFloat('#,##0.00', 1234567.891)", "1,234,567.89"},
        {"FormatFloat('0.##', 2.5)", "2.5"},
        {"FormatFloat('0.##', 2)", "2"},
        {"FormatFloat('000', 7)", "007"},
        {"FormatFloat('0.0', -0.04)", "0.0"},
        {"FormatFloat('0.0', -1.25)", "-1.2"},
        {"FormatFloat('0%', 0.256)", "26%"},
        {"FormatFloat('#.##', 0)", "0"},
        {"FormatDateTime('yyyy-mm-dd hh:nn', '2024-03-05 07:08:09')", "2024-03-05 07:08"},
        {"FormatDateTime('yyyy年m月d日', '2024-03-05')", "2024年3月5日"},
        {"FormatDateTime('hh:mm:ss', '2024-03-05 07:08:09')", "07:08:09"},
        {"Copy('abcdef', 2, 3)", "bcd"},
        {"Copy('检验报告单', 3, 2)", "报告"},
        {"Copy('abc', 2)", "bc"},
        {"Copy('abc', 5, 2)", ""},
        {"Pos('报告', '检验报告单')", "3"},
        {"Pos('x', 'abc')", "0"},
        {"Length('检验abc')", "5"},
        {"Trim('  a b  ')", "a b"},
        {"TrimLeft('  a ')", "a "},
        {"TrimRight('  a ')", "  a"},
        {"UpperCase('glu')", "GLU"},
        {"LowerCase('GLU')", "glu"},
        {"IntToStr(42)", "42"},
        {"IntToStr(4.7)", "4"},
        {"StrToInt(' 42 ') + 1", "43"},
        {"StrToFloat('2.5') * 2", "5"},
        {"FloatToStr(0.5)", "0.5"},
        {"Round(2.5)", "2"},
        {"Round(3.5)", "4"},
        {"Round(3.14159, 2)", "3.14"},
        {"Trunc(-2.7)", "-2"},
        {"Abs(-3)", "3"},
        {"Max(2, 9)", "9"},
        {"Min('b', 'a')", "a"},
        {"true and not false", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(evaluate_expression(c.expr, ctx).to_text(), c.text);
    }
}

TEST_F(Expressions, ErrorsAreClear) {
    // Each expected text is a part of the error message, matched as a substring.
    const Case cases[] = {
        {"1 +", "unexpected end"},
        {"(1 + 2", "\")\" expected"},
        {"'open", "unterminated quoted text"},
        {"1 $ 2", "unexpected character"},
        {"Nope(1)", "unknown function Nope"},
        {"IIF(1, 2)", "wrong number of arguments to IIF"},
        {"1 / 0", "division by zero"},
        {"5 mod 0", "division by zero"},
        {"'a' * 2", "\"a\" is not a number"},
        {"StrToInt('x1')", "is not a whole number"},
        {"unknown_var", "unknown variable unknown_var"},
        {"db_pat.\"姓名\"", "dataset db_pat is not available"},
        {"db_detail.\"nofield\"", "no field nofield"},
        {"FormatDateTime('yyyy', 'soon')", "is not a date"},
        {"", "unexpected end"},
        {"1 2", "unexpected \"2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_ERROR(evaluate_expression(c.expr, ctx), test::MessageHas(c.text));
    }
}

// Copy, Pos and Length count the characters a text shows: a byte that is not
// UTF-8 is one character (pango draws one replacement mark for it), and the
// text after it is not swallowed.
TEST_F(Expressions, AStrayByteIsOneCharacter) {
    // Each byte of a cut-off or invalid sequence counts as one character. So 'a' followed by two
    // leftover bytes has length 3, and Copy from position 4 after 名 and two leftover bytes reaches
    // x.
    const Case cases[] = {
        {"Length('\xE5" "AB')", "3"},
        {"Copy('\xE5" "AB', 2, 2)", "AB"},
        {"Pos('B', '\xE5" "AB')", "3"},
        {"Length('a\xE4\xB8')", "3"},
        {"Length('\xC0\xAF名')", "3"},
        {"Copy('名\xE4\xB8" "x', 4, 1)", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(evaluate_expression(c.expr, ctx).to_text(), c.text);
    }
}

// Format letters are the Latin ones whatever the host's locale: in a Latin-1
// locale the bytes of 时 are letters to std::isalpha, and the 'm' after them
// must still be the minute.
TEST_F(Expressions, DateFormatsReadTheSameInEveryLocale) {
    const Case cases[] = {
        {"FormatDateTime('h时m分', '2024-03-05 07:08:09')", "7时8分"},
        {"FormatDateTime('hh:mm', '2024-03-05 07:08:09')", "07:08"},
        {"FormatDateTime('yyyy年M月d日', '2024-03-05 07:08:09')", "2024年3月5日"},
    };
    // The Latin-1 locale is set for this scope only, and the assert stops the test when it cannot
    // be made.
    test::Latin1Locale latin1;
    ASSERT_TRUE(latin1.active()) << "localedef (Debian's locales) is needed";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(evaluate_expression(c.expr, ctx).to_text(), c.text);
    }
}

// One table says which functions there are and how many arguments each
// takes: every name in it is known to the parser whatever its letter case,
// and a call with too few or too many arguments is refused before it runs.
TEST_F(Expressions, TheFunctionTableDecidesNamesAndArguments) {
    // An empty table would let the loop below check nothing.
    ASSERT_FALSE(engine::detail::template_functions().empty());
    for (const engine::detail::TemplateFunction& f : engine::detail::template_functions()) {
        // Calls use the upper-cased name to show that letter case does not matter.
        const std::string name = platform::ascii_uppercase(f.name);
        // Tries every argument count from 0 to one above the maximum, each argument being the text
        // '1'.
        for (int n = 0; n <= f.max_arguments + 1; ++n) {
            std::string call = name + "(";
            for (int k = 0; k < n; ++k) call += k ? ", '1'" : "'1'";
            call += ")";
            SCOPED_TRACE(call);
            std::string error;
            try {
                evaluate_expression(call, ctx);
            } catch (const Error& e) {
                error = e.what();
            }
            // Other errors, such as '1' not being a date, are allowed; only "unknown function" and
            // the argument-count message are checked.
            EXPECT_EQ(error.find("unknown function"), std::string::npos) << error;
            const bool refused = error.find("wrong number of arguments to " + name) != std::string::npos;
            EXPECT_EQ(refused, n < f.min_arguments || n > f.max_arguments) << error;
        }
    }
}

// 大写金额 writes what the amount object prints: numbers round as they read
// (1.005 is a binary float below 1.005, yet 壹元零壹分), texts are read as
// amounts, and a value that is no amount writes nothing.
TEST_F(Expressions, CapitalAmountWritesAmountsAsPaymentInstrumentsDo) {
    // Amounts round to the fen with halves away from zero: 0.004 gives zero, while 0.005 and
    // -0.005 give one fen, the latter with the negative sign word. Text that is not a plain
    // amount, such as a comma-grouped number, 1e300 or the first character of a name, gives empty
    // text, and so does 10^16.
    const Case cases[] = {
        {"大写金额(0)", "零元整"},
        {"大写金额(0.5)", "伍角"},
        {"大写金额(0.05)", "伍分"},
        {"大写金额(10)", "壹拾元整"},
        {"大写金额(15.5)", "壹拾伍元伍角"},
        {"大写金额(100.07)", "壹佰元零柒分"},
        {"大写金额(325.04)", "叁佰贰拾伍元零肆分"},
        {"大写金额(1002)", "壹仟零贰元整"},
        {"大写金额(1409.5)", "壹仟肆佰零玖元伍角"},
        {"大写金额(6007.14)", "陆仟零柒元壹角肆分"},
        {"大写金额(1680.32)", "壹仟陆佰捌拾元叁角贰分"},
        {"大写金额(16409.02)", "壹万陆仟肆佰零玖元零贰分"},
        {"大写金额(12345.67)", "壹万贰仟叁佰肆拾伍元陆角柒分"},
        {"大写金额(100000)", "壹拾万元整"},
        {"大写金额(107000.53)", "壹拾万柒仟元伍角叁分"},
        {"大写金额(10000001)", "壹仟万零壹元整"},
        {"大写金额(100000000)", "壹亿元整"},
        {"大写金额(100010000)", "壹亿零壹万元整"},
        {"大写金额(-3.2)", "负叁元贰角"},
        {"大写金额(0.004)", "零元整"},
        {"大写金额(0.005)", "壹分"},
        {"大写金额(1.005)", "壹元零壹分"},
        {"大写金额(1010)", "壹仟零壹拾元整"},
        // Results of arithmetic, texts and fields, other spellings of the name.
        {"大写金额(1000 + 2)", "壹仟零贰元整"},
        {"大写金额(1 / 4)", "贰角伍分"},
        {"大写金额(0.1 + 0.2)", "叁角"},
        {"大写金额('12345.67')", "壹万贰仟叁佰肆拾伍元陆角柒分"},
        {"大写金额(' 20.00 ')", "贰拾元整"},
        {"CapitalAmount(1.005)", "壹元零壹分"},
        {"capitalamount(-0.005)", "负壹分"},
        {"'人民币' + 大写金额(Max(3, 5))", "人民币伍元整"},
        {"大写金额(Copy(db_detail.\"名称\", 1, 1))", ""},
        {"大写金额('待定')", ""},
        {"大写金额('')", ""},
        {"大写金额('1,000')", ""},
        {"大写金额('1e300')", ""},
        {"大写金额(10000000000000000)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(evaluate_expression(c.expr, ctx).to_text(), c.text);
    }
}

TEST_F(Expressions, DeepNestingIsAnErrorNotACrash) {
    // 100000 opening parentheses, and 100000 unary signs, must raise an Error from the depth limit
    // instead of running out of stack.
    std::string deep(100000, '(');
    EXPECT_THROW(evaluate_expression(deep, ctx), Error);
    for (const char* unit : {"-", "+", "not "}) {
        std::string chain;
        for (int i = 0; i < 100000; ++i) chain += unit;
        EXPECT_THROW(evaluate_expression(chain + "1", ctx), Error) << unit;
    }
    // Two signs in a row are still allowed.
    EXPECT_EQ(evaluate_expression("--1", ctx).to_text(), "1");
}

TEST_F(Expressions, LongChainsAndDeepNestingOnASmallStack) {
    // Builds head, then unit n times, then tail.
    auto repeat = [](const std::string& head, const std::string& unit, int n, const std::string& tail) {
        std::string s = head;
        for (int i = 0; i < n; ++i) s += unit;
        return s + tail;
    };
    // Flat chains of 99999 binary operators must pass on a small stack. In the mod row, 7 mod 5 *
    // 3 div 1 gives 6, then 3, 9, 12 and 6 again, a cycle of four, so 30000 rounds end at 12. The
    // nested rows reach the deepest allowed level: 198 abs calls plus the sign of -7 make 199.
    const struct {
        std::string expression;
        std::string text;
    } cases[] = {
        {repeat("1", "+1", 99999, ""), "100000"},
        {repeat("100000", " - 1", 99999, ""), "1"},
        {repeat("1", "*1", 99999, ""), "1"},
        {repeat("7", " mod 5 * 3 div 1", 30000, ""), "12"},
        {repeat("'a'", "+'b'", 99999, "") + " = " + repeat("'a'", "+'b'", 99999, ""), "1"},
        {repeat("1=1", " and 1=1", 99999, ""), "1"},
        {repeat("1=0", " or 1=0", 99999, ""), "0"},
        {repeat("(1=0", " or 1=0", 99999, ") or 2=2"), "1"},
        // The deepest nesting allowed: each parenthesis, sign and call is one level.
        {std::string(199, '(') + "7" + std::string(199, ')'), "7"},
        {repeat("", "-(", 99, "7") + std::string(99, ')'), "-7"},
        {repeat("", "abs(", 198, "-7") + std::string(198, ')'), "7"},
        {repeat("", "iif(1=0, 0, ", 199, "7") + std::string(199, ')'), "7"},
        {repeat("", "(1+", 199, "1") + std::string(199, ')'), "200"},
        {repeat("", "not ", 199, "1=0"), "1"},
    };
    for (const auto& c : cases) {
        std::string text, error;
        // Evaluates with a 256 KiB stack; errors are caught inside the callback and checked after
        // it returns.
        tarvex::test::run_on_small_stack(256 * 1024, [&] {
            try {
                text = evaluate_expression(c.expression, ctx).to_text();
            } catch (const Error& e) {
                error = e.what();
            }
        });
        EXPECT_EQ(error, "") << c.expression.substr(0, 40);
        // Only the first 20 characters of the result are compared and the first 40 of the
        // expression printed, which keeps failure output short for these huge inputs.
        EXPECT_EQ(text.substr(0, 20), c.text.substr(0, 20)) << c.expression.substr(0, 40);
    }
}

TEST_F(Expressions, IntegerOverflowFallsBackToFloat) {
    // The largest 64-bit integer plus 1 does not wrap: the result becomes a float, while a small
    // product stays an integer.
    EXPECT_EQ(evaluate_expression("9223372036854775807 + 1", ctx).kind(), data::ValueKind::Float);
    EXPECT_EQ(evaluate_expression("3 * 4", ctx).kind(), data::ValueKind::Integer);
}

TEST_F(Expressions, TextExpansion) {
    // A lenient context turns unknown names and unavailable datasets into empty text instead of
    // errors, as the [missing] row shows.
    TestContext lenient(true);
    lenient.detail.first();
    struct T {
        const char* text;
        const char* out;
    } cases[] = {
        {"plain text", "plain text"},
        {"[单位名称]检验报告单", "第一人民医院检验报告单"},
        {"第[PAGE#]页/共[TOTALPAGES]页", "第3页/共7页"},
        {"[db_detail.\"名称\"] [db_detail.\"数值结果\"]", "葡萄糖 12.5"},
        {"[IIF(count > 1, '[多]', '少')]", "[多]"},
        {"range [3.5-5.5", "range [3.5-5.5"},
        {"[missing]|[db_pat.\"x\"]|", "||"},
        {"a[[count]]b", "a12b"},
    };
    // A bracket inside a quoted text does not end the expression, an unclosed bracket stays as
    // plain text, and doubled brackets around a name still give its bare value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expand_text(c.text, lenient), c.out);
    }
    // A syntax error still throws in lenient mode.
    EXPECT_THROW(expand_text("[1 +]", lenient), Error);
}

TEST_F(Expressions, DateAndTime) {
    // The fixed clock sets the current time, including 120 milliseconds, for as long as it lives.
    const platform::FixedClock clock(2024, 3, 5, 7, 8, 9, 120);
    const auto d = evaluate_expression("DATE", ctx);
    ASSERT_NE(d.date_time_ptr(), nullptr);
    EXPECT_EQ(d.to_text(), "2024-03-05");
    EXPECT_EQ(evaluate_expression("TIME", ctx).to_text(), "07:08:09");
    // zzz prints the clock's milliseconds as three digits.
    EXPECT_EQ(evaluate_expression("FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', NOW)", ctx).to_text(),
              "2024-03-05 07:08:09.120");
    EXPECT_EQ(expand_text("打印于[FormatDateTime('yyyy年m月d日', DATE)]", ctx), "打印于2024年3月5日");
}

}  // namespace
