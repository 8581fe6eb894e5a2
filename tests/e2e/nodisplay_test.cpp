// The preview and the designer through the exports on a host without a
// screen: each call fails at once with its code and print-log line instead of
// waiting for a window nobody can see. Every call runs in a child process
// under a deadline, so that a call that hangs fails here rather than
// stopping the whole run.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

#include "cups_server.h"
#include "dialog_style.h"
#include "lab_host.h"

namespace tarvex::test {
namespace {

constexpr int kHung = INT_MIN;

// `call` in a child process of this one (the library as loaded and connected
// here); its answer, or kHung when it has not answered within the deadline.
int answer_within_deadline(const std::function<int()>& call) {
    int fds[2];
    if (::pipe(fds) != 0) return kHung;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const int answer = call();
        (void)!::write(fds[1], &answer, sizeof answer);
        ::_exit(0);
    }
    ::close(fds[1]);
    int answer = kHung;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 60 * 1000) == 1 && ::read(fds[0], &answer, sizeof answer) != sizeof answer) answer = kHung;
    ::close(fds[0]);
    if (answer == kHung) ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return answer;
}

class NoScreen : public LabHost {
protected:
    void SetUp() override {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        LabHost::SetUp();
    }
};

struct Case {
    const char* what;
    std::function<int(Library&)> call;
    int result;
    const char* log_line;
};

TEST_F(NoScreen, PreviewAndDesignerFailAtOnceWithTheirCodeAndLogLine) {
    const std::string no_display = "no display for the report window";
    const Case cases[] = {
        {"preview", [](Library& l) { return TARVEX_EXPORT_FN(l, f_tarvex)("2612010001", 2); }, -10,
         "2612010001报告单操作失败,错误信息:"},
        {"kiosk preview", [](Library& l) { return TARVEX_EXPORT_FN(l, f_tarvex_auto)("2612010002", 2); }, -10,
         "2612010002报告单操作失败,错误信息:"},
        // The designer of a laboratory style has no report name in its line.
        {"designer", [](Library& l) { return TARVEX_EXPORT_FN(l, f_tarvex)("3", 378); }, -10,
         "报告单操作失败,错误信息:"},
        // A missing style answers for the missing style whatever the designer did.
        {"designer, no style", [](Library& l) { return TARVEX_EXPORT_FN(l, f_tarvex)("777", 378); }, -11,
         "报告单操作失败,错误信息:"},
        {"style designer", [](Library& l) { return TARVEX_EXPORT_FN(l, f_designrpt)(3, 0); }, -100, "操作错误:"},
        {"style designer, no style", [](Library& l) { return TARVEX_EXPORT_FN(l, f_designrpt)(777, 0); }, -100,
         "操作错误:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string records = print_records();
        const std::string styles_before = styles();
        const std::size_t log_before = print_log().size();
        const int answer = answer_within_deadline([&] { return c.call(lib()); });
        ASSERT_NE(answer, kHung) << "the call did not return without a display";
        EXPECT_EQ(answer, c.result);
        const std::string log = print_log().substr(log_before);
        EXPECT_NE(log.find(std::string(c.log_line) + no_display), std::string::npos) << log;
        EXPECT_EQ(print_records(), records);
        EXPECT_EQ(styles(), styles_before);
    }
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Without a screen a style's dialog is not shown: an export and a print run
// on its default values, and the print log says so once for each.
TEST_F(NoScreen, AStyleDialogRunsOnItsDefaultsAndTheLogSaysSoOnce) {
    give_every_style_a_dialog(connection());
    auto tarvex = TARVEX_EXPORT_FN(lib(), f_tarvex);
    ASSERT_EQ(tarvex("2612010001", 1802), 1) << print_log();
    const std::string exported = run_command("pdftotext '" + dir / "pdf/2612010001.pdf" + "' -");
    EXPECT_NE(exported.find(std::string("备注:") + kDefaultRemark), std::string::npos) << exported;
    EXPECT_NE(exported.find("姓名:沈墨言"), std::string::npos) << exported;
    EXPECT_EQ(count_of(print_log(), "report dialog not shown (no window is shown)"), 1u) << print_log();

    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    ASSERT_EQ(tarvex("2612010001", 4), 1) << print_log();
    const std::string printed = cups.wait_for_output();
    ASSERT_EQ(printed.rfind("%PDF", 0), 0u) << cups.logs();
    write_file(dir / "printed.pdf", printed);
    EXPECT_NE(run_command("pdftotext '" + dir / "printed.pdf" + "' -").find(std::string("备注:") + kDefaultRemark),
              std::string::npos);
    EXPECT_EQ(count_of(print_log(), "report dialog not shown (no display)"), 1u) << print_log();
}

// A custom report's statements read the style's dialog: its values are bound
// as parameters of the statement, never pasted into it.
TEST_F(NoScreen, CustomStatementsTakeTheDialogsValuesAsParameters) {
    const std::string remark = "O'Brien'); drop table lab_report; --";
    const std::string json = R"({"pages": [{"bands": [{"kind": "master_data", "dataset": "RDB_CUSTOMDT1",
      "height": 10, "objects": [{"kind": "text", "name": "R", "w": 150, "h": 8,
      "text": "备注:[RDB_CUSTOMDT1.\"remark\"] 份数:[RDB_CUSTOMDT1.\"copies\"]"}]}]}],
      "dialogs": [{"controls": [{"kind": "edit", "name": "备注", "value": ")" + remark + R"("},
                                {"kind": "check", "name": "加急", "value": "1"}]}]})";
    {
        data::Connection c;
        c.set_connection_string(connection());
        c.open();
        c.execute("update Lab_RptStyle set RptStyleContent = ?", {data::Value::blob(data::Blob(json.begin(), json.end()))});
    }
    auto custom = TARVEX_EXPORT_FN(lib(), f_customreport);
    EXPECT_EQ(custom(3, 1802, cp("select :备注 as remark, :加急 + 1 as copies").c_str(), "", "", "", "", "", ""), 0);
    const std::string text = run_command("pdftotext '" + dir / "pdf/自定义报表.pdf" + "' -");
    EXPECT_NE(text.find("备注:" + remark + " 份数:2"), std::string::npos) << text << print_log();
    EXPECT_NE(scalar("select count(*) from lab_report"), "");
}

}  // namespace
}  // namespace tarvex::test
