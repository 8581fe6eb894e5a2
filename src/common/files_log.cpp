#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/public.h"
#include "platform/codepage.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/utf8.h"

namespace tarvex::common {
namespace {

constexpr const char* kDefaultLogFile = "C:\\检验系统安装日志.log";

bool is_trim_char(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_trim_char(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_trim_char(s.back())) s.remove_suffix(1);
    return s;
}

// Empties the folder open as `fd` (and closes it). Working through
// descriptors and never following links keeps the walk inside the tree, also
// when an entry is swapped for a link while we are at it.
void empty_folder(int fd, const EntryFilter* keep = nullptr) {
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (keep && (*keep)(e->d_name, st)) continue;
        if (S_ISDIR(st.st_mode)) {
            int sub = ::openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            empty_folder(sub);
            ::unlinkat(fd, e->d_name, AT_REMOVEDIR);
        } else if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR) != 0) {
            ::unlinkat(fd, e->d_name, 0);
        }
    }
    ::closedir(dir);
}

// A folder that emptying must leave alone, by its real path.
struct KeptFolder {
    std::string path;
    const char* what;
};

std::vector<KeptFolder> kept_folders(std::string_view host_folder) {
    std::vector<KeptFolder> out;
    const auto add = [&out](const std::string& native, const char* what) {
        if (native.empty() || native.front() != '/') return;
        // A folder not made yet still has a place that must not be emptied.
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::weakly_canonical(native, ec);
        std::string path = ec ? native : real.string();
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        out.push_back({path, what});
    };
    try {
        add(platform::drive_root(), "驱动器根文件夹");
    } catch (const std::exception&) {
        // No drive root is known: there is none to keep either.
    }
    add(platform::home_folder(), "用户主文件夹");
    add(platform::host_program_dir(), "宿主程序文件夹");
    if (!trim(host_folder).empty()) add(platform::native_path(trim(host_folder)), "宿主文件夹");
    return out;
}

// The refusal for the folder open as `fd`: what counts is the folder really
// opened, whatever text named it. A check that cannot be made refuses.
std::string emptying_refusal(int fd, std::string_view host_folder,
                             const std::vector<KeptFile>& kept_files = {}) noexcept {
    try {
        const std::optional<std::string> real = platform::real_path_of(fd);
        if (!real) return "文件夹的实际路径无法确定";
        if (platform::is_file_system_root(fd)) return *real + " 是文件系统的根";
        for (const KeptFolder& kept : kept_folders(host_folder)) {
            if (kept.path == *real) return *real + " 是" + kept.what;
            if (kept.path.compare(0, real->size() + 1, *real + "/") == 0)
                return *real + " 包含" + kept.what + " " + kept.path;
        }
        for (const KeptFile& kept : kept_files) {
            if (trim(kept.path).empty()) continue;
            // The file's folder by its real path: a file not there yet (a
            // print log before its first line) still has its place.
            std::error_code ec;
            const std::filesystem::path file = platform::native_path(trim(kept.path));
            const std::filesystem::path folder = std::filesystem::weakly_canonical(file.parent_path(), ec);
            const std::string path = (ec ? file : folder / file.filename()).string();
            if (path.compare(0, real->size() + 1, *real + "/") == 0)
                return *real + " 包含" + kept.what + " " + path;
        }
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

int open_folder(std::string_view folder, std::string& path) {
    if (trim(folder).empty()) return -1;
    path = platform::native_path(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return -1;
    // The folder itself may be reached through a link; what is inside is not
    // followed.
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The log file `path` open and locked (exclusive flock, which every writer
// and rotation of every process takes), and still the file the name names
// once the lock is ours. Writers of the same file thus take turns instead of
// failing each other, and a line never goes into a file that another process
// has just moved to the .bak name while we waited (it would be lost with
// that .bak at the next rotation). -1 with errno when it cannot be opened;
// without O_CREAT also when the name names nothing any more.
int open_log_locked(const std::string& path, int flags) {
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        // A file system without locks gets the lines unlocked, as before.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat opened {}, named {};
        const bool same = ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
                          opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
        // Every retry follows a rotation by another process; endless ones
        // are not expected, and a line written to the old file is better
        // than none.
        if (same || attempt >= 100) return fd;
        ::close(fd);
    }
}

[[noreturn]] void io_error(const std::string& path, int err) {
    throw Error("I/O error " + std::to_string(err) + " (" + std::strerror(err) + "): " + path, err);
}

}  // namespace

int EnsureDirectory(std::string_view folder) {
    try {
        const std::string path = platform::native_path(folder);
        if (path.empty()) return 1;
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) return 0;
        std::filesystem::create_directories(path, ec);
        return std::filesystem::is_directory(path, ec) ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

std::string FolderEmptyingRefusal(std::string_view folder, std::string_view host_folder,
                                  const std::vector<KeptFile>& kept_files) {
    try {
        std::string path;
        const int fd = open_folder(folder, path);
        if (fd < 0) return {};
        std::string refusal = emptying_refusal(fd, host_folder, kept_files);
        ::close(fd);
        return refusal;
    } catch (const std::exception& e) {
        return e.what();
    }
}

namespace {

// Empties `folder` once the folder actually opened, the one emptied, has
// passed the check; its native path then, nothing when it was refused or is
// not there.
std::optional<std::string> empty_checked(std::string_view folder, std::string_view host_folder,
                                         const EntryFilter* keep) {
    std::string path;
    const int fd = open_folder(folder, path);
    if (fd < 0) return std::nullopt;
    if (!emptying_refusal(fd, host_folder).empty()) {
        ::close(fd);
        return std::nullopt;
    }
    empty_folder(fd, keep);
    return path;
}

}  // namespace

bool DeleteDirectoryTree(std::string_view folder, std::string_view host_folder) {
    // An empty name would become the drive root once the separator is added.
    try {
        if (const auto path = empty_checked(folder, host_folder, nullptr)) ::rmdir(path->c_str());
    } catch (const std::exception&) {
        // Deleting reports nothing; a path that cannot be mapped names nothing.
    }
    return true;
}

bool EmptyDirectory(std::string_view folder, const EntryFilter& keep, std::string_view host_folder) {
    try {
        empty_checked(folder, host_folder, &keep);
    } catch (const std::exception&) {
        // Emptying reports nothing; a path that cannot be mapped names nothing.
    }
    return true;
}

int RotateLogFile(std::string_view file_name, int limit) {
    std::string path;
    try {
        path = platform::native_path(file_name);
    } catch (const std::exception&) {
        return 0;
    }
    if (path.empty()) return 0;
    // Opened as its writers open it (they need no right to read it), never
    // created; non-blocking, so that a pipe under the log's name cannot hold
    // the caller.
    const int fd = open_log_locked(path, O_WRONLY | O_APPEND | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st {};
    // Under the lock no other process writes or rotates this file, and the
    // next one to take it finds a new file under the name: one rotation per
    // crossing, so the .bak just made is never replaced by a newer, emptier
    // log. rename() replaces an older .bak in one step.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<long long>(st.st_size) > static_cast<long long>(limit) * 1000)
        ::rename(path.c_str(), (path + ".bak").c_str());
    ::close(fd);
    return 0;
}

namespace {

std::string stamped(std::string_view text, const std::tm& when) {
    std::string line = "记录时间:";
    line += platform::local_datetime_text(when);
    line += "  ";
    line.append(text);
    line += "\r\n";
    return line;
}

}  // namespace

std::string EscapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string BuildLogLine(std::string_view message, const std::tm& when) {
    return stamped(EscapeLineBreaks(message), when);
}

std::string CutLogText(std::string_view message) {
    if (message.size() <= kLogTextLimit) return std::string(message);
    // The head names the operation and the tail usually holds the reason of
    // a failure (after the statement or argument that made the line long).
    const auto boundary = [&](std::size_t at) { return platform::utf8_floor(message, at); };
    const std::size_t head = boundary(kLogTextLimit * 3 / 4);
    const std::size_t tail = boundary(message.size() - kLogTextLimit / 4);
    return std::string(message.substr(0, head)) + "……(日志内容过长,此处略去" + std::to_string(tail - head) +
           "字节)……" + std::string(message.substr(tail));
}

void WriteLogLines(const std::vector<std::string>& parts, std::string_view file_name) {
    const std::tm local = platform::local_now().tm;
    // A caller's 1 MB argument in a failure line would make a 1 MB line; a
    // line break in it would make a line that is not the library's.
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += CutLogText(EscapeLineBreaks(parts[i]));
    }
    const std::string bytes = platform::from_utf8(stamped(text, local));
    std::string_view name = trim(file_name);
    const std::string path = platform::native_path(name.empty() ? kDefaultLogFile : name);

    const int fd = open_log_locked(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) io_error(path, errno);
    std::string_view rest = bytes;
    int err = 0;
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) io_error(path, err);
}

void WriteLog(std::string_view message, std::string_view file_name) {
    WriteLogLines({std::string(message)}, file_name);
}

void WriteLogW(std::u16string_view message, std::u16string_view file_name) {
    WriteLog(platform::utf16_to_utf8(message), platform::utf16_to_utf8(file_name));
}

}  // namespace tarvex::common
