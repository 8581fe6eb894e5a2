/*
 * Tests how Windows-style paths are turned into paths under a Unix root, and the helpers around
 * that. It covers native_path with its clamping at the drive root, the default root chosen from
 * HOME and XDG_DATA_HOME, and the home folder. It also covers cleaning outside names into one file
 * name, real paths and file-system roots of open descriptors, joining, and spotting network file
 * systems. ScopedEnv sets or clears a variable for one scope only, so each case sees just the
 * environment it sets.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

using namespace tarvex::platform;
using tarvex::test::ScopedEnv;
using tarvex::test::TempDir;
namespace fs = std::filesystem;

TEST(Paths, WindowsFormsMapToRoot) {
    ScopedEnv root("TARVEX_ROOT", "/srv/lis");
    struct Case { const char* in; const char* out; } cases[] = {
        {"C:\\orvanelog\\", "/srv/lis/orvanelog/"},
        {"c:\\打印日志.log", "/srv/lis/打印日志.log"},
        {"D:", "/srv/lis/"},
        {"\\", "/srv/lis/"},
        {"\\config.ini", "/srv/lis/config.ini"},
        {"pics\\a.jpg", "pics/a.jpg"},
        {"/tmp/x", "/tmp/x"},
        {"", ""},
        // "." and ".." below a drive root stop at the root, as on the drive.
        {"C:\\..\\..\\tmp", "/srv/lis/tmp"},
        {"c:\\orvanepic\\..", "/srv/lis/"},
        {"c:\\.", "/srv/lis/"},
        {"C:..\\etc\\passwd", "/srv/lis/etc/passwd"},
        {"\\..\\a\\..\\..\\b/../../c", "/srv/lis/c"},
        {"C:\\a\\.\\b\\..\\c\\", "/srv/lis/a/c/"},
        {"C:\\a\\\\b", "/srv/lis/a/b"},
        {"c:\\...\\x", "/srv/lis/.../x"},
    };
    for (const auto& c : cases) EXPECT_EQ(native_path(c.in), c.out) << c.in;
}

TEST(Paths, DefaultRootIsTheDataFolderMadeOnFirstUse) {
    TempDir dir;
    const std::string home = dir / "home";
    const std::string xdg = dir / "xdg";
    fs::create_directories(home);
    // Passing nullptr unsets the variable, so drive_root has to work out its default instead of
    // taking the setting.
    ScopedEnv no_root("TARVEX_ROOT", nullptr);
    ScopedEnv home_env("HOME", home);
    // Each expected root ends in '/', as drive_root answers, so the native_path checks can append
    // to it directly.
    struct Case { const char* xdg_data_home; std::string root; } cases[] = {
        {nullptr, home + "/.local/share/tarvex/"},
        {"relative/data", home + "/.local/share/tarvex/"},  // a relative one is ignored
        {xdg.c_str(), xdg + "/tarvex/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // This is declared inside the loop, so each case's XDG_DATA_HOME is undone before the next
        // case sets its own.
        ScopedEnv data("XDG_DATA_HOME", c.xdg_data_home);
        EXPECT_EQ(drive_root(), c.root);
        EXPECT_EQ(native_path("C:\\a\\b"), c.root + "a/b");
        EXPECT_EQ(native_path("c:\\..\\..\\x"), c.root + "x");
        struct stat st {};
        ASSERT_EQ(::stat(c.root.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // drive_root or native_path created the root folder on first use, with owner-only
        // permissions 0700.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // A relative XDG_DATA_HOME is not used even to create folders, so nothing named relative
    // appears in the temporary directory.
    EXPECT_FALSE(fs::exists(dir / "relative"));
    // The setting still wins, and its folder is the host's business.
    ScopedEnv root("TARVEX_ROOT", dir / "mine");
    EXPECT_EQ(drive_root(), dir / "mine/");
    // With TARVEX_ROOT set, drive_root only appends the separator and creates nothing.
    EXPECT_FALSE(fs::exists(dir / "mine"));
}

TEST(Paths, HomeFolderWithoutHomeComesFromTheUserDatabase) {
    ScopedEnv no_home("HOME", nullptr);
    // With HOME unset the answer must still be an absolute path. It is kept as the reference for
    // the relative case below.
    const std::string home = home_folder();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.front(), '/');
    ScopedEnv relative("HOME", "not/absolute");
    // A relative HOME is passed over, giving the same folder as no HOME at all.
    EXPECT_EQ(home_folder(), home);
}

TEST(Paths, NamesFromOutsideStayOneFileName) {
    // Every '/' and '\' becomes '_', and a name made only of dots has each dot replaced, so no
    // result can climb a folder. Dots inside a longer name, or leading one, are kept. An empty
    // input stays empty, but a name emptied only by dropped control characters becomes '_'.
    struct Case { const char* in; const char* out; } cases[] = {
        {"2612010001.pdf", "2612010001.pdf"},
        {"出库单[x]/../../NAME].pdf", "出库单[x]_.._.._NAME].pdf"},
        {"..\\..\\win", ".._.._win"},
        {"..", "__"},
        {".", "_"},
        {"...", "___"},
        {"/", "_"},
        {".hidden", ".hidden"},
        {"a..b", "a..b"},
        {"", ""},
        // Control characters are dropped: a caller's trailing line break
        // names the file its text names without it.
        {"2612010001\r\n.pdf", "2612010001.pdf"},
        {"\t26120\x01" "10001\x7f.pdf", "2612010001.pdf"},
        {"报告\xc2\x85单\xc2\x9f.pdf", "报告单.pdf"},  // U+0085, U+009F
        {"\xc2\xa0\xc2\xa9", "\xc2\xa0\xc2\xa9"},    // no-break space and (c) stay
        {".\r.", "__"},
        {"\r\n", "_"},
        {"a b_c-d(1)[2].jpg", "a b_c-d(1)[2].jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(file_name_part(c.in), c.out) << c.in;

    ScopedEnv root("TARVEX_ROOT", "/srv/lis");
    EXPECT_EQ(file_in_folder("C:\\out", "出库单[x]/../../NAME].pdf"), "/srv/lis/out/出库单[x]_.._.._NAME].pdf");
    EXPECT_EQ(file_in_folder("c:\\orvanepic\\..\\", "1_p.jpg"), "/srv/lis/1_p.jpg");
    EXPECT_EQ(file_in_folder("/tmp/a/", ".."), "/tmp/a/__");
    EXPECT_EQ(file_in_folder("/tmp/a\\", "b"), "/tmp/a/b");
    EXPECT_EQ(file_in_folder("", "a/b"), "a_b");
}

TEST(Paths, RealPathsAndFileSystemRoots) {
    TempDir dir;
    fs::create_directories(dir / "a/b");
    fs::create_directory_symlink(dir / "a", dir / "link");
    // real_path resolves symlinks in every part of the path, so the expected value is built from
    // the canonical temporary path.
    const std::string real = fs::canonical(dir.path()).string();
    // Trace: link resolves to a, then b/.. returns to a, and '.' changes nothing, giving <real>/a.
    EXPECT_EQ(real_path(dir / "link/b/../."), real + "/a");
    // A missing path gives nullopt rather than a partial answer.
    EXPECT_EQ(real_path(dir / "missing"), std::nullopt);
    EXPECT_EQ(real_path("/"), "/");

    // Opens the path as a directory descriptor, asks whether it is a file-system root, and checks
    // that real_path_of on the descriptor names the same place real_path gives for the path.
    const auto root_of = [](const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << path;
        const bool root = is_file_system_root(fd);
        const std::optional<std::string> named = real_path_of(fd);
        ::close(fd);
        EXPECT_EQ(named, real_path(path)) << path;
        return root;
    };
    EXPECT_TRUE(root_of("/"));
    if (fs::exists("/proc/self")) {
        // /proc is its own mount, so its descriptor counts as a root even though its path is not
        // /.
        EXPECT_TRUE(root_of("/proc"));  // a mounted file system
    }
    // A folder reached through a symlink is not a root.
    EXPECT_FALSE(root_of(dir / "link/b"));
}

TEST(Paths, Join) {
    EXPECT_EQ(join_path("/a", "b"), "/a/b");
    EXPECT_EQ(join_path("/a/", "b"), "/a/b");
    // Separators of either kind on both sides of the join shrink to a single '/'. An empty base
    // returns the name alone, and with_trailing_separator leaves an empty string empty.
    EXPECT_EQ(join_path("/a\\", "\\b"), "/a/b");
    EXPECT_EQ(join_path("", "b"), "b");
    EXPECT_EQ(with_trailing_separator(""), "");
    EXPECT_EQ(with_trailing_separator("/x"), "/x/");
}

TEST(Paths, NetworkFileSystemTypes) {
    // FUSE and Ceph count as network file systems along with NFS and the SMB variants. Local types
    // such as ext4, tmpfs and overlay must answer false.
    struct Case { unsigned long type; bool network; const char* name; } cases[] = {
        {0x6969, true, "NFS"},        {0xFF534D42, true, "CIFS"},  {0xFE534D42, true, "SMB2"},
        {0x517B, true, "SMB"},        {0x01021997, true, "9P"},    {0x65735546, true, "FUSE"},
        {0x00C36400, true, "Ceph"},   {0xEF53, false, "ext4"},     {0x58465342, false, "XFS"},
        {0x01021994, false, "tmpfs"}, {0x794C7630, false, "overlay"}, {0x9123683E, false, "Btrfs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_network_filesystem_type(static_cast<long>(c.type)), c.network) << c.name;
    // statfs hands the magic of CIFS sign-extended on some ABIs.
    EXPECT_TRUE(is_network_filesystem_type(static_cast<long>(static_cast<int>(0xFF534D42u))));
}

TEST(Paths, LocalFoldersAreNotNetworkShares) {
    // Local mounts answer false, and so does a path that does not exist.
    EXPECT_FALSE(on_network_filesystem("/proc"));
    EXPECT_FALSE(on_network_filesystem("/tmp"));
    EXPECT_FALSE(on_network_filesystem("/no/such/folder/here"));
}
