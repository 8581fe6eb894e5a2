// The module as a whole and the run-time settings: creation defaults, report
// dataset visibility, report expressions, the tagged system-parameter text,
// the heading and option texts.
#include <gtest/gtest.h>

#include "dm_fixture.h"
#include "engine/report.h"

namespace tarvex::test {
namespace {

using engine::ReportVariables;
using engine::VariableValue;

std::string var(const std::string& name) {
    auto v = ReportVariables::instance().get(name);
    if (!v) return "<unset>";
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
    return std::to_string(std::get<std::int64_t>(*v));
}

class SettingsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        ReportVariables::instance().clear();
    }
};

TEST_F(SettingsTest, CreationDefaults) {
    report::Tdmd_main fresh;
    EXPECT_EQ(inside(fresh).page.PaperWidth, 0.0);
    EXPECT_EQ(inside(fresh).page.PaperHeight, 0.0);
    EXPECT_EQ(inside(fresh).page.MarginLeft, -99.0);
    EXPECT_EQ(inside(fresh).page.MarginTop, -99.0);
    EXPECT_EQ(inside(fresh).page.MarginRight, -99.0);
    EXPECT_EQ(inside(fresh).page.MarginBottom, -99.0);
    EXPECT_EQ(inside(fresh).page.PaperSize, -99);
    EXPECT_EQ(inside(fresh).page.Orientation, 1);
    EXPECT_EQ(inside(fresh).session.HostDir, "");
    EXPECT_EQ(inside(fresh).session.ReportMode, 0);
    EXPECT_FALSE(fresh.con_main.connected());
    EXPECT_EQ(fresh.con_main.connection_string(), "");
    EXPECT_EQ(fresh.Uninitialize(), 0);
    // Components as the jobs and templates expect them.
    EXPECT_EQ(fresh.aq_detail.declared_fields().size(), 54u);
    EXPECT_EQ(fresh.aq_detail.declared_fields().back().name, "仪器");
    EXPECT_EQ(fresh.aq_med.declared_fields().size(), 74u);
    EXPECT_EQ(fresh.ds_piclist.field_count(), 63);
    EXPECT_EQ(inside(fresh).exports.JpegScale, 2.0);
    EXPECT_FALSE(fresh.rm_report.print_dialog());
    for (const std::string& name : report::Tdmd_main::ReportDataSetNames())
        EXPECT_TRUE(fresh.rm_report.dataset_visible(name)) << name;
}

TEST_F(SettingsTest, HideAllReportDataSetsLeavesTheQrDatasetAsItIs) {
    for (const bool qr_visible : {true, false}) {
        dm->rm_report.set_print_dialog(true);
        for (const std::string& name : report::Tdmd_main::ReportDataSetNames())
            dm->rm_report.set_dataset_visible(name, true);
        dm->rm_report.set_dataset_visible("db_qr", qr_visible);
        EXPECT_EQ(dm->HideAllReportDataSets(), 0);
        for (const std::string& name : report::Tdmd_main::ReportDataSetNames())
            EXPECT_EQ(dm->rm_report.dataset_visible(name), name == "db_qr" && qr_visible) << name;
        EXPECT_FALSE(dm->rm_report.print_dialog());
    }
}

TEST_F(SettingsTest, CalcReportExpression) {
    engine::SetReportVariable("医院名称", std::string("青禾"));
    engine::SetReportVariable("总组数", std::int64_t{3});
    EXPECT_EQ(dm->CalcReportExpression("1 + 2"), "3");
    EXPECT_EQ(dm->CalcReportExpression("医院名称"), "青禾");
    EXPECT_EQ(dm->CalcReportExpression("总组数 * 2"), "6");
    EXPECT_EQ(dm->CalcReportExpression("'a' + 'b'"), "ab");
    EXPECT_EQ(dm->CalcReportExpression("1 +"), "");
    EXPECT_EQ(dm->CalcReportExpression("Copy("), "");
    // Numbers beyond the range of a double have no value, written as a
    // literal or reached by a calculation.
    for (const std::string& none : {std::string(400, '9'), "1" + std::string(309, '0') + ".5",
                                    std::string("1e400"), std::string("1e300 * 1e300")})
        EXPECT_EQ(dm->CalcReportExpression(none), "") << none.substr(0, 20);
    EXPECT_EQ(dm->CalcReportExpression(std::string(300, '9') + " > 1"), "1");
}

TEST_F(SettingsTest, SetSysParamsStoresOnlyTheTagsThatHoldAValue) {
    inside(*dm).caller.OperatorName = "张三";
    inside(*dm).exports.ExportPdfPath = "old";
    const std::string text =
        "<EXPORTPICPATH>D:\\out\\</EXPORTPICPATH><LOGINUSRNA>NULL</LOGINUSRNA><NEW_SP>1</NEW_SP>";
    EXPECT_EQ(dm->SetSysParams(text), 0);
    EXPECT_EQ(inside(*dm).session.SysParams, text);
    EXPECT_EQ(inside(*dm).exports.ExportPicPath, "D:\\out\\");
    EXPECT_EQ(inside(*dm).exports.ExportPdfPath, "old");
    EXPECT_EQ(inside(*dm).caller.OperatorName, "张三");

    dm->SetSysParams("<LOGINUSRNA> 李四 </LOGINUSRNA><EXPORTPDFPATH>/srv/pdf</EXPORTPDFPATH>");
    EXPECT_EQ(inside(*dm).caller.OperatorName, "李四");
    EXPECT_EQ(inside(*dm).exports.ExportPdfPath, "/srv/pdf");
    EXPECT_EQ(inside(*dm).exports.ExportPicPath, "D:\\out\\");

    dm->SetSysParams("no tags at all");
    EXPECT_EQ(inside(*dm).session.SysParams, "no tags at all");
    EXPECT_EQ(inside(*dm).caller.OperatorName, "李四");
}

TEST_F(SettingsTest, LogPathHoldsUntilTheNextConnect) {
    dm->SetSysParams("<LOGPATH>" + host_dir + "/logs</LOGPATH>");
    EXPECT_EQ(inside(*dm).session.HostDir, host_dir + "/logs/");
    std::filesystem::create_directories(host_dir + "/logs");
    connect();
    EXPECT_EQ(inside(*dm).session.HostDir, host_dir + "/logs/");
    dm->WritePrintLog("here");
    EXPECT_EQ(log_texts(host_dir + "/logs/打印日志.LOG"), std::vector<std::string>{"here"});
}

TEST_F(SettingsTest, ALogPathThatDoesNotExistIsMadeOrRefusedOnce) {
    // A missing folder is made, Windows form included; the lines land there.
    dm->SetSysParams("<LOGPATH>D:\\lis\\logs</LOGPATH>");
    EXPECT_EQ(inside(*dm).session.HostDir, "D:\\lis\\logs\\");
    EXPECT_TRUE(std::filesystem::is_directory(root_dir + "/lis/logs"));
    dm->WritePrintLog("here");
    EXPECT_EQ(log_texts(root_dir + "/lis/logs/打印日志.LOG"), std::vector<std::string>{"here"});

    // One that cannot be made (under a file) leaves the host folder, which
    // says so once however often the host sends it.
    inside(*dm).session.HostDir = host_dir + "/";
    write_file(host_dir + "/blocker", "a file");
    const std::string refused = host_dir + "/blocker/logs";
    for (int i = 0; i < 3; ++i) dm->SetSysParams("<LOGPATH>" + refused + "</LOGPATH>");
    EXPECT_EQ(inside(*dm).session.HostDir, host_dir + "/");
    dm->WritePrintLog("still here");
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"日志目录:" + refused + " 不存在且无法创建,日志仍写在:" +
                                                       host_dir + "/",
                                                   "still here"}));
}

TEST_F(SettingsTest, ALogPathIsAFolderAndARelativeOneStartsAtTheHostFolder) {
    // Every file of the host folder is HostDir + its name: the folder keeps
    // its separator, whichever form it came in.
    const struct Case {
        std::string host_folder, value, host_dir, made;
    } cases[] = {
        {host_dir, host_dir + "/a/logs", host_dir + "/a/logs/", host_dir + "/a/logs"},
        {host_dir, host_dir + "/b/logs/", host_dir + "/b/logs/", host_dir + "/b/logs"},
        {host_dir, "D:\\c\\logs\\", "D:\\c\\logs\\", root_dir + "/c/logs"},
        {host_dir, "\\d\\logs", "\\d\\logs\\", root_dir + "/d/logs"},
        {host_dir, "logs", host_dir + "/logs/", host_dir + "/logs"},
        {host_dir + "/", "e\\logs", host_dir + "/e\\logs/", host_dir + "/e/logs"},
        {"C:\\lis", "f/logs", "C:\\lis\\f/logs\\", root_dir + "/lis/f/logs"},
        // Without f_lisinit the log's own default folder stands for it.
        {"", "g", "c:\\orvanelog\\g\\", root_dir + "/orvanelog/g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        inside(*dm).session.HostFolder = c.host_folder;
        inside(*dm).session.HostDir = host_dir + "/";
        dm->SetSysParams("<LOGPATH>" + c.value + "</LOGPATH>");
        EXPECT_EQ(inside(*dm).session.HostDir, c.host_dir);
        dm->WritePrintLog("in " + c.value);
        EXPECT_EQ(log_texts(c.made + "/打印日志.LOG"), std::vector<std::string>{"in " + c.value});
    }
    // Nothing was written beside a folder or in the working folder.
    EXPECT_FALSE(std::filesystem::exists(host_dir + "/a/logs打印日志.LOG"));
    EXPECT_FALSE(std::filesystem::exists("logs"));
}

TEST_F(SettingsTest, ChangeTitleAndBack) {
    connect();
    EXPECT_EQ(dm->ChangeTitle("体检中心"), 0);
    EXPECT_EQ(inside(*dm).session.CompanyName, "体检中心");
    EXPECT_EQ(var("单位名称"), "体检中心");
    EXPECT_EQ(var("医院名称"), "体检中心");
    EXPECT_EQ(dm->ChangeTitle("  "), 0);
    EXPECT_EQ(inside(*dm).session.CompanyName, "青禾市中心医院");
    EXPECT_EQ(var("医院名称"), "青禾市中心医院");
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"报告抬头更换为:体检中心", "报告抬头更换为:青禾市中心医院"}));
}

TEST_F(SettingsTest, ChangeTitleBeforeAnyConnectEmptiesTheHeading) {
    dm->ChangeTitle("x");
    dm->ChangeTitle("");
    EXPECT_EQ(var("单位名称"), "");
    EXPECT_EQ(var("医院名称"), "");
}

TEST_F(SettingsTest, ApplyParamText) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> expected;  // name, value ("<unset>": none)
    };
    const Case cases[] = {
        {"a:1;b:2", {{"a", "1"}, {"b", "2"}}},
        {"a:1;b:2;", {{"a", "1"}, {"b", "2"}}},
        {"a:b:c", {{"a", "b:c"}}},
        {"a: x", {{"a", " x"}}},
        {"a:", {{"a", "<unset>"}}},
        {":v", {{"", "<unset>"}}},
        {"novalue", {{"novalue", "<unset>"}}},
        {";;;", {}},
        {"", {}},
        {"单位名称:别处;hideprint", {{"单位名称", "青禾"}, {"hideprint", "<unset>"}}},
    };
    for (const Case& c : cases) {
        ReportVariables::instance().clear();
        inside(*dm).session.CompanyName = "青禾";
        EXPECT_EQ(dm->ApplyParamText(c.text), 0);
        for (const auto& [name, value] : c.expected) EXPECT_EQ(var(name), value) << c.text << " " << name;
        // Only the pairs expected and the heading were set.
        std::size_t set = 2;
        for (const auto& [name, value] : c.expected)
            if (value != "<unset>" && name != "单位名称") ++set;
        EXPECT_EQ(ReportVariables::instance().names().size(), set) << c.text;
        EXPECT_EQ(var("医院名称"), "青禾");
    }
}

}  // namespace
}  // namespace tarvex::test
