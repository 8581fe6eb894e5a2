// Page settings stored by the page calls and written into loaded templates.
#include <gtest/gtest.h>

#include <string>

#include "engine/template.h"
#include "report/dm_main.h"

namespace tarvex::report {
namespace {

using engine::Orientation;

class PageSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // A two-page template with margins of its own and a landscape B5 page.
        dm.rm_report.new_report();
        engine::Template& t = dm.rm_report.templ();
        t.pages.push_back(t.pages[0]);
        for (engine::TemplatePage& p : t.pages) {
            p.margin_left = 11;
            p.margin_top = 12;
            p.margin_right = 13;
            p.margin_bottom = 14;
        }
        t.pages[1].paper_code = 13;
        t.pages[1].orientation = Orientation::Landscape;
    }
    const engine::TemplatePage& page(int i) { return dm.rm_report.templ().pages[i]; }
    void expect_margins(int i, double l, double t, double r, double b) {
        SCOPED_TRACE("page " + std::to_string(i));
        EXPECT_DOUBLE_EQ(page(i).margin_left, l);
        EXPECT_DOUBLE_EQ(page(i).margin_top, t);
        EXPECT_DOUBLE_EQ(page(i).margin_right, r);
        EXPECT_DOUBLE_EQ(page(i).margin_bottom, b);
    }
    Tdmd_main dm;
};

TEST_F(PageSettings, DefaultsKeepTheTemplate) {
    EXPECT_EQ(dm.PaperSize, -99);
    dm.ApplyPageSettings();
    EXPECT_EQ(page(1).paper_code, 13);
    EXPECT_EQ(page(1).orientation, Orientation::Landscape);
    expect_margins(0, 11, 12, 13, 14);
}

TEST_F(PageSettings, CustomPaperOnEveryPage) {
    // What f_lissetpage passes: custom size, zero right and bottom margins.
    EXPECT_EQ(dm.SetPageSettings(256, 1, 21.0, 29.7, 10, 10, 0.0, 0.0, ""), 0);
    dm.ApplyPageSettings();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page(i).paper_code, 256);
        EXPECT_DOUBLE_EQ(page(i).paper_width, 210.0);
        EXPECT_DOUBLE_EQ(page(i).paper_height, 297.0);
        EXPECT_EQ(page(i).orientation, Orientation::Portrait);
        expect_margins(i, 10, 10, 0, 0);
    }
}

TEST_F(PageSettings, PaperCodeDropsWidthAndHeight) {
    dm.SetPageSettings(9, 2, 5, 5, 8, 8, 0.0, 0.0, "");
    EXPECT_EQ(dm.PaperWidth, 0.0);
    EXPECT_EQ(dm.PaperHeight, 0.0);
    dm.ApplyPageSettings();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page(i).paper_code, 9);
        EXPECT_DOUBLE_EQ(page(i).paper_width, 210.0);
        EXPECT_DOUBLE_EQ(page(i).paper_height, 297.0);
        EXPECT_EQ(page(i).orientation, Orientation::Landscape);
        expect_margins(i, 8, 8, 0, 0);
    }
}

TEST_F(PageSettings, CustomSizeWithAZeroSideKeepsPaperButSetsMargins) {
    dm.SetPageSettings(256, 2, 0, 29.7, 5, 6, 7, 8, "");
    dm.ApplyPageSettings();
    EXPECT_EQ(page(0).paper_code, 9);
    EXPECT_EQ(page(0).orientation, Orientation::Portrait);
    EXPECT_EQ(page(1).paper_code, 13);
    EXPECT_EQ(page(1).orientation, Orientation::Landscape);
    expect_margins(0, 5, 6, 7, 8);
}

TEST_F(PageSettings, NegativeMarginsKeepTheTemplatesAndZeroIsApplied) {
    dm.SetPageSettings(-1, 1, 0, 0, -1, 0.0, -1, 12.5, "");
    dm.ApplyPageSettings();
    expect_margins(0, 11, 0, 13, 12.5);
    expect_margins(1, 11, 0, 13, 12.5);
    EXPECT_EQ(page(1).paper_code, 13);  // a negative paper code keeps the paper
}

TEST_F(PageSettings, OrientationOtherThanTwoIsPortrait) {
    for (int orientation : {0, 1, 3}) {
        SetUp();
        dm.SetPageSettings(9, orientation, 0, 0, -1, -1, -1, -1, "");
        dm.ApplyPageSettings();
        EXPECT_EQ(page(1).orientation, Orientation::Portrait) << orientation;
    }
}

TEST_F(PageSettings, MarginsRoundToWholeMicrometres) {
    // Millimetres reach the engine in thousandths; halves go to the even one.
    dm.SetPageSettings(-1, 1, 0, 0, 1.0005, 1.0015, 2.00049, 0, "");
    dm.ApplyPageSettings();
    EXPECT_DOUBLE_EQ(page(0).margin_left, 1.0);
    EXPECT_DOUBLE_EQ(page(0).margin_top, 1.002);
    EXPECT_DOUBLE_EQ(page(0).margin_right, 2.0);
}

TEST_F(PageSettings, EmptyPrinterNameKeepsTheEnginesPrinter) {
    const std::string before = dm.rm_report.printer_name();
    dm.PrinterName = "old";
    dm.SetPageSettings(9, 1, 0, 0, 1, 1, 1, 1, "");
    EXPECT_EQ(dm.PrinterName, "");
    EXPECT_EQ(dm.rm_report.printer_name(), before);
}

}  // namespace
}  // namespace tarvex::report
