// The host folder rule, the single data module and what the settings exports
// do around the data module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/report.h"
#include "host/job_settings.h"
#include "host/lifecycle.h"
#include "platform/codepage.h"
#include "report/dm_main.h"
#include "../report/dm_inside.h"

namespace tarvex::host {
namespace {

TEST(HostDirectoryOf, Table) {
    struct Case {
        const char* program;
        const char* folder;
    };
    // Surrounding whitespace is trimmed. A root keeps its separator ("/", "C:\\"). A drive with no
    // separator keeps just "C:". A folder path holding Power or power gives ".". A bare name or
    // empty text gives "".
    const Case cases[] = {
        {"/opt/lis/bin/host", "/opt/lis/bin"},
        {"/host", "/"},
        {"  /opt/lis/host\n", "/opt/lis"},
        {"C:\\app.exe", "C:\\"},
        {"D:\\lis\\host.exe", "D:\\lis"},
        {"C:app.exe", "C:"},
        {"/opt/PowerBuilder/app", "."},
        {"D:\\lis\\power\\host.exe", "."},
        {"/opt/lis/powerless", "/opt/lis"},  // only the folder counts
        {"host", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HostDirectoryOf(c.program), c.folder) << c.program;
}

TEST(HostDirectoryOf, ALongPathIsNotCut) {
    // The folder is 1 + 150 + 2 = 153 characters, and it must come back whole.
    const std::string folder = "/" + std::string(150, 'a') + "/b";
    EXPECT_EQ(HostDirectoryOf(folder + "/host"), folder);
}

TEST(GetHostDirectory, TheProgramsFolderOrTheSetting) {
    ::unsetenv("TARVEX_HOST_DIR");
    // canonical resolves the /proc link to the test program's real path, the same one the library
    // is expected to use.
    const std::string program = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(GetHostDirectory(), HostDirectoryOf(program));
    // The setting is the folder as given: the POWER rule belongs to the
    // program's own folder, not to a folder an administrator names.
    const struct {
        const char* setting;
        const char* folder;
    } cases[] = {
        {"/srv/lis/", "/srv/lis"},
        {"/srv/lis", "/srv/lis"},
        {"/srv/PowerLab", "/srv/PowerLab"},
        {"/srv/powerlab/", "/srv/powerlab"},
        {"D:\\POWER\\lis\\", "D:\\POWER\\lis"},
        {"/", "/"},
        {"C:\\", "C:\\"},
    };
    for (const auto& c : cases) {
        ::setenv("TARVEX_HOST_DIR", c.setting, 1);
        // A trailing separator is dropped except at a root, and no POWER rule applies to a folder
        // given here.
        EXPECT_EQ(GetHostDirectory(), c.folder) << c.setting;
    }
    ::unsetenv("TARVEX_HOST_DIR");
}

TEST(EnsureDataModule, OneInstanceCreatedOnFirstUse) {
    report::Tdmd_main& first = EnsureDataModule();
    EXPECT_EQ(&EnsureDataModule(), &first);
    EXPECT_EQ(ExistingDataModule(), &first);
    // -99 is the paper size a new module starts with, and it starts unconnected.
    EXPECT_EQ(inside(first).page.PaperSize, -99);
    EXPECT_FALSE(first.con_main.connected());
}

TEST(ChangeReportStyle, Table) {
    struct Case {
        const char* text;
        int mode_before;
        int mode_after;
        const char* rule_after;
    };
    // "1" and "2" select those modes with no rule. Any other non-blank text, even "02" or " 2",
    // selects mode 3 and becomes the rule name. Empty or blank text keeps the mode but still
    // replaces the rule.
    const Case cases[] = {
        {"1", 0, 1, ""}, {"2", 0, 2, ""}, {"02", 0, 3, "02"}, {"规则A", 1, 3, "规则A"},
        {"", 2, 2, ""},  {"  ", 2, 2, "  "}, {" 2", 0, 3, " 2"},
    };
    report::Tdmd_main dm;
    for (const Case& c : cases) {
        inside(dm).session.ReportMode = c.mode_before;
        // The rule is reset to "old" each time so that a rule replaced by "" shows.
        inside(dm).session.StyleRuleName = "old";
        dm.ChangeReportStyle(c.text);
        EXPECT_EQ(inside(dm).session.ReportMode, c.mode_after) << c.text;
        EXPECT_EQ(inside(dm).session.StyleRuleName, c.rule_after) << c.text;
    }
}

TEST(CalcResult, CutTo255CodePageBytes) {
    ::setenv("TARVEX_CODEPAGE", "936", 1);
    report::Tdmd_main dm;
    EXPECT_EQ(CalcResult(dm, "'" + std::string(300, 'x') + "'"), std::string(255, 'x'));
    EXPECT_EQ(CalcResult(dm, "'" + std::string(255, 'x') + "'"), std::string(255, 'x'));
    std::string wide;
    for (int i = 0; i < 130; ++i) wide += "检";
    // "a" plus 130 two-byte characters is 261 bytes. The cut keeps "a" and 127 characters, 1 + 254
    // = 255, without splitting one.
    const std::string cut = CalcResult(dm, "'a" + wide + "'");
    EXPECT_EQ(platform::codepage_length(cut), 255u);
    // An expression that cannot be evaluated gives an empty text.
    EXPECT_EQ(CalcResult(dm, "(("), "");
}

}  // namespace
}  // namespace tarvex::host
