// The lab-report job and its runner on copies of the sample database, with
// small templates stored as report styles: every answer of the job and of
// the runner, group runs, exports and page images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "data/query.h"
#include "engine/report.h"
#include "engine/objects/text.h"
#include "engine/template.h"
#include "engine/template_stream.h"
#include "lab_fixture.h"
#include "../support/command.h"
#include "../support/mounts.h"
#include "../support/scoped_env.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;
using engine::BandKind;

// Builds a text object with the given name, text, left edge and width, and a fixed height of 5; y
// is never set here, so it keeps the value make_object gives it.
engine::TemplateObject text_object(const std::string& name, const std::string& text, double x = 0,
                                   double w = 60) {
    engine::TemplateObject o = engine::make_object("text");
    o.name = name;
    o.as<engine::TextObject>().text = text;
    o.x = x;
    o.w = w;
    o.h = 5;
    return o;
}

// One page per template page; the first page lists the results.
engine::Template results_template(int pages = 1) {
    // Page 0 gets a title band with the patient's name and a master-data band over db_detail
    // showing each result's name and flag; every further page is a copy of page 0 whose bands are
    // swapped for one title band, so results_template(3) adds pages reading "page 2" and "page 3".
    engine::Template t = engine::Template::make_new();
    t.document_name = "test";
    engine::Band title;
    title.kind = BandKind::ReportTitle;
    title.height = 8;
    title.objects.push_back(text_object("patient", "姓名:[db_pat.\"姓名\"]", 0, 120));
    engine::Band rows;
    rows.kind = BandKind::MasterData;
    rows.dataset = "db_detail";
    rows.height = 5;
    rows.objects.push_back(text_object("item", "[db_detail.\"名称\"]"));
    rows.objects.push_back(text_object("flag", "[db_detail.\"标志\"]", 70, 10));
    t.pages[0].bands = {title, rows};
    // p starts at 1 because page 0 already exists, and copying page 0 gives each extra page the
    // same paper settings.
    for (int p = 1; p < pages; ++p) {
        engine::TemplatePage page = t.pages[0];
        engine::Band only;
        only.kind = BandKind::ReportTitle;
        only.objects.push_back(text_object("page", "page " + std::to_string(p + 1)));
        page.bands = {only};
        t.pages.push_back(page);
    }
    return t;
}

// `pages` pages of one line each, whatever the data.
engine::Template pages_template(int pages) {
    // Dropping the last band, the db_detail rows, leaves every template page with title bands
    // only, so pages_template(n) renders exactly n pages however many results the report has; the
    // tests that expect an exact count of 2 or 7 rely on this.
    engine::Template t = results_template(pages);
    t.pages[0].bands.pop_back();
    return t;
}

// Adds to the LabDb copy a private root for Windows paths, an unset DISPLAY, empty report
// variables, a small stored template for styles 1 to 9, and export folders inside the temp folder.
class LabReport : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        root = dir / "root";
        fs::create_directories(root);
        use_private_root();
        ::unsetenv("DISPLAY");  // these runs have no screen: windows fail at once
        // The variables live in a process-wide instance, so values from an earlier test would
        // otherwise reach checks such as 操作员姓名 or 当前组号.
        engine::ReportVariables::instance().clear();
        // Every lab style of the copy gets a small template of its own.
        for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9}) store_style(id, results_template());
        // Both export folders lie under dir, so the checks can find every PDF and JPEG; the tests
        // that clear ExportPdfPath exercise the fallback through config.ini instead.
        inside(*dm).exports.ExportPdfPath = dir / "pdf";
        inside(*dm).exports.ExportPicPath = dir / "jpg";
    }
    // Cleared again so nothing this test set is left for the next test.
    void TearDown() override { engine::ReportVariables::instance().clear(); }

    // Stores the template in its stream form through store_blob under the given style id.
    void store_style(int id, const engine::Template& t, const std::string& trans_type = "") {
        store_blob(id, engine::template_to_stream(t), trans_type);
    }
    // insert or replace on RptStyleID overwrites the sample's style; the name is "style" plus the
    // id, which the job later takes as StyleObject, and taking raw bytes lets tests store content
    // that is no template.
    void store_blob(int id, const data::Blob& blob, const std::string& trans_type = "") {
        auto c = check_connection();
        c->execute("insert or replace into Lab_RptStyle (RptStyleID, Rptclass, othertranstype, RptStyleName, "
                   "RptStyleObject, rptcontentkind, RptStyleContent) values (?, 'LIS', ?, ?, ?, 'RMF', ?)",
                   {data::Value::integer(id), data::Value::text(trans_type),
                    data::Value::text("style" + std::to_string(id)),
                    data::Value::text("orvanemix custum report"), data::Value::blob(blob)});
    }
    // Sets one 'RU' option of a unit in lab_option, replacing any row with the same key.
    void option(const std::string& unit, const std::string& code, const std::string& value) {
        exec("insert or replace into lab_option values ('" + unit + "', 'RU', '" + code + "', '" + value + "')");
    }
    // Answers what PrintLabReport answers: a page count on success, otherwise one of the rc codes
    // the tests compare with.
    int run(const std::string& report, int mode, int style = 0, const std::string& source = "") {
        return dm->PrintLabReport(report, mode, style, source);
    }
    // Substring search over the whole print log, so lines from earlier runs of the same test also
    // match unless the log file is removed first.
    bool log_has(const std::string& text) { return print_log().find(text) != std::string::npos; }

    std::string root;
};

// ---- answers of the job -------------------------------------------------------

TEST_F(LabReport, PdfExportAnswersThePageCount) {
    // The operator name is set before the run so the check below shows it was copied into the
    // report variable 操作员姓名.
    inside(*dm).caller.OperatorName = "王医生";
    const int pages = run("2612010001", omExportPdf);
    EXPECT_EQ(std::get<std::string>(*engine::ReportVariables::instance().get("操作员姓名")), "王医生");
    EXPECT_EQ(dm->rm_report.document_name(), "报告单 2612010001");
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010001.pdf"));
    // With style 0 the unit's own selection picks the style, and the log line shows it chose style
    // 3 for this report.
    EXPECT_TRUE(log_has("报告ID:2612010001 样式ID:3"));
    EXPECT_TRUE(log_has("PDF文件名称:" + dir / "pdf" + "/2612010001.pdf"));
    EXPECT_EQ(inside(*dm).job.RptClass, "LIS");
    EXPECT_EQ(inside(*dm).job.StyleObject, "style3");  // the marker gives way to the style's name
    // Filters are the job's own: none is left behind.
    EXPECT_FALSE(dm->aq_med.filtered());
    EXPECT_EQ(dm->aq_med.filter(), "");
}

TEST_F(LabReport, ReportWithoutHeaderIsNotFound) {
    // A report number with no header row answers rcReportNotFound and logs the number it looked
    // for.
    EXPECT_EQ(run("999", omExportPdf), rcReportNotFound);
    EXPECT_TRUE(log_has("报告单号: 999 标本信息未找到!"));
    // A report number with a quote is a value like any other.
    EXPECT_EQ(run("1' or '1'='1", omExportPdf), rcReportNotFound);
}

TEST_F(LabReport, DesignGoesOnWithoutHeaderButNeedsResults) {
    EXPECT_EQ(run("999", omDesign), rcNoResults);
}

TEST_F(LabReport, NoResultsAfterTheFallback) {
    // This report has no results either directly or through the fallback procedure, so the job
    // stops with rcNoResults.
    EXPECT_EQ(run("2612010007", omExportPdf), rcNoResults);
}

TEST_F(LabReport, ArchivedResultsComeThroughTheFallbackProcedure) {
    // After the run aq_detail still holds the procedure call, which shows the results came through
    // the fallback and not through the view.
    EXPECT_GE(run("2612010006", omExportPdf), 1);
    EXPECT_EQ(dm->aq_detail.sql(), " SP_LIS_GETRESULTINFO  :id");
}

TEST_F(LabReport, NoStyleForTheUnit) {
    // Removing the unit's RPTSTYLE options leaves report 2612010002 with no style to select.
    exec("delete from lab_option where objectid = '2' and optioncode like 'RPTSTYLE%'");
    EXPECT_EQ(run("2612010002", omExportPdf), rcNoStyle);
    EXPECT_TRUE(log_has("当前标本未找到对应的报告单样式!,请设置打印样式后重试!"));
    // An override needs no selection.
    EXPECT_GE(run("2612010002", omExportPdf, 1), 1);
}

TEST_F(LabReport, FailedRecordStopsBeforeAnyPage) {
    // Without SYS_SEQUENCE recording the print fails; rm_report is cleared first so a page count
    // of 0 shows no page was rendered, and Print_Count stays 0.
    exec("drop table SYS_SEQUENCE");
    dm->rm_report.clear();
    EXPECT_EQ(run("2612010002", omPrint, 0, "AUTOPRINT"), rcRecordPrintFailed);
    EXPECT_EQ(dm->rm_report.page_count(), 0);
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010002"), "0");
}

TEST_F(LabReport, FailedSensitivityQueryIsAFailureOfTheJob) {
    // With the sensitivity view gone the query for report 2612010003 fails, and the job answers
    // rcFailed with the report number in the log.
    exec("drop view vw_medresult");
    EXPECT_EQ(run("2612010003", omExportPdf), rcFailed);
    EXPECT_TRUE(log_has("报告单号: 2612010003"));
}

TEST_F(LabReport, LostConnectionIsReopenedOrTheJobAnswersNoDatabase) {
    // The closed connection is reopened from its stored connection string, and the log records the
    // reconnect.
    dm->con_main.close();
    EXPECT_GE(run("2612010002", omExportPdf), 1);  // the last connection string again
    EXPECT_TRUE(log_has("数据库连接错误,重新连接"));

    // Pointing the connection at a file in a missing folder makes the reopen fail, which answers
    // rcNoDatabase.
    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + (dir / "missing/none.db"));
    dm->con_main.close();
    EXPECT_EQ(run("2612010002", omExportPdf), rcNoDatabase);
}

TEST_F(LabReport, RecordedPrintOnlyForPrintWithASource) {
    // A preview records nothing whatever the source; the preview itself
    // needs a display, which this test has not.
    run("2612010002", omPreview, 0, "lis系统操作");
    // Print_Count is still 0 after a preview and after a print without record, although both
    // passed a source.
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010002"), "0");
    run("2612010002", omPrintNoRecord, 0, "lis系统操作");
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010002"), "0");
}

TEST_F(LabReport, GroupRunsAddTheirAnswersAndNameTheRuns) {
    // Unit 4 prints by group (groups 1, 2, 3) through the style procedure.
    const int pages = run("2612010005", omExportPdf);
    // Each of the three groups prints at least one page, so the sum is at least 3, and each group
    // writes its own file named with its group number in brackets.
    EXPECT_GE(pages, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(fs::exists(dir / ("pdf/2612010005(" + std::to_string(k) + ").pdf")));
    // After the group runs the variables hold the last group number and the group count, both 3.
    EXPECT_EQ(std::get<std::int64_t>(*engine::ReportVariables::instance().get("当前组号")), 3);
    EXPECT_EQ(std::get<std::int64_t>(*engine::ReportVariables::instance().get("总组数")), 3);
    // The group filter set on aq_detail for each run is removed once the runs end.
    EXPECT_FALSE(dm->aq_detail.filtered());
    EXPECT_EQ(dm->aq_detail.filter(), "");

}

// A run that fails makes the job fail with that run's code, never with a sum
// that reads as pages or as another code; the other groups still run.
TEST_F(LabReport, GroupRunsAnswerTheFirstFailure) {
    // Each case lists statements that break some groups, the code the job must answer and the
    // groups whose PDF must still exist.
    const struct {
        const char* name;
        std::vector<std::string> statements;
        int expected;
        std::vector<int> files;  // groups whose PDF is written
    } cases[] = {
        {"the middle group's style does not exist",
         {"update Lab_RptUnit_Item set RptStyleID = 77 where RptUnitID = 4 and GroupSeq = 2"},
         rcStyleNotFound, {1, 3}},
        {"groups 2 and 3 without their style", {"delete from Lab_RptStyle where RptStyleID = 7"}, rcStyleNotFound,
         {1}},
        {"the first group fails otherwise, the later ones for their style",
         {"update Lab_RptStyle set RptStyleContent = x'78797a' where RptStyleID = 8",
          "update Lab_RptUnit_Item set RptStyleID = 77 where RptUnitID = 4 and GroupSeq = 3"},
         rcReportError, {2}},
    };
    // A copy of the untouched database lets each case start over; con_main is closed before the
    // file is overwritten and reopened after.
    const std::string pristine = dir / "pristine.db";
    fs::copy_file(db_path, pristine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm->con_main.close();
        fs::copy_file(pristine, db_path, fs::copy_options::overwrite_existing);
        dm->con_main.open();
        for (const std::string& statement : c.statements) exec(statement);
        // Emptying the export folder makes the existence checks see only the files of this case.
        fs::remove_all(dir / "pdf");
        EXPECT_EQ(run("2612010005", omExportPdf), c.expected);
        for (int k = 1; k <= 3; ++k) {
            const bool written = std::find(c.files.begin(), c.files.end(), k) != c.files.end();
            EXPECT_EQ(fs::exists(dir / ("pdf/2612010005(" + std::to_string(k) + ").pdf")), written) << k;
        }
    }
}

TEST_F(LabReport, GroupNumbersNameTheRunsWhenAskedFor) {
    // With SUBREPORTNOUSEGROU set, group numbers name the files, and group 1 renumbered 0 gets the
    // bare report number.
    exec("update secoption set optionvalue = '1' where optioncode = 'SUBREPORTNOUSEGROU'");
    exec("update Lab_RptUnit_Item set GroupSeq = 0 where RptUnitID = 4 and GroupSeq = 1");
    EXPECT_GE(run("2612010005", omExportPdf), 3);
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010005.pdf"));  // group 0: the bare number
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010005(2).pdf"));
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010005(3).pdf"));
}

TEST_F(LabReport, GroupSplitWithoutGroupRowsIsOneRun) {
    // Splitting by group is switched on for unit 2 while its group rows are deleted, so the job
    // falls back to one run named with the bare number.
    option("2", "rptdivbygroup", "1");
    exec("delete from Lab_RptUnit_Item where RptUnitID = 2");
    EXPECT_GE(run("2612010002", omExportPdf), 1);
    EXPECT_TRUE(fs::exists(dir / "pdf/2612010002.pdf"));
}

// ---- answers of the runner ----------------------------------------------------

TEST_F(LabReport, MissingStyleAnswersStyleNotFound) {
    // Style 555 is not stored: the job answers rcStyleNotFound, logs the requested id, and keeps
    // 555 as the job's StyleId.
    EXPECT_EQ(run("2612010002", omExportPdf, 555), rcStyleNotFound);
    EXPECT_TRUE(log_has("报告单格式:555"));
    EXPECT_TRUE(log_has("未找到打印格式,编号:555"));
    EXPECT_EQ(inside(*dm).job.StyleId, 555);
}

TEST_F(LabReport, UnreadableTemplateIsAReportError) {
    // Three bytes that are no template make loading fail, which answers rcReportError with the
    // error line in the log.
    store_blob(1, data::Blob{'x', 'y', 'z'});
    EXPECT_EQ(run("2612010002", omExportPdf, 1), rcReportError);
    EXPECT_TRUE(log_has("2612010002报告单操作失败,错误信息:"));
}

TEST_F(LabReport, PdfFolderThatCannotBeMade) {
    // A plain file named blocker makes creating a folder beneath it fail, so the job answers
    // rcDirectoryFailed before rendering.
    test::write_file(dir / "blocker", "a file");
    inside(*dm).exports.ExportPdfPath = dir / "blocker/pdf";
    EXPECT_EQ(run("2612010002", omExportPdf), rcDirectoryFailed);
    EXPECT_TRUE(log_has("创建目录:" + dir / "blocker/pdf" + " 失败,可能分区不存在或不可写!"));
}

TEST_F(LabReport, ExistingPdfFolderThatCannotBeWritten) {
    // When the folder cannot be locked in this environment the test is skipped rather than failed.
    test::LockedFolder locked(dir / "pdf", {});
    if (!locked.why_not().empty()) GTEST_SKIP() << locked.why_not();
    EXPECT_EQ(run("2612010002", omExportPdf), rcDirectoryFailed);
    EXPECT_TRUE(log_has("创建目录:" + dir / "pdf" + " 失败,可能分区不存在或不可写!"));
    // JPEG pages find out when they are written: a report error.
    inside(*dm).exports.ExportPicPath = dir / "pdf";
    EXPECT_EQ(run("2612010002", omExportJpeg), rcReportError);
    EXPECT_TRUE(log_has("2612010002报告单操作失败,错误信息:"));
}

TEST_F(LabReport, FullDiskLeavesNoExportFileBehind) {
    // A file system of 256 KiB; the test is skipped where one cannot be mounted.
    test::SmallFileSystem disk(dir / "disk", 256 * 1024);
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not();
    store_style(1, pages_template(2));
    inside(*dm).exports.ExportPdfPath = disk.folder();
    inside(*dm).exports.ExportPicPath = disk.folder();
    const struct Case {
        int mode;
        std::vector<std::string> files;
    } cases[] = {
        {omExportPdf, {"2612010002.pdf"}},
        {omExportJpeg, {"26120100020001.jpg", "26120100020002.jpg"}},
    };
    // Filling the disk makes every export run out of room partway through writing.
    ASSERT_GT(disk.fill("filler"), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both modes answer rcReportError, and afterwards the folder holds only the filler file.
        EXPECT_EQ(run("2612010002", c.mode, 1), rcReportError);
        // No empty or cut-off file that a reader would take for the report,
        // and no temporary file.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(disk.folder())) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"filler"});
    }
    EXPECT_TRUE(log_has("2612010002报告单操作失败,错误信息:"));
    EXPECT_TRUE(log_has("No space left on device"));

    // With room again the same exports are complete.
    fs::remove(disk.folder() + "/filler");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // With the filler removed the two-page template exports both pages, and pdfinfo confirms
        // the PDF has 2 pages.
        EXPECT_EQ(run("2612010002", c.mode, 1), 2);
        for (const std::string& f : c.files) EXPECT_TRUE(fs::exists(disk.folder() + "/" + f)) << f;
    }
    EXPECT_NE(test::run_command("pdfinfo '" + disk.folder() + "/2612010002.pdf'").find("Pages:           2"),
              std::string::npos);
}

TEST_F(LabReport, EmptyConfiguredExportFolderIsAReportError) {
    // With no export folder set and an empty exportjpgpath entry in config.ini, the job has no
    // folder to export to and answers rcReportError.
    inside(*dm).exports.ExportPdfPath.clear();
    test::write_file(dir / "config.ini", "[lispic]\r\nexportjpgpath=\r\n");
    EXPECT_EQ(run("2612010002", omExportPdf), rcReportError);
}

TEST_F(LabReport, DefaultPdfFolderIsWrittenToConfigIni) {
    // Without a configured folder the job exports to exportjpgpath under the host folder and
    // writes that entry into config.ini.
    inside(*dm).exports.ExportPdfPath.clear();
    EXPECT_GE(run("2612010002", omExportPdf), 1);
    EXPECT_TRUE(fs::exists(dir / "exportjpgpath/2612010002.pdf"));
    EXPECT_NE(test::read_file(dir / "config.ini").find("exportjpgpath="), std::string::npos);
}

TEST_F(LabReport, ExportFilesStayInTheirFolder) {
    // Path separators in the name are replaced, so "../../x/y" becomes ".._.._x_y.pdf" inside the
    // PDF folder and nothing is written above it.
    EXPECT_GE(run("2612010002", omExportPdf), 1);  // to have the report's rows loaded
    EXPECT_GE(dm->RunLabReport(2, omExportPdf, false, "../../x/y"), 1);
    EXPECT_TRUE(fs::exists(dir / "pdf/.._.._x_y.pdf"));
    EXPECT_FALSE(fs::exists(fs::path(dir.path()).parent_path() / "x/y.pdf"));
}

TEST_F(LabReport, ModesTheRunnerDoesNotServe) {
    // HTML export, autoprint and the plain value 3 all answer rcUnknownMode.
    for (int mode : {int{omExportHtml}, int{omAutoPrint}, 3}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(run("2612010002", mode), rcUnknownMode);
    }
}

TEST_F(LabReport, JpegPagesNamedAfterTheReport) {
    // Each JPEG is named with the report number followed by a four-digit page number, so page 1 of
    // 2612010002 becomes 26120100020001.jpg.
    store_style(1, pages_template(2));
    inside(*dm).exports.ExportPicPath = dir / "jpg";
    EXPECT_EQ(run("2612010002", omExportJpeg, 1), 2);
    EXPECT_TRUE(fs::exists(dir / "jpg/26120100020001.jpg"));
    EXPECT_TRUE(fs::exists(dir / "jpg/26120100020002.jpg"));
}

// Page images pass through a folder of the job's own in the temporary
// folder: the export folder, where the host keeps JPEG exports under the
// same names, is not touched, and nothing is left behind.
TEST_F(LabReport, PageImagesTakeTheFirstFivePages) {
    // TMPDIR points into dir so the job's temporary folder can be found in the log and shown empty
    // after the run.
    fs::create_directories(dir / "tmp");
    test::ScopedEnv tmp("TMPDIR", dir / "tmp");
    store_style(1, pages_template(7));
    // One row is posted before the run; afterwards the list has six rows and its second row
    // carries reportid 2 and an image blob of over 100 bytes, while the run still answers all 7
    // pages.
    dm->ds_reportlist.create();
    dm->ds_reportlist.append();
    dm->ds_reportlist.set_value("reportid", data::Value::integer(1));
    dm->ds_reportlist.post();
    EXPECT_EQ(run("2612010002", omPageImages, 1), 7);
    EXPECT_EQ(dm->ds_reportlist.record_count(), 6);
    dm->ds_reportlist.first();
    dm->ds_reportlist.next();
    EXPECT_EQ(dm->ds_reportlist.field("reportid").to_int(), 2);
    EXPECT_GT(dm->ds_reportlist.field("report").as_blob().size(), 100u);
    // The log names the job's own folder, whose name starts with tarvex-pages- inside TMPDIR.
    EXPECT_TRUE(log_has(dir / "tmp/tarvex-pages-")) << print_log();
    EXPECT_FALSE(fs::exists(dir / "jpg"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

TEST_F(LabReport, PageImagesThatFailLeaveNothingBehind) {
    fs::create_directories(dir / "tmp");
    test::ScopedEnv tmp("TMPDIR", dir / "tmp");
    // Pages written, then the list to take them is not open.
    dm->ds_reportlist.close();
    EXPECT_EQ(run("2612010002", omPageImages), rcReportError);
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_FALSE(fs::exists(dir / "jpg"));

    // No folder of its own can be made: a report error with its line.
    dm->ds_reportlist.create();
    test::LockedFolder locked(dir / "tmp", {});
    if (!locked.why_not().empty()) GTEST_SKIP() << locked.why_not();
    // The log is removed so the error line checked below comes from this run alone.
    fs::remove(dir / "打印日志.LOG");
    EXPECT_EQ(run("2612010002", omPageImages), rcReportError);
    EXPECT_TRUE(log_has("2612010002报告单操作失败,错误信息:")) << print_log();
    EXPECT_EQ(dm->ds_reportlist.record_count(), 0);
}

TEST_F(LabReport, PageImageScaleThatIsNoNumber) {
    // A scale that is no number is read as 0, which the engine refuses.
    exec("update secoption set optionvalue = 'x' where optioncode = 'RPTPICScaleX'");
    dm->ds_reportlist.create();
    EXPECT_EQ(run("2612010002", omPageImages), rcReportError);  // scale 0: the engine refuses
    exec("update secoption set optionvalue = '1.5' where optioncode = 'RPTPICScaleX'");
    EXPECT_EQ(run("2612010002", omPageImages), rcReportError);  // a fraction fails the conversion
}

TEST_F(LabReport, PreviewWithoutADisplayIsAReportError) {
    EXPECT_EQ(run("2612010002", omPreview), rcReportError);
}

TEST_F(LabReport, PageSettingsReachTheExportedPages) {
    // The sizes 10.0 and 15.0 come back in the rendered template as a paper width of 100 and a
    // height of 150.
    dm->SetPageSettings(256, 1, 10.0, 15.0, 5, 5, 0, 0, "");
    EXPECT_GE(run("2612010002", omExportPdf), 1);
    EXPECT_EQ(dm->rm_report.templ().pages[0].paper_width, 100.0);
    EXPECT_EQ(dm->rm_report.templ().pages[0].paper_height, 150.0);
    // With Shift, Ctrl and Alt held the template keeps its own paper.
    ::setenv("TARVEX_KEYS", "shift,ctrl,alt", 1);
    EXPECT_GE(run("2612010002", omExportPdf), 1);
    EXPECT_EQ(dm->rm_report.templ().pages[0].paper_width, 210.0);
}

// Without page settings of a host the style's own paper and margins print.
TEST_F(LabReport, WithoutPageSettingsTheStylesOwnPagePrints) {
    // Paper code 13 at 182 x 257 turned to landscape with margins 21 and 22, stored for styles 1
    // to 3 so the style selected for the unit uses it.
    engine::Template t = results_template();
    t.pages[0].paper_code = 13;
    t.pages[0].paper_width = 182;
    t.pages[0].paper_height = 257;
    t.pages[0].orientation = engine::Orientation::Landscape;
    t.pages[0].margin_left = 21;
    t.pages[0].margin_top = 22;
    for (int id : {1, 2, 3}) store_style(id, t);
    ASSERT_GE(run("2612010002", omExportPdf), 1);
    const engine::TemplatePage& page = dm->rm_report.templ().pages[0];
    EXPECT_EQ(page.paper_code, 13);
    EXPECT_EQ(page.orientation, engine::Orientation::Landscape);
    EXPECT_DOUBLE_EQ(page.margin_left, 21);
    EXPECT_DOUBLE_EQ(page.margin_top, 22);
    // B5 turned: 257 x 182 mm.
    const std::string info = test::run_command("pdfinfo '" + dir / "pdf/2612010002.pdf" + "'");
    // 257 mm x 72 / 25.4 = 728.504 pt and 182 mm gives 515.906 pt, the landscape page size in the
    // PDF.
    EXPECT_NE(info.find("728.504 x 515.906 pts"), std::string::npos) << info;
}

// The fields the job's datasets declare, the last of each list included,
// are there for a template to print.
TEST_F(LabReport, TemplatesPrintTheDeclaredFields) {
    // Uses the last declared fields of three datasets, 图片20描述 of db_piclist and 细菌结果5 of db_med,
    // so a missing declaration would show up as a failed render or missing text.
    engine::Template t = engine::Template::make_new();
    engine::Band title;
    title.kind = BandKind::ReportTitle;
    title.height = 6;
    title.objects.push_back(text_object("pic", "图片20描述=[db_piclist.\"图片20描述\"]=", 0, 150));
    engine::Band results;
    results.kind = BandKind::MasterData;
    results.dataset = "db_detail";
    results.height = 6;
    results.objects.push_back(text_object("item", "[db_detail.\"名称\"]@[db_detail.\"仪器\"]", 0, 150));
    engine::Band sensitivities;
    sensitivities.kind = BandKind::DetailData;
    sensitivities.dataset = "db_med";
    sensitivities.height = 6;
    sensitivities.objects.push_back(
        text_object("drug", "[db_med.\"药敏名称\"]/[db_med.\"细菌结果1\"]/[db_med.\"细菌结果5\"]/", 0, 150));
    t.pages[0].bands = {title, results, sensitivities};
    // Every style gets this template because the style is chosen by the report's unit.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9}) store_style(id, t);
    ASSERT_GE(run("2612010003", omExportPdf), 1) << print_log();
    const std::string text = test::run_command("pdftotext -layout '" + dir / "pdf/2612010003.pdf" + "' -");
    // Empty fields print as nothing, so "==" and the trailing "//" show the fields resolved to
    // empty text.
    EXPECT_NE(text.find("图片20描述=="), std::string::npos) << text;
    EXPECT_NE(text.find("大肠埃希菌@MALDI-TOF 质谱仪"), std::string::npos) << text;
    EXPECT_NE(text.find("氨苄西林/ESBL: 阳性//"), std::string::npos) << text;
}

TEST_F(LabReport, TransferTypesFillVariablesOrShowEverySensitivity) {
    // Transfer type "40" on style 5, the style used for report 2612010003; afterwards aq_med is
    // not left filtered.
    store_style(5, results_template(), "40");
    EXPECT_GE(run("2612010003", omExportPdf), 1);
    EXPECT_FALSE(dm->aq_med.filtered());

    // With transfer type "10" on style 1, the run sets the variable 序号_60 to the integer 60.
    store_style(1, results_template(), "10");
    engine::ReportVariables::instance().clear();
    EXPECT_GE(run("2612010002", omExportPdf, 1), 1);
    const auto seq = engine::ReportVariables::instance().get("序号_60");
    ASSERT_TRUE(seq.has_value());
    EXPECT_EQ(std::get<std::int64_t>(*seq), 60);
}

TEST_F(LabReport, DesignerEntryNeedsADatabase) {
    // With the database unreachable a numeric style id answers rcNoDatabase, while "abc" still
    // answers rcReportError.
    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + (dir / "missing/none.db"));
    dm->con_main.close();
    EXPECT_EQ(dm->DesignLabReportStyle("1"), rcNoDatabase);
    EXPECT_EQ(dm->DesignLabReportStyle("abc"), rcReportError);
}

TEST_F(LabReport, DesignerEntryNamesAStyleIdThatIsNoWholeNumber) {
    // Rejected ids include the empty text, trailing letters, a fraction, a value past any 64-bit
    // integer, 2147483648 just past the largest int, and a doubled sign; the log names each id as
    // given and carries no "stoll" text from the conversion.
    for (const std::string id : {"abc", "", "12x", "1.5", "99999999999999999999", "2147483648", "+-3"}) {
        std::filesystem::remove(dir / "打印日志.LOG");
        EXPECT_EQ(dm->DesignLabReportStyle(id), rcReportError) << id;
        const std::string log = print_log();
        EXPECT_NE(log.find("报告单操作失败,错误信息:样式编号不是整数:" + id + "\r\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("stoll"), std::string::npos) << log;
    }
}

TEST_F(LabReport, DesignerEntryOnAMissingStyle) {
    // An unknown style answers rcStyleNotFound but still records its id and the LIS class and
    // names the document as a new style.
    EXPECT_EQ(dm->DesignLabReportStyle("777"), rcStyleNotFound);
    EXPECT_EQ(inside(*dm).job.StyleId, 777);
    EXPECT_EQ(inside(*dm).job.RptClass, "LIS");
    EXPECT_EQ(dm->rm_report.document_name(), "新建报告单格式");
}

}  // namespace
}  // namespace tarvex::report
