#include "platform/paths.h"

#include <cctype>

#include "platform/settings.h"

namespace tarvex::platform {

std::string drive_root() {
    return with_trailing_separator(setting("TARVEX_ROOT", "/"));
}

bool ends_with_separator(std::string_view path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string with_trailing_separator(std::string_view dir) {
    std::string out(dir);
    if (!out.empty() && !ends_with_separator(out)) out.push_back('/');
    return out;
}

std::string native_path(std::string_view path) {
    std::string rest;
    bool rooted = false;
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        rooted = true;
        path.remove_prefix(2);
    } else if (!path.empty() && path[0] == '\\') {
        rooted = true;
    }
    if (rooted) {
        while (!path.empty() && (path[0] == '\\' || path[0] == '/')) path.remove_prefix(1);
    }
    rest.reserve(path.size());
    for (char c : path) rest.push_back(c == '\\' ? '/' : c);
    if (!rooted) return rest;
    return drive_root() + rest;
}

std::string join_path(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out = with_trailing_separator(dir);
    if (out.back() == '\\') out.back() = '/';
    while (!name.empty() && (name[0] == '/' || name[0] == '\\')) name.remove_prefix(1);
    out.append(name);
    return out;
}

}  // namespace tarvex::platform
