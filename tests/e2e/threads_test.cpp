// Several threads of one host calling the exports at once on one database:
// every call answers what it answers alone, and no print is lost. Built as
// its own program so that the thread-sanitised build runs it by itself.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "lab_host.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

constexpr int kThreads = 8;
constexpr int kCallsEach = 50;
const char* const kReports[] = {"2612010001", "2612010002"};

// What each kind of call answers on a host with one thread.
struct AloneAnswers {
    int pages[2] = {0, 0};
    std::string pdf_text[2];
    std::string list;
};

class ThreadedHost : public OwnLibraryHost {
protected:
    void SetUp() override {
        OwnLibraryHost::SetUp();
        ::unsetenv("DISPLAY");  // no windows here
        load_library();
        if (HasFatalFailure()) return;
        connect(*lib, "<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH><LOGINUSRNA>张医生</LOGINUSRNA>");
    }

    // The text of the report's PDF; the print count it shows (which the
    // threads' print records change) as '#'.
    std::string pdf_text(int report) {
        const std::string text = run_command(
            "pdftotext -layout " + shell_word(dir / ("pdf/" + std::string(kReports[report]) + ".pdf")) + " -");
        return std::regex_replace(squeeze_blanks(text), std::regex("打印次数:[0-9]+"), "打印次数:#");
    }

    // Print counters and print-record rows of a report, as "counter/rows".
    std::string counted(const char* report) {
        return scalar(std::string("select ifnull(Print_Count, 0) || '/' || (select count(*) from lab_reportlog "
                                  "where ReportID = ") +
                      report + ") from lab_report where reportid = " + report);
    }
};

TEST_F(ThreadedHost, MixedCallsFromEightThreadsAnswerAsAloneAndCountEveryPrint) {
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    auto record = TARVEX_EXPORT_FN(*lib, f_kovexupdatereport);
    auto list = TARVEX_EXPORT_FN(*lib, f_getreportlist);
    auto calc = TARVEX_EXPORT_FN(*lib, func_calc);

    AloneAnswers alone;
    for (int r = 0; r < 2; ++r) {
        alone.pages[r] = tarvex(kReports[r], 1802);
        ASSERT_GE(alone.pages[r], 1) << log_text();
        alone.pdf_text[r] = pdf_text(r);
        ASSERT_NE(alone.pdf_text[r].find("青禾市中心医院"), std::string::npos) << alone.pdf_text[r];
    }
    alone.list = utf8(list("P0002", "", "", "", "", 1));
    ASSERT_NE(alone.list.find("<"), std::string::npos) << alone.list;
    const std::string before[2] = {counted(kReports[0]), counted(kReports[1])};
    for (const std::string& b : before) ASSERT_EQ(b.substr(0, b.find('/')), b.substr(b.find('/') + 1));
    const std::string source = cp("线程");

    // Each thread's calls in turn: a PDF export, then print records, report
    // lists and expressions; a failed comparison is counted, not asserted
    // off the test's thread.
    std::atomic<int> wrong{0};
    std::atomic<int> records[2] = {0, 0};
    std::vector<std::string> first_wrong(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto fail = [&](const std::string& what) {
                if (first_wrong[t].empty()) first_wrong[t] = what;
                ++wrong;
            };
            for (int i = 0; i < kCallsEach; ++i) {
                const int r = (t + i) % 2;
                switch (i % 7) {
                    case 0: {
                        const int pages = tarvex(kReports[r], 1802);
                        if (pages != alone.pages[r]) fail("PDF pages " + std::to_string(pages));
                        break;
                    }
                    case 1:
                    case 4:
                        if (record(kReports[r], source.c_str()) == 0)
                            ++records[r];
                        else
                            fail("print record");
                        break;
                    case 2:
                    case 5: {
                        const std::string answer = utf8(list("P0002", "", "", "", "", 1));
                        if (answer != alone.list) fail("report list " + answer.substr(0, 200));
                        break;
                    }
                    default: {
                        // A text of this thread and call: another thread's
                        // call must neither change nor free it.
                        const std::string expected = "t" + std::to_string(t) + "-" + std::to_string(i);
                        const char* text = calc(("'" + expected + "'").c_str());
                        std::this_thread::yield();
                        if (text == nullptr || expected != text) fail("func_calc " + utf8(text));
                        const char* sum = calc(("1 + " + std::to_string(i)).c_str());
                        if (sum == nullptr || std::string(sum) != std::to_string(1 + i)) fail("func_calc sum");
                        break;
                    }
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(wrong.load(), 0) << [&] {
        std::string all;
        for (const auto& w : first_wrong) all += w + "; ";
        return all + log_text();
    }();
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(kReports[r]);
        // Every print recorded: counters and rows grew by the same count.
        const int base = std::stoi(before[r]);
        const std::string expected = std::to_string(base + records[r]);
        EXPECT_EQ(counted(kReports[r]), expected + "/" + expected);
        // The file the threads wrote last is whole and reads as the one
        // written alone.
        EXPECT_EQ(pdf_text(r), alone.pdf_text[r]);
    }
    EXPECT_EQ(log_text().find("调用失败"), std::string::npos) << log_text();
}

}  // namespace
}  // namespace tarvex::test
