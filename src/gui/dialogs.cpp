// Message box, input prompt and the two about dialogs.
#include "gui/gui.h"
#include "gui/toolkit_internal.h"

namespace tarvex::gui {

namespace {

// Any response, the button or closing the window, destroys the dialog.
void destroy_on_response(GtkDialog* dialog, gint, gpointer) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Both about dialogs: a fixed-size window centred on the screen with the
// release-date label and one button that closes it.
void show_about(const char* kind, const char* label_name, const char* button_name,
                const char* button_caption, bool mnemonic, bool default_button,
                const std::string& release_date) {
    detail::ensure_display();
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), "关于");
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 320, 140);

    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 16);
    GtkWidget* label = gtk_label_new(("发布日期:" + release_date).c_str());
    gtk_widget_set_name(label, label_name);
    gtk_box_pack_start(GTK_BOX(area), label, TRUE, TRUE, 8);

    // With a mnemonic, the underscore marks the access key, so "确定(_Y)" is shown without the
    // underscore and answers to Alt+Y.
    GtkWidget* button = mnemonic ? gtk_button_new_with_mnemonic(button_caption)
                                 : gtk_button_new_with_label(button_caption);
    gtk_widget_set_name(button, button_name);
    gtk_dialog_add_action_widget(GTK_DIALOG(dialog), button, GTK_RESPONSE_OK);
    // Makes the button the default, so Enter gives the OK response.
    if (default_button) {
        gtk_widget_set_can_default(button, TRUE);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(destroy_on_response), nullptr);
    detail::show_modeless(GTK_WINDOW(dialog), ShownWindow{kind});
    // The button takes the default only after the dialog has been shown.
    if (default_button) gtk_widget_grab_default(button);
}

}  // namespace

// Plain caption, and the OK button is the default.
void show_about_box(const std::string& release_date) {
    show_about("about_box", "lbl_ver", "OKButton", "确定", false, true, release_date);
}

// Mnemonic caption, and the button is not made the default.
void show_about_advc(const std::string& release_date) {
    show_about("about_advc", "RL_VERS", "RzBitBtn1", "确定(_Y)", true, false, release_date);
}

// Returns the entry's text when the answer is OK. Cancel, or closing the window, gives nullopt.
std::optional<std::string> input_query(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) {
    detail::ensure_display();
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 360, -1);

    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 12);
    GtkWidget* label = gtk_label_new(prompt.c_str());
    gtk_widget_set_name(label, "prompt");
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_box_pack_start(GTK_BOX(area), label, FALSE, FALSE, 4);
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_name(entry, "entry");
    gtk_entry_set_text(GTK_ENTRY(entry), initial.c_str());
    // Together with the OK default response, Enter in the entry accepts the prompt.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_start(GTK_BOX(area), entry, FALSE, FALSE, 4);

    GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "确定", GTK_RESPONSE_OK);
    gtk_widget_set_name(ok, "OKButton");
    GtkWidget* cancel = gtk_dialog_add_button(GTK_DIALOG(dialog), "取消", GTK_RESPONSE_CANCEL);
    gtk_widget_set_name(cancel, "CancelButton");
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    // The result lives on this stack frame. The handler copies the entry's text into it before
    // destroying the dialog, because the entry goes away with the dialog.
    struct Result { std::optional<std::string> text; GtkWidget* entry; } result{std::nullopt, entry};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                         auto* r = static_cast<Result*>(data);
                         if (response == GTK_RESPONSE_OK)
                             r->text = gtk_entry_get_text(GTK_ENTRY(r->entry));
                         gtk_widget_destroy(GTK_WIDGET(d));
                     }),
                     &result);
    detail::run_modal(GTK_WINDOW(dialog), ShownWindow{"prompt"});
    return result.text;
}

}  // namespace tarvex::gui
