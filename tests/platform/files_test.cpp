// Whole output files: written under a temporary name and renamed when
// complete, so that a full disk or a folder that cannot be written leaves
// the old file (or none) and no half of a new one; and file names found
// whatever their letter case.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/expect_error.h"
#include "support/mounts.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

using namespace tarvex::platform;
using tarvex::test::HasCode;
using tarvex::test::LockedFolder;
using tarvex::test::read_file;
using tarvex::test::SmallFileSystem;
using tarvex::test::TempDir;
using tarvex::test::write_file;

namespace {

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

unsigned current_umask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

}  // namespace

TEST(AtomicFileTest, WritesCompleteFilesAndLeavesNoTemporary) {
    TempDir dir;
    const std::string file = dir / "2612010001.pdf";
    write_file_atomically(file, "first");
    EXPECT_EQ(read_file(file), "first");
    EXPECT_EQ(mode_of(file), 0666u & ~current_umask());

    // A replaced file keeps its permissions; a new one can be private.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    write_file_atomically(file, "second, longer than the first");
    EXPECT_EQ(read_file(file), "second, longer than the first");
    EXPECT_EQ(mode_of(file), 0640u);
    write_file_atomically(dir / "config.ini", "[lisdb]\r\n", 0600);
    EXPECT_EQ(mode_of(dir / "config.ini"), 0600u);

    // A link at the name is replaced; what it named stays as it was.
    write_file(dir / "elsewhere", "keep");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "link.pdf");
    write_file_atomically(dir / "link.pdf", "new");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "link.pdf"));
    EXPECT_EQ(read_file(dir / "link.pdf"), "new");
    EXPECT_EQ(read_file(dir / "elsewhere"), "keep");

    // Streaming in pieces; nothing under the name until the commit, and the
    // temporary is known for one by its name alone (emptying a shared folder
    // leaves it).
    {
        AtomicFile out(dir / "page.jpg");
        const std::string temp = out.temp_path().substr(out.temp_path().rfind('/') + 1);
        EXPECT_TRUE(is_atomic_temporary_name(temp)) << temp;
        for (const char* other : {"page.jpg", ".page.jpg", ".page.jpg.tmp", ".tmp1-2", "x.tmp1-2", ".a.tmp1-"})
            EXPECT_FALSE(is_atomic_temporary_name(other)) << other;
        out.write("ab");
        EXPECT_EQ(out.append("cd", 2), 0);
        EXPECT_FALSE(std::filesystem::exists(dir / "page.jpg"));
        out.commit();
    }
    EXPECT_EQ(read_file(dir / "page.jpg"), "abcd");
    // Abandoned: neither the name nor a temporary.
    {
        AtomicFile out(dir / "abandoned.jpg");
        out.write("xyz");
    }
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"2612010001.pdf", "config.ini", "elsewhere", "link.pdf", "page.jpg"}));

    // A very long name still has room for the temporary's suffix.
    const std::string long_name(250, 'n');
    write_file_atomically(dir / long_name, "long");
    EXPECT_EQ(read_file(dir / long_name), "long");
}

TEST(AtomicFileTest, FailuresThrowTheErrnoAndLeaveNothing) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    const struct Case {
        const char* what;
        std::string path;
        int code;
    } cases[] = {
        {"missing folder", dir / "nosuch/x.pdf", ENOENT},
        {"a folder at the name", dir / "sub", EISDIR},
        {"no name", dir.path() + "/", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ERROR(write_file_atomically(c.path, "bytes"), HasCode(c.code));
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"sub"});
}

TEST(AtomicFileTest, FullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    TempDir dir;
    SmallFileSystem disk(dir / "disk", 64 * 1024);
    if (!disk.why_not().empty()) GTEST_SKIP() << disk.why_not();
    const std::string big(256 * 1024, 'p');
    struct Case {
        const char* what;
        const char* old_content;  // nullptr: no file before
        bool streamed;
    } cases[] = {
        {"new file", nullptr, false},
        {"replacing a file", "the complete old report", false},
        {"new file in pieces", nullptr, true},
        {"replacing a file in pieces", "the complete old report", true},
    };
    const std::string file = disk.folder() + "/2612010001.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        if (c.old_content) write_file(file, c.old_content);
        int code = 0;
        try {
            if (c.streamed) {
                AtomicFile out(file);
                for (std::size_t at = 0; at < big.size(); at += 1000) out.write(big.substr(at, 1000));
                out.commit();
            } else {
                write_file_atomically(file, big);
            }
        } catch (const tarvex::Error& e) {
            code = e.code();
        }
        EXPECT_EQ(code, ENOSPC);
        if (c.old_content) {
            EXPECT_EQ(read_file(file), c.old_content);
            EXPECT_EQ(names_in(disk.folder()), std::vector<std::string>{"2612010001.pdf"});
        } else {
            EXPECT_TRUE(names_in(disk.folder()).empty());
        }
    }
    // The space of the failed attempts is free again.
    write_file_atomically(file, std::string(32 * 1024, 'q'));
    EXPECT_EQ(read_file(file).size(), 32u * 1024);
}

TEST(AtomicFileTest, FolderThatCannotBeWritten) {
    TempDir dir;
    EXPECT_TRUE(folder_is_writable(dir.path()));
    EXPECT_FALSE(folder_is_writable(dir / "nosuch"));
    write_file(dir / "plain", "x");
    EXPECT_FALSE(folder_is_writable(dir / "plain"));

    LockedFolder locked(dir / "locked", {{"writable.ini", "w"}}, {{"old.pdf", "old"}});
    if (!locked.why_not().empty()) GTEST_SKIP() << locked.why_not();
    EXPECT_FALSE(folder_is_writable(dir / "locked"));
    for (const char* name : {"new.pdf", "old.pdf", "writable.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(write_file_atomically(dir / "locked" + "/" + name, "bytes"), tarvex::Error);
    }
    EXPECT_EQ(read_file(dir / "locked/old.pdf"), "old");
    EXPECT_EQ(names_in(dir / "locked"), (std::vector<std::string>{"old.pdf", "writable.ini"}));
}

TEST(AtomicFileTest, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    TempDir dir;
    write_file(dir / "a.pdf", "kept");
    ASSERT_EQ(::chmod((dir / "a.pdf").c_str(), 0444), 0);
    EXPECT_ERROR(write_file_atomically(dir / "a.pdf", "new"), HasCode(EACCES)) << "a read-only file was replaced";
    EXPECT_EQ(read_file(dir / "a.pdf"), "kept");
}

TEST(StaleTemporariesTest, OnlyOldTemporariesOfWritersThatAreGoneAreRemoved) {
    TempDir dir;
    namespace fs = std::filesystem;
    // A process id that no process has any more.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(11);

    const struct Case {
        std::string name;
        bool old, removed;
        enum { File, Folder, Link } kind = File;
    } cases[] = {
        {".2612010001.pdf.tmp" + dead + "-0", true, true},
        {".报告单0001.jpg.tmp" + dead + "-12", true, true},
        {".2612010001.pdf.tmp" + dead + "-1", false, false},   // young: its writer may be elsewhere
        {".2612010001.pdf.tmp" + alive + "-2", true, false},   // its writer still runs
        {".2612010001.pdf.tmp" + dead + "-3", true, false, Case::Folder},
        {".2612010001.pdf.tmp" + dead + "-4", true, false, Case::Link},
        {"2612010001.pdf.tmp" + dead + "-5", true, false},     // not a name the library gives
        {".2612010001.pdf.tmp", true, false},
        {".2612010001.pdf.tmpx" + dead + "-6", true, false},
        {".2612010001.pdf.tmp0-7", true, false},
        {"2612010001.pdf", true, false},
        {".hidden", true, false},
    };
    write_file(dir / "target", "kept");
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        if (c.kind == Case::Folder)
            fs::create_directory(path);
        else if (c.kind == Case::Link)
            fs::create_symlink(dir / "target", path);
        else
            write_file(path, "part");
        if (c.old && c.kind != Case::Link) fs::last_write_time(path, old);
    }
    fs::last_write_time(dir / "target", old);

    remove_stale_temporaries(dir.path());
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / c.name)), !c.removed) << c.name;
    EXPECT_EQ(read_file(dir / "target"), "kept");
    remove_stale_temporaries(dir / "missing");  // nothing there: nothing happens
}

// The list of own files is the only thing clearing goes by, and the folder
// may hold anything: records that name other places, a list that is a link,
// a recorded name now taken by a folder or a link, a folder that is a link.
// Nothing but the library's own files ever goes.
TEST(OwnFilesTest, ClearingDeletesOnlyRecordedFilesThatAreStillOurs) {
    TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir / "pics/sub");
    fs::create_directories(dir / "target");
    write_file(dir / "outside.txt", "x");
    write_file(dir / "target/a.jpg", "x");
    write_file(dir / "pics/sub/a.jpg", "x");
    const std::string pics = dir / "pics";
    write_own_file(pics, "a.jpg", "ours");
    write_own_file(pics, "b.jpg", "ours");
    write_own_file(pics, "c.jpg", "ours");
    EXPECT_EQ(read_file(dir / "pics/a.jpg"), "ours");
    // b.jpg becomes a folder of someone else's, c.jpg a link; records that
    // lead elsewhere and a record cut short are appended.
    fs::remove(dir / "pics/b.jpg");
    fs::create_directory(dir / "pics/b.jpg");
    write_file(dir / "pics/b.jpg/inside.txt", "x");
    fs::remove(dir / "pics/c.jpg");
    fs::create_symlink(dir / "target/a.jpg", dir / "pics/c.jpg");
    {
        std::ofstream list(dir / "pics/" + kOwnFileList, std::ios::binary | std::ios::app);
        for (const std::string record : {"1 1 1 ../outside.txt", "1 1 1 sub/a.jpg", "1 1 1 .", "1 1 ..", "12 1"})
            list << record << '\0';
        list << "99 2 3 a.j";
    }
    remove_own_files(pics, 600);
    EXPECT_FALSE(fs::exists(dir / "pics/a.jpg"));
    for (const char* kept : {"outside.txt", "target/a.jpg", "pics/sub/a.jpg", "pics/b.jpg/inside.txt"})
        EXPECT_TRUE(fs::exists(dir / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(dir / "pics/c.jpg"));
    EXPECT_EQ(fs::file_size(dir / "pics/" + kOwnFileList), 0u);

    // A list that is a link is not used; a folder that is a link is not entered.
    fs::create_symlink(dir / "outside.txt", dir / "target/" + kOwnFileList);
    fs::create_directory_symlink(dir / "target", dir / "link");
    const struct Case {
        std::string folder;
        int code;
    } cases[] = {{dir / "target", ELOOP}, {dir / "link", ELOOP}, {dir / "link/", ELOOP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        for (int step = 0; step < 2; ++step) {
            if (step == 0) {
                EXPECT_ERROR(write_own_file(c.folder, "d.jpg", "ours"), HasCode(c.code));
            } else {
                EXPECT_ERROR(remove_own_files(c.folder, 0), HasCode(c.code));
            }
        }
    }
    EXPECT_EQ(read_file(dir / "outside.txt"), "x");
    EXPECT_EQ(names_in(dir / "target"), (std::vector<std::string>{kOwnFileList, "a.jpg"}));
    // Names that are no file name of the folder are not written.
    const std::string bad_names[] = {"", ".", "..", "sub/x.jpg", std::string("x\0y", 3), kOwnFileList};
    for (const std::string& name : bad_names) EXPECT_THROW(write_own_file(pics, name, "ours"), tarvex::Error) << name;
}

TEST(FindIgnoringCaseTest, FindsFilesCopiedFromWindows) {
    TempDir dir;
    struct Case {
        std::vector<const char*> present;
        const char* wanted;
        const char* found;
    } cases[] = {
        {{"config.ini"}, "config.ini", "config.ini"},
        {{"Config.ini"}, "config.ini", "Config.ini"},
        {{"CONFIG.INI", "Config.Ini"}, "config.ini", "CONFIG.INI"},        // first in byte order
        {{"Config.ini", "config.ini"}, "config.ini", "config.ini"},        // the exact name first
        {{"report_sql.qoxasql"}, "REPORT_SQL.QOXASQL", "report_sql.qoxasql"},
        {{}, "config.ini", "config.ini"},                                   // a new file's name
        {{"configXini"}, "config.ini", "config.ini"},                       // no pattern matching
        {{"打印日志.LOG"}, "打印日志.log", "打印日志.LOG"},                  // only ASCII letters differ
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const std::string folder = dir / std::to_string(n++);
        std::filesystem::create_directory(folder);
        for (const char* name : c.present) write_file(folder + "/" + name, name);
        EXPECT_EQ(find_ignoring_case(folder, c.wanted), folder + "/" + c.found);
        EXPECT_EQ(find_ignoring_case(folder + "/", c.wanted), folder + "/" + c.found);
    }
    // A folder of that name is no file.
    std::filesystem::create_directory(dir / "d");
    std::filesystem::create_directory(dir / "d/CONFIG.INI");
    EXPECT_EQ(find_ignoring_case(dir / "d", "config.ini"), dir / "d/config.ini");
    EXPECT_EQ(find_ignoring_case(dir / "nosuch", "config.ini"), dir / "nosuch/config.ini");
}

// The job's own folder goes with the files it recorded, and with nothing
// else: a file someone else put there keeps the folder.
TEST(PrivateTempFolder, RemovesOnlyWhatItRecorded) {
    TempDir dir;
    const std::string tmp = dir / "tmp";
    std::filesystem::create_directory(tmp);
    std::string path;
    auto tmpdir = std::make_unique<tarvex::test::ScopedEnv>("TMPDIR", tmp);
    {
        PrivateTempFolder folder("tarvex-pages-");
        path = folder.path();
        EXPECT_EQ(std::filesystem::path(path).parent_path().string(), tmp);
        EXPECT_EQ(mode_of(path), 0700u);
        write_file(path + "/a.jpg", "a");
        write_file(path + "/b.jpg", "b");
        write_file(dir / "outside.jpg", "o");
        folder.own(path + "/a.jpg");
        folder.own(path + "/b.jpg");
        folder.own(dir / "outside.jpg");  // not in the folder: not recorded
        folder.own(path + "/..");
        folder.remove(path + "/a.jpg");
        EXPECT_EQ(names_in(path), std::vector<std::string>{"b.jpg"});
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(dir / "outside.jpg"));

    {
        PrivateTempFolder folder("x-");
        path = folder.path();
        write_file(path + "/own.jpg", "o");
        write_file(path + "/foreign.txt", "f");
        folder.own(path + "/own.jpg");
    }
    EXPECT_EQ(names_in(path), std::vector<std::string>{"foreign.txt"});

    // A TMPDIR that names no folder: the system's own.
    tmpdir.reset();
    tmpdir = std::make_unique<tarvex::test::ScopedEnv>("TMPDIR", dir / "none");
    {
        PrivateTempFolder folder("tarvex-test-");
        EXPECT_EQ(folder.path().rfind("/tmp/tarvex-test-", 0), 0u) << folder.path();
    }
}
