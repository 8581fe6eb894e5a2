// A template's dialog before its report: shown modally under Xvfb, filled in
// as a user does, the values printed on the page a real CUPS queue receives;
// Cancel shows and prints nothing.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/cups_server.h"
#include "engine/objects/object_kind.h"
#include "engine/objects/text.h"
#include "engine/report.h"
#include "engine/template.h"
#include "gui/designer.h"
#include "gui/gui.h"
#include "gui/test_seam.h"
#include "report_fixture.h"
#include "support/command.h"
#include "support/widgets.h"
#include "support/window_deadline.h"

using namespace tarvex;
using engine::ControlKind;

namespace {

using test::find_widget;
using HookGuard = test::WindowHook;

// GTK wraps a child that cannot scroll by itself, such as a list box, in a GtkViewport inside the
// scrolled window, so that extra level is stepped through when present.
GtkListBox* list_in(GtkWidget* scrolled) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(scrolled));
    if (GTK_IS_VIEWPORT(child)) child = gtk_bin_get_child(GTK_BIN(child));
    return GTK_LIST_BOX(child);
}

// Builds a report whose title band prints each dialog control's value through a bracketed name,
// and a dialog with one control of each kind, the combo fed from a dataset.
class ReportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Four rows with one department repeated; the combo is expected to list three entries,
        // each text once.
        depts_ = std::make_unique<gui::testing::RowsDataset>(std::vector<std::string>{"名称"},
                                                             std::vector<std::vector<std::string>>{
                                                                 {"内科"}, {"外科"}, {"内科"}, {"儿科"}});
        report_.new_report();
        engine::Band band;
        band.kind = engine::BandKind::ReportTitle;
        band.height = 80;
        const char* texts[] = {"备注:[备注]",     "说明:[说明]", "加急:[加急]",        "性别:[性别]",
                               "科室:[科室]",     "项目:[项目]", "开始:[开始日期]"};
        // Objects stand 10 apart and are 8 high, so the seven rows end at 68, inside the band's
        // height of 80.
        double y = 0;
        for (const char* text : texts) {
            engine::TemplateObject o = engine::make_object("text");
            // Names come from y (t0, t10 up to t60), so each of the seven objects gets a distinct
            // name.
            o.name = "t" + std::to_string(static_cast<int>(y));
            o.y = y;
            o.w = 150;
            o.h = 8;
            o.as<engine::TextObject>().text = text;
            band.objects.push_back(o);
            y += 10;
        }
        report_.templ().pages.at(0).bands.push_back(band);
        // The Ok control's caption becomes the OK button's label, and the combo names dataset
        // db_dept and its column instead of listing items.
        report_.templ().dialogs.push_back(
            {"Dialog1",
             "统计条件",
             {{"", ControlKind::Label, "请输入条件", "", {}, "", ""},
              {"备注", ControlKind::Edit, "备注", "默认备注", {}, "", ""},
              {"说明", ControlKind::Memo, "说明", "", {}, "", ""},
              {"加急", ControlKind::Check, "加急", "0", {}, "", ""},
              {"性别", ControlKind::Radio, "性别", "", {"男", "女"}, "", ""},
              {"科室", ControlKind::Combo, "科室", "", {}, "db_dept", "名称"},
              {"项目", ControlKind::List, "项目", "", {"血常规", "尿常规"}, "", ""},
              {"开始日期", ControlKind::Date, "开始日期", "2026-12-01", {}, "", ""},
              {"", ControlKind::Ok, "查询", "", {}, "", ""}}});
        report_.add_dataset("db_dept", depts_.get());
        // Connects the GUI to the engine's window hooks, so print and show open these windows.
        gui::install();
    }

    engine::Report report_;
    std::unique_ptr<gui::testing::RowsDataset> depts_;
};

}  // namespace

TEST_F(ReportDialog, TypedValuesReachThePrintedPage) {
    test::CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    std::vector<std::string> kinds;
    std::string title, ok_caption;
    int departments = 0;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        // Message windows and any other kind are closed at once; only the report dialog is filled
        // in.
        if (win.kind == "message") return gui::close_window(win.window);
        if (win.kind != "report_dialog") return gui::close_window(win.window);
        GtkWidget* w = GTK_WIDGET(win.window);
        title = gtk_window_get_title(win.window);
        ok_caption = gtk_button_get_label(GTK_BUTTON(find_widget(w, "OKButton")));
        GtkWidget* combo = find_widget(w, "科室");
        departments = gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)), nullptr);
        gtk_entry_set_text(GTK_ENTRY(find_widget(w, "备注")), "ABC-123");
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(find_widget(w, "说明"))), "复查", -1);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(find_widget(w, "加急")), TRUE);
        // Radio buttons are named by control and item index, so index 1 is the second item,
        // printed below as its text.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(find_widget(w, "性别.1")), TRUE);
        // Index 1 of the deduplicated entries is the department expected on the page.
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);
        GtkListBox* list = list_in(find_widget(w, "项目"));
        gtk_list_box_select_row(list, gtk_list_box_get_row_at_index(list, 1));
        // A date that is none keeps the dialog open with a message.
        gtk_entry_set_text(GTK_ENTRY(find_widget(w, "开始日期")), "2026-13-01");
        // This click is refused because of the date: a message is announced and closed by the
        // hook, and the dialog stays open for the corrected date and the second click.
        EXPECT_TRUE(gui::click_button(win.window, "OKButton"));
        gtk_entry_set_text(GTK_ENTRY(find_widget(w, "开始日期")), "2026-12-24");
        EXPECT_TRUE(gui::click_button(win.window, "OKButton"));
    });
    // Printing first shows the template's dialog; the recorded kinds show that no preview or print
    // dialog was announced.
    report_.print();
    EXPECT_EQ(kinds, (std::vector<std::string>{"report_dialog", "message"}));
    EXPECT_EQ(title, "统计条件");
    EXPECT_EQ(ok_caption, "查询");
    EXPECT_EQ(departments, 3) << "the department field's texts, each once";
    EXPECT_FALSE(report_.dialog_cancelled());

    const std::string printed = cups.wait_for_output();
    // The job must begin with the PDF signature; rfind at position 0 tests only the prefix, and
    // the server's logs are printed on failure.
    ASSERT_EQ(printed.rfind("%PDF", 0), 0u) << cups.logs();
    test::TempDir dir;
    std::ofstream(dir.path() + "/printed.pdf", std::ios::binary) << printed;
    // The job is written to a file for pdftotext, whose trailing dash sends the text to standard
    // output; the single quotes keep the path as one shell word.
    const std::string text = test::run_command("pdftotext '" + dir.path() + "/printed.pdf' -");
    // The checkbox prints as 1, and the typed edit value replaces the control's default.
    for (const char* expected : {"备注:ABC-123", "说明:复查", "加急:1", "性别:女", "科室:外科", "项目:尿常规",
                                 "开始:2026-12-24"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

TEST_F(ReportDialog, CancelShowsAndPrintsNothing) {
    std::vector<std::string> kinds;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        // The Cancel button, then the window's own close request.
        if (win.kind == "report_dialog" && kinds.size() == 1) EXPECT_TRUE(gui::click_button(win.window, "CancelButton"));
        else gui::close_window(win.window);
    });
    report_.show();
    // Both ways of leaving the dialog mark it cancelled, and neither show nor print goes on past
    // it.
    EXPECT_TRUE(report_.dialog_cancelled());
    report_.print();
    EXPECT_TRUE(report_.dialog_cancelled());
    EXPECT_EQ(kinds, (std::vector<std::string>{"report_dialog", "report_dialog"})) << "no preview, no print dialog";
    EXPECT_TRUE(report_.prepared().pages.empty()) << "nothing was prepared";
    // Confirmed, the same report previews.
    kinds.clear();
    // Declared while the first guard is still alive; the results below require that this newer
    // callback is the one handling each window.
    HookGuard confirm([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        if (win.kind == "report_dialog") EXPECT_TRUE(gui::click_button(win.window, "OKButton"));
        else gui::close_window(win.window);
    });
    report_.show();
    EXPECT_FALSE(report_.dialog_cancelled());
    EXPECT_EQ(kinds, (std::vector<std::string>{"report_dialog", "preview"}));
    EXPECT_EQ(report_.page_count(), 1);
}

// The designer edits the dialog (controls added, changed, refused, removed),
// tries it in its preview, and the template keeps it through save and load.
TEST_F(ReportDialog, DesignerEditsTheDialogSavedLoadedAndPrinted) {
    // The template starts over, so the dialog built in setup is gone and the dialog checked later
    // holds only what the editor creates here.
    report_.new_report();
    engine::Band band;
    band.kind = engine::BandKind::ReportTitle;
    band.height = 20;
    engine::TemplateObject o = engine::make_object("text");
    o.name = "Remark";
    o.w = 120;
    o.h = 8;
    o.as<engine::TextObject>().text = "备注:[备注] 科室:[科室]";
    band.objects.push_back(o);
    report_.templ().pages.at(0).bands.push_back(band);

    const auto set = [](GtkWidget* w, const char* name, const char* text) {
        gtk_entry_set_text(GTK_ENTRY(find_widget(w, name)), text);
    };
    // Picks a control kind by its index in the new_kind combo (0 label, 1 edit, 5 combo, 7 date,
    // as used below) and adds it.
    const auto add = [](GtkWidget* w, int kind_index) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(find_widget(w, "new_kind")), kind_index);
        EXPECT_TRUE(gui::click_button(GTK_WINDOW(w), "add_control"));
    };
    std::vector<std::string> kinds;
    bool preview_shows_typed = false;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        GtkWidget* w = GTK_WIDGET(win.window);
        if (win.kind == "designer") {
            // Clicking dialog opens the dialog editor, and preview opens the report dialog and
            // then the preview, each handled by this same callback, as the kinds order shows.
            EXPECT_TRUE(gui::click_button(win.window, "dialog"));
            EXPECT_TRUE(gui::click_button(win.window, "preview"));
            win.designer->save(false);
            gui::close_window(win.window);
        } else if (win.kind == "dialog_editor") {
            add(w, 1);  // edit: the first control makes the dialog
            set(w, "dialog_caption", "查询条件");
            set(w, "control_name", "备注");
            set(w, "control_caption", "备注");
            set(w, "control_value", "术后复查");
            EXPECT_TRUE(gui::click_button(win.window, "apply_control"));
            // The combo's caption is never set, and the expected dialog shows it stored under the
            // default caption Combo1.
            add(w, 5);  // combo
            set(w, "control_name", "科室");
            set(w, "control_value", "外科");
            // Items are typed one per line and stored as a list of two.
            gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(find_widget(w, "control_items"))),
                                     "内科\n外科", -1);
            EXPECT_TRUE(gui::click_button(win.window, "apply_control"));
            add(w, 0);  // a label, removed again
            EXPECT_TRUE(gui::click_button(win.window, "remove_control"));
            add(w, 7);  // a date that is none is refused with a message
            set(w, "control_name", "备注");
            // Two applies are refused here, each with a message (the two in the expected kinds),
            // before the third with a real date is accepted.
            EXPECT_TRUE(gui::click_button(win.window, "apply_control"));
            set(w, "control_name", "日期");
            set(w, "control_value", "2026-02-30");
            EXPECT_TRUE(gui::click_button(win.window, "apply_control"));
            set(w, "control_value", "2026-02-28");
            EXPECT_TRUE(gui::click_button(win.window, "apply_control"));
            EXPECT_TRUE(gui::click_button(win.window, "close"));
        } else if (win.kind == "report_dialog") {
            set(w, "备注", "设计预览");
            EXPECT_TRUE(gui::click_button(win.window, "OKButton"));
        } else if (win.kind == "preview") {
            for (const auto& page : report_.prepared().pages)
                for (const auto& item : page.items)
                    if (const auto* t = std::get_if<engine::TextItem>(&item); t && t->text == "备注:设计预览 科室:外科")
                        preview_shows_typed = true;
            gui::close_window(win.window);
        } else {
            gui::close_window(win.window);
        }
    });
    report_.on_designer_save = [](bool, bool&) {};
    report_.design();
    EXPECT_EQ(kinds, (std::vector<std::string>{"designer", "dialog_editor", "message", "message", "report_dialog",
                                               "preview"}));
    EXPECT_TRUE(preview_shows_typed);
    ASSERT_EQ(report_.templ().dialogs.size(), 1u);
    // The removed label is absent, and the controls whose caption was never set hold the defaults
    // Combo1 and Date1.
    const engine::Dialog expected{"Dialog1",
                                  "查询条件",
                                  {{"备注", ControlKind::Edit, "备注", "术后复查", {}, "", ""},
                                   {"科室", ControlKind::Combo, "Combo1", "外科", {"内科", "外科"}, "", ""},
                                   {"日期", ControlKind::Date, "Date1", "2026-02-28", {}, "", ""}}};
    EXPECT_EQ(report_.templ().dialogs[0], expected);

    // Saved and loaded, the report prints the defaults where no window opens.
    engine::Report again;
    // Round trip through the saved form; the loaded dialog must equal the one the designer
    // produced.
    again.load_from_blob(report_.save_to_blob());
    ASSERT_EQ(again.templ().dialogs.size(), 1u);
    EXPECT_EQ(again.templ().dialogs[0], expected);
    // Preparing without showing takes each control's stored value for the bracketed names.
    again.prepare();
    bool printed = false;
    for (const auto& item : again.prepared().pages.at(0).items)
        if (const auto* t = std::get_if<engine::TextItem>(&item); t && t->text == "备注:术后复查 科室:外科") printed = true;
    EXPECT_TRUE(printed);
}
