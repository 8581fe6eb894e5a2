// Every registered object kind through what all kinds share: the template
// document (written, read, equal), the property descriptors (each field set
// and read through them, wrong values refused), the names hosts set, and
// what the layout offers objects (rows of a dataset, notes for the log).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/layout.h"
#include "engine/layout_context.h"
#include "engine/objects/angled_label.h"
#include "engine/objects/barcode.h"
#include "engine/objects/check_box.h"
#include "engine/objects/crosstab.h"
#include "engine/objects/diagonal_line.h"
#include "engine/objects/chart.h"
#include "engine/objects/grid.h"
#include "engine/objects/line.h"
#include "engine/objects/money.h"
#include "engine/objects/object_kind.h"
#include "engine/objects/picture.h"
#include "engine/objects/rectangle.h"
#include "engine/objects/rich_text.h"
#include "engine/objects/text.h"
#include "engine/report.h"
#include "engine/template_stream.h"
#include "fixed_measurer.h"
#include "platform/error.h"
#include "vector_dataset.h"

using namespace tarvex;
using namespace tarvex::engine;

namespace {

// Used as the picture bytes of a round-trip case and as the value `changed_value` gives a Picture
// property; the tests only compare these bytes, so they just have to differ from what a fresh
// picture object holds.
const data::Blob kPngStart = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};

// Objects of each kind with fields away from their defaults, one case per
// way the kind writes itself. Every registered kind needs its cases here.
std::map<std::string, std::vector<std::function<void(TemplateObject&)>>> round_trip_cases() {
    // Keyed by kind name. `EveryKindIsWrittenAndReadBackEqual` fails with "no round-trip case" for
    // a registered kind that has no entry here. Each lambda is applied to a fresh object of its
    // kind, after the common name and position fields are set.
    return {
        {"text",
         {[](TemplateObject& o) {
             auto& t = o.as<TextObject>();
             t.text = "姓名:[db_pat.\"姓名\"]\n第[PAGE#]页";
             t.font = {"黑体", 12.5, true, true, true, true, 0x0000FF};
             t.halign = HAlign::Justify;
             t.valign = VAlign::Center;
             t.word_wrap = false;
             t.stretch = true;
             t.fill = 0xF0F0F0;
             t.frame = {true, false, true, false, 1.5, 0x00FF00};
             // One condition leaves the optional empty and the colour at kNoColor, and the other
             // sets every field, so both forms of each condition field are written and read.
             t.conditions = {{"LINE# mod 2 = 0", std::nullopt, kNoColor, false}, {"1", 255, 0xFFFF00, true}};
         }}},
        {"picture",
         {[](TemplateObject& o) {
              auto& p = o.as<PictureObject>();
              p.bytes = kPngStart;
              p.keep_aspect = false;
              p.stretch = false;
              p.fill = 0x102030;
              p.frame = {false, true, false, true, 2, 0x0000FF};
          },
          [](TemplateObject& o) {
              auto& p = o.as<PictureObject>();
              // The second and third picture cases change only the source and the fields that
              // source uses. That way the writing of each source is checked without the embedded
              // bytes of the first case.
              p.source = PictureSource::Field;
              p.dataset = "sign_testman";
              p.field = "签名";
          },
          [](TemplateObject& o) {
              auto& p = o.as<PictureObject>();
              p.source = PictureSource::File;
              p.expression = "图片_1";
          }}},
        {"line",
         {[](TemplateObject& o) {
             // `as<LineObject>()` is called once per field; each call reaches the same body of
             // `o`.
             o.as<LineObject>().line_width = 3.25;
             o.as<LineObject>().color = 0x00FFFF;
         }}},
        {"rectangle",
         {[](TemplateObject& o) {
              o.as<RectangleObject>().fill = 0xABCDEF;
              o.as<RectangleObject>().frame = {false, false, true, true, 0, kBlack};
          },
          [](TemplateObject& o) { o.as<RectangleObject>().frame = Frame{}; }}},
        {"barcode",
         {[](TemplateObject& o) {
              auto& b = o.as<BarcodeObject>();
              b.type = BarcodeType::QR;
              b.data = "[db_pat.\"二维码\"]";
              b.color = 0x800000;
          },
          [](TemplateObject& o) {
              auto& b = o.as<BarcodeObject>();
              // This barcode case keeps the default type and changes the text-related fields
              // instead, so they are checked apart from the QR case.
              b.data = "12345678";
              b.show_text = false;
              b.font = {"Arial", 7, false, true, false, false, 0x00FF00};
          }}},
        {"crosstab",
         {[](TemplateObject& o) {
              auto& x = o.as<CrosstabObject>();
              x.dataset = "db_detail";
              x.row_fields = {"项目类别", "名称"};
              x.column_fields = {"检验日期"};
              x.value_field = "数值结果";
              x.aggregate = CrossAggregate::Average;
              x.order = CrossOrder::Sorted;
              x.number_format = "0.00";
              x.header_format = "0";
              x.empty_text = "-";
              x.total_label = "总计";
              x.header_font = {"黑体", 10, false, true, false, false, 0x0000FF};
              x.font = {"Arial", 8, true, false, true, false, 0x00FF00};
              x.header_fill = 0xEEEEEE;
              x.fill = 0xF0F0F0;
              x.header_halign = HAlign::Left;
              x.halign = HAlign::Center;
              x.row_height = 7.5;
              x.header_width = 30;
              x.column_width = 15.5;
              x.line_width = 1.25;
              x.line_color = 0x808080;
          },
          [](TemplateObject& o) {
              auto& x = o.as<CrosstabObject>();
              x.row_fields = {"名称"};
              x.aggregate = CrossAggregate::First;
              // The second cross-tab turns both totals off and sets kNoColor lines, covering the
              // values that switch parts off rather than restyle them.
              x.row_totals = false;
              x.column_totals = false;
              x.line_color = kNoColor;
          }}},
        {"chart",
         {[](TemplateObject& o) {
              Chart& c = o.as<ChartObject>().chart;
              c.type = ChartType::Line;
              c.title = "[db_pat.\"姓名\"] 的结果";
              c.title_font = {"黑体", 12, false, true, false, false, 0x000080};
              c.legend = ChartLegend::Right;
              c.value_title = "数值";
              c.number_format = "0.00";
              c.category_labels = ChartCategoryLabels::Slanted;
              c.value_labels = ChartValueLabels::Value;
              c.value_min = -2.5;
              c.value_step = 0.25;
              c.grid = false;
              c.markers = false;
              c.line_width = 2.25;
              c.fill = 0xF0F0F0;
              c.frame = {true, true, true, true, 0.5, 0x808080};
              ChartSeries fixed;
              fixed.title = "本次";
              fixed.color = 0x00A000;
              // One value has a number with an empty text and the other a zero with a text, so
              // both forms are written.
              fixed.values = {{5.92, ""}, {0, "血红蛋白值 / 10"}};
              fixed.labels = {"RBC", "[db_detail.\"名称\"]"};
              ChartSeries rows;
              rows.dataset = "db_detail";
              rows.value_field = "数值结果";
              rows.label_field = "名称";
              c.series = {fixed, rows};
              ChartMark band;
              band.range = "[db_detail.\"参考范围\"]";
              band.label = "参考范围";
              ChartMark line;
              line.value = {0, "上限"};
              line.to = ChartNumber{9.5, ""};
              line.color = 0x0000FF;
              line.width = 0.5;
              line.dashed = false;
              c.marks = {band, line};
          },
          [](TemplateObject& o) {
              Chart& c = o.as<ChartObject>().chart;
              c.type = ChartType::Bar;
              c.horizontal = true;
              c.stacked = true;
              c.value_max = 100;
              // A single default-constructed mark checks that a mark with no fields set still
              // survives the round trip.
              c.marks = {ChartMark{}};
          }}},
        {"money",
         {[](TemplateObject& o) {
             auto& m = o.as<MoneyObject>();
             m.value = "db_pat.\"金额\" * 2";
             m.prefix = "人民币";
             m.yuan_as_circle = true;
             m.whole_as_zheng = true;
             m.font = {"黑体", 11, true, false, false, false, 0x0000FF};
             m.halign = HAlign::Right;
             m.valign = VAlign::Bottom;
             m.word_wrap = false;
             m.stretch = true;
             m.fill = 0xFFFFE0;
             m.frame = {true, true, true, true, 0.5, kBlack};
         }}},
        {"rich_text",
         {[](TemplateObject& o) {
              auto& r = o.as<RichTextObject>();
              r.text = "<p align=\"center\"><b>说明</b></p>\n10<sup>9</sup>/L [db_pat.\"姓名\"]";
              r.font = {"宋体", 10.5, false, true, false, false, 0x800000};
              r.halign = HAlign::Justify;
              r.valign = VAlign::Center;
              r.stretch = true;
              r.fill = 0xE0E0E0;
              r.frame = {false, true, false, true, 1, 0x00FF00};
          },
          [](TemplateObject& o) {
              auto& r = o.as<RichTextObject>();
              r.value = "db_pat.\"备注\"";
              r.codepage = 950;
          }}},
        {"angled_label",
         {[](TemplateObject& o) {
             auto& a = o.as<AngledLabelObject>();
             a.text = "采样日期:[db_pat.\"采样日期\"]\n第二行";
             a.angle = -37.5;
             a.font = {"黑体", 11, true, false, true, false, 0x0000FF};
             a.halign = HAlign::Right;
             a.valign = VAlign::Bottom;
             a.fill = 0xEEEEEE;
             a.frame = {true, true, false, false, 1, 0xFF0000};
         }}},
        {"check_box",
         {[](TemplateObject& o) {
              auto& c = o.as<CheckBoxObject>();
              c.checked = true;
              c.mark = CheckMark::Cross;
              c.size = 3.5;
              c.frame_width = 0;
              c.frame_color = 0x00FF00;
              c.mark_color = 0x0000FF;
              c.fill = 0xFFFFCC;
          },
          [](TemplateObject& o) {
              auto& c = o.as<CheckBoxObject>();
              c.dataset = "db_pat";
              c.field = "急诊";
          },
          [](TemplateObject& o) { o.as<CheckBoxObject>().expr = "db_pat.\"性别\" = '男'"; }}},
        {"diagonal_line",
         {[](TemplateObject& o) {
             auto& d = o.as<DiagonalLineObject>();
             d.corner = Corner::BottomRight;
             d.diagonals = 2;
             d.text1 = "日期";
             d.text2 = "结果";
             d.text3 = "项目[PAGE#]";
             d.font = {"宋体", 7.5, false, true, false, false, 0x808080};
             d.line_width = 1.25;
             d.color = 0xFF00FF;
             d.fill = 0xF0F0F0;
             d.frame = Frame{};
         }}},
        {"grid",
         {[](TemplateObject& o) {
              auto& g = o.as<GridObject>();
              g.dataset = "db_detail";
              g.columns = {30, 12.5};
              // Four rows of two cells each. With 2 header rows and 1 footer row, row 2 is the one
              // data row and row 3 the footer. The cell at (0,0) spans 2×2 and so covers the whole
              // header.
              g.rows.assign(4, GridRow{7.5, std::vector<GridCell>(2)});
              g.header_rows = 2;
              g.footer_rows = 1;
              g.stretch = false;
              g.fill = 0xEEEEEE;
              GridCell& head = g.cell(0, 0);
              head.text = "检验结果";
              head.col_span = 2;
              head.row_span = 2;
              head.font = {"黑体", 12, true, false, false, false, 0x0000FF};
              head.halign = HAlign::Center;
              head.valign = VAlign::Bottom;
              head.word_wrap = false;
              head.fill = 0xC0C0C0;
              head.frame = {false, true, false, true, 1.5, 0x00FF00};
              g.cell(2, 1).text = "[db_detail.\"数值结果\"]";
              // The total goes on the footer row (index 3), where the data row's values are
              // gathered.
              g.cell(3, 1).total = GridTotal::Average;
              g.cell(3, 1).decimals = 2;
          },
          [](TemplateObject& o) { o.as<GridObject>().cell(1, 2).text = "x"; }}},
    };
}

// Wraps a copy of `o` in a new template, in a ReportTitle band appended to page 0. Callers read it
// back at pages[0].bands[0].objects[0].
Template one_object(const TemplateObject& o) {
    Template t = Template::make_new();
    Band band;
    band.kind = BandKind::ReportTitle;
    band.objects.push_back(o);
    t.pages[0].bands.push_back(band);
    return t;
}

TEST(ObjectKinds, EveryKindIsWrittenAndReadBackEqual) {
    const auto cases = round_trip_cases();
    for (const ObjectKind* kind : object_kinds()) {
        SCOPED_TRACE(kind->name);
        ASSERT_TRUE(cases.count(kind->name)) << "no round-trip case for kind " << kind->name;
        // The unchanged object goes first, so a kind written with nothing but defaults must read
        // back equal too.
        std::vector<TemplateObject> objects{make_object(kind->name)};  // the defaults too
        for (const auto& change : cases.at(kind->name)) {
            TemplateObject o = make_object(kind->name);
            o.name = "o_" + kind->name;
            // Negative and fractional coordinates, so the shared geometry fields also move away
            // from their defaults.
            o.x = -3.5;
            o.y = 7.25;
            o.w = 40;
            o.h = 12.5;
            change(o);
            // Guards against a case that changes nothing. Such a case would pass the round trip
            // without testing any field.
            ASSERT_FALSE(o == make_object(kind->name));
            objects.push_back(o);
        }
        for (const auto& o : objects) {
            // The JSON of the original is the reference. It is printed on failure and compared
            // with the JSON of what the stream path read back, so the stream reader and the JSON
            // writer must agree field for field.
            const std::string json = template_to_json(one_object(o));
            const Template back = template_from_stream(template_to_stream(one_object(o)));
            const TemplateObject& read = back.pages.at(0).bands.at(0).objects.at(0);
            EXPECT_EQ(read.kind_name(), kind->name);
            EXPECT_TRUE(read == o) << json;
            EXPECT_EQ(template_to_json(back), json);
        }
    }
}

// A value of the property's type that differs from `current`.
PropertyValue changed_value(const ObjectProperty& p, const PropertyValue& current) {
    // Each case returns a value that `current` cannot equal, so `set` followed by `get` is seen to
    // change the object.
    switch (p.type) {
        case PropertyType::Text:
        case PropertyType::Template:
        case PropertyType::Expression:
        case PropertyType::FontFamily:
        // Appending a suffix always yields a different string, whatever the current text is, empty
        // included.
        case PropertyType::Dataset: return std::get<std::string>(current) + "改";
        case PropertyType::Number: {
            const double v = std::get<double>(current);
            // Steps up when the step stays within max, otherwise down. Example: v = 10, step 0.5,
            // max 10 gives 9.5; v = 2 gives 2.5.
            return v + p.step <= p.max ? v + p.step : v - p.step;
        }
        // Alternates between two colours, so the result differs from `current` even when it
        // already holds one of them.
        case PropertyType::Colour: return Color(std::get<Color>(current) == 0x123456 ? 0x654321 : 0x123456);
        case PropertyType::Bool: return !std::get<bool>(current);
        case PropertyType::Choice:
            for (const auto& c : p.choices)
                if (c.word != std::get<std::string>(current)) return c.word;
            break;
        case PropertyType::Picture: return kPngStart;
        case PropertyType::Conditions: return std::vector<TextCondition>{{"LINE# > 1", 255, std::nullopt, true}};
    }
    // Reached only when a Choice property has no other word, or for a type the switch does not
    // name.
    ADD_FAILURE() << p.name << " has no other value";
    return current;
}

// A value of another type than the property holds.
PropertyValue wrong_type(const ObjectProperty& p) {
    // Bool is the one property type that holds a bool, so `true` is the wrong type for every other
    // type, and a string for Bool.
    if (p.type == PropertyType::Bool) return std::string("true");
    return true;
}

std::map<std::string, nlohmann::json> written_keys(const TemplateObject& o) {
    // Parses the JSON of a one-object template and returns the object's entry as key → value, so
    // single keys can be compared between two objects.
    auto j = nlohmann::json::parse(template_to_json(one_object(o)))["pages"][0]["bands"][0]["objects"][0];
    return j.get<std::map<std::string, nlohmann::json>>();
}

// Each property sets what it reads back; together the properties reach
// every key the kind writes, so the panel edits everything a template holds.
TEST(ObjectKinds, PropertiesSetAndGetEveryField) {
    for (const ObjectKind* kind : object_kinds()) {
        SCOPED_TRACE(kind->name);
        const TemplateObject fresh = make_object(kind->name);
        const auto fresh_keys = written_keys(fresh);
        std::set<std::string> reached;
        std::set<std::string> names;
        for (const auto& p : kind->properties) {
            SCOPED_TRACE(p.name);
            // Within a kind, property names must be unique, since `find_object_property` looks
            // them up by name.
            EXPECT_TRUE(names.insert(p.name).second) << "two properties named " << p.name;
            TemplateObject o = fresh;
            const PropertyValue value = changed_value(p, p.get(o));
            p.set(o, value);
            EXPECT_EQ(p.get(o), value);
            EXPECT_FALSE(o == fresh);
            // Checks pointer identity: the lookup by name must return this very descriptor of the
            // kind, not an equal copy.
            EXPECT_EQ(find_object_property(o, p.name), &p);
            // A key counts as reached when setting this property changes its written value or
            // makes it appear.
            for (const auto& [key, v] : written_keys(o)) {
                auto it = fresh_keys.find(key);
                if (it == fresh_keys.end() || it->second != v) reached.insert(key);
            }
            for (const auto& [key, v] : fresh_keys)
                if (!written_keys(o).count(key)) reached.insert(key);
            TemplateObject untouched = fresh;
            // Every refused set must throw Error and leave the object as it was. The check after
            // the throws compares `untouched` with `fresh` once, after all of them.
            EXPECT_THROW(p.set(untouched, wrong_type(p)), Error);
            if (p.type == PropertyType::Number) {
                // One past max and one before min must both be refused, whatever the step.
                EXPECT_THROW(p.set(untouched, p.max + 1), Error);
                EXPECT_THROW(p.set(untouched, p.min - 1), Error);
            }
            if (p.type == PropertyType::Choice) {
                EXPECT_THROW(p.set(untouched, std::string("no such word")), Error);
            }
            if (p.type == PropertyType::Colour) {
                // One past 0xFFFFFF is outside the colour range that `set` accepts.
                EXPECT_THROW(p.set(untouched, Color(0x1000000)), Error);
            }
            EXPECT_TRUE(untouched == fresh);
        }
        // Only keys of the fresh object are required to be reached. A key that appears only after
        // a change counts, but is not demanded. "kind" names the object type, and no property
        // edits it.
        for (const auto& [key, v] : fresh_keys) {
            if (key != "kind") {
                EXPECT_TRUE(reached.count(key)) << "no property edits the key " << key;
            }
        }
    }
}

// Hosts set the text colour of text objects and the fill of every kind
// that has one (a line's and a barcode's fill are kept, not drawn).
TEST(ObjectKinds, HostsSetColoursByTheNamesTheKindsGive) {
    Report report;
    report.new_report();
    Band band;
    for (const ObjectKind* kind : object_kinds()) {
        TemplateObject o = make_object(kind->name);
        // Objects are added in `object_kinds()` order, each named after its kind plus "_1", so the
        // lookup below finds each by name.
        o.name = kind->name + "_1";
        band.objects.push_back(o);
    }
    report.templ().pages[0].bands.push_back(band);
    for (const ObjectKind* kind : object_kinds()) {
        SCOPED_TRACE(kind->name);
        TemplateObject& o = *report.find_object(kind->name + "_1");
        const bool text = kind->name == "text";
        if (text) {
            // Only the text kind accepts a font colour by host name here; every other kind must
            // refuse it with Error.
            report.set_object_property(o, "Font.Color", 255);
            EXPECT_EQ(o.as<TextObject>().font.color, 255u);
        } else {
            EXPECT_THROW(report.set_object_property(o, "font.color", 255), Error);
        }
        // The host name "fillcolor" must reach the property named "fill", which is then read
        // through its descriptor.
        report.set_object_property(o, "fillcolor", 0xFF0000);
        const ObjectProperty* fill = find_object_property(o, "fill");
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(std::get<Color>(fill->get(o)), 0xFF0000u);
    }
    const std::string saved = template_to_json(report.templ());
    // objects[2] is the third kind in `object_kinds()` order, because the band holds the kinds in
    // that order. The message takes it to be the line.
    EXPECT_EQ(nlohmann::json::parse(saved)["pages"][0]["bands"][0]["objects"][2].count("fill"), 0u)
        << "a line's fill is not saved";
}

// The registry knows each kind once, by its document word; "ole" is refused
// with why, any other unknown word as unknown.
TEST(ObjectKinds, RegistryAndRefusedKinds) {
    std::set<std::string> seen;
    for (const ObjectKind* kind : object_kinds()) {
        EXPECT_TRUE(seen.insert(kind->name).second) << kind->name;
        EXPECT_EQ(find_object_kind(kind->name), kind);
        EXPECT_EQ(make_object(kind->name).kind_name(), kind->name);
        EXPECT_FALSE(kind->tools.empty()) << kind->name;
        // `rfind` at position 0 tests for a prefix: the documentation must start with a "### name"
        // heading line.
        EXPECT_EQ(kind->documentation.rfind("### " + kind->name + "\n", 0), 0u) << kind->name;
    }
    // Unknown names differ by entry point: the lookup returns nullptr, while `make_object` throws.
    EXPECT_EQ(find_object_kind("no_such_kind"), nullptr);
    EXPECT_THROW(make_object("no_such_kind"), Error);
    for (const char* json : {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "ole"}]}]}]})"}) {
        try {
            template_from_json(json);
            ADD_FAILURE() << "an OLE object loaded";
        } catch (const Error& e) {
            // The message must match exactly, including the path of the refused kind inside the
            // document.
            EXPECT_STREQ(e.what(),
                         "bad template: pages[0].bands[0].objects[0].kind: OLE objects (documents of other Windows "
                         "programs) are not supported on this platform");
        }
    }
}

// --- what the layout offers objects ---

class RowContextTest : public ::testing::Test {
protected:
    // Three rows whose last result "abc" is not a number. The dataset is registered under the
    // lower-case name "db_detail".
    RowContextTest()
        : results(test::VectorDataset::texts({"名称", "结果"}, {{"葡萄糖", "5.6"}, {"尿素", "7.1"}, {"肌酐", "abc"}})) {
        templ = Template::make_new();
        // `input` keeps a pointer into this fixture's own `templ`, so the fixture must stay where
        // it was built.
        input.templ = &templ;
        input.datasets = {{"db_detail", &results}};
    }

    Template templ;
    test::VectorDataset results;
    LayoutInput input;
    test::FixedMeasurer measurer;
};

// A kind reading all rows of a dataset (a chart in a data band) sees each
// row in turn, and the band goes on from the row it was on: also when the
// walk stops early, fails, or the band had passed its last row.
TEST_F(RowContextTest, RowsOfADatasetLeaveTheBandsRowWhereItWas) {
    RowContext context(input, measurer, 0);
    // Rows 1–3 put the band on that row; 0 stands for a band already past its last row, with the
    // dataset at eof.
    for (int band_row : {1, 2, 3, 0}) {
        SCOPED_TRACE(band_row);
        results.first();
        for (int i = 1; i < band_row; ++i) results.next();
        if (band_row == 0)
            while (!results.eof()) results.next();
        std::vector<std::string> seen;
        // The upper-case name still finds the dataset registered in lower case; otherwise the
        // ASSERT would fail.
        ASSERT_TRUE(context.for_each_row("DB_DETAIL", [&] {
            seen.push_back(context.text("[db_detail.\"名称\"]=[db_detail.\"结果\"]"));
            return true;
        }));
        EXPECT_EQ(seen, (std::vector<std::string>{"葡萄糖=5.6", "尿素=7.1", "肌酐=abc"}));
        // After the walk the dataset must be back on the band's row, and at eof when it started
        // there.
        EXPECT_EQ(results.record_number(), band_row);
        EXPECT_EQ(results.eof(), band_row == 0);

        int visited = 0;
        // The walk stops at the first false. The first call gives 1 < 2 (true) and the second 2 <
        // 2 (false), so it visits 2 rows.
        context.for_each_row("db_detail", [&] { return ++visited < 2; });
        EXPECT_EQ(visited, 2);
        EXPECT_EQ(results.record_number(), band_row);
        // An exception from the callback goes out of `for_each_row` and still leaves the dataset
        // on the band's row.
        EXPECT_THROW(context.for_each_row("db_detail", [&]() -> bool { throw Error("stop"); }), Error);
        EXPECT_EQ(results.record_number(), band_row);
    }
    // An unknown dataset and an inactive one both give false instead of walking.
    EXPECT_FALSE(context.for_each_row("db_other", [] { return true; }));
    results.is_active = false;
    EXPECT_FALSE(context.for_each_row("db_detail", [] { return true; }));
}

// Stored values, not display texts, for kinds that compute with them.
TEST_F(RowContextTest, FieldValuesAreTheStoredValues) {
    // Field 1 ("结果") shows as "[text]", so `text()` is seen to use the display text while
    // `field_value` must return the stored one.
    results.display_handler = [](int field, const data::Value& v) { return field == 1 ? "[" + v.to_text() + "]" : v.to_text(); };
    RowContext context(input, measurer, 0);
    results.first();
    EXPECT_EQ(context.text("[db_detail.\"结果\"]"), "[5.6]");
    EXPECT_EQ(context.field_value("db_detail", "结果")->to_text(), "5.6");
    // An unknown dataset yields nullopt, but an unknown field of a known dataset throws.
    EXPECT_EQ(context.field_value("db_other", "结果"), std::nullopt);
    EXPECT_THROW(context.field_value("db_detail", "没有"), Error);
}

// Notes name the object that left them.
TEST_F(RowContextTest, NotesNameTheirObject) {
    RowContext context(input, measurer, 0);
    TemplateObject o = make_object("text");
    o.name = "amount_1";
    // While `object` is set, each note is prefixed "object <name>: "; after it is reset to
    // nullptr, notes are kept as given.
    context.object = &o;
    context.note("\"abc\" is no number");
    context.object = nullptr;
    context.note("without an object");
    EXPECT_EQ(context.notes(), (std::vector<std::string>{"object amount_1: \"abc\" is no number", "without an object"}));
}

// --- the layout's hooks for kinds that break between rows ---

// Rows 20 pt high in sets of `set_rows` (0: one set), each part of a set
// under its header row, as a grid or cross-tab lays out: the split hook
// breaks between rows with the header repeated, page_end starts each set on
// a page of its own. Rows are numbered through the sets.
class RowsPrint final : public ObjectPrint {
public:
    static constexpr double kRow = 20;
    RowsPrint(int from, int to, int set_rows) : from_(from), to_(to), set_rows_(set_rows) {}

    // Grows to the rows' own height. Example: sets of 3 over rows 1–6 take 8 lines (a header
    // before rows 1 and 4), so 160 pt.
    double height(const Rect& box) override { return std::max(box.h, lines(from_, to_) * kRow); }
    void draw(const Rect& box, std::vector<Item>& out) override {
        double y = box.y;
        for (int r = from_; r <= to_; ++r) {
            // A header "H<set>" comes before the first row of this piece and before the first row
            // of each set, so a piece that starts mid-set repeats its set's header.
            if (header_before(r)) out.push_back(text({box.x, y, box.w, kRow}, "H" + std::to_string(set_of(r)))), y += kRow;
            out.push_back(text({box.x, y, box.w, kRow}, "R" + std::to_string(r)));
            y += kRow;
        }
    }
    std::optional<Split> split(const Rect& box, double room, double) override {
        int last = from_ - 1;
        while (last < to_ && lines(from_, last + 1) * kRow <= room + 0.01) ++last;
        Split parts;
        // A piece that cannot fit even its first header and row draws nothing here and passes
        // itself on whole.
        if (last < from_) {  // not even a header and a row: all of it on the next page
            parts.rest = std::make_unique<RowsPrint>(from_, to_, set_rows_);
            parts.rest_height = lines(from_, to_) * kRow;
            return parts;
        }
        RowsPrint(from_, last, set_rows_).draw(box, parts.head);
        if (last < to_) {
            // The rest starts at `last + 1`, and `lines` counts its first row as 2, so its height
            // includes the repeated header.
            parts.rest = std::make_unique<RowsPrint>(last + 1, to_, set_rows_);
            parts.rest_height = lines(last + 1, to_) * kRow;
        }
        return parts;
    }
    std::optional<double> page_end(const Rect&) override {
        // No page end when sets are off or the piece lies in one set. Otherwise it is the height
        // up to the end of the first set. Example: sets of 3, rows 1–6: lines(1, 3) = 4, so 80 pt.
        if (set_rows_ == 0 || set_of(from_) == set_of(to_)) return std::nullopt;
        return lines(from_, set_of(from_) * set_rows_) * kRow;
    }

private:
    // Sets are numbered from 1. Example: set_rows 3 puts row 4 in set (4 - 1) / 3 + 1 = 2; with
    // sets off, every row is in set 1.
    int set_of(int row) const { return set_rows_ ? (row - 1) / set_rows_ + 1 : 1; }
    bool header_before(int row) const { return row == from_ || (set_rows_ && (row - 1) % set_rows_ == 0); }
    int lines(int from, int to) const {
        int n = 0;
        // Repeats the rule of `header_before` for the piece `from..to`, so a row gets 2 lines
        // where a header is drawn before it.
        for (int r = from; r <= to; ++r) n += (r == from || (set_rows_ && (r - 1) % set_rows_ == 0)) ? 2 : 1;
        return n;
    }
    static Item text(const Rect& box, const std::string& s) {
        TextItem t;
        t.box = box;
        t.text = s;
        return t;
    }

    int from_, to_, set_rows_;
};

// The registry entry of a kind made up for a test: its name alone.
template <class Body>
const ObjectKind& bare_kind() {
    // Built once per Body type and kept in a static. It has only a name: no properties, tools or
    // documentation.
    static const ObjectKind k = [] {
        ObjectKind kind;
        kind.name = std::string(Body::kKind);
        return kind;
    }();
    return k;
}

// Reads and writes nothing, so it lives only in memory. Its print lays out rows 1..rows in sets of
// `set_rows`.
class RowsBody final : public ObjectBodyOf<RowsBody> {
public:
    static constexpr std::string_view kKind = "rows";
    RowsBody(int rows, int set_rows) : rows(rows), set_rows(set_rows) {}
    int rows, set_rows;
    bool operator==(const RowsBody& o) const { return rows == o.rows && set_rows == o.set_rows; }
    const ObjectKind& kind() const override { return bare_kind<RowsBody>(); }
    void read(const FieldReader&) override {}
    void write(FieldWriter&) const override {}
    std::unique_ptr<ObjectPrint> print(const TemplateObject&, DrawContext&) const override {
        return std::make_unique<RowsPrint>(1, rows, set_rows);
    }
};

// The texts of each page, in order.
std::vector<std::vector<std::string>> page_texts(int rows, int set_rows, const std::string& before = {}) {
    Template t = Template::make_new();
    TemplatePage& page = t.pages[0];
    // 100 × 254 mm with no margins leaves one 720 pt page for the band.
    page.paper_code = 256;
    page.paper_width = 100;
    page.paper_height = 254;  // 720 pt: 36 rows
    page.margin_left = page.margin_top = page.margin_right = page.margin_bottom = 0;
    if (!before.empty()) {
        Band first;
        // One row of 20 pt, converted to millimetres, so the text band above takes exactly one
        // row's height.
        first.height = RowsPrint::kRow / kPointsPerMm;
        TemplateObject o = make_object("text");
        o.w = 50;
        o.h = first.height;
        o.as<TextObject>().text = before;
        first.objects.push_back(o);
        page.bands.push_back(first);
    }
    Band band;
    // The band stretches, so it grows with the table's height and makes the layout use its split
    // and page_end hooks.
    band.stretch = true;
    band.height = 10;
    TemplateObject table(std::make_unique<RowsBody>(rows, set_rows));
    table.w = 50;
    table.h = 10;
    band.objects.push_back(table);
    page.bands.push_back(band);
    LayoutInput in;
    in.templ = &t;
    test::FixedMeasurer measurer;
    std::vector<std::vector<std::string>> out;
    // Only TextItems are kept, so each page lists its headers and rows (and the text band's text)
    // in drawing order.
    for (const auto& p : layout_report(in, measurer).pages) {
        out.emplace_back();
        for (const auto& item : p.items)
            if (auto text = std::get_if<TextItem>(&item)) out.back().push_back(text->text);
    }
    return out;
}

std::vector<std::string> rows_with_header(const std::string& header, int from, int to) {
    std::vector<std::string> out{header};
    for (int r = from; r <= to; ++r) out.push_back("R" + std::to_string(r));
    return out;
}

// A kind that splits itself continues on the next page with its header row
// repeated, between rows, however many pages it takes.
TEST(ObjectKinds, AKindSplitsBetweenItsRowsWithItsHeaderRepeated) {
    // Each page holds 36 lines: one header and 35 rows, giving 35 + 35 + 30 rows for 100.
    EXPECT_EQ(page_texts(100, 0), (std::vector<std::vector<std::string>>{
                                      rows_with_header("H1", 1, 35), rows_with_header("H1", 36, 70),
                                      rows_with_header("H1", 71, 100)}));
    // Below another band it moves to a page of its own first, as any band
    // that does not fit does.
    EXPECT_EQ(page_texts(40, 0, "上方"), (std::vector<std::vector<std::string>>{
                                             {"上方"}, rows_with_header("H1", 1, 35), rows_with_header("H1", 36, 40)}));
}

// A kind that asks for a page end (a cross-tab's column sets) starts each
// part on a page of its own although it would fit on one.
TEST(ObjectKinds, AKindEndsThePageWhereItsNextPartMustStartOne) {
    // Two sets of 3 take only 8 lines and would fit on one page, yet `page_end` puts each set on
    // its own page.
    EXPECT_EQ(page_texts(6, 3), (std::vector<std::vector<std::string>>{rows_with_header("H1", 1, 3),
                                                                        rows_with_header("H2", 4, 6)}));
    // A set taller than a page breaks between rows as well.
    EXPECT_EQ(page_texts(80, 40), (std::vector<std::vector<std::string>>{
                                      rows_with_header("H1", 1, 35), rows_with_header("H1", 36, 40),
                                      rows_with_header("H2", 41, 75), rows_with_header("H2", 76, 80)}));
}

// A row taller than the page cannot move on: on a page still empty the
// band is cut there, with every object of it drawn as far as the page goes,
// an object further down (moved below the cut by the rows' growth) included.
TEST(ObjectKinds, ARowTallerThanAnEmptyPageIsCutThere) {
    Template t = Template::make_new();
    TemplatePage& page = t.pages[0];
    page.paper_code = 256;
    page.paper_width = 100;
    // The header and one row need 40 pt, more than this page, so the split hook can place nothing.
    page.paper_height = 10;  // 28.3 pt: not even the header and one row
    page.margin_left = page.margin_top = page.margin_right = page.margin_bottom = 0;
    Band band;
    band.stretch = true;
    band.height = 8;
    TemplateObject table(std::make_unique<RowsBody>(3, 0));
    table.w = 50;
    table.h = 5;
    band.objects.push_back(table);
    TemplateObject below = make_object("text");
    below.y = 6;
    below.w = 50;
    below.h = 2;
    below.as<TextObject>().text = "下方";
    band.objects.push_back(below);
    page.bands.push_back(band);
    LayoutInput in;
    in.templ = &t;
    test::FixedMeasurer measurer;
    const PreparedReport r = layout_report(in, measurer);
    ASSERT_EQ(r.pages.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& item : r.pages[0].items)
        if (auto text = std::get_if<TextItem>(&item)) texts.push_back(text->text);
    // Only one page is expected, with the header and first row as its only texts.
    EXPECT_EQ(texts, (std::vector<std::string>{"H1", "R1"}));
}

// A kind that leaves its split to the layout and draws markup: one text in
// lines of its own (the measurer counts a line per paragraph).
class MarkupBody final : public ObjectBodyOf<MarkupBody> {
public:
    static constexpr std::string_view kKind = "markup";
    explicit MarkupBody(std::string markup) : markup(std::move(markup)) {}
    std::string markup;
    bool operator==(const MarkupBody& o) const { return markup == o.markup; }
    const ObjectKind& kind() const override { return bare_kind<MarkupBody>(); }
    void read(const FieldReader&) override {}
    void write(FieldWriter&) const override {}
    std::unique_ptr<ObjectPrint> print(const TemplateObject&, DrawContext& context) const override {
        class Print final : public ObjectPrint {
        public:
            Print(TextItem item, TextMeasurer& m) : item_(std::move(item)), measurer_(m) {}
            // Height is whatever the measurer gives for the whole text at this box. With no
            // `split` override here, the layout decides where to divide.
            double height(const Rect& box) override { return measurer_.text_height(at(box)); }
            void draw(const Rect& box, std::vector<Item>& out) override { out.push_back(at(box)); }

        private:
            TextItem at(const Rect& box) const {
                TextItem t = item_;
                t.box = box;
                return t;
            }
            TextItem item_;
            TextMeasurer& measurer_;
        };
        TextItem t;
        t.text = markup;
        t.markup = true;
        t.word_wrap = false;
        // A fixed size, so the measurer's line height is the same on every page.
        t.font.size = 10;
        return std::make_unique<Print>(std::move(t), context.measurer());
    }
};

// Markup crossing page ends is divided between its lines, never inside its
// tags: each page draws a range of lines of the whole text, the ranges
// following one another.
TEST(ObjectKinds, MarkupCrossingPageEndsIsDividedBetweenItsLines) {
    std::string markup;
    // 130 lines, each in bold with a superscript, so any cut inside a line would break a tag.
    for (int i = 1; i <= 130; ++i) markup += (i > 1 ? "\n<b>行" : "<b>行") + std::to_string(i) + "</b><sup>2</sup>";
    Template t = Template::make_new();
    TemplatePage& page = t.pages[0];
    page.paper_code = 256;
    page.paper_width = 100;
    page.paper_height = 254;  // 720 pt: 57 lines of 12.5 pt with the padding
    page.margin_left = page.margin_top = page.margin_right = page.margin_bottom = 0;
    Band band;
    band.stretch = true;
    band.height = 10;
    TemplateObject o(std::make_unique<MarkupBody>(markup));
    o.w = 80;
    o.h = 10;
    band.objects.push_back(o);
    page.bands.push_back(band);
    LayoutInput in;
    in.templ = &t;
    test::FixedMeasurer measurer;
    const PreparedReport r = layout_report(in, measurer);
    ASSERT_EQ(r.pages.size(), 3u);
    // 57 + 57 + 16 lines cover the 130; the last range is expected to end at -1 rather than 130.
    const std::pair<int, int> ranges[] = {{0, 57}, {57, 114}, {114, -1}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(r.pages[i].items.size(), 1u);
        const auto& item = std::get<TextItem>(r.pages[i].items[0]);
        EXPECT_TRUE(item.markup);
        // Every page carries the whole markup; only `first_line` and `end_line` select its part.
        EXPECT_EQ(item.text, markup);
        EXPECT_EQ(item.first_line, ranges[i].first);
        EXPECT_EQ(item.end_line, ranges[i].second);
        // The drawn lines must end within the 720 pt page, allowing 0.01 for rounding.
        EXPECT_LE(item.box.y + measurer.text_height(item), 720 + 0.01);
    }
}

}  // namespace
