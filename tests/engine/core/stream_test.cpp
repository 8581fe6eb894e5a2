/*
 * Checks how report templates are turned into JSON text, a compressed binary stream and files on
 * disk, and read back from each. One sample template sets values across every band kind and
 * several object kinds; it is written out and read back, and two templates count as equal when
 * they produce the same JSON. A stream must start with the four bytes TVXT followed by a version
 * byte. Damaged, cut-short or mislabelled streams and malformed JSON must raise Error, and a bad
 * document's message must name the path to the faulty value. Loading the same or different bytes
 * again must give only what those bytes hold.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/objects/barcode.h"
#include "engine/objects/line.h"
#include "engine/objects/picture.h"
#include "engine/objects/rectangle.h"
#include "engine/objects/text.h"
#include "engine/template_stream.h"
#include "platform/error.h"
#include "../../support/expect_error.h"

using namespace tarvex;
using namespace tarvex::engine;

namespace {

// Every kind of band and object with non-default settings.
Template sample_template() {
    // Fields get distinct values so that a reader that drops or defaults one changes the JSON and
    // fails the round trip below.
    Template t = Template::make_new();
    // Chinese names and texts here and below check that UTF-8 text comes back unchanged from both
    // the JSON and the stream form.
    t.document_name = "血常规报告";
    t.printer_name = "LabPrinter";
    TemplatePage& p = t.pages[0];
    p.paper_code = 11;
    p.paper_width = 148;
    p.paper_height = 210;
    p.orientation = Orientation::Landscape;
    p.bin = 7;
    p.margin_left = 12.5;
    p.margin_top = 8;
    p.margin_right = 0;
    p.margin_bottom = 3.25;

    Band title;
    title.kind = BandKind::ReportTitle;
    title.name = "title";
    title.height = 20;
    TemplateObject text = make_object("text");
    text.name = "Memo1";
    text.x = 1;
    text.y = 2;
    text.w = 100;
    text.h = 8;
    auto& t1 = text.as<TextObject>();
    t1.text = "[单位名称]检验报告单 第[PAGE#]页";
    t1.font.family = "黑体";
    t1.font.size = 16;
    t1.font.bold = true;
    t1.font.italic = true;
    t1.font.underline = true;
    // Colours are held as 0x00BBGGRR (see ColourForms), so 0x0000FF has only its red byte set.
    t1.font.color = 0x0000FF;
    t1.halign = HAlign::Center;
    t1.valign = VAlign::Bottom;
    t1.word_wrap = false;
    t1.stretch = true;
    t1.fill = 0xEEEEEE;
    t1.frame.left = t1.frame.bottom = true;
    t1.frame.width = 1.5;
    t1.frame.color = 0x00FF00;
    // Each entry is {expression, text colour, fill, bold}, as the expected JSON in
    // ConditionsAreWrittenWithWhatTheySet shows. std::nullopt leaves a setting unset, while
    // kNoColor asks for no fill. The three entries cover colour with bold, fill alone, and all
    // three settings.
    t1.conditions = {{"db_detail.\"标志\" = 'H'", 0x0000FF, std::nullopt, true},
                     {"PAGE# > 1", std::nullopt, kNoColor, std::nullopt},
                     {"1", 0x00FF00, 0xFFFF00, false}};
    title.objects.push_back(text);
    p.bands.push_back(title);

    Band group;
    group.kind = BandKind::GroupHeader;
    group.name = "g";
    group.group_expression = "db_detail.\"分组序号\"";
    p.bands.push_back(group);

    Band master;
    master.kind = BandKind::MasterData;
    master.name = "master";
    master.dataset = "db_detail";
    master.stretch = true;
    master.page_break_before = true;
    master.page_break_after = true;
    TemplateObject pic = make_object("picture");
    pic.name = "sign";
    pic.as<PictureObject>().source = PictureSource::Field;
    pic.as<PictureObject>().dataset = "sign_testman";
    pic.as<PictureObject>().field = "签名";
    pic.as<PictureObject>().keep_aspect = false;
    pic.as<PictureObject>().stretch = false;
    master.objects.push_back(pic);
    // Copies of pic keep its dataset, field and flags, so file and embedded differ from it only in
    // their source and in the value that source reads.
    TemplateObject file = pic;
    file.name = "pic1";
    file.as<PictureObject>().source = PictureSource::File;
    file.as<PictureObject>().expression = "图片_1";
    master.objects.push_back(file);
    TemplateObject embedded = pic;
    embedded.name = "logo";
    embedded.as<PictureObject>().source = PictureSource::Embedded;
    // The bytes include a zero and values above 127, which JSON text cannot hold as they stand;
    // the JSON form carries them as base64 (see the "bytes: not base64" error below), and the
    // round trip checks that they come back exactly.
    embedded.as<PictureObject>().bytes = {0x89, 'P', 'N', 'G', 0, 1, 2, 3, 255, 254};
    master.objects.push_back(embedded);
    TemplateObject line = make_object("line");
    line.name = "line_1";
    line.w = 180;
    line.as<LineObject>().line_width = 2;
    line.as<LineObject>().color = 0x123456;
    master.objects.push_back(line);
    TemplateObject rect = make_object("rectangle");
    rect.name = "box";
    // kNoColor and a frame rebuilt from Frame{} with only top set replace what a new rectangle
    // starts with, which ColourForms shows is outlined on the left and bottom.
    rect.as<RectangleObject>().fill = kNoColor;
    rect.as<RectangleObject>().frame = Frame{};
    rect.as<RectangleObject>().frame.top = true;
    master.objects.push_back(rect);
    TemplateObject bar = make_object("barcode");
    bar.name = "bar";
    bar.as<BarcodeObject>().type = BarcodeType::QR;
    bar.as<BarcodeObject>().data = "[db_pat.\"二维码\"]";
    bar.as<BarcodeObject>().show_text = false;
    master.objects.push_back(bar);
    p.bands.push_back(master);

    Band detail;
    detail.kind = BandKind::DetailData;
    detail.dataset = "db_med";
    detail.master_field = "结果ID";
    detail.detail_field = "结果id_1";
    p.bands.push_back(detail);
    // These four kinds, at a fractional height, bring the page to the eight bands that the round
    // trip counts.
    for (BandKind k : {BandKind::GroupFooter, BandKind::PageHeader, BandKind::PageFooter, BandKind::ReportSummary}) {
        Band b;
        b.kind = k;
        b.height = 5.5;
        p.bands.push_back(b);
    }
    // A second, default page checks that pages after the first are kept.
    t.pages.push_back(TemplatePage());
    return t;
}

TEST(TemplateStream, RoundTripKeepsEverything) {
    Template t = sample_template();
    data::Blob stream = template_to_stream(t);
    // Requiring more than nine bytes keeps the header reads here in range, and also byte 8, which
    // BadStreamsGiveClearErrors overwrites.
    ASSERT_GT(stream.size(), 9u);
    EXPECT_EQ(std::string(stream.begin(), stream.begin() + 4), "TVXT");
    EXPECT_EQ(stream[4], kTemplateStreamVersion);
    std::string json = template_to_json(t);
    EXPECT_LT(stream.size(), json.size());  // compressed

    Template back = template_from_stream(stream);
    // Comparing whole JSON texts catches any field that is lost or changed, including those the
    // spot checks below do not name.
    EXPECT_EQ(template_to_json(back), json);
    ASSERT_EQ(back.pages.size(), 2u);
    const auto& p = back.pages[0];
    EXPECT_EQ(p.paper_code, 11);
    EXPECT_EQ(p.orientation, Orientation::Landscape);
    EXPECT_DOUBLE_EQ(p.margin_left, 12.5);
    EXPECT_EQ(p.bin, 7);
    ASSERT_EQ(p.bands.size(), 8u);
    const auto& memo = p.bands[0].objects[0].as<TextObject>();
    EXPECT_EQ(memo.text, "[单位名称]检验报告单 第[PAGE#]页");
    EXPECT_EQ(memo.font.family, "黑体");
    EXPECT_TRUE(memo.font.bold && memo.font.italic && memo.font.underline && !memo.font.strikeout);
    EXPECT_EQ(memo.font.color, 0x0000FFu);
    EXPECT_EQ(memo.halign, HAlign::Center);
    EXPECT_EQ(memo.valign, VAlign::Bottom);
    EXPECT_FALSE(memo.word_wrap);
    EXPECT_TRUE(memo.stretch);
    EXPECT_TRUE(memo.frame.left && memo.frame.bottom && !memo.frame.top);
    EXPECT_EQ(memo.conditions, sample_template().pages[0].bands[0].objects[0].as<TextObject>().conditions);
    EXPECT_EQ(p.bands[1].group_expression, "db_detail.\"分组序号\"");
    const auto& master = p.bands[2];
    EXPECT_TRUE(master.stretch && master.page_break_before && master.page_break_after);
    EXPECT_EQ(master.objects[2].as<PictureObject>().bytes,
              sample_template().pages[0].bands[2].objects[2].as<PictureObject>().bytes);
    // The "no fill" marker must come back as kNoColor and not as some colour value.
    EXPECT_EQ(master.objects[4].as<RectangleObject>().fill, kNoColor);
    EXPECT_EQ(master.objects[5].as<BarcodeObject>().type, BarcodeType::QR);
    EXPECT_EQ(p.bands[3].detail_field, "结果id_1");
    EXPECT_EQ(back.printer_name, "LabPrinter");
}

// The list is written only when there is one, and a condition only with what
// it sets: absent and "none" (no fill) are different things.
TEST(TemplateStream, ConditionsAreWrittenWithWhatTheySet) {
    Template t = sample_template();
    // Parsing the output compares structure, so key order and spacing do not matter. 255, 65280
    // and 16776960 are 0x0000FF, 0x00FF00 and 0xFFFF00 from sample_template, written as plain
    // numbers. Settings left as std::nullopt are absent, and kNoColor becomes the string "none".
    const auto written = nlohmann::json::parse(template_to_json(t));
    EXPECT_EQ(written["pages"][0]["bands"][0]["objects"][0]["conditions"], nlohmann::json::parse(R"([
        {"expr": "db_detail.\"标志\" = 'H'", "color": 255, "bold": true},
        {"expr": "PAGE# > 1", "fill": "none"},
        {"expr": "1", "color": 65280, "fill": 16776960, "bold": false}])"));
    // A condition not given an expression yet is left out; so is an empty list.
    t.pages[0].bands[0].objects[0].as<TextObject>().conditions = {{" ", 255, std::nullopt, true}};
    EXPECT_EQ(template_to_json(t).find("conditions"), std::string::npos);
    t.pages[0].bands[0].objects[0].as<TextObject>().conditions.clear();
    EXPECT_EQ(template_to_json(t).find("conditions"), std::string::npos);

    // Reading also accepts a fill written as #RRGGBB. For #00FF00 the red and blue bytes are both
    // zero, so the 0x00BBGGRR value is the same 0x00FF00.
    const Template hand = template_from_json(R"({"pages": [{"bands": [{"kind": "page_header", "objects": [
        {"kind": "text", "conditions": [{"expr": "a = 1", "fill": "#00FF00"}, {"expr": "b", "bold": false}]}]}]}]})");
    const auto& c = hand.pages[0].bands[0].objects[0].as<TextObject>().conditions;
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], (TextCondition{"a = 1", std::nullopt, 0x00FF00, std::nullopt}));
    // An explicit false for bold is kept as false and not as unset, so it stays distinct from a
    // condition that leaves bold alone.
    EXPECT_EQ(c[1], (TextCondition{"b", std::nullopt, std::nullopt, false}));
}

TEST(TemplateStream, NewTemplateIsUntitledA4) {
    // Passing a new template through the stream checks both what make_new sets and that those
    // defaults survive the stream.
    Template t = template_from_stream(template_to_stream(Template::make_new()));
    EXPECT_EQ(t.document_name, "Untitled");
    ASSERT_EQ(t.pages.size(), 1u);
    EXPECT_EQ(t.pages[0].paper_code, 9);
    // The expected values follow from 210 by 297 millimetres at 72 points per inch: 210 × 72 /
    // 25.4 ≈ 595.28 and 297 × 72 / 25.4 ≈ 841.89.
    EXPECT_NEAR(t.pages[0].width_points(), 595.28, 0.01);
    EXPECT_NEAR(t.pages[0].height_points(), 841.89, 0.01);
}

TEST(TemplateStream, FileRoundTripAndPlainJson) {
    // The process id in the directory name keeps test runs going on at the same time from sharing
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("tvx_stream_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "a.rmf").string();
    save_template_file(sample_template(), path);
    EXPECT_EQ(template_to_json(load_template_file(path)), template_to_json(sample_template()));
    // A template written by hand loads without compression.
    std::ofstream(dir / "hand.json") << "  {\"document_name\": \"hand\", \"pages\": [{\"paper\": 8}]}";
    Template hand = load_template_file((dir / "hand.json").string());
    EXPECT_EQ(hand.document_name, "hand");
    EXPECT_DOUBLE_EQ(hand.pages.at(0).paper_width, 297);
    EXPECT_DOUBLE_EQ(hand.pages.at(0).paper_height, 420);
    // A file that does not exist raises Error and does not give back an empty template.
    EXPECT_THROW(load_template_file((dir / "missing.rmf").string()), Error);
    std::filesystem::remove_all(dir);
}

// Copies the bytes of s into a Blob, without a terminating zero.
data::Blob blob(const std::string& s) { return data::Blob(s.begin(), s.end()); }

TEST(TemplateStream, BadStreamsGiveClearErrors) {
    data::Blob good = template_to_stream(sample_template());
    data::Blob bad_version = good;
    // Byte 4 holds the version, as the round trip test checks, so writing 9 there must give an
    // error naming version 9.
    bad_version[4] = 9;
    data::Blob huge = good;
    // Byte 8 lies in the header; setting it to 0x7F must be reported as corrupt.
    huge[8] = 0x7F;
    data::Blob flipped = good;
    // XOR with the non-zero 0x5A always changes the byte, so this copy can never equal the good
    // stream.
    flipped[good.size() / 2] ^= 0x5A;
    struct Case {
        const char* name;
        data::Blob bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "empty"},
        {"header only", blob("TVXT"), "not a template stream"},
        {"wrong magic", blob("RMF0\x01\x10\x00\x00\x00xxxxxxx"), "not a template stream"},
        {"version", bad_version, "version 9"},
        {"huge length", huge, "corrupt"},
        {"truncated", data::Blob(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "truncated or corrupt"},
        {"flipped byte", flipped, "bad template"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to any failure, since every case runs through the same
        // assertion line.
        SCOPED_TRACE(c.name);
        // MessageHas matches part of the error text, so each case pins down only the words that
        // set it apart from the others.
        EXPECT_ERROR(template_from_stream(c.bytes), test::MessageHas(c.message));
    }
}

TEST(TemplateStream, BadDocumentsNameThePlace) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"not json", "not a JSON document"},
        {"[1, 2]", "an object is expected"},
        {R"({"format": "other"})", "format"},
        {R"({"version": 2})", "version 2 is not supported"},
        {R"({"pages": {}})", "pages: a list is expected"},
        {R"({"pages": [7]})", "pages[0]: an object is expected"},
        {R"({"document_name": 5})", "document_name: a text is expected"},
        {R"({"pages": [{"paper": "A4"}]})", "pages[0].paper: a whole number is expected"},
        {R"({"pages": [{"paper": 256, "width": 0}]})", "paper width and height"},
        {R"({"pages": [{"orientation": "sideways"}]})", "unknown orientation \"sideways\""},
        {R"({"pages": [{"margins": {"left": -1}}]})", "pages[0].margins.left: must not be negative"},
        {R"({"pages": [{"bands": [{"height": 5}]}]})", "pages[0].bands[0]: the band has no kind"},
        {R"({"pages": [{"bands": [{"kind": "column_header"}]}]})", "unknown band kind \"column_header\""},
        {R"({"pages": [{"bands": [{"kind": "group_header"}]}]})", "a group header needs \"group\""},
        {R"({"pages": [{"bands": [{"kind": "master_data", "objects": [{"kind": "hologram"}]}]}]})",
         "pages[0].bands[0].objects[0].kind: unknown object kind \"hologram\""},
        {R"({"pages": [{"bands": [{"kind": "master_data", "objects": [{"name": "x"}]}]}]})", "the object has no kind"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "x": "1"}]}]}]})",
         "objects[0].x: a number is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "w": -3}]}]}]})",
         "objects[0].w: must not be negative"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "y": 1e300}]}]}]})",
         "objects[0].y: must lie within 10000 mm"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "height": 20000}]}]})", "height: must lie within"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "stretch": 1}]}]}]})",
         "stretch: true or false is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "fill": "red"}]}]}]})",
         "fill: a colour is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "fill": 16777216}]}]}]})",
         "fill: a colour 0x00BBGGRR"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "font": {"size": 0}}]}]}]})",
         "font.size"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "picture", "bytes": "@@"}]}]}]})",
         "bytes: not base64"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "picture", "source": "field"}]}]}]})",
         "needs \"dataset\" and \"field\""},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "barcode", "type": "ean13"}]}]}]})",
         "unknown barcode type \"ean13\""},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "halign": "middle"}]}]}]})",
         "unknown alignment \"middle\""},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "conditions": {}}]}]}]})",
         "objects[0].conditions: a list is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "conditions": ["a"]}]}]}]})",
         "objects[0].conditions[0]: an object is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "conditions": [{"color": 255}]}]}]}]})",
         "conditions[0]: a condition needs \"expr\""},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "conditions": [{"expr": " "}]}]}]}]})",
         "conditions[0]: a condition needs \"expr\""},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "conditions": [{"expr": 1}]}]}]}]})",
         "conditions[0].expr: a text is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "conditions": [{"expr": "1", "color": "red"}]}]}]}]})",
         "conditions[0].color: a colour is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "conditions": [{"expr": "1"}, {"expr": "1", "fill": -1}]}]}]}]})",
         "conditions[1].fill: a colour 0x00BBGGRR"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "text", "conditions": [{"expr": "1", "bold": "yes"}]}]}]}]})",
         "conditions[0].bold: true or false is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "angled_label", "angle": 400}]}]}]})",
         "objects[0].angle: must lie within -360 and 360 degrees"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "check_box", "mark": "star"}]}]}]})",
         "unknown check mark \"star\""},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "check_box", "checked": "是"}]}]}]})",
         "checked: true or false is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "check_box", "size": -1}]}]}]})",
         "objects[0].size: must not be negative"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "diagonal_line", "diagonals": 3}]}]}]})",
         "objects[0].diagonals: 1 or 2 is expected"},
        {R"({"pages": [{"bands": [{"kind": "page_header", "objects": [{"kind": "diagonal_line", "corner": "middle"}]}]}]})",
         "unknown corner \"middle\""},
    };
    // Every error must start with "bad template" and contain the words each case expects, which
    // often include the path to the faulty value, for example pages[0].bands[0].objects[0].kind
    // for an unknown object kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_ERROR(template_from_json(c.json),
                     ::testing::AllOf(test::MessageHas(c.message), test::Message(::testing::StartsWith("bad template"))));
    }
}

TEST(TemplateStream, ColourForms) {
    // The fill uses the #RRGGBB text form and the font colour a plain number. #FF8000 splits into
    // RR=FF, GG=80 and BB=00, which is stored as 0x00BBGGRR = 0x0080FF. The rectangle's fill uses
    // the "none" form.
    Template t = template_from_json(
        R"({"pages": [{"bands": [{"kind": "page_header", "objects": [
            {"kind": "text", "fill": "#FF8000", "font": {"color": 255}},
            {"kind": "rectangle", "fill": "none"}]}]}]})");
    const auto& objs = t.pages[0].bands[0].objects;
    EXPECT_EQ(objs[0].as<TextObject>().fill, 0x0080FFu);  // #RRGGBB written as 0x00BBGGRR
    EXPECT_EQ(objs[0].as<TextObject>().font.color, 255u);
    EXPECT_EQ(objs[1].as<RectangleObject>().fill, kNoColor);
    // a rectangle is outlined unless told
    EXPECT_TRUE(objs[1].as<RectangleObject>().frame.left && objs[1].as<RectangleObject>().frame.bottom);
}

// Every prefix and many damaged copies of a stream: an error or a template,
// never a crash (the fuzz target's corpus in miniature).
TEST(TemplateStream, DamagedStreamsNeverCrash) {
    data::Blob good = template_to_stream(sample_template());
    // Every proper prefix, from empty up to one byte short, must throw, so no cut-off point is
    // taken for a whole stream.
    for (size_t n = 0; n < good.size(); ++n) {
        data::Blob part(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_THROW(template_from_stream(part), Error) << n;
    }
    // A fixed seed gives the same damaged copies on every run, so a failure can be reproduced.
    std::mt19937 rng(42);
    int loaded = 0;
    for (int i = 0; i < 2000; ++i) {
        data::Blob b = good;
        // Three random positions get random bytes. A position may get its old value back or be hit
        // twice, so a copy can equal the original and load; for that reason a successful load is
        // not counted as a failure here.
        for (int k = 0; k < 3; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        try {
            template_from_stream(b);
            ++loaded;
        } catch (const Error&) {
        }
    }
    // At least one of the 2000 damaged copies must be rejected, which shows the damage is detected
    // at all.
    EXPECT_LT(loaded, 2000);
}

}  // namespace

// Loads of the same bytes share one parse; what a report does to its loaded
// template never reaches the next load, and a style whose stored bytes change
// (edited in the designer of this or another process) is read afresh, also
// when it changes back.
TEST(TemplateStream, RepeatedLoadsFollowTheBytesNotAnEarlierLoad) {
    Template original = sample_template();
    Template edited = original;
    edited.pages[0].bands[0].objects[0].as<TextObject>().text = "修改后的标题";
    const data::Blob a = template_to_stream(original);
    const data::Blob b = template_to_stream(edited);
    // The two streams differ only in the title text. Without this check the loads below could pass
    // while proving nothing.
    ASSERT_NE(a, b);

    Template first = template_from_stream(a);
    // Changing the title and clearing the pages of this result must not reach later loads of a,
    // which must still give the original title and both pages.
    first.pages[0].bands[0].objects[0].as<TextObject>().text = "报告中途改动";
    first.pages.clear();
    const struct {
        const data::Blob* stream;
        const char* title;
    } loads[] = {{&a, "[单位名称]检验报告单 第[PAGE#]页"}, {&b, "修改后的标题"}, {&a, "[单位名称]检验报告单 第[PAGE#]页"}};
    for (const auto& load : loads) {
        const Template t = template_from_stream(*load.stream);
        ASSERT_EQ(t.pages.size(), 2u);
        EXPECT_EQ(t.pages[0].bands[0].objects[0].as<TextObject>().text, load.title);
        // Matching the full JSON of the template each stream was made from checks the whole
        // result, not just the title.
        EXPECT_EQ(template_to_json(t), template_to_json(load.stream == &a ? original : edited));
    }
    // A stream cut short fails at every load, not only the first.
    const data::Blob cut(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(a.size() / 2));
    // Both loads of the cut stream must throw, so a second load does not return a result that the
    // first one failed to give.
    for (int i = 0; i < 2; ++i) EXPECT_THROW(template_from_stream(cut), Error);
}
