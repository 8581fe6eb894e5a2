// The dialog editor: controls listed on the left, the selected one's fields
// on the right, applied together so that a control is never half changed.
#include "gui/dialog_editor.h"

#include "gui/template_editor.h"
#include "gui/toolkit_internal.h"

namespace tarvex::gui {
namespace {

using engine::ControlKind;

// The state shared by every handler of one open editor: its widgets, the editor, and the index of
// the selected control, which is -1 when none is selected. Each handler gets this struct's address
// as its user data.
struct Fields {
    TemplateEditor* editor = nullptr;
    GtkWindow* window = nullptr;
    GtkWidget *caption, *list, *new_kind, *name, *kind, *control_caption, *value, *items, *dataset, *field;
    int selected = -1;
};

GtkWidget* entry(const char* name) {
    GtkWidget* e = gtk_entry_new();
    gtk_widget_set_name(e, name);
    return e;
}

// Adds one row per entry of kControlKindWords, in table order, so a row's index is also an index
// into that table. The second row starts out active.
GtkWidget* kind_combo(const char* name) {
    GtkWidget* c = gtk_combo_box_text_new();
    gtk_widget_set_name(c, name);
    for (const auto& [kind, word] : engine::kControlKindWords)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(c), std::string(word).c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(c), 1);
    return c;
}

// Joins the items with newlines and adds none at the end: {"a","b"} gives "a\nb", and no items
// give "".
std::string items_text(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : "\n") + item;
    return text;
}

// Splits the text at newlines and drops empty lines, so "a\n\nb\n" gives {"a","b"}.
std::vector<std::string> items_of(GtkWidget* view) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* raw = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    const std::string text = raw;
    g_free(raw);
    std::vector<std::string> items;
    // min turns find's npos into the text's size. The <= bound then lets the last piece be read
    // when it has no newline after it.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end_at = std::min(text.find('\n', at), text.size());
        if (end_at > at) items.push_back(text.substr(at, end_at - at));
        at = end_at + 1;
    }
    return items;
}

// Shows a default-constructed control when nothing valid is selected, which clears the form.
void show_control(Fields& f) {
    const engine::Dialog* d = f.editor->dialog();
    const bool any = d && f.selected >= 0 && f.selected < static_cast<int>(d->controls.size());
    const engine::DialogControl c = any ? d->controls[static_cast<std::size_t>(f.selected)] : engine::DialogControl{};
    gtk_entry_set_text(GTK_ENTRY(f.name), c.name.c_str());
    int k = 0;
    // Picks the table row whose kind matches the control, or row 0 if none matches.
    for (std::size_t i = 0; i < std::size(engine::kControlKindWords); ++i)
        if (engine::kControlKindWords[i].first == c.kind) k = static_cast<int>(i);
    gtk_combo_box_set_active(GTK_COMBO_BOX(f.kind), k);
    gtk_entry_set_text(GTK_ENTRY(f.control_caption), c.caption.c_str());
    gtk_entry_set_text(GTK_ENTRY(f.value), c.value.c_str());
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(f.items)), items_text(c.items).c_str(), -1);
    gtk_entry_set_text(GTK_ENTRY(f.dataset), c.dataset.c_str());
    gtk_entry_set_text(GTK_ENTRY(f.field), c.field.c_str());
}

void fill_list(Fields& f) {
    // Removing the selected row announces an empty selection.
    const int keep = f.selected;
    GList* rows = gtk_container_get_children(GTK_CONTAINER(f.list));
    for (GList* r = rows; r; r = r->next) gtk_widget_destroy(GTK_WIDGET(r->data));
    g_list_free(rows);
    // Puts back the index that the destroyed rows' row-selected signal had reset to -1.
    f.selected = keep;
    if (const engine::Dialog* d = f.editor->dialog())
        for (const auto& c : d->controls) {
            const std::string text = std::string(engine::control_kind_word(c.kind)) + "  " + c.name + "  " + c.caption;
            GtkWidget* label = gtk_label_new(text.c_str());
            gtk_label_set_xalign(GTK_LABEL(label), 0);
            gtk_widget_show(label);
            gtk_list_box_insert(GTK_LIST_BOX(f.list), label, -1);
        }
    // Selecting the row fires row-selected again, which stores the same index. show_control below
    // also covers the case of no selection.
    if (f.selected >= 0)
        if (GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(f.list), f.selected))
            gtk_list_box_select_row(GTK_LIST_BOX(f.list), row);
    show_control(f);
}

// Reads every field into a new control and hands it over in a single set_control call. The list is
// then rebuilt, so the row's label shows the new name and caption.
void apply(Fields& f) {
    if (f.selected < 0) return;
    engine::DialogControl c;
    c.name = gtk_entry_get_text(GTK_ENTRY(f.name));
    // get_active returns -1 when no row is active, and max then falls back to the first kind.
    c.kind = engine::kControlKindWords[std::max(0, gtk_combo_box_get_active(GTK_COMBO_BOX(f.kind)))].first;
    c.caption = gtk_entry_get_text(GTK_ENTRY(f.control_caption));
    c.value = gtk_entry_get_text(GTK_ENTRY(f.value));
    c.items = items_of(f.items);
    c.dataset = gtk_entry_get_text(GTK_ENTRY(f.dataset));
    c.field = gtk_entry_get_text(GTK_ENTRY(f.field));
    f.editor->set_control(static_cast<std::size_t>(f.selected), c);
    fill_list(f);
}

// A GTK callback has to be a plain function, so the lambda captures nothing. The action is stored
// on the button as "command" data, and the Fields pointer is passed as user data. The action runs
// through detail::guarded with the editor's window.
GtkWidget* button(Fields& f, const char* name, const char* label, void (*fn)(Fields&)) {
    GtkWidget* b = gtk_button_new_with_label(label);
    gtk_widget_set_name(b, name);
    g_object_set_data(G_OBJECT(b), "command", reinterpret_cast<gpointer>(fn));
    // The unary + turns the captureless lambda into a function pointer for G_CALLBACK.
    g_signal_connect(b, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer data) {
                         auto* f = static_cast<Fields*>(data);
                         auto fn = reinterpret_cast<void (*)(Fields&)>(g_object_get_data(G_OBJECT(b), "command"));
                         detail::guarded(f->window, [&] { fn(*f); });
                     }),
                     &f);
    return b;
}

GtkWidget* form(Fields& f) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
    f.name = entry("control_name");
    f.kind = kind_combo("control_kind");
    f.control_caption = entry("control_caption");
    f.value = entry("control_value");
    f.items = gtk_text_view_new();
    gtk_widget_set_name(f.items, "control_items");
    gtk_widget_set_size_request(f.items, 200, 80);
    f.dataset = entry("control_dataset");
    f.field = entry("control_field");
    const std::pair<const char*, GtkWidget*> rows[] = {
        {"名称", f.name},         {"类型", f.kind},      {"标题", f.control_caption}, {"默认值", f.value},
        {"选项(每行一项)", f.items}, {"数据集", f.dataset}, {"字段", f.field}};
    int row = 0;
    // Each label sits right-aligned in column 0 with its field beside it in column 1. The apply
    // button goes below the last row.
    for (const auto& [label, widget] : rows) {
        GtkWidget* l = gtk_label_new(label);
        gtk_label_set_xalign(GTK_LABEL(l), 1);
        gtk_grid_attach(GTK_GRID(grid), l, 0, row, 1, 1);
        gtk_widget_set_hexpand(widget, TRUE);
        gtk_grid_attach(GTK_GRID(grid), widget, 1, row++, 1, 1);
    }
    gtk_grid_attach(GTK_GRID(grid), button(f, "apply_control", "应用", apply), 1, row, 1, 1);
    return grid;
}

GtkWidget* controls_side(Fields& f) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    f.list = gtk_list_box_new();
    gtk_widget_set_name(f.list, "controls");
    g_signal_connect(f.list, "row-selected", G_CALLBACK(+[](GtkListBox*, GtkListBoxRow* row, gpointer data) {
                         auto* f = static_cast<Fields*>(data);
                         // The row's index is also the control's index, because fill_list inserts
                         // one row per control in order.
                         f->selected = row ? gtk_list_box_row_get_index(row) : -1;
                         show_control(*f);
                     }),
                     &f);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scrolled, 240, 260);
    gtk_container_add(GTK_CONTAINER(scrolled), f.list);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    f.new_kind = kind_combo("new_kind");
    gtk_box_pack_start(GTK_BOX(bar), f.new_kind, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), button(f, "add_control", "添加", [](Fields& f) {
                           const int k = std::max(0, gtk_combo_box_get_active(GTK_COMBO_BOX(f.new_kind)));
                           // The new control becomes the selection, and fill_list highlights it.
                           f.selected = static_cast<int>(f.editor->add_control(engine::kControlKindWords[k].first));
                           // Refreshes the caption entry from the dialog's current caption.
                           gtk_entry_set_text(GTK_ENTRY(f.caption), f.editor->dialog()->caption.c_str());
                           fill_list(f);
                       }),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(bar), button(f, "remove_control", "删除", [](Fields& f) {
                           // Does nothing without a selection or when remove_control returns
                           // false. Otherwise the selection is cleared, since the index no longer
                           // names the same control.
                           if (f.selected < 0 || !f.editor->remove_control(static_cast<std::size_t>(f.selected))) return;
                           f.selected = -1;
                           fill_list(f);
                       }),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    return box;
}

}  // namespace

void edit_template_dialog(GtkWindow* parent, TemplateEditor& editor) {
    // f lives on this frame and every handler keeps its address, so that address is valid only
    // until this function returns.
    Fields f;
    f.editor = &editor;
    GtkWidget* window = gtk_dialog_new();
    f.window = GTK_WINDOW(window);
    gtk_window_set_title(f.window, "对话框");
    gtk_window_set_transient_for(f.window, parent);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(window));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(top), gtk_label_new("标题"), FALSE, FALSE, 0);
    f.caption = entry("dialog_caption");
    // The text is set before the changed handler is connected, so filling the entry does not call
    // set_dialog_caption. Every later change to the text does call it.
    if (const engine::Dialog* d = editor.dialog()) gtk_entry_set_text(GTK_ENTRY(f.caption), d->caption.c_str());
    g_signal_connect(f.caption, "changed", G_CALLBACK(+[](GtkEditable* e, gpointer data) {
                         static_cast<Fields*>(data)->editor->set_dialog_caption(gtk_entry_get_text(GTK_ENTRY(e)));
                     }),
                     &f);
    gtk_box_pack_start(GTK_BOX(top), f.caption, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(area), top, FALSE, FALSE, 4);
    GtkWidget* body = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_pack_start(GTK_BOX(body), controls_side(f), FALSE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(body), form(f), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(area), body, TRUE, TRUE, 0);
    GtkWidget* close = gtk_dialog_add_button(GTK_DIALOG(window), "关闭", GTK_RESPONSE_CLOSE);
    gtk_widget_set_name(close, "close");
    // Any response, including the close button, destroys the window.
    g_signal_connect(window, "response",
                     G_CALLBACK(+[](GtkDialog* d, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(d)); }), nullptr);
    // The list is filled before the dialog runs. With selected still -1, the form starts blank.
    fill_list(f);
    detail::run_modal(f.window, ShownWindow{"dialog_editor"});
}

}  // namespace tarvex::gui
