// Merged printing and the external print command through the exports, on
// the sample database: the external caller's log line and print record, the
// started program's arguments, and the out text of the merged exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "../support/command.h"
#include "../support/scoped_env.h"
#include "../support/temp_dir.h"
#include "data/connection.h"
#include "data/query.h"
#include "lab_host.h"
#include "platform/paths.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

class MergedExports : public OwnLibraryHost {
protected:
    void SetUp() override {
        OwnLibraryHost::SetUp();
        root = dir / "root";
        fs::create_directories(root + "/tools");
        ::setenv("CUPS_SERVER", (dir / "no-cups.sock").c_str(), 1);  // no printer answers
        ::unsetenv("DISPLAY");

        write_argument_recorder(root + "/tools/record.sh");

        load_library();
        connect(*lib, "<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH><EXPORTPICPATH>" + dir / "jpg" +
                          "</EXPORTPICPATH>");
    }

    void exec(const std::string& sql, const std::vector<data::Value>& params = {}) {
        data::Connection c;
        c.set_connection_string(connection());
        c.open();
        c.execute(sql, params);
    }
    void mark_external(const std::string& command_line) {
        exec("update lab_rptunit set Remark5 = '外部打印' where RptUnitID = 1");
        exec("update lab_report set Reserve5 = ? where reportid = 2612010001", {data::Value::text(command_line)});
    }
    std::string started_arguments() {
        const std::string file = root + "/tools/args.txt";
        for (int i = 0; i < 1500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(fs::exists(file)) << "the command did not run";
        return read_file(file);
    }
    std::string last_record() {
        return scalar("select LOG_Content || '|' || ifnull(LOG_User, '') from lab_reportlog "
                      "order by Rpt_LogID desc limit 1");
    }
    std::string log_text(const std::string& path) {
        return fs::exists(path) ? platform::to_utf8(read_file(path)) : std::string();
    }

    std::string root;
};

TEST_F(MergedExports, ExternalCommandOfAMarkedUnit) {
    auto vyx = TARVEX_EXPORT_FN(*lib, f_tarvex_vyx);
    mark_external("C:\\tools\\record.sh 2612010001 \"沈墨言 住院\"");
    EXPECT_EQ(vyx("2612010001", 1, cp("HIS系统").c_str(), cp("李医生").c_str()), 0);
    EXPECT_EQ(started_arguments(), "2612010001\n沈墨言 住院\n");
    EXPECT_EQ(last_record(), "HIS系统打印|李医生");
    EXPECT_NE(log_text(host + "/打印日志.LOG").find("  外部调用方式(vestrin)打印报告单!系统名称HIS系统\r\n"),
              std::string::npos);
    fs::remove(root + "/tools/args.txt");

    // A blank system name prints as "外部调用" but is logged as given; an
    // empty operator empties the operator.
    EXPECT_EQ(vyx("2612010001", 1, "  ", ""), 0);
    started_arguments();
    EXPECT_EQ(last_record(), "外部调用打印|");
    EXPECT_NE(log_text(host + "/打印日志.LOG").find("  外部调用方式(vestrin)打印报告单!系统名称  \r\n"),
              std::string::npos);

    mark_external("C:\\tools\\gone.sh");
    EXPECT_EQ(vyx("2612010001", 1, "HIS", ""), -18);
}

TEST_F(MergedExports, ExternalCallerOfAnOrdinaryUnit) {
    auto vyx = TARVEX_EXPORT_FN(*lib, f_tarvex_vyx);
    EXPECT_GE(vyx("2612010002", 1802, "HIS", "李医生"), 1);
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010002.pdf"));
    EXPECT_EQ(vyx("9999999999", 1802, "HIS", ""), -2);
}

TEST_F(MergedExports, MergedPdfNamesItsFile) {
    auto mutil = TARVEX_EXPORT_FN(*lib, f_reportmutil);
    const char* text = nullptr;
    EXPECT_EQ(mutil("2612010001,2612010002", 10, 1802, "", cp("王检验").c_str(), 1, &text), 0);
    ASSERT_NE(text, nullptr);
    const std::string file = platform::native_path(utf8(text));
    EXPECT_EQ(fs::path(file).filename().string(), "多页报告模板.pdf");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_NE(log_text(root + "/打印日志.log").find("  打印返回值:0\r\n"), std::string::npos);

    // No out argument: the job runs all the same.
    fs::remove(file);
    EXPECT_EQ(mutil("2612010001", 10, 1802, "", "", 0, nullptr), 0);
    EXPECT_TRUE(fs::exists(file));
    // Modes that write no file hand back the empty text.
    keep_removed_print_records();
    EXPECT_EQ(mutil("2612010001", 10, 1, "", "", 0, &text), -100);  // no printer answers
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    // The print was recorded and, having failed, taken back.
    EXPECT_EQ(scalar("select count(*) from removed_reportlog where LOG_Content = '报告打印'"), "1");
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where LOG_Content = '报告打印'"), "0");
}

TEST_F(MergedExports, ExternalFlagDecidesTheCallerKindOfTheMergedReports) {
    // The caller kind shows in the style each listed report is rendered
    // with: unit 1 has a style of its own for self-service and external
    // callers.
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    auto mutil = TARVEX_EXPORT_FN(*lib, f_reportmutil);
    const std::string log = host + "/打印日志.LOG";
    EXPECT_GE(tarvex("2612010002", 1802), 1);
    EXPECT_EQ(mutil("2612010001", 10, 1802, "", "", 0, nullptr), 0);
    EXPECT_NE(log_text(log).find("报告ID:2612010001 样式ID:3\r\n"), std::string::npos) << log_text(log);
    EXPECT_EQ(mutil("2612010001", 10, 1802, "", "", 1, nullptr), 0);
    EXPECT_NE(log_text(log).find("报告ID:2612010001 样式ID:4\r\n"), std::string::npos);
    fs::remove(log);
    EXPECT_EQ(mutil("2612010001", 10, 1802, "", "", 0, nullptr), 0);  // stays external
    EXPECT_NE(log_text(log).find("报告ID:2612010001 样式ID:4\r\n"), std::string::npos);
}

TEST_F(MergedExports, KovexInpAnswersMinusOneAndWritesItsTextOnlyAfterAFailure) {
    auto inp = TARVEX_EXPORT_FN(*lib, f_kovexreport_inp);
    const char* untouched = "untouched";
    const char* text = untouched;
    EXPECT_EQ(inp("2612010001", 10, 1802, "", "", 0, &text), -1);
    EXPECT_EQ(text, untouched);
    EXPECT_TRUE(fs::exists(dir / "pdf/多页报告模板.pdf"));

    EXPECT_EQ(inp("2612010001", 10, 1, "", "", 0, &text), -1);  // the print fails: -100 inside
    ASSERT_NE(text, untouched);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(inp("2612010001", 10, 1, "", "", 0, nullptr), -1);
}

// A text result of one export stays valid across calls of another: what
// f_kovexreport_inp hands on is its own text, not f_reportmutil's.
TEST_F(MergedExports, EachMergedExportKeepsItsOwnText) {
    auto mutil = TARVEX_EXPORT_FN(*lib, f_reportmutil);
    auto inp = TARVEX_EXPORT_FN(*lib, f_kovexreport_inp);
    const char* merged = nullptr;
    ASSERT_EQ(mutil("2612010001", 10, 1802, "", "", 0, &merged), 0);
    const std::string file = utf8(merged);
    ASSERT_FALSE(file.empty());
    const char* text = nullptr;
    EXPECT_EQ(inp("2612010001", 10, 1, "", "", 0, &text), -1);  // the print fails: an empty text
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(utf8(merged), file);
}

// The host's own JPEG pages of a report carry the names the merged job gives
// its page images of the same report; they are the host's, and stay.
TEST_F(MergedExports, HostsJpegExportsSurviveMergedPrints) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    auto mutil = TARVEX_EXPORT_FN(*lib, f_reportmutil);
    auto inp = TARVEX_EXPORT_FN(*lib, f_kovexreport_inp);
    const std::string tmp = dir / "tmp";
    fs::create_directories(tmp);
    ScopedEnv tmpdir("TMPDIR", tmp);
    const int first = tarvex("2612010001", 241), second = tarvex("2612010002", 241);
    ASSERT_GE(first, 1);
    ASSERT_GE(second, 1);
    std::map<std::string, std::string> exported;
    for (const auto& entry : fs::directory_iterator(dir / "jpg"))
        exported[entry.path().filename().string()] = read_file(entry.path().string());
    ASSERT_TRUE(exported.count("26120100010001.jpg"));
    ASSERT_TRUE(exported.count("26120100020001.jpg"));

    const char* text = nullptr;
    EXPECT_EQ(mutil("2612010001,2612010002", 10, 1802, "", "", 0, &text), 0);
    ASSERT_NE(text, nullptr);
    const std::string pdf = platform::native_path(utf8(text));
    const std::string info = run_command("pdfinfo '" + pdf + "'");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), std::min(first, 5) + std::min(second, 5));
    EXPECT_EQ(inp("2612010002,2612010001", 10, 1802, "", "", 0, nullptr), -1);

    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(dir / "jpg"))
        after[entry.path().filename().string()] = read_file(entry.path().string());
    EXPECT_EQ(after, exported);
    EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
}  // namespace tarvex::test
