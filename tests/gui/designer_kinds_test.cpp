// Each object kind through the designer as a user meets it: added from the
// add menu, its main property set in the property panel, saved, loaded
// again and printed, where it must print the page it printed when designed.
// One row per kind's tool; a new kind joins by adding its row.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/layout.h"
#include "engine/report.h"
#include "gui/designer.h"
#include "gui/gui.h"
#include "gui/test_seam.h"
#include "support/window_deadline.h"

using namespace tarvex;

namespace {

GtkWidget* find_widget(GtkWidget* w, const std::string& name) {
    if (name == gtk_widget_get_name(w)) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c && !found; c = c->next) found = find_widget(GTK_WIDGET(c->data), name);
    g_list_free(children);
    return found;
}

// What a user does to a property panel's editor of each type.
using Edit = std::function<void(GtkWidget*)>;

Edit spin_to(double v) {
    return [v](GtkWidget* w) { gtk_spin_button_set_value(GTK_SPIN_BUTTON(w), v); };
}
Edit toggle_to(bool on) {
    return [on](GtkWidget* w) { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on); };
}
Edit type_text(const std::string& text) {
    return [text](GtkWidget* w) {
        if (GTK_IS_ENTRY(w)) return gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), text.c_str(), -1);
    };
}
Edit choose(const std::string& word) {
    return [word](GtkWidget* w) { gtk_combo_box_set_active_id(GTK_COMBO_BOX(w), word.c_str()); };
}

template <class T>
std::vector<const T*> items_of(const engine::PreparedReport& pages) {
    std::vector<const T*> found;
    for (const auto& page : pages.pages)
        for (const auto& item : page.items)
            if (const T* t = std::get_if<T>(&item)) found.push_back(t);
    return found;
}

struct KindRow {
    std::string tool;    // the add menu's button is add_<tool>
    std::string widget;  // the main property's editor in the panel
    Edit edit;
    // What the printed page shows of the property as set (gtest checks).
    std::function<void(const engine::PreparedReport&)> printed;
};

std::vector<KindRow> kind_rows() {
    using namespace engine;
    return {
        {"angled_label", "angle", spin_to(30),
         [](const PreparedReport& p) {
             const auto texts = items_of<TextItem>(p);
             ASSERT_EQ(texts.size(), 1u);
             EXPECT_EQ(texts[0]->angle, 30);
         }},
        {"check_box", "checked", toggle_to(false),
         [](const PreparedReport& p) {
             EXPECT_EQ(items_of<RectItem>(p).size(), 1u);  // the square
             EXPECT_TRUE(items_of<PathItem>(p).empty());   // and no tick in it
         }},
        {"check_box", "mark", choose("cross"),
         [](const PreparedReport& p) {
             const auto marks = items_of<PathItem>(p);
             ASSERT_EQ(marks.size(), 1u);
             EXPECT_EQ(marks[0]->segments.size(), 4u);  // two strokes: a cross, not a tick
         }},
        {"diagonal_line", "diagonals", spin_to(2),
         [](const PreparedReport& p) { EXPECT_EQ(items_of<LineItem>(p).size(), 2u); }},
        {"diagonal_line", "text1", type_text("结果"),
         [](const PreparedReport& p) {
             std::vector<std::string> texts;
             for (const TextItem* t : items_of<TextItem>(p)) texts.push_back(t->text);
             EXPECT_EQ(texts, (std::vector<std::string>{"结果", "项目"}));
         }},
    };
}

TEST(DesignerKinds, AddSetSaveReloadPrint) {
    gui::install();
    for (const KindRow& row : kind_rows()) {
        SCOPED_TRACE(row.tool + " " + row.widget);
        engine::Report report;
        report.new_report();
        data::Blob stored;
        report.on_designer_save = [&](bool, bool&) { stored = report.save_to_blob(); };
        bool edited = false;
        test::WindowHook hook([&](const gui::ShownWindow& win) {
            if (win.kind != "designer") return gui::close_window(win.window);
            win.designer->add_band(engine::BandKind::ReportTitle);
            ASSERT_TRUE(gui::click_button(win.window, "add_" + row.tool));
            GtkWidget* editor = find_widget(GTK_WIDGET(win.window), row.widget);
            ASSERT_NE(editor, nullptr);
            const engine::TemplateObject before = *win.designer->selected_object();
            row.edit(editor);
            edited = !(*win.designer->selected_object() == before);
            EXPECT_TRUE(gui::click_button(win.window, "save"));
            gui::close_window(win.window);
        });
        report.design();
        EXPECT_TRUE(edited) << "the panel's editor changed nothing";
        ASSERT_FALSE(stored.empty());

        report.prepare();
        const std::string designed = engine::dump_display_list(report.prepared());
        engine::Report reloaded;
        reloaded.load_from_blob(stored);
        reloaded.prepare();
        EXPECT_EQ(engine::dump_display_list(reloaded.prepared()), designed);
        row.printed(reloaded.prepared());
    }
}

}  // namespace
