// One editor per property type. Each editor shows the value it was built
// with and sets the property when the user changes it; none rebuilds the
// panel while the user types.
#include "gui/property_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/error.h"

namespace tarvex::gui {

using engine::PropertyInfo;
using engine::PropertyType;
using engine::PropertyValue;

namespace {

// Turns dotted property names into widget names, e.g. "font.size" becomes "font_size".
std::string widget_name(const std::string& property) {
    std::string out = property;
    std::replace(out.begin(), out.end(), '.', '_');
    return out;
}

// One handler serves every signal connected by connect_edit; it runs the closure stored on the
// emitting object under "apply" and ignores the signal's user data.
void on_edit(GtkWidget* widget, gpointer) {
    auto* apply = static_cast<std::function<void(GtkWidget*)>*>(g_object_get_data(G_OBJECT(widget), "apply"));
    if (apply != nullptr) (*apply)(widget);
}

template <class T>
T value_or(const PropertyValue& v, T fallback) {
    // A value holding another alternative yields the fallback, so the editor shows a default
    // instead of failing.
    if (auto p = std::get_if<T>(&v)) return *p;
    return fallback;
}

GtkWidget* text_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value) {
    GtkWidget* e = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(e), value_or<std::string>(value, "").c_str());
    // Sets the property on every keystroke; the panel is not rebuilt, so typing is not
    // interrupted.
    connect_edit(e, "changed", [&panel, name = info.name](GtkWidget* w) {
        panel.set(name, std::string(gtk_entry_get_text(GTK_ENTRY(w))));
    });
    return e;
}

// Several lines, for a text with [expressions].
GtkWidget* template_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value,
                           const std::string& widget) {
    GtkWidget* view = gtk_text_view_new();
    gtk_widget_set_name(view, widget.c_str());
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_CHAR);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    gtk_text_buffer_set_text(buffer, value_or<std::string>(value, "").c_str(), -1);
    // The buffer is not a widget; it is cast only to fit connect_edit's signature, because on_edit
    // uses it as a GObject and the closure casts it back to a buffer.
    connect_edit(reinterpret_cast<GtkWidget*>(buffer), "changed", [&panel, name = info.name](GtkWidget* w) {
        GtkTextIter a, b;
        gtk_text_buffer_get_bounds(GTK_TEXT_BUFFER(w), &a, &b);
        // The returned copy is owned by the caller, so it is copied into a std::string and freed
        // before setting.
        gchar* t = gtk_text_buffer_get_text(GTK_TEXT_BUFFER(w), &a, &b, FALSE);
        const std::string v = t;
        g_free(t);
        panel.set(name, v);
    });
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_widget_set_size_request(view, -1, 60);
    gtk_container_add(GTK_CONTAINER(frame), view);
    return frame;
}

GtkWidget* number_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value) {
    GtkWidget* s = gtk_spin_button_new_with_range(info.min, info.max, info.step);
    // Fractional steps get one decimal digit: a step of 0.5 shows 1.5, while a step of 1 shows
    // whole numbers.
    gtk_spin_button_set_digits(GTK_SPIN_BUTTON(s), info.step < 1 ? 1 : 0);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(s), value_or<double>(value, 0));
    connect_edit(s, "value-changed", [&panel, name = info.name](GtkWidget* w) {
        panel.set(name, gtk_spin_button_get_value(GTK_SPIN_BUTTON(w)));
    });
    return s;
}

GtkWidget* colour_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value,
                         const std::string& widget) {
    const engine::Color c = value_or<engine::Color>(value, engine::kBlack);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    // The colour button cannot show transparency, so kNoColor is shown as white.
    const GdkRGBA rgba = to_rgba(c == engine::kNoColor ? engine::kWhite : c);
    GtkWidget* button = gtk_color_button_new_with_rgba(&rgba);
    gtk_widget_set_name(button, widget.c_str());
    gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
    GtkWidget* none = nullptr;
    if (info.allow_none) {
        none = gtk_check_button_new_with_label("透明");
        gtk_widget_set_name(none, (widget + "_none").c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), c == engine::kNoColor);
        gtk_box_pack_start(GTK_BOX(box), none, FALSE, FALSE, 0);
    }
    // Either widget applies the two as one value.
    auto apply = [&panel, name = info.name, button, none](GtkWidget*) {
        GdkRGBA chosen;
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &chosen);
        const bool transparent = none != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(none));
        panel.set(name, transparent ? engine::kNoColor : from_rgba(chosen));
    };
    if (none != nullptr) connect_edit(none, "toggled", apply);
    connect_edit(button, "color-set", [apply, none](GtkWidget* w) {
        // Picking a colour means using it.
        if (none != nullptr) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), FALSE);
        apply(w);
    });
    return box;
}

GtkWidget* bool_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value) {
    GtkWidget* c = gtk_check_button_new_with_label(info.label.c_str());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c), value_or<bool>(value, false));
    connect_edit(c, "toggled", [&panel, name = info.name](GtkWidget* w) {
        panel.set(name, static_cast<bool>(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w))));
    });
    return c;
}

GtkWidget* choice_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value) {
    GtkWidget* c = gtk_combo_box_text_new();
    // active stays -1 when the current word is not among the choices, so no item is selected.
    const std::string current = value_or<std::string>(value, "");
    int active = -1;
    for (std::size_t i = 0; i < info.choices.size(); ++i) {
        // Each choice's word is its id and its label is the shown text; the handler reads the id,
        // so the property receives the word.
        gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(c), info.choices[i].word.c_str(), info.choices[i].label.c_str());
        if (info.choices[i].word == current) active = static_cast<int>(i);
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(c), active);
    connect_edit(c, "changed", [&panel, name = info.name](GtkWidget* w) {
        if (const gchar* word = gtk_combo_box_get_active_id(GTK_COMBO_BOX(w))) panel.set(name, std::string(word));
    });
    return c;
}

// A name that may be typed or picked: font families, report datasets.
GtkWidget* open_choice_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value,
                              std::vector<std::string> options, bool allow_empty) {
    const std::string current = value_or<std::string>(value, "");
    // A current value missing from the options is appended so that it is still shown and can be
    // picked again.
    if (std::find(options.begin(), options.end(), current) == options.end()) options.push_back(current);
    GtkWidget* c = gtk_combo_box_text_new_with_entry();
    // The current value is present after the push_back above, so the loop always finds it.
    int active = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(c), options[i].c_str());
        if (options[i] == current) active = static_cast<int>(i);
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(c), active);
    connect_edit(c, "changed", [&panel, name = info.name, allow_empty](GtkWidget* w) {
        gchar* t = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(w));
        const std::string v = t ? t : "";
        g_free(t);
        // An entry combo fires "changed" as the user types; empty text is ignored unless allowed,
        // so clearing a font family does not set an empty family, while a dataset may be set to
        // none.
        if (!v.empty() || allow_empty) panel.set(name, v);
    });
    return c;
}

GtkWidget* font_family_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value) {
    std::vector<std::string> fonts;
    for (const auto& c : info.choices) fonts.push_back(c.word);
    return open_choice_editor(panel, info, value, std::move(fonts), false);
}

GtkWidget* dataset_editor(PropertyPanel& panel, const PropertyInfo& info, const PropertyValue& value) {
    // The leading empty string lets the user pick no dataset.
    std::vector<std::string> datasets{""};
    for (const auto& [name, ds] : panel.report().visible_datasets()) datasets.push_back(name);
    return open_choice_editor(panel, info, value, std::move(datasets), true);
}

// Loads the bytes of a picture file the user picks.
GtkWidget* picture_editor(PropertyPanel& panel, const PropertyInfo& info) {
    GtkWidget* load = gtk_button_new_with_label("载入图片...");
    connect_edit(load, "clicked", [&panel, name = info.name](GtkWidget*) {
        // Runs inside detail::guarded with the panel's parent, so the Error thrown below on an
        // unreadable file goes to guarded instead of leaving the click handler.
        detail::guarded(panel.parent(), [&] {
            auto chosen = detail::choose_file(panel.parent(), "载入图片", false,
                                              {{"图片 (*.png *.jpg *.bmp)", "*.[pPjJbB][nNpPmM][gGpP]"},
                                               {"所有文件", "*"}});
            // A cancelled dialog changes nothing.
            if (!chosen) return;
            gchar* bytes = nullptr;
            gsize size = 0;
            if (!g_file_get_contents(chosen->c_str(), &bytes, &size, nullptr))
                throw Error("无法读取图片文件: " + *chosen);
            // The bytes are copied into the Blob before the GLib buffer is freed.
            data::Blob blob(reinterpret_cast<const std::uint8_t*>(bytes),
                            reinterpret_cast<const std::uint8_t*>(bytes) + size);
            g_free(bytes);
            panel.set(name, blob);
            // Unlike the typed editors, this one rebuilds the panel after setting the value.
            panel.rebuild();
        });
    });
    return load;
}

// Adds the editor of one property to the panel.
void add_editor(PropertyPanel& panel, const EditorProperty& p) {
    const PropertyInfo& info = p.info;
    const std::string widget = widget_name(info.name);
    GtkWidget* editor = nullptr;
    switch (info.type) {
        case PropertyType::Text:
        // Expressions are edited in the same single-line entry as plain text.
        case PropertyType::Expression: editor = text_editor(panel, info, p.value); break;
        case PropertyType::Template: editor = template_editor(panel, info, p.value, widget); break;
        case PropertyType::Number: editor = number_editor(panel, info, p.value); break;
        case PropertyType::Colour: editor = colour_editor(panel, info, p.value, widget); break;
        case PropertyType::Choice: editor = choice_editor(panel, info, p.value); break;
        case PropertyType::FontFamily: editor = font_family_editor(panel, info, p.value); break;
        case PropertyType::Dataset: editor = dataset_editor(panel, info, p.value); break;
        case PropertyType::Picture: editor = picture_editor(panel, info); break;
        // A check button carries its own label, so it is placed with an empty caption and returns
        // early.
        case PropertyType::Bool: {
            GtkWidget* check = bool_editor(panel, info, p.value);
            gtk_widget_set_name(check, widget.c_str());
            panel.place("", check);
            return;
        }
        // Conditions place their own heading and rows, so no single editor is placed for them.
        case PropertyType::Conditions:
            add_condition_editors(panel, info, value_or<std::vector<engine::TextCondition>>(p.value, {}));
            return;
    }
    // Widgets that hold their value in a child name themselves.
    if (info.type != PropertyType::Template && info.type != PropertyType::Colour)
        gtk_widget_set_name(editor, widget.c_str());
    panel.place(info.label, editor);
}

}  // namespace

void connect_edit(GtkWidget* widget, const char* signal, std::function<void(GtkWidget*)> apply) {
    // The closure is heap-allocated and owned by the object's data: the destroy notify deletes it
    // when the object is finalized or when "apply" is set again.
    g_object_set_data_full(G_OBJECT(widget), "apply", new std::function<void(GtkWidget*)>(std::move(apply)),
                           [](gpointer p) { delete static_cast<std::function<void(GtkWidget*)>*>(p); });
    g_signal_connect(widget, signal, G_CALLBACK(on_edit), nullptr);
}

GdkRGBA to_rgba(engine::Color c) {
    // Red is the low byte, then green, then blue: 0x0000FF gives red 1.0. Alpha is always opaque.
    return {(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, 1.0};
}

engine::Color from_rgba(const GdkRGBA& c) {
    // Channels are clamped to 0..1 and rounded: 0.5 gives lround(127.5) = 128.
    auto channel = [](double v) { return static_cast<engine::Color>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return channel(c.red) | channel(c.green) << 8 | channel(c.blue) << 16;
}

PropertyPanel::PropertyPanel(TemplateEditor& editor, engine::Report& report, std::function<void()> edited)
    : editor_(editor), report_(report), edited_(std::move(edited)) {
    grid_ = gtk_grid_new();
    gtk_widget_set_name(grid_, "properties");
    gtk_grid_set_row_spacing(GTK_GRID(grid_), 3);
    gtk_grid_set_column_spacing(GTK_GRID(grid_), 6);
    gtk_container_set_border_width(GTK_CONTAINER(grid_), 6);
}

void PropertyPanel::rebuild() {
    GList* children = gtk_container_get_children(GTK_CONTAINER(grid_));
    // Destroys every child widget, together with its stored closures, before the editors are built
    // anew.
    for (GList* c = children; c != nullptr; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    // Placement restarts at the top row.
    row_ = 0;
    // The editor is told that typing has ended before the panel is refilled from its current
    // properties.
    editor_.end_typing();
    heading(editor_.properties_heading());
    bool cells = false;
    for (const auto& p : editor_.properties()) {
        // The first property whose name starts with "cell." puts the grid heading and commands
        // once, ahead of all cell editors.
        if (!cells && p.info.name.rfind("cell.", 0) == 0) {
            cells = true;
            add_grid_commands();
        }
        add_editor(*this, p);
    }
    gtk_widget_show_all(grid_);
}

void PropertyPanel::set(const std::string& name, const engine::PropertyValue& value, const std::string& part) {
    detail::guarded(parent_, [&] {
        // edited_ runs only after set_property returns; if set_property throws, the lambda stops
        // before it.
        editor_.set_property(name, value, part);
        edited_();
    });
}

// The selected cells of a grid, and its commands as buttons
// ("grid_merge", "grid_insert_row_below", ...), two a row.
void PropertyPanel::add_grid_commands() {
    const auto cells = editor_.cell_selection();
    // Rows and columns are shown counting from 1; a range is added only for more than one cell,
    // e.g. row0 0, col0 0, row1 1, col1 2 shows 第1行第1列 至 第2行第3列.
    heading("单元格: 第" + std::to_string(cells->row0 + 1) + "行第" + std::to_string(cells->col0 + 1) + "列" +
            (cells->row1 > cells->row0 || cells->col1 > cells->col0
                 ? " 至 第" + std::to_string(cells->row1 + 1) + "行第" + std::to_string(cells->col1 + 1) + "列"
                 : std::string()) +
            " (Shift+单击扩展选择)");
    GtkWidget* box = nullptr;
    int in_row = 0;
    for (const auto& [command, label] : TemplateEditor::grid_commands()) {
        // A new homogeneous box is started at buttons 0, 2, 4, ..., so each row holds two equal
        // buttons and an odd last one fills its row alone.
        if (in_row++ % 2 == 0) {
            box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
            gtk_box_set_homogeneous(GTK_BOX(box), TRUE);
            place_wide(box);
        }
        GtkWidget* b = gtk_button_new_with_label(label.c_str());
        gtk_widget_set_name(b, ("grid_" + command).c_str());
        connect_edit(b, "clicked", [this, name = command](GtkWidget*) {
            this->command([&name](TemplateEditor& e) { e.grid_command(name); });
        });
        gtk_box_pack_start(GTK_BOX(box), b, TRUE, TRUE, 0);
    }
}

void PropertyPanel::command(const std::function<void(TemplateEditor&)>& fn) {
    detail::guarded(parent_, [&] {
        fn(editor_);
        edited_();
    });
    // The rebuild follows once guarded returns, so the rows reflect the command's effect.
    rebuild();
}

void PropertyPanel::place(const std::string& caption, GtkWidget* editor) {
    // The caption goes in column 0, left-aligned, and the editor in column 1, where it expands to
    // the panel's width.
    GtkWidget* l = gtk_label_new(caption.c_str());
    gtk_label_set_xalign(GTK_LABEL(l), 0);
    gtk_grid_attach(GTK_GRID(grid_), l, 0, row_, 1, 1);
    gtk_widget_set_hexpand(editor, TRUE);
    gtk_grid_attach(GTK_GRID(grid_), editor, 1, row_, 1, 1);
    ++row_;
}

// Spans both columns and advances to the next row.
void PropertyPanel::place_wide(GtkWidget* widget) { gtk_grid_attach(GTK_GRID(grid_), widget, 0, row_++, 2, 1); }

void PropertyPanel::heading(const std::string& text) {
    GtkWidget* l = gtk_label_new(nullptr);
    // The text is escaped, so characters such as < or & in a heading are shown literally instead
    // of being read as markup.
    gchar* markup = g_markup_printf_escaped("<b>%s</b>", text.c_str());
    gtk_label_set_markup(GTK_LABEL(l), markup);
    g_free(markup);
    gtk_label_set_xalign(GTK_LABEL(l), 0);
    place_wide(l);
}

}  // namespace tarvex::gui
