// A host's first steps through the exports: f_lisinit with a connection
// string or with config.ini in its folder, then the settings exports and
// func_calc, with texts in the code page.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "../support/small_stack.h"
#include "../support/temp_dir.h"
#include "lab_host.h"
#include "platform/ini_file.h"

namespace tarvex::test {
namespace {

std::vector<std::string> log_texts(const std::string& path) {
    const std::string text = platform::to_utf8(read_file(path));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        const std::size_t stamp = line.find("  ");
        lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
    }
    return lines;
}

class ExportsTest : public OwnLibraryHost {
protected:
    // The host program is this test; its folder for config.ini and the
    // print log is given by the setting.
    void SetUp() override {
        OwnLibraryHost::SetUp();
        load_library();
        if (HasFatalFailure()) return;
        lisinit = TARVEX_EXPORT_FN(*lib, f_lisinit);
        lisunint = TARVEX_EXPORT_FN(*lib, f_lisunint);
        setsysparm = TARVEX_EXPORT_FN(*lib, f_setsysparm);
        changetitle = TARVEX_EXPORT_FN(*lib, f_changetitle);
        changerptmode = TARVEX_EXPORT_FN(*lib, f_changerptmode);
        changereportstyle = TARVEX_EXPORT_FN(*lib, pro_changereportstyle);
        calc = TARVEX_EXPORT_FN(*lib, func_calc);
    }

    std::string log_path() const { return host + "/打印日志.LOG"; }
    std::string calc_text(const std::string& expression) { return utf8(calc(cp(expression).c_str())); }

    decltype(&::f_lisinit) lisinit = nullptr;
    decltype(&::f_lisunint) lisunint = nullptr;
    decltype(&::f_setsysparm) setsysparm = nullptr;
    decltype(&::f_changetitle) changetitle = nullptr;
    decltype(&::f_changerptmode) changerptmode = nullptr;
    decltype(&::pro_changereportstyle) changereportstyle = nullptr;
    decltype(&::func_calc) calc = nullptr;
};

TEST_F(ExportsTest, LisinitWithTheSampleConnectionString) {
    EXPECT_EQ(lisinit(cp(connection()).c_str(), "", nullptr), 0);
    EXPECT_EQ(calc_text("单位名称"), "青禾市中心医院");
    EXPECT_EQ(calc_text("医院名称"), "青禾市中心医院");
    // A host's string: config.ini is neither read nor written; nothing failed.
    EXPECT_FALSE(std::filesystem::exists(host + "/config.ini"));
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(ExportsTest, LisinitWithABlankStringReadsConfigIniInTheHostFolder) {
    write_file(host + "/config.ini", cp("[lisdb]\r\nservername=" + db +
                                        "\r\ndatabase=检验库\r\npassword=口令1\r\nProvider=SQLite\r\n"));
    EXPECT_EQ(lisinit("", nullptr, ""), 0);
    EXPECT_EQ(calc_text("单位名称"), "青禾市中心医院");
    const std::string ini = host + "/config.ini";
    EXPECT_EQ(platform::ini_read_string(ini, "lisdb", "userid", ""), "sa");
    EXPECT_EQ(platform::ini_read_string(ini, "lisdb", "database", ""), "检验库");
    // 口令1 is the GBK bytes BF DA C1 EE 31.
    EXPECT_EQ(platform::ini_read_string(ini, "lisdb", "password", ""), "^191812391832940");
    // The second connect reads the scrambled form.
    EXPECT_EQ(lisinit("", "", ""), 0);
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(ExportsTest, AFailedLisinitAnswersMinusOneAndLogsWithoutTheString) {
    const std::string missing = "Provider=SQLite;Password=hush;Data Source=" + dir / "none.db";
    EXPECT_EQ(lisinit(cp(missing).c_str(), "", ""), -1);
    const auto lines = log_texts(log_path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("数据库连接失败!错误信息 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find("hush"), std::string::npos);
    EXPECT_EQ(lines[0].find("Provider="), std::string::npos);
    // A later f_lisinit connects again.
    EXPECT_EQ(lisinit(cp(connection()).c_str(), "", ""), 0);
}

// A host folder named by the setting is used as given, whatever its name:
// config.ini is read from a shared .../PowerLab folder, and the print log is
// written there, not in the current folder.
TEST_F(ExportsTest, AHostFolderNamedPowerLabIsUsedAsGiven) {
    const std::string power = dir / "PowerLab";
    std::filesystem::create_directories(power);
    std::filesystem::create_directories(dir / "cwd");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir / "cwd");
    ::setenv("TARVEX_HOST_DIR", power.c_str(), 1);
    write_file(power + "/config.ini", cp("[lisdb]\r\nservername=" + db + "\r\nProvider=SQLite\r\n"));
    const int connected = lisinit("", "", "");
    EXPECT_EQ(changetitle(cp("体检中心").c_str()), 0);
    std::filesystem::current_path(before);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(calc_text("单位名称"), "体检中心");
    EXPECT_EQ(log_texts(power + "/打印日志.LOG"), std::vector<std::string>{"报告抬头更换为:体检中心"});
    EXPECT_TRUE(std::filesystem::is_empty(dir / "cwd"));
}

TEST_F(ExportsTest, SettingsMayBeTheFirstCall) {
    EXPECT_EQ(setsysparm(cp("<LOGPATH>" + dir / "logs/" + "</LOGPATH><LOGINUSRNA>张三</LOGINUSRNA>").c_str()), 0);
    std::filesystem::create_directories(dir / "logs");
    EXPECT_EQ(changetitle(cp("体检中心").c_str()), 0);
    EXPECT_EQ(log_texts(dir / "logs/打印日志.LOG"), std::vector<std::string>{"报告抬头更换为:体检中心"});
    EXPECT_EQ(calc_text("医院名称"), "体检中心");

    // f_lisinit puts the host folder back.
    EXPECT_EQ(lisinit(cp(connection()).c_str(), "", ""), 0);
    EXPECT_EQ(calc_text("医院名称"), "青禾市中心医院");
    EXPECT_EQ(changetitle(""), 0);
    EXPECT_EQ(log_texts(log_path()), std::vector<std::string>{"报告抬头更换为:青禾市中心医院"});
}

// A host program whose own path cannot be read (here: no /proc in its view of
// the file system): f_lisinit keeps the host folder in use, connects, and the
// print log there says why.
TEST_F(ExportsTest, AHostFolderThatCannotBeFoundKeepsTheOneInUse) {
    ASSERT_EQ(lisinit(cp(connection()).c_str(), "", ""), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr int kNoNamespace = 77;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            ::_exit(kNoNamespace);
        ::unsetenv("TARVEX_HOST_DIR");
        const bool connected = lisinit(cp(connection()).c_str(), "", "") == 0;
        const bool titled = changetitle(cp("体检中心").c_str()) == 0;
        ::_exit(connected && titled ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "a mount namespace of its own needs root";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(log_texts(log_path()),
              (std::vector<std::string>{"获取宿主程序目录错误the host program's path cannot be read (/proc/self/exe)",
                                        "报告抬头更换为:体检中心"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "root/打印日志.LOG"));
}

TEST_F(ExportsTest, ALogPathNamesAFolderWithOrWithoutItsSeparator) {
    // Log, config.ini and the default export folder all go inside the folder
    // named, never beside it; a relative value is taken from the host folder.
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    const struct Case {
        std::string value, folder;
    } cases[] = {
        {dir / "x/logs", dir / "x/logs"},
        {dir / "y/logs/", dir / "y/logs"},
        {"site\\logs", host + "/site/logs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(lisinit(cp(connection()).c_str(), "", ""), 0);
        ASSERT_EQ(setsysparm(cp("<LOGPATH>" + c.value + "</LOGPATH>").c_str()), 0);
        EXPECT_GE(tarvex("2612010001", 1802), 1) << log_text();
        EXPECT_TRUE(std::filesystem::exists(c.folder + "/打印日志.LOG"));
        EXPECT_TRUE(std::filesystem::exists(c.folder + "/config.ini"));
        EXPECT_TRUE(std::filesystem::exists(c.folder + "/exportjpgpath/2612010001.pdf"));
        for (const char* beside : {"打印日志.LOG", "config.ini", "exportjpgpath"})
            EXPECT_FALSE(std::filesystem::exists(c.folder + beside)) << beside;
        EXPECT_NE(platform::to_utf8(read_file(c.folder + "/打印日志.LOG"))
                      .find("PDF文件名称:" + c.folder + "/exportjpgpath/2612010001.pdf\r\n"),
                  std::string::npos);
    }
    // The relative folder was taken from the host folder, not from the log
    // folder of the call before nor from the working folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "y/logs/site"));
    EXPECT_FALSE(std::filesystem::exists("site"));
}

TEST_F(ExportsTest, ChangeTitleAndBack) {
    ASSERT_EQ(lisinit(cp(connection()).c_str(), "", ""), 0);
    EXPECT_EQ(changetitle(cp("第二医院").c_str()), 0);
    EXPECT_EQ(calc_text("单位名称"), "第二医院");
    EXPECT_EQ(changetitle("   "), 0);
    EXPECT_EQ(calc_text("单位名称"), "青禾市中心医院");
}

TEST_F(ExportsTest, FuncCalcAnswers) {
    EXPECT_EQ(calc_text("1 + 2 * 3"), "7");
    EXPECT_EQ(calc_text("'检验' + '科'"), "检验科");
    EXPECT_EQ(calc_text("1 +"), "");
    EXPECT_EQ(utf8(calc(nullptr)), "");
    // The value's text is cut to 255 code-page bytes.
    const char* long_text = calc(("'" + std::string(300, 'a') + "'").c_str());
    EXPECT_EQ(std::string(long_text), std::string(255, 'a'));
    // A double-byte character is never split: 127 of them fill 254 bytes.
    std::string chinese;
    for (int i = 0; i < 150; ++i) chinese += "检";
    EXPECT_EQ(std::string(calc(cp("'" + chinese + "'").c_str())).size(), 254u);
}

TEST_F(ExportsTest, FuncCalcWritesNumbersAsHostsShowThem) {
    const struct {
        const char* expression;
        const char* text;
    } cases[] = {
        {"0.1+0.2", "0.3"},     {"1/3", "0.333333333333333"}, {"2/3", "0.666666666666667"},
        {"10/4", "2.5"},        {"6/3", "2"},                 {"7 div 2", "3"},
        {"1.5*1.5", "2.25"},    {"0.1*3", "0.3"},                {"100000000*100000000*0.5", "5E15"},
    };
    for (const auto& c : cases) EXPECT_EQ(calc_text(c.expression), c.text) << c.expression;
}

// A host thread with a small stack: a long flat expression gives its value.
TEST_F(ExportsTest, FuncCalcOnALongChainOnASmallStack) {
    std::string chain = "1";
    for (int i = 1; i < 100000; ++i) chain += "+1";
    std::string text;
    run_on_small_stack(256 * 1024, [&] { text = calc_text(chain); });
    EXPECT_EQ(text, "100000");
}

TEST_F(ExportsTest, AResultStaysValidUntilTheSameExportIsCalledAgain) {
    const char* first = calc("'one'");
    EXPECT_EQ(setsysparm("<LOGINUSRNA>x</LOGINUSRNA>"), 0);
    changereportstyle("2");
    EXPECT_EQ(changerptmode(5), 0);
    EXPECT_STREQ(first, "one");
    const char* second = calc("'two'");
    EXPECT_STREQ(second, "two");
}

TEST_F(ExportsTest, LisunintAsTheFirstCallConnectsNothing) {
    EXPECT_EQ(lisunint(), 0);
    EXPECT_FALSE(std::filesystem::exists(host + "/config.ini"));
    EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(ExportsTest, UnloadingAfterAConnectCompletes) {
    ASSERT_EQ(lisinit(cp(connection()).c_str(), "", ""), 0);
    EXPECT_EQ(lisunint(), 0);
    lib.reset();
    // The database file is free again: it can be replaced.
    std::filesystem::remove(db);
    EXPECT_FALSE(std::filesystem::exists(db));
}

}  // namespace
}  // namespace tarvex::test
