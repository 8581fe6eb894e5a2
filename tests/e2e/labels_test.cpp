// Labels, specimen lists and custom reports through the exports, as the
// label and list front ends call them: labels printed on a private print
// server and read back with a barcode reader, lists and reports exported as
// PDF and read back as text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "../support/temp_dir.h"
#include "cups_server.h"
#include "data/connection.h"
#include "data/query.h"
#include "lab_host.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

class LabelExports : public OwnLibraryHost {
protected:
    void SetUp() override {
        // The base set-up runs first; DISPLAY is then removed so any preview or designer call
        // finds no screen, which LabelResultCodes counts on for its -100 answers.
        OwnLibraryHost::SetUp();
        ::unsetenv("DISPLAY");
    }

    // Every test calls this before its first export: the library is loaded and connected with the
    // pdf folder under dir as its PDF export path, which is where the list and report tests read
    // their files.
    void load() {
        load_library();
        connect(*lib, "<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH>");
    }

    // The Code 128 symbol and the QR code on each page of a PDF, one
    // "bars|qr" line per page.
    std::string read_labels(const std::string& pdf, int pages) {
        // One line is added per page, so for `pages` pages the result has exactly that many
        // newline-ended lines.
        std::string out;
        for (int p = 1; p <= pages; ++p) {
            const std::string png = dir / ("page" + std::to_string(p));
            // Only page p is rendered (-f p -l p), at 600 dpi in gray; -singlefile writes the
            // image without a page-number suffix, which is why zbarimg reads png + ".png".
            run_command("pdftoppm -r 600 -gray -f " + std::to_string(p) + " -l " + std::to_string(p) +
                        " -png -singlefile '" + pdf + "' '" + png + "'");
            // Each zbarimg pass disables every symbology and enables one, so bars holds only Code
            // 128 data and qr only QR data; errors go to /dev/null, so a symbol that cannot be
            // read leaves its side of the "|" empty.
            std::string bars = run_command("zbarimg --raw -q -Sdisable -Scode128.enable '" + png + ".png' 2>/dev/null");
            std::string qr = run_command("zbarimg --raw -q -Sdisable -Sqrcode.enable '" + png + ".png' 2>/dev/null");
            while (!bars.empty() && bars.back() == '\n') bars.pop_back();
            while (!qr.empty() && qr.back() == '\n') qr.pop_back();
            // The trailing newlines zbarimg ends its output with were stripped above, so the line
            // is exactly "bars|qr".
            out += bars + "|" + qr + "\n";
        }
        return out;
    }
};

TEST_F(LabelExports, LabelsPrintedOnThePrintServerReadBack) {
    // The server is set up before load(); a non-empty why_not() gives the reason it is
    // unavailable, and the test is then skipped rather than failed.
    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    load();
    auto barcode = TARVEX_EXPORT_FN(*lib, f_barcode);
    // A nonzero answer stops the test at once and shows the library's log.
    ASSERT_EQ(barcode("Q2612010002", 30, 1), 0) << log_text();
    const std::string printed = cups.wait_for_output();
    // rfind with start position 0 can only match at 0, so this is a starts-with check for a PDF
    // header.
    ASSERT_EQ(printed.rfind("%PDF", 0), 0u) << cups.logs();
    write_file(dir / "one.pdf", printed);
    // The Code 128 symbol holds the barcode alone, and the QR code holds semicolon-joined fields
    // that begin with the same barcode. In the page-size check below, 141.73 x 85.03 pts is 50 x
    // 30 mm at 72 pt per 25.4 mm, and the unescaped dots match any character.
    EXPECT_EQ(read_labels(dir / "one.pdf", 1),
              "100026120201|条码:100026120201;姓名:钟离澈;住院号:Z2026-08901;项目:心肌标志物(急)\n");
    // The label is 50 x 30 mm.
    EXPECT_TRUE(std::regex_search(run_command("pdfinfo '" + dir / "one.pdf" + "'"),
                                  std::regex("Page size: +141.73. x 85.03.. pts")));

    // The first job's output is removed so that what wait_for_output returns next comes from the
    // f_barcode1 job.
    fs::remove(cups.output());
    auto barcode1 = TARVEX_EXPORT_FN(*lib, f_barcode1);
    ASSERT_EQ(barcode1("Q2612010001", 30, 1, 7, "LABPRINTER"), 0) << log_text();
    const std::string three = cups.wait_for_output();
    write_file(dir / "three.pdf", three);
    // Three pages are read, but their order is not asserted: each of the three barcodes only has
    // to appear with a QR text that starts with the same barcode.
    const std::string labels = read_labels(dir / "three.pdf", 3);
    EXPECT_NE(labels.find("100026120101|条码:100026120101;"), std::string::npos) << labels;
    EXPECT_NE(labels.find("100026120102|条码:100026120102;"), std::string::npos) << labels;
    EXPECT_NE(labels.find("100026120103|条码:100026120103;"), std::string::npos) << labels;
}

TEST_F(LabelExports, TheCallersPrinterWinsForOneLabelJob) {
    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    // A second queue beside the default one, writing to a file of its own.
    const std::string other = fs::path(cups.output()).parent_path() / "other.prn";
    // lpadmin -h targets the test's server, -p names the new queue, -E enables it and -v gives its
    // recorder device file. The test needs exit status 0.
    ASSERT_EQ(CupsServer::run("lpadmin -h '" + std::string(std::getenv("CUPS_SERVER")) +
                              "' -p WARDPRINTER -E -v 'recorder:" + other + "' 2>&1"),
              0);
    load();
    // The stored printer is the default; the caller names the ward's.
    ASSERT_EQ(TARVEX_EXPORT_FN(*lib, f_setpaper)(-1, 0, 0, -1, -1, 1, "LABPRINTER"), 0);
    auto barcode2 = TARVEX_EXPORT_FN(*lib, f_barcode2);
    ASSERT_EQ(barcode2("Q2612010002", 30, 1, 0, "WARDPRINTER", cp("采集人:护士甲").c_str()), 0) << log_text();
    // The test polls for up to 300 × 100 ms = 30 s until the ward queue's file appears.
    for (int i = 0; i < 300 && !fs::exists(other); ++i) ::usleep(100000);
    ASSERT_TRUE(fs::exists(other)) << cups.logs();
    // The default queue's file must be absent, showing that the label went only to the printer the
    // caller named, not the stored one.
    EXPECT_FALSE(fs::exists(cups.output()));
    // Afterwards the engine has its printer back: f_barcode prints there.
    ASSERT_EQ(TARVEX_EXPORT_FN(*lib, f_barcode)("Q2612010002", 30, 1), 0) << log_text();
    EXPECT_EQ(cups.wait_for_output().rfind("%PDF", 0), 0u);
}

TEST_F(LabelExports, SpecimenListPrintsOnTheStoredPrinterFirst) {
    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    const std::string other = fs::path(cups.output()).parent_path() / "other.prn";
    ASSERT_EQ(CupsServer::run("lpadmin -h '" + std::string(std::getenv("CUPS_SERVER")) +
                              "' -p WARDPRINTER -E -v 'recorder:" + other + "' 2>&1"),
              0);
    load();
    auto barprint = TARVEX_EXPORT_FN(*lib, f_barprint);
    auto setpaper = TARVEX_EXPORT_FN(*lib, f_setpaper);
    // Unlike a label, the list goes to the stored printer when there is one.
    ASSERT_EQ(setpaper(-1, 0, 0, -1, -1, 1, "LABPRINTER"), 0);
    // WARDPRINTER is passed as the caller's printer, yet the stored LABPRINTER must receive the
    // list.
    ASSERT_EQ(barprint("Q2612010001", 31, 1, 0, "", "WARDPRINTER", nullptr), 0);
    const std::string list = cups.wait_for_output();
    ASSERT_EQ(list.rfind("%PDF", 0), 0u) << log_text() << cups.logs();
    write_file(dir / "list.pdf", list);
    // pdftotext with "-" writes the text to standard output, which run_command returns; the list
    // must name barcode 100026120103.
    EXPECT_NE(run_command("pdftotext '" + dir / "list.pdf" + "' -").find("100026120103"), std::string::npos);
    EXPECT_FALSE(fs::exists(other));
    // Without one it goes to the caller's.
    ASSERT_EQ(setpaper(-1, 0, 0, -1, -1, 1, ""), 0);
    ASSERT_EQ(barprint("Q2612010001", 31, 1, 0, "", "WARDPRINTER", nullptr), 0);
    for (int i = 0; i < 300 && !fs::exists(other); ++i) ::usleep(100000);
    EXPECT_TRUE(fs::exists(other)) << log_text() << cups.logs();
}

// No print server is set up here; the unknown request answers 3, and the remaining codes need no
// printer.
TEST_F(LabelExports, LabelResultCodes) {
    load();
    auto barcode = TARVEX_EXPORT_FN(*lib, f_barcode);
    EXPECT_EQ(barcode("Q404", 30, 1), 3);
    EXPECT_EQ(barcode("Q2612010001", 30, 11), 0);        // loaded, nothing output
    EXPECT_EQ(barcode("Q2612010001", 30, 2), -100);      // no display for the preview
    // The -100 answer comes with an operation-error line in the library's log.
    EXPECT_NE(log_text().find("操作错误:"), std::string::npos);
    EXPECT_EQ(barcode("Q2612010001", 4444, 1), -100);    // the designer cannot open either
}

TEST_F(LabelExports, SpecimenListAndCustomReportAsPdf) {
    load();
    auto appreport = TARVEX_EXPORT_FN(*lib, f_appreport);
    EXPECT_EQ(appreport("Q2612010001,Q2612010002", 31, 1802, cp("交接人:李护士").c_str(), nullptr), 0);
    // -layout keeps each printed row's columns on one text line.
    std::string text = run_command("pdftotext -layout '" + dir / "pdf/标本清单.pdf" + "' -");
    EXPECT_NE(text.find("青禾市中心医院"), std::string::npos) << text;
    EXPECT_NE(text.find("100026120201"), std::string::npos) << text;
    EXPECT_NE(text.find("EDTA-K2抗凝管"), std::string::npos) << text;

    auto barprint = TARVEX_EXPORT_FN(*lib, f_barprint);
    // The list file has a fixed name that each export overwrites, so it is removed first so that
    // the text read next comes from this barprint call alone.
    fs::remove(dir / "pdf/标本清单.pdf");
    EXPECT_EQ(barprint("Q2612010002", 31, 1802, 0, "", "", nullptr), 0);
    text = run_command("pdftotext -layout '" + dir / "pdf/标本清单.pdf" + "' -");
    EXPECT_NE(text.find("100026120201"), std::string::npos) << text;
    // Only Q2612010002's specimen may show; 100026120101 belongs to Q2612010001, which this call
    // did not ask for.
    EXPECT_EQ(text.find("100026120101"), std::string::npos) << text;

    auto custom = TARVEX_EXPORT_FN(*lib, f_customreport);
    const std::string units =
        "select u.RptUnitName as 报告单元, count(*) as 报告数, sum(r.Print_Count) as 打印次数 from lab_report r "
        "join lab_rptunit u on u.RptUnitID = r.RptUnitID group by u.RptUnitID, u.RptUnitName";
    // The statement's aliases become the report's column names, and the option text sets the
    // report title checked below.
    EXPECT_EQ(custom(32, 1802, cp(units).c_str(), "", nullptr, "", "", cp("报表标题:报告单元统计").c_str(), nullptr), 0);
    text = run_command("pdftotext -layout '" + dir / "pdf/自定义报表.pdf" + "' -");
    EXPECT_NE(text.find("报告单元统计"), std::string::npos) << text;
    EXPECT_NE(text.find("血液常规"), std::string::npos) << text;
    // A statement of only spaces answers -1, even though the next argument holds a valid
    // statement.
    EXPECT_EQ(custom(32, 1802, "  ", cp(units).c_str(), "", "", "", "", nullptr), -1);
    // A statement that cannot run still answers 0; the failure shows only in 打印日志.LOG, with the
    // statement and the dataset-open error.
    EXPECT_EQ(custom(32, 1802, "select broken", "", "", "", "", "", nullptr), 0);
    EXPECT_NE(log_text("打印日志.LOG").find("查询语句:select broken 错误: 打开数据集错误,错误原因:"), std::string::npos);

    // A list whose statement cannot run answers -1.
    data::Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=" + db);
    c.open();
    // Deleting the stored procedure row through a direct connection to the same SQLite file makes
    // the list's statement fail, so both list exports must answer -1.
    c.execute("delete from lis_procedure where name = 'SP_LIS_GETREQINFO'");
    EXPECT_EQ(appreport("Q2612010001", 31, 1802, "", nullptr), -1);
    EXPECT_EQ(barprint("Q2612010001", 31, 1802, 0, "", "", nullptr), -1);
}

// A chart of the rows of the caller's statement: a bar per report unit,
// labelled with the unit's name, as long as its count of reports.
TEST_F(LabelExports, ACustomReportChartsTheRowsOfTheCallersStatement) {
    load();
    const std::string templ =
        R"({"format": "tarvex-template", "version": 1, "pages": [{"bands": [{"kind": "report_title", )"
        R"("height": 150, "objects": [{"kind": "chart", "name": "units", "w": 180, "h": 140, "title": "各单元报告数", )"
        R"("legend": "none", "value_step": 1, "series": [{"dataset": "RDB_CUSTOMDT1", "value_field": "报告数", )"
        R"("label_field": "报告单元", "color": "#2CA02C"}]}]}]}]})";
    data::Connection c;
    c.set_connection_string("Provider=SQLite;Data Source=" + db);
    c.open();
    data::Query update("style", &c);
    // Style 32's content is replaced with the chart template, so the f_customreport call below
    // renders the chart instead of the style's own layout.
    update.set_sql("update Lab_RptStyle set RptStyleContent = :content where RptStyleID = 32");
    // Index 0 binds the statement's only parameter, :content, to the template's bytes as a blob.
    update.set_param(0, data::Value::blob(data::Blob(templ.begin(), templ.end())));
    update.execute();

    const std::string units =
        "select u.RptUnitName as 报告单元, count(*) as 报告数 from lab_report r "
        "join lab_rptunit u on u.RptUnitID = r.RptUnitID group by u.RptUnitID, u.RptUnitName";
    auto custom = TARVEX_EXPORT_FN(*lib, f_customreport);
    ASSERT_EQ(custom(32, 1802, cp(units).c_str(), "", nullptr, "", "", "", nullptr), 0);
    // -bbox writes one <word xMin= yMin= xMax= yMax=> element per word, which word_at searches.
    const std::string bbox = run_command("pdftotext -bbox '" + dir / "pdf/自定义报表.pdf" + "' -");
    // The lambda finds the first word whose whole text equals `text`, steps back to its opening
    // <word tag, and returns the box centre. For example, xMin 10 and xMax 30 give x 20. It
    // returns nullopt when the word or its coordinates are not found.
    const auto word_at = [&](const std::string& text) -> std::optional<std::pair<double, double>> {
        const std::size_t at = bbox.find(">" + text + "</word>");
        if (at == std::string::npos) return std::nullopt;
        const std::size_t open = bbox.rfind("<word", at);
        std::smatch m;
        const std::string tag = bbox.substr(open, at - open);
        if (!std::regex_search(tag, m, std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\"")))
            return std::nullopt;
        return std::pair{(std::stod(m[1]) + std::stod(m[3])) / 2, (std::stod(m[2]) + std::stod(m[4])) / 2};
    };
    ASSERT_TRUE(word_at("各单元报告数")) << bbox;

    // Each unit's name along the bottom, left to right in the statement's
    // order; its count among the tick labels up the left.
    data::Query rows("rows", &c);
    // The same statement is run directly, so the expected names and counts come from the database
    // itself; at least two rows are needed for the left-to-right check to mean anything.
    rows.set_sql(units);
    rows.open();
    ASSERT_GT(rows.record_count(), 1);
    double last_x = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const auto name = word_at(rows.value(0).to_text());
        ASSERT_TRUE(name) << rows.value(0).to_text() << " in " << bbox;
        // Each name's centre must lie right of the previous one; because last_x starts at 0, the
        // first name only needs a positive x.
        EXPECT_GT(name->first, last_x) << rows.value(0).to_text();
        last_x = name->first;
        // The count only has to appear somewhere as a word; its position is not checked.
        EXPECT_TRUE(word_at(rows.value(1).to_text())) << rows.value(1).to_text();
    }
}

// Two callers one after the other: the second gives no option text and
// prints none of the first one's values.
TEST_F(LabelExports, OptionTextsDoNotLeakIntoTheNextCall) {
    load();
    auto appreport = TARVEX_EXPORT_FN(*lib, f_appreport);
    auto custom = TARVEX_EXPORT_FN(*lib, f_customreport);
    // The text is read and the file is deleted, so each later read sees only the next call's
    // output.
    const auto pdf_text = [&](const std::string& name) {
        const std::string text = run_command("pdftotext -layout '" + dir / ("pdf/" + name) + "' -");
        fs::remove(dir / ("pdf/" + name));
        return text;
    };
    const std::string units =
        "select u.RptUnitName as 报告单元, count(*) as 报告数, sum(r.Print_Count) as 打印次数 from lab_report r "
        "join lab_rptunit u on u.RptUnitID = r.RptUnitID group by u.RptUnitID, u.RptUnitName";

    ASSERT_EQ(appreport("Q2612010001", 31, 1802, cp("送检科室:肿瘤科;交接人:张三").c_str(), nullptr), 0);
    std::string text = pdf_text("标本清单.pdf");
    ASSERT_NE(text.find("送检科室:肿瘤科"), std::string::npos) << text;
    ASSERT_NE(text.find("交接人:张三"), std::string::npos) << text;
    // The same list is exported again with an empty option text, so neither value from the first
    // call may appear.
    ASSERT_EQ(appreport("Q2612010001", 31, 1802, "", nullptr), 0);
    text = pdf_text("标本清单.pdf");
    EXPECT_EQ(text.find("肿瘤科"), std::string::npos) << text;
    EXPECT_EQ(text.find("张三"), std::string::npos) << text;

    ASSERT_EQ(custom(32, 1802, cp(units).c_str(), "", "", "", "", cp("报表标题:HIV阳性患者随访名单").c_str(), nullptr), 0);
    ASSERT_NE(pdf_text("自定义报表.pdf").find("HIV阳性患者随访名单"), std::string::npos);
    // Another job's option text in between leaves no trace either.
    ASSERT_EQ(appreport("Q2612010001", 31, 1802, cp("交接人:李四").c_str(), nullptr), 0);
    pdf_text("标本清单.pdf");
    // The option text here is nullptr; finding the unit name 血液常规 shows that the report was still
    // produced.
    ASSERT_EQ(custom(32, 1802, cp(units).c_str(), "", "", "", "", nullptr, nullptr), 0);
    text = pdf_text("自定义报表.pdf");
    EXPECT_EQ(text.find("HIV阳性患者随访名单"), std::string::npos) << text;
    EXPECT_EQ(text.find("李四"), std::string::npos) << text;
    EXPECT_NE(text.find("血液常规"), std::string::npos) << text;

    // The laboratory report of another system with option texts likewise.
    auto lc = TARVEX_EXPORT_FN(*lib, f_tarvex_lc);
    auto calc = TARVEX_EXPORT_FN(*lib, func_calc);
    // f_tarvex_lc answers a positive number on success, and func_calc reads back the named option
    // value.
    ASSERT_GT(lc("2612010001", 1802, 0, cp("送检科室:肿瘤科").c_str()), 0);
    EXPECT_EQ(utf8(calc(cp("送检科室").c_str())), "肿瘤科");
    ASSERT_GT(lc("2612010001", 1802, 0, ""), 0);
    // utf8 turns a null pointer into "<null>", so an empty result means func_calc returned an
    // empty, non-null text.
    EXPECT_EQ(utf8(calc(cp("送检科室").c_str())), "");
}

}  // namespace
}  // namespace tarvex::test
