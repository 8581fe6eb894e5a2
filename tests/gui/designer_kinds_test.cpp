// Each object kind through the designer as a user meets it: added from the
// add menu, its main property set in the property panel, saved, reloaded
// and printed: the reloaded template prints the page the designed one
// printed. A kind joins by adding its row to the table.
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
#include "report_fixture.h"
#include "support/widgets.h"
#include "support/window_deadline.h"

using namespace tarvex;

namespace {

using test::find_widget;
// What a user does to a property's editor in the panel; false when the
// editor is not of the kind the row expects.
using Edit = std::function<bool(GtkWidget*)>;

// Types into an entry (also a choice one may type into) or a text view.
Edit type_text(const std::string& text) {
    return [text](GtkWidget* w) {
        if (GTK_IS_COMBO_BOX(w) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(w))) w = gtk_bin_get_child(GTK_BIN(w));
        if (GTK_IS_ENTRY(w)) {
            gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
            return true;
        }
        if (GTK_IS_TEXT_VIEW(w)) {
            gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), text.c_str(), -1);
            return true;
        }
        return false;
    };
}
Edit spin_to(double v) {
    return [v](GtkWidget* w) {
        if (!GTK_IS_SPIN_BUTTON(w)) return false;
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(w), v);
        return true;
    };
}
Edit toggle_to(bool on) {
    return [on](GtkWidget* w) {
        if (!GTK_IS_TOGGLE_BUTTON(w)) return false;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on);
        return true;
    };
}
Edit choose(const std::string& word) {
    return [word](GtkWidget* w) {
        return GTK_IS_COMBO_BOX(w) && gtk_combo_box_set_active_id(GTK_COMBO_BOX(w), word.c_str());
    };
}

template <class T>
std::vector<const T*> items_of(const engine::PreparedReport& pages) {
    std::vector<const T*> found;
    for (const auto& page : pages.pages)
        for (const auto& item : page.items)
            if (const T* t = std::get_if<T>(&item)) found.push_back(t);
    return found;
}

// What the printed pages must show of the property as set (gtest checks).
using Printed = std::function<void(const engine::PreparedReport&)>;

// One text item holding `text` exactly.
Printed prints_text(const std::string& text) {
    return [text](const engine::PreparedReport& r) {
        int n = 0;
        for (const engine::TextItem* t : items_of<engine::TextItem>(r)) n += t->text == text;
        EXPECT_EQ(n, 1) << text;
    };
}

struct KindRow {
    std::string tool;      // the add menu's tool
    std::string property;  // the main property's editor in the panel
    Edit edit;
    Printed printed;
};

std::vector<KindRow> kind_rows() {
    using namespace engine;
    return {
        {"money", "value", type_text("1002"), prints_text("壹仟零贰元整")},  // the tool holds 12345.67
        {"rich_text", "text", type_text("<b>血常规</b> 10<sup>9</sup>/L"),
         prints_text("<b>血常规</b> 10<sup>9</sup>/L")},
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
        // A fixed series' values: the value axis reaches 30 only with the typed ones.
        {"chart", "series1_values", type_text("12; 30; 18"), prints_text("30")},
        {"diagonal_line", "diagonals", spin_to(2),
         [](const PreparedReport& p) { EXPECT_EQ(items_of<LineItem>(p).size(), 2u); }},
        {"diagonal_line", "text1", type_text("结果"),
         [](const PreparedReport& p) {
             std::vector<std::string> texts;
             for (const TextItem* t : items_of<TextItem>(p)) texts.push_back(t->text);
             EXPECT_EQ(texts, (std::vector<std::string>{"结果", "项目"}));
         }},
        // Without a dataset a cross-tab names its fields: the row fields as
        // the corner's captions and in its one row, the cell how it
        // aggregates, and the totals.
        {"crosstab", "rows", type_text("项目类别，名称"),
         [](const PreparedReport& p) {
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
        {"crosstab", "aggregate", choose("count"), prints_text("计数")},
        // A new grid's first cell is selected: the panel edits its text.
        {"grid", "cell_text", type_text("血常规"), prints_text("血常规")},
        // Its dataset, then the header row deleted with the panel's button:
        // the data row's first cell is selected, and its field prints for
        // the record.
        {"grid", "dataset",
         [](GtkWidget* w) {
             GtkWidget* window = gtk_widget_get_toplevel(w);
             if (!type_text("db_detail")(w) || !gui::click_button(GTK_WINDOW(window), "grid_delete_row")) return false;
             GtkWidget* cell = find_widget(window, "cell_text");  // the panel shows the selected cell anew
             return cell != nullptr && type_text("[db_detail.\"名称\"]")(cell);
         },
         [](const PreparedReport& p) {
             std::vector<std::string> texts;
             for (const TextItem* t : items_of<TextItem>(p)) texts.push_back(t->text);
             EXPECT_EQ(texts, (std::vector<std::string>{"白细胞", "", ""}));
         }},
    };
}

class DesignerKinds : public ::testing::Test {
protected:
    void SetUp() override {
        detail_ = std::make_unique<gui::testing::RowsDataset>(std::vector<std::string>{"名称"},
                                                              std::vector<std::vector<std::string>>{{"白细胞"}});
        gui::install();
    }

    std::unique_ptr<gui::testing::RowsDataset> detail_;
};

TEST_F(DesignerKinds, AddSetSaveReloadPrint) {
    for (const KindRow& row : kind_rows()) {
        SCOPED_TRACE(row.tool + " " + row.property);
        engine::Report report;
        report.new_report();
        engine::Band band;
        band.kind = engine::BandKind::ReportTitle;
        band.name = "ReportTitle1";
        band.height = 30;
        report.templ().pages.at(0).bands = {band};
        report.add_dataset("db_detail", detail_.get());
        data::Blob stored;
        report.on_designer_save = [&](bool, bool&) { stored = report.save_to_blob(); };
        bool set = false, changed = false;
        std::string kind;
        test::WindowHook hook([&](const gui::ShownWindow& win) {
            if (win.kind != "designer") return gui::close_window(win.window);
            ASSERT_TRUE(gui::click_button(win.window, "add_" + row.tool));
            ASSERT_NE(win.designer->selected_object(), nullptr);
            const engine::TemplateObject before = *win.designer->selected_object();
            kind = before.kind_name();
            GtkWidget* editor = find_widget(GTK_WIDGET(win.window), row.property);
            set = editor != nullptr && row.edit(editor);
            changed = !(*win.designer->selected_object() == before);
            EXPECT_TRUE(gui::click_button(win.window, "save"));
            gui::close_window(win.window);
        });
        report.design();
        ASSERT_TRUE(set) << "no editor " << row.property;
        EXPECT_TRUE(changed) << "the editor changed nothing";
        ASSERT_FALSE(stored.empty());

        report.prepare();
        engine::Report reloaded;
        reloaded.load_from_blob(stored);
        reloaded.add_dataset("db_detail", detail_.get());
        reloaded.prepare();
        EXPECT_EQ(reloaded.templ().pages.at(0).bands.at(0).objects.at(0).kind_name(), kind);
        row.printed(reloaded.prepared());
        EXPECT_EQ(engine::dump_display_list(reloaded.prepared()), engine::dump_display_list(report.prepared()));
    }
}

}  // namespace
