// The editors of a text object's conditional appearance: per condition its
// expression, text colour, fill and bold, and buttons to move it up or
// remove it; a button to add one. Each row sets the whole list through the
// property, so the editor keeps undo.
#include <optional>

#include "engine/objects/object_kind.h"
#include "gui/property_panel.h"

namespace tarvex::gui {
namespace {

using engine::TextCondition;

// Changes condition `index` of the selected object's list and sets the list.
void change_condition(PropertyPanel& panel, const std::string& property, std::size_t index,
                      const std::string& part, const std::function<void(TextCondition&)>& change) {
    // The selection is looked up each time an edit fires rather than captured when the row is
    // built, so the edit goes to whatever object is selected at that moment; with no selection, or
    // when the object lacks this property, the edit does nothing.
    engine::TemplateObject* o = panel.editor().selected_object();
    if (o == nullptr) return;
    const engine::ObjectProperty* p = engine::find_object_property(*o, property);
    if (p == nullptr) return;
    // Copies the whole list, because the property is set as one value; std::get throws
    // std::bad_variant_access if the property holds another alternative.
    auto list = std::get<std::vector<TextCondition>>(p->get(*o));
    // A row built for a longer list that has since shrunk leaves the list untouched instead of
    // indexing past its end.
    if (index >= list.size()) return;
    change(list[index]);
    // Hands the panel the whole changed list along with the row widget's name as the part.
    panel.set(property, list, part);
}

GtkWidget* expression_entry(PropertyPanel& panel, const std::string& property, std::size_t i,
                            const TextCondition& c, const std::string& n) {
    // n counts from 1 (i + 1), so the first condition's entry is named condition_expr_1, while i
    // stays the 0-based index into the list.
    const std::string name = "condition_expr_" + n;
    GtkWidget* e = gtk_entry_new();
    gtk_widget_set_name(e, name.c_str());
    gtk_entry_set_text(GTK_ENTRY(e), c.expression.c_str());
    // The panel is captured by reference, so it must outlive the entry; property, index and name
    // are copied into the closure.
    connect_edit(e, "changed", [&panel, property, i, name](GtkWidget* w) {
        const std::string v = gtk_entry_get_text(GTK_ENTRY(w));
        // Every keystroke sets the whole list again; nothing rebuilds the panel here, so the entry
        // keeps its focus and cursor.
        change_condition(panel, property, i, name, [&](TextCondition& t) { t.expression = v; });
    });
    return e;
}

// A colour the condition may leave as it is ("改变" off) or, for the fill,
// make transparent.
GtkWidget* optional_colour(PropertyPanel& panel, const std::string& property, std::size_t i, const std::string& name,
                           std::optional<engine::Color> value, bool allow_none,
                           std::optional<engine::Color> TextCondition::*member) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    GtkWidget* on = gtk_check_button_new_with_label("改变");
    gtk_widget_set_name(on, (name + "_set").c_str());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(on), value.has_value());
    // The colour button needs some colour to show: a set, non-transparent value is shown as it is;
    // otherwise a fill shows white and a text colour black.
    const engine::Color shown = value && *value != engine::kNoColor ? *value
                                : allow_none                        ? engine::kWhite
                                                                    : engine::kBlack;
    const GdkRGBA rgba = to_rgba(shown);
    GtkWidget* button = gtk_color_button_new_with_rgba(&rgba);
    gtk_widget_set_name(button, name.c_str());
    GtkWidget* none = nullptr;
    gtk_box_pack_start(GTK_BOX(box), on, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
    if (allow_none) {
        none = gtk_check_button_new_with_label("透明");
        gtk_widget_set_name(none, (name + "_none").c_str());
        // Comparing the optional with kNoColor is false when the optional is empty, so an unset
        // fill starts with the box clear.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), value == engine::kNoColor);
        gtk_box_pack_start(GTK_BOX(box), none, FALSE, FALSE, 0);
    }
    // Every widget of the row applies the row as a whole.
    auto apply = [&panel, property, i, name, member, on, button, none](GtkWidget*) {
        // With the check off the result stays nullopt, which leaves that part of the appearance
        // unchanged; with it on, the value is kNoColor when the transparent box is ticked, else
        // the chosen colour.
        std::optional<engine::Color> v;
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(on))) {
            GdkRGBA chosen;
            gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &chosen);
            const bool transparent = none != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(none));
            v = transparent ? engine::kNoColor : from_rgba(chosen);
        }
        change_condition(panel, property, i, name, [&](TextCondition& t) { t.*member = v; });
    };
    connect_edit(on, "toggled", apply);
    if (none != nullptr) connect_edit(none, "toggled", apply);
    // set_active emits "toggled" whenever it changes a box's state, so those handlers may apply
    // the row before the final apply; the last apply sees both boxes settled.
    connect_edit(button, "color-set", [apply, on, none](GtkWidget* w) {
        // Picking a colour means using it.
        if (none != nullptr) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), FALSE);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(on), TRUE);
        apply(w);
    });
    return box;
}

GtkWidget* bold_choice(PropertyPanel& panel, const std::string& property, std::size_t i, const TextCondition& c,
                       const std::string& n) {
    const std::string name = "condition_bold_" + n;
    GtkWidget* bold = gtk_combo_box_text_new();
    gtk_widget_set_name(bold, name.c_str());
    for (const char* option : {"不变", "粗体", "常规"}) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(bold), option);
    // Maps the optional to the combo index: nullopt to 0, true to 1, false to 2.
    gtk_combo_box_set_active(GTK_COMBO_BOX(bold), !c.bold ? 0 : *c.bold ? 1 : 2);
    connect_edit(bold, "changed", [&panel, property, i, name](GtkWidget* w) {
        const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(w));
        change_condition(panel, property, i, name, [&](TextCondition& t) {
            // The reverse of the mapping above; index 0, or -1 when nothing is active, gives
            // nullopt.
            t.bold = active == 1 ? std::optional<bool>(true) : active == 2 ? std::optional<bool>(false) : std::nullopt;
        });
    });
    return bold;
}

GtkWidget* command_button(PropertyPanel& panel, const std::string& name, const char* label,
                          std::function<void(TemplateEditor&)> command) {
    GtkWidget* b = gtk_button_new_with_label(label);
    gtk_widget_set_name(b, name.c_str());
    // panel.command runs the editor command and then rebuilds the whole panel, because adding,
    // moving or removing a condition changes the rows and their indices.
    connect_edit(b, "clicked", [&panel, command](GtkWidget*) { panel.command(command); });
    return b;
}

void add_one_condition(PropertyPanel& panel, const std::string& property, std::size_t i, const TextCondition& c) {
    const std::string n = std::to_string(i + 1);
    panel.place("条件" + n, expression_entry(panel, property, i, c, n));
    panel.place("  文字颜色",
                optional_colour(panel, property, i, "condition_color_" + n, c.color, false, &TextCondition::color));
    panel.place("  背景颜色",
                optional_colour(panel, property, i, "condition_fill_" + n, c.fill, true, &TextCondition::fill));
    panel.place("  粗体", bold_choice(panel, property, i, c, n));
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    GtkWidget* up = command_button(panel, "condition_up_" + n, "上移", [i](TemplateEditor& e) { e.raise_condition(i); });
    // The first condition cannot move up, so its button is disabled.
    gtk_widget_set_sensitive(up, i > 0);
    gtk_box_pack_start(GTK_BOX(buttons), up, FALSE, FALSE, 0);
    gtk_box_pack_start(
        GTK_BOX(buttons),
        command_button(panel, "condition_remove_" + n, "删除条件", [i](TemplateEditor& e) { e.remove_condition(i); }),
        FALSE, FALSE, 0);
    // The empty caption leaves the label column blank beside the buttons.
    panel.place("", buttons);
}

}  // namespace

void add_condition_editors(PropertyPanel& panel, const engine::PropertyInfo& info,
                           const std::vector<TextCondition>& conditions) {
    panel.heading(info.label);
    for (std::size_t i = 0; i < conditions.size(); ++i) add_one_condition(panel, info.name, i, conditions[i]);
    // The add button is placed even when the list is empty, so the first condition can be created.
    panel.place("", command_button(panel, "condition_add", "添加条件", [](TemplateEditor& e) { e.add_condition(); }));
}

}  // namespace tarvex::gui
