// The module as a whole and the run-time settings: a module not set up, report
// dataset visibility, report expressions, the tagged system-parameter text,
// the heading and option texts.
#include <gtest/gtest.h>

#include "dm_fixture.h"
#include "engine/report.h"
#include "report/codes.h"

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

// A module no host has set up: its print log goes to the log's own folder,
// and its first job connects from config.ini in its host folder. (What its
// defaults do to printed and exported reports is tested with the jobs:
// lab_report_test.cpp and style_runner_test.cpp.)
TEST_F(SettingsTest, AModuleNoHostHasSetUp) {
    std::filesystem::create_directories(root_dir + "/orvanelog");
    report::Tdmd_main without_host;
    without_host.WritePrintLog("第一行");
    EXPECT_EQ(log_texts(root_dir + "/orvanelog/打印日志.LOG"), std::vector<std::string>{"第一行"});

    write_file(host_dir + "/config.ini", "[lisdb]\r\nservername=" + db_path + "\r\npassword=\r\nProvider=SQLite\r\n");
    EXPECT_GE(dm->PrintLabReport("2612010002", report::omExportPdf, 0, ""), 1) << log_lines_text();
    EXPECT_EQ(log_lines().front(), "数据库连接错误,重新连接");
    EXPECT_TRUE(std::filesystem::exists(host_dir + "/exportjpgpath/2612010002.pdf"));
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
