// A template's dialog where no window is shown: exports run on the controls'
// default values, read back from the PDF, and the log hears it once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/objects/object_kind.h"
#include "engine/objects/text.h"
#include "engine/report.h"
#include "engine/template.h"
#include "output_test_support.h"

using namespace tarvex::engine;
using namespace tarvex::engine::test;

namespace {

// Each object is 6 tall. The callers place them at y 0, 8 and 16, so the three lines never overlap
// inside the 40-high band.
TemplateObject text_object(const std::string& name, double y, const std::string& text) {
    TemplateObject o = make_object("text");
    o.name = name;
    o.x = 0;
    o.y = y;
    o.w = 150;
    o.h = 6;
    o.as<TextObject>().text = text;
    return o;
}

}  // namespace

TEST(DialogDefaults, ExportsPrintTheDefaultsAndTheLogHearsItOnce) {
    Report report;
    report.new_report();
    Template& t = report.templ();
    Band band;
    band.kind = BandKind::ReportTitle;
    band.height = 40;
    band.objects.push_back(text_object("a", 0, "备注=[备注]"));
    // The check box's default of "true" must count as 1 here, because the test expects the output
    // "加急=是".
    band.objects.push_back(text_object("b", 8, "加急=[IIF(加急 = 1, '是', '否')]"));
    band.objects.push_back(text_object("c", 16, "性别=[性别] 日期=[开始日期]"));
    t.pages.at(0).bands.push_back(band);
    // Four controls with their default values. The radio button has an empty default and two
    // options, and the expected "性别=男" shows that an empty default takes the first option.
    t.dialogs.push_back({"Dialog1", "条件", {{"备注", ControlKind::Edit, "备注", "复查", {}, "", ""},
                                             {"加急", ControlKind::Check, "加急", "true", {}, "", ""},
                                             {"性别", ControlKind::Radio, "性别", "", {"男", "女"}, "", ""},
                                             {"开始日期", ControlKind::Date, "开始", "2026-12-01", {}, "", ""}}});
    std::vector<std::string> notes;
    // Collects every note the report sends out, across all the runs below.
    report.on_note = [&](const std::string& note) { notes.push_back(note); };

    TempDir dir;
    // Each export comes after its own prepare. The dialog is used twice, yet the count check below
    // expects its note only once.
    report.prepare();
    report.export_to(ExportFilter::Pdf, dir.file("a.pdf"));
    report.prepare();
    report.export_to(ExportFilter::Jpeg, dir.file("a.jpg"));

    std::string words;
    for (const auto& w : pdf_words(dir.file("a.pdf"))) words += w.text + " ";
    EXPECT_NE(words.find("备注=复查"), std::string::npos) << words;
    EXPECT_NE(words.find("加急=是"), std::string::npos) << words;
    EXPECT_NE(words.find("性别=男 日期=2026-12-01"), std::string::npos) << words;
    // The note must appear exactly once across both preparations, not once per export.
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                            [](const std::string& n) { return n.find("report dialog not shown") != std::string::npos; }),
              1)
        << ::testing::PrintToString(notes);

    // The next template starts afresh: its run says so again, and the
    // controls of the last one leave nothing behind.
    const Dialog dialog = t.dialogs.at(0);
    // The dialog was copied by value before this line, because t refers to the report's template,
    // which new_report replaces.
    report.new_report();
    report.templ().pages.at(0).bands.push_back(band);
    report.prepare();
    // The new template has no dialog, so 备注 must be empty rather than still holding the last
    // template's default.
    EXPECT_EQ(ReportVariables::instance().get("备注"), VariableValue(std::string()));
    // Without a dialog, prepare adds no new note.
    EXPECT_EQ(notes.size(), 1u);
    report.templ().dialogs.push_back(dialog);
    // Saving and loading must keep the dialog, so this template's run notes again and the count
    // rises to 2.
    report.load_from_blob(report.save_to_blob());
    report.prepare();
    EXPECT_EQ(notes.size(), 2u);
}
