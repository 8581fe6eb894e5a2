// The dialog a template shows before its report is prepared: its controls
// one under the other beside their captions, OK and Cancel below.
#include "gui/gui.h"
#include "gui/toolkit_internal.h"

namespace tarvex::gui {
namespace {

using engine::ControlKind;
using engine::DialogControl;

// Pairs a control that is neither a button nor a label with the widget built for it; on_response
// reads each widget back according to its control's kind, and the control pointer refers into the
// dialog passed to show_report_dialog.
struct Field {
    const DialogControl* control;
    GtkWidget* widget;
};

// Builds one radio button per item, all joined to the first button's group, each named after the
// control plus its index (the second item of control "kind" is "kind.1"). The button whose label
// equals chosen is switched on; if none matches, GTK leaves the group's first button active.
GtkWidget* radio_group(const DialogControl& c, const std::string& chosen) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    GtkWidget* first = nullptr;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        GtkWidget* b = first ? gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(first), c.items[i].c_str())
                             : gtk_radio_button_new_with_label(nullptr, c.items[i].c_str());
        if (!first) first = b;
        gtk_widget_set_name(b, (c.name + "." + std::to_string(i)).c_str());
        if (c.items[i] == chosen) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(b), TRUE);
        gtk_box_pack_start(GTK_BOX(box), b, FALSE, FALSE, 0);
    }
    return box;
}

// A single-selection list of left-aligned labels inside a scrolled window held at 90 pixels tall;
// the item equal to chosen is selected.
GtkWidget* list_box(const DialogControl& c, const std::string& chosen) {
    GtkWidget* list = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list), GTK_SELECTION_SINGLE);
    for (const auto& item : c.items) {
        GtkWidget* label = gtk_label_new(item.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_list_box_insert(GTK_LIST_BOX(list), label, -1);
        // gtk_list_box_insert wraps each label in a row, so the label's parent is the row to
        // select.
        if (item == chosen)
            gtk_list_box_select_row(GTK_LIST_BOX(list), GTK_LIST_BOX_ROW(gtk_widget_get_parent(label)));
    }
    // The scrolled window, not the list, is returned and stored as the field's widget, which is
    // why widget_value has to dig down to the list.
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scrolled, -1, 90);
    gtk_container_add(GTK_CONTAINER(scrolled), list);
    return scrolled;
}

// The control's widget, holding its default value; its name is the control's.
GtkWidget* control_widget(const DialogControl& c, const std::string& value) {
    GtkWidget* w = nullptr;
    switch (c.kind) {
        case ControlKind::Edit:
        case ControlKind::Date:
            w = gtk_entry_new();
            gtk_entry_set_text(GTK_ENTRY(w), value.c_str());
            // Enter in the entry triggers the dialog's default response, which show_report_dialog
            // sets to OK.
            gtk_entry_set_activates_default(GTK_ENTRY(w), TRUE);
            // Date controls are plain entries; the format hinted here is the one on_response
            // checks with is_date_text before accepting.
            if (c.kind == ControlKind::Date) gtk_entry_set_placeholder_text(GTK_ENTRY(w), "yyyy-MM-dd");
            break;
        case ControlKind::Memo: {
            w = gtk_text_view_new();
            gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), value.c_str(), -1);
            gtk_widget_set_size_request(w, 240, 70);
            break;
        }
        case ControlKind::Check:
            // A check box carries its own caption, so show_report_dialog gives it no separate
            // caption label.
            w = gtk_check_button_new_with_label(c.caption.c_str());
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), engine::control_checked(value));
            break;
        case ControlKind::Radio: w = radio_group(c, value); break;
        case ControlKind::Combo:
            w = gtk_combo_box_text_new();
            for (std::size_t i = 0; i < c.items.size(); ++i) {
                gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w), c.items[i].c_str());
                // The item equal to the default becomes active; with no match nothing is active
                // and widget_value returns an empty string.
                if (c.items[i] == value) gtk_combo_box_set_active(GTK_COMBO_BOX(w), static_cast<gint>(i));
            }
            break;
        case ControlKind::List: w = list_box(c, value); break;
        default: return nullptr;
    }
    gtk_widget_set_name(w, c.name.c_str());
    return w;
}

// Reads a field back as text: entry or memo text, "1" or "0" for a check box, the active radio
// label, the active combo text, or the selected list label, and an empty string where nothing is
// chosen.
std::string widget_value(const Field& f) {
    GtkWidget* w = f.widget;
    switch (f.control->kind) {
        case ControlKind::Edit:
        case ControlKind::Date: return gtk_entry_get_text(GTK_ENTRY(w));
        case ControlKind::Memo: {
            GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
            GtkTextIter start, end;
            gtk_text_buffer_get_bounds(buffer, &start, &end);
            // FALSE leaves out hidden characters; the returned copy belongs to this code, hence
            // the g_free after copying it into out.
            gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
            std::string out = text;
            g_free(text);
            return out;
        }
        case ControlKind::Check: return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)) ? "1" : "0";
        case ControlKind::Radio: {
            std::string out;
            GList* buttons = gtk_container_get_children(GTK_CONTAINER(w));
            // Every button is scanned; the group lets only one be active, so out ends as that
            // button's label.
            for (GList* b = buttons; b; b = b->next)
                if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(b->data)))
                    out = gtk_button_get_label(GTK_BUTTON(b->data));
            g_list_free(buttons);
            return out;
        }
        case ControlKind::Combo: {
            gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w));
            std::string out = text ? text : "";
            g_free(text);
            return out;
        }
        case ControlKind::List: {
            GtkWidget* list = gtk_bin_get_child(GTK_BIN(w));
            // GTK puts a viewport between a scrolled window and a child such as a list box that
            // cannot scroll by itself, so the list may sit one level deeper.
            if (GTK_IS_VIEWPORT(list)) list = gtk_bin_get_child(GTK_BIN(list));
            GtkListBoxRow* row = gtk_list_box_get_selected_row(GTK_LIST_BOX(list));
            return row ? gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(row)))) : "";
        }
        default: return {};
    }
}

// State of one dialog run, passed as user data to on_response: the fields in row order and the
// answer the handler fills.
struct Run {
    std::vector<Field> fields;
    engine::DialogAnswer answer;
};

// On OK, collects every field's value in control order and stores them only if every date field
// holds a valid date; any other response, closing the window included, marks the answer cancelled.
// In both cases the dialog is then destroyed.
void on_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* run = static_cast<Run*>(data);
    if (response == GTK_RESPONSE_OK) {
        engine::DialogValues values;
        for (const auto& f : run->fields) {
            std::string v = widget_value(f);
            const std::string caption = f.control->caption.empty() ? f.control->name : f.control->caption;
            // An invalid date shows a message over the dialog and returns before the destroy call,
            // leaving the dialog open and the answer unchanged so the entry can be corrected.
            if (f.control->kind == ControlKind::Date && !engine::is_date_text(v))
                return detail::message(GTK_WINDOW(dialog), caption + ": 请输入日期 yyyy-MM-dd");
            values.emplace_back(f.control->name, std::move(v));
        }
        run->answer.values = std::move(values);
    } else {
        run->answer.cancelled = true;
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

// Builds a two-column grid from the dialog's controls, each prefilled from dialog_defaults, runs
// it modally and returns what on_response stored. Without a display it returns at once with the
// "no display" answer.
engine::DialogAnswer show_report_dialog(const engine::Dialog& dialog) {
    if (!display_available()) return {false, false, {}, "no display"};
    const engine::DialogValues defaults = engine::dialog_defaults(dialog, {});
    GtkWidget* window = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(window), (dialog.caption.empty() ? dialog.name : dialog.caption).c_str());
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(window));
    gtk_container_set_border_width(GTK_CONTAINER(area), 12);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_box_pack_start(GTK_BOX(area), grid, TRUE, TRUE, 0);

    Run run;
    std::string ok_caption = "确定", cancel_caption = "取消";
    int row = 0;
    for (const auto& c : dialog.controls) {
        // Ok and Cancel controls get no widget; a non-empty caption only replaces the caption of
        // the matching button added after the loop.
        if (c.kind == ControlKind::Ok || c.kind == ControlKind::Cancel) {
            if (!c.caption.empty()) (c.kind == ControlKind::Ok ? ok_caption : cancel_caption) = c.caption;
            continue;
        }
        if (c.kind == ControlKind::Label) {
            GtkWidget* label = gtk_label_new(c.caption.c_str());
            gtk_label_set_xalign(GTK_LABEL(label), 0);
            if (!c.name.empty()) gtk_widget_set_name(label, c.name.c_str());
            // Labels span both columns and take a row of their own.
            gtk_grid_attach(GTK_GRID(grid), label, 0, row++, 2, 1);
            continue;
        }
        // The default is looked up by control name; if several defaults share a name the last one
        // wins, and a control without one starts empty.
        std::string value;
        for (const auto& [name, v] : defaults)
            if (name == c.name) value = v;
        GtkWidget* w = control_widget(c, value);
        if (c.kind != ControlKind::Check) {
            GtkWidget* label = gtk_label_new(c.caption.c_str());
            gtk_label_set_xalign(GTK_LABEL(label), 1);
            // Captions align to the right, against their widget, and to its top, which matters
            // beside the taller memo, radio group and list.
            gtk_widget_set_valign(label, GTK_ALIGN_START);
            gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
        }
        gtk_widget_set_hexpand(w, TRUE);
        gtk_grid_attach(GTK_GRID(grid), w, 1, row++, 1, 1);
        run.fields.push_back({&c, w});
    }
    GtkWidget* cancel = gtk_dialog_add_button(GTK_DIALOG(window), cancel_caption.c_str(), GTK_RESPONSE_CANCEL);
    // The buttons get fixed names, just as every control widget carries its control's name.
    gtk_widget_set_name(cancel, "CancelButton");
    GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(window), ok_caption.c_str(), GTK_RESPONSE_OK);
    gtk_widget_set_name(ok, "OKButton");
    gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    g_signal_connect(window, "response", G_CALLBACK(on_response), &run);
    // shown is set before the run, so a cancelled answer still records that the dialog appeared.
    run.answer.shown = true;
    detail::run_modal(GTK_WINDOW(window), ShownWindow{"report_dialog"});
    return run.answer;
}

}  // namespace tarvex::gui
