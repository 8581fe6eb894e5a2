#pragma once
// A CUPS server of the test's own: configuration, spool, logs, socket and
// programs in a private folder, and one raw queue whose backend (a small
// script there) writes each job's document into a file of that folder. Needs
// root (cupsd runs its backends as the lp user).
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "../support/command.h"
#include "../support/temp_dir.h"

namespace tarvex::test {

class CupsServer {
public:
    CupsServer() {
        if (::geteuid() != 0) {
            why_not_ = "the print server of this test must run as root";
            return;
        }
        if (::access("/usr/sbin/cupsd", X_OK) != 0 || ::access("/usr/lib/cups/daemon/cups-exec", X_OK) != 0) {
            why_not_ = "cupsd is not installed";
            return;
        }
        dir_ = std::make_unique<TempDir>();
        const std::string d = dir_->path();
        ::chmod(d.c_str(), 0755);
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out", "bin", "bin/backend", "bin/daemon"})
            std::filesystem::create_directory(d + "/" + sub);
        // cupsd starts backends through its cups-exec helper, found beside them.
        std::filesystem::create_symlink("/usr/lib/cups/daemon/cups-exec", d + "/bin/daemon/cups-exec");
        std::ofstream(d + "/bin/backend/recorder")
            << "#!/bin/sh\n"
               "[ $# -eq 0 ] && { echo 'direct recorder \"Unknown\" \"Test recorder\"'; exit 0; }\n"
               "out=\"${DEVICE_URI#recorder:}\"\n"
               "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n";
        ::chmod((d + "/bin/backend/recorder").c_str(), 0755);
        for (const char* sub : {"spool", "tmp", "out"}) {
            run("chown root:lp '" + d + "/" + sub + "'");
            ::chmod((d + "/" + sub).c_str(), 01777);
        }
        socket_ = d + "/cups.sock";
        std::ofstream(d + "/cupsd.conf") << "Listen " << socket_ << "\n"
                                         << "LogLevel info\nWebInterface No\nBrowsing No\n"
                                            "BrowseLocalProtocols none\nDefaultAuthType None\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
        std::ofstream(d + "/cups-files.conf")
            << "ServerRoot " << d << "\nRequestRoot " << d << "/spool\nCacheDir " << d << "/cache\nStateDir "
            << d << "/state\nTempDir " << d << "/tmp\nAccessLog " << d << "/log/access_log\nErrorLog " << d
            << "/log/error_log\nPageLog " << d << "/log/page_log\nPrintcap " << d
            << "/printcap\nServerBin " << d << "/bin\nUser lp\nGroup lp\n";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const std::string log = d + "/log/cupsd.out";
            std::freopen(log.c_str(), "w", stdout);
            std::freopen(log.c_str(), "a", stderr);
            const std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
            ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!std::filesystem::exists(socket_)) {
            why_not_ = "cupsd did not start: " + read_file(d + "/log/error_log");
            return;
        }
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        const std::string h = " -h '" + socket_ + "'";
        if (run("lpadmin" + h + " -p LABPRINTER -E -v 'recorder:" + output() + "' 2>&1") != 0 ||
            run("lpadmin" + h + " -d LABPRINTER 2>&1") != 0)
            why_not_ = "lpadmin failed: " + read_file(d + "/log/error_log");
    }

    ~CupsServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        ::unsetenv("CUPS_SERVER");
    }

    //! Empty when the server runs and its printer is the default.
    const std::string& why_not() const { return why_not_; }
    //! The file the printer writes each job's document to.
    std::string output() const { return dir_ ? dir_->path() + "/out/printed.prn" : std::string(); }

    //! The printed document once the queue is idle with something written
    //! (up to 30 s), else empty.
    std::string wait_for_output() const {
        for (int i = 0; i < 300; ++i) {
            std::error_code ec;
            if (std::filesystem::file_size(output(), ec) > 0 && !ec &&
                run_command("lpstat -h '" + socket_ + "' -o 2>/dev/null").empty())
                return read_file(output());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    //! The server's error log, for a failure message.
    std::string logs() const { return dir_ ? read_file(dir_->path() + "/log/error_log") : std::string(); }

    static int run(const std::string& command) { return std::system(command.c_str()); }

private:
    std::unique_ptr<TempDir> dir_;
    std::string socket_;
    std::string why_not_;
    pid_t pid_ = -1;
};

}  // namespace tarvex::test
