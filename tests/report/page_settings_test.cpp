// Page settings stored by the page calls and written into loaded templates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "../support/expect_error.h"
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

// A two-page template with margins of its own: A4 portrait, then B5
// landscape.
void load_two_page_template(Tdmd_main& dm) {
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
    t.pages[1].paper_width = 182;
    t.pages[1].paper_height = 257;
    t.pages[1].orientation = Orientation::Landscape;
}

class PageSettings : public ::testing::Test {
protected:
    void SetUp() override { load_two_page_template(dm); }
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

// What the page calls' settings make of each page of a loaded template, a
// fresh module's own settings first.
TEST(PageSettingsTable, WhatEachSettingMakesOfTheTemplatesPages) {
    struct Settings {
        std::int32_t paper, orientation;
        double width, height, left, top, right, bottom;
    };
    struct Paper {
        int code;
        double width, height;
        Orientation orientation;
    };
    struct Case {
        const char* name;
        std::optional<Settings> settings;  // none: a fresh module's
        std::optional<Paper> paper;        // on every page; none: each page keeps its own
        double margins[4];                 // left, top, right, bottom on every page
    };
    const Case cases[] = {
        {"a fresh module keeps the template", std::nullopt, std::nullopt, {11, 12, 13, 14}},
        // What f_lissetpage passes: custom size, zero right and bottom margins.
        {"custom paper on every page", Settings{256, 1, 21.0, 29.7, 10, 10, 0.0, 0.0},
         Paper{256, 210, 297, Orientation::Portrait}, {10, 10, 0, 0}},
        {"a paper code drops width and height", Settings{9, 2, 5, 5, 8, 8, 0.0, 0.0},
         Paper{9, 210, 297, Orientation::Landscape}, {8, 8, 0, 0}},
        {"custom size with a zero side keeps the paper but sets the margins", Settings{256, 2, 0, 29.7, 5, 6, 7, 8},
         std::nullopt, {5, 6, 7, 8}},
        {"negative margins keep the template's, zero is applied, a negative paper keeps the paper",
         Settings{-1, 1, 0, 0, -1, 0.0, -1, 12.5}, std::nullopt, {11, 0, 13, 12.5}},
        {"orientation 0 is portrait", Settings{9, 0, 0, 0, -1, -1, -1, -1}, Paper{9, 210, 297, Orientation::Portrait},
         {11, 12, 13, 14}},
        {"orientation 1 is portrait", Settings{9, 1, 0, 0, -1, -1, -1, -1}, Paper{9, 210, 297, Orientation::Portrait},
         {11, 12, 13, 14}},
        {"orientation 3 is portrait", Settings{9, 3, 0, 0, -1, -1, -1, -1}, Paper{9, 210, 297, Orientation::Portrait},
         {11, 12, 13, 14}},
        // Millimetres reach the engine in thousandths; halves go to the even one.
        {"margins round to whole micrometres", Settings{-1, 1, 0, 0, 1.0005, 1.0015, 2.00049, 0}, std::nullopt,
         {1.0, 1.002, 2.0, 0}},
        // The limits themselves, and a negative ("keep") margin of any size.
        {"the largest settings taken", Settings{256, 1, 1000, 1000, 1000, -1e300, 0, 1000},
         Paper{256, 10000, 10000, Orientation::Portrait}, {1000, 12, 0, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tdmd_main dm;
        load_two_page_template(dm);
        const engine::Template before = dm.rm_report.templ();
        if (c.settings) {
            const Settings& s = *c.settings;
            ASSERT_EQ(dm.SetPageSettings(s.paper, s.orientation, s.width, s.height, s.left, s.top, s.right, s.bottom, ""),
                      0);
        }
        dm.ApplyPageSettings();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("page " + std::to_string(i));
            const engine::TemplatePage& page = dm.rm_report.templ().pages[static_cast<std::size_t>(i)];
            const engine::TemplatePage& own = before.pages[static_cast<std::size_t>(i)];
            const Paper paper = c.paper.value_or(Paper{own.paper_code, own.paper_width, own.paper_height, own.orientation});
            EXPECT_EQ(page.paper_code, paper.code);
            EXPECT_DOUBLE_EQ(page.paper_width, paper.width);
            EXPECT_DOUBLE_EQ(page.paper_height, paper.height);
            EXPECT_EQ(page.orientation, paper.orientation);
            EXPECT_DOUBLE_EQ(page.margin_left, c.margins[0]);
            EXPECT_DOUBLE_EQ(page.margin_top, c.margins[1]);
            EXPECT_DOUBLE_EQ(page.margin_right, c.margins[2]);
            EXPECT_DOUBLE_EQ(page.margin_bottom, c.margins[3]);
        }
    }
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
    // The settings of an earlier call, which a refused one leaves as they are.
    ASSERT_EQ(dm.SetPageSettings(9, 1, 0, 0, 1, 2, 3, 4, ""), 0);
    for (const auto& c : cases) {
        std::filesystem::remove(host / "打印日志.LOG");
        EXPECT_EQ(dm.SetPageSettings(c.paper, 2, c.width, c.height, c.left, c.top, c.right, c.bottom, "x"), -1)
            << c.line;
        const std::string log = platform::to_utf8(test::read_file(host / "打印日志.LOG"));
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // Nothing of the refused call was kept.
        load_two_page_template(dm);
        dm.ApplyPageSettings();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(page(i).paper_code, 9) << c.line;
            EXPECT_EQ(page(i).orientation, Orientation::Portrait) << c.line;
            expect_margins(i, 1, 2, 3, 4);
        }
    }

    // Settings that bypassed the check never reach the engine's conversions.
    inside(dm).page.MarginRight = 3e6;
    EXPECT_ERROR(dm.ApplyPageSettings(), test::MessageHas("右边距超出范围"));
}

}  // namespace
}  // namespace tarvex::report
