#include "platform/paths.h"

#include <sys/vfs.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/error.h"
#include "platform/settings.h"

namespace tarvex::platform {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Makes `folder` (absolute) with its missing parents, each one 0700 as the
// data-folder convention asks: other users have no business in them.
void make_private_folders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

}  // namespace

std::string home_folder() {
    const std::string home = setting("HOME");
    if (!home.empty() && home.front() == '/') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

std::string drive_root() {
    const std::string configured = setting("TARVEX_ROOT");
    if (!configured.empty()) return with_trailing_separator(configured);
    // A relative XDG_DATA_HOME is to be ignored, as the convention says.
    std::string data = setting("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') {
        const std::string home = home_folder();
        if (home.empty()) throw Error("no folder for drive paths: neither TARVEX_ROOT nor a home folder is set");
        data = join_path(home, ".local/share");
    }
    std::string root = join_path(data, "tarvex");
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0) make_private_folders(root);
    return root + "/";
}

bool ends_with_separator(std::string_view path) { return !path.empty() && is_separator(path.back()); }

std::string with_trailing_separator(std::string_view dir) {
    std::string out(dir);
    if (!out.empty() && !ends_with_separator(out)) out.push_back('/');
    return out;
}

std::string native_path(std::string_view path) {
    bool rooted = false;
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        rooted = true;
        path.remove_prefix(2);
    } else if (!path.empty() && path[0] == '\\') {
        rooted = true;
    }
    if (!rooted) {
        std::string out(path);
        for (char& c : out)
            if (c == '\\') c = '/';
        return out;
    }
    // Below the drive root the parts are taken one by one, so that ".." can
    // go no higher than the root (as on the drive itself).
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !is_separator(path[i])) continue;
        const std::string_view part = path.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out = drive_root();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back('/');
        out.append(parts[i]);
    }
    if (!parts.empty() && ends_with_separator(path)) out.push_back('/');
    return out;
}

std::string file_name_part(std::string_view name) {
    // Control characters are dropped rather than replaced: what they spoil
    // in practice is a report number read with its line break
    // ("2612010001\r\n"), which names the file the number names.
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) continue;
        // U+0080..U+009F, the second set of control characters, in UTF-8.
        if (c == 0xC2 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xE0) == 0x80) {
            ++i;
            continue;
        }
        out += is_separator(name[i]) ? '_' : name[i];
    }
    if (out.empty() && !name.empty()) return "_";
    if (out.find_first_not_of('.') == std::string::npos)
        for (char& c : out) c = '_';
    return out;
}

std::string file_in_folder(std::string_view folder, std::string_view name) {
    const std::string part = file_name_part(name);
    if (folder.empty()) return part;
    return with_trailing_separator(native_path(folder)) + part;
}

std::optional<std::string> real_path(std::string_view native) {
    if (native.empty()) return std::nullopt;
    const std::string path(native);
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

std::optional<std::string> real_path_of(int fd) {
    // The kernel keeps the path each open file was reached by, resolved.
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string out(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.c_str(), out.data(), out.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= out.size() || out[0] != '/') return std::nullopt;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool is_file_system_root(int fd) {
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
    // Without the kernel's answer: a folder on another device than its
    // parent, or its own parent ("/"), tops a file system.
    struct stat self {}, parent {};
    if (::fstat(fd, &self) != 0 || ::fstatat(fd, "..", &parent, 0) != 0) return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

std::string join_path(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out = with_trailing_separator(dir);
    if (out.back() == '\\') out.back() = '/';
    while (!name.empty() && is_separator(name[0])) name.remove_prefix(1);
    out.append(name);
    return out;
}

bool is_network_filesystem_type(long f_type) {
    switch (static_cast<unsigned long>(f_type) & 0xFFFFFFFFul) {
    case 0x6969ul:      // NFS
    case 0x517Bul:      // SMB
    case 0xFF534D42ul:  // CIFS
    case 0xFE534D42ul:  // SMB2
    case 0x5346414Ful:  // AFS
    case 0x6B414653ul:  // kAFS
    case 0x00C36400ul:  // Ceph
    case 0x01021997ul:  // 9P
    case 0x73757245ul:  // Coda
    case 0x564Cul:      // NCP
    case 0x65735546ul:  // FUSE
        return true;
    default:
        return false;
    }
}

bool on_network_filesystem(const std::string& native) {
    struct statfs info {};
    if (::statfs(native.c_str(), &info) != 0) return false;
    return is_network_filesystem_type(static_cast<long>(info.f_type));
}

}  // namespace tarvex::platform
