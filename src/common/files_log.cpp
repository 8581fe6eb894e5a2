#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/public.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/error.h"
#include "platform/paths.h"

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
void empty_folder(int fd) {
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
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

[[noreturn]] void io_error(const std::string& path, int err) {
    throw Error("I/O error " + std::to_string(err) + " (" + std::strerror(err) + "): " + path, err);
}

}  // namespace

int EnsureDirectory(std::string_view folder) {
    const std::string path = platform::native_path(folder);
    if (path.empty()) return 1;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return 0;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec) ? 0 : 1;
}

bool DeleteDirectoryTree(std::string_view folder) {
    // An empty name would become the drive root once the separator is added.
    if (trim(folder).empty()) return true;
    std::string path = platform::native_path(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return true;
    // The folder itself may be reached through a link; what is inside is not
    // followed.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    empty_folder(fd);
    ::rmdir(path.c_str());
    return true;
}

int RotateLogFile(std::string_view file_name, int limit) {
    const std::string path = platform::native_path(file_name);
    if (path.empty()) return 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (static_cast<long long>(st.st_size) > static_cast<long long>(limit) * 1000) {
        const std::string backup = path + ".bak";
        ::unlink(backup.c_str());
        ::rename(path.c_str(), backup.c_str());
    }
    return 0;
}

std::string BuildLogLine(std::string_view message, const std::tm& when) {
    std::string line = "记录时间:";
    line += platform::local_datetime_text(when);
    line += "  ";
    line.append(message);
    line += "\r\n";
    return line;
}

void WriteLog(std::string_view message, std::string_view file_name) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    const std::string bytes = platform::from_utf8(BuildLogLine(message, local));
    std::string_view name = trim(file_name);
    const std::string path = platform::native_path(name.empty() ? kDefaultLogFile : name);

    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) io_error(path, errno);
    // Writers of the same file take turns instead of failing each other.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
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

void WriteLogW(std::u16string_view message, std::u16string_view file_name) {
    WriteLog(platform::utf16_to_utf8(message), platform::utf16_to_utf8(file_name));
}

}  // namespace tarvex::common
