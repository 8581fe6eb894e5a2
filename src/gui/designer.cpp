// The template designer's window: toolbar, data tree, canvas and property
// panel around the template editor, and the commands that leave the window
// (save, preview, about, close).
#include "gui/designer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/objects/object_kind.h"
#include "gui/dialog_editor.h"
#include "gui/gui.h"
#include "platform/error.h"

namespace tarvex::gui {

using engine::Band;
using engine::BandKind;
using engine::TemplateObject;

namespace {

using Command = void (*)(DesignerWindow*);

// The button keeps its command as object data under "command", so one captureless callback serves
// every button: the signal's user pointer is the window, and the callback reads the command back
// from the clicked button and runs it through detail::guarded with the window. Buttons take no
// focus, so keyboard focus stays on the canvas, whose key handler carries the shortcuts.
GtkWidget* command_button(DesignerWindow* d, const char* name, const char* label, Command fn) {
    GtkWidget* b = gtk_button_new_with_label(label);
    gtk_widget_set_name(b, name);
    gtk_widget_set_can_focus(b, FALSE);
    g_object_set_data(G_OBJECT(b), "command", reinterpret_cast<gpointer>(fn));
    g_signal_connect(b, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer self) {
                         auto* d = static_cast<DesignerWindow*>(self);
                         auto fn = reinterpret_cast<Command>(g_object_get_data(G_OBJECT(b), "command"));
                         detail::guarded(d->window(), [&] { fn(d); });
                     }),
                     d);
    return b;
}

void pack(GtkWidget* bar, GtkWidget* w) { gtk_box_pack_start(GTK_BOX(bar), w, FALSE, FALSE, 0); }

void separator(GtkWidget* bar) {
    gtk_box_pack_start(GTK_BOX(bar), gtk_separator_new(GTK_ORIENTATION_VERTICAL), FALSE, FALSE, 3);
}

}  // namespace

// editor_ is declared before canvas_ and panel_, so it already exists when they are built on it.
// The canvas's three events lead back to selection_changed, changed and command. build() runs last
// because it packs the canvas and panel widgets.
DesignerWindow::DesignerWindow(engine::Report& report)
    : report_(report),
      editor_(report.templ()),
      canvas_(editor_, {[this] { selection_changed(); }, [this] { changed(); },
                        [this](const std::string& name) { command(name); }}),
      panel_(editor_, report, [this] { changed(); }) {
    build();
}

// window_ is nulled by the weak pointer set in build once GTK destroys the window, so only a
// window that is still alive is destroyed here.
DesignerWindow::~DesignerWindow() {
    if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

void DesignerWindow::build() {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // GTK sets window_ to null when the window is destroyed; the destructor and close() rely on
    // this.
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    gtk_window_set_default_size(window_, 1200, 800);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    // The handler's result decides the close: FALSE lets GTK close and destroy the window, TRUE
    // keeps it open.
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         return static_cast<DesignerWindow*>(self)->on_delete_event();
                     }),
                     this);
    panel_.set_parent(window_);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    gtk_box_pack_start(GTK_BOX(box), build_toolbar(), FALSE, FALSE, 0);
    GtkWidget* outer = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_box_pack_start(GTK_BOX(box), outer, TRUE, TRUE, 0);

    // Left: datasets with their fields and the report variables.
    GtkWidget* data_scroll = gtk_scrolled_window_new(nullptr, nullptr);
    // A width of 200 pixels; -1 leaves the height to the widget.
    gtk_widget_set_size_request(data_scroll, 200, -1);
    gtk_container_add(GTK_CONTAINER(data_scroll), build_data_tree());
    // Packed with resize FALSE, so when the window grows the data pane keeps its width and the
    // canvas side takes the extra space.
    gtk_paned_pack1(GTK_PANED(outer), data_scroll, FALSE, TRUE);

    GtkWidget* inner = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_paned_pack2(GTK_PANED(outer), inner, TRUE, TRUE);
    // Centre: the page.
    GtkWidget* canvas_scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(canvas_scroll), canvas_.widget());
    gtk_paned_pack1(GTK_PANED(inner), canvas_scroll, TRUE, TRUE);
    // Right: properties of the selection.
    GtkWidget* prop_scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(prop_scroll, 300, -1);
    gtk_container_add(GTK_CONTAINER(prop_scroll), panel_.widget());
    gtk_paned_pack2(GTK_PANED(inner), prop_scroll, FALSE, TRUE);

    // Filled only now, once every widget exists, because these steps read the data tree, the panel
    // and the canvas widget.
    rebuild_data_tree();
    panel_.rebuild();
    canvas_.update_size();
    update_title();
}

GtkWidget* DesignerWindow::build_toolbar() {
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 3);
    gtk_container_set_border_width(GTK_CONTAINER(bar), 4);
    pack(bar, command_button(this, "save", "保存", [](DesignerWindow* d) { d->save(false); }));
    pack(bar, command_button(this, "save_as", "另存为", [](DesignerWindow* d) { d->save(true); }));
    pack(bar, command_button(this, "undo", "撤销", [](DesignerWindow* d) { d->undo(); }));
    pack(bar, command_button(this, "redo", "重做", [](DesignerWindow* d) { d->redo(); }));
    pack(bar, command_button(this, "preview", "预览", [](DesignerWindow* d) { d->preview(); }));
    pack(bar, command_button(this, "dialog", "对话框", [](DesignerWindow* d) { d->edit_dialog(); }));
    separator(bar);
    add_tool_buttons(bar);
    pack(bar, command_button(this, "delete", "删除", [](DesignerWindow* d) { d->delete_selection(); }));
    separator(bar);
    band_kind_combo_ = gtk_combo_box_text_new();
    gtk_widget_set_name(band_kind_combo_, "band_kind");
    for (BandKind k : band_kinds_in_order())
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(band_kind_combo_), band_label(k));
    // The combo's entries follow band_kinds_in_order, so the active index is the position of
    // MasterData in that list.
    const auto& kinds = band_kinds_in_order();
    gtk_combo_box_set_active(GTK_COMBO_BOX(band_kind_combo_),
                             static_cast<int>(std::find(kinds.begin(), kinds.end(), BandKind::MasterData) - kinds.begin()));
    pack(bar, band_kind_combo_);
    pack(bar, command_button(this, "add_band", "添加栏", [](DesignerWindow* d) {
             // gtk_combo_box_get_active answers -1 when no entry is active; std::max turns that
             // into the first kind.
             const int i = gtk_combo_box_get_active(GTK_COMBO_BOX(d->band_kind_combo_));
             d->add_band(band_kinds_in_order()[std::max(0, i)]);
         }));
    separator(bar);
    GtkWidget* zoom = gtk_combo_box_text_new();
    gtk_widget_set_name(zoom, "zoom");
    for (const char* z : {"50%", "75%", "100%", "150%", "200%"}) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(zoom), z);
    // Index 2 is "100%", matching the canvas's starting scale.
    gtk_combo_box_set_active(GTK_COMBO_BOX(zoom), 2);
    g_signal_connect(zoom, "changed", G_CALLBACK(+[](GtkComboBox* c, gpointer self) {
                         // std::atof reads the leading number and stops at the percent sign, so
                         // "150%" reaches set_zoom as 150.
                         gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(c));
                         static_cast<DesignerWindow*>(self)->canvas_.set_zoom(std::atof(text));
                         g_free(text);
                     }),
                     this);
    pack(bar, zoom);
    page_combo_ = gtk_combo_box_text_new();
    gtk_widget_set_name(page_combo_, "page");
    // One entry per page, labelled from 1, so an entry's index is the zero-based page index that
    // set_page receives.
    for (std::size_t i = 0; i < templ().pages.size(); ++i)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(page_combo_), ("第" + std::to_string(i + 1) + "页").c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(page_combo_), 0);
    g_signal_connect(page_combo_, "changed", G_CALLBACK(+[](GtkComboBox* c, gpointer self) {
                         static_cast<DesignerWindow*>(self)->set_page(gtk_combo_box_get_active(c));
                     }),
                     this);
    pack(bar, page_combo_);
    separator(bar);
    pack(bar, command_button(this, "about", "关于", [](DesignerWindow* d) { d->about(); }));
    pack(bar, command_button(this, "close", "关闭", [](DesignerWindow* d) { d->close(); }));
    return bar;
}

// The add menu: a button for each tool of each registered kind.
void DesignerWindow::add_tool_buttons(GtkWidget* bar) {
    for (const engine::ObjectKind* kind : engine::object_kinds())
        for (const auto& tool : kind->tools) {
            GtkWidget* b = gtk_button_new_with_label(tool.label.c_str());
            gtk_widget_set_name(b, ("add_" + tool.id).c_str());
            gtk_widget_set_can_focus(b, FALSE);
            // The lambda keeps its own copy of the tool id, since it runs long after this loop has
            // ended.
            connect_edit(b, "clicked", [this, id = tool.id](GtkWidget*) {
                detail::guarded(window_, [&] { add_object(id); });
            });
            pack(bar, b);
        }
}

GtkWidget* DesignerWindow::build_data_tree() {
    // Columns: 0 the shown text, 1 the row kind (0 dataset, 1 field, 2 variable, 3 the variables
    // heading), 2 the dataset name, 3 the field or variable name. The view holds its own reference
    // to the store, so unref'ing it here leaves the view as its only owner.
    GtkTreeStore* store = gtk_tree_store_new(4, G_TYPE_STRING, G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING);
    data_tree_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_widget_set_name(data_tree_, "data");
    gtk_tree_view_append_column(
        GTK_TREE_VIEW(data_tree_),
        gtk_tree_view_column_new_with_attributes("数据 (双击放置)", gtk_cell_renderer_text_new(), "text", 0, nullptr));
    g_signal_connect(data_tree_, "row-activated",
                     G_CALLBACK(+[](GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer self) {
                         auto* d = static_cast<DesignerWindow*>(self);
                         GtkTreeModel* model = gtk_tree_view_get_model(view);
                         GtkTreeIter it;
                         if (!gtk_tree_model_get_iter(model, &it, path)) return;
                         gint kind = 0;
                         gchar* dataset = nullptr;
                         gchar* name = nullptr;
                         // Both strings are copied into std::string before g_free; a missing value
                         // becomes an empty string.
                         gtk_tree_model_get(model, &it, 1, &kind, 2, &dataset, 3, &name, -1);
                         const std::string ds = dataset ? dataset : "";
                         const std::string nm = name ? name : "";
                         g_free(dataset);
                         g_free(name);
                         detail::guarded(d->window(), [&] {
                             // Only field rows (kind 1) and variable rows (kind 2) place anything;
                             // dataset rows and the heading do nothing when double-clicked.
                             if (kind == 1) d->place_field(ds, nm);
                             else if (kind == 2) d->place_variable(nm);
                         });
                     }),
                     this);
    return data_tree_;
}

void DesignerWindow::rebuild_data_tree() {
    GtkTreeStore* store = GTK_TREE_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(data_tree_)));
    // Clears and refills everything, so calling this again after the datasets change does not
    // duplicate rows.
    gtk_tree_store_clear(store);
    GtkTreeIter parent, child;
    for (const auto& [name, dataset] : report_.visible_datasets()) {
        gtk_tree_store_append(store, &parent, nullptr);
        gtk_tree_store_set(store, &parent, 0, name.c_str(), 1, 0, 2, name.c_str(), 3, "", -1);
        // A dataset with no object still gets its row, with no field children.
        if (dataset == nullptr) continue;
        // When the field list throws, the field rows added before the throw stay under the
        // dataset.
        try {
            for (int i = 0; i < dataset->field_count(); ++i) {
                const std::string field = dataset->field_name(i);
                gtk_tree_store_append(store, &child, &parent);
                gtk_tree_store_set(store, &child, 0, field.c_str(), 1, 1, 2, name.c_str(), 3, field.c_str(), -1);
            }
        } catch (const std::exception&) {
            // A dataset that is not open has no field list to show.
        }
    }
    gtk_tree_store_append(store, &parent, nullptr);
    gtk_tree_store_set(store, &parent, 0, "报表变量", 1, 3, 2, "", 3, "", -1);
    for (const auto& name : engine::ReportVariables::instance().names()) {
        gtk_tree_store_append(store, &child, &parent);
        gtk_tree_store_set(store, &child, 0, name.c_str(), 1, 2, 2, "", 3, name.c_str(), -1);
    }
    gtk_tree_view_expand_all(GTK_TREE_VIEW(data_tree_));
}

void DesignerWindow::run() {
    // Records this window in the ShownWindow handed to run_modal along with the window.
    ShownWindow shown{"designer"};
    shown.designer = this;
    // Focus on the canvas, so arrow keys and shortcuts reach its key handler without a click
    // first.
    gtk_widget_grab_focus(canvas_.widget());
    detail::run_modal(window_, shown);
}

void DesignerWindow::update_title() {
    std::string title = "报表设计 - " + templ().document_name;
    // A trailing " *" marks unsaved changes; save clears it through mark_saved and update_title.
    if (editor_.modified()) title += " *";
    gtk_window_set_title(window_, title.c_str());
}

// The title and canvas size are refreshed on every change (update_size also queues a redraw); the
// property panel is rebuilt only when asked, which the editing commands do so it shows the new
// values.
void DesignerWindow::changed(bool rebuild_panel) {
    update_title();
    if (rebuild_panel) panel_.rebuild();
    canvas_.update_size();
}

void DesignerWindow::selection_changed() {
    panel_.rebuild();
    canvas_.redraw();
}

// Names sent by the canvas's key handler; any other name does nothing. Running them through
// guarded keeps a failing command from leaving the signal handler as an exception.
void DesignerWindow::command(const std::string& name) {
    detail::guarded(window_, [&] {
        if (name == "delete") delete_selection();
        else if (name == "undo") undo();
        else if (name == "redo") redo();
        else if (name == "save") save(false);
    });
}

bool DesignerWindow::on_delete_event() {
    // With nothing unsaved the window closes at once.
    if (!editor_.modified()) return FALSE;
    GtkWidget* ask = gtk_message_dialog_new(window_, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
                                            GTK_BUTTONS_NONE, "是否保存对报表格式的修改?");
    gtk_widget_set_name(gtk_dialog_add_button(GTK_DIALOG(ask), "是", GTK_RESPONSE_YES), "YesButton");
    gtk_widget_set_name(gtk_dialog_add_button(GTK_DIALOG(ask), "否", GTK_RESPONSE_NO), "NoButton");
    gtk_widget_set_name(gtk_dialog_add_button(GTK_DIALOG(ask), "取消", GTK_RESPONSE_CANCEL), "CancelButton");
    // answer stays GTK_RESPONSE_CANCEL if no response comes; the handler writes the response
    // through its address and destroys the dialog.
    gint answer = GTK_RESPONSE_CANCEL;
    g_signal_connect(ask, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                         *static_cast<gint*>(data) = response;
                         gtk_widget_destroy(GTK_WIDGET(d));
                     }),
                     &answer);
    detail::run_modal(GTK_WINDOW(ask), ShownWindow{"confirm"});
    // No closes without saving. Cancel, or any other response such as GTK_RESPONSE_DELETE_EVENT
    // when the dialog's own window is closed, keeps the designer open.
    if (answer == GTK_RESPONSE_NO) return FALSE;
    if (answer != GTK_RESPONSE_YES) return TRUE;
    bool saved = false;
    // Yes saves; the designer stays open when the save did not finish, for example when the file
    // chooser was cancelled or save threw inside guarded and saved stayed false.
    detail::guarded(window_, [&] { saved = save(false); });
    return !saved;
}

// --- commands of the editor ---

void DesignerWindow::set_page(int page) {
    // When the editor refuses the page, the panel and canvas are left as they were.
    if (!editor_.set_page(page)) return;
    panel_.rebuild();
    canvas_.update_size();
}

bool DesignerWindow::select_object(const std::string& name) {
    // The page is read before selecting because the object may lie on another page; the page combo
    // is then moved to match, and its "changed" signal calls set_page with that page.
    const int page = editor_.page();
    if (!editor_.select_object(name)) return false;
    if (editor_.page() != page && page_combo_) gtk_combo_box_set_active(GTK_COMBO_BOX(page_combo_), editor_.page());
    canvas_.update_size();
    selection_changed();
    return true;
}

void DesignerWindow::select_band(int band) {
    editor_.select_band(band);
    selection_changed();
}

void DesignerWindow::move_selection(double dx_mm, double dy_mm) {
    // Each editing command ends in changed(true), so the title, the canvas size and the property
    // panel all follow the edit.
    editor_.move_selection(dx_mm, dy_mm);
    changed(true);
}

void DesignerWindow::resize_selection(double dw_mm, double dh_mm) {
    editor_.resize_selection(dw_mm, dh_mm);
    changed(true);
}

TemplateObject& DesignerWindow::add_object(std::string_view tool) {
    TemplateObject& o = editor_.add_object(tool);
    changed(true);
    return o;
}

Band& DesignerWindow::add_band(BandKind kind) {
    Band& band = editor_.add_band(kind);
    changed(true);
    return band;
}

void DesignerWindow::delete_selection() {
    // Only when something was actually deleted is the window refreshed.
    if (editor_.delete_selection()) changed(true);
}

TemplateObject& DesignerWindow::place_field(const std::string& dataset, const std::string& field) {
    TemplateObject& o = editor_.place_field(dataset, field);
    changed(true);
    return o;
}

TemplateObject& DesignerWindow::place_variable(const std::string& name) {
    TemplateObject& o = editor_.place_variable(name);
    changed(true);
    return o;
}

void DesignerWindow::add_condition() {
    editor_.add_condition();
    changed(true);
}

void DesignerWindow::remove_condition(std::size_t index) {
    editor_.remove_condition(index);
    changed(true);
}

void DesignerWindow::raise_condition(std::size_t index) {
    editor_.raise_condition(index);
    changed(true);
}

bool DesignerWindow::undo() {
    // With nothing to undo the window is left as it is.
    if (!editor_.undo()) return false;
    changed(true);
    return true;
}

bool DesignerWindow::redo() {
    if (!editor_.redo()) return false;
    changed(true);
    return true;
}

// --- commands that leave the window ---

bool DesignerWindow::save(bool save_as) {
    // saved starts true so a handler that stores the template itself only needs to leave it; a
    // handler that clears it, or the lack of any handler, leads to the file chooser.
    bool saved = true;
    if (report_.on_designer_save) report_.on_designer_save(save_as, saved);
    else saved = false;
    if (!saved) {
        // Nobody stored the template: the user picks a file for it.
        auto path = detail::choose_file(window_, save_as ? "另存为" : "保存", true, {{"报表格式 (*.rmf)", "*.rmf"}},
                                        templ().document_name + ".rmf");
        // A cancelled chooser returns false and leaves the template marked as modified.
        if (!path) return false;
        report_.save_to_file(*path);
    }
    // Reached after the handler accepted the save or after the file was written; the title then
    // loses its " *".
    editor_.mark_saved();
    update_title();
    return true;
}

void DesignerWindow::preview() {
    // The dialog the report would show, each time: the author tries it out.
    if (!report_.ask_dialogs()) return;
    show_preview(report_);
    canvas_.redraw();
}

void DesignerWindow::edit_dialog() {
    edit_template_dialog(window_, editor_);
    // Without a panel rebuild: only the title and canvas size are refreshed.
    changed();
}

void DesignerWindow::about() {
    if (report_.on_designer_about) report_.on_designer_about();
}

void DesignerWindow::close() {
    // gtk_window_close raises delete-event just as the window manager does, so the unsaved-changes
    // question of on_delete_event also applies here.
    if (window_ != nullptr) gtk_window_close(window_);
}

void show_designer(engine::Report& report) {
    detail::ensure_display();
    // The window lives on this stack frame and is destroyed when run returns.
    DesignerWindow designer(report);
    designer.run();
}

}  // namespace tarvex::gui
