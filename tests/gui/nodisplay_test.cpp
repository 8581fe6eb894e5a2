// Without a display every window call fails at once with a clear error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/report.h"
#include "gui/gui.h"
#include "platform/error.h"
#include "../support/expect_error.h"

using namespace tarvex;

namespace {

class NoDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("GDK_BACKEND", "x11", 1);
    }
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new NoDisplay);

void expect_display_error(const std::function<void()>& call) {
    EXPECT_ERROR(call(), test::MessageHas("no display")) << "no error without a display";
}

}  // namespace

TEST(NoDisplay, EveryWindowFailsAtOnce) {
    EXPECT_FALSE(gui::display_available());
    expect_display_error([] { gui::show_message("获取计算机名称失败。"); });
    expect_display_error([] { gui::input_query("另存报表名称", "请输入新报表名称", "x"); });
    expect_display_error([] { gui::show_about_box("2017-04-26"); });
    expect_display_error([] { gui::show_about_advc("2017-04-26"); });
}

TEST(NoDisplay, PreviewAndDesignerFailAtOnceAndPrintingGoesOnWithoutTheDialog) {
    engine::Report report;
    report.new_report();
    gui::install();
    expect_display_error([&] { gui::show_preview(report); });
    expect_display_error([&] { gui::show_designer(report); });
    expect_display_error([&] { report.show(); });
    expect_display_error([&] { report.design(); });
    expect_display_error([&] { gui::choose_printer(report); });
    // The engine asks the dialog before printing; with no display the answer
    // is to print as if the dialog were off.
    ASSERT_TRUE(engine::window_hooks().print_dialog);
    EXPECT_TRUE(engine::window_hooks().print_dialog(report));
}
