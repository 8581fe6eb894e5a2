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
        {"crosstab", "rows", type_text("项目类别, 名称"),
         [](const PreparedReport& p) {
             // Without a dataset the table names its fields: the row fields
             // as the corner's captions and in its one row.
             std::vector<std::string> texts;
             for (const TextItem* t : items_of<TextItem>(p)) texts.push_back(t->text);
             EXPECT_EQ(texts, (std::vector<std::string>{"项目类别", "名称", "", "合计", "[项目类别]", "[名称]", "求和",
                                                        "", "合计", "", ""}));
         }},
        {"crosstab", "column_totals", toggle_to(false),
         [](const PreparedReport& p) {
             std::size_t totals = 0;
             for (const TextItem* t : items_of<TextItem>(p)) totals += t->text == "合计";
             EXPECT_EQ(totals, 1u);  // the total column's header; no total row
         }},
        {"crosstab", "row_height", spin_to(9),
         [](const PreparedReport& p) {
             const auto texts = items_of<TextItem>(p);
             ASSERT_FALSE(texts.empty());
             for (const TextItem* t : texts) EXPECT_NEAR(t->box.h, 9 * kPointsPerMm, 0.01);
         }},
        {"crosstab", "aggregate", choose("count"),
         [](const PreparedReport& p) {
             std::size_t counts = 0;
             for (const TextItem* t : items_of<TextItem>(p)) counts += t->text == "计数";
             EXPECT_EQ(counts, 1u);  // the cell says how it aggregates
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
