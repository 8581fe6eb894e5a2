#pragma once
// The designer's property panel: one editor per property of the selection,
// built from the property descriptors of its kind (or of the band or page),
// each named after its property ("font.size" as "font_size"). Edits go
// through the template editor, so each is a step of undo.
#include <functional>
#include <string>

#include "engine/report.h"
#include "gui/template_editor.h"
#include "gui/toolkit_internal.h"

namespace tarvex::gui {

class PropertyPanel {
public:
    //! `edited` runs after each edit the panel makes (the window redraws).
    PropertyPanel(TemplateEditor& editor, engine::Report& report, std::function<void()> edited);
    PropertyPanel(const PropertyPanel&) = delete;
    PropertyPanel& operator=(const PropertyPanel&) = delete;

    GtkWidget* widget() const { return grid_; }
    //! The window whose message boxes and file choosers the panel opens over.
    void set_parent(GtkWindow* parent) { parent_ = parent; }
    //! Shows the properties of the editor's selection now.
    void rebuild();

    //! Sets a property through the editor and tells the window; a refused
    //! value is shown in a message box. `part` keeps edits of different
    //! widgets of one property apart in undo.
    void set(const std::string& name, const engine::PropertyValue& value, const std::string& part = {});
    //! Runs a command on the editor (add, move or remove a condition),
    //! then shows the panel again.
    void command(const std::function<void(TemplateEditor&)>& fn);

    TemplateEditor& editor() { return editor_; }
    engine::Report& report() { return report_; }
    GtkWindow* parent() const { return parent_; }

    //! Puts an editor in the next row, with its caption.
    void place(const std::string& caption, GtkWidget* editor);
    void place_wide(GtkWidget* widget);
    void heading(const std::string& text);

private:
    void add_grid_commands();

    TemplateEditor& editor_;
    engine::Report& report_;
    std::function<void()> edited_;
    GtkWindow* parent_ = nullptr;
    GtkWidget* grid_ = nullptr;
    int row_ = 0;
};

//! Connects a widget's signal to `apply`, kept alive as long as the widget.
void connect_edit(GtkWidget* widget, const char* signal, std::function<void(GtkWidget*)> apply);

GdkRGBA to_rgba(engine::Color c);
engine::Color from_rgba(const GdkRGBA& c);

//! The editors of a text object's conditions (property_conditions.cpp).
void add_condition_editors(PropertyPanel& panel, const engine::PropertyInfo& info,
                           const std::vector<engine::TextCondition>& conditions);

}  // namespace tarvex::gui
