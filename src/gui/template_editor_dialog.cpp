// The designer's editing of the template's dialog: its controls added,
// changed and removed, each an undo step.
#include "gui/template_editor.h"

#include "platform/ascii.h"
#include "platform/error.h"

namespace tarvex::gui {
namespace {

// Control names are report variables: one name, one control, over every
// dialog of the template.
bool name_taken(const engine::Template& t, const std::string& name, const engine::DialogControl* except) {
    // Control names are compared over every dialog of the template with ASCII letter case ignored,
    // and only controls whose kind has a value count. `except` lets set_control skip the control
    // it is replacing, so a control keeping its own name does not clash with itself.
    for (const auto& d : t.dialogs)
        for (const auto& c : d.controls)
            if (&c != except && engine::control_has_value(c.kind) && platform::ascii_iequals(c.name, name)) return true;
    return false;
}

}  // namespace

const engine::Dialog* TemplateEditor::dialog() const {
    return templ_.dialogs.empty() ? nullptr : &templ_.dialogs.front();
}

std::size_t TemplateEditor::add_control(engine::ControlKind kind) {
    // The undo snapshot is taken before the dialog may be created, so one undo removes both the
    // new dialog and its first control.
    push_undo();
    if (templ_.dialogs.empty()) templ_.dialogs.push_back({"Dialog1", "对话框", {}});
    std::string base(engine::control_kind_word(kind));
    // The kind word's first letter is raised to upper case, so "edit" becomes the "Edit" in
    // "Edit1".
    base[0] = static_cast<char>(base[0] - 'a' + 'A');
    std::string name;
    // Counts up from 1 to the first free name: with Edit1 and Edit2 taken, the new control is
    // Edit3. nullptr excludes no control from the check.
    for (int n = 1; name.empty() || name_taken(templ_, name, nullptr); ++n) name = base + std::to_string(n);
    engine::DialogControl c;
    c.kind = kind;
    c.name = name;
    // Ok and Cancel get fixed captions; every other kind shows its own name.
    c.caption = kind == engine::ControlKind::Ok ? "确定" : kind == engine::ControlKind::Cancel ? "取消" : name;
    auto& controls = templ_.dialogs.front().controls;
    controls.push_back(std::move(c));
    edited();
    return controls.size() - 1;
}

bool TemplateEditor::remove_control(std::size_t index) {
    // The index is checked before push_undo, so a failed removal leaves no undo step.
    if (templ_.dialogs.empty() || index >= templ_.dialogs.front().controls.size()) return false;
    push_undo();
    auto& controls = templ_.dialogs.front().controls;
    controls.erase(controls.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the last control drops the front dialog, so dialog() returns nullptr and the next
    // add_control makes a new one.
    if (controls.empty()) templ_.dialogs.erase(templ_.dialogs.begin());
    edited();
    return true;
}

void TemplateEditor::set_control(std::size_t index, const engine::DialogControl& control) {
    if (templ_.dialogs.empty() || index >= templ_.dialogs.front().controls.size())
        throw Error("the dialog has no control " + std::to_string(index + 1));
    engine::DialogControl& target = templ_.dialogs.front().controls[index];
    // Every check runs before push_undo, so a refused control leaves both the template and the
    // undo history as they were.
    if (auto fault = engine::control_fault(control))
        throw Error(control.name + (fault->key.empty() ? "" : " " + fault->key) + ": " + fault->what);
    if (engine::control_has_value(control.kind) && name_taken(templ_, control.name, &target))
        throw Error("control name \"" + control.name + "\" is used twice");
    // An identical control adds no undo step and does not mark the template modified.
    if (target == control) return;
    push_undo();
    templ_.dialogs.front().controls[index] = control;
    edited();
}

void TemplateEditor::set_dialog_caption(const std::string& caption) {
    if (templ_.dialogs.empty() || templ_.dialogs.front().caption == caption) return;
    // The fixed typing key merges successive caption edits into one undo step until another edit
    // or end_typing().
    push_undo("dialog caption");
    templ_.dialogs.front().caption = caption;
    edited();
}

}  // namespace tarvex::gui
