// Each object kind through the designer as an author uses it: added from the
// add menu, its main property typed into the property panel, saved, the
// saved template loaded again and printed: the same page as the designed
// template prints, showing what was typed. A kind joins with a row.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/report.h"
#include "gui/designer.h"
#include "gui/gui.h"
#include "gui/test_seam.h"
#include "support/window_deadline.h"

namespace tarvex {
namespace {

using HookGuard = test::WindowHook;

struct KindRow {
    const char* tool;      // the add menu's button is "add_<tool>"
    const char* property;  // the panel's widget of the main property
    const char* typed;     // what the author types there
    const char* printed;   // a text the page then prints
};

const KindRow kRows[] = {
    // A fixed series' values: the axis reaches 30 only with the typed ones.
    {"chart", "series1_values", "12; 30; 18", "30"},
};

GtkWidget* find_widget(GtkWidget* w, const std::string& name) {
    if (name == gtk_widget_get_name(w)) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c && !found; c = c->next) found = find_widget(GTK_WIDGET(c->data), name);
    g_list_free(children);
    return found;
}

// Types `text` into a property's editor as the user would.
bool type_into(GtkWidget* editor, const std::string& text) {
    if (GTK_IS_SPIN_BUTTON(editor)) {
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(editor), std::stod(text));
    } else if (GTK_IS_ENTRY(editor)) {
        gtk_entry_set_text(GTK_ENTRY(editor), text.c_str());
    } else if (GTK_IS_TEXT_VIEW(editor)) {
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor)), text.c_str(), -1);
    } else if (GTK_IS_COMBO_BOX(editor) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(editor))) {
        gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(editor))), text.c_str());
    } else {
        return false;
    }
    return true;
}

bool prints_text(const engine::PreparedReport& report, const std::string& text) {
    for (const auto& page : report.pages)
        for (const auto& item : page.items)
            if (const auto* t = std::get_if<engine::TextItem>(&item); t && t->text == text) return true;
    return false;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first page as a JPEG, its bytes.
std::string page_picture(const engine::PreparedReport& report, const std::string& path) {
    const auto files = engine::export_jpeg(report, path, 1.0);
    return files.empty() ? std::string() : file_bytes(files.front());
}

TEST(DesignerKinds, AddSetSaveReloadPrint) {
    gui::install();
    const std::string dir = ::testing::TempDir();
    for (const KindRow& row : kRows) {
        SCOPED_TRACE(row.tool);
        engine::Report designed;
        designed.new_report();
        engine::Band title;
        title.kind = engine::BandKind::ReportTitle;
        title.name = "ReportTitle1";
        title.height = 120;
        designed.templ().pages.at(0).bands = {title};
        data::Blob stored;
        designed.on_designer_save = [&](bool, bool&) { stored = designed.save_to_blob(); };
        bool typed = false;
        HookGuard hook([&](const gui::ShownWindow& win) {
            if (win.kind != "designer") {
                gui::close_window(win.window);
                return;
            }
            win.designer->select_band(0);
            ASSERT_TRUE(gui::click_button(win.window, std::string("add_") + row.tool));
            ASSERT_NE(win.designer->selected_object(), nullptr);
            GtkWidget* editor = find_widget(GTK_WIDGET(win.window), row.property);
            ASSERT_NE(editor, nullptr) << row.property;
            typed = type_into(editor, row.typed);
            EXPECT_TRUE(gui::click_button(win.window, "save"));
            gui::close_window(win.window);
        });
        designed.design();
        ASSERT_TRUE(typed);
        ASSERT_FALSE(stored.empty());

        engine::Report reloaded;
        reloaded.load_from_blob(stored);
        designed.prepare();
        reloaded.prepare();
        EXPECT_TRUE(prints_text(reloaded.prepared(), row.printed));
        const std::string a = page_picture(designed.prepared(), dir + row.tool + "_designed.jpg");
        const std::string b = page_picture(reloaded.prepared(), dir + row.tool + "_reloaded.jpg");
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << "the reloaded template prints another page";
    }
}

}  // namespace
}  // namespace tarvex
