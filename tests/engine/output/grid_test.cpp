// Grid objects through the layout and the real outputs: data rows repeated
// per record, totals added as decimals, header rows repeated on every page,
// merged cells and borders read back from the pixels of a rendering and the
// texts from pdftotext -bbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "../core/fixed_measurer.h"
#include "../core/vector_dataset.h"
#include "engine/layout.h"
#include "engine/objects/grid.h"
#include "engine/render.h"
#include "engine/template_stream.h"
#include "engine/text_layout.h"
#include "output_test_support.h"
#include "platform/error.h"

using namespace tarvex;
using namespace tarvex::engine;
using tarvex::engine::test::PageImage;
using tarvex::engine::test::PdfWord;
using tarvex::engine::test::TempDir;

namespace {

GridCell cell(std::string text, GridTotal total = GridTotal::None, int decimals = -1) {
    GridCell c;
    c.text = std::move(text);
    c.total = total;
    c.decimals = decimals;
    return c;
}

// A grid in a band printing once on an A5 page without margins
// (595 pt tall), its dataset db_detail.
struct GridReport {
    Template templ = Template::make_new();
    GridObject grid;
    std::vector<std::string> notes;

    GridReport() {
        grid.rows.clear();
        grid.columns = {40, 30};
        grid.dataset = "db_detail";
    }
    void add_row(std::vector<GridCell> cells, double height = 6) { grid.rows.push_back({height, std::move(cells)}); }

    PreparedReport layout(data::Dataset& data, TextMeasurer& measurer) {
        TemplatePage& page = templ.pages[0];
        page.paper_code = 256;
        page.paper_width = 148;
        page.paper_height = 210;
        page.margin_left = page.margin_top = page.margin_right = page.margin_bottom = 0;
        page.bands.clear();
        Band band;
        band.stretch = true;
        band.height = 20;
        TemplateObject o(std::make_unique<GridObject>(grid));
        o.name = "g";
        o.x = 10;
        o.y = 5;
        o.w = grid.width();
        o.h = grid.height();
        band.objects.push_back(std::move(o));
        page.bands.push_back(std::move(band));
        // Through the document, as a saved template prints.
        templ = template_from_stream(template_to_stream(templ));
        LayoutInput in;
        in.templ = &templ;
        in.datasets = {{"db_detail", &data}};
        in.notes = &notes;
        return layout_report(in, measurer);
    }
};

std::vector<std::vector<std::string>> page_texts(const PreparedReport& r) {
    std::vector<std::vector<std::string>> out;
    for (const auto& p : r.pages) {
        out.emplace_back();
        for (const auto& item : p.items)
            if (auto t = std::get_if<TextItem>(&item)) out.back().push_back(t->text);
    }
    return out;
}

// Every total of one column, as the decimals its texts read: a float would
// lose the cents of 12345678901234.56 + 0.01.
TEST(Grid, DataRowsRepeatAndFootersTotalTheirColumnAsDecimals) {
    GridReport r;
    r.grid.header_rows = 1;
    r.grid.footer_rows = 6;
    r.add_row({cell("名称"), cell("结果")});
    r.add_row({cell("[db_detail.\"名称\"]"), cell("[db_detail.\"结果\"]")});
    r.add_row({cell("合计"), cell("", GridTotal::Sum)});
    r.add_row({cell("平均"), cell("", GridTotal::Average)});
    r.add_row({cell("平均2"), cell("", GridTotal::Average, 2)});
    r.add_row({cell("最小"), cell("", GridTotal::Min)});
    r.add_row({cell("最大"), cell("", GridTotal::Max)});
    r.add_row({cell("计数"), cell("共 ", GridTotal::Count)});
    auto data = tarvex::test::VectorDataset::texts(
        {"名称", "结果"}, {{"甲", "12345678901234.56"}, {"乙", "0.01"}, {"丙", "abc"}, {"丁", ""}, {"戊", "1.005"}});
    tarvex::test::FixedMeasurer measurer;
    const auto texts = page_texts(r.layout(data, measurer));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], (std::vector<std::string>{"名称", "结果", "甲", "12345678901234.56", "乙", "0.01", "丙",
                                                  "abc", "丁", "", "戊", "1.005", "合计", "12345678901235.575",
                                                  "平均", "4115226300411.85833", "平均2", "4115226300411.86", "最小",
                                                  "0.01", "最大", "12345678901234.56", "计数", "共 4"}));
    const std::string note = "object g: column 2: 1 value that is no number left out of its total";
    EXPECT_EQ(r.notes, (std::vector<std::string>{note}));  // once for the column
}

// Small cases of the totals: exact tenths, signs, rounding half away from
// zero, exponent forms, no numbers at all.
TEST(Grid, TotalsOfSmallColumns) {
    struct Case {
        std::vector<std::string> values;
        GridTotal total;
        int decimals;
        std::string shown;
    } cases[] = {
        {{"0.1", "0.2"}, GridTotal::Sum, -1, "0.3"},
        {{"0.1", "0.2", "-0.3"}, GridTotal::Sum, -1, "0.0"},
        {{"1", "2"}, GridTotal::Average, -1, "1.5"},
        {{"1", "2", "2"}, GridTotal::Average, -1, "1.67"},
        {{"-1", "-2"}, GridTotal::Average, 0, "-2"},
        {{"2.345"}, GridTotal::Sum, 2, "2.35"},
        {{"-2.345"}, GridTotal::Sum, 2, "-2.35"},
        {{"12.3"}, GridTotal::Sum, 3, "12.300"},
        {{"1.5E-5", "1e3"}, GridTotal::Sum, -1, "1000.000015"},
        {{"-7", "3", "-12.5"}, GridTotal::Min, -1, "-12.5"},
        {{"-7", "3", "-12.5"}, GridTotal::Max, -1, "3"},
        {{}, GridTotal::Sum, -1, "0"},
        {{}, GridTotal::Average, -1, ""},
        {{"", " "}, GridTotal::Count, -1, "0"},
        {{"-0.004"}, GridTotal::Sum, 2, "0.00"},
        {{"0.0000000000000000000000000000000000000000001", "1"}, GridTotal::Sum, -1, "1.000000000000000000"},
        // At the ends of the digits: no overflow, the finer value rounded
        // to the decimals the larger takes; beyond them no number or no sum.
        {{"123456789012345678901234567890", "0.000000000000000001"}, GridTotal::Sum, -1,
         "123456789012345678901234567890.000000"},
        {{"1e-400", "2"}, GridTotal::Sum, -1, "2.000000000000000000"},
        {{"1e401", "2"}, GridTotal::Sum, -1, "2"},
        {{"0E400", "0.000E-400", "1"}, GridTotal::Sum, -1, "1"},
        {{"99999999999999999999999999999999.5"}, GridTotal::Sum, 4, "99999999999999999999999999999999.5000"},
        {{"999999999999999999999999999999999999", "1"}, GridTotal::Sum, -1, ""},
        {{"999999999999999999999999999999999999", "-1"}, GridTotal::Min, -1, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values) + " " + word_of(kGridTotalWords, c.total));
        GridReport r;
        r.grid.header_rows = 0;
        r.grid.footer_rows = 1;
        r.grid.columns = {30};
        r.add_row({cell("[db_detail.\"结果\"]")});
        r.add_row({cell("", c.total, c.decimals)});
        std::vector<std::vector<std::string>> rows;
        for (const auto& v : c.values) rows.push_back({v});
        auto data = tarvex::test::VectorDataset::texts({"结果"}, rows);
        tarvex::test::FixedMeasurer measurer;
        const auto texts = page_texts(r.layout(data, measurer));
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(texts[0].size(), c.values.size() + 1);
        EXPECT_EQ(texts[0].back(), c.shown);
    }
}

// A grid longer than pages breaks between records, the header rows (two,
// one of them merged over both columns) repeated at the top of each page;
// the two data rows of a record, joined by a merged cell, stay on one page;
// the footer follows the last record.
TEST(Grid, BreaksBetweenRecordsRepeatingItsHeaderRows) {
    GridReport r;
    r.grid.header_rows = 2;
    r.grid.footer_rows = 1;
    r.add_row({cell("检验结果"), cell("")});
    r.grid.rows[0].cells[0].col_span = 2;
    r.add_row({cell("项目"), cell("结果")});
    r.add_row({cell("[db_detail.\"名称\"]"), cell("A[db_detail.\"结果\"]")}, 10);
    r.grid.rows[2].cells[0].row_span = 2;
    r.add_row({cell(""), cell("B[db_detail.\"结果\"]")}, 10);
    r.add_row({cell("记录 ", GridTotal::Count), cell("")});  // the merged cells: one a record
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 20; ++i) rows.push_back({"项" + std::to_string(i), std::to_string(i)});
    auto data = tarvex::test::VectorDataset::texts({"名称", "结果"}, rows);
    tarvex::test::FixedMeasurer measurer;
    const auto texts = page_texts(r.layout(data, measurer));
    // 595 pt: 5 mm above, 2 header rows (34 pt), records of 56.7 pt: 9 a page.
    ASSERT_EQ(texts.size(), 3u);
    int record = 0;
    for (size_t p = 0; p < texts.size(); ++p) {
        SCOPED_TRACE(p);
        const auto& t = texts[p];
        ASSERT_GE(t.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 3), (std::vector<std::string>{"检验结果", "项目", "结果"}));
        for (size_t i = 3; i + 2 < t.size() && t[i].rfind("记录", 0) != 0; i += 3) {
            ++record;
            EXPECT_EQ(t[i], "项" + std::to_string(record));
            EXPECT_EQ(t[i + 1], "A" + std::to_string(record));
            EXPECT_EQ(t[i + 2], "B" + std::to_string(record));
        }
    }
    EXPECT_EQ(record, 20);
    EXPECT_EQ(std::vector<std::string>(texts[2].end() - 2, texts[2].end()), (std::vector<std::string>{"记录 20", ""}));
    EXPECT_EQ(texts[0].size(), 3u + 9 * 3);
}

// Rules of the document that the grid cannot print are refused with the
// place named.
TEST(Grid, RefusesMergesAndCountsThatCannotPrint) {
    const auto grid_with = [](const std::function<void(nlohmann::json&)>& change) {
        Template t = Template::make_new();
        Band band;
        TemplateObject o = make_object("grid");
        o.name = "g";
        band.objects.push_back(o);
        t.pages[0].bands.push_back(band);
        auto j = nlohmann::json::parse(template_to_json(t));
        change(j["pages"][0]["bands"][0]["objects"][0]);
        return j.dump();
    };
    struct Case {
        std::function<void(nlohmann::json&)> change;
        std::string error;
    } cases[] = {
        {[](auto& g) { g["rows"][0]["cells"][0]["colspan"] = 4; }, "rows[0].cells[0]: the merged cells reach beyond"},
        {[](auto& g) { g["rows"][0]["cells"][0]["rowspan"] = 2; }, "rows[0].cells[0]: merged cells must lie in one"},
        {[](auto& g) {
             g["rows"][0]["cells"][0]["colspan"] = 2;
             g["rows"][0]["cells"][1]["colspan"] = 2;
         },
         "rows[0].cells[1]: merged cells overlap"},
        {[](auto& g) {
             g["header_rows"] = 0;
             g["rows"][0]["cells"][1]["rowspan"] = 2;
             g["rows"][1]["cells"][0]["colspan"] = 2;
         },
         "rows[1].cells[0]: merged cells overlap"},
        {[](auto& g) { g["rows"][1]["cells"].push_back(nlohmann::json::object()); }, "more cells than the grid has columns"},
        {[](auto& g) { g["footer_rows"] = 2; }, "\"header_rows\" and \"footer_rows\""},
        {[](auto& g) { g["columns"] = nlohmann::json::array(); }, "columns: 1 to 100 columns"},
        {[](auto& g) { g["columns"][1] = 0; }, "columns[1]: a width above 0"},
        {[](auto& g) { g["rows"][1]["height"] = 0; }, "rows[1].height: a height above 0"},
        {[](auto& g) { g["rows"][1]["cells"][2]["total"] = "median"; }, "unknown total \"median\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            template_from_json(grid_with(c.change));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// The counts of columns and rows set as properties (the panel, hosts):
// columns go at the right, data rows after the last one; merges reaching
// into what goes end before it; the result reads back.
TEST(Grid, ColumnAndRowCountsKeepMergesWhole) {
    TemplateObject o = make_object("grid");
    GridObject& g = o.as<GridObject>();
    g.rows.assign(4, GridRow{6, std::vector<GridCell>(3)});
    g.header_rows = 1;
    g.footer_rows = 1;
    g.cell(0, 0).col_span = 3;                       // the header across all columns
    g.cell(1, 1).row_span = g.cell(1, 1).col_span = 2;  // data rows 1-2, columns 1-2
    const auto set = [&](const char* name, double v) { find_object_property(o, name)->set(o, v); };
    set("column_count", 2);
    EXPECT_EQ(g.cell(0, 0).col_span, 2);
    EXPECT_EQ(g.cell(1, 1).col_span, 1);
    set("row_count", 3);
    EXPECT_EQ(g.cell(1, 1).row_span, 1);
    EXPECT_EQ(g.footer_rows, 1);
    set("row_count", 5);
    set("column_count", 4);
    EXPECT_EQ(g.row_count(), 5);
    EXPECT_EQ(g.section(4), GridSection::Footer);
    EXPECT_EQ(g.section(3), GridSection::Data);
    Template t = Template::make_new();
    t.pages[0].bands.push_back(Band{});
    t.pages[0].bands[0].objects.push_back(o);
    EXPECT_TRUE(template_from_json(template_to_json(t)).pages[0].bands[0].objects[0] == o);
    // Header and footer rows are deleted in the grid itself, not by the count.
    set("header_rows", 2);
    set("footer_rows", 3);
    EXPECT_THROW(set("row_count", 4), Error);
    EXPECT_THROW(set("header_rows", 3), Error);  // more than the rows
    EXPECT_EQ(g.row_count(), 5);
}

// What prints, read back from the PDF: the texts at their cells (the merged
// header centred over both columns), the merged cell without the border
// between its columns and the single cells with it, a cell's own border
// colour and fill, in the pixels of the page drawn by poppler.
TEST(Grid, MergedCellsBordersAndTextsReadBackFromThePdf) {
    GridReport r;
    r.grid.columns = {40, 30};
    r.grid.header_rows = 1;
    r.grid.footer_rows = 1;
    r.add_row({cell("检验结果"), cell("")}, 10);
    r.grid.rows[0].cells[0].col_span = 2;
    r.grid.rows[0].cells[0].halign = HAlign::Center;
    r.grid.rows[0].cells[0].font.size = 12;
    r.add_row({cell("[db_detail.\"名称\"]"), cell("[db_detail.\"结果\"]")}, 10);
    r.grid.rows[1].cells[1].halign = HAlign::Right;
    r.add_row({cell("合计"), cell("", GridTotal::Sum)}, 10);
    GridCell& total = r.grid.rows[2].cells[1];
    total.fill = 0x00FFFF;                     // yellow
    total.frame = {false, false, false, true, 2, 0xFF0000};  // only a blue bottom
    auto data = tarvex::test::VectorDataset::texts({"名称", "结果"}, {{"GLU", "5.6"}, {"UREA", "7.15"}});
    PangoTextMeasurer measurer;
    const PreparedReport report = r.layout(data, measurer);
    ASSERT_EQ(report.pages.size(), 1u);
    TempDir dir;
    const std::string pdf = dir.file("grid.pdf");
    export_pdf(report, pdf);

    const double mm = kPointsPerMm, left = 10 * mm, top = 5 * mm;
    std::map<std::string, PdfWord> words;
    for (const auto& w : engine::test::pdf_words(pdf)) words[w.text] = w;
    for (const char* t : {"检验结果", "GLU", "5.6", "UREA", "7.15", "合计", "12.75"}) ASSERT_TRUE(words.count(t)) << t;
    EXPECT_NEAR(words["检验结果"].cx(), left + 35 * mm, 2);  // centred over 70 mm
    EXPECT_NEAR(words["GLU"].cy(), top + 15 * mm, 4);
    EXPECT_LT(words["GLU"].x1, left + 3 * mm);
    EXPECT_NEAR(words["5.6"].x2, left + 70 * mm, 3 * mm);  // right-aligned in the second column
    EXPECT_GT(words["5.6"].x1, left + 40 * mm);
    EXPECT_NEAR(words["UREA"].cy(), top + 25 * mm, 4);
    EXPECT_NEAR(words["12.75"].cy(), top + 35 * mm, 4);

    const std::string png = engine::test::pdf_page_png(pdf, 1, 144, dir.file("grid"));
    PageImage image(png, 2);
    const double x_between = left + 40 * mm;  // the line between the columns
    EXPECT_TRUE(image.near(x_between, top + 2 * mm, kWhite)) << "a border inside the merged cell";
    EXPECT_TRUE(image.near(x_between, top + 15 * mm, kBlack, 120)) << "no border between single cells";
    EXPECT_TRUE(image.near(left, top + 2 * mm, kBlack, 120)) << "no border left of the merged cell";
    EXPECT_TRUE(image.near(x_between, top + 35 * mm, kBlack, 120)) << "a fill over its neighbour's border";
    EXPECT_TRUE(image.near(left + 55 * mm, top + 38 * mm, 0x00FFFF)) << "no fill";
    EXPECT_TRUE(image.near(left + 55 * mm, top + 40 * mm, 0xFF0000, 80)) << "no blue bottom border";
    EXPECT_TRUE(image.near(left + 70 * mm + 0.2, top + 35 * mm, 0x00FFFF)) << "a right border the cell does not have";
}

// A grid over three pages of a PDF: each page begins with the header row.
TEST(Grid, EveryPageOfThePdfBeginsWithTheHeaderRow) {
    GridReport r;
    r.grid.header_rows = 1;
    r.grid.footer_rows = 1;
    r.add_row({cell("项目名称"), cell("数值")});
    r.add_row({cell("[db_detail.\"名称\"]"), cell("[db_detail.\"结果\"]")});
    r.add_row({cell("合计"), cell("", GridTotal::Sum)});
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 80; ++i) rows.push_back({"item" + std::to_string(i), std::to_string(i) + ".5"});
    auto data = tarvex::test::VectorDataset::texts({"名称", "结果"}, rows);
    PangoTextMeasurer measurer;
    const PreparedReport report = r.layout(data, measurer);
    ASSERT_EQ(report.pages.size(), 3u);
    TempDir dir;
    const std::string pdf = dir.file("long.pdf");
    export_pdf(report, pdf);
    std::map<int, std::vector<PdfWord>> pages;
    for (const auto& w : engine::test::pdf_words(pdf)) pages[w.page].push_back(w);
    ASSERT_EQ(pages.size(), 3u);
    int items = 0;
    for (auto& [page, words] : pages) {
        SCOPED_TRACE(page);
        std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            return std::abs(a.y1 - b.y1) > 1 ? a.y1 < b.y1 : a.x1 < b.x1;
        });
        EXPECT_EQ(words.front().text, "项目名称");
        // The grid's place on the first page, the top of the others.
        EXPECT_NEAR(words.front().cy(), ((page == 1 ? 5 : 0) + 3) * kPointsPerMm, 4);
        for (const auto& w : words) items += w.text.rfind("item", 0) == 0;
    }
    EXPECT_EQ(items, 80);
    // 80 x 81 / 2 + 80 x 0.5, with the values' one decimal
    EXPECT_TRUE(std::any_of(pages[3].begin(), pages[3].end(), [](const PdfWord& w) { return w.text == "3280.0"; }));
}

// The example of the format page is a grid that prints: its data row once
// per result, its footer with the sum and the count.
TEST(Grid, TheFormatPagesExamplePrints) {
    const std::string& doc = grid_kind().documentation;
    const size_t from = doc.find("```json\n") + 8, to = doc.find("```", from);
    ASSERT_LT(from, to);
    Template t = Template::make_new();
    auto j = nlohmann::json::parse(template_to_json(t));
    j["pages"][0]["bands"] = nlohmann::json::array({{{"kind", "master_data"}, {"height", 20}, {"stretch", true},
                                                     {"objects", {nlohmann::json::parse(doc.substr(from, to - from))}}}});
    t = template_from_json(j.dump());
    auto data = tarvex::test::VectorDataset::texts({"名称", "数值结果", "结果单位"},
                                                   {{"葡萄糖", "5.60", "mmol/L"}, {"尿素", "7.1", "mmol/L"}});
    LayoutInput in;
    in.templ = &t;
    in.datasets = {{"db_detail", &data}};
    tarvex::test::FixedMeasurer measurer;
    const auto texts = page_texts(layout_report(in, measurer));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], (std::vector<std::string>{"项目", "结果", "单位", "葡萄糖", "5.60", "mmol/L", "尿素", "7.1",
                                                  "mmol/L", "合计", "12.70", "共 2"}));
}

}  // namespace
