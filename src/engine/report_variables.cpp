// Process-wide report variables: the data module sets them before a run, text
// objects and Calc read them by name.
#include <filesystem>
#include <mutex>

#include "engine/report.h"
#include "platform/ascii.h"

namespace tarvex::engine {
namespace {

// The report variables and the job picture files share this one mutex, so a call on either waits
// for any call on the other; std::mutex is not recursive, so no method may lock it twice.
std::mutex& variables_mutex() {
    static std::mutex m;
    return m;
}

// Names come from host programs that pad and mix case freely.
std::string trimmed(const std::string& s) {
    // For example, "  Name \t" gives "Name"; an all-blank name gives an empty string, which set()
    // and get() treat as no name.
    const char* blanks = " \t\r\n";
    auto b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// The index key: trimmed, ASCII letters folded to lower case.
std::string folded_key(const std::string& name) { return platform::ascii_lowercase(trimmed(name)); }

// A folder's path without "." and ".." parts and without a trailing '/'.
std::string lexical_folder(const std::string& native) {
    // An empty folder stays empty, meaning no job folder. lexically_normal turns "a/./b/../c/"
    // into "a/c/", and the loop then drops trailing slashes but keeps a lone "/".
    if (native.empty()) return {};
    std::string out = std::filesystem::path(native).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace

ReportVariables& ReportVariables::instance() {
    static ReportVariables vars;
    return vars;
}

void ReportVariables::set(const std::string& name, VariableValue value) {
    std::string key = folded_key(name);
    // A blank name is dropped before the lock is taken.
    if (key.empty()) return;
    std::lock_guard lock(variables_mutex());
    // A known name keeps its first spelling and position and only its value changes, which keeps
    // names() in first-set order.
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].value = std::move(value);
        return;
    }
    // The stored name is trimmed but keeps its letter case, for names().
    entries_.push_back({trimmed(name), std::move(value)});
    // If emplace throws, the entry just pushed is removed, so every index position still points at
    // the matching entry.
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
    // The value is returned by copy, so the caller holds nothing inside entries_ once the lock is
    // released.
    return entries_[it->second].value;
}

void ReportVariables::clear() {
    std::lock_guard lock(variables_mutex());
    // Both are cleared together, because positions left in the index would point past the end of
    // entries_.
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

bool JobPictureFiles::in_folder(const std::string& parent) const {
    if (folder_.empty()) return false;
    if (parent == folder_) return true;
    // The same folder may be named through a link or in another spelling.
    std::error_code ec;
    // The spelling is compared first. equivalent() asks the filesystem and fails with ec set when
    // either path does not exist, so a removed folder matches only by spelling.
    return std::filesystem::equivalent(parent, folder_, ec) && !ec;
}

void JobPictureFiles::add(const std::string& native_path, std::vector<std::uint8_t> bytes) {
    const std::filesystem::path path = std::filesystem::path(native_path).lexically_normal();
    std::lock_guard lock(variables_mutex());
    auto image = std::make_shared<const ImageData>(ImageData{std::move(bytes), "file:" + native_path});
    // Only a file whose normalized parent is the job folder is kept under its file name as well;
    // adding the same path or name again replaces the bytes.
    if (!folder_.empty() && lexical_folder(path.parent_path().string()) == folder_)
        in_folder_[path.filename().string()] = image;
    files_[native_path] = std::move(image);
}

std::shared_ptr<const ImageData> JobPictureFiles::find(const std::string& native_path) const {
    const std::filesystem::path path = std::filesystem::path(native_path).lexically_normal();
    std::lock_guard lock(variables_mutex());
    // The exact spelling is tried first. For example, "/tmp/p/../p/a.png" misses there, normalizes
    // to parent "/tmp/p", and finds "a.png" if the job added "/tmp/p/a.png" after
    // set_folder("/tmp/p").
    if (auto it = files_.find(native_path); it != files_.end()) return it->second;
    if (in_folder_.empty() || !in_folder(lexical_folder(path.parent_path().string()))) return nullptr;
    auto it = in_folder_.find(path.filename().string());
    return it == in_folder_.end() ? nullptr : it->second;
}

void JobPictureFiles::set_folder(const std::string& native_folder) {
    std::lock_guard lock(variables_mutex());
    // This forgets the earlier folder's names but keeps files_, so exact-path lookups still work.
    folder_ = lexical_folder(native_folder);
    in_folder_.clear();
}

bool JobPictureFiles::withheld(const std::string& native_path) const {
    // find() takes and releases the lock itself before this method locks, so the non-recursive
    // mutex is never held twice; a file the job wrote is never withheld.
    if (find(native_path)) return false;
    const std::filesystem::path path = std::filesystem::path(native_path).lexically_normal();
    std::lock_guard lock(variables_mutex());
    return in_folder(lexical_folder(path.parent_path().string()));
}

void JobPictureFiles::clear() {
    std::lock_guard lock(variables_mutex());
    files_.clear();
    in_folder_.clear();
    folder_.clear();
}

}  // namespace tarvex::engine
