// The windows are a module of their own, loaded from beside the library when
// the first window opens: a host that only exports never maps the toolkit
// (nor the print server's library, ODBC or the spreadsheet writer), and a library whose module is missing
// fails each window at once with the job's code and log line, as a missing
// display does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "lab_host.h"

namespace tarvex::test {
namespace {

// What `body` writes, run in a child process so that nothing it loads stays
// in this one; the child's exit status must be 0.
std::string in_child(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string out = body();
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

// The shared objects of this process whose names hold one of the words.
std::string mapped(std::initializer_list<const char*> words) {
    std::ifstream maps("/proc/self/maps");
    std::string found;
    for (std::string line; std::getline(maps, line);) {
        const std::string name = std::filesystem::path(line.substr(line.find_last_of(' ') + 1)).filename();
        for (const char* w : words)
            if (name.find(w) != std::string::npos && found.find(name) == std::string::npos) found += name + " ";
    }
    return found;
}

class WindowModule : public SampleHost {
protected:
    void SetUp() override {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        SampleHost::SetUp();
    }

    // The library copied to `folder` (beside the module found there, if any):
    // each window fails at once with its job's code and a log line giving
    // `reason` and the module's path.
    void expect_each_window_fails(const std::filesystem::path& folder, const std::string& reason) {
        const struct {
            const char* what;
            std::function<int(Library&)> call;
            int result;
            const char* log_start;
        } cases[] = {
            {"preview", [](Library& l) { return TARVEX_EXPORT_FN(l, f_tarvex)("2612010001", 2); }, -10,
             "2612010001报告单操作失败,错误信息:"},
            {"style designer", [](Library& l) { return TARVEX_EXPORT_FN(l, f_designrpt)(3, 0); }, -100, "操作错误:"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const std::size_t log_before = log_text().size();
            const std::string out = in_child([&] {
                Library lib((folder / "libtarvexdll.so").string());
                connect(lib);
                return std::to_string(c.call(lib));
            });
            EXPECT_EQ(out, std::to_string(c.result));
            const std::string log = log_text().substr(log_before);
            EXPECT_NE(log.find(c.log_start + reason), std::string::npos) << log;
            EXPECT_NE(log.find((folder / "libtarvexgui.so").string()), std::string::npos) << log;
        }
    }
};

TEST_F(WindowModule, ExportsLoadNoWindowsAndTheFirstWindowLoadsThem) {
    const std::string out = in_child([&] {
        Library lib;
        connect(lib, "<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH>");
        std::string r = "export " + std::to_string(TARVEX_EXPORT_FN(lib, f_tarvex)("2612010001", 1802)) + "\n";
        r += "after export: " +
             mapped({"libtarvexgui", "libgtk-3", "libgdk-3", "libcups", "libodbc", "libxlsxwriter"}) + "\n";
        r += "preview " + std::to_string(TARVEX_EXPORT_FN(lib, f_tarvex)("2612010001", 2)) + "\n";
        r += "after preview: " + mapped({"libtarvexgui", "libgtk-3"}) + "\n";
        return r;
    });
    EXPECT_NE(out.find("export 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("after export: \n"), std::string::npos) << out;
    EXPECT_NE(out.find("preview -10\n"), std::string::npos) << out;
    const std::string after_preview = out.substr(out.find("after preview: "));
    EXPECT_NE(after_preview.find("libtarvexgui.so "), std::string::npos) << out;
    EXPECT_NE(after_preview.find("libgtk-3.so"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir / "pdf") / "2612010001.pdf"));
    EXPECT_NE(log_text().find("no display for the report window"), std::string::npos) << log_text();
}

TEST_F(WindowModule, WithoutItsModuleEachWindowFailsAtOnceWithItsCodeAndLogLine) {
    const std::filesystem::path alone = dir / "alone";
    std::filesystem::create_directories(alone);
    std::filesystem::copy_file(TARVEX_BINARY_DIR "/lib/libtarvexdll.so", alone / "libtarvexdll.so");
    expect_each_window_fails(alone, "the window module cannot be loaded: ");
}

// A module built from the same code against another version of what the two
// share (as when a table of calls gained an entry) is refused, not called.
TEST_F(WindowModule, AModuleOfAnotherBuildIsRefused) {
    const std::filesystem::path mixed = dir / "mixed";
    std::filesystem::create_directories(mixed);
    std::filesystem::copy_file(TARVEX_BINARY_DIR "/lib/libtarvexdll.so", mixed / "libtarvexdll.so");
    std::filesystem::copy_file(TARVEX_OTHER_BUILD_WINDOW_MODULE, mixed / "libtarvexgui.so");
    expect_each_window_fails(mixed,
                             "the window module " + (mixed / "libtarvexgui.so").string() +
                                 " belongs to another build of the library");
}

}  // namespace
}  // namespace tarvex::test
