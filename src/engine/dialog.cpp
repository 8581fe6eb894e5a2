/*
 * Validates dialog controls as a template stores them and works out the values a dialog's controls
 * hold when no window is shown. control_fault relies on is_date_text for date defaults.
 * dialog_defaults walks the controls in order and skips those without a value. It turns check
 * boxes into "1"/"0" through control_checked and fills empty radio and date values from the first
 * item and from `today`.
 */
#include "engine/dialog.h"

#include <cstdio>
#include <string_view>

#include "platform/ascii.h"

namespace tarvex::engine {

// The length and dash positions fix the shape, and sscanf must convert exactly three numbers;
// "2023-02-29" fails because 2023 is not a leap year, while "2024-02-29" passes.
bool is_date_text(const std::string& s) {
    int y = 0, m = 0, d = 0;
    char rest = 0;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &rest) != 3)
        return false;
    // February holds 29 so the table serves leap years; the return caps a non-leap February at 28.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= (m == 2 && !leap ? 28 : kDays[m - 1]);
}

// The first fault found is returned, so a control with neither name nor field reports only the
// name.
std::optional<ControlFault> control_fault(const DialogControl& c) {
    // The name is the report variable the value goes to.
    if (control_has_value(c.kind) && c.name.find_first_not_of(" \t") == std::string::npos)
        return ControlFault{"", "a control with a value needs a name"};
    // Both keys or neither: a dataset with an empty field is a fault.
    if (c.dataset.empty() != c.field.empty())
        return ControlFault{"", "items from a dataset need \"dataset\" and \"field\""};
    // An empty date is allowed; dialog_defaults puts today in its place.
    if (c.kind == ControlKind::Date && !c.value.empty() && !is_date_text(c.value))
        return ControlFault{"value", "a date as yyyy-MM-dd is expected"};
    return std::nullopt;
}

// Only spaces are trimmed, and "true" matches in any letter case: " TRUE " is checked, "yes" and
// an all-blank text are not.
bool control_checked(const std::string& value) {
    const auto first = value.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    // The length runs from the first to the last non-space inclusive: for "  1 " first=2, last=2,
    // so the view is "1".
    const std::string_view v = std::string_view(value).substr(first, value.find_last_not_of(' ') + 1 - first);
    return v == "1" || platform::ascii_iequals(v, "true");
}

DialogValues dialog_defaults(const Dialog& dialog, const std::string& today) {
    DialogValues values;
    for (const auto& c : dialog.controls) {
        if (!control_has_value(c.kind)) continue;
        static const std::string kOn = "1", kOff = "0";
        // A check box's stored text always becomes "1" or "0"; other kinds keep their text as
        // stored.
        std::string value = c.kind != ControlKind::Check ? c.value : control_checked(c.value) ? kOn : kOff;
        // A radio group always has one button chosen.
        if (c.kind == ControlKind::Radio && value.empty() && !c.items.empty()) value = c.items.front();
        if (c.kind == ControlKind::Date && value.empty()) value = today;
        // Pairs follow the order of dialog.controls; two controls of one name give two pairs.
        values.emplace_back(c.name, std::move(value));
    }
    return values;
}

}  // namespace tarvex::engine
