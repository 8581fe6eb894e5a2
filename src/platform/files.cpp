#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <ctime>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/utf8.h"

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
    return std::string(base.substr(0, utf8_floor(base, kKeep)));
}

std::atomic<unsigned> temp_counter{0};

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

namespace {

// The writer's process id in a temporary's name ("." + base + ".tmp" + pid +
// "-" + counter); 0 when it is no process id.
pid_t temporary_writer(std::string_view name) {
    const std::size_t dash = name.rfind('-');
    const std::size_t tmp = name.rfind(".tmp", dash);
    long long pid = 0;
    for (char c : name.substr(tmp + 4, dash - tmp - 4)) {
        pid = pid * 10 + (c - '0');
        if (pid > 0x7FFFFFFF) return 0;
    }
    return static_cast<pid_t>(pid);
}

// A process that still runs here may be writing the file, however slowly
// (the pages of a long export wait finished until the last one is done).
// A writer on another computer sharing the folder cannot be asked; a
// process of that number here keeps the file, which errs on the safe side.
bool writer_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The temporaries directly in the folder `dir_fd` that a killed writer left:
// older than `max_age_seconds`, their writer's process gone. The
// descriptor stays open.
void remove_stale_temporaries_in(int dir_fd, long max_age_seconds) {
    const int listing = ::dup(dir_fd);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        if (!is_atomic_temporary_name(e->d_name)) continue;
        struct stat st {};
        if (::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime <= max_age_seconds) continue;
        // No process has the number 0: such a name is none the library gave.
        const pid_t writer = temporary_writer(e->d_name);
        if (writer <= 0 || writer_runs(writer)) continue;
        ::unlinkat(dir_fd, e->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

void remove_stale_temporaries(const std::string& folder, long max_age_seconds) {
    const int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return;
    remove_stale_temporaries_in(dir_fd, max_age_seconds);
    ::close(dir_fd);
}

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string without_trailing_separators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folder as it is named, never a link's target: what the library may
// clear is the folder it writes into, not wherever a link leads. -1 with
// errno ENOENT when there is none.
int open_own_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno == ENOENT) return fd;
    int err = errno;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) err = ELOOP;
    fail("cannot open folder", folder, err);
}

bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name != kOwnFileList &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// What tells the file written from one put in its place since: a removed
// file's number is soon given to the next new file, but that one has its
// own modification time (and mostly its own size).
struct FileIdentity {
    unsigned long long number = 0, size = 0, modified_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
            static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                static_cast<unsigned long long>(st.st_mtim.tv_nsec)};
}

struct OwnFileRecord {
    FileIdentity identity;
    std::string name;
};

// The list of the library's own files in one folder, locked while this
// object lives. Each record is the file's number, size and modification time
// (nanoseconds) in decimal, each followed by a blank, then its name, ended by
// a NUL (names hold any other byte).
class OwnFileList {
public:
    OwnFileList(int folder_fd, const std::string& folder, bool create)
        : path_(join_path(folder, kOwnFileList)) {
        fd_ = ::openat(folder_fd, kOwnFileList,
                       O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (fd_ < 0) {
            if (!create && errno == ENOENT) return;
            fail("cannot open", path_, errno);
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            close_it();
            fail("cannot use", path_, EINVAL);
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            close_it();
            fail("cannot lock", path_, err);
        }
    }
    ~OwnFileList() { close_it(); }
    OwnFileList(const OwnFileList&) = delete;
    OwnFileList& operator=(const OwnFileList&) = delete;

    bool exists() const { return fd_ >= 0; }

    std::vector<OwnFileRecord> read() const {
        std::string text;
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail("cannot read", path_, errno);
            if (n == 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
        std::vector<OwnFileRecord> out;
        std::size_t start = 0;
        for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
            std::string_view record(text.data() + start, end - start);
            start = end + 1;
            // A record cut short by a crash or a full disk names nothing.
            OwnFileRecord own;
            bool whole = true;
            for (unsigned long long* value : {&own.identity.number, &own.identity.size, &own.identity.modified_ns}) {
                const std::size_t blank = record.find(' ');
                const std::string_view digits = record.substr(0, blank);
                if (blank == std::string_view::npos || digits.empty() || digits.size() > 19 ||
                    digits.find_first_not_of("0123456789") != std::string_view::npos) {
                    whole = false;
                    break;
                }
                *value = std::stoull(std::string(digits));
                record.remove_prefix(blank + 1);
            }
            if (!whole || !is_plain_name(record)) continue;
            own.name = std::string(record);
            out.push_back(std::move(own));
        }
        return out;
    }

    void append(const FileIdentity& identity, std::string_view name) {
        std::string record;
        for (unsigned long long value : {identity.number, identity.size, identity.modified_ns})
            record += std::to_string(value) + ' ';
        record += name;
        record += '\0';
        struct stat st {};
        if (::fstat(fd_, &st) != 0) fail("cannot write", path_, errno);
        std::string_view rest = record;
        off_t at = st.st_size;
        while (!rest.empty()) {
            const ssize_t n = ::pwrite(fd_, rest.data(), rest.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int err = n < 0 ? errno : EIO;
                // A part of a record would run into the next one.
                [[maybe_unused]] int cut = ::ftruncate(fd_, st.st_size);
                fail("cannot write", path_, err);
            }
            rest.remove_prefix(static_cast<std::size_t>(n));
            at += n;
        }
    }

    void clear() {
        if (::ftruncate(fd_, 0) != 0) fail("cannot empty", path_, errno);
    }

private:
    void close_it() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    std::string path_;
    int fd_ = -1;
};

}  // namespace

void write_own_file(const std::string& folder, std::string_view name, std::string_view bytes, unsigned mode) {
    const std::string dir = without_trailing_separators(folder);
    const std::string path = join_path(dir, name);
    if (!is_plain_name(name)) fail("cannot write", path, EINVAL);
    const Descriptor folder_fd(open_own_folder(dir));
    if (folder_fd.get() < 0) fail("cannot write", path, errno);
    OwnFileList list(folder_fd.get(), dir, true);
    AtomicFile file(path, mode);
    file.write(bytes);
    file.finish();
    // The record comes before the name: a process that clears the folder
    // after the rename finds the file recorded, never a file of ours unknown.
    struct stat st {};
    if (::lstat(file.temp_path().c_str(), &st) != 0) fail("cannot write", path, errno);
    list.append(identity_of(st), name);
    file.commit();
}

void remove_own_files(const std::string& folder, long temporary_age) {
    const std::string dir = without_trailing_separators(folder);
    if (dir.empty()) return;
    const Descriptor folder_fd(open_own_folder(dir));
    if (folder_fd.get() < 0) return;  // not there: nothing of ours in it
    {
        OwnFileList list(folder_fd.get(), dir, false);
        if (list.exists()) {
            for (const OwnFileRecord& own : list.read()) {
                struct stat st {};
                if (::fstatat(folder_fd.get(), own.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(st.st_mode) && identity_of(st) == own.identity)
                    ::unlinkat(folder_fd.get(), own.name.c_str(), 0);
            }
            list.clear();
        }
    }
    // Temporaries left by a process that died while writing.
    remove_stale_temporaries_in(folder_fd.get(), temporary_age);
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
        if (!ascii_iequals(e->d_name, name)) continue;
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
