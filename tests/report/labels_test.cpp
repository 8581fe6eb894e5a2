// Specimen labels, specimen lists and custom reports on the sample database:
// the label variables, the result codes and log lines of the three jobs, and
// the printed label read back with a barcode reader. Windows are replaced by
// hooks that record what they would have shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/command.h"
#include "common/public.h"
#include "engine/report.h"
#include "engine/template.h"
#include "engine/template_stream.h"
#include "dm_fixture.h"
#include "lab_fixture.h"
#include "platform/codepage.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

using test::run_command;

// Reads a report variable back as text so tests can compare every kind with one string. An integer
// comes back as its decimal digits and a string comes back unchanged. A name that was never set
// gives "<unset>", which keeps it apart from a slot that was set to the empty string.
std::string variable(const std::string& name) {
    const auto v = engine::ReportVariables::instance().get(name);
    if (!v) return "<unset>";
    // Integers are checked first and anything else is read as a string. If the variant held some
    // third kind, std::get would throw std::bad_variant_access.
    if (const auto* i = std::get_if<std::int64_t>(&*v)) return std::to_string(*i);
    return std::get<std::string>(*v);
}

// Builds the expected barcode-font text for code set C: the encoder's UTF-16 result converted to
// UTF-8. That is the form the report variables hold, so the two compare directly.
std::string font_text_c(const std::string& number) {
    return platform::utf16_to_utf8(common::EncodeCode128C(number));
}

// What a window would have shown: which window, the document name, the
// preview buttons and the report datasets taking part at that moment.
struct Shown {
    std::string window, document;
    // The value of preview_buttons() at the moment the window was shown; tests compare it with
    // fixed numbers.
    std::uint32_t buttons = 0;
    // Every visible dataset except db_qr, in the order visible_datasets() yields them.
    std::vector<std::string> datasets;
};

// Runs the label, specimen-list and custom-report jobs against the sample lab database with every
// window replaced by a recording hook. Each test checks result codes, report variables, log files
// and the Shown list instead of screen output.
class LabelJobs : public test::LabDb {
protected:
    // Base setup runs first so dm and dir exist. Variables are then cleared and the hooks are
    // installed last, so no job runs with hooks from an earlier test.
    void SetUp() override {
        test::LabDb::SetUp();
        use_private_root();
        ::unsetenv("CUPS_SERVER");
        // The variables live in a process-wide singleton, so without this clear a slot set by one
        // test could satisfy a check in the next.
        engine::ReportVariables::instance().clear();
        // OptionTextBecomesVariables relies on this session value to show that a 单位名称 passed in
        // the option text does not replace it.
        inside(*dm).session.CompanyName = "青禾市中心医院";
        engine::WindowHooks hooks;
        // Makes one hook per window kind. The inner lambda keeps the window pointer, which points
        // at a string literal and so stays valid after SetUp returns.
        auto record = [this](const char* window) {
            return [this, window](engine::Report& r) {
                Shown s{window, r.document_name(), r.preview_buttons(), {}};
                for (const auto& [name, ds] : r.visible_datasets())
                    if (name != "db_qr") s.datasets.push_back(name);  // the QR step's own
                // When a test sets export_on_show, the preview hook also prepares the report and
                // writes its pages to that PDF, so tests can read back what a preview would have
                // displayed. The designer hook never exports.
                if (!export_on_show.empty() && std::string(window) == "preview") {
                    r.prepare();
                    r.export_to(engine::ExportFilter::Pdf, export_on_show);
                }
                // The entry is pushed after any export, so shown holds one Shown per hook call, in
                // call order.
                shown.push_back(s);
            };
        };
        hooks.show = record("preview");
        hooks.design = record("designer");
        // Counts calls and returns false, the cancelled answer. Jobs that ask for the print dialog
        // therefore print nothing.
        hooks.print_dialog = [this](engine::Report&) {
            ++print_dialogs;
            return false;  // cancelled: nothing is printed
        };
        engine::set_window_hooks(hooks);
    }
    // Removes the hooks so no later code calls lambdas that point into this destroyed fixture.
    void TearDown() override { engine::set_window_hooks({}); }

    // Inserts one request and count labels with labelseq 1..count. Barcodes are "9" followed by
    // 100000+i, so i=1 gives "9100001" and i=250 gives "9100250". A non-empty first_barcode
    // replaces only label 1's barcode.
    void add_labels(const std::string& reqno, int count, const std::string& first_barcode = {}) {
        exec("insert into lab_request (reqno, PatientID, PatName, Sex, Age) values ('" + reqno +
             "', 'P9', '测试', '女', '30')");
        for (int i = 1; i <= count; ++i) {
            const std::string barcode = i == 1 && !first_barcode.empty() ? first_barcode
                                                                          : "9" + std::to_string(100000 + i);
            exec("insert into lab_reqlabel (barcode, reqno, labelseq, sampletype) values ('" + barcode + "', '" +
                 reqno + "', " + std::to_string(i) + ", '血清')");
        }
    }
    // Overwrites style id's stored template blob. Writing bytes that are not a template lets tests
    // make the later load fail.
    void store_style(int id, const data::Blob& content) {
        check_connection()->execute("update Lab_RptStyle set RptStyleContent = ? where RptStyleID = ?",
                                    {data::Value::blob(content), data::Value::integer(id)});
    }
    // Reads 打印日志.LOG from dir and converts it to UTF-8 so it can be searched with UTF-8 literals.
    std::string secondary_log() const { return platform::to_utf8(test::read_file(dir / "打印日志.LOG")); }
    //! The stored style with a picture of the QR dataset: in place of the
    //! object `instead_of` when one is named, else in a title band of its
    //! own above everything else.
    void add_qr_picture(int id, const std::string& instead_of = {}) {
        auto c = check_connection();
        data::Query style("style", c.get());
        style.set_sql("select RptStyleContent from Lab_RptStyle where RptStyleID = :id");
        style.set_param("id", data::Value::integer(id));
        style.open();
        // An ASSERT in a helper returns from the helper only, so the calling test goes on even
        // when the style row is missing.
        ASSERT_FALSE(style.is_empty()) << id;
        engine::Template t = engine::template_from_stream(style.field("RptStyleContent").as_blob());
        engine::TemplateObject qr = test::qr_picture("t_qr_added", 5, 2, 25);
        for (engine::TemplatePage& page : t.pages)
            for (engine::Band& band : page.bands)
                for (engine::TemplateObject& o : band.objects)
                    if (!instead_of.empty() && o.name == instead_of) {
                        // The QR object takes the replaced object's position and size. Every
                        // object with that name on every page of every band is replaced.
                        qr.x = o.x, qr.y = o.y, qr.w = o.w, qr.h = o.h;
                        o = qr;
                    }
        // With a name given, the modified template is stored and no title band is added, even if
        // no object matched.
        if (!instead_of.empty()) {
            store_style(id, engine::template_to_stream(t));
            return;
        }
        engine::Band band;
        band.kind = engine::BandKind::ReportTitle;
        band.name = "qr_title";
        band.height = 30;
        band.objects.push_back(qr);
        // Inserting the 30-high ReportTitle band at the front of the first page puts it above all
        // other bands. at(0) throws if the template has no pages.
        t.pages.at(0).bands.insert(t.pages.at(0).bands.begin(), band);
        store_style(id, engine::template_to_stream(t));
    }
    //! The QR codes zbarimg reads on the first page of a PDF, one a line.
    std::string qr_codes(const std::string& pdf) {
        // With -singlefile, pdftoppm writes png + ".png", which is the name checked and scanned
        // below.
        const std::string png = pdf + "-page";
        run_command("pdftoppm -r 300 -gray -f 1 -l 1 -png -singlefile '" + pdf + "' '" + png + "'");
        EXPECT_TRUE(fs::exists(png + ".png")) << pdf;
        // Every symbology is disabled except QR, and --raw prints one decoded text per line. A
        // page with no code yields an empty string.
        return run_command("zbarimg --raw -q -Sdisable -Sqrcode.enable '" + png + ".png' 2>/dev/null");
    }

    // One entry per preview or designer hook call, in call order.
    std::vector<Shown> shown;
    int print_dialogs = 0;
    std::string export_on_show;  //!< the previewed pages go to this PDF
};

// ---- labels -------------------------------------------------------------------

TEST_F(LabelJobs, ThreeLabelsFillTheirSlotsAndEmptyTheOthers) {
    // omPrintNoRecord loads the label and fills the variables without showing or printing
    // anything, so the variables can be read after the job returns.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrintNoRecord, 0, "", ""), rcOk);
    const char* barcodes[] = {"100026120101", "100026120102", "100026120103"};
    for (int i = 1; i <= 3; ++i) {
        const std::string slot = std::to_string(i);
        EXPECT_EQ(variable("条码号" + slot), barcodes[i - 1]);
        EXPECT_EQ(variable("字体条码" + slot), font_text_c(barcodes[i - 1]));
        EXPECT_EQ(variable("标签序号" + slot), slot);  // an integer column stays a number
        EXPECT_EQ(variable("申请单号" + slot), "Q2612010001");
    }
    EXPECT_EQ(variable("姓名1"), "钟离澈");
    EXPECT_EQ(variable("字体条码"), font_text_c("100026120101"));
    // Slots past this request's three labels are set to the empty string up to slot 200, including
    // the QR and font slots. Slot 201 is never set, so a job empties a fixed range of 200 slots.
    for (const char* empty : {"条码号4", "字体条码4", "姓名4", "二维码200", "字体条码200"})
        EXPECT_EQ(variable(empty), "") << empty;
    EXPECT_EQ(variable("条码号201"), "<unset>");
    // The barcode-font text keeps its start and stop characters as characters.
    EXPECT_EQ(variable("字体条码1").substr(0, 2), "\xC3\x8D");  // U+00CD: Start C

    // The job state records the report class, the style id and the style's name as its marker.
    EXPECT_EQ(inside(*dm).job.RptClass, "BARCOMM");
    EXPECT_EQ(inside(*dm).job.StyleId, 30);
    EXPECT_EQ(inside(*dm).job.StyleObject, "标本条码标签(50x30)");  // the marker takes the style's name
    // The document name is "条码 " followed by the first label's barcode.
    EXPECT_EQ(dm->rm_report.document_name(), "条码 100026120101");
    EXPECT_TRUE(dm->rm_report.dataset_visible("db_reqinfo"));
    EXPECT_TRUE(dm->rm_report.dataset_visible("db_qr"));
    // More than 100 bytes in the QR field shows that an image was rendered, not what it encodes.
    dm->ads_qr.first();
    EXPECT_GT(dm->ads_qr.field("二维码").as_blob().size(), 100u);
    EXPECT_FALSE(dm->aq_req.active());  // closed after the output step
    EXPECT_TRUE(shown.empty());
}

// Slots are filled beyond 200 when a request has more labels than that. A later one-label job
// writes slot 1 and empties slots 2–200 only.
TEST_F(LabelJobs, ManyLabelsFillEverySlotAndLaterJobsClearOnlyTheFirst200) {
    add_labels("Q250", 250);
    EXPECT_EQ(dm->PrintBarcodeLabel("Q250", 30, omPrintNoRecord, 0, "", ""), rcOk);
    EXPECT_EQ(variable("条码号1"), "9100001");
    EXPECT_EQ(variable("条码号250"), "9100250");
    EXPECT_EQ(variable("字体条码250"), font_text_c("9100250"));
    // This request has one label, so slot 1 changes and slot 2 is emptied.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010002", 30, omPrintNoRecord, 0, "", ""), rcOk);
    EXPECT_EQ(variable("条码号1"), "100026120201");
    EXPECT_EQ(variable("条码号2"), "");
    EXPECT_EQ(variable("条码号250"), "9100250");  // above 200: left from the earlier job
}

// The unnumbered 字体条码 gets set C text only when the first barcode is all digits. "A123" leaves it
// empty while slot 1 receives code set B text; "12345" fills it.
TEST_F(LabelJobs, OnlyADigitBarcodeGivesTheFirstLabelsSetCText) {
    add_labels("QA", 1, "A123");
    EXPECT_EQ(dm->PrintBarcodeLabel("QA", 30, omPrintNoRecord, 0, "", ""), rcOk);
    EXPECT_EQ(variable("字体条码"), "");
    EXPECT_EQ(variable("字体条码1"), platform::utf16_to_utf8(common::EncodeCode128B("A123")));
    add_labels("Q5", 1, "12345");
    EXPECT_EQ(dm->PrintBarcodeLabel("Q5", 30, omPrintNoRecord, 0, "", ""), rcOk);
    EXPECT_EQ(variable("字体条码"), font_text_c("12345"));
}

TEST_F(LabelJobs, RequestWithoutLabels) {
    // With no label rows, print and preview both answer rcRequestNotFound before any window is
    // shown.
    for (int mode : {omPrint, omPreview}) EXPECT_EQ(dm->PrintBarcodeLabel("Q404", 30, mode, 0, "", ""), rcRequestNotFound);
    EXPECT_TRUE(shown.empty());
    // Designing goes on over no rows: empty slots and an empty number.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q404", 30, omDesign, 0, "", ""), rcOk);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "designer");
    // The "条码 " prefix is kept, with an empty barcode after it.
    EXPECT_EQ(shown[0].document, "条码 ");
    EXPECT_EQ(variable("字体条码"), "");
}

TEST_F(LabelJobs, LabelQueryThatFailsIsLoggedAndAnswersNotFound) {
    // Removing the stored procedure makes the label query fail. The log line quotes the statement
    // with its :reqno marker.
    exec("delete from lis_procedure where name = 'SP_LIS_GETREQINFO'");
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrint, 0, "", ""), rcRequestNotFound);
    EXPECT_NE(print_log().find("查询错误,语句:EXEC SP_LIS_GETREQINFO :reqno 错误原因:"), std::string::npos)
        << print_log();
    // Designing goes on, but rows without their barcode column are an error.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omDesign, 0, "", ""), rcStyleRunError);
    EXPECT_TRUE(shown.empty());
}

TEST_F(LabelJobs, RequestNumberIsBoundNotPasted) {
    // The quote-laden text finds no request and logs no query error, which shows it reached the
    // query as one bound value.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001' or '1'='1", 30, omPrintNoRecord, 0, "", ""), rcRequestNotFound);
    EXPECT_EQ(print_log().find("查询错误"), std::string::npos) << print_log();
}

// A style id with no stored style opens the designer on an untitled template and answers
// rcNewStyleDesigned instead of rcOk.
TEST_F(LabelJobs, MissingStyleOpensTheDesignerOnANewLabel) {
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 4444, omPrint, 0, "", ""), rcNewStyleDesigned);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "designer");
    EXPECT_EQ(shown[0].document, "Untitled");
    EXPECT_EQ(inside(*dm).job.RptClass, "BARCOMM");
    EXPECT_EQ(inside(*dm).job.StyleId, 4444);
    EXPECT_TRUE(dm->aq_req.active());  // the rows stay open on this path
}

TEST_F(LabelJobs, OutputByMode) {
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPreview, 0, "", ""), rcOk);
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omDesign, 0, "", ""), rcOk);
    ::setenv("TARVEX_KEYS", "shift,ctrl,alt", 1);
    // With TARVEX_KEYS set to shift,ctrl,alt, a preview request opens the designer, as shown[2]
    // checks. The value is set back to none at once so later calls preview normally.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPreview, 0, "", ""), rcOk);
    ::setenv("TARVEX_KEYS", "none", 1);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].window, "preview");
    EXPECT_EQ(shown[0].document, "条码 100026120101");
    EXPECT_EQ(shown[1].window, "designer");
    EXPECT_EQ(shown[2].window, "designer");
    // Export and no-record modes load the label and output nothing.
    for (int mode : {omPrintNoRecord, omExportJpeg, omExportPdf, omExportHtml})
        EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, mode, 0, "", ""), rcOk) << mode;
    // The four modes below add nothing to shown and leave no PDF or JPEG file in dir.
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_FALSE(fs::exists(dir / "exportpdfpath"));
    EXPECT_FALSE(fs::exists(dir / "条码 1000261201010001.jpg"));
}

TEST_F(LabelJobs, OptionTextBecomesVariables) {
    // The option text is "name:value" pairs joined by ";", and each pair becomes a variable. 单位名称
    // still reads the session's company name afterwards.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrintNoRecord, 0, "", "采集人:护士甲;单位名称:别处"), rcOk);
    EXPECT_EQ(variable("采集人"), "护士甲");
    EXPECT_EQ(variable("单位名称"), "青禾市中心医院");
}

// The next job that applies an option text empties what the last one set
// before it sets its own variables: a label slot the last text named is the
// new label's again, and a name the new caller does not give is empty.
TEST_F(LabelJobs, AnOptionTextLastsUntilTheNextJobThatAppliesOne) {
    ASSERT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrintNoRecord, 0, "", "采集人:护士甲;姓名1:别人;单位名称:别处"),
              rcOk);
    EXPECT_EQ(variable("姓名1"), "别人");
    // An empty option text still counts as applying one: 采集人 is emptied and slot 1's name goes
    // back to the label's own value.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrintNoRecord, 0, "", ""), rcOk);
    EXPECT_EQ(variable("采集人"), "");
    EXPECT_EQ(variable("姓名1"), "钟离澈");
    EXPECT_EQ(variable("单位名称"), "青禾市中心医院");

    std::string message;
    ASSERT_EQ(dm->PrintSpecimenList("Q2612010001", 31, omPrintAlt, "送检科室:肿瘤科", "", message), rcOk);
    // The custom report answers rcFailed for its blank first statement. By the check after it, the
    // 送检科室 from the specimen list's options is expected to be empty.
    EXPECT_EQ(dm->PrintCustomReport(32, omPrintAlt, " ", "", "", "", "", "", message), rcFailed);
    EXPECT_EQ(variable("送检科室"), "");
}

TEST_F(LabelJobs, ErrorsAfterTheRowsAreRunErrorsWithTheirLogLine) {
    // Three bytes that are not a template make loading fail after the rows are read. The job
    // answers rcStyleRunError and logs "操作错误:" followed by the loader's message.
    store_style(30, data::Blob{'n', 'o', 't'});
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrint, 0, "", ""), rcStyleRunError);
    EXPECT_NE(print_log().find("操作错误:bad template"), std::string::npos) << print_log();

    // Rows without the barcode column.
    exec("update lis_procedure set body = 'select reqno as 申请单号 from lab_request where reqno = ?1' "
         "where name = 'SP_LIS_GETREQINFO'");
    // The replaced procedure returns only 申请单号, so the rows lack 条码号 and the logged error names
    // that field.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrint, 0, "", ""), rcStyleRunError);
    EXPECT_NE(print_log().find("操作错误:字段 条码号 不存在"), std::string::npos);
}

TEST_F(LabelJobs, PrintingWithoutAPrinterIsARunError) {
    // With CUPS_SERVER unset in SetUp, output in omPrint fails and is answered as a run error with
    // an 操作错误 log line.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrint, 0, "", ""), rcStyleRunError);
    EXPECT_NE(print_log().find("操作错误:"), std::string::npos);
}

TEST_F(LabelJobs, ClosedConnectionIsReopenedOrAnswersNoDatabase) {
    dm->con_main.close();
    // The job reopens a closed connection itself. A connection string that points at a database
    // file that does not exist answers rcNoDatabase instead.
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrintNoRecord, 0, "", ""), rcOk);
    dm->con_main.close();
    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + dir / "missing.db");
    EXPECT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPrintNoRecord, 0, "", ""), rcNoDatabase);
}

TEST_F(LabelJobs, TheLabelsBarsAndQrCodeReadBack) {
    // The previewed labels, as the printer would receive them.
    const std::string pdf = dir / "label.pdf";
    export_on_show = pdf;
    ASSERT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPreview, 0, "", ""), rcOk);
    // pdfinfo pads its Pages field, so the search includes the padding. Three pages means one page
    // per label.
    EXPECT_NE(run_command("pdfinfo '" + pdf + "'").find("Pages:           3"), std::string::npos);
    const char* barcodes[] = {"100026120101", "100026120102", "100026120103"};
    for (int page = 1; page <= 3; ++page) {
        // Each page is rendered at 600 dpi into its own PNG. Only Code 128 is decoded for the
        // bars, and the result must be that label's barcode followed by a newline.
        const std::string png = dir / ("p" + std::to_string(page));
        run_command("pdftoppm -r 600 -gray -f " + std::to_string(page) + " -l " + std::to_string(page) +
                    " -png -singlefile '" + pdf + "' '" + png + "'");
        const std::string bars =
            run_command("zbarimg --raw -q -Sdisable -Scode128.enable '" + png + ".png' 2>/dev/null");
        EXPECT_EQ(bars, std::string(barcodes[page - 1]) + "\n") << page;
        const std::string qr = run_command("zbarimg --raw -q -Sdisable -Sqrcode.enable '" + png + ".png' 2>/dev/null");
        // The QR code must read back as the qrtext column stored for that page's barcode.
        EXPECT_EQ(qr, scalar(std::string("select qrtext from lab_reqlabel where barcode = '") + barcodes[page - 1] +
                             "'") + "\n");
    }
    // The first page's text must contain the patient's name and the tube name from the sample
    // data.
    const std::string text = run_command("pdftotext -f 1 -l 1 '" + pdf + "' -");
    EXPECT_NE(text.find("钟离澈"), std::string::npos) << text;
    EXPECT_NE(text.find("EDTA-K2抗凝管"), std::string::npos) << text;
}

// ---- specimen lists ----------------------------------------------------------------

TEST_F(LabelJobs, SpecimenListOfTwoRequestsAsPdf) {
    std::string message;
    // The export path is taken from job settings. message returns the written file's full path.
    inside(*dm).exports.ExportPdfPath = dir / "pdf";
    // Request numbers are separated by commas, and the option text's "交接人:李护士" is printed as part
    // of the list.
    EXPECT_EQ(dm->PrintSpecimenList("Q2612010001,Q2612010002", 31, omExportPdf, "交接人:李护士", "", message), rcOk);
    EXPECT_EQ(message, dir / "pdf/标本清单.pdf");
    const std::string text = run_command("pdftotext -layout '" + dir / "pdf/标本清单.pdf" + "' -");
    EXPECT_NE(text.find("标本交接清单"), std::string::npos) << text;
    EXPECT_NE(text.find("交接人:李护士"), std::string::npos) << text;
    for (const char* barcode : {"100026120101", "100026120102", "100026120103", "100026120201"})
        EXPECT_NE(text.find(barcode), std::string::npos) << barcode;
    EXPECT_EQ(inside(*dm).job.RptClass, "CUSTOMREQRPT");
}

TEST_F(LabelJobs, SpecimenListWithBlankIdsAsksForRequestMinusOne) {
    // Whitespace-only ids make the list ask for request "-1", so the one label stored under that
    // number is the single row listed.
    add_labels("-1", 1, "777");
    std::string message;
    EXPECT_EQ(dm->PrintSpecimenList("  ", 31, omPreview, "", "", message), rcOk);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(dm->aq_reqlist.record_count(), 1);
    dm->aq_reqlist.first();
    EXPECT_EQ(dm->aq_reqlist.field("条码号").to_text(), "777");
    // db_qr is filtered out by the hook, so db_appdata is the only other visible dataset.
    EXPECT_EQ(shown[0].datasets, std::vector<std::string>{"db_appdata"});
    EXPECT_EQ(shown[0].document, "标本清单");
}

TEST_F(LabelJobs, SpecimenListPreviewButtons) {
    // Each option text paired with the buttons value it must yield. The bare word hideprint among
    // other pairs works, and the uppercase key does not.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"", 893}, {"hideprint:1", 885}, {"a:1;hideprint;b:2", 885}, {"HIDEPRINT:1", 893}};
    for (const auto& [options, buttons] : cases) {
        std::string message;
        EXPECT_EQ(dm->PrintSpecimenList("Q2612010001", 31, omPreview, options, "", message), rcOk);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().buttons, buttons) << options;
    }
}

TEST_F(LabelJobs, SpecimenListQueryFailureAnswersWithTheMessageOnly) {
    exec("delete from lis_procedure where name = 'SP_LIS_GETREQINFO'");
    std::string message;
    // A failing query yields rcFailed with the error text in message only: no window is shown and
    // no log file is written, unlike the label job.
    EXPECT_EQ(dm->PrintSpecimenList("Q2612010001", 31, omPreview, "", "", message), rcFailed);
    EXPECT_EQ(message.rfind("打开数据集错误,错误原因:", 0), 0u) << message;
    EXPECT_NE(message.find("SP_LIS_GETREQINFO"), std::string::npos) << message;
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(fs::exists(dir / "打印日志.LOG"));
}

TEST_F(LabelJobs, SpecimenListIdsAreBound) {
    std::string message;
    // The ids carry a delete statement. All four label rows survive, so the text never ran as SQL.
    EXPECT_EQ(dm->PrintSpecimenList("Q2612010001'; delete from lab_reqlabel; --", 31, omPrintAlt, "", "",
                                    message),
              rcOk);
    EXPECT_EQ(scalar("select count(*) from lab_reqlabel"), "4");
}

TEST_F(LabelJobs, SpecimenListIgnoresTheRunnersAnswer) {
    std::string message;
    // The specimen list answers rcOk whatever its runner reports. A missing style opens the
    // designer even when PDF export was asked for.
    EXPECT_EQ(dm->PrintSpecimenList("Q2612010001", 4444, omExportPdf, "", "", message), rcOk);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "designer");
    EXPECT_EQ(inside(*dm).job.RptClass, "CUSTOMREQRPT");
    store_style(31, data::Blob{'x'});
    // A broken stored style logs "操作错误:" and the job still answers rcOk.
    EXPECT_EQ(dm->PrintSpecimenList("Q2612010001", 31, omExportPdf, "", "", message), rcOk);
    EXPECT_NE(print_log().find("操作错误:"), std::string::npos);
}

// ---- custom reports ------------------------------------------------------------------

const char* const kUnits =
    "select u.RptUnitName as 报告单元, count(*) as 报告数, sum(r.Print_Count) as 打印次数 "
    "from lab_report r join lab_rptunit u on u.RptUnitID = r.RptUnitID group by u.RptUnitID, u.RptUnitName "
    "order by u.RptUnitID";
// kUnits totals reports and print counts per report unit, and kReports lists each report with its
// unit. Both are reused as caller statements in the custom-report tests.
const char* const kReports =
    "select r.reportid as 报告单号, r.PatName as 姓名, u.RptUnitName as 报告单元, r.SampleNo as 样本号, "
    "r.Print_Count as 打印次数 from lab_report r join lab_rptunit u on u.RptUnitID = r.RptUnitID order by r.reportid";

TEST_F(LabelJobs, CustomReportAsPdf) {
    std::string message;
    inside(*dm).exports.ExportPdfPath = dir / "pdf";
    // The option text's 报表标题 supplies the title that must appear in the exported PDF.
    EXPECT_EQ(dm->PrintCustomReport(32, omExportPdf, kUnits, kReports, "", "", "", "报表标题:报告打印统计", message),
              rcOk);
    EXPECT_EQ(message, dir / "pdf/自定义报表.pdf");
    const std::string text = run_command("pdftotext -layout '" + dir / "pdf/自定义报表.pdf" + "' -");
    EXPECT_NE(text.find("报告打印统计"), std::string::npos) << text;
    EXPECT_NE(text.find("微生物培养"), std::string::npos) << text;
    EXPECT_NE(text.find("2612010007"), std::string::npos) << text;
    EXPECT_EQ(inside(*dm).job.RptClass, "CUSTOMRPT");
}

TEST_F(LabelJobs, CustomReportNeedsItsFirstStatement) {
    std::string message;
    // A first statement of only whitespace counts as empty. The job answers rcFailed with a
    // message and leaves the second statement's query closed.
    EXPECT_EQ(dm->PrintCustomReport(32, omPreview, " ", kReports, "", "", "", "", message), rcFailed);
    EXPECT_EQ(message, "第一个查询语句不可为空");
    EXPECT_FALSE(dm->aq_custom2.active());
    EXPECT_TRUE(shown.empty());
}

TEST_F(LabelJobs, CustomReportShowsOnlyTheStatementsGiven) {
    std::string message;
    // Empty and whitespace-only statements are skipped. Only the first and fourth datasets become
    // visible, matching the positions of the statements that were given.
    EXPECT_EQ(dm->PrintCustomReport(32, omPreview, kUnits, "", " ", kReports, "", "", message), rcOk);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].datasets, (std::vector<std::string>{"RDB_CUSTOMDT1", "RDB_CUSTOMDT4"}));
    EXPECT_EQ(shown[0].document, "自定义报表");
    EXPECT_EQ(shown[0].buttons, 893u);
}

TEST_F(LabelJobs, CustomReportStatementThatFailsIsLoggedAndNothingIsOutput) {
    std::string message;
    const std::string bad = "select nothing from nowhere";
    inside(*dm).exports.ExportPdfPath = dir / "pdf";
    // The failing third statement stops the job before any output, yet the answer stays rcOk.
    // Exactly one log line is written, starting with the statement and its error.
    EXPECT_EQ(dm->PrintCustomReport(32, omExportPdf, kUnits, kReports, bad, kReports, "", "", message), rcOk);
    EXPECT_FALSE(fs::exists(dir / "pdf/自定义报表.pdf"));
    EXPECT_FALSE(dm->aq_custom4.active());  // the statements after it do not run
    const std::vector<std::string> lines = test::log_texts(dir / "打印日志.LOG");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("查询语句:" + bad + " 错误: 打开数据集错误,错误原因:", 0), 0u) << lines[0];

    // A log line that cannot be written is dropped; the answer stays.
    inside(*dm).session.HostDir = dir / "no/such/folder/";
    // HostDir points at a folder that does not exist, so the log write fails silently.
    EXPECT_EQ(dm->PrintCustomReport(32, omExportPdf, bad, "", "", "", "", "", message), rcOk);
}

TEST_F(LabelJobs, CallerStatementsGoOutAsWritten) {
    std::string message;
    // The colon reaches the server as written: no parameter is made of it, so
    // the server itself finds it unbound.
    const std::string sql = "select '报告单元:' || :name as 报告单元, 1 as 报告数, null as 打印次数";
    EXPECT_EQ(dm->PrintCustomReport(32, omPrintAlt, sql, "", "", "", "", "", message), rcOk);
    // The statement is kept unchanged and no parameter is created from ":name". The server's
    // complaint ends up in the secondary log.
    EXPECT_EQ(dm->aq_custom1.sql(), sql);
    EXPECT_EQ(dm->aq_custom1.param_count(), 0);
    EXPECT_NE(secondary_log().find("unbound parameter :name"), std::string::npos) << secondary_log();
    // Colons inside the caller's literals are plain text.
    const std::string literal = "select '报告单元:1' as 报告单元, 1 as 报告数, null as 打印次数";
    EXPECT_EQ(dm->PrintCustomReport(32, omPrintAlt, literal, "", "", "", "", "", message), rcOk);
    ASSERT_TRUE(dm->aq_custom1.active()) << secondary_log();
    dm->aq_custom1.first();
    EXPECT_EQ(dm->aq_custom1.field("报告单元").to_text(), "报告单元:1");
}

TEST_F(LabelJobs, CustomReportKeywords) {
    std::string message;
    // showprintdiag calls the print dialog hook once, and the hideprint keyword changes the
    // preview buttons to 885.
    EXPECT_EQ(dm->PrintCustomReport(32, omPrint, kUnits, "", "", "", "", "showprintdiag;hideprint", message), rcOk);
    EXPECT_EQ(print_dialogs, 1);  // cancelled: nothing printed, no error
    EXPECT_EQ(dm->rm_report.preview_buttons(), 885u);
    EXPECT_EQ(print_log().find("操作错误"), std::string::npos);
    // Keywords match only in lower case, so SHOWPRINTDIAG leaves print_dialog() false.
    EXPECT_EQ(dm->PrintCustomReport(32, omPreview, kUnits, "", "", "", "", "SHOWPRINTDIAG", message), rcOk);
    EXPECT_FALSE(dm->rm_report.print_dialog());
    // A missing style opens the designer and the job still answers 0.
    EXPECT_EQ(dm->PrintCustomReport(4444, omExportPdf, kUnits, "", "", "", "", "", message), rcOk);
    EXPECT_EQ(shown.back().window, "designer");
}

// ---- QR codes of earlier jobs --------------------------------------------------------

// A laboratory report draws its patient's QR code; the jobs after it that
// draw none of their own (a specimen list, a custom report, labels whose rows
// carry no QR text) show no code, although their templates have a place for one.
TEST_F(LabelJobs, JobsWithoutAQrOfTheirOwnShowNoEarlierPatientsCode) {
    // Styles 31 and 32 get a QR picture in a new title band, and label style 30 has its l_qr
    // object replaced by one.
    add_qr_picture(31);
    add_qr_picture(32);
    add_qr_picture(30, "l_qr");
    // Renaming the qrtext column to 备注 leaves the label rows without any QR text.
    exec("update lis_procedure set body = replace(body, 'l.qrtext AS 二维码', 'l.qrtext AS 备注') "
         "where name = 'SP_LIS_GETREQINFO'");
    inside(*dm).exports.ExportPdfPath = dir / "pdf";
    const std::string own_code = "https://lis.qinghe-hospital.example/r/2612010001?k=7f3a9c\n";
    // Prints the lab report, checks that its own QR code reads back, and deletes the PDF so a
    // later scan cannot find it. An ASSERT here returns from the lambda only.
    const auto lab_report = [&] {
        ASSERT_GT(dm->PrintLabReport("2612010001", omExportPdf, 0, ""), 0);
        EXPECT_EQ(qr_codes(dir / "pdf/2612010001.pdf"), own_code);
        fs::remove(dir / "pdf/2612010001.pdf");
    };
    std::string message;

    lab_report();
    ASSERT_EQ(dm->PrintSpecimenList("Q2612010001", 31, omExportPdf, "", "", message), rcOk);
    EXPECT_EQ(qr_codes(dir / "pdf/标本清单.pdf"), "");

    lab_report();
    ASSERT_EQ(dm->PrintCustomReport(32, omExportPdf, kUnits, "", "", "", "", "", message), rcOk);
    EXPECT_EQ(qr_codes(dir / "pdf/自定义报表.pdf"), "");

    lab_report();
    export_on_show = dir / "label.pdf";
    ASSERT_EQ(dm->PrintBarcodeLabel("Q2612010001", 30, omPreview, 0, "", ""), rcOk) << print_log();
    EXPECT_EQ(qr_codes(dir / "label.pdf"), "");
    // With no QR text in the rows, the label job leaves db_qr hidden.
    EXPECT_FALSE(dm->rm_report.dataset_visible("db_qr"));
}

}  // namespace
}  // namespace tarvex::report
