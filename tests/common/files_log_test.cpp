/*
 * Tests the file and log helpers: creating folders, deleting or emptying folder trees, refusing to
 * empty protected folders, rotating the log, and formatting, writing and cutting stamped log
 * lines. FilesTest points TARVEX_ROOT at a fresh temporary folder and clears the date, time and
 * code-page variables. Windows-style paths such as C:\pics therefore land inside that folder, and
 * the expected stamps use the default formats. KeptFolders builds a drive root, a home folder and
 * a host folder side by side, each with a file that must survive, and all_kept reads their
 * presence back. Log files are read back through to_utf8 because they hold code-page text.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>

#include "common/public.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/machine.h"
#include "support/expect_error.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

using namespace tarvex::common;
using tarvex::test::read_file;
using tarvex::test::ScopedEnv;
using tarvex::test::TempDir;
using tarvex::test::write_file;
namespace fs = std::filesystem;

namespace {
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TARVEX_CODEPAGE");
        unsetenv("TARVEX_DATE_FORMAT");
        unsetenv("TARVEX_TIME_FORMAT");
        setenv("TARVEX_ROOT", dir.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("TARVEX_ROOT"); }
    // Fixture members are built before SetUp runs, so dir.path() is valid there.
    TempDir dir;
};

// tm_year counts from 1900 and tm_mon from 0, so a month of 4 is stored as 3; every other field
// stays zero.
std::tm at(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

// Counts files and folders at every depth below path, not path itself; the iterator throws if the
// path does not exist.
std::size_t count_entries(const std::string& path) {
    std::size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(path); it != fs::recursive_directory_iterator(); ++it) ++n;
    return n;
}
}  // namespace

TEST_F(FilesTest, EnsureDirectory) {
    fs::create_directory(dir / "have");
    write_file(dir / "have/f", "x");
    EXPECT_EQ(EnsureDirectory(dir / "have"), 0);
    EXPECT_EQ(count_entries(dir.path()), 2u);  // nothing created

    // Every missing level is created in one call.
    EXPECT_EQ(EnsureDirectory(dir / "a/b/c"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_EQ(EnsureDirectory("C:\\export\\pdf\\"), 0);  // Windows form, trailing separator
    EXPECT_TRUE(fs::is_directory(dir / "export/pdf"));

    EXPECT_EQ(EnsureDirectory(dir / "have/f/sub"), 1);  // a file is in the way
    EXPECT_EQ(EnsureDirectory(dir / "have/f"), 1);
    // An empty name counts as failure.
    EXPECT_EQ(EnsureDirectory(""), 1);
}

TEST_F(FilesTest, DeleteDirectoryTreeKeepsReadOnlyFiles) {
    fs::create_directories(dir / "pics/sub/deeper");
    fs::create_directories(dir / "pics/other");
    write_file(dir / "pics/a.jpg", "1");
    write_file(dir / "pics/.hidden", "2");
    write_file(dir / "pics/other/b.jpg", "3");
    write_file(dir / "pics/sub/c.jpg", "4");
    write_file(dir / "pics/sub/deeper/locked.jpg", "5");
    // 0444 makes the file read-only for everyone.
    ASSERT_EQ(::chmod((dir / "pics/sub/deeper/locked.jpg").c_str(), 0444), 0);

    EXPECT_TRUE(DeleteDirectoryTree("C:\\pics"));
    // Only the read-only file and the folders that hold it remain.
    EXPECT_TRUE(fs::exists(dir / "pics/sub/deeper/locked.jpg"));
    // The three entries are sub, sub/deeper and locked.jpg; a.jpg, .hidden, other and c.jpg are
    // gone, dot files included.
    EXPECT_EQ(count_entries(dir / "pics"), 3u);
}

TEST_F(FilesTest, DeleteDirectoryTreeWholeAndMissing) {
    fs::create_directories(dir / "pics/sub");
    write_file(dir / "pics/sub/c.jpg", "4");
    // A trailing separator is accepted, and the folder itself is removed.
    EXPECT_TRUE(DeleteDirectoryTree((dir / "pics") + "/"));
    EXPECT_FALSE(fs::exists(dir / "pics"));
    // A missing folder counts as success in either path form.
    EXPECT_TRUE(DeleteDirectoryTree(dir / "nosuch"));
    EXPECT_TRUE(DeleteDirectoryTree("C:\\nosuch\\"));
}

TEST_F(FilesTest, EmptyDirectoryKeepsTheFolderAndWhatTheCallerKeeps) {
    fs::create_directories(dir / "pics/sub");
    write_file(dir / "pics/a.jpg", "1");
    write_file(dir / "pics/keep-me", "2");
    write_file(dir / "pics/sub/keep-me", "3");  // only entries directly inside are asked about
    // The callback gets each entry's name and stat and returns true to keep it. Only the regular
    // file keep-me directly in pics is kept; sub is removed along with its own keep-me.
    EXPECT_TRUE(EmptyDirectory("C:\\pics", [](const char* name, const struct stat& st) {
        return std::string(name) == "keep-me" && S_ISREG(st.st_mode);
    }));
    EXPECT_TRUE(fs::is_directory(dir / "pics"));
    EXPECT_EQ(read_file(dir / "pics/keep-me"), "2");
    EXPECT_EQ(count_entries(dir / "pics"), 1u);
    // Empty and blank names succeed, and keep-me still existing shows they were not taken as the
    // root, where this callback would empty everything.
    for (const char* name : {"", "  "}) EXPECT_TRUE(EmptyDirectory(name, [](const char*, const struct stat&) { return false; }));
    EXPECT_TRUE(fs::exists(dir / "pics/keep-me"));
}

TEST_F(FilesTest, DeleteDirectoryTreeEmptyNameDeletesNothing) {
    // With the drive root mapped to our folder, an empty name must not turn
    // into the root.
    write_file(dir / "keep.txt", "x");
    // Each blank form reports success but removes nothing.
    for (const char* name : {"", "   ", "\t"}) EXPECT_TRUE(DeleteDirectoryTree(name));
    EXPECT_TRUE(fs::exists(dir / "keep.txt"));
}

TEST_F(FilesTest, DeleteDirectoryTreeDoesNotFollowLinks) {
    fs::create_directories(dir / "outside");
    write_file(dir / "outside/precious.txt", "x");
    fs::create_directories(dir / "pics");
    // Links to a folder and to a file; deleting pics removes the links, not their targets.
    fs::create_directory_symlink(dir / "outside", dir / "pics/link");
    fs::create_symlink(dir / "outside/precious.txt", dir / "pics/file-link");
    EXPECT_TRUE(DeleteDirectoryTree(dir / "pics"));
    EXPECT_FALSE(fs::exists(dir / "pics"));
    EXPECT_EQ(read_file(dir / "outside/precious.txt"), "x");
}

TEST_F(FilesTest, DeleteDirectoryTreeLeavesWhatCannotBeDeleted) {
    // A folder without write permission keeps its files; root ignores such
    // permissions, so this case can only be shown by an ordinary user.
    if (::geteuid() == 0) GTEST_SKIP() << "root may delete anything here";
    fs::create_directories(dir / "pics/ro");
    write_file(dir / "pics/ro/x.jpg", "1");
    write_file(dir / "pics/y.jpg", "2");
    // Removing write permission from ro stops its entry from being unlinked, yet the call still
    // reports success while y.jpg, outside ro, is removed.
    ASSERT_EQ(::chmod((dir / "pics/ro").c_str(), 0555), 0);
    EXPECT_TRUE(DeleteDirectoryTree(dir / "pics"));
    EXPECT_TRUE(fs::exists(dir / "pics/ro/x.jpg"));
    EXPECT_FALSE(fs::exists(dir / "pics/y.jpg"));
}

// A drive root, a home folder and a host folder side by side, each holding a
// file that must survive whatever a folder setting says.
class KeptFolders : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"root", "home/sub", "host/sub"}) fs::create_directories(dir / name);
        for (const char* name : {"keep.txt", "root/keep.txt", "home/keep.txt", "host/keep.txt"})
            write_file(dir / name, "x");
        // rootlink reaches the drive root through a symlink.
        fs::create_directory_symlink(dir / "root", dir / "rootlink");
    }
    // True only when the top-level file and the file in each of the three folders still exist.
    bool all_kept() const {
        for (const char* name : {"keep.txt", "root/keep.txt", "home/keep.txt", "host/keep.txt"})
            if (!fs::exists(dir / name)) return false;
        return true;
    }
    // The host folder is passed with a trailing separator, while several cases name it without
    // one.
    std::string host() const { return dir / "host/"; }

    TempDir dir;
    // Members are initialised in declaration order, so dir exists before root and home use it.
    ScopedEnv root{"TARVEX_ROOT", dir / "root"};
    ScopedEnv home{"HOME", dir / "home"};
};

TEST_F(KeptFolders, RootsHomeHostAndFoldersAboveThemAreNeverEmptied) {
    // Each folder is the root, home or host folder itself, or a folder above one of them, reached
    // through C:\, '.', '..', a link or a trailing separator. delete_it marks the ones also passed
    // to DeleteDirectoryTree.
    struct Case { std::string folder; bool delete_it; } cases[] = {
        {"C:\\.", true},
        {"c:\\orvanepic\\..", true},
        {"C:\\", true},
        {"\\", true},
        {"c:\\..\\..", true},
        {dir / "rootlink", true},
        {dir / "rootlink/", true},
        {dir / "home", true},
        {dir / "home/sub/..", true},
        {dir / "home/..", true},
        {dir / "host", true},
        {dir / "host/sub/../", true},
        {"/", false},  // checked only: a fault here must not cost the machine
        {tarvex::platform::host_program_dir(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // A non-empty refusal text means the folder is refused.
        EXPECT_NE(FolderEmptyingRefusal(c.folder, host()), "");
        if (!c.delete_it) continue;
        // Deleting a refused folder still reports true, and all_kept shows nothing was removed;
        // the assertion stops at the first loss.
        EXPECT_TRUE(DeleteDirectoryTree(c.folder, host()));
        ASSERT_TRUE(all_kept());
    }
    // The host folder is kept only when it is named.
    EXPECT_EQ(FolderEmptyingRefusal(dir / "host/sub", host()), "");
    // Naming host/sub as the host folder makes it refused in turn.
    EXPECT_NE(FolderEmptyingRefusal(dir / "host/sub", dir / "host/sub"), "");
}

TEST_F(KeptFolders, OwnFoldersAreStillEmptiedThroughDotsAndLinks) {
    fs::create_directories(dir / "root/pics/sub");
    write_file(dir / "root/pics/sub/a.jpg", "1");
    // '..' from sub resolves to pics, which is not protected, so it is emptied.
    EXPECT_EQ(FolderEmptyingRefusal("C:\\pics\\sub\\..", host()), "");
    EXPECT_TRUE(DeleteDirectoryTree("C:\\pics\\sub\\..", host()));
    // pics itself is removed, not only its contents.
    EXPECT_FALSE(fs::exists(dir / "root/pics"));

    fs::create_directories(dir / "root/pics");
    write_file(dir / "root/pics/b.jpg", "2");
    // picslink lives outside root, and through it the real pics folder is emptied.
    fs::create_directory_symlink(dir / "root/pics", dir / "picslink");
    EXPECT_TRUE(DeleteDirectoryTree(dir / "picslink", host()));
    EXPECT_FALSE(fs::exists(dir / "root/pics/b.jpg"));
    EXPECT_EQ(FolderEmptyingRefusal(dir / "missing", host()), "");  // nothing there to empty
    EXPECT_TRUE(all_kept());
}

TEST_F(KeptFolders, AMountedFileSystemIsNeverEmptied) {
    fs::create_directories(dir / "mnt");
    // mount needs privileges, so the test is skipped where it fails, with errno's text in the
    // message.
    if (::mount("tmpfs", (dir / "mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    write_file(dir / "mnt/keep.txt", "x");
    const std::string refusal = FolderEmptyingRefusal(dir / "mnt", host());
    EXPECT_TRUE(DeleteDirectoryTree(dir / "mnt", host()));
    EXPECT_TRUE(fs::exists(dir / "mnt/keep.txt"));
    ::umount2((dir / "mnt").c_str(), MNT_DETACH);
    EXPECT_NE(refusal, "");
}

TEST_F(FilesTest, RotateLogFileBoundary) {
    const std::string log = dir / "打印日志.LOG";
    // With a limit of 3000, a file of exactly 3000000 bytes stays in place and one byte more moves
    // it to .bak, so only a size above 3000 × 1000 bytes rotates.
    write_file(log, std::string(3000000, 'a'));
    EXPECT_EQ(RotateLogFile(log, 3000), 0);
    EXPECT_TRUE(fs::exists(log));
    EXPECT_FALSE(fs::exists(log + ".bak"));

    write_file(log + ".bak", "old backup");
    write_file(log, std::string(3000001, 'b'));
    EXPECT_EQ(RotateLogFile("C:\\打印日志.LOG", 3000), 0);
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(fs::file_size(log + ".bak"), 3000001u);  // the old backup is replaced

    // A missing log is not an error and creates neither file.
    EXPECT_EQ(RotateLogFile(dir / "missing.log", 3000), 0);
    EXPECT_FALSE(fs::exists(dir / "missing.log.bak"));
    EXPECT_FALSE(fs::exists(dir / "missing.log"));
}

// The hour is not zero-padded while minutes and seconds are, the message follows two blanks, and
// the line ends with CR LF.
TEST_F(FilesTest, LogLineFormat) {
    struct Case { const char* message; std::tm when; const char* want; } cases[] = {
        {"abc", at(2017, 4, 26, 9, 5, 3), "记录时间:2017-04-26 9:05:03  abc\r\n"},
        {"", at(2017, 4, 26, 9, 5, 3), "记录时间:2017-04-26 9:05:03  \r\n"},
        // Line breaks of the text are shown, never written: one line a call.
        {"a\r\nb", at(2009, 12, 1, 23, 59, 0), "记录时间:2009-12-01 23:59:00  a\\r\\nb\r\n"},
        {"\n报告\r", at(2009, 12, 1, 23, 59, 0), "记录时间:2009-12-01 23:59:00  \\n报告\\r\r\n"},
        {"C:\\new\\rpt", at(2009, 12, 1, 23, 59, 0), "记录时间:2009-12-01 23:59:00  C:\\new\\rpt\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildLogLine(c.message, c.when), c.want);
    // TARVEX_DATE_FORMAT sets the date part: yyyy/M/d drops the leading zeros of month and day.
    setenv("TARVEX_DATE_FORMAT", "yyyy/M/d", 1);
    EXPECT_EQ(BuildLogLine("x", at(2017, 4, 6, 9, 5, 3)), "记录时间:2017/4/6 9:05:03  x\r\n");
}

TEST_F(FilesTest, WriteLogAppendsCodePageLines) {
    const std::string log = dir / "打印日志.log";
    {
        // FixedClock pins the stamp WriteLog writes, and each one is scoped to a single call.
        const tarvex::platform::FixedClock clock(2017, 4, 26, 9, 5, 3);
        WriteLog("报告单号: 123", log);
    }
    {
        const tarvex::platform::FixedClock clock(2017, 4, 26, 10, 0, 0);
        // The Windows form names the same file, so both lines land in one log.
        WriteLog("second", "C:\\打印日志.log");
    }
    EXPECT_EQ(tarvex::platform::to_utf8(read_file(log)),
              "记录时间:2017-04-26 9:05:03  报告单号: 123\r\n"
              "记录时间:2017-04-26 10:00:00  second\r\n");
    // On disk the text is GBK: 记录时间 is BC C7 C2 BC CA B1 BC E4.
    EXPECT_EQ(read_file(log).substr(0, 9), "\xBC\xC7\xC2\xBC\xCA\xB1\xBC\xE4:");
}

TEST_F(FilesTest, EveryLineOfALogStartsWithItsStamp) {
    // A text from outside with line breaks stays within its own line; an
    // entry the library divides itself keeps its own breaks only.
    const std::string log = dir / "打印日志.log";
    // The forged stamp after the line break stays inside the first line, with its break escaped.
    WriteLog("报告单号: 2612010001\r\n记录时间:2017-04-26 9:05:03  伪造", log);
    WriteLogW(u"a\nb", u"C:\\打印日志.log");
    // Only the first string of WriteLogLines gets a stamp and escaped breaks; the second follows
    // as its own unstamped line.
    WriteLogLines({"传入参数:<X>1\r\n</X>", "REPORTINFO_EXPARM:a\nb"}, log);
    const std::string text = tarvex::platform::to_utf8(read_file(log));
    const std::regex stamp("记录时间:\\d{4}-\\d{2}-\\d{2} \\d{1,2}:\\d{2}:\\d{2}  ");
    const std::string expected[] = {
        "报告单号: 2612010001\\r\\n记录时间:2017-04-26 9:05:03  伪造",
        "a\\nb",
        "传入参数:<X>1\\r\\n</X>",
    };
    std::vector<std::string> lines;
    // Splits on CR LF, and every line must end with one.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << text;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 4u) << text;
    for (std::size_t i = 0; i < 3; ++i) {
        std::smatch m;
        // match_continuous requires the stamp to start at the line's first character.
        ASSERT_TRUE(std::regex_search(lines[i], m, stamp, std::regex_constants::match_continuous)) << lines[i];
        EXPECT_EQ(m.suffix().str(), expected[i]);
    }
    EXPECT_EQ(lines[3], "REPORTINFO_EXPARM:a\\nb");
    // The first LF must be the second byte of the first CR LF.
    EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1);  // no bare line feed anywhere
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ(text[at - 1], '\r');
}

TEST_F(FilesTest, LongMessagesAreCutWithAMarker) {
    // 1 << 20 is 1048576 bytes.
    const std::string mb(1 << 20, 'x');
    const std::string cjk = [] {  // 3-byte characters across both cuts
        std::string t;
        for (int i = 0; i < 3000; ++i) t += "检";
        return t;
    }();
    struct Case {
        const char* what;
        std::string message;
        bool cut;
    } cases[] = {
        {"at the limit", std::string(kLogTextLimit, 'a'), false},
        {"one byte over", std::string(kLogTextLimit + 1, 'a'), true},
        {"1 MB argument", "查询错误,语句:" + mb + " 错误原因:no such table", true},
        {"Chinese text", cjk, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = CutLogText(c.message);
        if (!c.cut) {
            EXPECT_EQ(out, c.message);
            continue;
        }
        // The cut text stays under the limit plus 100 bytes, which leaves room for the marker and
        // its number.
        EXPECT_LT(out.size(), kLogTextLimit + 100);
        const std::size_t marker = out.find("……(日志内容过长,此处略去");
        ASSERT_NE(marker, std::string::npos);
        // Head and tail are the message's own, and nothing else is lost.
        const std::size_t close = out.find("字节)……", marker);
        ASSERT_NE(close, std::string::npos);
        const std::string tail = out.substr(close + std::string("字节)……").size());
        const std::string dropped = out.substr(marker + std::string("……(日志内容过长,此处略去").size(),
                                               close - marker - std::string("……(日志内容过长,此处略去").size());
        EXPECT_EQ(c.message.substr(0, marker), out.substr(0, marker));
        EXPECT_EQ(c.message.substr(c.message.size() - tail.size()), tail);
        // Head length plus the number in the marker plus tail length must equal the original size,
        // so the dropped count is exact.
        EXPECT_EQ(marker + std::stoul(dropped) + tail.size(), c.message.size());
        // No character is cut: the text converts to the code page and back.
        EXPECT_EQ(tarvex::platform::to_utf8(tarvex::platform::from_utf8(out)), out);
    }
    // The 1 MB case keeps the reason at its end.
    EXPECT_NE(CutLogText(cases[2].message).find(" 错误原因:no such table"), std::string::npos);

    // What reaches the file is the cut line.
    const std::string log = dir / "打印日志.log";
    // WriteLog applies the same cut, and the line still ends in CR LF.
    WriteLog(cases[2].message, log);
    const std::string text = tarvex::platform::to_utf8(read_file(log));
    EXPECT_LT(text.size(), kLogTextLimit + 200);
    EXPECT_NE(text.find("此处略去"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(FilesTest, WriteLogBlankNameUsesTheDefaultFile) {
    // A blank or empty file name writes to the default log under the root.
    WriteLog("x", "   ");
    WriteLogW(u"宽", u"");
    const std::string text = tarvex::platform::to_utf8(read_file(dir / "检验系统安装日志.log"));
    EXPECT_NE(text.find("  x\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  宽\r\n"), std::string::npos) << text;
}

TEST_F(FilesTest, WriteLogFailureIsAnError) {
    // A missing folder surfaces as an error carrying ENOENT.
    EXPECT_ERROR(WriteLog("x", dir / "nosuch/打印日志.log"), tarvex::test::HasCode(ENOENT))
        << "write into a missing folder succeeded";
    EXPECT_FALSE(fs::exists(dir / "nosuch"));  // the folder is not created
    // A folder with the log's name cannot be opened as a file, so WriteLogW throws.
    fs::create_directory(dir / "folder.log");
    EXPECT_THROW(WriteLogW(u"x", u"C:\\folder.log"), tarvex::Error);
}
