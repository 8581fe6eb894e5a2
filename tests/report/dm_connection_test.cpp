// Connecting from a connection string or from config.ini, and the password
// form config.ini keeps.
#include <gtest/gtest.h>

#include "../support/expect_error.h"
#include "../support/mounts.h"
#include "dm_fixture.h"
#include "engine/report.h"
#include "platform/error.h"
#include "platform/ini_file.h"

namespace tarvex::test {
namespace {

using report::Tdmd_main;

// Each scrambled text is a caret followed by three digits per byte. "abc" gives 1 + 3 × 3 = 10
// characters, and the empty text gives the caret alone.
TEST(ScramblePassword, Table) {
    struct Case {
        std::string plain, scrambled;
    };
    const Case cases[] = {
        {"abc", "^790890990"},
        {"", "^"},
        {"pekun7", "^211101701711011550"},
        {"A1~", "^560940621"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tdmd_main::ScramblePassword(c.plain, false), c.scrambled) << c.plain;
        // The second argument picks the direction: false scrambles and true unscrambles, so each
        // row is checked both ways.
        EXPECT_EQ(Tdmd_main::ScramblePassword(c.scrambled, true), c.plain) << c.scrambled;
    }
}

// "^12" and "^1234" have 3 and 5 characters, which is not 1 plus a multiple of 3, and "x^790" does
// not start with the caret, so none of them is unscrambled.
TEST(ScramblePassword, TextsNotInTheFormStayAsTheyAre) {
    for (const std::string text : {"plain", "^12", "^1234", "", "x^790"})
        EXPECT_EQ(Tdmd_main::ScramblePassword(text, true), text) << text;
}

// The unscrambled bytes come back as UTF-8, so from_utf8 turns them into the raw code-page pair
// for the comparison.
TEST(ScramblePassword, GroupsAboveAByteWrapAround) {
    // "999" reversed is 999, 999 mod 256 = 231: with 161 the GBK bytes E7 A1.
    EXPECT_EQ(platform::from_utf8(Tdmd_main::ScramblePassword("^999161", true)), "\xE7\xA1");
}

// The error message must leave out the group that is not a number, since that group is part of a
// password.
TEST(ScramblePassword, AGroupThatIsNoNumberFailsWithoutShowingIt) {
    EXPECT_ERROR(Tdmd_main::ScramblePassword("^7a9890990", true), ::testing::Not(MessageHas("7a9")));
}

// Code page 936 makes the sizes count GBK bytes. Each of the two Chinese characters takes two
// bytes and each letter one, so six bytes give 1 + 3 × 6 = 19 characters.
TEST(ScramblePassword, CodePageBytesRoundTrip) {
    ::setenv("TARVEX_CODEPAGE", "936", 1);
    const std::string word = "口令ab";  // six GBK bytes
    const std::string scrambled = Tdmd_main::ScramblePassword(word, false);
    EXPECT_EQ(scrambled.size(), 1u + 3u * 6u);
    EXPECT_EQ(Tdmd_main::ScramblePassword(scrambled, true), word);
}

TEST(ScramblePassword, EveryTextOfTheCodePageRoundTrips) {
    ::setenv("TARVEX_CODEPAGE", "936", 1);
    // Texts drawn from ASCII and a few double-byte characters, fixed seed.
    const char* const pieces[] = {"a", "Z", "0", "9", " ", "^", ";", "=", "'", "\"", "检", "验", "口", "令", "~"};
    // A linear congruential generator with a fixed seed gives the same 500 texts on every run, so
    // a failing text can be reproduced.
    std::uint32_t state = 12345;
    for (int round = 0; round < 500; ++round) {
        std::string text;
        // The length, 0 to 11 pieces, comes from the state the round starts with. The extra step
        // after the loop changes that state for the next round even when the length was 0.
        const int length = static_cast<int>(state % 12);
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            text += pieces[(state >> 16) % std::size(pieces)];
        }
        state = state * 1103515245u + 12345u;
        const std::string scrambled = Tdmd_main::ScramblePassword(text, false);
        // codepage_length counts code-page bytes, so a double-byte piece adds six digits and an
        // ASCII piece adds three.
        EXPECT_EQ(scrambled.size(), 1 + 3 * platform::codepage_length(text)) << text;
        // Whatever the text held, including ';', '=' and quotes, the scrambled form holds only the
        // caret and digits.
        EXPECT_EQ(scrambled.find_first_not_of("^0123456789"), std::string::npos) << text;
        EXPECT_EQ(Tdmd_main::ScramblePassword(scrambled, true), text) << text;
    }
}

TEST(ReverseWideString, ReversesCharactersNotBytes) {
    EXPECT_EQ(Tdmd_main::ReverseWideString("123"), "321");
    EXPECT_EQ(Tdmd_main::ReverseWideString("检验a"), "a验检");
    EXPECT_EQ(Tdmd_main::ReverseWideString(""), "");
}

class ConnectionTest : public DataModuleTest {
protected:
    // host_dir has no trailing separator, unlike session.HostDir, which the fixture sets with one.
    std::string ini() const { return host_dir + "/config.ini"; }
    std::string ini_value(const std::string& section, const std::string& key) const {
        // The "<missing>" default tells an absent key apart from one that is present and empty.
        return platform::ini_read_string(ini(), section, key, "<missing>");
    }
    //! config.ini for the copy of the sample database.
    void write_ini(const std::string& password_line) {
        // Lines end in CRLF and the text is converted to the code page. The password line is
        // passed whole, so a test can give the key with no value or any raw value.
        write_file(ini(), platform::from_utf8("[lisdb]\r\nservername=" + db_path +
                                              "\r\ndatabase=lis\r\nuserid=lab\r\n" + password_line +
                                              "\r\nProvider=SQLite\r\n"));
    }
};

TEST_F(ConnectionTest, IniValueReadsWritesAndTakesTheSentinelForMissing) {
    // The file is written raw. ORVANE_NULLVALUE counts as no value, so mode 0 answers the default
    // "." and writes it over that text.
    write_file(ini(), "[lisdb]\r\nservername=ORVANE_NULLVALUE\r\ndatabase=\r\n");
    EXPECT_EQ(dm->IniValue("lisdb", "servername", ".", 0), ".");
    EXPECT_EQ(ini_value("lisdb", "servername"), ".");
    EXPECT_EQ(dm->IniValue("lisdb", "database", "kovex6", 0), "");  // present and empty
    EXPECT_EQ(ini_value("lisdb", "database"), "");
    // The section is missing and is created. The read-back uses other letter case, so section and
    // key names match whatever their case.
    EXPECT_EQ(dm->IniValue("LISPIC", "SavePath", "c:\\orvanepic", 0), "c:\\orvanepic");
    EXPECT_EQ(ini_value("lispic", "savepath"), "c:\\orvanepic");
    // Mode 1 also answers and writes the default for a key that is missing.
    EXPECT_EQ(dm->IniValue("lisdb", "userid", "abc", 1), "abc");
    EXPECT_EQ(ini_value("lisdb", "userid"), "abc");
    // Mode 2 answers an empty text for a missing key and does not add it to the file.
    EXPECT_EQ(dm->IniValue("lisdb", "other", "x", 2), "");
    EXPECT_EQ(ini_value("lisdb", "other"), "<missing>");
}

TEST_F(ConnectionTest, IniValueInAFolderThatDoesNotExistAnswersTheValue) {
    // The folder does not exist: the default is answered in both modes, and the folder is not
    // created.
    inside(*dm).session.HostDir = host_dir + "/missing/";
    EXPECT_EQ(dm->IniValue("lisdb", "servername", ".", 0), ".");
    EXPECT_EQ(dm->IniValue("lisdb", "servername", "x", 1), "x");
    EXPECT_FALSE(std::filesystem::exists(host_dir + "/missing"));
}

TEST_F(ConnectionTest, NoConfigFileAndABlankStringWritesTheDefaults) {
    // No server answers here: the driver name leads nowhere, so the connect
    // fails fast; the file is written before that.
    ::setenv("TARVEX_ODBC_DRIVER", "no such driver", 1);
    // A string of blanks counts as none, so the settings come from config.ini. That file does not
    // exist and is written with the defaults before the connect is tried.
    EXPECT_EQ(dm->ConnectDatabase("  ", ""), -1);
    const std::string text = read_file(ini());
    // The default password goes into the file scrambled, never in the clear.
    EXPECT_EQ(text, "[lisdb]\r\nservername=.\r\ndatabase=kovex6\r\nuserid=sa\r\npassword=^211101701711011550\r\n"
                    "Provider=SQLOLEDB.1\r\n");
    EXPECT_EQ(text.find("pekun7"), std::string::npos);
    // It holds a password: for its owner only.
    EXPECT_EQ(std::filesystem::status(ini()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The connection string carries the unscrambled password, with the keys in this fixed order.
    EXPECT_EQ(dm->con_main.connection_string(),
              "Provider=SQLOLEDB.1;Password=pekun7;Persist Security Info=True;User ID=sa;"
              "Initial Catalog=kovex6;Data Source=.");
    // The failed connect logs without the password.
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind at 0 checks that the line, with its time stamp cut off by log_texts, starts with the
    // failure text.
    EXPECT_EQ(lines[0].rfind("数据库连接失败!错误信息 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find("pekun7"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("Password"), std::string::npos) << lines[0];
    EXPECT_FALSE(dm->con_main.connected());
}

TEST_F(ConnectionTest, TheDefaultPasswordIsASetting) {
    ::setenv("TARVEX_ODBC_DRIVER", "no such driver", 1);
    ::setenv("TARVEX_DEFAULT_DB_PASSWORD", "site-secret", 1);
    EXPECT_EQ(dm->ConnectDatabase("", ""), -1);
    // The file holds the scrambled form of the configured default, and neither the file nor the
    // log shows it in the clear.
    EXPECT_EQ(ini_value("lisdb", "password"), Tdmd_main::ScramblePassword("site-secret", false));
    EXPECT_EQ(read_file(ini()).find("site-secret"), std::string::npos);
    EXPECT_EQ(read_file(log_path()).find("site-secret"), std::string::npos);
    EXPECT_NE(dm->con_main.connection_string().find("Password=site-secret;"), std::string::npos);
}

TEST_F(ConnectionTest, ConnectFromTheFileScramblesThePlainPassword) {
    write_ini("password=secret");
    // These are set before connecting so that the test can see the connect clear them.
    inside(*dm).caller.OperatorName = "op";
    inside(*dm).exports.ExportPicPath = "p";
    inside(*dm).exports.ExportPdfPath = "q";
    inside(*dm).session.ReportMode = 7;
    engine::SetReportVariable("旧变量", std::string("x"));
    // The third argument makes no difference to the outcome. On failure the log lines are printed
    // to help find the cause.
    ASSERT_EQ(dm->ConnectDatabase("", "", "ignored"), 0) << log_lines_text();
    EXPECT_EQ(ini_value("lisdb", "password"), Tdmd_main::ScramblePassword("secret", false));
    EXPECT_EQ(dm->con_main.connection_string(),
              "Provider=SQLite;Password=secret;Persist Security Info=True;User ID=lab;"
              "Initial Catalog=lis;Data Source=" + db_path);
    EXPECT_TRUE(dm->con_main.connected());
    // Every connect clears these; a successful one reloads the heading.
    EXPECT_EQ(inside(*dm).caller.OperatorName, "");
    EXPECT_EQ(inside(*dm).exports.ExportPicPath, "");
    EXPECT_EQ(inside(*dm).exports.ExportPdfPath, "");
    // ReleaseDate, CompanyName and the two report variables are read from the sample database
    // during a successful connect.
    EXPECT_EQ(inside(*dm).session.ReleaseDate, "2017-04-26");
    EXPECT_EQ(inside(*dm).session.ReportMode, 0);
    EXPECT_EQ(inside(*dm).session.CompanyName, "青禾市中心医院");
    EXPECT_EQ(inside(*dm).session.CompanyNameSaved, "青禾市中心医院");
    auto& vars = engine::ReportVariables::instance();
    EXPECT_FALSE(vars.get("旧变量").has_value());
    EXPECT_EQ(vars.get("单位名称"), engine::VariableValue(std::string("青禾市中心医院")));
    EXPECT_EQ(vars.get("医院名称"), engine::VariableValue(std::string("青禾市中心医院")));

    // The scrambled form reads back: a second module connects from it.
    Tdmd_main again;
    inside(again).session.HostDir = host_dir + "/";
    ASSERT_EQ(again.ConnectDatabase("", ""), 0);
    EXPECT_NE(again.con_main.connection_string().find(";Password=secret;"), std::string::npos);
    // A password already stored in the form is not rewritten.
    EXPECT_EQ(ini_value("lisdb", "password"), Tdmd_main::ScramblePassword("secret", false));
}

TEST_F(ConnectionTest, StoredPasswordForms) {
    struct Case {
        const char* stored;
        const char* used;     // the password in the connection string
        std::string after;    // the stored value after the connect
    };
    // "^" is the form with zero groups, 1 + 3 × 0 characters, so it unscrambles to an empty
    // password. "^12" has three characters, so it is not the form and is stored as 1 + 3 × 3 = 10
    // characters.
    const Case cases[] = {
        {"^", "", "^"},                          // marker alone: empty, nothing written
        {"password=", "", ""},                   // present and empty: empty, nothing written
        {"^12", "^12", "^490940050"},               // not the form: used as it is, then scrambled
        {"^790890990", "abc", "^790890990"},
        // Plain texts whose length would fit the form in UTF-8 bytes (7 and
        // 4) but not in the file's code-page bytes (5 and 3).
        {"^密码", "^密码", Tdmd_main::ScramblePassword("^密码", false)},
        {"^密", "^密", Tdmd_main::ScramblePassword("^密", false)},
    };
    for (const Case& c : cases) {
        // Rows that already start with "password=" are written as they stand; the others get that
        // prefix.
        const std::string line = std::string(c.stored).rfind("password=", 0) == 0
                                     ? std::string(c.stored)
                                     : "password=" + std::string(c.stored);
        write_ini(line);
        // A new module for each row has no last string to reuse, so every row goes through the
        // file.
        Tdmd_main fresh;
        inside(fresh).session.HostDir = host_dir + "/";
        ASSERT_EQ(fresh.ConnectDatabase("", ""), 0) << c.stored;
        EXPECT_NE(fresh.con_main.connection_string().find(";Password=" + std::string(c.used) + ";"),
                  std::string::npos)
            << c.stored;
        EXPECT_EQ(ini_value("lisdb", "password"), c.after) << c.stored;
    }
}

TEST_F(ConnectionTest, AConfigFileCopiedFromWindowsIsFoundWhateverItsCase) {
    for (const char* name : {"Config.ini", "CONFIG.INI"}) {
        SCOPED_TRACE(name);
        // The folder is emptied for each name so that the previous name's file does not remain
        // beside the new one.
        std::filesystem::remove_all(host_dir);
        std::filesystem::create_directories(host_dir);
        write_ini("password=secret");
        std::filesystem::rename(ini(), host_dir + "/" + name);
        Tdmd_main fresh;
        inside(fresh).session.HostDir = host_dir + "/";
        ASSERT_EQ(fresh.ConnectDatabase("", ""), 0) << log_lines_text();
        EXPECT_NE(fresh.con_main.connection_string().find("Data Source=" + db_path), std::string::npos);
        // The password is scrambled in that file, and no file of defaults
        // appears beside it.
        EXPECT_EQ(platform::ini_read_string(host_dir + "/" + name, "lisdb", "password", ""),
                  Tdmd_main::ScramblePassword("secret", false));
        // On a case-sensitive file system ini() names a lower-case "config.ini", which must not
        // have been created.
        EXPECT_FALSE(std::filesystem::exists(ini()));
    }
}

TEST_F(ConnectionTest, AHostFolderThatTakesNoFiles) {
    // The file itself may be written: the password is scrambled in place.
    const std::string folder = dir / "program";
    const std::string settings = "[lisdb]\r\nservername=" + db_path +
                                 "\r\ndatabase=lis\r\nuserid=lab\r\npassword=secret\r\nProvider=SQLite\r\n";
    {
        // LockedFolder leaves config.ini writable inside a folder that takes no new files. A
        // non-empty why_not means this could not be set up here, so the test is skipped rather
        // than failed.
        LockedFolder locked(folder, {{"config.ini", settings}});
        if (!locked.why_not().empty()) GTEST_SKIP() << locked.why_not();
        Tdmd_main fresh;
        inside(fresh).session.HostDir = folder + "/";
        ASSERT_EQ(fresh.ConnectDatabase("", ""), 0);
        EXPECT_EQ(platform::ini_read_string(folder + "/config.ini", "lisdb", "password", ""),
                  Tdmd_main::ScramblePassword("secret", false));
    }
    // Neither may be written: the connect goes on, and the log says that
    // the password could not be stored, without the password.
    LockedFolder locked(folder + "2", {{"打印日志.LOG", ""}}, {{"config.ini", settings}});
    if (!locked.why_not().empty()) GTEST_SKIP() << locked.why_not();
    Tdmd_main fresh;
    inside(fresh).session.HostDir = folder + "2/";
    ASSERT_EQ(fresh.ConnectDatabase("", ""), 0);
    // The file keeps the plain password because it could not be rewritten, yet the connect still
    // succeeds.
    EXPECT_EQ(platform::ini_read_string(folder + "2/config.ini", "lisdb", "password", ""), "secret");
    const auto lines = log_texts(folder + "2/打印日志.LOG");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("配置文件写入失败:[lisdb] password 错误信息:", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find("secret"), std::string::npos) << lines[0];
    // Neither the password nor its scrambled form, which would begin with a caret, may appear in
    // the log line.
    EXPECT_EQ(lines[0].find("^"), std::string::npos) << lines[0];
}

TEST_F(ConnectionTest, AScrambledPasswordWithABadGroupFailsTheConnect) {
    // The 'x' in the fourth group makes the unscramble fail, and that fails the whole connect.
    write_ini("password=^79089x990");
    EXPECT_EQ(dm->ConnectDatabase("", ""), -1);
    EXPECT_FALSE(dm->con_main.connected());
    // A failed unscramble leaves the stored text unchanged.
    EXPECT_EQ(ini_value("lisdb", "password"), "^79089x990");
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("数据库连接失败!错误信息 ", 0), 0u);
    EXPECT_EQ(lines[0].find("79089x990"), std::string::npos);
}

TEST_F(ConnectionTest, AHostStringLeavesConfigIniAlone) {
    connect();
    // When the host supplies a connection string, config.ini is neither read nor written.
    EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(ConnectionTest, ABlankStringReusesTheLastOneWithoutReadingTheFile) {
    connect();
    write_ini("password=other");
    // The file names the same database; what shows that it was not read is
    // that its password stays in plain form.
    ASSERT_EQ(dm->ConnectDatabase("", ""), 0);
    EXPECT_EQ(dm->con_main.connection_string(), connection_string());
    EXPECT_EQ(ini_value("lisdb", "password"), "other");
}

TEST_F(ConnectionTest, AFailedConnectKeepsItsStringForTheNextReconnect) {
    const std::string moved = dir / "elsewhere";
    // Moving the database folder away makes the next connect fail.
    std::filesystem::rename(dir / "db", moved);
    inside(*dm).page.PrinterName = "kept";
    // The failed connect does not take the new printer name, but it keeps the given string as the
    // one to reconnect with.
    EXPECT_EQ(dm->ConnectDatabase(connection_string(), "new printer"), -1);
    EXPECT_EQ(inside(*dm).page.PrinterName, "kept");
    EXPECT_EQ(dm->con_main.connection_string(), connection_string());
    std::filesystem::rename(moved, dir / "db");
    // With the database back, a blank string reuses the kept string, and a successful connect with
    // no printer empties the name.
    EXPECT_EQ(dm->ConnectDatabase("", ""), 0);
    EXPECT_EQ(inside(*dm).page.PrinterName, "");
    EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(ConnectionTest, AMissingHeadingTableFailsTheConnectAfterTheVariablesWereCleared) {
    exec("drop table syscode");
    engine::SetReportVariable("旧变量", std::string("x"));
    EXPECT_EQ(dm->ConnectDatabase(connection_string(), ""), -1);
    // The report variables are cleared before the heading table is read, so they are gone even
    // though the connect fails.
    EXPECT_FALSE(engine::ReportVariables::instance().get("旧变量").has_value());
    EXPECT_FALSE(dm->con_main.connected());
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("数据库连接失败!错误信息 ", 0), 0u);
}

TEST_F(ConnectionTest, AnEmptyHostFolderBecomesTheDriveRoot) {
    // An empty host folder becomes "\\", which resolves under the drive root that the fixture
    // points TARVEX_ROOT at.
    inside(*dm).session.HostDir.clear();
    write_file(root_dir + "/config.ini",
               "[lisdb]\r\nservername=" + db_path + "\r\npassword=\r\nProvider=SQLite\r\n");
    ASSERT_EQ(dm->ConnectDatabase("", ""), 0);
    EXPECT_EQ(inside(*dm).session.HostDir, "\\");
    // The file has no userid, so the default "sa" is written into it.
    EXPECT_EQ(platform::ini_read_string(root_dir + "/config.ini", "lisdb", "userid", ""), "sa");
}

TEST_F(ConnectionTest, TheHostFolderGetsItsSeparatorOnEveryConnect) {
    // host_dir uses '/' and gets '/' appended, while "D:\\log" gets '\\'.
    inside(*dm).session.HostDir = host_dir;
    connect();
    EXPECT_EQ(inside(*dm).session.HostDir, host_dir + "/");
    inside(*dm).session.HostDir = "D:\\log";
    // The answer is not checked, because only the separator added to HostDir matters here.
    dm->ConnectDatabase(connection_string(), "");
    EXPECT_EQ(inside(*dm).session.HostDir, "D:\\log\\");
}

}  // namespace
}  // namespace tarvex::test

namespace tarvex::test {
namespace {

// f_lisinit's host folder is the base of everything after it; a folder that
// cannot be found leaves the one in use, and its log says why.
TEST_F(ConnectionTest, InitializeTakesTheHostFolderOrKeepsTheOneInUse) {
    const std::string other = host_dir + "/other";
    std::filesystem::create_directories(other);
    // Initialize takes the host folder from the callable, sets HostFolder and HostDir (with its
    // separator), and then connects.
    EXPECT_EQ(dm->Initialize([&] { return other; }, connection_string(), ""), 0);
    EXPECT_EQ(inside(*dm).session.HostFolder, other);
    EXPECT_EQ(inside(*dm).session.HostDir, other + "/");

    // A throwing callable leaves the earlier folder in place and the connect still goes ahead. The
    // message goes into that earlier folder's log.
    EXPECT_EQ(dm->Initialize([]() -> std::string { throw Error("no program path"); }, connection_string(), ""), 0);
    EXPECT_EQ(inside(*dm).session.HostFolder, other);
    EXPECT_EQ(inside(*dm).session.HostDir, other + "/");
    EXPECT_EQ(log_texts(other + "/打印日志.LOG"), std::vector<std::string>{"获取宿主程序目录错误no program path"});
    EXPECT_TRUE(dm->con_main.connected());
}

class ConnectionFolderTest : public DataModuleTest {};

TEST_F(ConnectionFolderTest, TheCurrentFolderAsHostFolder) {
    // The host-folder rule answers "." for some hosts: config.ini is then
    // looked for in the current folder.
    const auto previous = std::filesystem::current_path();
    // The current folder changes only for the connect and is restored right after it, before any
    // expectation runs, so later tests see the old folder.
    std::filesystem::current_path(host_dir);
    inside(*dm).session.HostDir = ".";
    write_file(host_dir + "/config.ini", "[lisdb]\r\nservername=" + db_path + "\r\npassword=\r\nProvider=SQLite\r\n");
    const int result = dm->ConnectDatabase("", "");
    std::filesystem::current_path(previous);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(inside(*dm).session.HostDir, ".\\");
    // The file has no database key, so the default kovex6 is written into the file in the current
    // folder.
    EXPECT_EQ(platform::ini_read_string(host_dir + "/config.ini", "lisdb", "database", ""), "kovex6");
}

TEST_F(ConnectionFolderTest, ASuccessfulConnectTakesThePrinterName) {
    // A successful connect takes the printer name it is given.
    ASSERT_EQ(dm->ConnectDatabase(connection_string(), "检验科打印机"), 0);
    EXPECT_EQ(inside(*dm).page.PrinterName, "检验科打印机");
    // A reconnect inside a job passes no printer: the name empties.
    ASSERT_EQ(dm->ConnectDatabase("", ""), 0);
    EXPECT_EQ(inside(*dm).page.PrinterName, "");
}

}  // namespace
}  // namespace tarvex::test
