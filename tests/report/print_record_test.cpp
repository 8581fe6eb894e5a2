// Print records, sequence values and the server clock on copies of the
// sample database, including prints recorded by several processes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "lab_fixture.h"
#include "platform/clock.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

// Helpers join this into SQL text and RecordPrint takes it as text, so it stays a plain number;
// the sample database holds this report with both counters at zero.
const std::string kReport = "2612010002";

// The fixture builds on test::LabDb, which supplies the copy of the sample database, the dm data
// module and the scalar and exec helpers; each helper joins columns with '/' so that one string
// comparison checks several values.
class PrintRecord : public test::LabDb {
protected:
    std::string counters(const std::string& report = kReport) {
        // Gives "Print_Count/exprint_count", e.g. "0/0" before any print and "1/1" after one.
        return scalar("select Print_Count || '/' || exprint_count from lab_report where reportid = " + report);
    }
    int log_rows(const std::string& report = kReport) {
        return std::stoi(scalar("select count(*) from lab_reportlog where ReportID = " + report));
    }
    std::string sequence() {
        // now_val is the last key drawn for print-record rows; the sample starts at "3/0", so the
        // first print's row gets key 4.
        return scalar("select now_val || '/' || is_loop from SYS_SEQUENCE where SEQ_CODE = 'TB_lab_reportlog'");
    }
};

// One successful RecordPrint raises both counters, sets LastPrint_DT, draws one key and writes one
// print-record row under that key.
TEST_F(PrintRecord, RecordsCountersAndRowInOneGo) {
    inside(*dm).caller.OperatorName = "王 医生";
    ASSERT_EQ(counters(), "0/0");
    const std::string seq_before = sequence();
    ASSERT_EQ(seq_before, "3/0");

    EXPECT_EQ(dm->RecordPrint(kReport, "lis系统操作"), rcOk);

    EXPECT_EQ(counters(), "1/1");
    EXPECT_EQ(sequence(), "4/0");
    EXPECT_NE(scalar("select LastPrint_DT from lab_report where reportid = " + kReport), "");
    // The row holds the drawn key 4 (now_val 3 plus one), the report number, the unit and sample
    // values expected for this report, entry type '03', flag 0, the operator set on the caller,
    // and the source with a fixed suffix appended.
    EXPECT_EQ(scalar("select Rpt_LogID || '|' || ReportID || '|' || RptUnitID || '|' || SampleNo || '|' || "
                     "RptLogType || '|' || ReportFlag || '|' || LOG_User || '|' || LOG_Content "
                     "from lab_reportlog where ReportID = " + kReport),
              "4|2612010002|2|0231|03|0|王 医生|lis系统操作打印");
    EXPECT_NE(scalar("select LOG_DATE from lab_reportlog where Rpt_LogID = 4"), "");
    // The header was read again: the next report shows the raised counter.
    EXPECT_EQ(dm->aq_main.field("打印次数").to_int(), 1);
}

// The apostrophes in the operator and the source reach the row unchanged, and the counters still
// move by exactly one.
TEST_F(PrintRecord, QuotesInSourceAndOperatorAreRecordedAsTheyAre) {
    inside(*dm).caller.OperatorName = "O'Neil";
    EXPECT_EQ(dm->RecordPrint(kReport, "his'; drop table lab_report; --"), rcOk);
    EXPECT_EQ(counters(), "1/1");
    EXPECT_EQ(scalar("select LOG_User || '|' || LOG_Content from lab_reportlog where ReportID = " + kReport),
              "O'Neil|his'; drop table lab_report; --打印");
}

// aq_main is closed first so that the last check can show a blank source returns before any
// database work, including the header reread.
TEST_F(PrintRecord, BlankSourceRecordsNothing) {
    dm->aq_main.close();
    EXPECT_EQ(dm->RecordPrint(kReport, "  \t "), rcOk);
    EXPECT_EQ(counters(), "0/0");
    EXPECT_EQ(log_rows(), 0);
    EXPECT_EQ(sequence(), "3/0");      // nothing drawn
    EXPECT_FALSE(dm->aq_main.active());  // the header is not read again
}

// Each input that is not a number answers rcFailed and writes nothing: the sequence stays at 3,
// the log keeps its 3 sample rows and lab_report its 7, including for hex text and for "1e400",
// which is beyond a double's range.
TEST_F(PrintRecord, ReportNumberThatIsNoNumberFailsBeforeAnythingIsWritten) {
    for (const char* bad : {"", "26120100x2", "2612010002 or 1=1", "1;delete from lab_report", "-", "1.2.3",
                            "1e", "0x10", "1e400"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(dm->RecordPrint(bad, "AUTOPRINT"), rcFailed);
    }
    EXPECT_EQ(sequence(), "3/0");
    EXPECT_EQ(scalar("select count(*) from lab_reportlog"), "3");
    EXPECT_EQ(scalar("select count(*) from lab_report"), "7");
    // The print log gets the update-step failure line.
    EXPECT_NE(print_log().find("更新标本打印状态失败"), std::string::npos);
}

// A number that matches no report still draws a key before the update finds no row, so the
// sequence moves to 4 while no row is written and the answer is rcOk.
TEST_F(PrintRecord, UnknownReportNumberSucceedsWithoutWriting) {
    EXPECT_EQ(dm->RecordPrint("999", "AUTOPRINT"), rcOk);
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where ReportID = 999"), "0");
    EXPECT_EQ(sequence(), "4/0");  // the key was spent

    // Numbers of every form are numbers: none of these matches a report.
    int drawn = 4;
    // Each form parses as a number (decimal, signed, leading dot, exponent, padded with spaces),
    // so each spends one key; drawn follows the expected now_val from 5 to 11 over the seven
    // inputs.
    for (const char* number : {"12.5", "-5", "+7", ".5", "2612010002.5", "1e3", " 12.5 "}) {
        EXPECT_EQ(dm->RecordPrint(number, "AUTOPRINT"), rcOk) << number;
        EXPECT_EQ(sequence(), std::to_string(++drawn) + "/0") << number;
    }
    EXPECT_EQ(scalar("select count(*) from lab_reportlog"), "3");
    EXPECT_EQ(counters(), "0/0");
    // One that names a report in another form records it.
    EXPECT_EQ(dm->RecordPrint("2612010002.0", "AUTOPRINT"), rcOk);
    // "2612010002.0" compares equal to the report id, so this print counts; by now it uses key 12.
    EXPECT_EQ(counters(), "1/1");
    EXPECT_EQ(log_rows(), 1);
}

// With SYS_SEQUENCE emptied, the first draw creates the code's row, and its row and key start at
// 1.
TEST_F(PrintRecord, FreshDatabaseStartsTheSequenceAtOne) {
    exec("delete from SYS_SEQUENCE");
    exec("delete from lab_reportlog");
    EXPECT_EQ(dm->RecordPrint(kReport, "AUTOPRINT"), rcOk);
    EXPECT_EQ(scalar("select Rpt_LogID from lab_reportlog"), "1");
    EXPECT_EQ(sequence(), "1/0");
}

// Without the sequence table the key draw fails first, so the answer is rcFailed with no counter
// change and no row under the -1 failure value.
TEST_F(PrintRecord, FailedSequenceDrawWritesNoRow) {
    exec("drop table SYS_SEQUENCE");
    EXPECT_EQ(dm->RecordPrint(kReport, "AUTOPRINT"), rcFailed);
    EXPECT_EQ(counters(), "0/0");
    EXPECT_EQ(log_rows(), 0);
    EXPECT_EQ(scalar("select count(*) from lab_reportlog where Rpt_LogID = -1"), "0");
    EXPECT_NE(print_log().find("获取ID号失败,原因:"), std::string::npos);
}

// Key 4 is already taken, so the insert fails after the counter update; the counters roll back to
// 0/0, but the key, drawn before, stays spent at 4; the log line carries the failing SQL and no
// transaction stays open.
TEST_F(PrintRecord, FailedInsertRollsTheCountersBack) {
    // The next key is already taken.
    exec("insert into lab_reportlog (Rpt_LogID, ReportID) values (4, 1)");
    EXPECT_EQ(dm->RecordPrint(kReport, "AUTOPRINT"), rcLogInsertFailed);
    EXPECT_EQ(counters(), "0/0");
    EXPECT_EQ(log_rows(), 0);
    EXPECT_EQ(sequence(), "4/0");  // spent all the same
    const std::string log = print_log();
    EXPECT_NE(log.find("记录打印日志失败,错误信息:"), std::string::npos);
    EXPECT_NE(log.find("SQL语句: insert into lab_reportlog"), std::string::npos);
    EXPECT_FALSE(dm->con_main.in_transaction());
}

// The trigger aborts any update of lab_report, so the counter step fails, no row follows, and the
// transaction is ended.
TEST_F(PrintRecord, FailedUpdateInsertsNothing) {
    exec("create trigger no_print before update on lab_report begin select raise(abort, 'locked'); end");
    EXPECT_EQ(dm->RecordPrint(kReport, "AUTOPRINT"), rcFailed);
    EXPECT_EQ(log_rows(), 0);
    EXPECT_NE(print_log().find("更新标本打印状态失败,错误信息:"), std::string::npos);
    EXPECT_FALSE(dm->con_main.in_transaction());
}

// A print that fails after it was recorded is taken back; what others did to
// the report in between stays.
TEST_F(PrintRecord, TakingBackAFailedPrint) {
    // Nulls are read back as the word 'null', so a null counter can be told apart from zero.
    const std::string state_sql =
        "select ifnull(Print_Count, 'null') || '/' || ifnull(exprint_count, 'null') || '/' || "
        "ifnull(LastPrint_DT, 'null') from lab_report where reportid = " + kReport;
    const struct {
        const char* name;
        const char* before;   // statement that sets the report up
        const char* between;  // what another process does after the record
        const char* after;    // the state after taking back
    } cases[] = {
        {"counters and time put back", "update lab_report set Print_Count = 2, exprint_count = 1, "
                                       "LastPrint_DT = '2026-12-01 09:00:00' where reportid = 2612010002",
         "", "2/1/2026-12-01 09:00:00"},
        {"null counters stay null", "update lab_report set Print_Count = null, exprint_count = null, "
                                    "LastPrint_DT = null where reportid = 2612010002",
         "", "null/null/null"},
        {"another print in between stays",
         "update lab_report set Print_Count = 0, exprint_count = 0, LastPrint_DT = null where reportid = 2612010002",
         "update lab_report set Print_Count = Print_Count + 1, exprint_count = exprint_count + 1, "
         "LastPrint_DT = '2030-01-01 08:00:00' where reportid = 2612010002",
         "1/1/2030-01-01 08:00:00"},
    };
    // Each case clears the log, sets the report up and records a print, optionally lets another
    // process change the report, then takes the print back with return value -10, which shows up
    // in the log line checked at the end.
    for (const auto& c : cases) {
        exec("delete from lab_reportlog");
        exec(c.before);
        Tdmd_main::RecordedPrint recorded;
        ASSERT_EQ(dm->RecordPrint(kReport, "AUTOPRINT", &recorded), rcOk) << c.name;
        ASSERT_NE(recorded.log_id, 0) << c.name;
        EXPECT_EQ(log_rows(), 1) << c.name;
        if (*c.between) exec(c.between);
        // In the third case the counters go from 0/0 to 1/1 with this print and to 2/2 with the
        // other, then back to 1/1, and the other's LastPrint_DT stays; in the first case 2/1
        // becomes 3/2 and returns to 2/1 with its earlier time; nulls stay null.
        EXPECT_TRUE(dm->TakeBackPrint(recorded, kReport, -10)) << c.name;
        EXPECT_EQ(scalar(state_sql), c.after) << c.name;
        EXPECT_EQ(log_rows(), 0) << c.name;
        EXPECT_FALSE(dm->con_main.in_transaction());
    }
    EXPECT_NE(print_log().find("打印失败,已撤销打印记录,报告单号:2612010002 返回值:-10"), std::string::npos);
}

// Record keys beyond 32 bits are written and taken back as they are.
TEST_F(PrintRecord, KeysAbove32BitsAreKeptWhole) {
    // Stepping 2147483647 from 3 gives 2147483650, past the signed 32-bit maximum; the next print
    // draws 2147483651, which must stay whole in RecordedPrint, in the row and in the take-back's
    // delete.
    ASSERT_EQ(dm->NextSequenceValue("TB_lab_reportlog", 2147483647), 2147483650);
    Tdmd_main::RecordedPrint recorded;
    ASSERT_EQ(dm->RecordPrint(kReport, "AUTOPRINT", &recorded), rcOk);
    EXPECT_EQ(recorded.log_id, 2147483651);
    EXPECT_EQ(scalar("select Rpt_LogID from lab_reportlog where ReportID = " + kReport), "2147483651");
    EXPECT_TRUE(dm->TakeBackPrint(recorded, kReport, -10));
    EXPECT_EQ(log_rows(), 0);
    EXPECT_EQ(counters(), "0/0");
}

// The take-back removes the row its print wrote, nothing that took its key
// since.
TEST_F(PrintRecord, TakeBackRemovesOnlyItsOwnRow) {
    // Each case puts a row for another report or another entry type under the print's key; a count
    // of 1 afterwards shows that the key alone does not select what the take-back deletes.
    const struct {
        const char* name;
        const char* replacement;  // the row under the print's key when it is taken back
    } cases[] = {
        {"another report", "2612010001, '03'"},
        {"another kind of entry", "2612010002, '05'"},
    };
    for (const auto& c : cases) {
        Tdmd_main::RecordedPrint recorded;
        ASSERT_EQ(dm->RecordPrint(kReport, "AUTOPRINT", &recorded), rcOk) << c.name;
        const std::string key = std::to_string(recorded.log_id);
        exec("delete from lab_reportlog where Rpt_LogID = " + key);
        exec("insert into lab_reportlog (Rpt_LogID, ReportID, RptLogType) values (" + key + ", " + c.replacement +
             ")");
        // The answer is not checked here; only the surviving row matters.
        dm->TakeBackPrint(recorded, kReport, -10);
        EXPECT_EQ(scalar("select count(*) from lab_reportlog where Rpt_LogID = " + key), "1") << c.name;
    }
}

// A blank source or an unknown report leaves log_id at 0, and TakeBackPrint then answers false.
TEST_F(PrintRecord, NothingToTakeBackAndATakeBackThatFails) {
    Tdmd_main::RecordedPrint recorded;
    // A blank source and an unknown report write nothing: nothing to take back.
    EXPECT_EQ(dm->RecordPrint(kReport, " ", &recorded), rcOk);
    EXPECT_FALSE(dm->TakeBackPrint(recorded, kReport, -10));
    EXPECT_EQ(dm->RecordPrint("999", "AUTOPRINT", &recorded), rcOk);
    EXPECT_EQ(recorded.log_id, 0);
    EXPECT_FALSE(dm->TakeBackPrint(recorded, "999", -10));

    // A take-back that cannot be written changes nothing, in one piece.
    ASSERT_EQ(dm->RecordPrint(kReport, "AUTOPRINT", &recorded), rcOk);
    // With updates of lab_report aborted, the take-back fails as a whole: its row delete is undone
    // too, so the counters stay 1/1 and the row stays.
    exec("create trigger no_undo before update on lab_report begin select raise(abort, 'locked'); end");
    EXPECT_FALSE(dm->TakeBackPrint(recorded, kReport, -100));
    EXPECT_EQ(counters(), "1/1");
    EXPECT_EQ(log_rows(), 1);
    EXPECT_FALSE(dm->con_main.in_transaction());
    EXPECT_NE(print_log().find("撤销打印记录失败,报告单号:2612010002 错误信息:"), std::string::npos);
}

// RecordPrint opens a closed connection again by itself.
TEST_F(PrintRecord, ClosedConnectionIsReopened) {
    dm->con_main.close();
    EXPECT_EQ(dm->RecordPrint(kReport, "AUTOPRINT"), rcOk);
    EXPECT_EQ(counters(), "1/1");
}

TEST_F(PrintRecord, HeaderIsReadAgainThroughTheExtendedProcedureWhenAskedFor) {
    // NEW_SP set to 1 sends the header reread through the extended procedure, and
    // REPORTINFO_EXPARM comes back in its field with its apostrophe intact.
    inside(*dm).session.SysParams = "<NEW_SP>1</NEW_SP><REPORTINFO_EXPARM>X'1</REPORTINFO_EXPARM>";
    EXPECT_EQ(dm->RecordPrint(kReport, "AUTOPRINT"), rcOk);
    EXPECT_EQ(dm->aq_main.field("扩展参数").to_text(), "X'1");
    EXPECT_EQ(dm->aq_main.field("打印次数").to_int(), 1);
}

// The step is added to now_val: 41+10 gives 51; steps of 0 and -5 still advance by one, to 52 and
// 53; an unknown code gets a new row at the step itself, 7, with its apostrophe kept, and 7+1
// gives 8.
TEST_F(PrintRecord, SequenceSteps) {
    exec("insert into SYS_SEQUENCE values ('S41', 41, 1)");
    EXPECT_EQ(dm->NextSequenceValue("S41", 10), 51);
    EXPECT_EQ(scalar("select now_val from SYS_SEQUENCE where SEQ_CODE = 'S41'"), "51");
    EXPECT_EQ(dm->NextSequenceValue("S41", 0), 52);
    EXPECT_EQ(dm->NextSequenceValue("S41", -5), 53);
    EXPECT_EQ(dm->NextSequenceValue("new'code", 7), 7);
    EXPECT_EQ(scalar("select now_val || '/' || is_loop from SYS_SEQUENCE where SEQ_CODE = 'new''code'"), "7/0");
    EXPECT_EQ(dm->NextSequenceValue("new'code", 1), 8);
}

// With the database file unreachable, the draw answers -1 and logs the failure.
TEST_F(PrintRecord, SequenceOnLostDatabaseFails) {
    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + (dir / "missing/none.db"));
    dm->con_main.close();
    EXPECT_EQ(dm->NextSequenceValue("S", 1), -1);
    EXPECT_NE(print_log().find("获取ID号失败,原因:"), std::string::npos);
}

// With the clock pinned, server time comes back to the second and aq_temp is left closed; once the
// database is lost, only the date part of the pinned time is answered.
TEST_F(PrintRecord, ServerTimeAndItsFallback) {
    const platform::FixedClock clock(2026, 12, 1, 8, 30, 15);
    EXPECT_EQ(dm->GetServerTime().to_text(), "2026-12-01 08:30:15");
    EXPECT_FALSE(dm->aq_temp.active());

    dm->con_main.set_connection_string("Provider=SQLite;Data Source=" + (dir / "missing/none.db"));
    dm->con_main.close();
    EXPECT_EQ(dm->GetServerTime().to_text(), "2026-12-01");
}

// Several processes (each its own data module and connection) record prints
// of the same report at once: every print is counted and recorded under a
// key of its own.
TEST_F(PrintRecord, ConcurrentPrintsFromSeveralProcesses) {
    // 8 processes with 25 prints each make 200 prints of the one report.
    constexpr int kProcesses = 8;
    constexpr int kPrintsEach = 25;
    // The parent's data module and its connection are dropped before forking, so no child starts
    // with them.
    dm.reset();
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Each child builds its own Tdmd_main from the test directory and connection string; the
        // inner block destroys it before _exit, and the exit status is its count of failed prints.
        if (pid == 0) {
            int failures = 0;
            {
                Tdmd_main worker;
                inside(worker).session.HostDir = dir.path() + "/";
                worker.con_main.set_connection_string(connection_string);
                inside(worker).caller.OperatorName = "proc" + std::to_string(p);
                for (int i = 0; i < kPrintsEach; ++i)
                    if (worker.RecordPrint(kReport, "并发") != rcOk) ++failures;
            }
            ::_exit(failures);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // Every child must exit normally with no failed prints.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed prints in one process";
    }
    // Each print counted once: counters 200/200, 200 rows under 200 distinct keys, and the
    // sequence at 203 with keys exactly 4 to 203, so no key was lost or drawn twice.
    const int total = kProcesses * kPrintsEach;
    EXPECT_EQ(counters(), std::to_string(total) + "/" + std::to_string(total));
    EXPECT_EQ(log_rows(), total);
    EXPECT_EQ(scalar("select count(distinct Rpt_LogID) from lab_reportlog where ReportID = " + kReport),
              std::to_string(total));
    EXPECT_EQ(sequence(), std::to_string(3 + total) + "/0");
    EXPECT_EQ(scalar("select min(Rpt_LogID) || '-' || max(Rpt_LogID) from lab_reportlog where ReportID = " + kReport),
              "4-" + std::to_string(3 + total));
}

}  // namespace
}  // namespace tarvex::report
