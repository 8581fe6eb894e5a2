// The data module's result-field handlers on rows of the sample database.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "lab_fixture.h"

namespace tarvex::report {
namespace {

class FieldHandlers : public test::LabDb {
protected:
    // Opens the result rows of a report and the flag signs of its unit.
    void open_report(const std::string& report_no, const std::string& unit_id) {
        aq_detail().set_sql("select  *  from  vw_result  where  报告单号 =:id  order by  序号");
        ASSERT_GT(dm->OpenQueryWithParam(aq_detail(), report_no), 0);
        ASSERT_GE(dm->OpenQueryWithParam(dm->aq_resultflag, unit_id), 0);
    }
    data::Query& aq_detail() { return dm->aq_detail; }

    // Moves to the result row of the report code and answers a field's display text.
    std::string shown(const std::string& code, const std::string& field) {
        EXPECT_TRUE(aq_detail().locate("报告代号", data::Value::text(code))) << code;
        return aq_detail().field_text(field);
    }
};

TEST_F(FieldHandlers, BuiltinSymbolsColoursAndSplitRangesOnHaematologyRows) {
    open_report("2612010001", "1");  // unit 1 has no signs of its own
    EXPECT_EQ(shown("WBC", "标志"), "*↑");
    EXPECT_EQ(shown("WBC", "危急值标志"), "★");
    EXPECT_EQ(aq_detail().field("结果颜色").to_int(), 255);
    EXPECT_EQ(shown("RBC", "参考范围"), "男:4.3-5.8\r\n女:3.8-5.1");
    EXPECT_EQ(aq_detail().field_text("参考值1"), "男:4.3-5.8");
    EXPECT_EQ(aq_detail().field_text("参考值2"), "女:3.8-5.1");
    EXPECT_EQ(aq_detail().field_text("分割线"), "\r\n \r\n ");
    EXPECT_EQ(aq_detail().field_text("单位1"), "10<sup>12</sup>/L");
    // The stored range keeps its separators.
    EXPECT_EQ(aq_detail().field("参考范围").to_text(), "男:4.3-5.8|女:3.8-5.1");
}

TEST_F(FieldHandlers, UnitSignsReplaceTheBuiltinSymbols) {
    open_report("2612010002", "2");  // chemistry signs: H, L, HH, LL, M (blank), W
    const std::map<std::string, std::string> expected = {
        {"H", "↑"}, {"HH", "↑↑"}, {"LL", "↓↓"},
        {"M", ""},  // the unit's sign is blank
        {"P", ""},  // not among the unit's signs
    };
    int flagged = 0;
    for (aq_detail().first(); !aq_detail().eof(); aq_detail().next()) {
        const std::string flag = aq_detail().field("标志").to_text();
        if (auto it = expected.find(flag); it != expected.end()) {
            EXPECT_EQ(aq_detail().field_text("标志"), it->second) << flag;
            if (flag != "M") ++flagged;
        }
        if (aq_detail().field("危急值标志").to_text() == "1") {
            EXPECT_EQ(aq_detail().field_text("危急值标志"), "危");
        }
    }
    EXPECT_GT(flagged, 0);
    EXPECT_EQ(dm->TranslateResultFlag("hh", true), "↑↑");
    EXPECT_EQ(dm->TranslateResultFlag("S", true), "");
}

TEST_F(FieldHandlers, PlaceholderDrugNameShowsNothing) {
    dm->aq_med.set_sql(
        "select   *  from vw_germresult  a ,vw_medresult b  where  a.结果id = B.结果id and a.报告单号 "
        "=2612010004 order by b.结果ID, b.细菌iD, b.药敏组, b.药敏序号,b.药敏结果ID");
    dm->aq_med.open();
    ASSERT_GT(dm->aq_med.record_count(), 0);
    EXPECT_EQ(dm->aq_med.field("药敏名称").to_text(), "$$$");
    EXPECT_EQ(dm->aq_med.field_text("药敏名称"), "");
}

}  // namespace
}  // namespace tarvex::report
