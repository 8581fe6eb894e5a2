#pragma once
// The designer's editor of the template's dialog: the list of its controls,
// adding and removing them, and each control's name, kind, caption, default
// value, fixed items and items from a dataset's field.
typedef struct _GtkWindow GtkWindow;

namespace tarvex::gui {

class TemplateEditor;

//! Modal over `parent`; every change goes through `editor` (one undo step each).
void edit_template_dialog(GtkWindow* parent, TemplateEditor& editor);

}  // namespace tarvex::gui
