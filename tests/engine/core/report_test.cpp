/*
 * Tests the Report API end to end. Each ReportOps test starts from the same two-page lab template,
 * built from JSON and loaded through the template stream, with the test measurer attached, and
 * then exercises template editing, dataset visibility, paper and margins, expressions, window and
 * print hooks, and stored settings. ReportVariables and the window hooks are process-wide, so they
 * are cleared around each test to keep one test's variables or lambdas from reaching the next. The
 * ReportExports tests use the real measurer and real output filters. They write into a per-test
 * temporary folder and read PDF text back through the external pdftotext tool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/report.h"
#include "engine/objects/line.h"
#include "engine/objects/text.h"
#include "engine/template.h"
#include "engine/template_stream.h"
#include "fixed_measurer.h"
#include "platform/error.h"
#include "vector_dataset.h"
#include "../../support/expect_error.h"

using namespace tarvex;
using namespace tarvex::engine;

namespace {

namespace fs = std::filesystem;

// Gives each test an empty private directory under the system temp path and deletes it, with
// everything in it, when the object goes out of scope.
class TempFolder {
public:
    TempFolder() {
        // The process id keeps concurrent test processes apart, and the counter keeps folders
        // within one process apart: the second folder made in process 4242 is tvx_report_4242_2.
        // remove_all clears anything left under the same name by an earlier run that had the same
        // pid.
        path_ = fs::temp_directory_path() / ("tvx_report_" + std::to_string(getpid()) + "_" + std::to_string(++count_));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    // Shared by every instance and never reset, so each new folder in the process gets the next
    // number.
    static inline int count_ = 0;
};

// Page 1 has a header with the title and a rule, a master-data band bound to db_detail whose texts
// pull the 名称 and 结果 fields, and a footer with page number and total. Page 2 has only a header.
// The objects name_1 and NAME_1 differ only in case, which the lookup test relies on.
const char* kLabTemplate = R"({"document_name": "lab", "pages": [
  {"paper": 9, "bands": [
    {"kind": "page_header", "height": 20, "objects": [
      {"kind": "text", "name": "Title", "w": 190, "h": 10, "text": "[医院名称]检验报告单",
       "font": {"family": "宋体", "size": 16}, "halign": "center"},
      {"kind": "line", "name": "line_1", "y": 12, "w": 190}]},
    {"kind": "master_data", "dataset": "db_detail", "height": 6, "objects": [
      {"kind": "text", "name": "name_1", "w": 60, "h": 6, "text": "[db_detail.\"名称\"]"},
      {"kind": "text", "name": "result_1", "x": 60, "w": 30, "h": 6, "text": "[db_detail.\"结果\"]"}]},
    {"kind": "page_footer", "height": 8, "objects": [
      {"kind": "text", "name": "pages", "w": 190, "h": 8, "text": "第[PAGE#]页 共[TOTALPAGES]页"}]}]},
  {"paper": 9, "bands": [
    {"kind": "page_header", "height": 20, "objects": [
      {"kind": "text", "name": "NAME_1", "w": 50, "h": 10, "text": "second page"},
      {"kind": "rectangle", "name": "box", "w": 50, "h": 10}]}]}]})";

class ReportOps : public ::testing::Test {
protected:
    void SetUp() override {
        ReportVariables::instance().clear();
        report.set_text_measurer(&measurer);
        // The template goes JSON to template to stream blob, so every fixture test also passes
        // through load_from_blob.
        report.load_from_blob(template_to_stream(template_from_json(kLabTemplate)));
    }
    void TearDown() override {
        ReportVariables::instance().clear();
        // Clearing the hooks keeps a later test from calling a lambda that captured this test's
        // locals.
        set_window_hooks({});
    }
    Report report;
    test::FixedMeasurer measurer;
};

TEST_F(ReportOps, NewAndClear) {
    // new_report replaces the loaded lab template with a one-page template named Untitled. clear
    // then leaves no pages, so no object is found and prepare yields zero pages.
    report.new_report();
    EXPECT_EQ(report.document_name(), "Untitled");
    EXPECT_EQ(report.templ().document_name, "Untitled");
    EXPECT_EQ(report.template_page_count(), 1);
    report.clear();
    EXPECT_EQ(report.template_page_count(), 0);
    EXPECT_EQ(report.find_object("name_1"), nullptr);
    EXPECT_EQ(report.prepare(), 0);
}

TEST_F(ReportOps, BlobRoundTripAndLoadErrorsKeepTheOldTemplate) {
    data::Blob blob = report.save_to_blob();
    Report other;
    other.load_from_blob(blob);
    EXPECT_EQ(template_to_json(other.templ()), template_to_json(report.templ()));
    EXPECT_EQ(other.document_name(), "lab");
    // Only the first 20 bytes are kept. The failed load must leave the earlier two-page template
    // in place rather than a partly loaded one.
    data::Blob broken(blob.begin(), blob.begin() + 20);
    EXPECT_THROW(other.load_from_blob(broken), Error);
    EXPECT_EQ(other.template_page_count(), 2);
}

TEST_F(ReportOps, SaveToFileAddsTheTemplateExtension) {
    TempFolder dir;
    // Without the .rmf extension, the extension is appended. A name that already ends in .rmf is
    // kept as given.
    report.save_to_file(dir.file("style1"));
    EXPECT_TRUE(fs::exists(dir.file("style1.rmf")));
    report.save_to_file(dir.file("temp.rmf"));
    EXPECT_TRUE(fs::exists(dir.file("temp.rmf")));
    Report other;
    other.load_from_file(dir.file("style1.rmf"));
    EXPECT_EQ(other.template_page_count(), 2);
    // Windows forms map under TARVEX_ROOT.
    setenv("TARVEX_ROOT", dir.path().c_str(), 1);
    // With TARVEX_ROOT pointing at the temp folder, the drive-letter path C:\style2 lands there as
    // style2.rmf.
    report.save_to_file("C:\\style2");
    unsetenv("TARVEX_ROOT");
    EXPECT_TRUE(fs::exists(dir.file("style2.rmf")));
}

TEST_F(ReportOps, DatasetsTakePartOnlyWhileVisible) {
    auto detail = test::VectorDataset::texts({"名称", "结果"}, {{"葡萄糖", "5.6"}, {"尿素", "4.1"}});
    auto other = test::VectorDataset::texts({"x"}, {{"1"}});
    report.add_dataset("db_detail", &detail);
    report.add_dataset("db_other", &other);
    // Dataset names match regardless of case, so DB_DETAIL finds db_detail.
    EXPECT_TRUE(report.dataset_visible("DB_DETAIL"));
    EXPECT_EQ(report.visible_datasets().size(), 2u);
    // prepare returns the number of prepared pages. Both detail rows fit on page 1, and template
    // page 2 adds one more.
    EXPECT_EQ(report.prepare(), 2);
    // Counts only the text items on the first prepared page that hold one of the two detail
    // values.
    auto count_rows = [&] {
        int n = 0;
        for (const auto& item : report.prepared().pages[0].items)
            if (auto t = std::get_if<TextItem>(&item); t && (t->text == "葡萄糖" || t->text == "尿素")) ++n;
        return n;
    };
    EXPECT_EQ(count_rows(), 2);
    report.set_dataset_visible("db_detail", false);
    EXPECT_FALSE(report.dataset_visible("db_detail"));
    ASSERT_EQ(report.visible_datasets().size(), 1u);
    EXPECT_EQ(report.visible_datasets()[0].first, "db_other");
    // With db_detail hidden, its band prints no rows, but both template pages are still produced.
    EXPECT_EQ(report.prepare(), 2);
    EXPECT_EQ(count_rows(), 0);
    EXPECT_EQ(report.page_count(), 2);
    // An unknown dataset name throws, and the failed call does not register it.
    EXPECT_THROW(report.set_dataset_visible("db_nothing", true), Error);
    EXPECT_FALSE(report.dataset_visible("db_nothing"));
}

TEST_F(ReportOps, FindObjectIsFirstOverAllPagesIgnoringCase) {
    // Pages are searched in order and the first case-insensitive match wins, so NAME_1 on page 2
    // is shadowed by name_1 on page 1.
    TemplateObject* o = report.find_object("NAME_1");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->as<TextObject>().text, "[db_detail.\"名称\"]");  // page 1's name_1, not page 2's NAME_1
    ASSERT_NE(report.find_object("Box"), nullptr);
    EXPECT_EQ(report.find_object("box")->kind_name(), "rectangle");
    EXPECT_EQ(report.find_object("name_2"), nullptr);
}

TEST_F(ReportOps, SetObjectProperty) {
    TemplateObject* name = report.find_object("name_1");
    TemplateObject* line = report.find_object("line_1");
    ASSERT_TRUE(name && line);
    // Property names ignore case, as FillColor and fillcolor show. Colours are plain integers,
    // with 255 and 16711680 stored unchanged.
    report.set_object_property(*name, "font.color", 255);
    EXPECT_EQ(name->as<TextObject>().font.color, 255u);
    report.set_object_property(*name, "FillColor", 16711680);
    EXPECT_EQ(name->as<TextObject>().fill, 16711680u);
    report.set_object_property(*line, "fillcolor", 255);
    EXPECT_EQ(line->as<LineObject>().fill, 255u);
    // font.color applies only to objects that have a font. The error for the line names the object
    // line_1.
    EXPECT_ERROR(report.set_object_property(*line, "font.color", 255), test::MessageHas("line_1"))
        << "font.color accepted on a line";
    EXPECT_THROW(report.set_object_property(*report.find_object("box"), "font.color", 0), Error);
    // font.size is rejected, and so are colours outside 0 to 0xFFFFFF, such as -5 and 0x1000000.
    EXPECT_THROW(report.set_object_property(*name, "font.size", 12), Error);
    EXPECT_THROW(report.set_object_property(*name, "font.color", -5), Error);
    EXPECT_THROW(report.set_object_property(*name, "font.color", 0x1000000), Error);
    // A fill of 0x1FFFFFFF is accepted and stored as kNoColor rather than rejected.
    report.set_object_property(*name, "fillcolor", 0x1FFFFFFF);  // no colour
    EXPECT_EQ(name->as<TextObject>().fill, kNoColor);
    // The prepared text carries the colour.
    auto detail = test::VectorDataset::texts({"名称", "结果"}, {{"葡萄糖", "5.6"}});
    // A one-row dataset is enough to check that the template object's font colour reaches the
    // prepared TextItem.
    report.add_dataset("db_detail", &detail);
    report.prepare();
    bool seen = false;
    for (const auto& item : report.prepared().pages[0].items)
        if (auto t = std::get_if<TextItem>(&item); t && t->text == "葡萄糖") {
            seen = true;
            EXPECT_EQ(t->font.color, 255u);
        }
    EXPECT_TRUE(seen);
}

TEST_F(ReportOps, ChangePaperSizes) {
    // The arguments are page, paper code, width and height in tenths of a millimetre, bin, and
    // orientation. A zero size takes the standard size for the code. Orientation swaps the
    // dimensions: code 256 given 1000 by 500 in landscape prints 50 mm wide and 100 mm high. A
    // nonzero size overrides the code's standard size, so code 9 given 1000 by 500 gives 100 by
    // 50.
    struct Case {
        int code;
        int w, h;  // tenths of a millimetre given
        Orientation orientation;
        double width_mm, height_mm;  // page as printed
    } cases[] = {
        {8, 0, 0, Orientation::Portrait, 297, 420},    // A3
        {9, 0, 0, Orientation::Portrait, 210, 297},    // A4
        {9, 0, 0, Orientation::Landscape, 297, 210},   // A4 turned
        {11, 0, 0, Orientation::Portrait, 148, 210},   // A5
        {13, 0, 0, Orientation::Portrait, 182, 257},   // B5 (JIS)
        {1, 0, 0, Orientation::Portrait, 215.9, 279.4},  // Letter
        {5, 0, 0, Orientation::Portrait, 215.9, 355.6},  // Legal
        {256, 2100, 2970, Orientation::Portrait, 210, 297},
        {256, 1000, 500, Orientation::Landscape, 50, 100},
        {9, 1000, 500, Orientation::Portrait, 100, 50},  // explicit size wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        for (int page = 0; page < report.template_page_count(); ++page)
            report.change_paper(page, c.code, c.w, c.h, 3, c.orientation);
        // Checking page index 1 shows that the loop changed every template page, not just the
        // first.
        const TemplatePage& p = report.templ().pages[1];
        EXPECT_EQ(p.paper_code, c.code);
        EXPECT_EQ(p.bin, 3);
        EXPECT_EQ(p.orientation, c.orientation);
        EXPECT_NEAR(p.width_points(), c.width_mm * kPointsPerMm, 1e-6);
        EXPECT_NEAR(p.height_points(), c.height_mm * kPointsPerMm, 1e-6);
        report.prepare();
        // The last prepared page comes from template page 2, so its width follows the new paper.
        EXPECT_NEAR(report.prepared().pages.back().width, c.width_mm * kPointsPerMm, 1e-6);
    }
    // A code without a size of its own keeps the page's size.
    report.change_paper(0, 256, 0, 2970, 0, Orientation::Portrait);
    EXPECT_NEAR(report.templ().pages[0].paper_width, 100, 1e-9);
    // Only pages 0 and 1 exist, so index 2 and index -1 both throw.
    EXPECT_THROW(report.change_paper(2, 9, 0, 0, 0, Orientation::Portrait), Error);
    EXPECT_THROW(report.change_paper(-1, 9, 0, 0, 0, Orientation::Portrait), Error);
}

TEST_F(ReportOps, MarginsInThousandthsOfAMillimetre) {
    // The arguments are page, then left, top, right and bottom in thousandths of a millimetre:
    // 12500 becomes 12.5 mm.
    report.set_margins(0, 12500, 10000, 0, 5000);
    const auto& p = report.templ().pages[0];
    EXPECT_DOUBLE_EQ(p.margin_left, 12.5);
    EXPECT_DOUBLE_EQ(p.margin_top, 10);
    EXPECT_DOUBLE_EQ(p.margin_right, 0);
    EXPECT_DOUBLE_EQ(p.margin_bottom, 5);
    report.prepare();
    // items[0] is the header title. It has no x or y of its own, so it sits exactly at the left
    // and top margins, converted to points.
    auto title = std::get<TextItem>(report.prepared().pages[0].items[0]);
    EXPECT_NEAR(title.box.x, 12.5 * kPointsPerMm, 1e-9);
    EXPECT_NEAR(title.box.y, 10 * kPointsPerMm, 1e-9);
    EXPECT_THROW(report.set_margins(0, -1, 0, 0, 0), Error);
    // Page 5 does not exist. The negative margin is rejected on its own.
    EXPECT_THROW(report.set_margins(5, 0, 0, 0, 0), Error);
}

TEST_F(ReportOps, CalcEvaluatesAgainstTheVariables) {
    SetReportVariable("单位名称", std::string("人民医院"));
    SetReportVariable("总组数", std::int64_t{3});
    // Report variables act as identifiers in calc. + joins strings, and 10 / 4 gives 2.5, which
    // formats as 2.50. Unknown names and incomplete expressions throw.
    EXPECT_EQ(report.calc("单位名称 + '检验科'").to_text(), "人民医院检验科");
    EXPECT_EQ(report.calc("总组数 * 2 + 1").to_int(), 7);
    EXPECT_EQ(report.calc("FormatFloat('0.00', 10 / 4)").to_text(), "2.50");
    EXPECT_THROW(report.calc("没有的变量"), Error);
    EXPECT_THROW(report.calc("1 +"), Error);
}

TEST_F(ReportOps, WindowsNeedTheirHooks) {
    set_window_hooks({});
    // With no show hook, show fails with a message containing "no display", and design fails too.
    EXPECT_ERROR(report.show(), test::MessageHas("no display")) << "show without a window";
    EXPECT_THROW(report.design(), Error);
    int shown = 0, designed = 0;
    // The four hook slots are show, design, print dialog and a fourth not used here. Each counter
    // rises only when the hook is called with this very report.
    set_window_hooks({[&](Report& r) { shown += &r == &report; }, [&](Report& r) { designed += &r == &report; }, {}, {}});
    report.show();
    report.design();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(designed, 1);
}

TEST_F(ReportOps, SettingsAreKept) {
    report.set_document_name("报告单 123");
    EXPECT_EQ(report.document_name(), "报告单 123");
    report.prepare();
    EXPECT_EQ(report.prepared().document_name, "报告单 123");
    report.set_initial_zoom(Report::Zoom::PageWidth);
    EXPECT_EQ(report.initial_zoom(), Report::Zoom::PageWidth);
    report.set_print_dialog(true);
    EXPECT_TRUE(report.print_dialog());
    report.set_preview_buttons(0b1011);
    EXPECT_EQ(report.preview_buttons(), 0b1011u);
    report.set_export_scale(2.0);
    EXPECT_DOUBLE_EQ(report.export_scale(), 2.0);
    // A copy count of 0 is stored as 1.
    report.set_copies(0);
    EXPECT_EQ(report.copies(), 1);
    report.set_copies(3);
    EXPECT_EQ(report.copies(), 3);
}

TEST_F(ReportOps, PrinterSelectionWithoutAServer) {
    // A server that is not there: no printers, no default.
    setenv("CUPS_SERVER", "/nonexistent/tarvex-cups.sock", 1);
    report.select_printer("");
    EXPECT_EQ(report.printer_name(), "");
    // An unknown printer name falls back to the default, which here is empty.
    report.select_printer("NoSuchPrinter");
    EXPECT_EQ(report.printer_name(), "");  // the default printer, which is none
    EXPECT_ERROR(report.print(),
                 test::Message(::testing::StrEq(
                     "no printer is available: the print server /nonexistent/tarvex-cups.sock cannot be reached")))
        << "printed without a print server";
    // A cancelled print dialog prints nothing (and so raises no error here).
    int asked = 0;
    // The third hook is the print dialog. Returning false means it was cancelled.
    set_window_hooks({{}, {}, [&](Report&) { return ++asked, false; }, {}});
    report.set_print_dialog(false);
    // With the dialog off, the hook is never asked, and printing fails because there is no
    // printer.
    EXPECT_THROW(report.print(), Error);
    EXPECT_EQ(asked, 0);
    report.set_print_dialog(true);
    // With the dialog on and cancelled, print returns before any printer is needed, so no error is
    // raised.
    EXPECT_NO_THROW(report.print());  // no printer, but nothing was sent
    EXPECT_EQ(asked, 1);
    unsetenv("CUPS_SERVER");
}

// Runs pdftotext in layout mode with its output on stdout and returns all of it. It returns an
// empty string if the process cannot be started, and tool errors are discarded.
std::string pdf_text(const std::string& path) {
    std::string out;
    FILE* p = popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// With the real measurer and the real outputs.
TEST(ReportExports, PdfAndJpegPages) {
    // Without a fixture, the shared variables must be cleared here, and again at the end.
    ReportVariables::instance().clear();
    SetReportVariable("医院名称", std::string("第一人民医院"));
    std::vector<std::vector<std::string>> rows;
    // 60 rows of 6 mm far exceed one A4 page, so the detail band must break. Results are to_string
    // of i * 1.5, such as 1.500000.
    for (int i = 1; i <= 60; ++i) rows.push_back({"项目" + std::to_string(i), std::to_string(i * 1.5)});
    auto detail = test::VectorDataset::texts({"名称", "结果"}, rows);
    Report report;
    report.load_from_blob(template_to_stream(template_from_json(kLabTemplate)));
    report.add_dataset("db_detail", &detail);
    report.set_document_name("报告单 1");
    TempFolder dir;
    auto files = report.export_to(ExportFilter::Pdf, dir.file("r.pdf"));
    ASSERT_EQ(files, std::vector<std::string>{dir.file("r.pdf")});
    int pages = report.page_count();
    EXPECT_GE(pages, 3);  // 60 rows of 6 mm need two pages, the second template page one more
    std::string text = pdf_text(dir.file("r.pdf"));
    EXPECT_NE(text.find("第一人民医院检验报告单"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("项目60"), std::string::npos);
    // The first page's footer already shows the final total, so TOTALPAGES is filled in after all
    // pages are laid out.
    EXPECT_NE(text.find("第1页 共" + std::to_string(pages) + "页"), std::string::npos);
    EXPECT_NE(text.find("second page"), std::string::npos);

    report.set_export_scale(1.0);
    // Image export writes one file per page, inserting a four-digit page number before the
    // extension: S12.jpg becomes S120001.jpg, S120002.jpg and so on.
    auto jpegs = report.export_to(ExportFilter::Jpeg, dir.file("S12.jpg"));
    ASSERT_EQ(static_cast<int>(jpegs.size()), pages);
    EXPECT_EQ(jpegs[0], dir.file("S120001.jpg"));
    EXPECT_TRUE(fs::exists(dir.file("S120002.jpg")));
    report.set_export_scale(0);
    // A zero export scale is rejected for images. An empty target path is rejected for PDF.
    EXPECT_THROW(report.export_to(ExportFilter::Jpeg, dir.file("z.jpg")), Error);
    EXPECT_THROW(report.export_to(ExportFilter::Pdf, ""), Error);

    // Every other filter writes where it is told.
    report.set_export_scale(1.0);
    // HTML export keeps the given name for the first page and names later pages with a four-digit
    // suffix and .htm, such as page0002.htm.
    auto html = report.export_to(ExportFilter::Html, dir.file("page.html"));
    EXPECT_NE(std::find(html.begin(), html.end(), dir.file("page.html")), html.end());
    EXPECT_NE(std::find(html.begin(), html.end(), dir.file("page0002.htm")), html.end());
    auto bmp = report.export_to(ExportFilter::Bmp, dir.file("p.bmp"));
    EXPECT_EQ(static_cast<int>(bmp.size()), pages);
    for (const auto& f : bmp) EXPECT_TRUE(fs::exists(f)) << f;
    // CSV and XLSX each write a single file at the given path. The CSV holds the detail rows,
    // including the last one.
    EXPECT_EQ(report.export_to(ExportFilter::Csv, dir.file("t.csv")), std::vector<std::string>{dir.file("t.csv")});
    std::ifstream csv(dir.file("t.csv"));
    std::string csv_text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    EXPECT_NE(csv_text.find("项目60"), std::string::npos);
    EXPECT_EQ(report.export_to(ExportFilter::Xlsx, dir.file("t.xlsx")), std::vector<std::string>{dir.file("t.xlsx")});
    EXPECT_GT(fs::file_size(dir.file("t.xlsx")), 0u);
    ReportVariables::instance().clear();
}

}  // namespace

namespace {

// A comment longer than a page, laid out with the real measurer: every word
// of it reaches the PDF, in order, over several pages.
TEST(ReportExports, LongStretchedTextRunsOnInThePdf) {
    // Builds 900 distinct six-character words, T0001 through T0900, each followed by a space. The
    // words sit in one field of a single row.
    std::string comment;
    for (int i = 1; i <= 900; ++i) {
        char word[16];
        std::snprintf(word, sizeof word, "T%04d ", i);
        comment += word;
    }
    auto db = test::VectorDataset::texts({"临床意义"}, {{comment}});
    Report report;
    // The template uses A5 paper with a stretching band and text, so the single long field must
    // grow and continue over several pages.
    report.load_from_blob(template_to_stream(template_from_json(R"({"pages": [{"paper": 11, "bands": [
        {"kind": "page_header", "height": 10, "objects": [{"kind": "text", "w": 100, "h": 8, "text": "页眉"}]},
        {"kind": "master_data", "dataset": "db", "height": 8, "stretch": true, "objects": [
          {"kind": "text", "name": "c", "w": 60, "h": 8, "stretch": true, "text": "[db.\"临床意义\"]",
           "font": {"family": "宋体", "size": 10}}]},
        {"kind": "page_footer", "height": 8, "objects": [
          {"kind": "text", "w": 100, "h": 8, "text": "[PAGE#]/[TOTALPAGES]"}]}]}]})")));
    report.add_dataset("db", &db);
    TempFolder dir;
    report.export_to(ExportFilter::Pdf, dir.file("long.pdf"));
    ASSERT_GE(report.page_count(), 3);
    std::string text = pdf_text(dir.file("long.pdf"));
    size_t at = 0;
    // Each word is searched for from the previous word's position, so a word that is missing or
    // printed out of order fails the test.
    for (int i = 1; i <= 900; ++i) {
        char word[16];
        std::snprintf(word, sizeof word, "T%04d", i);
        size_t found = text.find(word, at);
        ASSERT_NE(found, std::string::npos) << word << " missing or out of order";
        at = found;
    }
    // The first page's footer reads 1/N, where N is the final page count.
    EXPECT_NE(text.find("1/" + std::to_string(report.page_count())), std::string::npos);
}

}  // namespace
