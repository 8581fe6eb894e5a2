// The lab report's windows on a private X server: the preview of print type
// 2, the designer of type 378 with its save into Lab_RptStyle through the
// name prompt, and the about dialog. The windows are real; the test acts as
// their user through the windows' test seam.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/test_seam.h"
#include "lab_fixture.h"
#include "report/codes.h"
#include "support/window_deadline.h"

namespace tarvex::report {
namespace {

using HookGuard = tarvex::test::WindowHook;

class LabWindows : public test::LabDb {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        use_private_root();
    }
};

TEST_F(LabWindows, PreviewShowsTheReportWithItsCaption) {
    std::vector<std::string> kinds;
    std::string title;
    std::size_t colours = 0;
    // The hook sees every window shown while it is alive. It records each window's kind and closes
    // the window, so that the call under test can go on without a user.
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        if (win.kind == "preview") {
            title = gtk_window_get_title(win.window);
            // More than two distinct colours in the screenshot shows that the preview drew the
            // report rather than a blank page.
            colours = gui::take_screenshot(win.window).distinct_colours();
        }
        gui::close_window(win.window);
    });
    const int pages = dm->PrintLabReport("2612010001", omPreview, 0, "lis系统操作");
    EXPECT_GE(pages, 1);
    EXPECT_EQ(kinds, std::vector<std::string>{"preview"});
    EXPECT_EQ(title, "报告单 [2612010001] 报告单元 [血液常规] 样本号 [0018]");
    EXPECT_GT(colours, 2u);
    // A preview is not a print: the report's Print_Count stays 0.
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010001"), "0");
}

TEST_F(LabWindows, PreviewWithTheThreeKeysOpensTheDesigner) {
    ::setenv("TARVEX_KEYS", "shift,ctrl,alt", 1);
    std::vector<std::string> kinds;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        gui::close_window(win.window);
    });
    dm->PrintLabReport("2612010001", omPreview, 0, "");
    EXPECT_EQ(kinds, std::vector<std::string>{"designer"});
}

TEST_F(LabWindows, DesignerSavesASystemStyleAsANewOneThroughThePrompt) {
    std::vector<std::string> kinds;
    std::string offered;
    GtkWindow* designer = nullptr;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        if (win.kind == "designer") {
            designer = win.window;
            // Save is pressed while the designer is still open, so the name prompt comes next; the
            // hook answers it with OK, which saves the system style as a new one.
            EXPECT_TRUE(gui::click_button(win.window, "save"));
            gui::close_window(win.window);
        } else if (win.kind == "prompt") {
            offered = gui::label_text(win.window, "prompt");
            EXPECT_TRUE(gui::click_button(win.window, "OKButton"));
        } else {
            gui::close_window(win.window);
        }
    });
    EXPECT_EQ(dm->DesignLabReportStyle("3"), 0);  // the page count of a report not prepared
    EXPECT_EQ(kinds, (std::vector<std::string>{"designer", "prompt"}));
    EXPECT_EQ(offered, "请输入新报表名称");
    // The new style gets id 1001 and a row of class LIS, other transfer type 10, name
    // LIS_report1001 and content kind RMF, holding more than 100 characters of content.
    EXPECT_EQ(inside(*dm).job.StyleId, 1001);
    EXPECT_EQ(scalar("select Rptclass || '|' || othertranstype || '|' || RptStyleName || '|' || rptcontentkind "
                     "from Lab_RptStyle where RptStyleID = 1001"),
              "LIS|10|LIS_report1001|RMF");
    EXPECT_GT(std::stoi(scalar("select length(RptStyleContent) from Lab_RptStyle where RptStyleID = 1001")), 100);
}

TEST_F(LabWindows, DesignerOnAMissingStyleAndItsAboutDialog) {
    // The about dialog's release label is built from session.ReleaseDate, which is set here so
    // that its text is known.
    inside(*dm).session.ReleaseDate = "2017-04-26";
    std::vector<std::string> kinds;
    std::string title, about;
    GtkWindow* designer = nullptr;
    HookGuard hook([&](const gui::ShownWindow& win) {
        kinds.push_back(win.kind);
        if (win.kind == "designer") {
            designer = win.window;
            title = gtk_window_get_title(win.window);
            EXPECT_TRUE(gui::click_button(win.window, "about"));
        } else if (win.kind == "about_box") {
            about = gui::label_text(win.window, "lbl_ver");
            gui::close_window(win.window);
            // The about box is closed first and then the designer kept from its earlier call,
            // which ends DesignLabReportStyle.
            gui::close_window(designer);
        } else {
            gui::close_window(win.window);
        }
    });
    // Style 777 is not in Lab_RptStyle: the call answers rcStyleNotFound, yet it still opens the
    // designer, on a new document named 新建报告单格式.
    EXPECT_EQ(dm->DesignLabReportStyle("777"), rcStyleNotFound);
    EXPECT_EQ(kinds, (std::vector<std::string>{"designer", "about_box"}));
    EXPECT_EQ(dm->rm_report.document_name(), "新建报告单格式") << title;
    EXPECT_EQ(about, "发布日期:2017-04-26");
}

}  // namespace
}  // namespace tarvex::report
