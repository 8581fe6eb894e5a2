#pragma once
// Dialogs of a template: controls the user fills in before the report is
// prepared (the dates of a statistics report, a comment, a choice of
// department). Each control with a value becomes a report variable of its
// name, so text objects, conditions and the jobs' statements read it. The
// window layer shows a dialog through WindowHooks::dialog; where no window
// may be shown (exports, no display, another thread) the controls' default
// values apply.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex::engine {

enum class ControlKind { Label, Edit, Memo, Check, Radio, Combo, List, Date, Ok, Cancel };

//! The words the document writes for the control kinds, in the order of the
//! designer's choice.
inline constexpr std::pair<ControlKind, std::string_view> kControlKindWords[] = {
    {ControlKind::Label, "label"}, {ControlKind::Edit, "edit"},   {ControlKind::Memo, "memo"},
    {ControlKind::Check, "check"}, {ControlKind::Radio, "radio"}, {ControlKind::Combo, "combo"},
    {ControlKind::List, "list"},   {ControlKind::Date, "date"},   {ControlKind::Ok, "ok"},
    {ControlKind::Cancel, "cancel"},
};

inline std::string_view control_kind_word(ControlKind kind) {
    for (const auto& [k, word] : kControlKindWords)
        if (k == kind) return word;
    return "edit";
}

inline std::optional<ControlKind> control_kind_of(std::string_view word) {
    for (const auto& [k, w] : kControlKindWords)
        if (w == word) return k;
    return std::nullopt;
}

//! Labels and buttons hold no value and set no variable.
inline bool control_has_value(ControlKind kind) {
    return kind != ControlKind::Label && kind != ControlKind::Ok && kind != ControlKind::Cancel;
}

//! Radio groups, combo boxes and list boxes choose one of their items.
inline bool control_has_items(ControlKind kind) {
    return kind == ControlKind::Radio || kind == ControlKind::Combo || kind == ControlKind::List;
}

struct DialogControl {
    std::string name;  //!< the report variable it sets
    ControlKind kind = ControlKind::Edit;
    std::string caption;
    //! The default value: the text of an edit or memo, "1"/"0" of a check
    //! box, the chosen item of a radio group, combo or list box, the date
    //! (yyyy-MM-dd, empty: the day the report runs) of a date edit.
    std::string value;
    std::vector<std::string> items;  //!< fixed items
    //! Items from a report dataset instead: the field's texts over its rows.
    std::string dataset;
    std::string field;
    bool operator==(const DialogControl&) const = default;
};

struct Dialog {
    std::string name;
    std::string caption;
    std::vector<DialogControl> controls;
    bool operator==(const Dialog&) const = default;
};

//! Control name -> value text, in the dialog's order.
using DialogValues = std::vector<std::pair<std::string, std::string>>;

//! What the window layer answers for a dialog.
struct DialogAnswer {
    bool shown = false;      //!< false: no window could be shown (why_not says why)
    bool cancelled = false;  //!< shown and cancelled (Cancel or the window closed)
    DialogValues values;     //!< shown and confirmed: every control with a value
    std::string why_not;
};

//! What is wrong with a control as a template holds it, or nothing: the key
//! at fault ("name", "value", "" for the control) and what.
struct ControlFault {
    std::string key;
    std::string what;
};
std::optional<ControlFault> control_fault(const DialogControl& control);

//! True for a date written yyyy-MM-dd that exists.
bool is_date_text(const std::string& text);

//! True when a check box's value text counts as checked ("1", "true").
bool control_checked(const std::string& value);

//! The values the controls hold before the user changes anything (items
//! already resolved from their datasets): what applies when no window is
//! shown. `today` is yyyy-MM-dd, for date edits without a default.
DialogValues dialog_defaults(const Dialog& dialog, const std::string& today);

}  // namespace tarvex::engine
