/*
 * Tests for split_command_line and launch_program: splitting follows Windows quoting rules, and
 * launching starts a program directly, without a shell, and returns at once. The helpers work
 * together: make_script writes the executable scripts a test launches, wait_for_file polls for the
 * output those scripts write, and has_children checks that no child process is left behind. Tests
 * that set TARVEX_ROOT to the temporary folder unset it afterwards, so Windows paths in later
 * tests are not mapped through it.
 */
#include "platform/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/temp_dir.h"

using namespace tarvex::platform;
using tarvex::test::read_file;
using tarvex::test::TempDir;
using tarvex::test::write_file;

namespace {
using Words = std::vector<std::string>;

// Waits (at most a generous while) for a file the started program writes.
std::string wait_for_file(const std::string& path) {
    // 600 tries at 50 ms each allow about 30 seconds; a trailing newline marks a finished write,
    // because every script ends its output with one.
    for (int i = 0; i < 600; ++i) {
        std::string s = read_file(path);
        if (!s.empty() && s.back() == '\n') return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // After the timeout, whatever is there is returned, so a failed expectation shows the partial
    // text.
    return read_file(path);
}

// The default 0755 makes the script executable; ErrorCodes relies on this so that noshebang fails
// for its content rather than its mode.
void make_script(const std::string& path, const std::string& body, mode_t mode = 0755) {
    write_file(path, body);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

bool has_children() {
    errno = 0;
    // waitpid with WNOHANG fails with ECHILD only when this process has no children at all,
    // whether running or exited; any other result means one exists.
    return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}
}  // namespace

TEST(Launcher, SplitsLikeWindows) {
    struct Case { const char* line; Words want; } cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"  prog  a   b ", {"prog", "a", "b"}},
        {"prog\ta", {"prog", "a"}},
        {"\"C:\\Program Files\\x.exe\" -p", {"C:\\Program Files\\x.exe", "-p"}},
        {"C:\\lis\\print.exe 123", {"C:\\lis\\print.exe", "123"}},
        {"\"C:\\a\\\" x", {"C:\\a\\", "x"}},  // no escapes in the program name
        {"C:\\a\"b c", {"C:\\a\"b", "c"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \"\"", {"p", ""}},
        {"p \\\"x\\\"", {"p", "\"x\""}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p d:\\dir\\ e", {"p", "d:\\dir\\", "e"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},
        {"p \"open", {"p", "open"}},
        {"p ;rm -rf / $(x) `y` | z", {"p", ";rm", "-rf", "/", "$(x)", "`y`", "|", "z"}},
    };
    // For example, "p a\\\\\"b c\"" gives "a\\b c": the two backslashes before the quote become
    // one, and that quote opens a quoted span.
    for (const auto& c : cases) EXPECT_EQ(split_command_line(c.line), c.want) << c.line;
}

TEST(Launcher, StartsProgramsWithTheirArguments) {
    TempDir dir;
    const std::string script = dir / "print.sh";
    const std::string out = dir / "out.txt";
    make_script(script, "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$1\" \"$2\" \"$#\" > \"$3\"\n");
    // $HOME arrives as literal text, and the quoted "a b" stays a single argument, so $# is 3.
    EXPECT_EQ(launch_program(script + " \"a b\" $HOME " + out), kLaunchStarted);
    EXPECT_EQ(wait_for_file(out), "a b|$HOME|3\n");  // no shell expands anything

    EXPECT_EQ(launch_program("/bin/true"), kLaunchStarted);
    EXPECT_EQ(launch_program("true --ignored"), kLaunchStarted);  // found along PATH
    // This matches the Windows convention that results above 31 mean success, so callers can test
    // for that.
    EXPECT_GT(kLaunchStarted, 31);
    EXPECT_FALSE(has_children());
}

TEST(Launcher, WindowsProgramPathsMapThroughRoot) {
    TempDir dir;
    std::filesystem::create_directory(dir / "tools");
    const std::string out = dir / "out.txt";
    make_script(dir / "tools/run.sh", "#!/bin/sh\necho \"$1\" > \"$2\"\n");
    setenv("TARVEX_ROOT", dir.path().c_str(), 1);
    // With the root set, C:\tools\run.sh resolves to tools/run.sh inside the temporary folder.
    EXPECT_EQ(launch_program("C:\\tools\\run.sh 42 " + out), kLaunchStarted);
    unsetenv("TARVEX_ROOT");
    EXPECT_EQ(wait_for_file(out), "42\n");
}

TEST(Launcher, DoesNotWaitForTheProgram) {
    TempDir dir;
    const std::string fifo = dir / "gate";
    const std::string out = dir / "out.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    make_script(dir / "wait.sh", "#!/bin/sh\nread line < \"$1\"\necho \"$line\" > \"$2\"\n");
    // The program blocks on the pipe until we write to it, after the launch
    // has returned.
    ASSERT_EQ(launch_program(dir / "wait.sh" + " " + fifo + " " + out), kLaunchStarted);
    {
        // Opening the fifo for writing blocks until the script opens it for reading, so this step
        // runs only after launch_program has returned.
        std::ofstream gate(fifo);
        gate << "released\n";
    }
    EXPECT_EQ(wait_for_file(out), "released\n");
    EXPECT_FALSE(has_children());
}

TEST(Launcher, ErrorCodes) {
    TempDir dir;
    write_file(dir / "data.txt", "not a program\n");
    make_script(dir / "noshebang", "echo hi\n");
    std::filesystem::create_directory(dir / "folder");
    setenv("TARVEX_ROOT", dir.path().c_str(), 1);
    // Missing files, folders that cannot be reached and things that cannot be executed each map to
    // their own code, whether given as a POSIX path or as a Windows path under the root.
    struct Case { std::string line; int want; } cases[] = {
        {dir / "missing.exe", kLaunchFileNotFound},
        {"C:\\missing.exe /p", kLaunchFileNotFound},
        {"no-such-program-anywhere-xyz", kLaunchFileNotFound},
        {"", kLaunchFileNotFound},
        {"\"\" a", kLaunchFileNotFound},
        {dir / "nosuchfolder/prog", kLaunchPathNotFound},
        {"C:\\nosuchfolder\\prog.exe", kLaunchPathNotFound},
        {dir / "data.txt/prog", kLaunchPathNotFound},
        {dir / "data.txt", kLaunchBadFormat},  // not executable
        {dir / "noshebang", kLaunchBadFormat},  // executable bit, but no program
        {dir / "folder", kLaunchBadFormat},
    };
    for (const auto& c : cases) EXPECT_EQ(launch_program(c.line), c.want) << c.line;
    unsetenv("TARVEX_ROOT");
    EXPECT_FALSE(has_children());
}
