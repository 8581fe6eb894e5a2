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

// The index key: trimmed, ASCII letters folded to lower case.
std::string folded_key(const std::string& name) {
    std::string key = trimmed(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

}  // namespace

ReportVariables& ReportVariables::instance() {
    static ReportVariables vars;
    return vars;
}

void ReportVariables::set(const std::string& name, VariableValue value) {
    std::string key = folded_key(name);
    if (key.empty()) return;
    std::lock_guard lock(variables_mutex());
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].value = std::move(value);
        return;
    }
    entries_.push_back({trimmed(name), std::move(value)});
    try {
        index_.emplace(std::move(key), entries_.size() - 1);
    } catch (...) {
        entries_.pop_back();  // list and index stay in step
        throw;
    }
}

std::optional<VariableValue> ReportVariables::get(const std::string& name) const {
    const std::string key = folded_key(name);
    if (key.empty()) return std::nullopt;
    std::lock_guard lock(variables_mutex());
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return entries_[it->second].value;
}

void ReportVariables::clear() {
    std::lock_guard lock(variables_mutex());
    entries_.clear();
    index_.clear();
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

JobPictureFiles& JobPictureFiles::instance() {
    static JobPictureFiles files;
    return files;
}

void JobPictureFiles::add(const std::string& native_path, std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(variables_mutex());
    files_[native_path] = std::make_shared<const ImageData>(ImageData{std::move(bytes), "file:" + native_path});
}

std::shared_ptr<const ImageData> JobPictureFiles::find(const std::string& native_path) const {
    std::lock_guard lock(variables_mutex());
    auto it = files_.find(native_path);
    return it == files_.end() ? nullptr : it->second;
}

void JobPictureFiles::clear() {
    std::lock_guard lock(variables_mutex());
    files_.clear();
}

}  // namespace tarvex::engine
