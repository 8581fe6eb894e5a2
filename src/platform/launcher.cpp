/*
 * Splits a Windows-style command line into words, maps the program through native_path or finds it
 * along PATH, and starts it with posix_spawn from a forked intermediate process. The intermediate
 * sends posix_spawn's result to the host through a close-on-exec pipe and exits, so the started
 * program is reparented away from the host. The host waits only for the intermediate and turns the
 * result into a launch code with classify.
 */
#include "platform/launcher.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/settings.h"

extern char** environ;

namespace tarvex::platform {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }

bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Maps the error number posix_spawn returned (0 when started) to a launch code, checking the file
// system to tell a missing file from a missing folder. For "/opt/x/run" failing with ENOENT the
// folder is "/opt/x": if that is not a folder the code is kLaunchPathNotFound, else
// kLaunchFileNotFound. The max with 1 keeps "/" as the folder of "/run".
int classify(int err, const std::string& program) {
    const bool has_folder = program.find('/') != std::string::npos;
    const std::string folder =
        has_folder ? program.substr(0, std::max<std::size_t>(program.rfind('/'), 1)) : ".";
    switch (err) {
        case 0: return kLaunchStarted;
        case ENOENT:
            return has_folder && !is_dir(folder) ? kLaunchPathNotFound : kLaunchFileNotFound;
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG: return kLaunchPathNotFound;
        case EACCES:
            // A file that is there but may not be run is a bad format; when it is not there, a
            // folder on its way could not be searched.
            return !has_folder || exists(program) ? kLaunchBadFormat : kLaunchPathNotFound;
        case ENOEXEC:
        case EISDIR:
        case ETXTBSY:
        case ELIBBAD:
        case EPERM: return kLaunchBadFormat;
        default: return kLaunchOutOfResources;
    }
}

// The program a bare name stands for along PATH: the first executable file of
// that name, else the first file of that name (which then fails with the
// code for what is wrong with it); empty when there is none. Folders we may
// not search count as not having the file.
std::string find_in_path(const std::string& name) {
    std::string path = setting("PATH", "/usr/local/bin:/usr/bin:/bin");
    std::string first_seen;
    std::size_t i = 0;
    // The <= lets a trailing colon give a last, empty entry; empty entries stand for the current
    // folder, so "/bin::/usr/bin" searches "/bin", "." and "/usr/bin".
    while (i <= path.size()) {
        auto end = path.find(':', i);
        if (end == std::string::npos) end = path.size();
        const std::string dir = end == i ? std::string(".") : path.substr(i, end - i);
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
            if (first_seen.empty()) first_seen = candidate;
        }
        i = end + 1;
    }
    return first_seen;
}

bool read_all(int fd, void* buf, std::size_t size) {
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && is_space(s[i])) ++i;
    if (i >= n) return words;

    // The program name: its backslashes are folder separators, never escapes.
    std::string first;
    // A leading quote groups up to the next quote, and non-blank characters after it join the same
    // word: "C:\a b"x gives C:\a bx.
    if (s[i] == '"') {
        ++i;
        while (i < n && s[i] != '"') first.push_back(s[i++]);
        if (i < n) ++i;
    }
    while (i < n && !is_space(s[i])) first.push_back(s[i++]);
    words.push_back(std::move(first));

    for (;;) {
        while (i < n && is_space(s[i])) ++i;
        if (i >= n) break;
        std::string word;
        bool quoted = false;
        while (i < n && (quoted || !is_space(s[i]))) {
            const char c = s[i];
            if (c == '\\') {
                // Counts the run of backslashes: before a quote, three give one backslash and a
                // literal quote, two give one backslash and let the quote toggle grouping;
                // elsewhere all are kept.
                std::size_t k = 0;
                while (i < n && s[i] == '\\') { ++k; ++i; }
                if (i < n && s[i] == '"') {
                    word.append(k / 2, '\\');
                    if (k % 2 == 1) {
                        word.push_back('"');
                        ++i;
                    }
                } else {
                    word.append(k, '\\');
                }
            } else if (c == '"') {
                // Inside a quoted part a doubled quote gives one literal quote and keeps the part
                // open.
                if (quoted && i + 1 < n && s[i + 1] == '"') {
                    word.push_back('"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                word.push_back(c);
                ++i;
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

int launch_program(std::string_view command_line) {
    std::vector<std::string> words = split_command_line(command_line);
    // An empty first word, as from the line "", names no program.
    if (words.empty() || words[0].empty()) return kLaunchFileNotFound;
    std::string program = native_path(words[0]);
    if (program.find('/') == std::string::npos) program = find_in_path(program);
    if (program.empty()) return kLaunchFileNotFound;
    words[0] = program;
    std::vector<char*> argv;
    // argv points into the strings of words, which live until this function returns; argv[0] is
    // the resolved path.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return kLaunchOutOfResources;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return kLaunchOutOfResources;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The started program reads /dev/null as standard input, and each descriptor from 3 up is
    // closed in it, the pipe included.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // The signal mask is emptied and these signals set back to their default action, so the host's
    // blocked or ignored signals do not carry over into the program.
    for (int sig : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1,
                    SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);

    // The program is started from a short-lived intermediate process, so it is
    // adopted by init (or the nearest subreaper) and never becomes a zombie of
    // the host; the library installs no SIGCHLD handler and leaves no child.
    int result = kLaunchOutOfResources;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
        pid_t mid = ::fork();
        // In the intermediate, _exit skips the host's exit handlers and stdio flushing, which
        // would otherwise run a second time in this copy of the host.
        if (mid == 0) {
            ::close(fds[0]);
            pid_t pid = 0;
            int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
            ssize_t w = ::write(fds[1], &rc, sizeof rc);
            (void)w;
            ::_exit(0);
        }
        ::close(fds[1]);
        // With the write end closed here, the read sees end of file if the intermediate dies
        // without writing, and the result stays kLaunchOutOfResources; a failed fork skips both
        // read and wait.
        if (mid > 0) {
            int rc = 0;
            if (read_all(fds[0], &rc, sizeof rc)) result = classify(rc, program);
            int status = 0;
            while (::waitpid(mid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        ::close(fds[0]);
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

}  // namespace tarvex::platform
