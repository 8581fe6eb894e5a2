// The external print command and merged printing on copies of the sample
// database with its own report styles: every answer and log line of both
// jobs, the command's arguments as the started program saw them, and merged
// PDFs read back with pdfinfo, pdfimages and zbarimg.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/command.h"
#include "../support/scoped_env.h"
#include "engine/report.h"
#include "engine/template.h"
#include "engine/template_stream.h"
#include "lab_fixture.h"
#include "platform/paths.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

using test::run_command;
using test::write_argument_recorder;

int pdf_pages(const std::string& pdf) {
    const std::string info = run_command("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

class MergedJobs : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        root = dir / "root";
        fs::create_directories(root + "/tools");
        use_private_root();
        ::unsetenv("DISPLAY");  // no screen: windows only through the hooks below
        // Nothing answers here: a print fails at once instead of waiting.
        ::setenv("CUPS_SERVER", (dir / "no-cups.sock").c_str(), 1);
        engine::ReportVariables::instance().clear();
        inside(*dm).exports.ExportPdfPath = dir / "pdf";
        inside(*dm).exports.ExportPicPath = dir / "jpg";

        // The program a laboratory would name, and a file that is none.
        write_argument_recorder(root + "/tools/record.sh");
        std::ofstream(root + "/tools/notes.txt") << "not a program\n";
    }
    void TearDown() override {
        engine::set_window_hooks({});
        engine::ReportVariables::instance().clear();
    }

    //! Unit 1 (report 2612010001) printed externally with that command line.
    void mark_external(const std::string& command_line, const std::string& mark = "外部打印") {
        auto c = check_connection();
        c->execute("update lab_rptunit set Remark5 = ? where RptUnitID = 1", {data::Value::text(mark)});
        c->execute("update lab_report set Reserve5 = ? where reportid = 2612010001",
                   {data::Value::text(command_line)});
    }
    std::string args_file() const { return root + "/tools/args.txt"; }
    //! The arguments the started program wrote; it runs on its own, so we
    //! wait for its file (at most half a minute).
    std::vector<std::string> started_arguments() const {
        for (int i = 0; i < 1500 && !fs::exists(args_file()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(fs::exists(args_file())) << "the command did not run";
        return lines_of(test::read_file(args_file()));
    }
    std::string print_count(const std::string& report = "2612010001") {
        return scalar("select Print_Count from lab_report where reportid = " + report);
    }
    int record_rows(const std::string& report) {
        return std::stoi(scalar("select count(*) from lab_reportlog where ReportID = " + report));
    }
    bool log_has(const std::string& text) { return print_log().find(text) != std::string::npos; }
    //! The merged job's own log (C:\打印日志.log under the drive root).
    std::string merged_log() const {
        const std::string p = root + "/打印日志.log";
        return fs::exists(p) ? platform::to_utf8(test::read_file(p)) : std::string();
    }
    int merged(const std::string& ids, int mode, std::int32_t style = 10) {
        output.clear();
        return dm->PrintMergedReports(ids, style, mode, "unused", "王检验", output);
    }

    std::string root;
    std::string output;
};

// ---- external print command --------------------------------------------------

TEST_F(MergedJobs, MarkedUnitRecordsThePrintAndStartsTheCommand) {
    // A value that a laboratory pastes in quotes stays one argument, shell
    // characters and all, and starts nothing of its own.
    mark_external("C:\\tools\\record.sh 2612010001 \"沈 墨言; touch " + root + "/pwned $(id)\" --copies=1");
    const int before = record_rows("2612010001");
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcOk);
    EXPECT_EQ(started_arguments(),
              (std::vector<std::string>{"2612010001", "沈 墨言; touch " + root + "/pwned $(id)", "--copies=1"}));
    EXPECT_FALSE(fs::exists(root + "/pwned"));
    EXPECT_EQ(print_count(), "1");
    EXPECT_EQ(record_rows("2612010001"), before + 1);
    EXPECT_EQ(scalar("select LOG_Content from lab_reportlog where ReportID = 2612010001 order by Rpt_LogID desc"),
              "HIS打印");
    EXPECT_EQ(inside(*dm).job.RptClass, "LIS");
    EXPECT_EQ(dm->rm_report.page_count(), 0);  // nothing rendered
}

TEST_F(MergedJobs, EveryModeOfAMarkedUnitRecordsAndStarts) {
    int shows = 0;
    engine::WindowHooks hooks;
    hooks.show = [&](engine::Report&) { ++shows; };
    hooks.design = [&](engine::Report&) { ++shows; };
    engine::set_window_hooks(hooks);
    mark_external("C:\\tools\\record.sh preview");
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPreview, "HIS"), rcOk);
    EXPECT_EQ(started_arguments(), std::vector<std::string>{"preview"});
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(print_count(), "1");
    fs::remove(args_file());
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omDesign, "HIS"), rcOk);
    EXPECT_EQ(started_arguments(), std::vector<std::string>{"preview"});
    EXPECT_EQ(print_count(), "2");
}

TEST_F(MergedJobs, BlankSourceRecordsNothingButStillStarts) {
    mark_external("C:\\tools\\record.sh x");
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "  "), rcOk);
    EXPECT_EQ(started_arguments(), std::vector<std::string>{"x"});
    EXPECT_EQ(print_count(), "0");
}

TEST_F(MergedJobs, CommandsThatDoNotStartAnswerTheLauncherCodeLessTwenty) {
    const struct {
        std::string command;
        int expected;
    } cases[] = {
        {"C:\\tools\\missing.sh a", -18},     // no such program
        {"C:\\no-such-folder\\x.sh", -17},    // no such folder
        {"C:\\tools\\notes.txt a b", -9},     // a file that is not a program
    };
    const int rows = record_rows("2612010001");
    for (const auto& c : cases) {
        mark_external(c.command);
        EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), c.expected) << c.command;
        // The print recorded before the launcher was asked is taken back:
        // nothing was printed.
        EXPECT_EQ(print_count(), "0") << c.command;
        EXPECT_EQ(record_rows("2612010001"), rows) << c.command;
        EXPECT_TRUE(log_has("打印失败,已撤销打印记录,报告单号:2612010001 返回值:" + std::to_string(c.expected)));
    }
}

TEST_F(MergedJobs, FailedRecordStartsNothing) {
    mark_external("C:\\tools\\record.sh x");
    exec("drop table lab_reportlog");
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcExternalRecordFailed);
    EXPECT_FALSE(fs::exists(args_file()));
    EXPECT_EQ(print_count(), "0");  // rolled back
}

TEST_F(MergedJobs, OtherReportsTakeTheOrdinaryJob) {
    // Unmarked unit, an empty or blank command, a mark with a leading blank or
    // another text: the ordinary job exports the report and answers its pages.
    const struct {
        std::string mark, command;
    } cases[] = {
        {"", "C:\\tools\\record.sh x"},
        {"外部打印", ""},
        {"外部打印", "   "},
        {" 外部打印", "C:\\tools\\record.sh x"},
        {"外部打印 ", "C:\\tools\\record.sh x"},
        {"内部打印", "C:\\tools\\record.sh x"},
    };
    for (const auto& c : cases) {
        mark_external(c.command, c.mark);
        EXPECT_GE(dm->PrintLabReportOrRunExternal("2612010001", omExportPdf, "HIS"), 1) << "[" << c.mark << "]";
        EXPECT_TRUE(fs::exists(dir / "pdf/2612010001.pdf"));
        fs::remove(dir / "pdf/2612010001.pdf");
    }
    EXPECT_FALSE(fs::exists(args_file()));
    EXPECT_EQ(print_count(), "0");
    // The ordinary job records an ordinary print with the source; the print
    // server is not there, so the record is taken back.
    mark_external("");
    ::setenv("CUPS_SERVER", (dir / "no-cups.sock").c_str(), 1);
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcReportError);
    EXPECT_EQ(print_count(), "0");
    EXPECT_TRUE(log_has("打印失败,已撤销打印记录,报告单号:2612010001 返回值:-10"));
}

TEST_F(MergedJobs, SystemParametersAreLoggedAndChooseTheHeaderProcedure) {
    inside(*dm).session.SysParams = "<NEW_SP>1</NEW_SP>";
    mark_external("C:\\tools\\record.sh x");
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcOk);
    // The line is two lines of the log; no extra argument: the plain procedure.
    EXPECT_TRUE(log_has("  传入参数:<NEW_SP>1</NEW_SP>\r\nREPORTINFO_EXPARM:\r\n")) << print_log();
    EXPECT_FALSE(log_has("使用扩展存储过程"));
    EXPECT_LT(dm->aq_main.field_index("扩展参数"), 0);
    started_arguments();
    fs::remove(args_file());

    inside(*dm).session.SysParams = "<NEW_SP>1</NEW_SP><REPORTINFO_EXPARM>ward'7</REPORTINFO_EXPARM>";
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcOk);
    EXPECT_TRUE(log_has("REPORTINFO_EXPARM:ward'7\r\n"));
    EXPECT_TRUE(log_has("使用扩展存储过程"));
    started_arguments();
    fs::remove(args_file());

    // The host's line breaks are shown, not written: the entry stays the
    // library's two lines.
    inside(*dm).session.SysParams = "<NEW_SP>1</NEW_SP>\r\n<REPORTINFO_EXPARM>a\nb</REPORTINFO_EXPARM>";
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcOk);
    EXPECT_TRUE(log_has("  传入参数:<NEW_SP>1</NEW_SP>\\r\\n<REPORTINFO_EXPARM>a\\nb</REPORTINFO_EXPARM>\r\n"
                        "REPORTINFO_EXPARM:a\\nb\r\n"))
        << print_log();
    started_arguments();
}

TEST_F(MergedJobs, ReportWithoutHeaderIsNotFoundInEveryMode) {
    for (int mode : {omPrint, omDesign}) {
        EXPECT_EQ(dm->PrintLabReportOrRunExternal("9999999999", mode, "HIS"), rcReportNotFound);
        EXPECT_FALSE(dm->aq_main.active());
    }
    EXPECT_TRUE(log_has("报告单号: 9999999999 标本信息未找到!"));
}

TEST_F(MergedJobs, HeaderWithoutTheUnitColumnsIsAFailureOfTheJob) {
    mark_external("C:\\tools\\record.sh x");
    exec("update lis_procedure set body = 'select 报告单号, 报告单元ID from vw_report where 报告单号 = ?1' "
         "where name = 'SP_LIS_GETREPORTINFO'");
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcFailed);
    EXPECT_FALSE(fs::exists(args_file()));
    EXPECT_EQ(print_count(), "0");
    EXPECT_TRUE(log_has("报告单号: 2612010001 打印失败,错误信息:"));
}

TEST_F(MergedJobs, ExternalJobReconnectsOrAnswersNoDatabase) {
    mark_external("C:\\tools\\record.sh x");
    dm->con_main.close();
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcOk);
    started_arguments();
    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + (dir / "missing/none.db"));
    dm->con_main.close();
    EXPECT_EQ(dm->PrintLabReportOrRunExternal("2612010001", omPrint, "HIS"), rcNoDatabase);
    EXPECT_EQ(print_log().find("传入参数:", print_log().find("数据库连接失败")), std::string::npos);
}

// ---- merged printing ----------------------------------------------------------

TEST_F(MergedJobs, MergedPdfHoldsThePagesOfEveryReportInListOrder) {
    EXPECT_EQ(merged("2612010001,2612010003", omExportPdf), rcOk);
    const std::string pdf = platform::native_path(output);
    ASSERT_TRUE(fs::exists(pdf)) << output;
    EXPECT_EQ(fs::path(pdf).filename().string(), "多页报告模板.pdf");
    const int pages = dm->ds_reportlist.record_count();
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pdf_pages(pdf), pages);
    EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' >/dev/null 2>&1").c_str()), 0);

    // The pages are pictures of the reports: one image a page, and the QR
    // code in the top right corner of each report's first page is read back
    // from the PDF, in list order.
    const std::string list = run_command("pdfimages -list '" + pdf + "'");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2 + pages) << list;
    std::string codes;
    for (int p = 1; p <= pages; ++p) {
        const std::string png = dir / ("corner" + std::to_string(p));
        const std::string page = std::to_string(p);
        ASSERT_EQ(std::system(("pdftoppm -r 300 -png -singlefile -f " + page + " -l " + page +
                               " -x 1900 -y 0 -W 580 -H 500 '" + pdf + "' '" + png + "'")
                                  .c_str()),
                  0);
        codes += run_command("zbarimg -q --raw '" + png + ".png' 2>/dev/null") + "\n";
    }
    const std::size_t first = codes.find("https://lis.qinghe-hospital.example/r/2612010001?k=7f3a9c");
    const std::size_t second = codes.find("青禾市中心医院微生物报告：2612010003");
    EXPECT_NE(first, std::string::npos) << codes;
    EXPECT_NE(second, std::string::npos) << codes;
    EXPECT_LT(first, second);

    EXPECT_TRUE(merged_log().find("  打印返回值:0\r\n") != std::string::npos) << merged_log();
    EXPECT_EQ(inside(*dm).caller.OperatorName, "王检验");
    EXPECT_TRUE(dm->rm_report.dataset_visible("DB_REPORTLIST"));
    EXPECT_FALSE(dm->rm_report.dataset_visible("db_pat"));
}

TEST_F(MergedJobs, AtMostFivePagesOfEachReportAndTheirFilesDeleted) {
    fs::create_directories(dir / "tmp");
    test::ScopedEnv tmp("TMPDIR", dir / "tmp");
    // Eight times the results: the long style needs more than five pages.
    exec("create table more as select * from lab_result where reportid = 2612010002");
    for (int i = 0; i < 7; ++i) {
        exec("update more set resultid = resultid + 1000000");
        exec("insert into lab_result select * from more");
    }
    EXPECT_EQ(merged("2612010001", omExportPdf), rcOk);
    const int first_report_pages = dm->ds_reportlist.record_count();
    ASSERT_GE(first_report_pages, 1);

    EXPECT_EQ(merged("2612010001,2612010002", omExportPdf), rcOk);
    ASSERT_EQ(dm->ds_reportlist.record_count(), first_report_pages + 5);
    int expected = 1;
    for (dm->ds_reportlist.first(); !dm->ds_reportlist.eof(); dm->ds_reportlist.next(), ++expected) {
        EXPECT_EQ(dm->ds_reportlist.field("reportid").to_int(), expected);
        EXPECT_GT(dm->ds_reportlist.field("report").as_blob().size(), 1000u);
    }
    // No page file is left anywhere: the pages went through folders of the
    // job's own, which are gone.
    EXPECT_FALSE(fs::exists(dir / "jpg"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_EQ(pdf_pages(platform::native_path(output)), first_report_pages + 5);
}

TEST_F(MergedJobs, ListElementsAreTakenAsTheyStand) {
    const struct {
        std::string ids;
        std::vector<std::string> rendered;
    } cases[] = {
        {"2612010001,2612010002", {"2612010001", "2612010002"}},
        {"2612010002,2612010001", {"2612010002", "2612010001"}},
        {"2612010001, 2612010002", {"2612010001"}},  // a blank makes it no number
        {",,2612010002,", {"2612010002"}},
        {"", {}},
        {"abc,2612010002", {"2612010002"}},
    };
    for (const auto& c : cases) {
        fs::remove(dir / "打印日志.LOG");
        EXPECT_EQ(merged(c.ids, omExportPdf), rcOk) << c.ids;
        std::string order;
        for (std::size_t at = print_log().find("报告ID:"); at != std::string::npos;
             at = print_log().find("报告ID:", at + 1))
            order += print_log().substr(at + 9, 10) + ";";
        std::string expected;
        for (const auto& r : c.rendered) expected += r + ";";
        EXPECT_EQ(order, expected) << c.ids;
        // An empty list runs the multi-page style over no pages at all.
        if (c.rendered.empty()) {
            EXPECT_EQ(dm->ds_reportlist.record_count(), 0);
        }
    }
    // A number with a fraction is looked up as it stands.
    EXPECT_EQ(merged("12.5", omExportPdf), rcOk);
    EXPECT_TRUE(log_has("报告单号: 12.5 标本信息未找到!"));
}

TEST_F(MergedJobs, PrintRecordsEachListedReportOnceForEachListing) {
    // The printer is not there: the multi-page run fails. The records are
    // written before anything renders, one per listing, and all of them are
    // taken back when the print fails.
    const std::string sequence_before =
        scalar("select now_val from SYS_SEQUENCE where SEQ_CODE = 'TB_lab_reportlog'");
    EXPECT_EQ(merged("2612010001,2612010002,2612010001,9999999999,x", omPrint), rcStyleRunError);
    EXPECT_EQ(std::stoi(scalar("select now_val from SYS_SEQUENCE where SEQ_CODE = 'TB_lab_reportlog'")),
              std::stoi(sequence_before) + 4);  // three records and the report that is not there
    EXPECT_EQ(print_count("2612010001"), "0");
    EXPECT_EQ(print_count("2612010002"), "0");
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where LOG_Content = '报告打印'"), "0");
    const std::string log = print_log();
    std::size_t taken_back = 0;
    for (std::size_t at = log.find("已撤销打印记录"); at != std::string::npos; at = log.find("已撤销打印记录", at + 1))
        ++taken_back;
    EXPECT_EQ(taken_back, 3u) << log;
    EXPECT_TRUE(log_has("已撤销打印记录,报告单号:2612010002 返回值:-100"));
    EXPECT_TRUE(log_has("操作错误:"));
    EXPECT_TRUE(merged_log().find("  打印返回值:-100\r\n") != std::string::npos);
    EXPECT_TRUE(output.empty());
}

TEST_F(MergedJobs, PreviewShowsTheMergedPagesAndRecordsNothing) {
    int shown_pages = -1;
    engine::WindowHooks hooks;
    hooks.show = [&](engine::Report& r) {
        r.prepare();
        shown_pages = r.page_count();
    };
    engine::set_window_hooks(hooks);
    EXPECT_EQ(merged("2612010001,2612010002", omPreview), rcOk);
    EXPECT_EQ(shown_pages, dm->ds_reportlist.record_count());
    EXPECT_GE(shown_pages, 2);
    EXPECT_EQ(print_count("2612010001"), "0");
    EXPECT_TRUE(output.empty());
}

TEST_F(MergedJobs, MissingMultiPageStyleOpensTheDesigner) {
    int designs = 0;
    engine::WindowHooks hooks;
    hooks.design = [&](engine::Report&) { ++designs; };
    engine::set_window_hooks(hooks);
    EXPECT_EQ(merged("2612010001", omExportPdf, 4444), rcNewStyleDesigned);
    EXPECT_EQ(designs, 1);
    EXPECT_EQ(inside(*dm).job.RptClass, "LIS");
    EXPECT_TRUE(merged_log().find("  打印返回值:4\r\n") != std::string::npos);
}

TEST_F(MergedJobs, ExportFolderThatCannotBeMade) {
    std::ofstream(dir / "file") << "x";
    inside(*dm).exports.ExportPdfPath = dir / "file/pdf";
    EXPECT_EQ(merged("2612010001", omExportPdf), rcDirectoryFailed);
    EXPECT_TRUE(merged_log().find("  打印返回值:-13\r\n") != std::string::npos);
}

TEST_F(MergedJobs, FailedReconnectAnswersNoDatabaseWithoutItsOwnLog) {
    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + (dir / "missing/none.db"));
    dm->con_main.close();
    EXPECT_EQ(merged("2612010001", omExportPdf), rcNoDatabase);
    EXPECT_TRUE(log_has("数据库连接错误,重新连接"));
    EXPECT_EQ(merged_log(), "");
    EXPECT_TRUE(output.empty());
}

// A merged template shows the QR code of the reports its job read (the last
// one's), never that of a job before it.
TEST_F(MergedJobs, MergedTemplateShowsTheQrOfItsOwnReports) {
    engine::Template t = engine::Template::make_new();
    t.pages.clear();
    const engine::TemplateObject qr = test::qr_picture("t_qr", 5, 5, 40);
    engine::Band band;
    band.kind = engine::BandKind::ReportTitle;
    band.height = 50;
    band.objects.push_back(qr);
    t.pages.emplace_back().bands.push_back(band);
    check_connection()->execute(
        "insert into Lab_RptStyle (RptStyleID, Rptclass, othertranstype, RptStyleName, RptStyleObject, "
        "rptcontentkind, RptStyleContent) values (60, 'LIS', '', '二维码', '二维码', 'RMF', ?)",
        {data::Value::blob(engine::template_to_stream(t))});
    const auto codes = [&] {
        const std::string pdf = platform::native_path(output);
        const std::string png = dir / "merged-qr";
        fs::remove(png + ".png");
        run_command("pdftoppm -r 300 -gray -f 1 -l 1 -png -singlefile '" + pdf + "' '" + png + "'");
        EXPECT_TRUE(fs::exists(png + ".png")) << output;
        return run_command("zbarimg --raw -q -Sdisable -Sqrcode.enable '" + png + ".png' 2>/dev/null");
    };

    ASSERT_EQ(merged("2612010001,2612010003", omExportPdf, 60), rcOk);
    EXPECT_EQ(codes(), dm->aq_main.field("二维码").to_text() + "\n");
    EXPECT_EQ(dm->aq_main.field("报告单号").to_text(), "2612010003");
    EXPECT_TRUE(dm->rm_report.dataset_visible("db_qr"));

    // No listed report could be read: no code, not the earlier job's.
    ASSERT_EQ(merged("9999999999", omExportPdf, 60), rcOk);
    EXPECT_EQ(codes(), "");
}

TEST_F(MergedJobs, UnwritableLogIsDroppedAndTheJobGoesOn) {
    fs::create_directories(root + "/打印日志.log");  // a folder where the log file would be
    EXPECT_EQ(merged("2612010001", omExportPdf), rcOk);
    EXPECT_TRUE(fs::exists(platform::native_path(output)));
}

}  // namespace
}  // namespace tarvex::report
