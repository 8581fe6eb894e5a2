#include <gtest/gtest.h>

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
