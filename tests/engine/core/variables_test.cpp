#include <gtest/gtest.h>

#include <string>

#include "engine/report.h"

using namespace tarvex::engine;

TEST(ReportVariables, NamesIgnoreCaseAndBlanks) {
    auto& v = ReportVariables::instance();
    v.clear();
    SetReportVariable("  Patient ", std::string("张三"));
    SetReportVariable("PATIENT", std::string("李四"));
    SetReportVariable("count", std::int64_t{3});
    SetReportVariable("   ", std::int64_t{9});
    SetReportVariable("", std::int64_t{9});
    ASSERT_EQ(v.names().size(), 2u);
    EXPECT_EQ(v.names()[0], "Patient");
    auto p = v.get("patient");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(std::get<std::string>(*p), "李四");
    auto c = v.get(" COUNT\t");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(std::get<std::int64_t>(*c), 3);
    EXPECT_FALSE(v.get("").has_value());
    EXPECT_FALSE(v.get("other").has_value());
    // A variable may change kind between runs.
    SetReportVariable("count", std::string("x"));
    EXPECT_EQ(std::get<std::string>(*v.get("Count")), "x");
    v.clear();
    EXPECT_TRUE(v.names().empty());
}

// The lab report sets thousands of numbered variables per run: each keeps its
// own value, a name set again keeps its first place, and lookups fold case
// and trim whatever the spelling the name was first set with.
TEST(ReportVariables, ManyNumberedVariablesKeepFirstSetOrder) {
    auto& v = ReportVariables::instance();
    v.clear();
    constexpr int kCount = 3000;
    for (int i = 0; i < kCount; ++i) SetReportVariable("Result" + std::to_string(i), std::int64_t{i});
    for (int i = kCount - 1; i >= 0; i -= 7) SetReportVariable(" RESULT" + std::to_string(i) + " ", std::string("again"));
    const auto names = v.names();
    ASSERT_EQ(names.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(names[i], "Result" + std::to_string(i));
        const auto value = v.get("result" + std::to_string(i));
        ASSERT_TRUE(value.has_value()) << i;
        if ((kCount - 1 - i) % 7 == 0) EXPECT_EQ(std::get<std::string>(*value), "again") << i;
        else EXPECT_EQ(std::get<std::int64_t>(*value), i) << i;
    }
    EXPECT_FALSE(v.get("Result" + std::to_string(kCount)).has_value());
    v.clear();
    EXPECT_FALSE(v.get("Result1").has_value());
    SetReportVariable("result1", std::int64_t{7});
    ASSERT_EQ(v.names().size(), 1u);
    EXPECT_EQ(v.names()[0], "result1");
    v.clear();
}
