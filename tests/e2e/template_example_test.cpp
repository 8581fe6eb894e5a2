// The full example of docs/template-format.md as a host would use it: taken
// from the page, stored as a style with the page's SQL, made the report unit's
// style, printed to PDF through the export and read back with pdftotext.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "data/connection.h"
#include "data/query.h"
#include "lab_host.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

//! The first `kind` block of the page after the text `after`.
std::string page_block(const std::string& after, const std::string& kind) {
    std::ifstream in(TARVEX_SOURCE_DIR "/docs/template-format.md", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string page = s.str();
    const std::size_t section = page.find(after);
    if (section == std::string::npos) return {};
    const std::string fence = "```" + kind + "\n";
    const std::size_t open = page.find(fence, section);
    if (open == std::string::npos) return {};
    const std::size_t begin = open + fence.size();
    const std::size_t close = page.find("\n```", begin);
    return close == std::string::npos ? std::string() : page.substr(begin, close - begin);
}

//! The json block of the page's "Full example" section.
std::string full_example() { return page_block("\n## Full example", "json"); }

//! The page's statement that makes a style the style of report unit 1.
std::string unit_style_statement() { return page_block("and made the style of the report's unit", "sql"); }

class TemplateExample : public OwnLibraryHost {
protected:
    void SetUp() override {
        OwnLibraryHost::SetUp();
        ::unsetenv("DISPLAY");
        load_library();
        connect(*lib, "<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH>");
    }

    //! Runs `sql` on the copy with `params` bound in order.
    void execute(const std::string& sql, const std::vector<data::Value>& params) {
        data::Connection c;
        c.set_connection_string(connection());
        c.open();
        data::Query q("setup", &c);
        q.set_sql(sql);
        for (std::size_t i = 0; i < params.size(); ++i) q.set_param(static_cast<int>(i), params[i]);
        q.execute();
    }

    //! The full example stored as style 1001, as the page stores it.
    void register_example() {
        const std::string example = full_example();
        ASSERT_FALSE(example.empty()) << "the page has no full example";
        register_style(1001, example);
    }

    //! `document` stored as style `id`.
    void register_style(int id, const std::string& document) {
        execute("insert into Lab_RptStyle (RptStyleID, Rptclass, othertranstype, RptStyleName, RptStyleObject, "
                "rptcontentkind, lastmodifydt, RptStyleContent) values (:id, 'LIS', '', '检验报告单(示例)', '', "
                "'RMF', '2026-12-12 09:00:00', :content)",
                {data::Value::integer(id), data::Value::blob(data::Blob(document.begin(), document.end()))});
    }
};

TEST_F(TemplateExample, RunsOnTheSampleDatabaseAndPrintsPatientResultsFlagsAndPages) {
    // Registered and chosen as the page says: a style row, then the unit's options.
    register_example();
    const std::string statement = unit_style_statement();
    ASSERT_NE(statement.find("objectid = '1'"), std::string::npos) << statement;
    execute(statement, {});

    const int pages = TARVEX_EXPORT_FN(*lib, f_tarvex)("2612010001", 1802);
    ASSERT_GE(pages, 1) << log_text();
    EXPECT_NE(log_text().find("报告ID:2612010001 样式ID:1001"), std::string::npos) << log_text();
    const std::string pdf = dir / "pdf/2612010001.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(std::regex_search(run_command("pdfinfo '" + pdf + "'"),
                                  std::regex("Pages: +" + std::to_string(pages) + "\n")));

    const std::string text = squeeze_blanks(run_command("pdftotext -layout '" + pdf + "' -"));
    EXPECT_NE(text.find("青禾市中心医院"), std::string::npos) << text;
    for (const std::string& header : {"姓名:" + scalar("select PatName from lab_report where reportid = 2612010001"),
                                      "样本号:" + scalar("select SampleNo from lab_report where reportid = 2612010001")})
        EXPECT_NE(text.find(header), std::string::npos) << header;

    // Every result on its numbered line, with its value, unit and sign.
    data::Connection c;
    c.set_connection_string(connection());
    c.open();
    data::Query rows("rows", &c);
    rows.set_sql("select i.itemname, r.textresult, r.resultflag, ifnull(r.resultunit, '') from lab_result r "
                 "join lab_rptitem i on i.rpt_itemid = r.rpt_itemid where r.reportid = 2612010001");
    rows.open();
    ASSERT_GT(rows.record_count(), 0);
    const std::pair<const char*, const char*> signs[] = {{"H", "↑"}, {"L", "↓"}, {"HH", "*↑"}, {"LL", "*↓"}, {"P", "＋"}};
    int flagged = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const std::string name = rows.value(0).to_text();
        const std::size_t at = text.find(". " + name);
        ASSERT_NE(at, std::string::npos) << name;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find(rows.value(1).to_text()), std::string::npos) << line;
        EXPECT_NE(line.find(rows.value(3).to_text()), std::string::npos) << line;
        for (const auto& [flag, sign] : signs) {
            if (rows.value(2).to_text() == flag) {
                EXPECT_NE(line.find(sign), std::string::npos) << line;
                ++flagged;
            }
        }
    }
    EXPECT_GT(flagged, 0);
    EXPECT_NE(text.find("共 " + std::to_string(rows.record_count()) + " 项"), std::string::npos) << text;
    EXPECT_NE(text.find("异常 " + scalar("select count(*) from lab_result where reportid = 2612010001 and "
                                         "resultflag in ('H','L','HH','LL','P','Q','W')") + " 项"),
              std::string::npos);
    EXPECT_NE(text.find("检验者:" + scalar("select u.username from lab_report r join SECUSER u on "
                                          "u.userno = r.TestUser where r.reportid = 2612010001")),
              std::string::npos);
    for (int page = 1; page <= pages; ++page)
        EXPECT_NE(text.find("第" + std::to_string(page) + "页 共" + std::to_string(pages) + "页"), std::string::npos)
            << page;
    // The tester's signature is a picture of the page.
    EXPECT_NE(run_command("pdfimages -list '" + pdf + "'").find(" image "), std::string::npos);
}

// The page's statement sets both styles of a unit: report 2612010002 of
// unit 2, which prints its second style for more than 40 results, prints the
// new style once the statement names unit 2. And f_tarvex_lc with a style id
// tries a style on a report of any unit.
TEST_F(TemplateExample, TheUnitsSecondStyleAndATryOutAsThePageSays) {
    register_example();
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    ASSERT_EQ(tarvex("2612010002", 1802), 2) << log_text();
    EXPECT_NE(log_text().find("报告ID:2612010002 样式ID:2"), std::string::npos) << log_text();

    std::string statement = unit_style_statement();
    const std::size_t unit = statement.find("objectid = '1'");
    ASSERT_NE(unit, std::string::npos) << statement;
    statement.replace(unit, 14, "objectid = '2'");
    execute(statement, {});
    ASSERT_GE(tarvex("2612010002", 1802), 1) << log_text();
    EXPECT_NE(log_text().find("报告ID:2612010002 样式ID:1001"), std::string::npos) << log_text();

    ASSERT_GE(TARVEX_EXPORT_FN(*lib, f_tarvex_lc)("2612010003", 1802, 1001, ""), 1) << log_text();
    EXPECT_NE(log_text().find("报告ID:2612010003 样式ID:1001"), std::string::npos) << log_text();
    EXPECT_NE(log_text().find("报告单格式:1001"), std::string::npos);
}

// The format page's chart example on report 2612010001, laid across the
// page so that each result has its line: a bar for each numeric result,
// labelled with its name, the results without a number left out and
// counted in the print log.
TEST_F(TemplateExample, TheChartExamplePrintsTheReportsNumericResults) {
    std::string chart = page_block("\n### chart\n", "json");
    ASSERT_FALSE(chart.empty()) << "the page has no chart example";
    const std::pair<std::string, std::string> changes[] = {
        {"\"w\": 120, \"h\": 70,", "\"w\": 180, \"h\": 250, \"horizontal\": true,"}};
    for (const auto& [from, to] : changes) {
        const std::size_t at = chart.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << chart;
        chart.replace(at, from.size(), to);
    }
    const std::string templ = R"({"format": "tarvex-template", "version": 1, "pages": [{"bands": [)"
                              R"({"kind": "report_title", "height": 260, "objects": [)" +
                              chart + "]}]}]}";
    execute("insert into Lab_RptStyle (RptStyleID, Rptclass, othertranstype, RptStyleName, RptStyleObject, "
            "rptcontentkind, lastmodifydt, RptStyleContent) values (1001, 'LIS', '', '结果图', '', "
            "'RMF', '2026-12-12 09:00:00', :content)",
            {data::Value::blob(data::Blob(templ.begin(), templ.end()))});
    execute(unit_style_statement(), {});

    ASSERT_EQ(TARVEX_EXPORT_FN(*lib, f_tarvex)("2612010001", 1802), 1) << log_text();
    const std::string empty = scalar("select count(*) from lab_result where reportid = 2612010001 and "
                                     "numresult is null");
    ASSERT_NE(empty, "0");
    EXPECT_NE(log_text().find("object Chart1: " + empty + " 个空值未画出"), std::string::npos) << log_text();

    const std::string bbox = run_command("pdftotext -bbox '" + (dir / "pdf/2612010001.pdf") + "' -");
    std::map<std::string, std::pair<double, double>> words;  // text -> right end, middle height
    const std::regex word_re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                             "yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(bbox.begin(), bbox.end(), word_re), end; it != end; ++it)
        words[(*it)[5]] = {std::stod((*it)[3]), (std::stod((*it)[2]) + std::stod((*it)[4])) / 2};
    EXPECT_TRUE(words.count(scalar("select PatName from lab_report where reportid = 2612010001"))) << bbox;
    EXPECT_TRUE(words.count("的结果") && words.count("参考范围") && words.count("数值结果")) << bbox;
    EXPECT_TRUE(words.count("0.0") && words.count("300.0")) << bbox;

    // Each numeric result's name on its own line, right-aligned at the axis
    // down the left; no name of a result without a number.
    data::Connection c;
    c.set_connection_string(connection());
    c.open();
    data::Query rows("rows", &c);
    rows.set_sql("select i.itemname, r.numresult is null from lab_result r join lab_rptitem i on "
                 "i.rpt_itemid = r.rpt_itemid where r.reportid = 2612010001");
    rows.open();
    std::set<double> lines;
    std::optional<double> axis;
    for (rows.first(); !rows.eof(); rows.next()) {
        const std::string name = rows.value(0).to_text();
        if (rows.value(1).to_text() == "1") {
            EXPECT_FALSE(words.count(name)) << name;
            continue;
        }
        ASSERT_TRUE(words.count(name)) << name;
        if (!axis) axis = words[name].first;
        EXPECT_NEAR(words[name].first, *axis, 1.5) << name;
        EXPECT_TRUE(lines.insert(std::round(words[name].second)).second) << name;
    }
    EXPECT_EQ(lines.size(), 33u - std::stoul(empty));
}

// docs/examples/object-kinds.json: every object kind on one A4 page of
// report 2612010001, tried out as a style with f_tarvex_lc and read back from
// the PDF's words and from its pixels by the barcode reader; an export asks
// no dialog, so the dialog's default value prints.
TEST_F(TemplateExample, TheObjectKindsExamplePrintsEveryKindOnOnePage) {
    std::ifstream in(TARVEX_SOURCE_DIR "/docs/examples/object-kinds.json", std::ios::binary);
    std::stringstream document;
    document << in.rdbuf();
    ASSERT_FALSE(document.str().empty());
    register_style(1002, document.str());

    ASSERT_EQ(TARVEX_EXPORT_FN(*lib, f_tarvex_lc)("2612010001", 1802, 1002, ""), 1) << log_text();
    const std::string pdf = dir / "pdf/2612010001.pdf";
    const std::string text = squeeze_blanks(run_command("pdftotext -layout '" + pdf + "' -"));
    const std::string name = scalar("select PatName from lab_report where reportid = 2612010001");
    for (const std::string& shown : std::vector<std::string>{
             "姓名:" + name,                          // text
             "人民币壹万贰仟叁佰肆拾伍元陆角柒分",  // money
             "壹仟零贰元整",
             "×10",                       // rich text
             "患者",                      // angled label
             "日期",                      // diagonal line's texts
             "项目",
             "数值结果",                  // the chart's title
             "合计",                      // the cross-tab's totals
             "结果数: 33",                 // the grid's footer total
             "本报告仅对所检标本负责 复查时请携带本报告",  // the dialog's default
             "第1页 共1页",
         })
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

    // The Code 128 and QR symbols read back from the printed page.
    const std::string png = dir / "page";
    run_command("pdftoppm -r 300 -gray -f 1 -l 1 -singlefile -png '" + pdf + "' '" + png + "'");
    const std::string symbols = run_command("zbarimg --raw -q '" + png + ".png' 2>/dev/null");
    EXPECT_NE(symbols.find(scalar("select BarCode from lab_report where reportid = 2612010001")), std::string::npos)
        << symbols;
    EXPECT_NE(symbols.find(scalar("select QRText from lab_report where reportid = 2612010001")), std::string::npos)
        << symbols;
}

}  // namespace
}  // namespace tarvex::test
