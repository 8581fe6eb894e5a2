// Report style selection over the sample database's units, options, rules
// and the style procedure.
#include <gtest/gtest.h>

#include <string>

#include "engine/report.h"
#include "lab_fixture.h"

namespace tarvex::report {
namespace {

class StyleSelection : public test::LabDb {
protected:
    // Header, result rows and sensitivity rows of a report, as the job reads them.
    void open_report(const std::string& report_no) {
        ASSERT_GT(dm->ReadReportHeader(report_no, "获取报告信息", false), 0);
        dm->aq_detail.set_sql(dm->aq_main.field("业务类型").to_text() == "20"
                                  ? "select  *  from  vw_germresult  where  报告单号 =:id order by 结果id "
                                  : "select  *  from  vw_result  where  报告单号 =:id  order by  序号");
        ASSERT_GT(dm->OpenQueryWithParam(dm->aq_detail, report_no), 0);
        dm->aq_med.close();
        dm->aq_med.set_sql("select   *  from vw_germresult  a ,vw_medresult b  where  a.结果id = B.结果id and "
                           "a.报告单号 =" + report_no +
                           "\n order by b.结果ID, b.细菌iD, b.药敏组, b.药敏序号,b.药敏结果ID");
        dm->aq_med.open();
        unit = static_cast<std::int32_t>(dm->aq_main.field("报告单元ID").to_int());
    }
    std::int32_t select(const std::string& group = "ALL") {
        return dm->SelectReportStyle(unit, dm->aq_detail, dm->aq_med, group);
    }
    void option(const std::string& unit_id, const std::string& code, const std::string& value) {
        exec("insert or replace into lab_option values ('" + unit_id + "', 'RU', '" + code + "', '" + value + "')");
    }
    std::int32_t unit = 0;
};

TEST_F(StyleSelection, SecondStyleByRowCountOrByARowThatAsksForIt) {
    open_report("2612010002");  // unit 2: styles 1 and 2, second above 40 rows; 60 rows
    ASSERT_EQ(dm->aq_detail.record_count(), 60);
    struct Case {
        const char* doubled;
        const char* count;
        std::int32_t style;
    };
    for (const Case& c : {Case{"1", "40", 2}, Case{"1", "60", 1}, Case{"1", "59", 2}, Case{"1", "0", 1},
                          Case{"1", "", 1}, Case{"1", "lots", 1}, Case{"0", "40", 1}}) {
        SCOPED_TRACE(std::string(c.doubled) + "/" + c.count);
        option("2", "DOUBLERPTSTYLE", c.doubled);
        option("2", "RPT2ITEMCOUNT", c.count);
        EXPECT_EQ(select(), c.style);
    }
    // An item of the unit asks for style 2 through its 报告单ID.
    exec("update Lab_RptUnit_Item set RptStyleID = 2 where RptUnitID = 2 and rpt_itemid = 230");
    open_report("2612010002");
    option("2", "DOUBLERPTSTYLE", "1");
    option("2", "RPT2ITEMCOUNT", "0");
    EXPECT_EQ(select(), 2);
    EXPECT_EQ(dm->aq_detail.field("报告单ID").to_int(), 2);  // the located row is current
}

TEST_F(StyleSelection, GroupRunsCountTheirOwnRowsAndKeepTheirFilter) {
    open_report("2612010002");
    dm->aq_detail.set_filter("序号 <100");  // nine rows
    dm->aq_detail.set_filtered(true);
    option("2", "RPT2ITEMCOUNT", "5");
    EXPECT_EQ(select("0"), 2);
    option("2", "RPT2ITEMCOUNT", "9");
    EXPECT_EQ(select("0"), 1);
    EXPECT_EQ(dm->aq_detail.filter(), "序号 <100");
    EXPECT_TRUE(dm->aq_detail.filtered());
    EXPECT_EQ(dm->aq_detail.record_count(), 9);
}

TEST_F(StyleSelection, SelfServiceAndStyleRules) {
    open_report("2612010001");  // unit 1: style 3, self-service 4
    EXPECT_EQ(select(), 3);
    inside(*dm).caller.CallMode = 2;
    EXPECT_EQ(select(), 4);
    exec("update secoption set optionvalue = '1' where optioncode = 'AUTOPRINTUSELISRPT'");
    EXPECT_EQ(select(), 3);
    // A rule replaces the self-service pair whatever the system option says.
    inside(*dm).session.StyleRuleName = "HIS_A4";
    EXPECT_EQ(select(), 9);
    inside(*dm).session.StyleRuleName = "NO_SUCH_RULE";
    EXPECT_EQ(select(), 4);
    // A workstation does not read rules.
    inside(*dm).caller.CallMode = 1;
    inside(*dm).session.StyleRuleName = "HIS_A4";
    EXPECT_EQ(select(), 3);
}

TEST_F(StyleSelection, RuleThresholdReplacesTheUnitsOne) {
    open_report("2612010002");
    inside(*dm).caller.CallMode = 2;
    inside(*dm).session.StyleRuleName = "WECHAT";  // no primary of its own, second 2, above 30 rows
    option("2", "RPT2ITEMCOUNT", "100");
    EXPECT_EQ(select(), 2);
    exec("update lab_rptstylerule set use2linecount = 0 where rptstylerulename = 'WECHAT'");
    EXPECT_EQ(select(), 1);
    // Rule names are bound, not pasted: a quote is just part of the name.
    inside(*dm).session.StyleRuleName = "x' or '1'='1";
    EXPECT_EQ(select(), 1);
}

TEST_F(StyleSelection, ProcedureDecidesFirstWhenTheUnitAsksForIt) {
    open_report("2612010005");  // unit 4: style 7; its items ask for styles 8 and 7
    option("4", "RPTSTYLEUSESP", "0");
    EXPECT_EQ(select(), 7);
    option("4", "RPTSTYLEUSESP", "1");
    EXPECT_EQ(select(), 8);
    EXPECT_EQ(select("2"), 7);
    EXPECT_FALSE(dm->aq_ru.active());

    open_report("2612010002");
    option("2", "RPTSTYLEUSESP", "1");
    EXPECT_EQ(select(), 2);  // no row from the procedure: the options decide
    inside(*dm).session.StyleRuleName = "HIS_A4";  // passed to the procedure even for a workstation
    EXPECT_EQ(select(), 9);
}

TEST_F(StyleSelection, MicrobiologyChoosesByRealSensitivityRows) {
    option("3", "RPTSTYLEID", "5");
    open_report("2612010003");
    EXPECT_EQ(select(), 5);
    EXPECT_EQ(dm->aq_med.filter(), "药敏名称 <>'$$$'");
    EXPECT_TRUE(dm->aq_med.filtered());
    EXPECT_EQ(std::get<std::int64_t>(*engine::ReportVariables::instance().get("序号_1")), 1);

    open_report("2612010004");  // only the placeholder row
    EXPECT_EQ(select(), 6);
}

TEST_F(StyleSelection, MicrobiologyAddsToAGroupFilter) {
    open_report("2612010003");
    const std::string item = dm->aq_med.field("项目ID").to_text();  // an item with real drugs
    dm->aq_med.set_filter("项目id ='" + item + "'");
    dm->aq_med.set_filtered(true);
    EXPECT_EQ(select("1"), 5);
    EXPECT_EQ(dm->aq_med.filter(), "项目id ='" + item + "'AND 药敏名称 <>'$$$'");
}

TEST_F(StyleSelection, UnitWithoutStyleOptionsHasNone) {
    exec("delete from lab_option where objectid = '4' and optioncode in ('RPTSTYLEID', 'RPTSTYLEUSESP')");
    open_report("2612010005");
    EXPECT_EQ(select(), 0);
    option("4", "RPTSTYLEID", "abc");
    EXPECT_EQ(select(), 0);
}

}  // namespace
}  // namespace tarvex::report
