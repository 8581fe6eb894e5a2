// A cross-tab in a laboratory report's style, printed by the job from the
// sample database: the results of report 2612010001 by item class and unit,
// read back from the PDF, and the texts among the results in the print log.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/objects/crosstab.h"
#include "engine/template.h"
#include "engine/template_stream.h"
#include "lab_fixture.h"
#include "../support/command.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

namespace fs = std::filesystem;

class CrosstabJob : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        fs::create_directories(dir / "root");
        use_private_root();
        inside(*dm).exports.ExportPdfPath = dir / "pdf";
    }

    void store_style(int id, const engine::Template& t) {
        check_connection()->execute(
            "update Lab_RptStyle set RptStyleContent = ?, rptcontentkind = 'RMF' where RptStyleID = ?",
            {data::Value::blob(engine::template_to_stream(t)), data::Value::integer(id)});
    }
};

// The words of each line of the PDF's text, as pdftotext lays the page out.
std::vector<std::vector<std::string>> pdf_lines(const std::string& pdf) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(test::run_command("pdftotext -layout '" + pdf + "' -"));
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (!w.empty()) lines.push_back(w);
    }
    return lines;
}

std::vector<std::string> line_of(const std::vector<std::vector<std::string>>& lines, const std::string& first) {
    for (const auto& l : lines)
        if (l.front() == first) return l;
    return {};
}

// 文字结果 is a text column: the numbers among its texts add up as they read
// (0.02 and 18.2 and the rest of the % column make 178.24 exactly), the
// smear findings (查见, 未查见, ...) are left out and counted in the log.
TEST_F(CrosstabJob, ResultsOfALabReportByClassAndUnit) {
    engine::Template t = engine::Template::make_new();
    engine::Band summary;
    summary.kind = engine::BandKind::ReportSummary;
    summary.stretch = true;
    summary.height = 10;
    engine::TemplateObject o = engine::make_object("crosstab");
    o.name = "by_unit";
    o.w = 190;
    auto& x = o.as<engine::CrosstabObject>();
    x.dataset = "db_detail";
    x.row_fields = {"项目类别"};
    x.column_fields = {"结果单位"};
    x.value_field = "文字结果";
    x.empty_text = "-";
    x.header_width = 22;
    x.column_width = 16;
    summary.objects.push_back(o);
    t.pages[0].bands = {summary};
    store_style(3, t);

    ASSERT_EQ(dm->PrintLabReport("2612010001", omExportPdf, 0, ""), 1);
    const auto lines = pdf_lines(dir / "pdf/2612010001.pdf");
    EXPECT_EQ(line_of(lines, "项目类别"),
              (std::vector<std::string>{"项目类别", "10^9/L", "%", "10^12/L", "g/L", "fL", "pg", "mg/L", "合计"}));
    EXPECT_EQ(line_of(lines, "血细胞分析"), (std::vector<std::string>{"血细胞分析", "92.1", "178.24", "2.85", "395",
                                                                    "166.8", "27.4", "-", "-", "862.39"}));
    EXPECT_EQ(line_of(lines, "特定蛋白"),
              (std::vector<std::string>{"特定蛋白", "-", "-", "-", "-", "-", "-", "70.4", "-", "70.4"}));
    EXPECT_EQ(line_of(lines, "血涂片"),
              (std::vector<std::string>{"血涂片", "-", "-", "-", "-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(line_of(lines, "合计"), (std::vector<std::string>{"合计", "92.1", "178.24", "2.85", "395", "166.8",
                                                                "27.4", "70.4", "-", "932.79"}));
    EXPECT_NE(print_log().find("by_unit: 5 values of 文字结果 are no numbers and are left out of the sum (the first: "
                               "\"查见(35%)\")"),
              std::string::npos)
        << print_log();
}

}  // namespace
}  // namespace tarvex::report
