#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/paths.h"

namespace tarvex::platform {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
    throw Error(what + " " + path + ": " + std::strerror(err), err);
}

// Leaves room for the temporary's suffix within the 255 bytes a name may
// have, without cutting a UTF-8 character in two.
std::string short_base(std::string_view base) {
    constexpr std::size_t kKeep = 120;
    if (base.size() <= kKeep) return std::string(base);
    std::size_t n = kKeep;
    while (n > 0 && (static_cast<unsigned char>(base[n]) & 0xC0) == 0x80) --n;
    return std::string(base.substr(0, n));
}

std::atomic<unsigned> temp_counter{0};

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    return true;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, unsigned mode) : path_(std::move(path)) {
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (base.empty()) fail("cannot write", path_, EISDIR);

    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) fail("cannot write", path_, EISDIR);
        if (S_ISREG(st.st_mode)) {
            // Renaming over a file would get round its own permissions.
            if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
                fail("cannot write", path_, EACCES);
            replace_ = true;
            old_mode_ = st.st_mode & 07777;
            old_uid_ = st.st_uid;
            old_gid_ = st.st_gid;
        }
    }

    const std::string prefix = dir + "." + short_base(base) + ".tmp" + std::to_string(::getpid()) + "-";
    for (int attempt = 0;; ++attempt) {
        temp_ = prefix + std::to_string(temp_counter.fetch_add(1));
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd_ >= 0) break;
        if (errno != EEXIST || attempt >= 100) {
            const int err = errno;
            temp_.clear();
            fail("cannot create", path_, err);
        }
    }
}

AtomicFile::~AtomicFile() { discard(); }

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : path_(std::move(other.path_)),
      temp_(std::exchange(other.temp_, {})),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      replace_(other.replace_),
      old_mode_(other.old_mode_),
      old_uid_(other.old_uid_),
      old_gid_(other.old_gid_) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        temp_ = std::exchange(other.temp_, {});
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        replace_ = other.replace_;
        old_mode_ = other.old_mode_;
        old_uid_ = other.old_uid_;
        old_gid_ = other.old_gid_;
    }
    return *this;
}

int AtomicFile::append(const void* data, std::size_t size) noexcept {
    if (error_ != 0) return error_;
    if (fd_ < 0) return error_ = EBADF;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return error_ = errno;
        }
        if (n == 0) return error_ = EIO;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

void AtomicFile::write(const void* data, std::size_t size) {
    if (const int err = append(data, size); err != 0) fail("cannot write", path_, err);
}

void AtomicFile::finish() {
    if (error_ != 0) fail("cannot write", path_, error_);
    if (fd_ < 0) {
        if (temp_.empty()) fail("cannot write", path_, EBADF);
        return;  // finished before
    }
    if (replace_) {
        ::fchmod(fd_, static_cast<mode_t>(old_mode_));
        // The owner stays when we may give the file away (root); otherwise
        // the file becomes ours, as any rewrite would make it.
        [[maybe_unused]] int kept_owner = ::fchown(fd_, old_uid_, old_gid_);
    }
    // No flush to disk: a full disk shows in write() on local file systems
    // and in close() on network ones, and waiting for the disk on every
    // export would cost hosts more than the whole report takes to draw.
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) {
        error_ = errno;
        fail("cannot write", path_, error_);
    }
}

void AtomicFile::sync() {
    if (error_ != 0) fail("cannot write", path_, error_);
    if (fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL) {
        error_ = errno;
        fail("cannot write", path_, error_);
    }
}

void AtomicFile::commit() {
    finish();
    if (::rename(temp_.c_str(), path_.c_str()) != 0) fail("cannot replace", path_, errno);
    temp_.clear();
}

void AtomicFile::close_quietly() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void AtomicFile::discard() noexcept {
    close_quietly();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void write_file_atomically(const std::string& path, std::string_view bytes, unsigned mode) {
    AtomicFile file(path, mode);
    file.write(bytes);
    file.commit();
}

bool is_atomic_temporary_name(std::string_view name) {
    // "." + base + ".tmp" + pid + "-" + counter
    if (name.size() < 2 || name[0] != '.') return false;
    const std::size_t dash = name.rfind('-');
    const std::size_t tmp = name.rfind(".tmp", dash);
    if (dash == std::string_view::npos || tmp == std::string_view::npos || tmp == 0) return false;
    auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(name.substr(tmp + 4, dash - tmp - 4)) && digits(name.substr(dash + 1));
}

std::string find_ignoring_case(std::string_view folder, std::string_view name) {
    const std::string exact = join_path(folder, name);
    struct stat st {};
    if (::lstat(exact.c_str(), &st) == 0) return exact;
    const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return exact;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(d)) {
        if (!same_ignoring_ascii_case(e->d_name, name)) continue;
        const std::string candidate = join_path(folder, e->d_name);
        if (::stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        found.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (found.empty()) return exact;
    std::string first = found.front();
    for (const std::string& f : found) first = std::min(first, f);
    return join_path(folder, first);
}

bool folder_is_writable(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

PrivateTempFolder::PrivateTempFolder(const std::string& prefix) {
    std::string parent = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        struct stat st {};
        if (::stat(tmp, &st) == 0 && S_ISDIR(st.st_mode)) parent = tmp;
    }
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    std::string name = parent + "/" + prefix + "XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) fail("cannot make a folder in", parent, errno);
    path_ = std::move(name);
}

PrivateTempFolder::~PrivateTempFolder() {
    for (const std::string& file : files_) ::unlink(file.c_str());
    ::rmdir(path_.c_str());
}

void PrivateTempFolder::own(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash != path_.size() || file.compare(0, slash, path_) != 0) return;
    const std::string_view base = std::string_view(file).substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return;
    if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
}

void PrivateTempFolder::remove(const std::string& file) noexcept {
    const auto it = std::find(files_.begin(), files_.end(), file);
    if (it == files_.end()) return;
    ::unlink(file.c_str());
    files_.erase(it);
}

}  // namespace tarvex::platform
