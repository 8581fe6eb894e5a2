#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/error.h"
#include "support/expect_error.h"
#include "support/mounts.h"
#include "support/temp_dir.h"

using namespace tarvex::platform;
using tarvex::test::read_file;
using tarvex::test::TempDir;
using tarvex::test::write_file;

namespace {
const char* kSentinel = "ORVANE_NULLVALUE";

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("TARVEX_CODEPAGE"); }
    TempDir dir;
    std::string file = dir / "config.ini";
};
}  // namespace

TEST_F(IniFileTest, FirstWriteCreatesFileAndSection) {
    EXPECT_EQ(ini_read_string(file, "lisdb", "servername", kSentinel), kSentinel);
    ini_write_string(file, "lisdb", "servername", ".");
    ini_write_string(file, "lisdb", "database", "kovex6");
    ini_write_string(file, "lispic", "savepath", "c:\\orvanepic");
    EXPECT_EQ(read_file(file),
              "[lisdb]\r\nservername=.\r\ndatabase=kovex6\r\n"
              "[lispic]\r\nsavepath=c:\\orvanepic\r\n");
    EXPECT_EQ(ini_read_string(file, "LISDB", "DataBase", ""), "kovex6");
}

TEST_F(IniFileTest, ReadsHandWrittenFiles) {
    write_file(file,
               "; written by hand\r\n"
               "[ LisDB ]\r\n"
               "  ServerName  =  db01  \r\n"
               "userid=sa\r\n"
               "userid=second\r\n"
               "empty=\r\n"
               ";password=commented\r\n"
               "quoted=\" a b \"\r\n"
               "single='x'\r\n"
               "inline=v ;not a comment\r\n"
               "no equals sign here\r\n"
               "\r\n"
               "[lispic]\r\n"
               "savepath=d:\\pics\r\n"
               "[lisdb]\r\n"
               "late=ignored\r\n");
    struct Case { const char* section; const char* key; const char* want; } cases[] = {
        {"lisdb", "servername", "db01"},        // blanks around key and value
        {"LISDB", "SERVERNAME", "db01"},        // letter case ignored
        {"lisdb", "userid", "sa"},              // first of two keys
        {"lisdb", "empty", ""},                 // present and empty is not missing
        {"lisdb", "password", kSentinel},       // commented out
        {"lisdb", ";password", kSentinel},
        {"lisdb", "quoted", " a b "},           // one pair of quotes dropped
        {"lisdb", "single", "x"},
        {"lisdb", "inline", "v ;not a comment"},
        {"lisdb", "savepath", kSentinel},       // belongs to another section
        {"lispic", "savepath", "d:\\pics"},
        {"lisdb", "late", kSentinel},           // only the first section counts
        {"nosuch", "servername", kSentinel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini_read_string(file, c.section, c.key, kSentinel), c.want)
            << c.section << "/" << c.key;
}

TEST_F(IniFileTest, WriteTouchesOnlyItsLine) {
    const std::string before =
        "; comment\n"
        "[lisdb]\n"
        "Servername = old\n"
        "userid=sa\n"
        "\n"
        "[lispic]\n"
        "savepath=x\n";
    write_file(file, before);
    ini_write_string(file, "LISDB", "servername", "new");
    ini_write_string(file, "lisdb", "Provider", "SQLOLEDB.1");
    ini_write_string(file, "lispic", "exportpdfpath", "p");
    // LF-only files stay LF-only; a new key follows the section's last entry.
    EXPECT_EQ(read_file(file),
              "; comment\n"
              "[lisdb]\n"
              "servername=new\n"
              "userid=sa\n"
              "Provider=SQLOLEDB.1\n"
              "\n"
              "[lispic]\n"
              "savepath=x\n"
              "exportpdfpath=p\n");
}

TEST_F(IniFileTest, LastLineWithoutLineBreak) {
    write_file(file, "[a]\r\nk=1");
    ini_write_string(file, "a", "j", "2");
    ini_write_string(file, "b", "k", "3");
    EXPECT_EQ(read_file(file), "[a]\r\nk=1\r\nj=2\r\n[b]\r\nk=3\r\n");
}

TEST_F(IniFileTest, TextIsInTheCodePageOnDisk) {
    // 检验 in GBK is BC EC D1 E9; the stray byte 0x81 on the comment line is
    // not valid GBK and must survive a write untouched.
    write_file(file, "[lisdb]\r\n;\x81\r\nname=\xBC\xEC\xD1\xE9\r\n");
    EXPECT_EQ(ini_read_string(file, "lisdb", "name", ""), "检验");
    ini_write_string(file, "lisdb", "科室", "生化");
    EXPECT_EQ(read_file(file),
              "[lisdb]\r\n;\x81\r\nname=\xBC\xEC\xD1\xE9\r\n\xBF\xC6\xCA\xD2=\xC9\xFA\xBB\xAF\r\n");
    EXPECT_EQ(ini_read_string(file, "lisdb", "科室", ""), "生化");
}

TEST_F(IniFileTest, Utf8FileWithByteOrderMarkStaysUtf8) {
    write_file(file, "\xEF\xBB\xBF[s]\nk=检验\n");
    EXPECT_EQ(ini_read_string(file, "s", "k", ""), "检验");
    ini_write_string(file, "s", "j", "生化");
    EXPECT_EQ(read_file(file), "\xEF\xBB\xBF[s]\nk=检验\nj=生化\n");
}

TEST_F(IniFileTest, SentinelAndDefaultsRoundTrip) {
    // Callers read with a sentinel fallback and write the default back when
    // they get it; a stored sentinel must read back as the sentinel.
    ini_write_string(file, "lisdb", "servername", kSentinel);
    EXPECT_EQ(ini_read_string(file, "lisdb", "servername", "."), kSentinel);
    ini_write_string(file, "lisdb", "servername", ".");
    EXPECT_EQ(ini_read_string(file, "lisdb", "servername", kSentinel), ".");
    ini_write_string(file, "lisdb", "password", "");
    EXPECT_EQ(ini_read_string(file, "lisdb", "password", kSentinel), "");
    ini_write_string(file, "lisdb", "password", "^790890990");
    EXPECT_EQ(ini_read_string(file, "lisdb", "password", kSentinel), "^790890990");
}

TEST_F(IniFileTest, WindowsPathMapsThroughRoot) {
    setenv("TARVEX_ROOT", dir.path().c_str(), 1);
    ini_write_string("C:\\config.ini", "lisdb", "userid", "sa");
    ini_write_string("\\config.ini", "lisdb", "database", "kovex6");
    unsetenv("TARVEX_ROOT");
    EXPECT_EQ(read_file(file), "[lisdb]\r\nuserid=sa\r\ndatabase=kovex6\r\n");
}

TEST_F(IniFileTest, WriteReplacesWholeFileAndKeepsModeAndLinks) {
    write_file(file, "[a]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const std::string link = dir / "link.ini";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    ini_write_string(link, "a", "k", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(file), "[a]\r\nk=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file is left beside it.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

TEST_F(IniFileTest, NewFileIsForItsOwnerOnly) {
    // It holds the database password.
    ini_write_string(file, "lisdb", "password", "^790890990");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(IniFileTest, FolderThatCannotBeWrittenIsRewrittenInPlace) {
    // A program folder set up by an administrator: no file may be created
    // beside config.ini, but config.ini itself may be written.
    const std::string folder = dir / "host";
    const std::string old_text = "; site settings\r\n[lisdb]\r\npassword=plain-secret\r\nuserid=sa\r\n";
    tarvex::test::LockedFolder locked(folder, {{"config.ini", old_text}}, {{"readonly.ini", "[a]\r\nk=1\r\n"}});
    if (!locked.why_not().empty()) GTEST_SKIP() << locked.why_not();
    const std::string ini = folder + "/config.ini";
    ini_write_string(ini, "lisdb", "password", "^790890990");
    EXPECT_EQ(read_file(ini), "; site settings\r\n[lisdb]\r\npassword=^790890990\r\nuserid=sa\r\n");
    ini_write_string(ini, "lisdb", "userid", "x");  // shorter: the old tail is cut off
    EXPECT_EQ(read_file(ini), "; site settings\r\n[lisdb]\r\npassword=^790890990\r\nuserid=x\r\n");
    ini_write_string(ini, "lispic", "savepath", "c:\\orvanepic");  // longer
    EXPECT_EQ(ini_read_string(ini, "lispic", "savepath", ""), "c:\\orvanepic");
    EXPECT_EQ(ini_read_string(ini, "lisdb", "userid", ""), "x");
    // Neither a new file nor a file that is not writable itself.
    EXPECT_THROW(ini_write_string(folder + "/new.ini", "a", "k", "v"), tarvex::Error);
    EXPECT_THROW(ini_write_string(folder + "/readonly.ini", "a", "k", "2"), tarvex::Error);
    EXPECT_EQ(read_file(folder + "/readonly.ini"), "[a]\r\nk=1\r\n");
}

TEST_F(IniFileTest, FailuresReachTheCaller) {
    // A missing folder: nothing to read (fallback), and the write fails.
    const std::string missing = dir / "nosuch/config.ini";
    EXPECT_EQ(ini_read_string(missing, "a", "k", "d"), "d");
    EXPECT_ERROR(ini_write_string(missing, "a", "k", "v"), tarvex::test::HasCode(ENOENT))
        << "write into a missing folder succeeded";
    // A path under a regular file cannot be written.
    write_file(dir / "plain", "x");
    EXPECT_THROW(ini_write_string(dir / "plain/config.ini", "a", "k", "v"), tarvex::Error);
    // A "file" that exists but cannot be read as one.
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_THROW(ini_read_string(dir / "folder.ini", "a", "k", "d"), tarvex::Error);
    EXPECT_THROW(ini_write_string(dir / "folder.ini", "a", "k", "v"), tarvex::Error);
}

TEST_F(IniFileTest, FilePermissionsAreRespected) {
    // The file is replaced by renaming, which the folder allows; the file's
    // own permissions must still decide. Root may write anything, so this is
    // shown by an ordinary user only.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    write_file(file, "[a]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_THROW(ini_write_string(file, "a", "k", "2"), tarvex::Error);
    EXPECT_EQ(read_file(file), "[a]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    EXPECT_THROW(ini_read_string(file, "a", "k", "d"), tarvex::Error);
}
