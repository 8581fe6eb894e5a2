// Numbered and item-code result variables with object colours, on result
// rows of the sample database and on hand-made rows.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "data/memory_dataset.h"
#include "engine/report.h"
#include "engine/objects/line.h"
#include "engine/objects/rectangle.h"
#include "engine/objects/text.h"
#include "engine/template.h"
#include "lab_fixture.h"
#include "report/result_flags.h"

namespace tarvex::report {
namespace {

using data::FieldDef;
using data::Value;
using engine::TextObject;

// Renders a report variable as one string for comparison: "<unset>" when the variable does not
// exist at all, "#" plus the number when it holds an integer, otherwise its text. So "#1" tells an
// integer from the text "1", and "" (emptied) tells a cleared variable from one never made.
std::string var(const std::string& name) {
    auto v = engine::ReportVariables::instance().get(name);
    if (!v) return "<unset>";
    if (auto* i = std::get_if<std::int64_t>(&*v)) return "#" + std::to_string(*i);
    return std::get<std::string>(*v);
}

// Result rows made by hand: the columns the fill reads.
struct Rows : data::MemoryDataset {
    // The columns the fill reads, in the types the result views declare; every Rows is created
    // empty and filled only through add.
    Rows()
        : data::MemoryDataset(
              "rows", {FieldDef::integer("序号"), FieldDef::integer("报告单元ID"),
                       FieldDef::text("报告代号", 32), FieldDef::text("名称", 128),
                       FieldDef::decimal("数值结果", 15, 4), FieldDef::text("文字结果", 255),
                       FieldDef::text("文字描述", 8000), FieldDef::text("结果1", 64),
                       FieldDef::text("结果2", 64), FieldDef::text("结果3", 64),
                       FieldDef::text("结果4", 255), FieldDef::text("结果5", 255),
                       FieldDef::text("结果单位", 40), FieldDef::text("单位1", 20),
                       FieldDef::text("参考范围", 512), FieldDef::text("参考值1", 50),
                       FieldDef::text("参考值2", 50), FieldDef::text("测试方法", 64),
                       FieldDef::text("临床意义", 4095), FieldDef::text("标志", 2),
                       FieldDef::fixed_text("危急值标志", 1), FieldDef::integer("结果颜色")}) {
        create();
    }
    // Appends one row of report unit 1 with sequence number seq and a numeric result of seq × 1.25
    // (seq 10 gives 12.5). The colour column is what ResultColour makes of the flag, so a flagged
    // row carries the colour the fill hands on to objects. Columns not set here stay unset.
    void add(int seq, const std::string& code, const std::string& name, const std::string& flag = "",
             const std::string& crit = "") {
        append();
        set_value("序号", Value::integer(seq));
        set_value("报告单元ID", Value::integer(1));
        set_value("报告代号", Value::text(code));
        set_value("名称", Value::text(name));
        set_value("数值结果", Value::decimal(data::Decimal::from_double(seq * 1.25)));
        set_value("标志", Value::text(flag));
        set_value("危急值标志", Value::text(crit));
        set_value("结果颜色", Value::integer(ResultColour(flag)));
        post();
    }
};

// Each test starts with no report variables and a new report template, and clears the variables
// again afterwards so that one test's values cannot reach the next.
class Variables : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        engine::ReportVariables::instance().clear();
        dm->rm_report.new_report();
    }
    void TearDown() override { engine::ReportVariables::instance().clear(); }

    // A text object (or another kind) named `name` on the template's page.
    engine::TemplateObject& add_object(const std::string& name, const char* kind = "text") {
        engine::Template& t = dm->rm_report.templ();
        // A new template may have no band yet; objects go into the first band of the first page,
        // which is made here when missing.
        if (t.pages[0].bands.empty()) t.pages[0].bands.emplace_back();
        engine::TemplateObject o = engine::make_object(kind);
        o.name = name;
        t.pages[0].bands[0].objects.push_back(o);
        // The reference is to the copy held in the band; tests look objects up again by name
        // through object().
        return t.pages[0].bands[0].objects.back();
    }
    // Finds an object the way the fill does, by name through the report; null when no object has
    // that name.
    engine::TemplateObject* object(const std::string& name) { return dm->rm_report.find_object(name); }

    void open_haematology() {
        // :id takes the report number, and rows come in 序号 order, the order the numbered variables
        // follow.
        dm->aq_detail.set_sql("select  *  from  vw_result  where  报告单号 =:id  order by  序号");
        // For report 2612010001 the detail query answers 33, and the result-flag query for "1"
        // answers 0.
        ASSERT_EQ(dm->OpenQueryWithParam(dm->aq_detail, "2612010001"), 33);
        ASSERT_EQ(dm->OpenQueryWithParam(dm->aq_resultflag, "1"), 0);
    }
};

// Transfer type "10" numbers the rows 1, 2, 3… in row order. Slots up to 120 are emptied first,
// and an object named column_number takes its row's colour. Row 1 (WBC, flag "*↑", critical) gives
// red; row 2 is normal and gives black.
TEST_F(Variables, NumberedInRowOrderWithColours) {
    open_haematology();
    add_object("code_1");
    add_object("LINE_1", "line");  // names match without regard to case
    add_object("flag_2");
    EXPECT_EQ(dm->FillIndexedResultVariables(dm->aq_detail, "10"), 0);

    EXPECT_EQ(var("序号_1"), "#1");
    EXPECT_EQ(var("报告代号_1"), "WBC");
    EXPECT_EQ(var("名称_1"), "白细胞计数");
    // The decimal result is written without trailing zeros: "32.5".
    EXPECT_EQ(var("数值结果_1"), "32.5");
    EXPECT_EQ(var("单位_1"), "10^9/L");
    // 单位1 writes the caret's exponent as superscript markup: 10^9/L becomes 10<sup>9</sup>/L.
    EXPECT_EQ(var("单位1_1"), "10<sup>9</sup>/L");
    EXPECT_EQ(var("标志_1"), "*↑");
    EXPECT_EQ(var("危急值标志_1"), "危");
    EXPECT_EQ(var("危急值标志_2"), "");
    EXPECT_EQ(var("序号_33"), "#33");
    EXPECT_EQ(var("序号_34"), "");  // emptied, not set
    EXPECT_EQ(var("临床意义_120"), "");
    // Slots 34 to 120 are emptied; slot 121 lies beyond the emptied range and is never made.
    EXPECT_EQ(var("序号_121"), "<unset>");

    EXPECT_EQ(object("code_1")->as<TextObject>().font.color, kColourRed);
    EXPECT_EQ(object("line_1")->as<engine::LineObject>().fill, kColourRed);
    EXPECT_EQ(object("flag_2")->as<TextObject>().font.color, kColourBlack);  // row 2 is normal: black is set
    // The fill walks the query through to its end.
    EXPECT_TRUE(dm->aq_detail.eof());
}

// A range holding '|' is split at the bar into 参考范围1 and 参考范围2, and the whole text stays in 参考范围.
TEST_F(Variables, SplitRangesReachTheirVariables) {
    open_haematology();
    dm->FillIndexedResultVariables(dm->aq_detail, "10");
    // RBC is the 12th row; its range holds a part per sex.
    EXPECT_EQ(var("报告代号_12"), "RBC");
    EXPECT_EQ(var("参考范围_12"), "男:4.3-5.8|女:3.8-5.1");
    EXPECT_EQ(var("参考范围1_12"), "男:4.3-5.8");
    EXPECT_EQ(var("参考范围2_12"), "女:3.8-5.1");
}

// Transfer type "20" puts a row on slot 序号 / 10, rounded half to even: 10→1, 40→4, 1250→125, 19→2,
// 21→2, 15 (1.5)→2, 25 (2.5)→2. Rows on one slot overwrite each other in row order.
TEST_F(Variables, PlacedBySequenceNumberInTens) {
    Rows rows;
    rows.add(10, "A", "a", "H");
    rows.add(20, "B", "b", "LL");
    rows.add(40, "D", "d");
    rows.add(19, "X", "x1", "H");
    rows.add(21, "Y", "x2", "L");
    rows.add(15, "P", "p");
    rows.add(25, "Q", "q");
    rows.add(5, "Z", "zero");
    rows.add(1250, "F", "far");
    add_object("result_2");
    dm->FillIndexedResultVariables(rows, "20");

    EXPECT_EQ(var("名称_1"), "a");
    EXPECT_EQ(var("名称_4"), "d");
    // 序号_n holds the slot number (4), not the row's own 序号 (40).
    EXPECT_EQ(var("序号_4"), "#4");
    EXPECT_EQ(var("名称_3"), "");      // no row lands on 3
    EXPECT_EQ(var("名称_2"), "q");     // 20, 19, 21, 15 and 25 all land on 2; the last stands
    EXPECT_EQ(var("序号_2"), "#2");
    EXPECT_EQ(var("名称_0"), "zero");  // 5 rounds to the even 0
    EXPECT_EQ(var("名称_125"), "far");
    // The colour comes from the last row on slot 2, "q" without a flag, so it is black even though
    // rows flagged H, LL and L landed there earlier.
    EXPECT_EQ(object("result_2")->as<TextObject>().font.color, kColourBlack);
}

// Any transfer type other than exactly "10", "20" or "30" (blanks are not trimmed, and the empty
// string counts as other) only empties the numbered slots. The current row is not moved, and
// 名称_130, beyond the emptied range, keeps its value.
TEST_F(Variables, OtherTransferTypesOnlyEmptyTheNumbers) {
    engine::SetReportVariable("名称_5", std::string("old"));
    engine::SetReportVariable("名称_130", std::string("beyond"));
    Rows rows;
    rows.add(10, "A", "a");
    rows.add(20, "B", "b");
    for (const char* type : {"40", " 10", "10 ", ""}) {
        SCOPED_TRACE(type);
        // Set again on each pass so that every type is seen emptying it on its own.
        engine::SetReportVariable("名称_5", std::string("old"));
        rows.first();
        rows.next();
        dm->FillIndexedResultVariables(rows, type);
        EXPECT_EQ(var("名称_5"), "");
        EXPECT_EQ(var("名称_1"), "");
        EXPECT_EQ(rows.record_number(), 1);  // left on the first row
    }
    EXPECT_EQ(var("名称_130"), "beyond");
}

// Transfer type "30" names variables by the upper-cased item code, as column_CODE and as CODE
// alone, from the current row to the end. Before filling, the variables of report unit 1's items
// (WBC among them) are emptied, while numbered variables stay. 序号 is not filled under this type.
TEST_F(Variables, ItemCodesEmptyTheUnitsItemsAndFillFromTheCurrentRow) {
    engine::SetReportVariable("序号_WBC", std::string("stale"));
    engine::SetReportVariable("WBC", std::string("wbc of an earlier report"));
    engine::SetReportVariable("名称_1", std::string("numbered"));
    Rows rows;
    rows.add(10, "skip", "before the current row");
    rows.add(20, "glu", "葡萄糖", "H");
    rows.add(30, "", "blank code");
    rows.add(40, "血糖", "chinese code");
    // first() then next() leaves the current row on glu, so the "skip" row before it is never
    // read.
    rows.first();
    rows.next();
    // The upper-cased code matches object names without regard to case; a rectangle takes the
    // colour as its fill.
    add_object("CODE_GLU");
    add_object("line_glu", "rectangle");

    EXPECT_EQ(dm->FillIndexedResultVariables(rows, "30"), 0);

    EXPECT_EQ(var("名称_1"), "numbered");  // numbered variables are left alone
    EXPECT_EQ(var("序号_WBC"), "");         // an item of unit 1: emptied
    EXPECT_EQ(var("名称_WBC"), "");
    EXPECT_EQ(var("WBC"), "");  // the label named by the code alone too
    EXPECT_EQ(var("GLU"), "glu");
    EXPECT_EQ(var("名称_GLU"), "葡萄糖");
    EXPECT_EQ(var("标志_GLU"), "H");  // no display handler on these rows: the stored code
    EXPECT_EQ(var("序号_GLU"), "<unset>");
    EXPECT_EQ(var("名称_SKIP"), "<unset>");
    EXPECT_EQ(var("名称_"), "blank code");
    EXPECT_EQ(var("名称_血糖"), "chinese code");
    EXPECT_EQ(object("code_glu")->as<TextObject>().font.color, kColourRed);
    EXPECT_EQ(object("line_glu")->as<engine::RectangleObject>().fill, kColourRed);
    EXPECT_TRUE(rows.eof());
    // The items query is left closed after the fill.
    EXPECT_FALSE(dm->aq_items.active());
}

// The row's colour goes to the font of an object named code_1. A picture object has no font, and
// the fill throws instead of skipping it.
TEST_F(Variables, FontColourOnAPictureIsAnError) {
    Rows rows;
    rows.add(10, "A", "a");
    add_object("code_1", "picture");
    EXPECT_THROW(dm->FillIndexedResultVariables(rows, "10"), std::exception);
}

}  // namespace
}  // namespace tarvex::report
