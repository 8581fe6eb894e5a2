#include <gtest/gtest.h>
#include <cstdlib>

#include "common/public.h"
#include "platform/codepage.h"
#include "platform/error.h"

using namespace tarvex::common;

TEST(NumericText, Table) {
    struct Case { const char* text; bool numeric; } cases[] = {
        {"12", true}, {"100", true}, {"1000", true}, {"0.5", true}, {"10.5", true},
        {"101.5", true}, {"1.00", true}, {"0", true}, {"007", true},
        {"100.5", false}, {"00.5", false}, {"010.5", false},  // two '0' before the stop
        {".5", false}, {"5.", false}, {"1.2.3", false}, {"-5", false}, {"+5", false},
        {"1e3", false}, {"12a", false}, {" 12", false}, {"12 ", false}, {"", false},
        {".", false}, {"１２", false},  // full-width digits are not digits
    };
    for (const auto& c : cases) EXPECT_EQ(IsNumericText(c.text), c.numeric) << "'" << c.text << "'";
}

TEST(NumericText, IsNumber) {
    struct Case { const char* text; bool number; } cases[] = {
        {"", false}, {"   ", false}, {"\t", false}, {"12 ", false}, {"100", true},
        {"100.5", false}, {"10.5", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNumber(c.text), c.number) << "'" << c.text << "'";
}

TEST(NumericText, StrToIntIfNumeric) {
    struct Case { const char* text; int value; } cases[] = {
        {"42", 42}, {"abc", 0}, {"", 0}, {"  ", 0}, {"007", 7}, {"0123", 123}, {"12 ", 0},
        {"-5", 0}, {"2147483647", 2147483647}, {"000000000000042", 42},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToIntIfNumeric(c.text), c.value) << "'" << c.text << "'";
    // Numeric texts that are no whole 32-bit number fail; nothing is rounded.
    for (const char* bad : {"2.5", "1.00", "99999999999", "2147483648"})
        EXPECT_THROW(StrToIntIfNumeric(bad), tarvex::Error) << bad;
}

TEST(TagValue, Cases) {
    struct Case { const char* text; const char* name; const char* want; } cases[] = {
        {"<A>1</A><A>2</A>", "A", "1"},             // first occurrence
        {"<A>1</A>", "a", ""},                      // names are case-sensitive
        {"<A>  x  </A>", "A", "x"},
        {"<A>\t\r\n x \n</A>", "A", "x"},           // control characters trimmed too
        {"<A>null</A>", "A", ""},
        {"<A>  NULL </A>", "A", ""},
        {"<A>NuLl</A>", "A", ""},
        {"<A>NULLS</A>", "A", "NULLS"},
        {"<A>xyz", "A", "xyz"},                     // no closing tag: to the end
        {"<B>1</B>", "A", ""},
        {"</A><A>2</A>", "A", "2"},                 // a closing tag before is ignored
        {"<A></A>", "A", ""},
        {"", "A", ""},
        {"<A>a<B>b</B>c</A>", "A", "a<B>b</B>c"},   // no nesting: text as it stands
        {"<A>a<B>b</B>c</A>", "B", "b"},
        {"text <FILEPATH>D:\\reports</FILEPATH> more", "FILEPATH", "D:\\reports"},
        {"<A >1</A>", "A", ""},                     // no attributes or blanks in tags
        {"<>v</>", "", "v"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTagValue(c.text, c.name), c.want) << c.text << " / " << c.name;
}

TEST(TagValue, DoubleByteTextFromTheCodePage) {
    unsetenv("TARVEX_CODEPAGE");
    // A request as a host sends it, in GBK: 科室 is BF C6 CA D2, 检验科 is
    // BC EC D1 E9 BF C6, 张三 is D5 C5 C8 FD. The value of a tag named in
    // Chinese must come back whole.
    const std::string gbk =
        "<\xBF\xC6\xCA\xD2> \xBC\xEC\xD1\xE9\xBF\xC6 </\xBF\xC6\xCA\xD2>"
        "<NAME>\xD5\xC5\xC8\xFD</NAME>";
    const std::string text = tarvex::platform::to_utf8(gbk);
    EXPECT_EQ(GetTagValue(text, "科室"), "检验科");
    EXPECT_EQ(GetTagValue(text, "NAME"), "张三");
    EXPECT_EQ(tarvex::platform::from_utf8(GetTagValue(text, "NAME")), "\xD5\xC5\xC8\xFD");
    // Chinese names, one of them inside another name, and a tag whose name
    // begins another tag's name.
    EXPECT_EQ(GetTagValue("<科>乙也</科><科室>x</科室>", "科室"), "x");
    EXPECT_EQ(GetTagValue("<检验科>1</检验科>", "验"), "");
    EXPECT_EQ(GetTagValue("<验>2</验><检验科>1</检验科>", "验"), "2");
}
