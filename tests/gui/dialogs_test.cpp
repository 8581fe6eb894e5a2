/*
 * Drives the GUI's about boxes, message box and input prompt on a live GTK display, acting as a
 * user from inside a window hook. Each test's HookGuard callback receives an announced window,
 * reads widgets by name, takes a screenshot, then clicks a button or closes the window, and the
 * test checks what it recorded. Modeless windows need serve_until to pump events until a destroy
 * handler sets a flag, while the message box and prompt return only once the callback has answered
 * them.
 */
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "gui/gui.h"
#include "gui/test_seam.h"
#include "support/widgets.h"
#include "support/window_deadline.h"

using namespace tarvex::gui;

namespace {

using tarvex::test::find_widget;
using HookGuard = tarvex::test::WindowHook;
using tarvex::test::serve_until;

}  // namespace

TEST(AboutDialogs, ShowReleaseDateModelessCentredAndCloseWithTheirButton) {
    // One case per about window: its show function, the widget names of its date label and closing
    // button, and the caption that button is expected to hold.
    struct Case {
        void (*show)(const std::string&);
        const char* kind;
        const char* label;
        const char* button;
        const char* caption;  // as the toolkit holds it: _Y is the mnemonic
    } cases[] = {
        {show_about_box, "about_box", "lbl_ver", "OKButton", "确定"},
        {show_about_advc, "about_advc", "RL_VERS", "RzBitBtn1", "确定(_Y)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        bool shown = false, closed = false;
        std::string label, caption;
        Screenshot shot;
        int x = 0, y = 0, w = 0, h = 0;
        bool resizable = true;
        // Everything is recorded while the window is still open, and the destroy handler is
        // connected before the click so the close it causes sets closed.
        HookGuard hook([&](const ShownWindow& win) {
            EXPECT_EQ(win.kind, c.kind);
            shown = true;
            label = label_text(win.window, c.label);
            if (GtkWidget* b = find_widget(GTK_WIDGET(win.window), c.button))
                caption = gtk_button_get_label(GTK_BUTTON(b));
            shot = take_screenshot(win.window);
            gtk_window_get_position(win.window, &x, &y);
            gtk_window_get_size(win.window, &w, &h);
            resizable = gtk_window_get_resizable(win.window);
            // The unary plus turns the captureless lambda into a plain function pointer that
            // G_CALLBACK can cast; the flag's address travels as user data.
            g_signal_connect(win.window, "destroy",
                             G_CALLBACK(+[](GtkWidget*, gpointer f) { *static_cast<bool*>(f) = true; }), &closed);
            EXPECT_TRUE(click_button(win.window, c.button));
        });
        c.show("2017-04-26");
        // Modeless: the call returned before anyone looked at the window.
        EXPECT_FALSE(shown);
        // Pumps the main loop until the destroy handler has run; the text names what is being
        // awaited.
        serve_until([&] { return closed; }, std::string(c.kind) + " closed by its button");
        // The label is a fixed prefix followed by the date exactly as passed, so an empty date
        // leaves the prefix alone.
        EXPECT_EQ(label, "发布日期:2017-04-26");
        EXPECT_EQ(caption, c.caption);
        EXPECT_FALSE(resizable);
        EXPECT_GT(shot.distinct_colours(), 2u) << "blank window";
        EXPECT_GT(shot.dark_pixels(0, 0, shot.width, shot.height), 50u);
        // Centred on the 1280 x 1024 screen.
        EXPECT_NEAR(x + w / 2, 640, 30);
        EXPECT_NEAR(y + h / 2, 512, 30);
    }
}

TEST(AboutDialogs, EmptyReleaseDateShowsTheBareLabel) {
    std::string label;
    bool closed = false;
    HookGuard hook([&](const ShownWindow& win) {
        label = label_text(win.window, "lbl_ver");
        g_signal_connect(win.window, "destroy",
                         G_CALLBACK(+[](GtkWidget*, gpointer f) { *static_cast<bool*>(f) = true; }), &closed);
        close_window(win.window);
    });
    show_about_box("");
    serve_until([&] { return closed; }, "the about box closed");
    EXPECT_EQ(label, "发布日期:");
}

// A window closed before it was ever drawn is not announced, and what was
// kept to announce it goes with it (the sanitised build's leak check sees
// a record left behind).
TEST(AboutDialogs, ClosedBeforeItsFirstPaintIsNeverAnnounced) {
    bool announced = false;
    HookGuard hook([&](const ShownWindow&) { announced = true; });
    show_about_box("2017-04-26");
    GtkWidget* about = nullptr;
    GList* windows = gtk_window_list_toplevels();
    // Finds the visible toplevel holding the date label, since a window closed before its first
    // paint is never handed over by the hook.
    for (GList* w = windows; w != nullptr; w = w->next)
        if (gtk_widget_get_visible(GTK_WIDGET(w->data)) && find_widget(GTK_WIDGET(w->data), "lbl_ver") != nullptr)
            about = GTK_WIDGET(w->data);
    g_list_free(windows);
    ASSERT_NE(about, nullptr);
    bool closed = false;
    g_signal_connect(about, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer f) { *static_cast<bool*>(f) = true; }), &closed);
    // Destruction is immediate, so the destroy handler has already set closed when the next line
    // runs.
    gtk_widget_destroy(about);
    EXPECT_TRUE(closed);
    while (gtk_events_pending()) gtk_main_iteration();
    // Any announcement still queued would have run during the drain above, so announced staying
    // false means none was made.
    EXPECT_FALSE(announced);
}

TEST(MessageBox, ShowsTheTextAndReturnsWhenOkIsClicked) {
    std::string kind;
    Screenshot shot;
    std::string text;
    HookGuard hook([&](const ShownWindow& win) {
        kind = win.kind;
        shot = take_screenshot(win.window);
        gchar* t = nullptr;
        // GObject hands back a newly allocated copy of the text property, or null, hence the
        // g_free and the mapping of null to an empty string.
        g_object_get(win.window, "text", &t, nullptr);
        text = t ? t : "";
        g_free(t);
        EXPECT_TRUE(click_button(win.window, "OKButton"));
    });
    // Unlike the about boxes, this call blocks until the callback has clicked OK, so the recorded
    // values are ready when it returns.
    show_message("获取计算机名称失败。");
    EXPECT_EQ(kind, "message");
    EXPECT_EQ(text, "获取计算机名称失败。");
    EXPECT_GT(shot.distinct_colours(), 2u);
}

TEST(InputQuery, ReturnsTheEnteredTextOnOkAndNothingOtherwise) {
    enum class Action { TypeAndOk, KeepAndOk, Cancel, CloseBox };
    struct Case { Action action; std::optional<std::string> expected; } cases[] = {
        {Action::TypeAndOk, "血常规报告"},
        {Action::KeepAndOk, "LIS_report1001"},
        {Action::Cancel, std::nullopt},
        {Action::CloseBox, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string title, prompt, initial;
        HookGuard hook([&](const ShownWindow& win) {
            EXPECT_EQ(win.kind, "prompt");
            title = gtk_window_get_title(win.window);
            prompt = label_text(win.window, "prompt");
            GtkWidget* entry = find_widget(GTK_WIDGET(win.window), "entry");
            ASSERT_NE(entry, nullptr);
            initial = gtk_entry_get_text(GTK_ENTRY(entry));
            switch (c.action) {
                case Action::TypeAndOk:
                    gtk_entry_set_text(GTK_ENTRY(entry), "血常规报告");
                    click_button(win.window, "OKButton");
                    break;
                case Action::KeepAndOk: click_button(win.window, "OKButton"); break;
                case Action::Cancel: click_button(win.window, "CancelButton"); break;
                case Action::CloseBox: close_window(win.window); break;
            }
        });
        // The prompt is modal: the callback runs while it is open, and its action decides the
        // result, the entry's text on OK and no value on Cancel or the close box.
        auto result = input_query("另存报表名称", "请输入新报表名称", "LIS_report1001");
        EXPECT_EQ(title, "另存报表名称");
        EXPECT_EQ(prompt, "请输入新报表名称");
        EXPECT_EQ(initial, "LIS_report1001");
        EXPECT_EQ(result, c.expected);
    }
}

TEST(Toolkit, StartingTheWindowsLeavesTheProcessLocaleAlone) {
    // The locale is read before LC_ALL is set, so any switch made while opening the display shows
    // up as a difference.
    const std::string before = setlocale(LC_ALL, nullptr);
    setenv("LC_ALL", "C.UTF-8", 1);  // what GTK would switch to
    EXPECT_TRUE(display_available());
    EXPECT_EQ(std::string(setlocale(LC_ALL, nullptr)), before);
    unsetenv("LC_ALL");
}
