// Page settings stored by the page calls and written into loaded templates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../support/scoped_env.h"
#include "../support/temp_dir.h"
#include "platform/codepage.h"
#include "platform/error.h"

#include "engine/template.h"
#include "dm_inside.h"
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
    EXPECT_EQ(inside(dm).page.PaperSize, -99);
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
    EXPECT_EQ(inside(dm).page.PaperWidth, 0.0);
    EXPECT_EQ(inside(dm).page.PaperHeight, 0.0);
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
    inside(dm).page.PrinterName = "old";
    dm.SetPageSettings(9, 1, 0, 0, 1, 1, 1, 1, "");
    EXPECT_EQ(inside(dm).page.PrinterName, "");
    EXPECT_EQ(dm.rm_report.printer_name(), before);
}

// Without a print server there is no printer at all: a named one is kept as
// the name, and the log says that neither it nor a default exists.
TEST_F(PageSettings, UnknownPrinterWithoutAnyPrinterIsLogged) {
    test::TempDir host;
    inside(dm).session.HostDir = host.path() + "/";
    const test::ScopedEnv no_server("CUPS_SERVER", host / "no-cups.sock");
    EXPECT_EQ(dm.SetPageSettings(9, 1, 0, 0, 1, 1, 1, 1, "WARD3-LASER"), 0);
    EXPECT_EQ(inside(dm).page.PrinterName, "WARD3-LASER");
    const std::string log = platform::to_utf8(test::read_file(host / "打印日志.LOG"));
    EXPECT_NE(log.find("打印机[WARD3-LASER]不存在,也没有默认打印机"), std::string::npos) << log;
}

TEST_F(PageSettings, NumbersNoPageCanHaveAreRefusedWithALogLine) {
    test::TempDir host;
    inside(dm).session.HostDir = host.path() + "/";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::int32_t paper;
        double width, height, left, top, right, bottom;
        const char* line;
    } cases[] = {
        {256, 1e300, 29.7, 10, 10, 0, 0, "页面设置未采用,纸张宽度或高度超出范围(0至1000厘米):1E300 x 29.7"},
        {256, 21, -5, 10, 10, 0, 0, "页面设置未采用,纸张宽度或高度超出范围(0至1000厘米):21 x -5"},
        {256, nan, 29.7, 10, 10, 0, 0, "页面设置未采用,纸张宽度或高度超出范围(0至1000厘米):NAN x 29.7"},
        {9, 0, 0, 3e6, 10, 0, 0, "页面设置未采用,左边距超出范围(至多1000毫米):3000000"},
        {-1, 0, 0, 10, 10, 0, 1e20, "页面设置未采用,下边距超出范围(至多1000毫米):1E20"},
        {-1, 0, 0, 10, nan, 0, 0, "页面设置未采用,上边距超出范围(至多1000毫米):NAN"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(host / "打印日志.LOG");
        EXPECT_EQ(dm.SetPageSettings(c.paper, 2, c.width, c.height, c.left, c.top, c.right, c.bottom, "x"), -1)
            << c.line;
        const std::string log = platform::to_utf8(test::read_file(host / "打印日志.LOG"));
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // Nothing of the refused call was kept.
        EXPECT_EQ(inside(dm).page.PaperSize, -99);
        EXPECT_EQ(inside(dm).page.Orientation, 1);
        EXPECT_EQ(inside(dm).page.MarginLeft, -99.0);
        EXPECT_EQ(inside(dm).page.MarginBottom, -99.0);
    }
    // The limits themselves and a negative ("keep") margin of any size are taken.
    EXPECT_EQ(dm.SetPageSettings(256, 1, 1000, 1000, 1000, -1e300, 0, 1000, ""), 0);
    dm.ApplyPageSettings();
    EXPECT_DOUBLE_EQ(page(0).paper_width, 10000);
    expect_margins(0, 1000, 12, 0, 1000);

    // Settings that bypassed the check never reach the engine's conversions.
    inside(dm).page.MarginRight = 3e6;
    try {
        dm.ApplyPageSettings();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("右边距超出范围"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tarvex::report
