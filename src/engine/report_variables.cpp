// Process-wide report variables: the data module sets them before a run, text
// objects and Calc read them by name.
#include <mutex>

#include "engine/report.h"

namespace tarvex::engine {
namespace {

std::mutex& variables_mutex() {
    static std::mutex m;
    return m;
}

// Names come from host programs that pad and mix case freely.
std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    auto b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return false;
    }
    return true;
}

}  // namespace

ReportVariables& ReportVariables::instance() {
    static ReportVariables vars;
    return vars;
}

void ReportVariables::set(const std::string& name, VariableValue value) {
    std::string key = trimmed(name);
    if (key.empty()) return;
    std::lock_guard lock(variables_mutex());
    for (auto& e : entries_) {
        if (same_name(e.name, key)) {
            e.value = std::move(value);
            return;
        }
    }
    entries_.push_back({std::move(key), std::move(value)});
}

std::optional<VariableValue> ReportVariables::get(const std::string& name) const {
    std::string key = trimmed(name);
    if (key.empty()) return std::nullopt;
    std::lock_guard lock(variables_mutex());
    for (const auto& e : entries_)
        if (same_name(e.name, key)) return e.value;
    return std::nullopt;
}

void ReportVariables::clear() {
    std::lock_guard lock(variables_mutex());
    entries_.clear();
}

std::vector<std::string> ReportVariables::names() const {
    std::lock_guard lock(variables_mutex());
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.name);
    return out;
}

void SetReportVariable(const std::string& name, VariableValue value) {
    ReportVariables::instance().set(name, std::move(value));
}

}  // namespace tarvex::engine
