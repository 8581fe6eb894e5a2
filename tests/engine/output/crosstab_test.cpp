// Cross-tabs printed from a report dataset and read back: the cells of the
// PDF by the words pdftotext -bbox finds under each column header and beside
// each row header, tables wider than their box continued on pages of their
// own with the row headers repeated, longer than the page with the column
// headers repeated; every aggregate over values stored every way a dataset
// stores them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/vector_dataset.h"
#include "engine/layout.h"
#include "engine/objects/crosstab.h"
#include "engine/objects/text.h"
#include "engine/render.h"
#include "engine/text_measure.h"
#include "output_test_support.h"

namespace tarvex::engine {
namespace {

using data::Value;
using test::find_word;
using test::PdfWord;

Value day(int d) { return Value::date_time({2026, 12, d, 0, 0, 0, 0}); }
Value dec(const char* text) { return Value::decimal(*data::Decimal::parse(text)); }

// Results by item and date, stored as a laboratory database answers them:
// floats, fixed decimals, integers, numbers as texts, and texts that are no
// numbers.
tarvex::test::VectorDataset results_by_item_and_date() {
    return tarvex::test::VectorDataset({"名称", "日期", "数值结果"},
                               {
                                   {Value::text("葡萄糖"), day(1), Value::floating(5.6)},
                                   {Value::text("葡萄糖"), day(2), dec("6.1")},
                                   {Value::text("尿素"), day(1), Value::floating(0.1)},
                                   {Value::text("尿素"), day(1), Value::text("0.2")},
                                   {Value::text("尿素"), day(3), dec("7.25")},
                                   {Value::text("肌酐"), day(2), Value::text("阴性")},
                                   {Value::text("肌酐"), day(3), Value::integer(88)},
                               });
}

TemplateObject crosstab(double w_mm) {
    TemplateObject o = make_object("crosstab");
    o.name = "results";
    o.w = w_mm;
    o.h = 10;
    auto& x = o.as<CrosstabObject>();
    x.dataset = "db_detail";
    x.row_fields = {"名称"};
    x.column_fields = {"日期"};
    x.value_field = "数值结果";
    x.empty_text = "-";
    return o;
}

// One page size, a title band and the cross-tab in the report summary.
struct Printed {
    test::TempDir dir;
    PreparedReport report;
    std::vector<std::string> notes;
    std::vector<PdfWord> words;

    std::vector<PdfWord> on_page(int page) const {
        std::vector<PdfWord> out;
        for (const auto& w : words)
            if (w.page == page) out.push_back(w);
        return out;
    }
};

std::unique_ptr<Printed> print(const TemplateObject& object, data::Dataset& rows, double page_w = 210,
                               double page_h = 297) {
    auto p = std::make_unique<Printed>();
    Template t = Template::make_new();
    TemplatePage& page = t.pages[0];
    page.paper_code = 256;
    page.paper_width = page_w;
    page.paper_height = page_h;
    Band title;
    title.kind = BandKind::ReportTitle;
    title.height = 8;
    TemplateObject heading = make_object("text");
    heading.w = 60;
    heading.h = 6;
    heading.as<TextObject>().text = "结果汇总";
    title.objects.push_back(heading);
    Band summary;
    summary.kind = BandKind::ReportSummary;
    summary.stretch = true;
    summary.height = 12;
    summary.objects.push_back(object);
    page.bands = {title, summary};
    LayoutInput in;
    in.templ = &t;
    in.datasets = {{"db_detail", &rows}};
    in.notes = &p->notes;
    p->report = layout_report(in, default_text_measurer());
    const std::string pdf = p->dir.file("crosstab.pdf");
    export_pdf(p->report, pdf, {"", true});
    p->words = test::pdf_words(pdf);
    return p;
}

// The table as a reader sees it: for each row header (a word left of the
// first column header) and each column header (a word above the first row
// header), the words lying in that row and under that header (empty when
// none).
std::vector<std::vector<std::string>> read_cells(const std::vector<PdfWord>& words,
                                                 const std::vector<std::string>& row_headers,
                                                 const std::vector<std::string>& column_headers, double column_w) {
    const PdfWord* first_row = find_word(words, row_headers.at(0));
    const PdfWord* first_column = find_word(words, column_headers.at(0));
    if (!first_row || !first_column) {
        ADD_FAILURE() << "no headers " << row_headers[0] << " and " << column_headers[0];
        return {};
    }
    auto header = [&](const std::string& text, bool row) -> const PdfWord* {
        for (const auto& w : words)
            if (w.text == text && (row ? w.x2 < first_column->x1 : w.cy() < first_row->y1)) return &w;
        ADD_FAILURE() << "no header " << text;
        return nullptr;
    };
    std::vector<std::vector<std::string>> table;
    for (const auto& r : row_headers) {
        const PdfWord* row = header(r, true);
        auto& line = table.emplace_back();
        for (const auto& c : column_headers) {
            const PdfWord* column = header(c, false);
            std::string cell;
            if (row && column)
                for (const auto& w : words)
                    if (std::fabs(w.cy() - row->cy()) < 3 && w.x1 > column->cx() - column_w / 2 &&
                        w.x2 < column->cx() + column_w / 2)
                        cell += w.text;
            line.push_back(cell);
        }
    }
    return table;
}

constexpr double kColumnPoints = 20 * kPointsPerMm;  // the default column width

// Sums by item and date with the totals of each row and column, read cell by
// cell from the PDF: 0.1 stored as a float and "0.2" as a text add up to
// 0.3; a text that is no number is left out (the cell shows the empty text)
// and the log says so once.
TEST(Crosstab, ResultsByItemAndDateReadBackCellByCell) {
    auto rows = results_by_item_and_date();
    auto p = print(crosstab(180), rows);
    ASSERT_EQ(p->report.pages.size(), 1u);
    const auto table = read_cells(p->words, {"葡萄糖", "尿素", "肌酐", "合计"},
                                  {"2026-12-01", "2026-12-02", "2026-12-03", "合计"}, kColumnPoints);
    EXPECT_EQ(table, (std::vector<std::vector<std::string>>{
                         {"5.6", "6.1", "-", "11.7"},
                         {"0.3", "-", "7.25", "7.55"},
                         {"-", "-", "88", "88"},
                         {"5.9", "6.1", "95.25", "107.25"},
                     }));
    // Rows and columns as they first appear: 葡萄糖 above 尿素 above 肌酐.
    EXPECT_LT(find_word(p->words, "葡萄糖")->cy(), find_word(p->words, "尿素")->cy());
    EXPECT_LT(find_word(p->words, "尿素")->cy(), find_word(p->words, "肌酐")->cy());
    EXPECT_EQ(p->notes, (std::vector<std::string>{"object results: 1 values of 数值结果 are no numbers and are left "
                                                  "out of the sum (the first: \"阴性\")"}));
    // The caption of the row headers in the corner.
    ASSERT_NE(find_word(p->words, "名称"), nullptr);
    EXPECT_LT(find_word(p->words, "名称")->cx(), find_word(p->words, "2026-12-01")->x1);
}

// Sorted order, two row fields (the outer label shown once per run) and two
// column fields (equal outer values merged into one header over their
// columns).
TEST(Crosstab, SortedRowsAndColumnsByTwoFieldsEach) {
    tarvex::test::VectorDataset rows({"类别", "名称", "月", "日", "结果"},
                             {
                                 {Value::text("生化"), Value::text("尿素"), Value::integer(12), Value::integer(2), Value::integer(3)},
                                 {Value::text("血常规"), Value::text("白细胞"), Value::integer(11), Value::integer(30), Value::integer(5)},
                                 {Value::text("生化"), Value::text("葡萄糖"), Value::integer(12), Value::integer(1), Value::integer(4)},
                                 {Value::text("生化"), Value::text("尿素"), Value::integer(11), Value::integer(30), Value::integer(2)},
                                 // A month stored as a real groups with the integers of its value.
                                 {Value::text("生化"), Value::text("尿素"), Value::floating(12.0), dec("2"), Value::integer(10)},
                             });
    TemplateObject o = crosstab(180);
    auto& x = o.as<CrosstabObject>();
    x.row_fields = {"类别", "名称"};
    x.column_fields = {"月", "日"};
    x.value_field = "结果";
    x.order = CrossOrder::Sorted;
    x.header_format = "00";
    x.column_totals = false;
    auto p = print(o, rows);
    // Texts sort by their bytes: 生化 (U+751F) before 血常规 (U+8840).
    std::vector<PdfWord> in_order = p->words;
    std::sort(in_order.begin(), in_order.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::round(a.cy()) != std::round(b.cy()) ? a.cy() < b.cy() : a.cx() < b.cx();
    });
    std::vector<std::string> heads;
    for (const auto& w : in_order)
        if (w.text == "生化" || w.text == "血常规" || w.text == "尿素" || w.text == "葡萄糖" || w.text == "白细胞")
            heads.push_back(w.text);
    EXPECT_EQ(heads, (std::vector<std::string>{"生化", "尿素", "葡萄糖", "血常规", "白细胞"}));
    // Months 11 and 12 each once, over their days (30 | 01 02).
    std::vector<std::string> header;
    const double top = find_word(p->words, "11")->cy();
    for (const auto& w : in_order)
        if (w.cy() < find_word(p->words, "尿素")->y1 && w.cy() > top - 3 && w.text != "类别" && w.text != "名称" &&
            w.text != "合计")
            header.push_back(w.text);
    EXPECT_EQ(header, (std::vector<std::string>{"11", "12", "30", "01", "02"}));
    const PdfWord *nov = find_word(p->words, "11"), *twelve = find_word(p->words, "12");
    const PdfWord *d1 = find_word(p->words, "01"), *d2 = find_word(p->words, "02");
    EXPECT_NEAR(twelve->cx(), (d1->cx() + d2->cx()) / 2, 2) << "12 centred over its two days";
    EXPECT_NEAR(nov->cx(), find_word(p->words, "30")->cx(), 2);
    const auto cells = read_cells(p->words, {"尿素", "葡萄糖", "白细胞"}, {"30", "01", "02"}, kColumnPoints);
    EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{{"2", "-", "13"}, {"-", "4", "-"}, {"5", "-", "-"}}));
}

// Every aggregate over the values of one cell, stored as floats, decimals,
// integers, numeric texts, texts and nulls, with and without a number format.
TEST(Crosstab, EveryAggregate) {
    const std::vector<Value> values = {Value::floating(0.1), Value::text("0.2"), dec("1.005"), Value::null(),
                                       Value::integer(-2),   Value::text("阴性"), Value::floating(1e-7)};
    struct Case {
        CrossAggregate aggregate;
        const char* format;
        const char* cell;
    };
    const Case cases[] = {
        {CrossAggregate::Sum, "", "-0.6949999"},
        {CrossAggregate::Sum, "0.00", "-0.69"},
        {CrossAggregate::Count, "", "6"},
        {CrossAggregate::Count, "0.0", "6.0"},
        {CrossAggregate::Average, "", "-0.13899998"},
        {CrossAggregate::Average, "0.000", "-0.139"},
        {CrossAggregate::Minimum, "", "-2"},
        {CrossAggregate::Maximum, "", "1.005"},
        {CrossAggregate::Maximum, "0.00", "1.01"},
        {CrossAggregate::First, "", "0.1"},
        {CrossAggregate::First, "0.00", "0.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(int(c.aggregate)));
        std::vector<std::vector<Value>> data;
        for (const auto& v : values) data.push_back({Value::text("甲"), Value::text("乙"), v});
        tarvex::test::VectorDataset rows({"r", "c", "v"}, data);
        TemplateObject o = crosstab(180);
        auto& x = o.as<CrosstabObject>();
        x.row_fields = {"r"};
        x.column_fields = {"c"};
        x.value_field = "v";
        x.aggregate = c.aggregate;
        x.number_format = c.format;
        x.row_totals = x.column_totals = false;
        Template t = Template::make_new();
        Band band;
        band.kind = BandKind::ReportSummary;
        band.objects.push_back(o);
        t.pages[0].bands.push_back(band);
        LayoutInput in;
        in.templ = &t;
        in.datasets = {{"db_detail", &rows}};
        std::vector<std::string> notes;
        in.notes = &notes;
        const PreparedReport report = layout_report(in, default_text_measurer());
        std::vector<std::string> texts;
        for (const auto& item : report.pages.at(0).items)
            if (auto text = std::get_if<TextItem>(&item)) texts.push_back(text->text);
        ASSERT_EQ(texts.size(), 4u);  // caption, column header, row header, cell
        EXPECT_EQ(texts[3], c.cell);
        const bool numeric = c.aggregate != CrossAggregate::Count && c.aggregate != CrossAggregate::First;
        EXPECT_EQ(notes.size(), numeric ? 1u : 0u);
    }
}

// The decimal arithmetic under the aggregates: texts read as written,
// floats as their shortest text, rounding half away from zero, the range.
TEST(Crosstab, ExactDecimalsAsTheirTextsRead) {
    struct Case {
        const char* text;
        const char* read;  // nullptr: no number
    };
    const Case cases[] = {
        {" 5.6 ", "5.6"},       {"-0.5", "-0.5"},     {"1.5e3", "1500"},   {"1E-07", "0.0000001"},
        {"+.25", "0.25"},       {"007", "7"},         {"1e-30", "0"},      {"0.0000000000000000015", "0.000000000000000002"},
        {"阴性", nullptr},      {"<0.1", nullptr},    {"1.2.3", nullptr},  {"", nullptr},
        {"5e", nullptr},        {"1e30", nullptr},    {"100000000000000000000", "100000000000000000000"}, {"100000000000000000001", nullptr},
        {"999999999999999999999", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = ExactDecimal::parse(c.text);
        ASSERT_EQ(d.has_value(), c.read != nullptr);
        if (d) {
            EXPECT_EQ(d->text(40), c.read);
        }
    }
    EXPECT_EQ(ExactDecimal::of(Value::floating(0.1))->text(), "0.1");
    EXPECT_EQ(ExactDecimal::of(dec("-12.3456"))->text(), "-12.3456");
    EXPECT_FALSE(ExactDecimal::of(day(1)));
    EXPECT_EQ(ExactDecimal::whole(1).divided(3).text(), "0.333333333333333");
    EXPECT_EQ(ExactDecimal::whole(-2).divided(3).text(), "-0.666666666666667");
    EXPECT_EQ(ExactDecimal::parse("1.005")->rounded(2).text(), "1.01");
    EXPECT_EQ(ExactDecimal::parse("-1.005")->rounded(2).text(), "-1.01");
    EXPECT_EQ(ExactDecimal::parse("2.5")->rounded(0).text(), "3");
    ExactDecimal big = *ExactDecimal::parse("50000000000000000000");
    EXPECT_TRUE(big.add(big.divided(2)));
    EXPECT_FALSE(big.add(big)) << "beyond the range";
    EXPECT_EQ(big.text(40), "75000000000000000000");
}

// A sum beyond the range prints the empty text and says so in the log, and
// the cells of other rows still print.
TEST(Crosstab, ASumBeyondTheRangeIsLeftEmptyAndNoted) {
    tarvex::test::VectorDataset rows({"名称", "日期", "数值结果"},
                                     {{Value::text("甲"), day(1), Value::text("1e20")},
                                      {Value::text("甲"), day(1), Value::text("1e20")},
                                      {Value::text("乙"), day(1), Value::integer(3)}});
    TemplateObject o = crosstab(180);
    o.as<CrosstabObject>().row_totals = false;
    auto p = print(o, rows);
    EXPECT_EQ(read_cells(p->words, {"甲", "乙", "合计"}, {"2026-12-01"}, kColumnPoints),
              (std::vector<std::vector<std::string>>{{"-"}, {"3"}, {"-"}}));
    EXPECT_EQ(p->notes, (std::vector<std::string>{"object results: a sum of 数值结果 beyond 10^20 is left empty"}));
}

// Items by days with a value per cell that names both (item k, day d: k*100+d).
tarvex::test::VectorDataset items_by_day(int items, int days) {
    std::vector<std::vector<Value>> data;
    for (int k = 1; k <= items; ++k)
        for (int d = 1; d <= days; ++d)
            data.push_back({Value::text("项目" + std::to_string(k)), day(d), Value::integer(k * 100 + d)});
    return tarvex::test::VectorDataset({"名称", "日期", "数值结果"}, data);
}

std::string date_of(int d) { return std::string("2026-12-") + (d < 10 ? "0" : "") + std::to_string(d); }

// Fourteen dates and the total column in a box of five columns: three pages,
// each with the row headers and the dates of its set, the totals on the last.
TEST(Crosstab, AWideTableTakesThreePagesWithItsRowHeadersRepeated) {
    auto rows = items_by_day(3, 14);
    auto p = print(crosstab(25 + 5 * 20), rows);
    ASSERT_EQ(p->report.pages.size(), 3u);
    EXPECT_NE(find_word(p->on_page(1), "结果汇总"), nullptr);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const auto words = p->on_page(page);
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> expected;
        for (int d = (page - 1) * 5 + 1; d <= std::min(14, page * 5); ++d) columns.push_back(date_of(d));
        if (page == 3) columns.push_back("合计");
        for (int k = 1; k <= 4; ++k) {
            auto& line = expected.emplace_back();
            for (int d = (page - 1) * 5 + 1; d <= std::min(14, page * 5); ++d)
                line.push_back(std::to_string(k <= 3 ? k * 100 + d : 600 + 3 * d));
            if (page == 3) line.push_back(std::to_string(k <= 3 ? k * 1400 + 105 : 6 * 1400 + 3 * 105));
        }
        EXPECT_EQ(read_cells(words, {"项目1", "项目2", "项目3", "合计"}, columns, kColumnPoints), expected);
        for (int d = 1; d <= 14; ++d)
            EXPECT_EQ(find_word(words, date_of(d)) != nullptr, (d - 1) / 5 + 1 == page) << date_of(d);
        EXPECT_NE(find_word(words, "名称"), nullptr);
    }
}

// Sixty items on pages of 80 mm: each page starts under the column headers,
// the items follow on without a gap or a repeat, the total row ends the last.
TEST(Crosstab, ATallTableRepeatsItsColumnHeadersOnEveryPage) {
    auto rows = items_by_day(60, 2);
    auto p = print(crosstab(180), rows, 210, 100);
    ASSERT_GE(p->report.pages.size(), 5u);
    std::vector<std::string> items;
    for (int page = 1; page <= int(p->report.pages.size()); ++page) {
        SCOPED_TRACE(page);
        const auto words = p->on_page(page);
        const PdfWord* header = find_word(words, date_of(1));
        ASSERT_NE(header, nullptr);
        ASSERT_NE(find_word(words, date_of(2)), nullptr);
        ASSERT_NE(find_word(words, "名称"), nullptr);
        std::vector<std::string> first_and_last;
        for (const auto& w : words)
            if (w.text.rfind("项目", 0) == 0) {
                EXPECT_GT(w.cy(), header->cy()) << w.text << " below the header";
                items.push_back(w.text);
                first_and_last.push_back(w.text);
            }
        ASSERT_FALSE(first_and_last.empty());
        const auto cells = read_cells(words, {first_and_last.front(), first_and_last.back()},
                                      {date_of(1), date_of(2)}, kColumnPoints);
        const int k = std::stoi(first_and_last.front().substr(std::string("项目").size()));
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[0], (std::vector<std::string>{std::to_string(k * 100 + 1), std::to_string(k * 100 + 2)}));
    }
    std::vector<std::string> expected;
    for (int k = 1; k <= 60; ++k) expected.push_back("项目" + std::to_string(k));
    EXPECT_EQ(items, expected);
    const auto last = p->on_page(int(p->report.pages.size()));
    const auto totals = read_cells(last, {"项目60", "合计"}, {date_of(1), date_of(2), "合计"}, kColumnPoints);
    ASSERT_EQ(totals.size(), 2u);
    // Each column: 100 * (1 + ... + 60) + 60 * d.
    EXPECT_EQ(totals[1], (std::vector<std::string>{"183060", "183120", "366180"}));
}

}  // namespace
}  // namespace tarvex::engine
