// The preview and the designer through the exports, on a private X server,
// as a workstation meets them: the export is called on the host's thread and
// returns when its window closes. The user is played from outside the
// library by the display's own tools on another thread: it waits for the
// window by its caption, takes a picture of it from the X server and closes
// it with the Escape key or the close request a window manager sends.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "cups_server.h"
#include "dialog_style.h"
#include "lab_host.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

enum class CloseBy { EscapeKey, CloseRequest };

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The visible windows of this process, by their ids.
std::vector<std::string> own_windows() {
    std::vector<std::string> ids;
    const std::string out =
        run_command("xdotool search --onlyvisible --pid " + std::to_string(::getpid()) + " 2>/dev/null");
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        if (end > at) ids.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    return ids;
}

std::string caption_of(const std::string& id) {
    return first_line(run_command("xdotool getwindowname " + id + " 2>/dev/null"));
}

// What the user saw and did.
struct Visit {
    std::string id;
    std::string caption;
    unsigned long colours = 0;  // distinct colours of the window's picture
    bool close_sent = false;
    std::string trouble;
};

// The user of one window, on a thread of its own that only runs the
// display's tools: nothing of the library runs there.
class WindowUser {
public:
    WindowUser(std::string caption, CloseBy how, std::string picture)
        : caption_(std::move(caption)), how_(how), picture_(std::move(picture)),
          thread_([this] { act(); }) {}

    ~WindowUser() {
        if (thread_.joinable()) finish();
    }

    //! Called once the export has returned.
    Visit finish() {
        {
            std::lock_guard lock(mutex_);
            returned_ = true;
        }
        returned_cv_.notify_all();
        thread_.join();
        return visit_;
    }

private:
    void act() {
        // The toolkit names its windows in UTF-8 only (_NET_WM_NAME), which
        // xdotool's name search does not read: the process's windows are
        // found by its id and their captions read one by one.
        for (int attempt = 0; attempt < 600 && visit_.id.empty(); ++attempt) {
            for (const std::string& id : own_windows())
                if (caption_of(id) == caption_) visit_.id = id;
            if (visit_.id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (visit_.id.empty()) {
            visit_.trouble = "no window captioned \"" + caption_ + "\"";
            // Whatever did open must go, or the export never returns.
            for (const std::string& id : own_windows()) {
                visit_.trouble += "; open: \"" + caption_of(id) + "\"";
                run_command(std::string(TARVEX_CLOSE_WINDOW) + " " + id);
            }
        } else {
            visit_.caption = caption_of(visit_.id);
            look();
            close();
        }
        // The export must come back once its window is closed.
        std::unique_lock lock(mutex_);
        if (!returned_cv_.wait_for(lock, std::chrono::seconds(120), [&] { return returned_; })) {
            std::fprintf(stderr, "the export did not return after its window \"%s\" was closed (%s)\n",
                         caption_.c_str(), visit_.trouble.c_str());
            std::abort();
        }
    }

    // The window is mapped before the pages are drawn into it: look again
    // until it shows more than its background.
    void look() {
        const std::string png = shell_word(picture_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            run_command("import -window " + visit_.id + " " + png + " 2>/dev/null");
            visit_.colours = std::strtoul(run_command("identify -format %k " + png + " 2>/dev/null").c_str(),
                                          nullptr, 10);
            if (visit_.colours > kDrawn) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    void close() {
        if (how_ == CloseBy::EscapeKey) {
            // Keyboard input goes to the focused window, as it does for a user.
            visit_.close_sent = std::system(("xdotool windowfocus --sync " + visit_.id +
                                             " key --clearmodifiers Escape").c_str()) == 0;
        } else {
            visit_.close_sent = std::system((std::string(TARVEX_CLOSE_WINDOW) + " " + visit_.id).c_str()) == 0;
        }
    }

    static constexpr unsigned long kDrawn = 16;

    std::string caption_;
    CloseBy how_;
    std::string picture_;
    Visit visit_;
    std::mutex mutex_;
    std::condition_variable returned_cv_;
    bool returned_ = false;
    std::thread thread_;
};

class HostWindows : public LabHost {};

struct PreviewCase {
    const char* report;
    const char* caption;
    CloseBy close_by;
};

TEST_F(HostWindows, PreviewShowsTheReportAndRecordsNothing) {
    auto tarvex = TARVEX_EXPORT_FN(lib(), f_tarvex);
    const PreviewCase cases[] = {
        {"2612010001", "报告单 [2612010001] 报告单元 [血液常规] 样本号 [0018]", CloseBy::EscapeKey},
        {"2612010002", "报告单 [2612010002] 报告单元 [生化检验] 样本号 [0231]", CloseBy::CloseRequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const std::string records = print_records();
        const std::string styles_before = styles();
        WindowUser user(c.caption, c.close_by, dir / (std::string(c.report) + ".png"));
        const int pages = tarvex(c.report, 2);
        const Visit visit = user.finish();

        EXPECT_EQ(visit.trouble, "");
        EXPECT_EQ(visit.caption, c.caption);
        EXPECT_GT(visit.colours, 16u) << "the preview stayed blank";
        EXPECT_TRUE(visit.close_sent);
        // The page count of the preview is that of the same report exported.
        ASSERT_GE(pages, 1) << print_log();
        EXPECT_EQ(tarvex(c.report, 1802), pages) << print_log();
        // A preview is no print: counters and records stay as they were.
        EXPECT_EQ(print_records(), records);
        EXPECT_EQ(styles(), styles_before);
        const std::string log = print_log();
        EXPECT_NE(log.find(std::string("报告ID:") + c.report + " 样式ID:"), std::string::npos) << log;
        EXPECT_EQ(log.find("报告单操作失败"), std::string::npos) << log;
    }
}

// A style's dialog comes before the preview and the print; cancelled, the
// job shows and prints nothing, records nothing and answers as a preview
// closed without printing does, with no page prepared.
TEST_F(HostWindows, AStyleDialogCancelledPrintsNothingAndAnotherThreadPrintsItsDefaults) {
    give_every_style_a_dialog(connection());
    auto tarvex = TARVEX_EXPORT_FN(lib(), f_tarvex);
    const struct {
        int type;
        CloseBy close_by;
    } cases[] = {{2, CloseBy::EscapeKey}, {4, CloseBy::CloseRequest}};  // 4 records its print first
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string records = print_records();
        WindowUser user(kDialogCaption, c.close_by, dir / "dialog.png");
        const int answer = tarvex("2612010001", c.type);
        const Visit visit = user.finish();
        EXPECT_EQ(visit.trouble, "");
        EXPECT_TRUE(visit.close_sent);
        EXPECT_EQ(answer, 0) << print_log();
        EXPECT_EQ(print_records(), records);
        EXPECT_FALSE(fs::exists(dir / "pdf/2612010001.pdf"));
    }
    const std::string log = print_log();
    std::size_t cancelled = 0;
    const std::string line = "2612010001报告单对话框已取消,未输出";
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++cancelled;
    EXPECT_EQ(cancelled, 2u) << log;
    EXPECT_NE(log.find("已撤销打印记录,报告单号:2612010001"), std::string::npos) << log;
    EXPECT_EQ(log.find("report dialog not shown"), std::string::npos) << log;

    // This thread has the windows now: a print from another thread goes on
    // without the dialog, on its defaults, and says why.
    CupsServer cups;
    if (!cups.why_not().empty()) GTEST_SKIP() << cups.why_not();
    EXPECT_EQ(std::async(std::launch::async, [&] { return tarvex("2612010001", 4); }).get(), 1) << print_log();
    const std::string printed = cups.wait_for_output();
    ASSERT_EQ(printed.rfind("%PDF", 0), 0u) << cups.logs();
    write_file(dir / "printed.pdf", printed);
    EXPECT_NE(run_command("pdftotext '" + dir / "printed.pdf" + "' -").find(std::string("备注:") + kDefaultRemark),
              std::string::npos);
    EXPECT_NE(print_log().find("report dialog not shown (wrong thread)"), std::string::npos) << print_log();
}

struct DesignerCase {
    const char* what;
    int (*open)(Library&, const char*);
    const char* style;
    const char* caption;
    int result;
    const char* log_line;  // a line the call leaves in the print log, if any
};

int through_tarvex(Library& lib, const char* style) { return TARVEX_EXPORT_FN(lib, f_tarvex)(style, 378); }
int through_designrpt(Library& lib, const char* style) {
    return TARVEX_EXPORT_FN(lib, f_designrpt)(std::atoi(style), 0);
}

TEST_F(HostWindows, DesignerClosedWithoutSavingChangesNoStyle) {
    // The designer's caption names the template it edits: the name stored in
    // the style, or the engine's name of a new template.
    const DesignerCase cases[] = {
        // The laboratory designer over empty data; its answer is the page
        // count of a report that was not prepared.
        {"f_tarvex 378", through_tarvex, "3", "报表设计 - 血常规报告", 0, "报告单格式:3"},
        // A style that is not there: the designer opens on a new template.
        {"f_tarvex 378, no style", through_tarvex, "777", "报表设计 - Untitled", -11,
         "未找到打印格式,编号:777"},
        {"f_designrpt", through_designrpt, "3", "报表设计 - 血常规报告", 0, nullptr},
        {"f_designrpt, no style", through_designrpt, "777", "报表设计 - Untitled", 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string styles_before = styles();
        const std::string records = print_records();
        WindowUser user(c.caption, CloseBy::CloseRequest, dir / "designer.png");
        const int result = c.open(lib(), c.style);
        const Visit visit = user.finish();

        EXPECT_EQ(visit.trouble, "");
        EXPECT_EQ(visit.caption, c.caption);
        EXPECT_GT(visit.colours, 16u) << "the designer stayed blank";
        EXPECT_TRUE(visit.close_sent);
        EXPECT_EQ(result, c.result) << print_log();
        // Nothing was saved: no row changed or added, no template file.
        EXPECT_EQ(styles(), styles_before);
        EXPECT_FALSE(fs::exists(host + "/temp.rmf"));
        EXPECT_EQ(print_records(), records);
        if (c.log_line != nullptr) {
            EXPECT_NE(print_log().find(c.log_line), std::string::npos) << print_log();
        }
    }
}

// Windows belong to the host thread that opened the first one: asked for from
// another thread, a window fails at once with the code and print-log line of
// a window that cannot be shown, and opens nothing.
TEST_F(HostWindows, WindowsFromAnotherThreadFailAtOnceWithTheirCodeAndLogLine) {
    auto tarvex = TARVEX_EXPORT_FN(lib(), f_tarvex);
    {
        // The first window of the process, on the test's (the host's) thread.
        WindowUser user("报告单 [2612010001] 报告单元 [血液常规] 样本号 [0018]", CloseBy::EscapeKey,
                        dir / "first.png");
        ASSERT_GE(tarvex("2612010001", 2), 1) << print_log();
        EXPECT_EQ(user.finish().trouble, "");
    }
    const std::string wrong_thread = "wrong thread: windows belong to the host thread";
    struct Case {
        const char* what;
        int (*call)(Library&);
        int result;
        const char* log_line;
    };
    const Case cases[] = {
        {"preview", [](Library& l) { return TARVEX_EXPORT_FN(l, f_tarvex)("2612010002", 2); }, -10,
         "2612010002报告单操作失败,错误信息:"},
        {"designer", [](Library& l) { return TARVEX_EXPORT_FN(l, f_designrpt)(3, 0); }, -100, "操作错误:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string records = print_records();
        const std::string styles_before = styles();
        const std::size_t log_before = print_log().size();
        auto answer = std::async(std::launch::async, [&] { return c.call(lib()); });
        if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // A window opened after all: nobody will close it.
            std::fprintf(stderr, "%s from another thread did not return\n", c.what);
            std::abort();
        }
        EXPECT_EQ(answer.get(), c.result);
        const std::string log = print_log().substr(log_before);
        EXPECT_NE(log.find(std::string(c.log_line) + wrong_thread), std::string::npos) << log;
        EXPECT_EQ(print_records(), records);
        EXPECT_EQ(styles(), styles_before);
    }
    // The host's own thread still has its windows.
    WindowUser user("报告单 [2612010002] 报告单元 [生化检验] 样本号 [0231]", CloseBy::CloseRequest,
                    dir / "again.png");
    EXPECT_GE(tarvex("2612010002", 2), 1) << print_log();
    EXPECT_EQ(user.finish().trouble, "");
}

}  // namespace
}  // namespace tarvex::test
