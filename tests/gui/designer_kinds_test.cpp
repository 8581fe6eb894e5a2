// Every object kind through the designer as a user makes one: added from
// the add menu, its main property set in the property panel, saved,
// reloaded and printed: the reloaded template prints the same page as the
// designed one, and the page shows what was set. One row per kind.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/layout.h"
#include "engine/report.h"
#include "gui/designer.h"
#include "gui/gui.h"
#include "gui/test_seam.h"
#include "report_fixture.h"
#include "support/window_deadline.h"

using namespace tarvex;

namespace {

GtkWidget* widget_named(GtkWidget* w, const std::string& name) {
    if (name == gtk_widget_get_name(w)) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c && !found; c = c->next) found = widget_named(GTK_WIDGET(c->data), name);
    g_list_free(children);
    return found;
}

// Types into a text view or entry of the property panel, as a user does.
void type_into(GtkWindow* window, const std::string& name, const std::string& text) {
    GtkWidget* w = widget_named(GTK_WIDGET(window), name);
    ASSERT_NE(w, nullptr) << name;
    if (GTK_IS_COMBO_BOX(w)) w = gtk_bin_get_child(GTK_BIN(w));
    if (GTK_IS_TEXT_VIEW(w))
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), text.c_str(), -1);
    else
        gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
}

// A press and release of the first button at (x, y) pixels of the widget.
void click_at(GtkWidget* widget, double x, double y) {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* ev = gdk_event_new(type);
        ev->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        ev->button.x = x;
        ev->button.y = y;
        ev->button.button = 1;
        ev->button.time = GDK_CURRENT_TIME;
        if (type == GDK_BUTTON_RELEASE) ev->button.state = GDK_BUTTON1_MASK;
        gdk_event_set_device(ev, pointer);
        gtk_widget_event(widget, ev);
        gdk_event_free(ev);
    }
}

bool prints_text(const engine::PreparedReport& r, const std::string& text) {
    for (const auto& page : r.pages)
        for (const auto& item : page.items)
            if (auto t = std::get_if<engine::TextItem>(&item); t && t->text == text) return true;
    return false;
}

struct KindRow {
    const char* tool;
    //! Sets the new object's main property through the designer's panel.
    std::function<void(GtkWindow*, gui::DesignerWindow*)> set;
    //! What the printed page must show.
    std::function<void(const engine::PreparedReport&)> check;
};

std::vector<KindRow> kind_rows() {
    return {
        {"grid",
         [](GtkWindow* window, gui::DesignerWindow* d) {
             type_into(window, "dataset", "db_detail");
             type_into(window, "cell_text", "检验项目");  // the header cell, selected when added
             // The data row's first cell, clicked on the canvas.
             const GdkRectangle r = d->object_rect_px(*d->selected_object());
             click_at(d->canvas(), r.x + 10 * d->pixels_per_mm(), r.y + 9 * d->pixels_per_mm());
             type_into(window, "cell_text", "[db_detail.\"名称\"]");
         },
         [](const engine::PreparedReport& r) {
             EXPECT_TRUE(prints_text(r, "检验项目"));
             EXPECT_TRUE(prints_text(r, "葡萄糖"));
             EXPECT_TRUE(prints_text(r, "尿素"));  // the row repeated for each record
         }},
    };
}

TEST(DesignerKinds, AddSetSaveReloadPrint) {
    gui::install();
    gui::testing::RowsDataset detail({"名称", "结果"}, {{"葡萄糖", "5.6"}, {"尿素", "7.1"}});
    for (const KindRow& row : kind_rows()) {
        SCOPED_TRACE(row.tool);
        engine::Report report;
        report.new_report();
        report.add_dataset("db_detail", &detail);
        data::Blob saved;
        report.on_designer_save = [&](bool, bool& ok) {
            saved = report.save_to_blob();
            ok = true;
        };
        {
            test::WindowHook hook([&](const gui::ShownWindow& win) {
                if (win.kind != "designer") return gui::close_window(win.window);
                ASSERT_TRUE(gui::click_button(win.window, std::string("add_") + row.tool));
                row.set(win.window, win.designer);
                EXPECT_TRUE(win.designer->save(false));
                gui::close_window(win.window);
            });
            report.design();
        }
        ASSERT_FALSE(saved.empty());
        report.prepare();
        const std::string designed = engine::dump_display_list(report.prepared());
        row.check(report.prepared());

        engine::Report reloaded;
        reloaded.load_from_blob(saved);
        reloaded.add_dataset("db_detail", &detail);
        reloaded.prepare();
        EXPECT_EQ(engine::dump_display_list(reloaded.prepared()), designed);
    }
}

}  // namespace
