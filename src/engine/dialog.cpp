#include "engine/dialog.h"

#include <string_view>

namespace tarvex::engine {

bool control_checked(const std::string& value) {
    const auto first = value.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const std::string_view v = std::string_view(value).substr(first, value.find_last_not_of(' ') + 1 - first);
    if (v == "1") return true;
    constexpr std::string_view kTrue = "true";
    if (v.size() != kTrue.size()) return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        if ((v[i] | 0x20) != kTrue[i]) return false;
    return true;
}

DialogValues dialog_defaults(const Dialog& dialog, const std::string& today) {
    DialogValues values;
    for (const auto& c : dialog.controls) {
        if (!control_has_value(c.kind)) continue;
        static const std::string kOn = "1", kOff = "0";
        std::string value = c.kind != ControlKind::Check ? c.value : control_checked(c.value) ? kOn : kOff;
        // A radio group always has one button chosen.
        if (c.kind == ControlKind::Radio && value.empty() && !c.items.empty()) value = c.items.front();
        if (c.kind == ControlKind::Date && value.empty()) value = today;
        values.emplace_back(c.name, std::move(value));
    }
    return values;
}

}  // namespace tarvex::engine
