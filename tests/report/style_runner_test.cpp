// The style runner of the other jobs, and the designer's save and about
// handlers. The designer window is driven as its user would: a window hook
// stands where the designer opens and presses its save commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "engine/image_cache.h"
#include "engine/report.h"
#include "engine/objects/text.h"
#include "engine/template.h"
#include "engine/template_stream.h"
#include "lab_fixture.h"
#include "../support/mounts.h"
#include "../support/scoped_env.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

// Every page gets one report-title band holding an 80 by 6 text object reading "<text> <page
// number>", so the page count of the output equals pages.
engine::Template pages_template(int pages, const std::string& text = "form") {
    engine::Template t = engine::Template::make_new();
    // make_new starts with pages of its own, so they are cleared first to make the count exactly
    // pages.
    t.pages.clear();
    for (int p = 0; p < pages; ++p) {
        engine::TemplatePage page;
        engine::Band band;
        band.kind = engine::BandKind::ReportTitle;
        engine::TemplateObject o = engine::make_object("text");
        o.name = "t";
        o.as<engine::TextObject>().text = text + " " + std::to_string(p + 1);
        o.w = 80;
        o.h = 6;
        band.objects.push_back(o);
        page.bands.push_back(band);
        t.pages.push_back(page);
    }
    return t;
}

class StyleRunner : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        use_private_root();
        // Message boxes are collected rather than shown, so tests can compare their texts.
        common::set_message_box_handler([this](const std::string& text) { messages.push_back(text); });
        // InputQuery hands out answers in order and records each call as "caption|prompt|initial".
        // Once the answers run out it returns nullopt, which the save handler takes as a cancelled
        // prompt.
        dm->InputQuery = [this](const std::string& caption, const std::string& prompt,
                                const std::string& initial) -> std::optional<std::string> {
            prompts.push_back(caption + "|" + prompt + "|" + initial);
            if (answers.empty()) return std::nullopt;
            std::optional<std::string> a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }
    void TearDown() override {
        // Window hooks and the message box handler are process-wide, so each test resets them for
        // the next one.
        engine::set_window_hooks({});
        common::set_message_box_handler({});
    }

    void store_style(int id, const engine::Template& t, const std::string& cls = "BLD",
                     const std::string& object = "发血单") {
        // insert or replace lets a test overwrite a style under the same id. The name is always
        // "style<id>", the content kind RMF, and lastmodifydt is fixed so a later save can be seen
        // to change it.
        auto c = check_connection();
        c->execute("insert or replace into Lab_RptStyle (RptStyleID, Rptclass, othertranstype, RptStyleName, "
                   "RptStyleObject, rptcontentkind, lastmodifydt, RptStyleContent) values (?, ?, '', ?, ?, 'RMF', "
                   "'2020-01-01 00:00:00', ?)",
                   {data::Value::integer(id), data::Value::text(cls), data::Value::text("style" + std::to_string(id)),
                    data::Value::text(object), data::Value::blob(engine::template_to_stream(t))});
    }
    // The designer: each call of the hook runs the user's save commands.
    void designer_saves(std::vector<bool> save_as_commands) {
        engine::WindowHooks hooks;
        // Each opening of the designer counts one design and runs the given saves in order. Every
        // save must report success, including one whose prompt was cancelled.
        hooks.design = [this, save_as_commands](engine::Report& report) {
            ++designs;
            for (bool save_as : save_as_commands) {
                bool saved = true;
                report.on_designer_save(save_as, saved);
                EXPECT_TRUE(saved);
            }
        };
        engine::set_window_hooks(hooks);
    }
    std::string row(int id) {
        // This joins class, name, object and kind with bars, for example "BLD|style1005|发血单|RMF".
        return scalar("select Rptclass || '|' || RptStyleName || '|' || RptStyleObject || '|' || rptcontentkind "
                      "from Lab_RptStyle where RptStyleID = " + std::to_string(id));
    }
    // Opens the designer on a loaded style as f_designrpt does.
    int design(int id) {
        std::string files;
        return dm->OpenStyleDesigner(id, files);
    }

    std::vector<std::string> messages, prompts;
    std::vector<std::string> answers;
    int designs = 0;
};

TEST_F(StyleRunner, JpegPagesNameEveryFileInTheList) {
    store_style(20, pages_template(3));
    std::string files;
    // JPEG export writes one file per page into HostDir. Each name is the style object plus a
    // four-digit page number, and the list ends every entry with ";".
    EXPECT_EQ(dm->RunStyleReport(20, omExportJpeg, "BLD", "发血单", files), rcOk);
    const std::string h = inside(*dm).session.HostDir;
    EXPECT_EQ(files, h + "发血单0001.jpg;" + h + "发血单0002.jpg;" + h + "发血单0003.jpg;");
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(fs::exists(h + "发血单000" + std::to_string(p) + ".jpg"));
    // The run records the class and object it was given in the job.
    EXPECT_EQ(inside(*dm).job.RptClass, "BLD");
    EXPECT_EQ(inside(*dm).job.StyleObject, "发血单");
}

// A module that no job has changed yet: its JPEG pages are at twice the
// engine's own size, it prints without asking for a printer, and its
// designer offers every report dataset.
TEST_F(StyleRunner, AFreshModuleExportsJpegPagesAtTwiceTheEnginesSize) {
    const engine::Template t = pages_template(1);
    store_style(20, t);
    std::string files;
    ASSERT_EQ(dm->RunStyleReport(20, omExportJpeg, "BLD", "发血单", files), rcOk);
    // This reads a written JPEG back and measures it through the engine.
    const auto size_of = [](const std::string& file) {
        const std::string bytes = test::read_file(file);
        return engine::image_size(engine::ImageData{{bytes.begin(), bytes.end()}, file});
    };
    engine::Report plain;
    plain.load_from_blob(engine::template_to_stream(t));
    plain.prepare();
    // The reference export runs at scale 1.0. The engine adds the page number to the stem, so
    // plain.jpg is written as plain0001.jpg.
    plain.set_export_scale(1.0);
    plain.export_to(engine::ExportFilter::Jpeg, dir / "plain.jpg");
    const engine::ImageSize once = size_of(dir / "plain0001.jpg");
    const engine::ImageSize twice = size_of(inside(*dm).session.HostDir + "发血单0001.jpg");
    ASSERT_GT(once.width, 0);
    // One pixel of rounding is allowed on each side.
    EXPECT_NEAR(twice.width, 2 * once.width, 1);
    EXPECT_NEAR(twice.height, 2 * once.height, 1);
}

TEST_F(StyleRunner, AFreshModulePrintsWithoutAskingForAPrinter) {
    store_style(20, pages_template(1));
    int asked = 0;
    engine::WindowHooks hooks;
    // The dialog hook counts its calls and declines. asked staying 0 shows that the print never
    // opened it.
    hooks.print_dialog = [&](engine::Report&) { return ++asked, false; };
    engine::set_window_hooks(hooks);
    // CUPS_SERVER points at a socket that does not exist, so the print fails and the run returns
    // rcStyleRunError.
    const test::ScopedEnv no_server("CUPS_SERVER", dir / "no-cups.sock");
    std::string files;
    // Without a print server the print itself fails; no dialog came first.
    EXPECT_EQ(dm->RunStyleReport(20, omPrint, "BLD", "x", files), rcStyleRunError);
    EXPECT_EQ(asked, 0);
}

TEST_F(StyleRunner, AFreshModulesDesignerOffersEveryReportDataset) {
    store_style(20, pages_template(1));
    std::vector<std::string> hidden;
    engine::WindowHooks hooks;
    hooks.design = [&](engine::Report& report) {
        ++designs;
        // Any report dataset the designer hides is recorded, so an empty list means every one is
        // offered.
        for (const std::string& name : Tdmd_main::ReportDataSetNames())
            if (!report.dataset_visible(name)) hidden.push_back(name);
    };
    engine::set_window_hooks(hooks);
    EXPECT_EQ(design(20), rcOk);
    EXPECT_EQ(designs, 1);
    EXPECT_EQ(hidden, std::vector<std::string>{});
}

TEST_F(StyleRunner, HtmlPagesNameThePageFilesOnly) {
    store_style(20, pages_template(3));
    std::string files;
    EXPECT_EQ(dm->RunStyleReport(20, omExportHtml, "BLD", "T", files), rcOk);
    const std::string h = inside(*dm).session.HostDir;
    // The first page is named "<object>.html" and later pages "<object>NNNN.htm", so three pages
    // give T.html, T0002.htm and T0003.htm.
    EXPECT_EQ(files, h + "T.html;" + h + "T0002.htm;" + h + "T0003.htm;");
    EXPECT_TRUE(fs::exists(h + "T0003.htm"));

    store_style(21, pages_template(1));
    EXPECT_EQ(dm->RunStyleReport(21, omExportHtml, "BLDMATCH", "one", files), rcOk);
    // A single page lists only the .html file, and the class passed has no effect on the names.
    EXPECT_EQ(files, h + "one.html;");
}

TEST_F(StyleRunner, PdfIntoTheDefaultFolderWrittenToConfigIni) {
    store_style(20, pages_template(2));
    std::string files;
    EXPECT_EQ(dm->RunStyleReport(20, omExportPdf, "BLD", "单", files), rcOk);
    // With no folder configured, the PDF goes into exportpdfpath under HostDir. The list holds
    // that one path with no ";", and the folder is written to config.ini and logged.
    EXPECT_EQ(files, inside(*dm).session.HostDir + "exportpdfpath/单.pdf");
    EXPECT_TRUE(fs::exists(dir / "exportpdfpath/单.pdf"));
    EXPECT_NE(test::read_file(dir / "config.ini").find("exportpdfpath="), std::string::npos);
    EXPECT_NE(print_log().find("PDF文件名称:" + inside(*dm).session.HostDir + "exportpdfpath/单.pdf"), std::string::npos);

    // A regular file named blocker makes the folder blocker/pdf impossible to create, so the run
    // returns rcDirectoryFailed and empties files.
    test::write_file(dir / "blocker", "a file");
    inside(*dm).exports.ExportPdfPath = dir / "blocker/pdf";
    EXPECT_EQ(dm->RunStyleReport(20, omExportPdf, "BLD", "单", files), rcDirectoryFailed);
    EXPECT_EQ(files, "");
}

TEST_F(StyleRunner, FileListsAndLogLinesCarryTheNativePathsWritten) {
    // A host folder in Windows form, as a LOGPATH from a Windows host gives.
    const std::string lis = dir / "root/lis";
    fs::create_directories(lis);
    inside(*dm).session.HostDir = "C:\\lis\\";
    store_style(20, pages_template(2));
    std::string files;
    ASSERT_EQ(dm->RunStyleReport(20, omExportJpeg, "BLD", "发血单", files), rcOk);
    // Listed paths come back in native form under lis with "/" separators, not in the Windows form
    // set as HostDir.
    EXPECT_EQ(files, lis + "/发血单0001.jpg;" + lis + "/发血单0002.jpg;");
    ASSERT_EQ(dm->RunStyleReport(20, omExportHtml, "BLD", "T", files), rcOk);
    EXPECT_EQ(files, lis + "/T.html;" + lis + "/T0002.htm;");
    inside(*dm).exports.ExportPdfPath = "C:\\lis\\pdf";
    ASSERT_EQ(dm->RunStyleReport(20, omExportPdf, "BLD", "单", files), rcOk);
    EXPECT_EQ(files, lis + "/pdf/单.pdf");
    for (const std::string file : {"发血单0002.jpg", "T0002.htm", "pdf/单.pdf"}) EXPECT_TRUE(fs::exists(lis + "/" + file));
    // The log is converted with to_utf8 before searching, and no line may keep a backslash.
    const std::string log = platform::to_utf8(test::read_file(lis + "/打印日志.LOG"));
    EXPECT_NE(log.find("PDF文件名称:" + lis + "/pdf/单.pdf\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find('\\'), std::string::npos) << log;
}

TEST_F(StyleRunner, ExistingPdfFolderThatCannotBeWritten) {
    store_style(20, pages_template(1));
    inside(*dm).exports.ExportPdfPath = dir / "pdf";
    test::LockedFolder locked(dir / "pdf", {});
    // When the folder cannot be locked here, why_not says why and the test is skipped.
    if (!locked.why_not().empty()) GTEST_SKIP() << locked.why_not();
    // files starts non-empty so the test shows that the failure clears it.
    std::string files = "before";
    EXPECT_EQ(dm->RunStyleReport(20, omExportPdf, "BLD", "单", files), rcDirectoryFailed);
    EXPECT_EQ(files, "");
    EXPECT_NE(print_log().find("创建目录:" + dir / "pdf" + " 失败,可能分区不存在或不可写!"), std::string::npos);
}

// What a report's objects note while the pages are made (a value that is
// no number) reaches the print log of the job.
TEST_F(StyleRunner, NotesOfTheReportsObjectsGoToThePrintLog) {
    // The module installs the note handler itself. Calling it directly sends the same text that an
    // object would note while pages are made.
    ASSERT_TRUE(dm->rm_report.on_note);
    dm->rm_report.on_note("object amount_1: \"abc\" is no number");
    EXPECT_NE(print_log().find("object amount_1: \"abc\" is no number"), std::string::npos) << print_log();
}

TEST_F(StyleRunner, ModesWithoutOutput) {
    store_style(20, pages_template(1));
    std::string files = "old";
    // Both modes succeed but list no files, and the old content of files is cleared.
    EXPECT_EQ(dm->RunStyleReport(20, omPrintAlt, "BLD", "x", files), rcOk);
    EXPECT_EQ(dm->RunStyleReport(20, omPageImages, "BLD", "x", files), rcOk);
    EXPECT_EQ(files, "");
}

TEST_F(StyleRunner, UnreadableTemplateIsARunError) {
    // Style 31 of the sample data gets an empty content blob, so loading fails, "操作错误:" is logged
    // and the run returns rcStyleRunError.
    exec("update Lab_RptStyle set RptStyleContent = X'' where RptStyleID = 31");
    std::string files;
    EXPECT_EQ(dm->RunStyleReport(31, omExportPdf, "CUSTOMREQRPT", "x", files), rcStyleRunError);  // empty blob
    EXPECT_NE(print_log().find("操作错误:"), std::string::npos);
    EXPECT_EQ(files, "");
    // A preview without a display is an error of the run as well.
    store_style(20, pages_template(1));
    EXPECT_EQ(dm->RunStyleReport(20, omPreview, "BLD", "x", files), rcStyleRunError);
}

TEST_F(StyleRunner, MissingStyleOpensTheDesignerOnANewTemplate) {
    designer_saves({});
    std::string files;
    // A missing id opens the designer on a new template instead of running the export. The call
    // returns rcNewStyleDesigned and records the class and id, but writes no PDF.
    EXPECT_EQ(dm->RunStyleReport(4444, omExportPdf, "BARCOMM", "x", files), rcNewStyleDesigned);
    EXPECT_EQ(designs, 1);
    EXPECT_EQ(inside(*dm).job.RptClass, "BARCOMM");
    EXPECT_EQ(inside(*dm).job.StyleId, 4444);
    EXPECT_FALSE(fs::exists(dir / "exportpdfpath"));  // nothing exported
}

TEST_F(StyleRunner, NewTemplateUnderAUserIdIsAppendedWithItsDefaultName) {
    designer_saves({false});
    // A plain save of a new template under 4444 appends it without a prompt. Its name is
    // "_report4444" because the class is empty, its object is "orvanemix custum report", and
    // temp.rmf is written.
    EXPECT_EQ(design(4444), rcNewStyleDesigned);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(row(4444), "|_report4444|orvanemix custum report|RMF");
    EXPECT_TRUE(fs::exists(dir / "temp.rmf"));
}

TEST_F(StyleRunner, NewTemplateUnderASystemIdAsksForANameAndTakesTheNextId) {
    answers = {"我的发血单"};
    designer_saves({false});
    inside(*dm).job.RptClass = "BLD";
    // Under id 0 a plain save asks for a name, offering "_report1001". The style then moves to
    // 1001, and the template file is written under the chosen name.
    EXPECT_EQ(design(0), rcNewStyleDesigned);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "另存报表名称|请输入新报表名称|_report1001");  // the class of a new template is empty
    EXPECT_EQ(inside(*dm).job.StyleId, 1001);
    EXPECT_EQ(row(1001), "|我的发血单|orvanemix custum report|RMF");
    EXPECT_TRUE(fs::exists(dir / "我的发血单.rmf"));
}

TEST_F(StyleRunner, NewIdsFollowTheHighestId) {
    answers = {"a", "b"};
    // Each designer opening runs one save-as. A copy of 1500 gets 1501. After every id from 1000
    // up is deleted, a copy of 999 gets 1001, taking the second answer "b".
    designer_saves({true});
    store_style(1500, pages_template(1));
    EXPECT_EQ(design(1500), rcOk);
    EXPECT_EQ(inside(*dm).job.StyleId, 1501);
    exec("delete from Lab_RptStyle where RptStyleID >= 1000");
    store_style(999, pages_template(1));
    EXPECT_EQ(design(999), rcOk);
    EXPECT_EQ(inside(*dm).job.StyleId, 1001);
    EXPECT_EQ(scalar("select RptStyleName from Lab_RptStyle where RptStyleID = 1001"), "b");
}

TEST_F(StyleRunner, NameInUseIsRefusedWhateverItsLetterCase) {
    store_style(1005, pages_template(1), "BLD");
    exec("update Lab_RptStyle set RptStyleName = 'Form A' where RptStyleID = 1005");
    // "form a" matches "Form A" despite the letter case, so it is refused with the message and
    // asked again with "form a_1" offered. "Form B" is then saved at 1006, keeping the class and
    // object of 1005.
    answers = {"form a", "Form B"};
    designer_saves({true});
    EXPECT_EQ(design(1005), rcOk);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1], "另存报表名称|请输入新报表名称|form a_1");
    EXPECT_EQ(messages, std::vector<std::string>{"当前报告单名称已存在,请重新输入报告单名称!"});
    EXPECT_EQ(row(1006), "BLD|Form B|发血单|RMF");
}

TEST_F(StyleRunner, PlainSaveOfAUserStyleUpdatesItInPlace) {
    store_style(1005, pages_template(1), "BLD");
    designer_saves({false});
    // A plain save of 1005 rewrites its row: name, class and object stay, lastmodifydt changes,
    // and no row with a higher id appears.
    EXPECT_EQ(design(1005), rcOk);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(row(1005), "BLD|style1005|发血单|RMF");
    EXPECT_NE(scalar("select lastmodifydt from Lab_RptStyle where RptStyleID = 1005"), "2020-01-01 00:00:00");
    EXPECT_EQ(scalar("select count(*) from Lab_RptStyle where RptStyleID > 1005"), "0");
}

TEST_F(StyleRunner, SystemStyleIsSavedInPlaceOnlyWithTheThreeKeys) {
    // Style 5 is saved as a copy at 1001 after a prompt. With shift, ctrl and alt set in
    // TARVEX_KEYS, the same plain save overwrites 5 without asking and keeps its name. An empty
    // object is saved as "orvanemix custum report" either way.
    store_style(5, pages_template(1), "LIS", "");
    answers = {"copy of 5"};
    designer_saves({false});
    EXPECT_EQ(design(5), rcOk);
    EXPECT_EQ(row(1001), "LIS|copy of 5|orvanemix custum report|RMF");

    ::setenv("TARVEX_KEYS", "shift,ctrl,alt", 1);
    prompts.clear();
    store_style(5, pages_template(1, "changed"), "LIS", "");
    EXPECT_EQ(design(5), rcOk);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(row(5), "LIS|style5|orvanemix custum report|RMF");
}

TEST_F(StyleRunner, CancelledPromptWritesNothingButKeepsTheNewId) {
    store_style(20, pages_template(1));
    // With no answers queued the first prompt gets nullopt. The default name joins the class with
    // "_report<id>", giving "BLD_report1001" here where a template with an empty class gets
    // "_report4444".
    designer_saves({false, false});  // cancel, then a plain save
    EXPECT_EQ(design(20), rcOk);
    // The cancelled save moved the style to 1001; the next save appends it
    // there under its default name without asking.
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(inside(*dm).job.StyleId, 1001);
    EXPECT_EQ(row(1001), "BLD|BLD_report1001|发血单|RMF");
}

TEST_F(StyleRunner, AboutCommandChoosesTheDialogByKeys) {
    std::vector<std::string> shown;
    inside(*dm).session.ReleaseDate = "2017-04-26";
    // shift with ctrl gives the extended dialog, while no keys or alt alone give the plain box.
    // Both on_designer_about and RM_DESIGN1ShowAboutForm pass ReleaseDate through the same choice.
    dm->ShowAboutDialog = [&](bool extended, const std::string& date) {
        shown.push_back(std::string(extended ? "advc" : "box") + " " + date);
    };
    ::setenv("TARVEX_KEYS", "none", 1);
    dm->rm_report.on_designer_about();
    ::setenv("TARVEX_KEYS", "shift,ctrl", 1);
    dm->rm_report.on_designer_about();
    ::setenv("TARVEX_KEYS", "alt", 1);
    dm->RM_DESIGN1ShowAboutForm();
    EXPECT_EQ(shown, (std::vector<std::string>{"box 2017-04-26", "advc 2017-04-26", "box 2017-04-26"}));
}

}  // namespace
}  // namespace tarvex::report
