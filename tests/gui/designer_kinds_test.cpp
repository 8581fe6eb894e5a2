// Each object kind through the designer as a user meets it: added from the
// add menu, its main property set in the property panel, saved, reloaded
// and printed. A kind joins by adding its row to the table.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout.h"
#include "engine/report.h"
#include "gui/designer.h"
#include "gui/gui.h"
#include "gui/test_seam.h"
#include "report_fixture.h"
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

// Types `text` into a property's editor: an entry or a text view.
bool type_into(GtkWidget* editor, const std::string& text) {
    if (GTK_IS_ENTRY(editor)) {
        gtk_entry_set_text(GTK_ENTRY(editor), text.c_str());
        return true;
    }
    if (GTK_IS_TEXT_VIEW(editor)) {
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor)), text.c_str(), -1);
        return true;
    }
    return false;
}

// The text items of the first page that are `text`.
int printed(const engine::PreparedReport& r, const std::string& text) {
    int n = 0;
    if (r.pages.empty()) return 0;
    for (const auto& item : r.pages[0].items)
        if (const auto* t = std::get_if<engine::TextItem>(&item); t && t->text == text) ++n;
    return n;
}

struct KindRow {
    const char* tool;      //!< the add menu's tool
    const char* property;  //!< the main property's editor in the panel
    const char* value;     //!< typed into it
    const char* shows;     //!< the text item the page prints for it
};

const KindRow kKindRows[] = {
    {"money", "value", "12345.67", "壹万贰仟叁佰肆拾伍元陆角柒分"},
    {"rich_text", "text", "<b>血常规</b> 10<sup>9</sup>/L", "<b>血常规</b> 10<sup>9</sup>/L"},
};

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
    for (const KindRow& row : kKindRows) {
        SCOPED_TRACE(row.tool);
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
        bool set = false;
        std::string kind;
        test::WindowHook hook([&](const gui::ShownWindow& win) {
            if (win.kind != "designer") return gui::close_window(win.window);
            ASSERT_TRUE(gui::click_button(win.window, std::string("add_") + row.tool));
            ASSERT_NE(win.designer->selected_object(), nullptr);
            kind = win.designer->selected_object()->kind_name();
            set = type_into(find_widget(GTK_WIDGET(win.window), row.property), row.value);
            EXPECT_TRUE(gui::click_button(win.window, "save"));
            gui::close_window(win.window);
        });
        report.design();
        ASSERT_TRUE(set) << "no editor " << row.property;
        ASSERT_FALSE(stored.empty());

        report.prepare();
        engine::Report reloaded;
        reloaded.load_from_blob(stored);
        reloaded.add_dataset("db_detail", detail_.get());
        reloaded.prepare();
        EXPECT_EQ(reloaded.templ().pages.at(0).bands.at(0).objects.at(0).kind_name(), kind);
        EXPECT_EQ(printed(reloaded.prepared(), row.shows), 1);
        EXPECT_EQ(engine::dump_display_list(reloaded.prepared()), engine::dump_display_list(report.prepared()));
    }
}

}  // namespace
