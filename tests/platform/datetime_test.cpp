/*
 * Tests the date and time texts. format_datetime follows its pattern letters. local_datetime_text
 * uses default or environment-set formats. local_now and local_datetime_text_now read FixedClock,
 * which replaces the machine's clock while it exists.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"

using namespace tarvex::platform;

namespace {
std::tm at(int y, int mo, int d, int h, int mi, int s) {
    // Calendar numbers go into tm's offsets: years since 1900 and months 0 to 11. Other fields
    // stay zero.
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}
}  // namespace

TEST(DateTime, FormatLetters) {
    const std::tm morning = at(2017, 4, 6, 9, 5, 3);
    const std::tm evening = at(2009, 11, 26, 21, 45, 59);
    const std::tm midnight = at(2000, 1, 1, 0, 0, 0);
    // A lone y is the year modulo 100 unpadded ("9" for 2009). h is the 12-hour clock, with
    // midnight as 12. tt gives AM or PM, t its first letter. Quoted text is literal, and a doubled
    // quote gives an apostrophe.
    struct Case { const std::tm* t; const char* format; const char* want; } cases[] = {
        {&morning, "yyyy-MM-dd", "2017-04-06"},
        {&morning, "yyyy/M/d", "2017/4/6"},
        {&morning, "yy.MM.dd", "17.04.06"},
        {&evening, "y", "9"},
        {&morning, "H:mm:ss", "9:05:03"},
        {&morning, "HH:mm:ss", "09:05:03"},
        {&morning, "h:m:s", "9:5:3"},
        {&evening, "hh:mm tt", "09:45 PM"},
        {&evening, "H t", "21 P"},
        {&midnight, "h tt", "12 AM"},
        {&midnight, "HH", "00"},
        {&morning, "yyyy'年'M'月'd'日'", "2017年4月6日"},
        {&morning, "'It''s' d", "It's 6"},
        {&morning, "HHH:mmm", "09:05"},  // longer runs count as two letters
        {&morning, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(format_datetime(*c.t, c.format), c.want) << c.format;
}

TEST(DateTime, DefaultsAndSettings) {
    unsetenv("TARVEX_DATE_FORMAT");
    unsetenv("TARVEX_TIME_FORMAT");
    const std::tm t = at(2017, 4, 26, 9, 5, 3);
    // The defaults are the date yyyy-MM-dd and the time H:mm:ss, whose hour is unpadded.
    EXPECT_EQ(local_datetime_text(t), "2017-04-26 9:05:03");
    setenv("TARVEX_DATE_FORMAT", "yyyy/M/d", 1);
    setenv("TARVEX_TIME_FORMAT", "HH:mm:ss", 1);
    EXPECT_EQ(local_datetime_text(t), "2017/4/26 09:05:03");
    unsetenv("TARVEX_DATE_FORMAT");
    unsetenv("TARVEX_TIME_FORMAT");
}

TEST(DateTime, NowIsTheClocksTimeInTheFormats) {
    unsetenv("TARVEX_DATE_FORMAT");
    unsetenv("TARVEX_TIME_FORMAT");
    {
        const FixedClock clock(2017, 4, 26, 9, 5, 3, 250);
        EXPECT_EQ(local_datetime_text_now(), "2017-04-26 9:05:03");
        const LocalTime now = local_now();
        EXPECT_EQ(now.millisecond, 250);
        // tm_yday counts from 0: 31 + 28 + 31 days, plus 25 into April, is 115.
        EXPECT_EQ(now.tm.tm_wday, 3);  // a Wednesday
        EXPECT_EQ(now.tm.tm_yday, 115);
        // The later clock, made while the first still exists, is the one read.
        const FixedClock later(2017, 12, 31, 23, 59, 59);
        EXPECT_EQ(local_datetime_text_now(), "2017-12-31 23:59:59");
    }
    // Without a fixed clock: the machine's.
    const std::time_t before = std::time(nullptr);
    const LocalTime now = local_now();
    std::tm copy = now.tm;
    // mktime turns the local time back into seconds. The one-second margins cover a second
    // boundary passing during the test.
    const std::time_t read = std::mktime(&copy);
    EXPECT_GE(read, before - 1);
    EXPECT_LE(read, std::time(nullptr) + 1);
}
