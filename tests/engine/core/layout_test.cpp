/*
 * Tests layout_report from template JSON through to the PreparedReport's page items. Each test
 * builds a template with page_json and text_band and puts in-memory datasets into the Layout
 * fixture. It then calls run, which parses the JSON into the fixture's templ and lays it out with
 * FixedMeasurer, so every position and line count can be worked out by hand. Most pages are 720 pt
 * high with no margins, and a 12.7 mm band is 36 pt. Report variables and job picture files are
 * process-wide singletons; tests set them before run, and TearDown clears the variables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/layout.h"
#include "engine/objects/text.h"
#include "engine/report.h"
#include "engine/template_stream.h"
#include "fixed_measurer.h"
#include "platform/error.h"
#include "vector_dataset.h"
#include "../../support/expect_error.h"
#include "../../support/large_pictures.h"

using namespace tarvex;
using namespace tarvex::engine;
using data::Value;

namespace {

// A 1x1 grey PNG, as bytes and as a template stores it.
data::Blob tiny_png() {
    return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00,
            0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81,
            0xDA, 0x45, 0x08, 0x3B, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}
// The picture test expects the logo embedded from this text to have the same bytes as tiny_png(),
// so the two must stay one picture.
const char* const kTinyPngBase64 = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR42mNoAAAAggCB2kUIOwAAAABJRU5ErkJggg==";

// Page: 254 mm = 720 pt high, no margins; 12.7 mm bands are 36 pt.
std::string page_json(const std::string& bands, const std::string& extra = "") {
    // Sizes are in millimetres: 254 mm is 254 / 25.4 x 72 = 720 pt. extra lands right after the
    // margins object, so it must begin with a comma.
    return R"({"document_name": "t", "pages": [{"paper": 256, "width": 100, "height": 254,
        "margins": {"left": 0, "top": 0, "right": 0, "bottom": 0})" +
           extra + R"(, "bands": [)" + bands + "]}]}";
}

// text and more are pasted in unescaped, so quotes inside text must already be escaped, and more,
// placed after the height, must begin with a comma. The object is 50.8 mm = 144 pt wide and is
// named t_ plus the kind.
std::string text_band(const std::string& kind, const std::string& text, double height = 12.7,
                      const std::string& more = "") {
    return R"({"kind": ")" + kind + R"(", "height": )" + std::to_string(height) + more +
           R"(, "objects": [{"kind": "text", "name": "t_)" + kind + R"(", "x": 0, "y": 0, "w": 50.8, "h": 5,
             "text": ")" + text + R"("}]})";
}

struct Line {
    int page;
    double y;
    std::string text;
};

// Collects only TextItem entries, in page order and then item order, with 1-based page numbers;
// lines, rectangles, pictures and barcodes are skipped.
std::vector<Line> text_lines(const PreparedReport& r) {
    std::vector<Line> out;
    for (size_t p = 0; p < r.pages.size(); ++p)
        for (const auto& item : r.pages[p].items)
            if (auto t = std::get_if<TextItem>(&item)) out.push_back({static_cast<int>(p + 1), t->box.y, t->text});
    return out;
}

std::vector<std::string> texts(const PreparedReport& r) {
    std::vector<std::string> out;
    for (const auto& l : text_lines(r)) out.push_back(l.text);
    return out;
}

class Layout : public ::testing::Test {
protected:
    // Report variables outlive a test; clearing them here keeps one test's names out of the next.
    void TearDown() override { ReportVariables::instance().clear(); }

    PreparedReport run(const std::string& json) {
        // The template is kept in the fixture so the layout's pointer to it stays valid and tests
        // can inspect it after the run. Datasets are passed in the order they are listed.
        templ = template_from_json(json);
        LayoutInput in;
        in.templ = &templ;
        for (auto& [name, ds] : datasets) in.datasets.emplace_back(name, ds);
        in.main_dataset = main_dataset;
        in.document_name = "doc";
        return layout_report(in, measurer);
    }

    // Builds a one-column text dataset of n rows, prefix1 to prefixn; for example r1, r2, r3 when
    // n is 3.
    static test::VectorDataset rows(const std::string& field, int n, const std::string& prefix = "r") {
        std::vector<std::vector<std::string>> r;
        for (int i = 1; i <= n; ++i) r.push_back({prefix + std::to_string(i)});
        return test::VectorDataset::texts({field}, r);
    }

    void check_golden(const PreparedReport& r, const std::string& name) {
        std::string path = std::string(TARVEX_SOURCE_DIR) + "/tests/engine/core/golden/" + name + ".txt";
        std::string dump = dump_display_list(r);
        // With the variable set, the dump is written first, so the read below matches it and the
        // file is refreshed. Without the variable, a missing file fails the test.
        if (std::getenv("TARVEX_UPDATE_GOLDEN")) std::ofstream(path) << dump;
        std::ifstream f(path);
        ASSERT_TRUE(f) << "no golden file " << path << " (run with TARVEX_UPDATE_GOLDEN=1)";
        std::stringstream ss;
        ss << f.rdbuf();
        EXPECT_EQ(dump, ss.str()) << "layout of " << name << " changed";
    }

    Template templ;
    // Shared by every run within one test, so its calls count adds up across runs.
    test::FixedMeasurer measurer;
    // Raw pointers: each test's local datasets must outlive its run calls.
    std::vector<std::pair<std::string, data::Dataset*>> datasets;
    std::string main_dataset;
};

TEST_F(Layout, PageHeadersFootersAndPageKOfN) {
    auto db = rows("v", 20);
    datasets = {{"db", &db}};
    auto r = run(page_json(text_band("page_header", "head [PAGE#]") + "," +
                           text_band("master_data", "[db.v]", 25.4, R"(, "dataset": "db")") + "," +
                           text_band("page_footer", "第[PAGE#]页 共[TOTALPAGES]页")));
    // 720 pt less 36 + 36 for header and footer leaves 648 pt: nine 72 pt rows.
    ASSERT_EQ(r.pages.size(), 3u);
    EXPECT_EQ(r.document_name, "doc");
    auto lines = text_lines(r);
    std::vector<std::string> page1;
    for (const auto& l : lines)
        if (l.page == 1) page1.push_back(l.text);
    // Page 1 holds the header, nine rows and the footer, eleven texts in all, with r9 at index 9.
    ASSERT_EQ(page1.size(), 11u);
    EXPECT_EQ(page1.front(), "head 1");
    EXPECT_EQ(page1[9], "r9");
    EXPECT_EQ(page1.back(), "第1页 共3页");
    for (const auto& l : lines) {
        if (l.text.rfind("第", 0) == 0) {
            // The footer band starts at 720 - 36 = 684 pt, and TOTALPAGES shows the final count of
            // 3 on every page.
            EXPECT_DOUBLE_EQ(l.y, 684.0);  // bottom of the page
            EXPECT_EQ(l.text, "第" + std::to_string(l.page) + "页 共3页");
        }
        if (l.text == "r10") {
            // Row 10 opens page 2 directly under the 36 pt header.
            EXPECT_EQ(l.page, 2);
            EXPECT_NEAR(l.y, 36.0, 1e-9);
        }
        if (l.text == "r20") {
            EXPECT_EQ(l.page, 3);
        }
    }
}

TEST_F(Layout, PageCountInsideExpressions) {
    auto db = rows("v", 20);
    datasets = {{"db", &db}};
    auto r = run(page_json(text_band("page_header", "[IIF(PAGE# = TOTALPAGES, 'last', 'more')] [TOTALPAGES - PAGE#]") +
                           "," + text_band("master_data", "[db.v]", 25.4, R"(, "dataset": "db")")));
    ASSERT_EQ(r.pages.size(), 3u);  // nine 72 pt rows under a 36 pt header
    std::vector<std::string> heads;
    for (const auto& l : text_lines(r))
        if (l.text.rfind("r", 0) != 0) heads.push_back(l.text);
    // Twenty rows at nine a page make three pages, so PAGE# runs 1 to 3 while TOTALPAGES stays 3
    // inside the expressions; only the last page sees them equal.
    EXPECT_EQ(heads, (std::vector<std::string>{"more 2", "more 1", "last 0"}));
}

TEST_F(Layout, GoldenTwoPageReport) {
    auto db = test::VectorDataset::texts({"名称", "结果"}, {{"白细胞", "6.5"}, {"红细胞", "4.8"}, {"血红蛋白", "140"}});
    datasets = {{"db_detail", &db}};
    // The title's bracketed name is read from report variables.
    ReportVariables::instance().set("单位名称", std::string("第一人民医院"));
    auto r = run(R"({"pages": [{"paper": 256, "width": 100, "height": 60,
        "margins": {"left": 10, "top": 0, "right": 0, "bottom": 0},
        "bands": [
          {"kind": "report_title", "height": 12.7, "objects": [
            {"kind": "text", "name": "title", "w": 80, "h": 12.7, "text": "[单位名称]检验报告单",
             "font": {"family": "黑体", "size": 14, "bold": true}, "halign": "center", "valign": "center"}]},
          {"kind": "page_header", "height": 6.35, "objects": [
            {"kind": "line", "name": "l1", "y": 6, "w": 80, "line_width": 1}]},
          {"kind": "master_data", "dataset": "db_detail", "height": 12.7, "objects": [
            {"kind": "text", "name": "name", "w": 40, "h": 12.7, "text": "[db_detail.\"名称\"]",
             "frame": {"all": true}},
            {"kind": "text", "name": "result", "x": 40, "w": 20, "h": 12.7, "text": "[db_detail.\"结果\"]",
             "halign": "right", "fill": "#FFFF00"},
            {"kind": "rectangle", "name": "box", "x": 60, "w": 5, "h": 5, "fill": 255}]},
          {"kind": "page_footer", "height": 6.35, "objects": [
            {"kind": "text", "name": "pages", "w": 80, "h": 6.35, "text": "[PAGE#]/[TOTALPAGES]"}]}]}]})");
    // The page is 60 mm = 170.08 pt. Title 36, header 18 and footer 18 pt leave 98.08 pt on page
    // 1, room for two 36 pt rows, so the third row goes to page 2.
    ASSERT_EQ(r.pages.size(), 2u);
    check_golden(r, "two_page_report");
}

TEST_F(Layout, StretchedBandMovesToTheNextPage) {
    std::vector<std::vector<std::string>> data;
    for (int i = 1; i <= 17; ++i) data.push_back({"short " + std::to_string(i)});
    data.push_back({std::string(100, 'x')});  // 28 characters a line: 4 lines
    auto db = test::VectorDataset::texts({"v"}, data);
    datasets = {{"db", &db}};
    auto r = run(page_json(text_band("page_header", "head") + "," +
                           R"({"kind": "master_data", "dataset": "db", "height": 12.7, "stretch": true, "objects": [
                               {"kind": "text", "name": "v", "w": 50.8, "h": 12.7, "stretch": true,
                                "font": {"size": 10}, "text": "[db.v]"},
                               {"kind": "line", "name": "under", "y": 12.7, "w": 50.8}]},)" +
                           text_band("page_footer", "foot")));
    ASSERT_EQ(r.pages.size(), 2u);
    // Seventeen 36 pt rows fill 612 of 648 pt; the stretched row needs 52 pt.
    auto lines = text_lines(r);
    const Line* tall = nullptr;
    for (const auto& l : lines)
        if (l.text.size() == 100) tall = &l;
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->page, 2);
    // The row does not fit in the 36 pt left, so it starts page 2 right under the header.
    EXPECT_DOUBLE_EQ(tall->y, 36.0);
    for (const auto& item : r.pages[1].items) {
        if (auto t = std::get_if<TextItem>(&item); t && t->text.size() == 100) {
            // 50.8 mm = 144 pt, less 2 pt of padding, leaves 142 pt, which holds 28 characters of
            // 5 pt; the box is 4 lines of 12.5 pt plus 2 for padding.
            EXPECT_DOUBLE_EQ(t->box.h, 4 * 12.5 + 2);
        }
        if (auto l = std::get_if<LineItem>(&item)) {
            // The line sits 36 pt down in the band, and the text above it grew by 16 pt, so it
            // lands at band top 36 + 36 + 16 = 88.
            EXPECT_NEAR(l->y1, 36.0 + 52.0, 1e-9);  // pushed down by the stretch
        }
    }
    // The footer is still printed at the bottom of the first page.
    EXPECT_EQ(lines.back().text, "foot");
    EXPECT_DOUBLE_EQ(lines.back().y, 684.0);
}

TEST_F(Layout, BandTallerThanAPageRunsOnOverPages) {
    std::string words;
    for (int i = 0; i < 300; ++i) words += "word" + std::to_string(i % 10) + " ";
    auto db = test::VectorDataset::texts({"v"}, {{"first"}, {std::string(2000, 'y')}, {words}});
    datasets = {{"db", &db}};
    auto r = run(page_json(text_band("page_header", "head") + "," +
                           R"({"kind": "master_data", "dataset": "db", "height": 12.7, "stretch": true, "objects": [
                               {"kind": "text", "name": "v", "w": 50.8, "h": 12.7, "stretch": true,
                                "font": {"size": 10}, "text": "[db.v]", "frame": {"all": true}}]},)" +
                           text_band("page_footer", "foot")));
    // 2000 characters at 28 a line are 72 lines (902 pt): 51 lines fill the
    // 648 pt of page 2, the other 21 go on page 3, followed by the words.
    std::vector<const TextItem*> parts;
    std::vector<int> part_pages;
    // Every text except the header, the footer and the first row is a piece of one of the two long
    // rows, in page order.
    for (size_t p = 0; p < r.pages.size(); ++p)
        for (const auto& item : r.pages[p].items)
            if (auto t = std::get_if<TextItem>(&item); t && t->text != "head" && t->text != "foot" &&
                                                        t->text != "first") {
                parts.push_back(t);
                part_pages.push_back(static_cast<int>(p + 1));
            }
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(part_pages[0], 2);
    // (648 - 2) / 12.5 = 51.68, so 51 whole lines of 28 characters fit on page 2, and the piece
    // fills the page's 648 pt.
    EXPECT_EQ(parts[0]->text.size(), 51u * 28u);
    EXPECT_DOUBLE_EQ(parts[0]->box.y, 36.0);
    EXPECT_DOUBLE_EQ(parts[0]->box.h, 648.0);
    EXPECT_EQ(part_pages[1], 3);
    // The pieces rejoin into the whole value, with nothing lost or repeated at the split, and the
    // continuation keeps its frame.
    EXPECT_EQ(parts[0]->text + parts[1]->text, std::string(2000, 'y'));
    EXPECT_DOUBLE_EQ(parts[1]->box.y, 36.0);
    EXPECT_DOUBLE_EQ(parts[1]->box.h, 21 * 12.5 + 2);
    EXPECT_TRUE(parts[1]->frame.any());
    // The words run on without a word cut in two.
    std::string joined;
    for (size_t i = 2; i < parts.size(); ++i) {
        // Pieces are joined with a blank, so a word cut between pieces would show up as two tokens
        // in the comparison below; a piece ending in d would be a cut before the digit.
        EXPECT_TRUE(parts[i]->text.empty() || parts[i]->text.back() != 'd') << parts[i]->text;
        joined += parts[i]->text + " ";
    }
    std::istringstream got(joined), want(words);
    EXPECT_EQ(std::vector<std::string>(std::istream_iterator<std::string>(got), {}),
              std::vector<std::string>(std::istream_iterator<std::string>(want), {}));
    // Every page still has its header and footer.
    for (const auto& page : r.pages) {
        // Relies on header items coming first and footer items last on each page.
        EXPECT_EQ(std::get<TextItem>(page.items.front()).text, "head");
        EXPECT_EQ(std::get<TextItem>(page.items.back()).text, "foot");
    }
}

TEST_F(Layout, GroupBandsOnChangeOfTheGroupExpression) {
    auto db = test::VectorDataset::texts({"g1", "g2", "v"}, {{"A", "x", "1"},
                                                           {"A", "x", "2"},
                                                           {"A", "y", "3"},
                                                           {"B", "y", "4"},
                                                           {"C", "z", "5"},
                                                           {"C", "z", "6"}});
    datasets = {{"db", &db}};
    auto r = run(page_json(R"({"kind": "group_header", "group": "db.g1", "height": 5, "objects": [
                                {"kind": "text", "w": 10, "h": 5, "text": "H1:[db.g1]"}]},
                              {"kind": "group_header", "group": "db.\"g2\"", "height": 5, "objects": [
                                {"kind": "text", "w": 10, "h": 5, "text": "H2:[db.g2]"}]},)" +
                           text_band("master_data", "[db.v]", 5, R"(, "dataset": "db")") + "," +
                           R"({"kind": "group_footer", "height": 5, "objects": [
                                {"kind": "text", "w": 10, "h": 5, "text": "F2:[db.g2]"}]},
                              {"kind": "group_footer", "height": 5, "objects": [
                                {"kind": "text", "w": 10, "h": 5, "text": "F1:[db.g1]"}]},)" +
                           text_band("report_summary", "end")));
    // Inner footers close before outer ones. When g1 changes from A to B, both groups close and
    // reopen even though g2 stays y. Footers show the values of their group's last row. The quoted
    // form db."g2" works as a group expression.
    std::vector<std::string> expected = {"H1:A", "H2:x", "1", "2", "F2:x", "H2:y", "3", "F2:y", "F1:A",
                                         "H1:B", "H2:y", "4", "F2:y", "F1:B",
                                         "H1:C", "H2:z", "5", "6", "F2:z", "F1:C", "end"};
    EXPECT_EQ(texts(r), expected);
}

TEST_F(Layout, MasterDetailWithLinkFields) {
    auto master = test::VectorDataset::texts({"id", "name"}, {{"1", "E. coli"}, {"2", "S. aureus"}, {"3", "none"}});
    auto detail = test::VectorDataset::texts({"mid", "drug"}, {{"1", "AMK"}, {"1", "CIP"}, {"2", "VAN"}, {"4", "X"}});
    auto notes = rows("n", 1, "note");
    datasets = {{"db_germ", &master}, {"db_med", &detail}, {"db_note", &notes}};
    auto r = run(page_json(text_band("master_data", "[db_germ.name]", 5, R"(, "dataset": "db_germ")") + "," +
                           text_band("detail_data", "- [db_med.drug] [LINE#]", 5,
                                     R"(, "dataset": "db_med", "master_field": "id", "detail_field": "mid")") +
                           "," + text_band("detail_data", "[db_note.n]", 5, R"(, "dataset": "db_note")")));
    // Detail rows follow each master row whose id equals their mid: the row with mid 4 never
    // prints, master 3 prints no drug, and LINE# restarts at 1 for each master. The unlinked
    // db_note band prints its one row under every master row.
    std::vector<std::string> expected = {"E. coli", "- AMK 1", "- CIP 2", "note1", "S. aureus", "- VAN 1", "note1",
                                         "none", "note1"};
    EXPECT_EQ(texts(r), expected);
}

TEST_F(Layout, DatasetThatTakesNoPartGivesNoRows) {
    auto db = rows("v", 3);
    // Not in the list of taking part (hidden): the master band prints no row,
    // and its fields read empty in a text object.
    auto r = run(page_json(text_band("page_header", "[db.v]|") + "," +
                           text_band("master_data", "[db.v]", 5, R"(, "dataset": "db")")));
    // One page with the header alone: its field reads empty, leaving the literal |.
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(texts(r), std::vector<std::string>{"|"});
    // Registered but inactive, the dataset again yields no rows.
    db.is_active = false;
    datasets = {{"db", &db}};
    r = run(page_json(text_band("master_data", "[db.v]", 5, R"(, "dataset": "db")")));
    EXPECT_TRUE(texts(r).empty());
}

TEST_F(Layout, MasterBandWithoutDatasetPrintsOnce) {
    // A master band with no dataset prints once, as a single row.
    auto r = run(page_json(text_band("master_data", "once")));
    EXPECT_EQ(texts(r), std::vector<std::string>{"once"});
}

TEST_F(Layout, TitleOnFirstPageSummaryAtTheEndAndPageBreaks) {
    auto db = rows("v", 4);
    datasets = {{"db", &db}};
    auto r = run(page_json(text_band("report_title", "title") + "," + text_band("page_header", "head[PAGE#]") + "," +
                           text_band("master_data", "[db.v]", 12.7,
                                     R"(, "dataset": "db", "page_break_after": true)") +
                           "," + text_band("report_summary", "sum", 12.7, R"(, "page_break_before": true)")));
    // One row a page; the summary's own break comes after the last row's.
    ASSERT_EQ(r.pages.size(), 5u);
    // The title prints once, ahead of page 1's header, and the header repeats on page 5, which
    // holds only the summary.
    std::vector<std::string> expected = {"title", "head1", "r1", "head2", "r2", "head3", "r3",
                                         "head4", "r4", "head5", "sum"};
    EXPECT_EQ(texts(r), expected);
}

TEST_F(Layout, SeveralTemplatePagesContinuePageNumbers) {
    auto r = run(R"({"pages": [
        {"paper": 9, "bands": [{"kind": "page_header", "height": 10, "objects": [
            {"kind": "text", "w": 50, "h": 5, "text": "[PAGE#]/[TOTALPAGES]"}]}]},
        {"paper": 9, "orientation": "landscape", "bands": [{"kind": "page_header", "height": 10, "objects": [
            {"kind": "text", "w": 50, "h": 5, "text": "[PAGE#]/[TOTALPAGES]"}]}]}]})");
    ASSERT_EQ(r.pages.size(), 2u);
    // Page numbers run on across template pages, and TOTALPAGES counts the pages of all of them.
    EXPECT_EQ(texts(r), (std::vector<std::string>{"1/2", "2/2"}));
    EXPECT_NEAR(r.pages[0].width, 595.28, 0.01);
    // The second template page is landscape, so it is wider than the first.
    EXPECT_NEAR(r.pages[1].width, 841.89, 0.01);
    // Margins of 10 mm place the object 28.35 pt in.
    auto t = std::get<TextItem>(r.pages[0].items[0]);
    EXPECT_NEAR(t.box.x, 28.35, 0.01);
    EXPECT_NEAR(t.box.y, 28.35, 0.01);
}

TEST_F(Layout, StretchedTextPushesObjectsBelowNotBeside) {
    auto r = run(page_json(R"({"kind": "master_data", "height": 20, "stretch": true, "objects": [
        {"kind": "text", "name": "long", "w": 20, "h": 5, "stretch": true, "font": {"size": 10},
         "text": "aaaa aaaa aaaa aaaa aaaa aaaa"},
        {"kind": "text", "name": "beside", "x": 30, "y": 2, "w": 20, "h": 5, "text": "b"},
        {"kind": "text", "name": "below", "y": 10, "w": 20, "h": 5, "text": "c"}]})"));
    std::map<std::string, Rect> boxes;
    for (const auto& item : r.pages[0].items) {
        auto t = std::get<TextItem>(item);
        boxes[t.text] = t.box;
    }
    // 20 mm = 56.7 pt wide, 54.7 usable: 10 characters a line, 3 lines.
    const double grown = 3 * 12.5 + 2 - 5 * kPointsPerMm;
    EXPECT_NEAR(boxes["aaaa aaaa aaaa aaaa aaaa aaaa"].h, 39.5, 1e-9);
    EXPECT_NEAR(boxes["b"].y, 2 * kPointsPerMm, 1e-9);
    // Only the object below shifts, by exactly the text's growth; the one beside it keeps its own
    // y.
    EXPECT_NEAR(boxes["c"].y, 10 * kPointsPerMm + grown, 1e-9);
}

TEST_F(Layout, NamesFallBackToTheMainDataset) {
    auto pat = test::VectorDataset::texts({"姓名", "单位名称"}, {{"张三", "from data"}});
    datasets = {{"db_pat", &pat}};
    main_dataset = "db_pat";
    ReportVariables::instance().set("单位名称", std::string("from variable"));
    auto r = run(page_json(text_band("page_header", "[姓名]|[单位名称]")));
    // A bare name is looked up as a report variable before the main dataset's field. 姓名 exists
    // only in db_pat and comes from there, while 单位名称 exists in both and the variable wins.
    EXPECT_EQ(texts(r), std::vector<std::string>{"张三|from variable"});
}

TEST_F(Layout, BarcodeFontTextDrawsBars) {
    // EncodeCode128C of 1234: start C, 12, 34, check 82, stop.
    ReportVariables::instance().set("字体条码", std::string("\xC3\x8D" ",B" "r" "\xC3\x8E"));
    auto r = run(page_json(R"({"kind": "page_header", "height": 20, "objects": [
        {"kind": "text", "name": "bars", "w": 40, "h": 10, "text": "[字体条码]",
         "font": {"family": "Code 128", "size": 24}},
        {"kind": "text", "name": "plain", "y": 10, "w": 40, "h": 10, "text": "[字体条码]"},
        {"kind": "text", "name": "notbars", "y": 10, "w": 40, "h": 10, "text": "汉字",
         "font": {"family": "C128"}}]})"));
    const auto& items = r.pages[0].items;
    // Three objects give three items; only the first, in the barcode font, turns into bars.
    ASSERT_EQ(items.size(), 3u);
    auto bars = std::get_if<BarcodeItem>(&items[0]);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->kind, BarcodeItem::Kind::Code128);
    // Start, two data, check: 11 modules each; stop 13; quiet zones 10 each.
    EXPECT_EQ(bars->width, 4 * 11 + 13 + 20);
    EXPECT_EQ(bars->height, 1);
    EXPECT_NE(std::get_if<TextItem>(&items[1]), nullptr);
    EXPECT_EQ(std::get<TextItem>(items[2]).text, "汉字");  // no barcode-font text: printed as text
}

TEST_F(Layout, BarcodeObjects) {
    auto pat = test::VectorDataset::texts({"条码号", "二维码"}, {{"20240001", "报告单号:123"}});
    datasets = {{"db_pat", &pat}};
    auto r = run(page_json(R"({"kind": "page_header", "height": 40, "objects": [
        {"kind": "barcode", "name": "c128", "w": 40, "h": 10, "data": "[db_pat.\"条码号\"]"},
        {"kind": "barcode", "name": "qr", "y": 12, "w": 20, "h": 20, "type": "qr", "data": "[db_pat.\"二维码\"]"},
        {"kind": "barcode", "name": "empty", "y": 12, "w": 20, "h": 20, "type": "qr", "data": ""}]})"));
    const auto& items = r.pages[0].items;
    // The QR object with empty data gives no item, so two remain; the Code 128 item keeps its data
    // as human-readable text.
    ASSERT_EQ(items.size(), 2u);
    auto code = std::get<BarcodeItem>(items[0]);
    EXPECT_EQ(code.kind, BarcodeItem::Kind::Code128);
    EXPECT_EQ(code.human_text, "20240001");
    auto qr = std::get<BarcodeItem>(items[1]);
    EXPECT_EQ(qr.kind, BarcodeItem::Kind::QR);
    // The QR symbol is square.
    EXPECT_EQ(qr.width, qr.height);
    EXPECT_GE(qr.width, 21 + 8);
}

TEST_F(Layout, PicturesFromFieldsFilesAndTheTemplate) {
    const data::Blob png = tiny_png();
    auto sign = test::VectorDataset({"签名"}, {{Value::blob(png)}});
    auto db = rows("v", 30);
    datasets = {{"sign_testman", &sign}, {"db", &db}};
    // A folder per process id keeps concurrent test runs apart.
    auto dir = std::filesystem::temp_directory_path() / ("tvx_pic_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "1_pic.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(dir / "not_a_picture.png") << "text";
    ReportVariables::instance().set("图片_1", (dir / "1_pic.png").string());
    ReportVariables::instance().set("图片_2", (dir / "gone.png").string());
    // 图片_1 names a real picture, 图片_2 a missing file, and 图片_3 a text file with a .png name.
    ReportVariables::instance().set("图片_3", (dir / "not_a_picture.png").string());
    auto r = run(page_json(R"({"kind": "page_header", "height": 10, "objects": [
        {"kind": "picture", "name": "sig", "w": 10, "h": 10, "source": "field", "dataset": "sign_testman",
         "field": "签名"},
        {"kind": "picture", "name": "p1", "w": 10, "h": 10, "source": "file", "expression": "图片_1"},
        {"kind": "picture", "name": "p2", "w": 10, "h": 10, "source": "file", "expression": "图片_2",
         "frame": {"all": true}},
        {"kind": "picture", "name": "p3", "w": 10, "h": 10, "source": "file", "expression": "图片_3"},
        {"kind": "picture", "name": "logo", "w": 10, "h": 10, "bytes": ")" + std::string(kTinyPngBase64) + R"("}]},)" +
                           text_band("master_data", "[db.v]", 25.4, R"(, "dataset": "db")")));
    // Removed before the assertions, so a failing ASSERT does not leave the folder behind.
    std::filesystem::remove_all(dir);
    // Thirty 72 pt rows under a 28.35 pt header fit nine to a page, so four pages each repeat the
    // header's pictures; the text file is still named only once.
    ASSERT_GE(r.pages.size(), 2u);
    std::vector<std::shared_ptr<const ImageData>> first, second;
    for (const auto& item : r.pages[0].items)
        if (auto im = std::get_if<ImageItem>(&item)) first.push_back(im->image);
    for (const auto& item : r.pages[1].items)
        if (auto im = std::get_if<ImageItem>(&item)) second.push_back(im->image);
    // Field, file and embedded pictures; the missing file and the text file draw nothing.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0]->bytes, png);
    EXPECT_EQ(first[1]->bytes, png);
    EXPECT_EQ(first[2]->bytes, png);
    // The same picture on every page is one shared image.
    ASSERT_EQ(second.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(first[i].get(), second[i].get());
    // The missing picture keeps its frame.
    int frames = 0;
    for (const auto& item : r.pages[0].items)
        if (auto rect = std::get_if<RectItem>(&item)) frames += rect->frame.any();
    // Only p2 has a frame, and its rectangle is still drawn though its file is missing.
    EXPECT_EQ(frames, 1);
    // The text file is named once, the missing file not at all.
    ASSERT_EQ(r.picture_notices.size(), 1u);
    EXPECT_EQ(r.picture_notices[0],
              (PictureNotice{"p3", (dir / "not_a_picture.png").string(), "not a PNG, JPEG or BMP picture", true}));
}

// Pictures that are not drawn as stored are named, each once, with their
// object, where their bytes came from and why; a damaged one is left out and
// the report goes on.
TEST_F(Layout, PictureNoticesNameThePictureAndWhy) {
    const data::Blob good = tiny_png();
    const data::Blob cut(good.begin(), good.begin() + 45);  // image header whole, data cut off
    const data::Blob large = test::large_png(3000, 2000);   // 6 million pixels in a 10 mm box
    const data::Blob text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    // Rows: cut, text, empty, good, large, and cut again. The second cut adds no notice, and the
    // empty blob gives no notice and draws only its frame.
    auto db = test::VectorDataset({"图"}, {{Value::blob(cut)}, {Value::blob(text)}, {Value::blob({})},
                                          {Value::blob(good)}, {Value::blob(large)}, {Value::blob(cut)}});
    datasets = {{"db", &db}};
    auto r = run(page_json(R"({"kind": "master_data", "height": 12.7, "dataset": "db", "objects": [
        {"kind": "picture", "name": "结果图", "w": 10, "h": 10, "source": "field", "dataset": "db", "field": "图",
         "frame": {"all": true}}]})"));
    ASSERT_EQ(r.picture_notices.size(), 3u);
    EXPECT_EQ(r.picture_notices[0].object, "结果图");
    EXPECT_EQ(r.picture_notices[0].source, "db.图");
    EXPECT_NE(r.picture_notices[0].what.find("PNG picture could not be read"), std::string::npos)
        << r.picture_notices[0].what;
    EXPECT_TRUE(r.picture_notices[0].left_out);
    EXPECT_EQ(r.picture_notices[1], (PictureNotice{"结果图", "db.图", "not a PNG, JPEG or BMP picture", true}));
    // Drawn 119 pixels high at 300 dpi: blocks of 16 x 16 pixels make one,
    // and it is drawn.
    EXPECT_EQ(r.picture_notices[2], (PictureNotice{"结果图", "db.图", "3000x2000 -> 188x125", false}));

    // Rows with a picture drawn, rows with the frame only.
    std::vector<std::string> drawn;
    for (const auto& page : r.pages)
        for (const auto& item : page.items) {
            if (auto im = std::get_if<ImageItem>(&item)) drawn.push_back(im->image->bytes == good ? "good" : "large");
            if (std::get_if<RectItem>(&item)) drawn.push_back("frame");
        }
    // One entry per row: both cut rows, the text and the empty blob keep only their frame. The
    // large picture is drawn after being scaled down, with 3000 / 16 = 187.5 rounded up to 188 and
    // 2000 / 16 = 125.
    EXPECT_EQ(drawn, (std::vector<std::string>{"frame", "frame", "frame", "good", "large", "frame"}));
}

// Files in the job's picture folder show only as the job wrote them, however
// the path names the folder: any other file there is an earlier report's
// picture or another process's. A picture outside the folder is read as it is.
TEST_F(Layout, TheJobsPictureFolderShowsOnlyWhatTheJobWrote) {
    // pics holds 1_a.png, registered with the job's own bytes, and 2_old.png, which is not
    // registered; logo.png lies outside that folder, and picslink points at pics.
    const data::Blob on_disk = tiny_png();
    // Another grey: bytes of their own.
    const data::Blob written = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
                                0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                                0x9C, 0x63, 0x50, 0x00, 0x00, 0x00, 0x22, 0x00, 0x21, 0xE3, 0xEF, 0x67, 0x0B, 0x00,
                                0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    auto dir = std::filesystem::temp_directory_path() / ("tvx_jobpic_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pics");
    std::filesystem::create_directory_symlink(dir / "pics", dir / "picslink");
    for (const char* name : {"pics/1_a.png", "pics/2_old.png", "logo.png"})
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(on_disk.data()), static_cast<std::streamsize>(on_disk.size()));
    JobPictureFiles& files = JobPictureFiles::instance();
    // JobPictureFiles is a process-wide singleton; it is cleared before use and again after run.
    files.clear();
    files.set_folder((dir / "pics").string());
    files.add((dir / "pics/1_a.png").string(), written);
    // In order: the registered file, an unregistered one, the registered file through the symlink,
    // the unregistered one by a roundabout path, and a file outside the folder.
    const std::string paths[] = {"pics/1_a.png", "pics/2_old.png", "picslink/1_a.png", "pics/./../pics/2_old.png",
                                 "logo.png"};
    std::string objects;
    for (int i = 0; i < 5; ++i) {
        ReportVariables::instance().set("图片_" + std::to_string(i + 1), (dir / paths[i]).string());
        objects += std::string(i ? "," : "") + R"({"kind": "picture", "name": "p)" + std::to_string(i + 1) +
                   R"(", "w": 10, "h": 10, "source": "file", "expression": "图片_)" + std::to_string(i + 1) + R"("})";
    }
    auto r = run(page_json(R"({"kind": "page_header", "height": 10, "objects": [)" + objects + "]}"));
    files.clear();
    std::filesystem::remove_all(dir);
    std::vector<data::Blob> shown;
    for (const auto& item : r.pages.at(0).items)
        if (auto im = std::get_if<ImageItem>(&item)) shown.push_back(im->image->bytes);
    // The registered file shows the job's bytes both directly and through the symlink. Neither
    // spelling of 2_old shows anything, and logo.png is read from disk.
    EXPECT_EQ(shown, (std::vector<data::Blob>{written, written, on_disk}));
}

TEST_F(Layout, ExpressionErrorsNameTheObject) {
    // A bracketed expression that does not parse fails the run with a message naming the object;
    // an unknown field of a registered dataset throws Error as well.
    EXPECT_ERROR(run(page_json(R"({"kind": "page_header", "height": 10, "objects": [
            {"kind": "text", "name": "Memo7", "w": 10, "h": 5, "text": "[1 +]"}]})")),
                 test::MessageHas("Memo7"));
    auto db = rows("v", 1);
    datasets = {{"db", &db}};
    EXPECT_THROW(run(page_json(text_band("page_header", "[db.nofield]"))), Error);
}

// Conditions are evaluated for each print of an object: per row of a data
// band, per page of a header or footer; the first that holds applies.
TEST_F(Layout, ConditionsSetColourFillAndBoldPerPrintedRow) {
    // H and HH meet condition 1, L meets condition 2 through the variable 阈值, and row 3 (c) meets
    // the LINE# condition. c, e and h reach no_such_name without an error, and it does not hold
    // for them.
    auto db = test::VectorDataset::texts({"名称", "标志"}, {{"a", "H"}, {"b", "L"}, {"c", ""}, {"d", "HH"},
                                                           {"e", "N"}, {"f", "L"}, {"g", "H"}, {"h", ""}});
    datasets = {{"db", &db}};
    ReportVariables::instance().set("阈值", std::string("L"));
    auto r = run(page_json(
        R"J({"kind": "page_header", "height": 12.7, "objects": [
            {"kind": "text", "name": "head", "w": 50, "h": 5, "text": "P[PAGE#]", "font": {"color": 1},
             "conditions": [{"expr": "PAGE# = TOTALPAGES", "color": 2, "fill": "#FF0000"}]}]},
           {"kind": "master_data", "dataset": "db", "height": 50.8, "objects": [
            {"kind": "text", "name": "value", "w": 50, "h": 5, "text": "[db.名称]",
             "font": {"color": 1193046, "bold": false}, "fill": 7,
             "conditions": [
               {"expr": "(db.\"标志\" = 'H') or (db.\"标志\" = 'HH')", "color": 255, "bold": true},
               {"expr": "db.标志 = 阈值", "color": 16711680, "fill": "none"},
               {"expr": "db.标志 = 'HH'", "color": 65280},
               {"expr": "no_such_name", "bold": true},
               {"expr": "LINE# = 3", "fill": 9}]},
            {"kind": "text", "name": "plain", "x": 50, "w": 50, "h": 5, "text": "[db.标志]"}]})J"));
    // 36 pt of header leaves 684 pt: four 144 pt rows a page, two pages.
    struct Look {
        Color color, fill;
        bool bold;
    };
    // A condition changes only the attributes it names: b keeps bold false and loses its fill
    // through "none". d's HH also meets condition 3, but condition 1's look applies because the
    // first condition that holds wins.
    const std::map<std::string, Look> expected = {
        {"a", {255, 7, true}},         {"b", {16711680, kNoColor, false}}, {"c", {1193046, 9, false}},
        {"d", {255, 7, true}},         {"e", {1193046, 7, false}},         {"f", {16711680, kNoColor, false}},
        {"g", {255, 7, true}},         {"h", {1193046, 7, false}},
    };
    std::map<std::string, int> seen;
    std::vector<std::pair<int, Color>> heads;
    for (size_t p = 0; p < r.pages.size(); ++p)
        for (const auto& item : r.pages[p].items) {
            const auto& t = std::get<TextItem>(item);
            if (t.text.rfind("P", 0) == 0) {
                heads.emplace_back(static_cast<int>(p + 1), t.font.color);
                // The header condition's "#FF0000" fill is expected as the stored value 0x0000FF,
                // and only on pages where the condition held.
                EXPECT_EQ(t.fill, t.font.color == 2 ? 0x0000FFu : kNoColor) << t.text;
                continue;
            }
            if (t.box.x > 0) {  // the object without conditions keeps its own look
                EXPECT_EQ(t.font.color, kBlack);
                EXPECT_EQ(t.fill, kNoColor);
                continue;
            }
            SCOPED_TRACE(t.text);
            ++seen[t.text];
            const Look& want = expected.at(t.text);
            EXPECT_EQ(t.font.color, want.color);
            EXPECT_EQ(t.fill, want.fill);
            EXPECT_EQ(t.font.bold, want.bold);
        }
    EXPECT_EQ(seen.size(), expected.size());
    ASSERT_GE(r.pages.size(), 2u);
    ASSERT_EQ(heads.size(), r.pages.size());
    // The header condition holds on the last page only, so the colour is 2 there and 1 elsewhere.
    for (const auto& [page, colour] : heads)
        EXPECT_EQ(colour, page == static_cast<int>(r.pages.size()) ? 2u : 1u) << "page " << page;
    // The template itself is untouched by what the rows did.
    const auto& value = templ.pages[0].bands[1].objects[0].as<TextObject>();
    EXPECT_EQ(value.font.color, 1193046u);
    EXPECT_FALSE(value.font.bold);
}

TEST_F(Layout, ConditionErrorsNameTheObjectAndTheCondition) {
    struct Case {
        const char* expr;
        const char* message;
    } cases[] = {
        {"1 +", "(condition 2) (object Memo9)"},
        {"db.nofield = 1", "(condition 2) (object Memo9)"},
        {"StrToInt('x') = 1", "(condition 2) (object Memo9)"},
    };
    auto db = rows("v", 2);
    datasets = {{"db", &db}};
    // Condition 1 is false for every row, so condition 2 is always reached. A parse error, an
    // unknown field and a failing function each give a message with the 1-based condition number
    // and the object's name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        std::string json = page_json(R"({"kind": "master_data", "dataset": "db", "height": 10, "objects": [
            {"kind": "text", "name": "Memo9", "w": 10, "h": 5, "text": "x",
             "conditions": [{"expr": "db.v = 'none'"}, {"expr": ")" + std::string(c.expr) + R"("}]}]})");
        EXPECT_ERROR(run(json), test::MessageHas(c.message));
    }
}

TEST_F(Layout, EmptyTemplatePageGivesOneEmptyPage) {
    auto r = run(R"({"pages": [{}]})");
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_TRUE(r.pages[0].items.empty());
    // A template page with no bands still yields one page with no items; a template with no pages
    // yields none.
    EXPECT_TRUE(run(R"({"pages": []})").pages.empty());
}

}  // namespace
