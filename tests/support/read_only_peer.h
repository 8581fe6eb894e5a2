#pragma once
// Another program that only reads the laboratory database: a report viewer
// or a backup job of another system user, who may read the file and its
// folder but write neither. As root the read runs in a child process of the
// user nobody (the folder must let others in); as an ordinary user on a
// connection opened read-only.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tarvex::test {

//! The first column of the first row of `sql` as the peer reads it from the
//! database file at `path`, or the error that stopped the read.
inline std::string read_as_read_only_peer(const std::string& path, const std::string& sql) {
    const auto read = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            out = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    };
    if (::geteuid() != 0) return read();
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string out = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? read() : "cannot become nobody";
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return out;
}

}  // namespace tarvex::test
