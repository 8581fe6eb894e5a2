// The blood issue and cross-match forms on the sample database: what each
// job reads, which signatures it looks up, where the style comes from, and
// every answer of the two jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "engine/report.h"
#include "lab_fixture.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

// Fixture on the sample lab database that records message boxes and designer calls instead of
// showing them, so tests can read the messages and count the designs.
class BloodForms : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        use_private_root();
        // Installed for each test and cleared in TearDown, so a handler capturing this never
        // outlives the fixture.
        common::set_message_box_handler([this](const std::string& text) { messages.push_back(text); });
        engine::WindowHooks hooks;
        hooks.design = [this](engine::Report&) { ++designs; };
        // A request to open the designer only increments designs. StyleFromTheOptions uses the
        // count to see when a job fell back to designing a new style.
        engine::set_window_hooks(hooks);
    }
    void TearDown() override {
        // Both global hooks go back to empty, so later tests keep no lambda that captures this
        // destroyed fixture.
        engine::set_window_hooks({});
        common::set_message_box_handler({});
    }

    // The defaults name the sample issue form. Style 0 leaves the choice to the BLD options, and
    // an empty printer keeps the printer already set.
    int issue(const std::string& no = "FX2612010001", std::int32_t style = 0, const std::string& printer = "") {
        // Every call exports a PDF, so each job leaves a file in the export folder.
        return dm->PrintBloodIssueForm(no, printer, style, omExportPdf);
    }
    int match(const std::string& no = "PX2612010001", std::int32_t style = 0, const std::string& printer = "") {
        return dm->PrintCrossmatchForm(no, printer, style, omExportPdf);
    }
    // Exported PDFs are named by the form title followed by the number in brackets.
    std::string pdf(const std::string& title) const { return dir / ("exportpdfpath/" + title + ".pdf"); }

    //! The user number a signature query was last opened with, and its rows.
    static std::string looked_up(const data::Query& q) {
        return q.param_count() > 0 ? q.params()[0].value.to_text() : std::string("<none>");
    }
    // Row counts of the five signature queries, in order. 1 means the user was found; 0 means an
    // unopened, unmatched or failed lookup.
    std::vector<int> signature_rows() const {
        return {dm->aq_sign1.record_count(), dm->aq_sign2.record_count(), dm->aq_sign3.record_count(),
                dm->aq_sign4.record_count(), dm->aq_sign5.record_count()};
    }
    void set_option(const std::string& code, const std::string& value) {
        // Only updates, so an option row deleted earlier stays missing.
        exec("update secoption set optionvalue = '" + value + "' where SYSNO = 'BLD' and optioncode = '" + code + "'");
    }

    std::vector<std::string> messages;
    int designs = 0;
};

TEST_F(BloodForms, IssueFormReadsItsBagsSignaturesAndQrCodeAndExports) {
    ASSERT_EQ(issue(), rcOk) << print_log();
    EXPECT_EQ(inside(*dm).job.RptClass, "BLD");
    EXPECT_EQ(inside(*dm).job.StyleId, 20);  // from BLD_RPTSTYLEID
    EXPECT_EQ(dm->AQ_blood.record_count(), 2);
    EXPECT_EQ(dm->aq_match.record_count(), 2);  // both queries hold the same rows
    EXPECT_EQ(dm->aq_match.field("血袋号").to_text(), "0226120100123");
    // All five signature slots find a user; the fourth and fifth reuse the numbers of the first
    // and second.
    EXPECT_EQ(signature_rows(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(looked_up(dm->aq_sign1), "0201");
    EXPECT_EQ(looked_up(dm->aq_sign2), "0202");
    EXPECT_EQ(looked_up(dm->aq_sign3), "0203");
    EXPECT_EQ(looked_up(dm->aq_sign4), "0201");
    EXPECT_EQ(looked_up(dm->aq_sign5), "0202");  // stored as "0202  ", trimmed
    EXPECT_FALSE(dm->aq_sign5.field("签名").as_blob().empty());

    // Only the blood forms' datasets are visible to the template; the lab report's datasets stay
    // hidden.
    for (const char* name : {"db_blood", "db_match", "sign_testman", "sign_checkman", "sign_rechkman",
                             "sign_releaseman", "sign5", "db_qr"})
        EXPECT_TRUE(dm->rm_report.dataset_visible(name)) << name;
    for (const char* name : {"db_pat", "db_detail", "db_med", "db_reqinfo", "RDB_CUSTOMDT1"})
        EXPECT_FALSE(dm->rm_report.dataset_visible(name)) << name;
    dm->ads_qr.first();
    EXPECT_FALSE(dm->ads_qr.field("二维码").as_blob().empty());

    EXPECT_TRUE(fs::exists(pdf("出库单[FX2612010001]")));
    // The style runner's line is the only one: the job itself logs nothing.
    const std::string log = print_log();
    EXPECT_NE(log.find("PDF文件名称:"), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(BloodForms, CrossmatchFormKeepsTheIssueFormsReleaserAndFifthSignature) {
    // The issue form runs first so the fourth and fifth signatures are already open; the
    // cross-match job must leave them as they are.
    ASSERT_EQ(issue(), rcOk);
    ASSERT_EQ(match(), rcOk) << print_log();
    EXPECT_EQ(inside(*dm).job.RptClass, "BLDMATCH");
    EXPECT_EQ(inside(*dm).job.StyleId, 21);  // from BLD_MATCHRPTID
    EXPECT_EQ(dm->aq_match.record_count(), 2);
    EXPECT_EQ(dm->AQ_blood.field("血袋号").to_text(), "0226120100123");
    // The two bag rows come back in this order.
    dm->AQ_blood.next();
    EXPECT_EQ(dm->AQ_blood.field("血袋号").to_text(), "0226120100789");
    EXPECT_EQ(looked_up(dm->aq_sign1), "0201");
    EXPECT_EQ(looked_up(dm->aq_sign2), "0202");
    EXPECT_EQ(looked_up(dm->aq_sign3), "0203");  // the cross-matcher
    // Not reopened: still the issue form's operator and cross-matcher.
    EXPECT_EQ(looked_up(dm->aq_sign4), "0201");
    EXPECT_EQ(looked_up(dm->aq_sign5), "0202");
    EXPECT_EQ(signature_rows(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(dm->rm_report.dataset_visible("sign5"));
    EXPECT_TRUE(fs::exists(pdf("配血单[PX2612010001]")));
}

TEST_F(BloodForms, OnlyTheCrossMatchersNumberIsTrimmed) {
    // Trailing blanks on the issuer's number are kept, so that lookup finds no user. The fifth
    // slot's number is trimmed and still finds its user.
    exec("update bld_issue set Issuer = '0203  ' where issueno = 'FX2612010001'");
    ASSERT_EQ(issue(), rcOk);
    EXPECT_EQ(looked_up(dm->aq_sign3), "0203  ");
    EXPECT_EQ(dm->aq_sign3.record_count(), 0);  // no user "0203  "
    EXPECT_EQ(looked_up(dm->aq_sign5), "0202");
    EXPECT_EQ(dm->aq_sign5.record_count(), 1);
}

TEST_F(BloodForms, BlankStaffNumbersLeaveTheirSignaturesClosed) {
    // A blank number and a NULL number both leave their slots without rows, while the other three
    // still load.
    exec("update bld_issue set Checker = '  ', Operator = NULL where issueno = 'FX2612010001'");
    ASSERT_EQ(issue(), rcOk);
    EXPECT_EQ(signature_rows(), (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST_F(BloodForms, NumbersWithoutRowsKeepThePreviousSignatures) {
    // Opens the signatures first, so each run below can show it keeps them.
    ASSERT_EQ(issue(), rcOk);
    // A quote in the number is bound with it: it finds no issue and changes nothing.
    for (const std::string no : {"FX0000000000", "FX2612010001' or '1'='1", "x'; delete from bld_issue; --"}) {
        SCOPED_TRACE(no);
        EXPECT_EQ(issue(no), rcOk);
        EXPECT_EQ(dm->AQ_blood.record_count(), 0);
        EXPECT_EQ(dm->aq_match.record_count(), 0);
        EXPECT_EQ(signature_rows(), (std::vector<int>{1, 1, 1, 1, 1}));
        EXPECT_EQ(looked_up(dm->aq_sign1), "0201");
        EXPECT_TRUE(fs::exists(pdf("出库单[" + no + "]")));
    }
    EXPECT_EQ(match("PX0000000000"), rcOk);
    EXPECT_EQ(signature_rows(), (std::vector<int>{1, 1, 1, 1, 1}));
    // The single row shows the delete inside the third number never ran.
    EXPECT_EQ(scalar("select count(*) from bld_issue"), "1");
}

TEST_F(BloodForms, NumbersThatNameOtherFoldersStayInTheExportFolder) {
    // A report-file request whose MAINID begins like the form's title leaves
    // such a folder behind; a number must not lead through it and back out.
    inside(*dm).session.HostDir = dir / "host/";
    for (const char* folder : {"host/出库单[x]", "exportpdfpath/出库单[x]"}) fs::create_directories(dir / folder);
    inside(*dm).exports.ExportPdfPath = dir / "exportpdfpath";
    // PDF export goes to the export folder, JPEG and HTML to the host folder. The JPEG name
    // carries a 0001 suffix.
    struct Case { int mode; std::string folder; std::string file; } cases[] = {
        {omExportPdf, dir / "exportpdfpath", "出库单[x]_.._.._NAME].pdf"},
        {omExportJpeg, dir / "host", "出库单[x]_.._.._NAME]0001.jpg"},
        {omExportHtml, dir / "host", "出库单[x]_.._.._NAME].html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(dm->PrintBloodIssueForm("x]/../../NAME", "", 0, c.mode), rcOk) << print_log();
        EXPECT_TRUE(fs::exists(c.folder + "/" + c.file));
    }
    // Every file whose name holds NAME must sit directly in one of the two output folders, neither
    // deeper nor outside them.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (entry.path().filename().string().find("NAME") == std::string::npos) continue;
        EXPECT_TRUE(entry.path().parent_path() == dir / "host" || entry.path().parent_path() == dir / "exportpdfpath")
            << entry.path();
    }
}

TEST_F(BloodForms, StyleFromTheOptions) {
    // Site copies of the two forms under user ids: 1005 the issue form, 1006 the cross-match form.
    auto c = check_connection();
    // Copies styles 20 and 21 under ids 1005 and 1006. For "1005, 20", substr(0, 4) gives 1005 and
    // substr(6) gives 20.
    for (const char* copy : {"1005, 20", "1006, 21"}) {
        const std::string ids = copy;
        c->execute("insert into Lab_RptStyle (RptStyleID, Rptclass, othertranstype, RptStyleName, RptStyleObject, "
                   "rptcontentkind, lastmodifydt, RptStyleContent) select " + ids.substr(0, 4) +
                   ", Rptclass, '', 'site form', RptStyleObject, 'RMF', lastmodifydt, RptStyleContent from "
                   "Lab_RptStyle where RptStyleID = " + ids.substr(6));
    }
    struct Case {
        const char* value;  // nullptr: the option row is missing; "#": the form's site copy
        int result;
        bool site_style;    // else StyleId is `style`
        std::int32_t style;
        int designs;
    };
    // A leading blank or any text makes the option unusable, so the job designs a new style with
    // StyleId 0. "1.5" fails outright and leaves StyleId at the -1 preset.
    const Case cases[] = {
        {"#", rcOk, true, 0, 0},
        {" #", rcNewStyleDesigned, false, 0, 1},  // not a plain number
        {"abc", rcNewStyleDesigned, false, 0, 1},
        {"1.5", rcFailed, false, -1, 0},  // numeric but no whole number: the job fails before the style
        {nullptr, rcNewStyleDesigned, false, 0, 1},
    };
    for (const bool cross : {false, true}) {
        const std::string code = cross ? "BLD_MATCHRPTID" : "BLD_RPTSTYLEID";
        const std::string site = cross ? "1006" : "1005";
        for (const Case& k : cases) {
            std::string value = k.value ? k.value : "";
            // A '#' in a case value becomes the site copy's id, so one table serves both forms.
            if (const auto at = value.find('#'); at != std::string::npos) value.replace(at, 1, site);
            SCOPED_TRACE(code + " = '" + (k.value ? value : "(missing)") + "'");
            if (k.value)
                set_option(code, value);
            else
                exec("delete from secoption where SYSNO = 'BLD' and optioncode = '" + code + "'");
            designs = 0;
            // Preset to -1, so a job that fails before it picks a style is seen to leave the id
            // untouched.
            inside(*dm).job.StyleId = -1;
            EXPECT_EQ(cross ? match() : issue(), k.result) << print_log();
            EXPECT_EQ(inside(*dm).job.StyleId, k.site_style ? std::stoi(site) : k.style);
            EXPECT_EQ(designs, k.designs);
            if (k.designs > 0) {
                EXPECT_EQ(inside(*dm).job.RptClass, cross ? "BLDMATCH" : "BLD");  // a new template of the form's class
            }
        }
    }
    // A style id given by the caller does not read the (now missing) option.
    designs = 0;
    // The last case deleted both option rows, so success here shows the given id is used without
    // reading the options.
    EXPECT_EQ(issue("FX2612010001", 20), rcOk) << print_log();
    EXPECT_EQ(inside(*dm).job.StyleId, 20);
    EXPECT_EQ(match("PX2612010001", 21), rcOk) << print_log();
    EXPECT_EQ(inside(*dm).job.StyleId, 21);
    EXPECT_EQ(designs, 0);
}

TEST_F(BloodForms, RowsThatCannotBeReadAnswerFailedWithoutOutput) {
    struct Case {
        const char* what;
        const char* change;
    };
    // Each case removes the procedure, or one column from its result. Each then expects a failure
    // logged under the form's title and no PDF.
    const Case cases[] = {
        {"procedure missing", "delete from lis_procedure where name = 'sp_blood_getreportinfo'"},
        {"feeding row without 操作人",
         "update lis_procedure set body = replace(body, 'i.Operator AS 操作人,', '') where name = "
         "'sp_blood_getreportinfo'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The procedure is restored from the sample database before each change, so every case
        // starts from the original body.
        exec("delete from lis_procedure where name = 'sp_blood_getreportinfo'");
        exec("attach '" + test::sample_db_path() + "' as sample; insert into lis_procedure select * from "
             "sample.lis_procedure where name = 'sp_blood_getreportinfo'");
        exec(k.change);
        // Removing the print log before each case keeps an earlier case's failure line from
        // passing the check.
        fs::remove(dir / "打印日志.LOG");
        EXPECT_EQ(issue(), rcFailed);
        EXPECT_FALSE(fs::exists(pdf("出库单[FX2612010001]")));
        EXPECT_NE(print_log().find("出库单[FX2612010001]打印失败,错误信息:"), std::string::npos) << print_log();
    }
    // The cross-match form reads its own procedure and is not affected.
    EXPECT_EQ(match(), rcOk);
}

TEST_F(BloodForms, AFailingSignatureQueryIsLoggedAndTheFormGoesOn) {
    // Renaming the signature column makes every signature query fail. Each failure is logged with
    // its key and dataset, and the form still exports.
    exec("alter table SECUSER rename column signname to signature");
    EXPECT_EQ(issue(), rcOk);
    EXPECT_EQ(signature_rows(), (std::vector<int>{0, 0, 0, 0, 0}));
    const std::string log = print_log();
    for (const char* line : {"使用关键字0201打开数据集aq_sign1失败!错误信息 ", "使用关键字0202打开数据集aq_sign2失败!错误信息 ",
                             "使用关键字0203打开数据集aq_sign3失败!错误信息 ", "使用关键字0201打开数据集aq_sign4失败!错误信息 ",
                             "使用关键字0202打开数据集aq_sign5失败!错误信息 "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The logged statement still names the old column.
    EXPECT_NE(log.find(", 原始查询语句:select  signname  as 签名 from   SECUSER"), std::string::npos);
    EXPECT_TRUE(fs::exists(pdf("出库单[FX2612010001]")));
}

TEST_F(BloodForms, ClosedConnectionIsReopenedOrAnswersNoDatabase) {
    // The job reopens a closed connection and carries on.
    dm->con_main.close();
    EXPECT_EQ(match(), rcOk);
    EXPECT_TRUE(dm->con_main.connected());
    EXPECT_EQ(print_log().find("重新连接"), std::string::npos);  // no line of the job before the reconnect

    dm->con_main.close();
    // With the database file moved away the reconnect fails, and both jobs answer rcNoDatabase.
    fs::rename(db_path, dir / "moved.db");
    EXPECT_EQ(issue(), rcNoDatabase);
    EXPECT_EQ(match(), rcNoDatabase);
    EXPECT_NE(print_log().find("数据库连接失败!错误信息 "), std::string::npos);
    EXPECT_EQ(inside(*dm).job.RptClass, "BLDMATCH");  // set before the reconnect
}

TEST_F(BloodForms, PrinterArgumentStaysSetForTheJobsThatFollow) {
    inside(*dm).page.PrinterName = "前一台";
    const std::string engine_printer = dm->rm_report.printer_name();
    // A printer argument of blanks only counts as none, so both the job's printer and the engine's
    // printer stay unchanged.
    ASSERT_EQ(issue("FX2612010001", 0, "  "), rcOk);
    EXPECT_EQ(inside(*dm).page.PrinterName, "前一台");
    EXPECT_EQ(dm->rm_report.printer_name(), engine_printer);
    // A named printer is stored in the job settings, and a later call with no printer keeps it.
    ASSERT_EQ(match("PX2612010001", 0, "输血科打印机"), rcOk);
    EXPECT_EQ(inside(*dm).page.PrinterName, "输血科打印机");
    ASSERT_EQ(issue(), rcOk);
    EXPECT_EQ(inside(*dm).page.PrinterName, "输血科打印机");
}

TEST_F(BloodForms, StyleRunnerAnswersArePassedOn) {
    // An empty blob as template content makes the style runner fail, and its answer is passed back
    // unchanged.
    exec("update Lab_RptStyle set RptStyleContent = X'' where RptStyleID = 31");
    EXPECT_EQ(issue("FX2612010001", 31), rcStyleRunError);  // a style without a readable template
    EXPECT_NE(print_log().find("操作错误:"), std::string::npos);
    // A plain file where a folder must go makes creating the export folder fail.
    test::write_file(dir / "blocker", "a file");
    inside(*dm).exports.ExportPdfPath = dir / "blocker/pdf";
    EXPECT_EQ(match(), rcDirectoryFailed);
    EXPECT_NE(print_log().find("创建目录:" + dir / "blocker/pdf" + " 失败,可能分区不存在或不可写!"), std::string::npos);
    // Modes without output answer as the runner does.
    EXPECT_EQ(dm->PrintBloodIssueForm("FX2612010001", "", 0, omPageImages), rcOk);
    EXPECT_EQ(dm->PrintCrossmatchForm("PX2612010001", "", 0, omDesign), rcOk);
    EXPECT_EQ(designs, 1);
}

}  // namespace
}  // namespace tarvex::report
