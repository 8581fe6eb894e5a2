// Report lists and report files through f_getreportlist and f_getreportfile,
// as another hospital system calls them: GBK texts in and out, a connect on
// every file request, one result buffer per export.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/mounts.h"
#include "../support/temp_dir.h"
#include "lab_host.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

class ReportFileExports : public OwnLibraryHost {
protected:
    void SetUp() override {
        OwnLibraryHost::SetUp();
        out = dir / "报告";
        fs::create_directories(out);
        ::unsetenv("DISPLAY");
        load_library();
        if (HasFatalFailure()) return;
        getreportfile = TARVEX_EXPORT_FN(*lib, f_getreportfile);
        getreportlist = TARVEX_EXPORT_FN(*lib, f_getreportlist);
    }

    std::string connect_tag() const { return "<DBCONNECT>Provider=SQLite;Data Source=" + db + "</DBCONNECT>"; }
    // The answer's bytes as the host got them, in a file for xmllint.
    // Answers carry no declaration: a host decodes the code-page text and
    // embeds it in its own document, here a UTF-8 file for xmllint.
    std::string save(const char* bytes) {
        const std::string path = dir / ("answer" + std::to_string(++saved) + ".xml");
        write_file(path, utf8(bytes ? bytes : ""));
        return path;
    }
    std::string xpath(const std::string& file, const std::string& expr) {
        std::string answer = run_command("xmllint --xpath '" + expr + "' '" + file + "' 2>/dev/null");
        if (!answer.empty() && answer.back() == '\n') answer.pop_back();
        return answer;
    }

    std::string out;
    int saved = 0;
    decltype(&::f_getreportfile) getreportfile = nullptr;
    decltype(&::f_getreportlist) getreportlist = nullptr;
};

TEST_F(ReportFileExports, ConnectionTagIsRequiredAndMustConnect) {
    EXPECT_EQ(utf8(getreportfile(nullptr)), "无效的连接字符串");
    EXPECT_EQ(utf8(getreportfile("<FILEPATH>/tmp</FILEPATH>")), "无效的连接字符串");
    EXPECT_EQ(utf8(getreportfile("<DBCONNECT> null </DBCONNECT>")), "无效的连接字符串");
    EXPECT_EQ(utf8(getreportfile(cp("<DBCONNECT>Provider=SQLite;Data Source=" + dir / "none/lis.db" +
                                    "</DBCONNECT>")
                                     .c_str())),
              "数据库连接错误");
}

TEST_F(ReportFileExports, FilesOfAPatientInAChineseFolderAsGbkXml) {
    const std::string request = connect_tag() + "<FILEPATH>" + out +
                                "</FILEPATH><CREATESUBDIR>TRUE</CREATESUBDIR><MAINID>P0002</MAINID>"
                                "<FILETYPE>PDF</FILETYPE><SYSNAME>公众号</SYSNAME>";
    const char* answer = getreportfile(cp(request).c_str());
    ASSERT_NE(answer, nullptr);
    const std::string bytes = answer;
    // A file list starts so, without a declaration; its text is GBK.
    ASSERT_EQ(bytes.rfind("<RESULT><FILECOUNT>1</FILECOUNT>", 0), 0u) << utf8(answer);
    EXPECT_NE(bytes.find(cp("微生物报告")), std::string::npos);
    const std::string f = save(answer);
    ASSERT_EQ(std::system(("xmllint --noout '" + f + "'").c_str()), 0);
    const std::string file = xpath(f, "string(/RESULT/FILES/FILE[1]/FILENAME)");
    EXPECT_EQ(file, out + "/P0002/2612010003.pdf");
    EXPECT_EQ(xpath(f, "string(/RESULT/FILES/FILE[1]/TESTCONTENT)"), "微生物培养");
    ASSERT_TRUE(fs::exists(file));
    const std::string text = run_command("pdftotext '" + file + "' -");
    EXPECT_NE(text.find("苏映荷"), std::string::npos) << text;
    EXPECT_NE(text.find("大肠埃希菌"), std::string::npos) << text;

    // The list export has a buffer of its own: the file answer stays valid.
    const char* list = getreportlist("P0002", "", "", "", "", 1);
    EXPECT_EQ(std::string(answer), bytes);
    const std::string g = save(list);
    ASSERT_EQ(std::system(("xmllint --noout '" + g + "'").c_str()), 0);
    EXPECT_EQ(xpath(g, "string(/Reportlist/Reporids/姓名)"), "苏映荷");
    EXPECT_EQ(utf8(getreportlist("P0002", "", "", "", "", 0)), "");
    EXPECT_NE(log_text().find("获取列表语句:EXEC  SP_KOVEX6_获取报告列表 'P0002','','','',''"), std::string::npos);
    // The empty list is compared exactly by callers.
    EXPECT_EQ(utf8(getreportlist("P9999", "", "", "", "", 1)),
              "<Reportlist><Reporids>没有您的报告单</Reporids></Reportlist>");

    // A second file request replaces the first answer.
    EXPECT_EQ(utf8(getreportfile(cp(connect_tag() + "<FILEPATH>" + out + "/x</FILEPATH>").c_str())),
              "无效的路径:" + out + "/x/");
}

// A request for the files of patient P0002 straight into `folder`.
std::string files_request(const std::string& connect, const std::string& folder) {
    return cp(connect + "<FILEPATH>" + folder + "</FILEPATH><MAINID>P0002</MAINID>"
                        "<FILETYPE>PDF</FILETYPE><SYSNAME>公众号</SYSNAME>");
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) found.push_back(e.path().filename().string());
    return found;
}

TEST_F(ReportFileExports, AFullDiskAnswersTheFailureAndLeavesNoFile) {
    SmallFileSystem disk(dir / "disk", 2 << 20);
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not();
    ASSERT_GT(disk.fill("filler"), 0u);
    EXPECT_EQ(utf8(getreportfile(files_request(connect_tag(), disk.folder()).c_str())),
              "2612010003报告单生成失败,返回值:-10");
    // No empty 2612010003.pdf that a later reader would take for the report.
    EXPECT_EQ(names_in(disk.folder()), std::vector<std::string>{"filler"});

    fs::remove(disk.folder() + "/filler");
    const std::string answer = utf8(getreportfile(files_request(connect_tag(), disk.folder()).c_str()));
    EXPECT_NE(answer.find("<FILECOUNT>1</FILECOUNT>"), std::string::npos) << answer;
    EXPECT_NE(run_command("pdftotext '" + disk.folder() + "/2612010003.pdf' -").find("苏映荷"), std::string::npos);
}

TEST_F(ReportFileExports, AnExportFolderThatTakesNoFilesAnswersTheFolderFailure) {
    LockedFolder locked(dir / "locked", {});
    if (!locked.why_not().empty()) GTEST_SKIP() << locked.why_not();
    EXPECT_EQ(utf8(getreportfile(files_request(connect_tag(), dir / "locked").c_str())),
              "2612010003报告单生成失败,返回值:-13");
    EXPECT_TRUE(names_in(dir / "locked").empty());
}

TEST_F(ReportFileExports, LongListIsHandedBackWhole) {
    ASSERT_EQ(utf8(getreportfile(cp(connect_tag() + "<FILEPATH>" + dir / "none" + "</FILEPATH>").c_str())),
              "无效的路径:" + dir / "none/");
    const std::string sql = "sqlite3 '" + db +
                            "' \"update secoption set optionvalue = 'with recursive n(i) as (select 1 union all "
                            "select i + 1 from n where i < 300) select i as 序号, ''PARAM1'' as 名称 from n' "
                            "where optioncode = 'QOXAEXEREPORTLISTSQL'\"";
    ASSERT_EQ(std::system(sql.c_str()), 0);
    const std::string all = getreportlist(cp("血常规").c_str(), "", "", "", "", 1);
    EXPECT_GT(all.size(), 2048u);
    const std::string f = save(all.c_str());
    EXPECT_EQ(xpath(f, "count(/Reportlist/Reporids)"), "300");
    EXPECT_EQ(xpath(f, "string(/Reportlist/Reporids[300]/名称)"), "血常规");
}

// A list statement as a site stores it for its server: a batch with SET
// NOCOUNT ON and N'' texts, unquoted placeholders taking GBK texts and
// hostile values as values.
TEST_F(ReportFileExports, ListStatementOfASiteRunsAsStored) {
    const std::string sql = "sqlite3 '" + db +
                            "' \"update secoption set optionvalue = 'SET NOCOUNT ON; EXEC SP_KOVEX6_获取报告列表 "
                            "N''PARAM1'', PARAM2, PARAM3, PARAM4, PARAM5' where optioncode = 'QOXAEXEREPORTLISTSQL'\"";
    ASSERT_EQ(std::system(sql.c_str()), 0);
    connect(*lib);
    const std::string f = save(getreportlist("P0002", "''", "", cp("住院").c_str(), "", 1));
    EXPECT_EQ(xpath(f, "count(/Reportlist/Reporids)"), "1");
    EXPECT_EQ(xpath(f, "string(/Reportlist/Reporids/姓名)"), "苏映荷");
    EXPECT_EQ(utf8(getreportlist("P0002", "", "", "1;drop table lab_report", "", 1)),
              "<Reportlist><Reporids>没有您的报告单</Reporids></Reportlist>");
    EXPECT_EQ(std::system(("sqlite3 '" + db + "' 'select count(*) from lab_report' >/dev/null").c_str()), 0);
    EXPECT_NE(log_text().find("获取列表语句:SET NOCOUNT ON; EXEC SP_KOVEX6_获取报告列表 N'P0002', '', , 住院, "),
              std::string::npos)
        << log_text();
    EXPECT_EQ(log_text().find("报告列表查询错误"), std::string::npos) << log_text();
}

TEST_F(ReportFileExports, RowsWithoutTheAnswersColumnsAreAnsweredWithTheCause) {
    // A report procedure without the REPORTTYPE and TESTCONTENT columns.
    const std::string sql = "sqlite3 '" + db +
                            "' \"update lis_procedure set body = 'select 2612010003 as REPORTID where ?1 is not null' "
                            "where name = 'USP_获取报告列表'\"";
    ASSERT_EQ(std::system(sql.c_str()), 0);
    EXPECT_EQ(utf8(getreportfile(cp(connect_tag() + "<FILEPATH>" + out + "</FILEPATH>").c_str())),
              "报告单列表缺少字段:REPORTTYPE,TESTCONTENT");
    EXPECT_NE(log_text().find("获取报告单列表报告单列表缺少字段:REPORTTYPE,TESTCONTENT"), std::string::npos)
        << log_text();
}

}  // namespace
}  // namespace tarvex::test
