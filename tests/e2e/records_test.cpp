// Print bookkeeping and page settings through the exports: a print the host
// made itself, sequence values as text, and the page calls as first calls.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "../support/read_only_peer.h"
#include "../support/scoped_env.h"
#include "../support/temp_dir.h"
#include "data/connection.h"
#include "data/query.h"
#include "lab_host.h"

namespace tarvex::test {
namespace {

class RecordExports : public OwnLibraryHost {
protected:
    void SetUp() override {
        OwnLibraryHost::SetUp();
        load_library();
    }

    void connect() { SampleHost::connect(*lib); }
};

TEST_F(RecordExports, HostRecordsItsOwnPrint) {
    connect();
    auto setsysparm = TARVEX_EXPORT_FN(*lib, f_setsysparm);
    auto update = TARVEX_EXPORT_FN(*lib, f_kovexupdatereport);
    ASSERT_EQ(setsysparm(cp("<LOGINUSRNA>李'四</LOGINUSRNA>").c_str()), 0);
    EXPECT_EQ(update("2612010001", cp("自助机'3号").c_str()), 0);
    EXPECT_EQ(scalar("select Print_Count || '/' || exprint_count from lab_report where reportid = 2612010001"),
              "1/1");
    EXPECT_EQ(scalar("select LOG_User || '|' || LOG_Content from lab_reportlog where ReportID = 2612010001"),
              "李'四|自助机'3号打印");
    EXPECT_EQ(update("2612010001", nullptr), 0);  // no source: nothing recorded
    EXPECT_EQ(update("2612O10001", "HIS"), -1);   // a letter O in the number
    EXPECT_EQ(update("12.5", "HIS"), 0);           // a number, of no report
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where ReportID = 2612010001"), "1");
    EXPECT_EQ(scalar("select count(*) from lab_reportlog"), "4");
}

// Sequence values and record keys are 64-bit numbers from the database to
// the answer: a print recorded and one taken back beyond 2^31.
TEST_F(RecordExports, RecordKeysBeyond32Bits) {
    const ScopedEnv no_printer("CUPS_SERVER", dir / "no-cups.sock");  // printing fails at once
    connect();
    auto nextseq = TARVEX_EXPORT_FN(*lib, f_getnextseq);
    auto update = TARVEX_EXPORT_FN(*lib, f_kovexupdatereport);
    auto tarvex = TARVEX_EXPORT_FN(*lib, f_tarvex);
    EXPECT_STREQ(nextseq("TB_lab_reportlog", 2147483647), "2147483650");
    EXPECT_EQ(update("2612010001", "HIS"), 0);
    EXPECT_EQ(scalar("select Rpt_LogID from lab_reportlog where ReportID = 2612010001"), "2147483651");
    // A print that fails is taken back, its row with it.
    EXPECT_EQ(tarvex("2612010002", 4), -10);
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where ReportID = 2612010002"), "0");
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where Rpt_LogID < 0"), "0");
    EXPECT_EQ(scalar("select Print_Count from lab_report where reportid = 2612010002"), "0");
    EXPECT_STREQ(nextseq("TB_lab_reportlog", 1), "2147483653");
}

// A database file in the rollback journal stays in it: the library exports
// and records prints on it, and another program that may only read the file
// (a report viewer of another user) goes on reading it all the while.
TEST_F(RecordExports, ADatabaseInTheRollbackJournalStaysInIt) {
    {
        data::Connection c;
        c.set_connection_string(connection());
        c.open();
        c.execute("pragma journal_mode = delete");
    }
    ::chmod(dir.path().c_str(), 0755);
    const auto peer_reads = [&] {
        return read_as_read_only_peer(db, "select count(*) from lab_reportlog where ReportID = 2612010001");
    };
    ASSERT_EQ(peer_reads(), "0");
    connect();
    auto setsysparm = TARVEX_EXPORT_FN(*lib, f_setsysparm);
    ASSERT_EQ(setsysparm(cp("<EXPORTPDFPATH>" + dir / "pdf" + "</EXPORTPDFPATH>").c_str()), 0);
    EXPECT_GE(TARVEX_EXPORT_FN(*lib, f_tarvex)("2612010001", 1802), 1) << log_text();
    EXPECT_EQ(TARVEX_EXPORT_FN(*lib, f_kovexupdatereport)("2612010001", "HIS"), 0);
    EXPECT_EQ(peer_reads(), "1");
    EXPECT_EQ(scalar("pragma journal_mode"), "delete");
    lib.reset();
    EXPECT_EQ(peer_reads(), "1");
    EXPECT_FALSE(std::filesystem::exists(db + "-wal"));
}

TEST_F(RecordExports, SequenceValuesAsText) {
    auto nextseq = TARVEX_EXPORT_FN(*lib, f_getnextseq);
    // Not connected yet: no value can be drawn.
    EXPECT_STREQ(nextseq("TB_X", 1), "-1");
    connect();
    const char* first = nextseq(cp("标本号").c_str(), 5);
    EXPECT_STREQ(first, "5");
    EXPECT_STREQ(nextseq(cp("标本号").c_str(), 0), "6");
    EXPECT_STREQ(nextseq("TB_lab_reportlog", 10), "13");
}

TEST_F(RecordExports, PageCallsAnswerZeroAsFirstCalls) {
    EXPECT_EQ(TARVEX_EXPORT_FN(*lib, f_lissetpage)(21.0, 29.7, 10, 10, 1), 0);
    EXPECT_EQ(TARVEX_EXPORT_FN(*lib, f_setpage)(9, 0, 0, 5, 5, 2), 0);
    EXPECT_EQ(TARVEX_EXPORT_FN(*lib, f_setpaper)(9, 0, 0, 5, 5, 2, nullptr), 0);
    EXPECT_EQ(TARVEX_EXPORT_FN(*lib, f_setpapersize)(256, 10, 20, 1, 2, 3, 4, 1, ""), 0);
}

TEST_F(RecordExports, PageCallsRefuseValuesNoPageCanHave) {
    EXPECT_EQ(TARVEX_EXPORT_FN(*lib, f_lissetpage)(2000.0, 29.7, 10, 10, 1), -1);
    EXPECT_EQ(TARVEX_EXPORT_FN(*lib, f_setpage)(9, 0, 0, 5, 1e9, 2), -1);
    EXPECT_EQ(TARVEX_EXPORT_FN(*lib, f_setpapersize)(9, 0, 0, 1, 2, 3, 5000, 1, ""), -1);
}

// Several host processes, each with the library loaded and connected to the
// same database, record prints of one report at once.
TEST_F(RecordExports, ConcurrentHostsCountEveryPrint) {
    constexpr int kHosts = 5;
    constexpr int kPrintsEach = 20;
    lib.reset();
    std::vector<pid_t> hosts;
    for (int h = 0; h < kHosts; ++h) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            {
                Library child;
                auto lisinit = TARVEX_EXPORT_FN(child, f_lisinit);
                auto update = TARVEX_EXPORT_FN(child, f_kovexupdatereport);
                if (lisinit(cp("Provider=SQLite;Data Source=" + db).c_str(), "", "") != 0) ::_exit(100);
                const std::string source = cp("窗口" + std::to_string(h));
                for (int i = 0; i < kPrintsEach; ++i)
                    if (update("2612010002", source.c_str()) != 0) ++failures;
            }
            ::_exit(failures);
        }
        hosts.push_back(pid);
    }
    for (pid_t pid : hosts) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const std::string total = std::to_string(kHosts * kPrintsEach);
    EXPECT_EQ(scalar("select Print_Count || '/' || exprint_count from lab_report where reportid = 2612010002"),
              total + "/" + total);
    EXPECT_EQ(scalar("select count(distinct Rpt_LogID) from lab_reportlog where ReportID = 2612010002"), total);
    for (int h = 0; h < kHosts; ++h)
        EXPECT_EQ(scalar("select count(*) from lab_reportlog where LOG_Content = '窗口" + std::to_string(h) + "打印'"),
                  std::to_string(kPrintsEach));
}

}  // namespace
}  // namespace tarvex::test
